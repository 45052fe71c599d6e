/*
 * Looks up Spanish month and weekday names by 1-based number; the Date overloads return an empty
 * string for an empty date before asking for its number.
 */
#include "shell/calendar.h"

namespace vek {

std::string month_name(int month) {
  static const char* const kNames[] = {"Enero", "Febrero", "Marzo",      "Abril",
                                       "Mayo",  "Junio",   "Julio",      "Agosto",
                                       "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  return month >= 1 && month <= 12 ? std::string(kNames[month - 1]) : std::string();
}

std::string month_name(const Date& d) { return d.empty() ? std::string() : month_name(d.month()); }

std::string day_name(int dow) {
  // Only the day names carry accents, so they pass through L, once, on first call.
  static const std::string kNames[] = {L("Domingo"), L("Lunes"),   L("Martes"), L("Miércoles"),
                                       L("Jueves"),  L("Viernes"), L("Sábado")};
  // 1 reads kNames[0], "Domingo"; 0 or 8 never reaches the array.
  return dow >= 1 && dow <= 7 ? kNames[dow - 1] : std::string();
}

std::string day_name(const Date& d) { return d.empty() ? std::string() : day_name(d.dow()); }

}  // namespace vek
