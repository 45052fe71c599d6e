/*
 * Looks up and edits the title rows of an official chart, finding a row's parent by cutting its
 * digits back to the previous level. Lookups return the table to the record they started from.
 * Writes run inside locked_write, so the checks on other rows and the puts share one lock, and a
 * refusal comes back as an Outcome before a field is changed.
 */
#include "catalog/templates.h"

#include "catalog/chart.h"
#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::catalog {
namespace {

using table::Table;

bool digits_only(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The code is padded to the full key width for the exact seek; going back to the starting record
// lets a check run in the middle of an edit.
bool has_row(Table& chart, const std::string& code) {
  ByCode by_code(chart);
  const uint32_t here = chart.recno();
  const bool found = chart.seek_exact(padr(code, kCodeWidth));
  chart.go_to(here);
  return found;
}

bool blank_led(std::string_view name) { return name.empty() || name[0] == ' '; }

}  // namespace

std::optional<int> chart_type(std::string_view puca) {
  // Trimmed first, so " 2 " gives 2, while "", "5" and "02" give nothing.
  const std::string p = trim(puca);
  if (p.size() != 1 || p[0] < '0' || p[0] > '4') return std::nullopt;
  return p[0] - '0';
}

std::string template_title(int type) {
  switch (type) {
    case 2: return "CATALOGO PLAN GENERAL DE CUENTAS PUBLICO";
    case 3: return "CATALOGO PLAN GENERAL DE CUENTAS COOPERATIVO";
    case 4: return "CATALOGO PLAN GENERAL DE CUENTAS SALUD";
    default: return "CATALOGO PLAN UNICO DE CUENTAS";
  }
}

TemplateRefusal check_new_template_row(Table& chart, std::string_view digits) {
  const int level = level_for_digits(digits.size());
  // Eight digits, the auxiliary level, are refused here as well.
  if (level < 1 || level > 4 || !digits_only(digits)) return TemplateRefusal::BadCode;
  // For "110505" the parent sought is "1105*"; a class has none and skips the test.
  if (level > 1 && !has_row(chart, std::string(digits.substr(0, level_digits(level - 1))) + "*"))
    return TemplateRefusal::MissingParent;
  if (has_row(chart, std::string(digits) + "*")) return TemplateRefusal::Exists;
  return TemplateRefusal::None;
}

Outcome create_template_row(Table& chart, const TemplateRow& row) {
  if (blank_led(row.name)) return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  return locked_write({&chart}, [&]() -> Outcome {
    // Checked inside the lock, so no other workstation can add the code between the check and the
    // append.
    switch (check_new_template_row(chart, row.digits)) {
      case TemplateRefusal::BadCode: return Outcome::refused(L("Código no válido"));
      case TemplateRefusal::MissingParent: return Outcome::refused(L("No existe el nivel anterior"));
      case TemplateRefusal::Exists: return Outcome::refused("Ya existe");
      case TemplateRefusal::None: break;
    }
    if (!chart.append_blank()) return Outcome::lock_refused();
    chart.put("HMCODIGO", level_code(row.digits));
    chart.put("HMCUENTA", row.name);
    chart.put("HMCONTRO", row.control);
    chart.put("HMAJUSTE", row.adjusts);
    Outcome done;
    done.count = 1;
    return done;
  });
}

bool template_has(Table& chart, std::string_view code) {
  const std::string c = trim(code);
  // The empty test keeps a blank code from being sought as a bare "*".
  return !c.empty() && has_row(chart, c + "*");
}

Outcome change_template_row(Table& chart, std::string_view code, const TemplateChange& c) {
  if (c.name && blank_led(*c.name)) return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  // `code` is the stored key with its star, such as "1105*", unlike the counter-account, which
  // comes as bare digits.
  const std::string key = padr(code, kCodeWidth);
  return locked_write({&chart}, [&]() -> Outcome {
    // Tested before the first put, so a missing counter-account leaves the name and flags
    // unchanged too.
    if (c.counter && !template_has(chart, *c.counter)) return Outcome::refused(L("Código digitado no Existe en el PUC"));
    ByCode by_code(chart);
    if (!chart.seek_exact(key)) return Outcome::refused(L("El código ya no existe"));
    if (c.name) chart.put("HMCUENTA", *c.name);
    if (c.control) chart.put("HMCONTRO", *c.control);
    if (c.adjusts) chart.put("HMAJUSTE", *c.adjusts);
    if (c.counter) chart.put("HMAJUST1", trim(*c.counter));
    Outcome done;
    done.count = 1;
    return done;
  });
}

Outcome mark_template_row(Table& chart, uint32_t recno) {
  return locked_write({&chart}, [&]() -> Outcome {
    chart.go_to(recno);
    if (chart.eof()) return Outcome::refused(L("No existe"));
    return mark_deleted(chart, {recno});
  });
}

}  // namespace vek::catalog
