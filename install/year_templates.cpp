#include "install/year_templates.h"

#include <utility>

#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::install {
namespace {

using table::FieldSpec;
using table::Table;

void append(Table& t) {
  if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
}

// Zero is what a new row already holds; the rows are written for clarity of
// what ships, and every numeric field gets an explicit zero.
void zero_numbers(Table& t) {
  for (const FieldSpec& f : t.structure())
    if (f.type == 'N') t.put(f.name, Amount::of(0, f.dec));
}

void period_flags(Table& t) {
  append(t);
  for (int m = 1; m <= 13; ++m) t.put(catalog::flag_column(catalog::period_text(m)), "S");
}

void control_totals(Table& t) {
  for (int m = 0; m <= 13; ++m) {
    append(t);
    t.put("HMES", strzero(m, 2));
    zero_numbers(t);
  }
}

void voucher_types(Table& t) {
  static const std::pair<const char*, const char*> types[] = {
      {"01", "FACTURAS (VTAS O SERV.)"}, {"02", "RECIBOS DE CAJA"},
      {"03", "CONSIGNACIONES BANCARIAS"}, {"04", "COMPROBANTES DE EGRESO"},
      {"05", "NOTAS BANCARIAS"},         {"06", "CUENTAS POR PAGAR"},
      {"07", "AJUSTES POR INFLACION"},   {"08", "NOTAS DE CONTABILIDAD"},
  };
  for (const auto& [code, name] : types) {
    append(t);
    t.put("HCCODIGO", code);
    t.put("HCNOMBRE", name);
  }
}

// Print positions (row, column) of a common pre-printed invoice form; the
// accounts of the automatic entry are set per company in the invoice layout
// catalogue.
void invoice_layout(Table& t) {
  static const std::pair<const char*, std::pair<int, int>> at[] = {
      {"HFFACTU", {4, 62}},  {"HFFECHA", {7, 10}},  {"HFCLIEN", {9, 10}},  {"HFDIREC", {10, 10}},
      {"HFNITCE", {9, 62}},  {"HFTELEF", {10, 62}}, {"HFCODIG", {14, 2}},  {"HFARTIC", {14, 12}},
      {"HFCANTI", {14, 48}}, {"HFVRUNI", {14, 54}}, {"HFVATOT", {14, 66}}, {"HFSUBTO", {36, 66}},
      {"HFIVATO", {37, 66}}, {"HFTOTAL", {38, 66}},
  };
  append(t);
  zero_numbers(t);
  for (const auto& [field, pos] : at) {
    t.put(std::string(field) + "F", Amount::of(pos.first));
    t.put(std::string(field) + "C", Amount::of(pos.second));
  }
}

void single_zero_row(Table& t) {
  append(t);
  zero_numbers(t);
}

}  // namespace

void write_shipped_rows(const catalog::YearFile& yf, Table& t) {
  if (yf.shipped != catalog::Shipped::Copy) return;
  if (yf.prefix == "HE") period_flags(t);
  if (yf.prefix == "HU" || yf.prefix == "HP") single_zero_row(t);
  if (yf.prefix == "HV") control_totals(t);
  if (yf.prefix == "HC") voucher_types(t);
  if (yf.prefix == "HF") invoice_layout(t);
  t.commit();
}

std::vector<WorkTable> work_tables() {
  using namespace catalog;
  auto with = [](Fields f, std::initializer_list<FieldSpec> more) {
    f.insert(f.end(), more);
    return f;
  };
  auto without = [](Fields f, std::initializer_list<const char*> names) {
    for (const char* n : names) std::erase_if(f, [n](const FieldSpec& s) { return s.name == n; });
    return f;
  };
  // Statement rows: the accounts master plus the class-order digit and the
  // activity weight (18 digits, the widest number a field holds exactly).
  const Fields statement = with(accounts_master_fields(), {{"HMCORDEN", 'C', 1, 0},
                                                           {"HMBORRAR", 'N', 18, 2}});
  // Open documents of the ageing reports: the journal line up to HOREGI
  // (no second date), in the order the reports name the fields.
  const Fields invoices = without(movement_fields(), {"HOFECH2"});
  Fields summary = with(voucher_type_fields(), {{"HMCODIGO", 'C', 20, 0}, {"HMCUENTA", 'C', 50, 0}});
  for (const FieldSpec& f : balance_columns())
    if (f.name != "HMSALDOS") summary.push_back(f);
  Fields centres{{"HSCODIGO", 'C', 22, 0}, {"HSCUENTA", 'C', 50, 0}, {"HSCORDEN", 'C', 1, 0}};
  for (const FieldSpec& f : balance_columns()) centres.push_back(f);

  std::vector<WorkTable> out;
  for (int m = 1; m <= 13; ++m) out.push_back({"VEKB" + period_text(m), statement});
  out.push_back({"VEKBALA", statement});
  out.push_back({"VEKBDIA", movement_fields()});
  out.push_back({"VEKBANC", bank_item_fields()});
  out.push_back({"VEKCTAS", accounts_master_fields()});
  out.push_back({"VEKBUSUA", audit_log_fields()});
  out.push_back({"HINTERFA", movement_fields()});
  out.push_back({"HINTETER", third_party_fields()});
  out.push_back({"VEKCAR1", with(movement_fields(), {{"HPCODIGO", 'C', 20, 0}})});
  out.push_back({"VEKCAR2", without(invoices, {"HOV", "HOVALOR", "HOF"})});
  out.push_back({"VEKCART", invoices});
  out.push_back({"VEKPRES", budget_fields()});
  out.push_back({"VEKCOMP", summary});
  out.push_back({"VEKBCO", centres});
  out.push_back({"VEKCONSE", {{"DOCU", 'C', 7, 0}, {"COMP", 'C', 4, 0}, {"SINO", 'L', 1, 0}}});
  out.push_back({"VEKBCI", accounts_master_fields()});
  out.push_back({"VEKBCII", accounts_master_fields()});
  return out;
}

}  // namespace vek::install
