/*
 * Works out an invoice's totals, checks them and the accounts it posts to, builds its journal
 * lines and lays out the printed page. One Totals value serves the size check, the journal lines
 * and the page, so books and paper show the same figures. The two checks answer with an empty
 * string when nothing is wrong. Neither is called from entry_lines or invoice_page, so the caller
 * has to run them before posting or printing.
 */
#include "documents/invoice.h"

#include <cctype>
#include <cstdlib>

#include "catalog/codes.h"
#include "platform/output/output.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/paths.h"

namespace vek::documents {

Totals totals(const Invoice& inv, const Amount& vat_rate) {
  Totals t;
  for (const InvoiceLine& l : inv.lines) t.subtotal += l.total();
  // VAT is taken once on the whole subtotal, not line by line, and without decimals: 18500 at 19
  // gives 3515, for a total of 22015.
  t.vat = (t.subtotal * vat_rate).div(Amount::of(100), 0);
  t.total = t.subtotal + t.vat;
  return t;
}

// Lines are tested before the total so that the message can name one, counted from 1. A total
// equal to the limit is already refused, and abs holds negative totals to the same width.
std::string too_large(const Invoice& inv, const Totals& t) {
  for (size_t i = 0; i < inv.lines.size(); ++i)
    if (inv.lines[i].total().abs() >= kInvoiceLimit)
      return L("El total de la línea ") + std::to_string(i + 1) + L(" no cabe en la factura");
  if (t.total.abs() >= kInvoiceLimit) return L("El total no cabe en la factura");
  return {};
}

namespace {

// "IVA = 19" or "IVA.01 = 19": the key and its value; false for other lines.
bool setting_line(std::string line, std::string& key, std::string& value) {
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a file written with CR LF
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = upper(trim(line.substr(0, eq)));
  value = trim(line.substr(eq + 1));
  // Key and value may be filled even when the answer is false, as for a line commented out with
  // "#"; they count only on true.
  return !key.empty() && key[0] != '#' && key[0] != ';';
}

// A rate typed in the file: digits with at most one point, 0 to 100.
std::optional<Amount> rate_of(const std::string& text) {
  // A sign, a comma or a percent sign makes the rate invalid: "19%" gives nothing, and vat_rate
  // keeps the rate it had.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  const Amount r = Amount::parse(text);
  if (r > Amount::of(100)) return std::nullopt;
  return r;
}

}  // namespace

// The company's own rate wins over the general one wherever each stands in the file: with "IVA =
// 19" and "IVA.01 = 5", company 01 gets 5 and the others 19. Of repeated keys the last valid one
// counts. An explicit 0 is a rate too, and 16 applies only when neither key gave one or the file
// could not be read.
Amount vat_rate(const std::string& company) {
  std::string bytes;
  std::optional<Amount> general, own;
  if (output::read_file(output::find_nocase(resolve("\\VEKTORA\\SYS\\DOCUMENTOS.TXT")), bytes)) {
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string key, value;
      if (setting_line(bytes.substr(at, end - at), key, value)) {
        if (key == "IVA") general = rate_of(value).has_value() ? rate_of(value) : general;
        if (key == "IVA." + upper(trim(company))) own = rate_of(value).has_value() ? rate_of(value) : own;
      }
      at = end + 1;
    }
  }
  if (own) return *own;
  if (general) return *general;
  return Amount::of(16);
}

std::string layout_refusal(const InvoiceLayout& l, table::Table& master, table::Table& thirds) {
  struct Named {
    const char* what;
    const std::string& account;
    int64_t third;
  } accounts[] = {{"ingreso", l.income_account, l.income_third},
                  {"IVA", l.vat_account, l.vat_third},
                  {"cuentas por cobrar", l.receivable_account, l.receivable_third}};
  for (const Named& a : accounts) {
    const std::string digits = trim(a.account);
    const bool digits_only = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    if (!digits_only || (digits.size() != 6 && digits.size() != 8))
      return L("La cuenta de ") + a.what + L(" debe tener 6 u 8 dígitos");
    // Every level above the account must exist as well as the account itself. Going from the
    // shortest code down, the message names the highest one missing.
    for (int level = 1; level <= 5; ++level) {
      const size_t n = static_cast<size_t>(catalog::level_digits(level));
      if (n > digits.size()) break;
      if (!master.seek_exact(catalog::level_code(digits.substr(0, n))))
        return "Falta la cuenta " + digits.substr(0, n) + " en el plan de cuentas";
    }
    // Third party 0 needs no lookup: entry_lines puts the invoice's customer in its place.
    if (a.third != 0 && !thirds.seek_exact(catalog::third_party_key(std::to_string(a.third))))
      return "No existe el tercero " + std::to_string(a.third);
  }
  return {};
}

std::vector<entry::JournalLine> entry_lines(const Invoice& inv, const Totals& t, const InvoiceLayout& l,
                                            const std::string& period) {
  auto line = [&](const std::string& account, int64_t third, const Amount& debit, const Amount& credit) {
    entry::JournalLine j;
    const int64_t who = third != 0 ? third : inv.customer.number;
    j.code = catalog::posting_code(trim(account), std::to_string(who));
    j.class_letter = "F";
    j.document = "FRA.";
    j.number = str_int(inv.number, 5);
    j.prefix = inv.prefix;
    j.detail = " ";
    j.date = inv.date;
    j.type = "01";
    j.period = period;
    j.debit = debit;
    j.credit = credit;
    return j;
  };
  // Income and VAT are credited and the receivable debited. The entry balances because the total
  // is the sum of the other two: 18500 and 3515 against 22015. The VAT line is there even at zero.
  return {line(l.income_account, l.income_third, {}, t.subtotal), line(l.vat_account, l.vat_third, {}, t.vat),
          line(l.receivable_account, l.receivable_third, t.total, {})};
}

std::string form_amount(const Amount& v) {
  const Amount cents = v.round(2);
  // Rounding to cents comes first, so an amount such as 22015.001 counts as whole and prints
  // without decimals.
  if (cents.round(0) == cents) return transform(cents.round(0), "99,999,999");
  return transform(cents, "99,999,999.99");
}

namespace {

// An amount whose right edge is that of "99,999,999" at `col`.
void put_amount(DocumentPage& p, int row, int col, const Amount& v) {
  const std::string s = form_amount(v);
  // Amounts with cents have a picture three characters longer and start that much further left: at
  // column 66, a text of 13 characters begins at 63 and one of 10 at 66, both ending at 75.
  p.put(row, col + 10 - static_cast<int>(s.size()), s);
}

}  // namespace

DocumentPage invoice_page(const Invoice& inv, const Totals& t, const std::string& city) {
  DocumentPage p;
  p.code(0, 0, output::kCondensed);
  p.code(0, 0, output::kCondensedOff);
  p.code(1, 0, output::kDoubleOn);
  const std::string date = trim(city) + " " + upper(month_name(inv.date.month())) + " " +
                           str_int(inv.date.day(), 2) + " DE " + std::to_string(inv.date.year());
  p.put(5, 8, rtrim(inv.customer.name));
  p.put(5, 44, date);
  p.put(6, 8, std::to_string(inv.customer.number));
  // Cut to 28 characters, the address ends at column 35, clear of the phone at 38.
  p.put(8, 8, rtrim(inv.customer.address.substr(0, std::min<size_t>(28, inv.customer.address.size()))));
  p.put(8, 38, rtrim(inv.customer.phone));
  p.put(8, 50, rtrim(inv.remittance));
  for (size_t n = 0; n < inv.lines.size(); ++n) {
    const InvoiceLine& l = inv.lines[n];
    if (l.quantity == 0 && l.unit.is_zero() && l.total().is_zero()) continue;
    // The row follows the line's index, so a skipped blank line leaves its gap on the form. Rows
    // 11 to 23 take thirteen lines; a fourteenth would land on the subtotal's row 24.
    const int row = 11 + static_cast<int>(n);
    p.put(row, 10, rtrim(l.description));
    p.put(row, 42, str_int(l.quantity, 5));
    put_amount(p, row, 66, l.total());
  }
  put_amount(p, 24, 66, t.subtotal);
  put_amount(p, 25, 66, t.vat);
  put_amount(p, 27, 66, t.total);
  return p;
}

}  // namespace vek::documents
