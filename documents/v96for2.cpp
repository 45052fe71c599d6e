// V96FOR2, the invoice layout: one form over the row's print positions and
// city, a second over the accounts and third parties of the invoice's own
// entry; both typed into a copy and written once, on leaving, under a
// short lock. An empty table gets its row then.
#include <array>
#include <string>

#include "catalog/catalogue_screen.h"
#include "documents/print_layouts.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

// Each label owns two consecutive entries of the layout's at array, print row then print column,
// so the order here must follow that array: "Nit o Cédula" is label 4 and takes at[8] and at[9].
constexpr std::array<const char*, 14> kItemLabels = {
    "Numero Factura :", "Ciudad y Fecha :", "Nombre Cliente :", "Dirección      :", "Nit o Cédula   :",
    "Teléfono       :", "Código Artículo:", "Nombre Artículo:", "Cantidad       :", "Valor Unitario :",
    "Valor Total    :", "Subtotal       :", "Iva            :", "Gran Total     :"};
constexpr int kLabelCol = 10, kRowCol = 27, kColumnCol = 31, kFirstRow = 7;

void positions_form(documents::InvoiceLayout& l) {
  Console& c = con();
  c.set_colour(st().COLOB);
  c.say(6, kLabelCol, " N O M B R E S  ");
  c.say(6, kRowCol, "FIL");
  c.say(6, kColumnCol, "COL");
  c.say(6, 36, "ORDEN");
  // Two values for each of the fourteen labels. The form edits Amount variables, so the integers
  // are converted here and go back only after the read.
  std::array<Amount, 28> typed{};
  for (size_t i = 0; i < typed.size(); ++i) typed[i] = Amount::of(l.at[i]);
  std::string city = padr(l.city, 20);
  kit::Form f;
  // Label i sits on row 7 + i with its pair at columns 27 and 31. The last, i = 13, lands on row
  // 20, and the city follows on row 21; a fifteenth label would collide with it.
  for (size_t i = 0; i < kItemLabels.size(); ++i) {
    const int row = kFirstRow + static_cast<int>(i);
    f.number(row, kLabelCol, L(kItemLabels[i]), kRowCol, typed[2 * i], "999");
    f.number(row, kRowCol, "", kColumnCol, typed[2 * i + 1], "999");
  }
  f.text(kFirstRow + 14, kLabelCol, "Nombre Ciudad  :", kRowCol, city);
  f.read();
  for (size_t i = 0; i < typed.size(); ++i) l.at[i] = static_cast<int>(typed[i].whole());
  l.city = city;
}

void accounts_form(documents::InvoiceLayout& l) {
  // Wipes only the inside of the frame V96FOR2 draws from 5,0 to 24,79, so the border survives
  // while the first form's fields go.
  kit::clear({6, 1, 23, 78}, st().COLOD);
  std::string income = padr(l.income_account, 8), vat = padr(l.vat_account, 8),
              receivable = padr(l.receivable_account, 8);
  Amount income_third = Amount::of(l.income_third), vat_third = Amount::of(l.vat_third),
         receivable_third = Amount::of(l.receivable_third);
  kit::Form f;
  f.text(8, kLabelCol, "Cuenta  Ingreso:", kRowCol, income, "99999999");
  f.number(9, kLabelCol, "Tercero Ingreso:", kRowCol, income_third, "9999999999");
  f.text(11, kLabelCol, "Cuenta  Iva    :", kRowCol, vat, "99999999");
  f.number(12, kLabelCol, "Tercero Iva    :", kRowCol, vat_third, "9999999999");
  f.text(14, kLabelCol, "Cuenta  C x C  :", kRowCol, receivable, "99999999");
  f.number(15, kLabelCol, "Tercero C x C  :", kRowCol, receivable_third, "9999999999");
  f.read();
  l.income_account = income;
  l.vat_account = vat;
  l.receivable_account = receivable;
  // Ten digits can pass the range of a 32-bit int, so these are not cast to int as the print
  // positions are.
  l.income_third = income_third.whole();
  l.vat_third = vat_third.whole();
  l.receivable_third = receivable_third.whole();
}

}  // namespace

void V96FOR2() {
  if (!kit::opening("CATALOGO FORMATO FACTURAS")) return;
  if (!catalog::open_tables({{"HFAC", st().HFAC + ".DBF", {}}})) return;
  table::Table& t = db().at("HFAC");
  documents::InvoiceLayout l = documents::invoice_layout_of(t);
  kit::draw_box({5, 0, 24, 79});
  positions_form(l);
  accounts_form(l);
  // The tone and the closing of the tables follow whatever the save returns; its result goes to
  // catalog::told alone.
  catalog::told(documents::save_invoice_layout(t, l));
  con().tone(800, 1);
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96for2("V96FOR2", V96FOR2);
}  // namespace

}  // namespace vek
