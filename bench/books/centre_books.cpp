/*
 * Gives a cost centre to the lines of classes 5 to 7 of a generated year and builds the matching
 * cost-centre totals. Each month's movement table is changed in place while the amounts are summed
 * in a map keyed by the padded code. Only after the last month is the totals table created and
 * filled from that map, in code order. Each sign_in() moves the session to the period whose table
 * names are read next.
 */
#include "bench/books/centre_books.h"

#include <array>
#include <map>
#include <stdexcept>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "catalog/reach.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::bench {
namespace {

using table::OpenMode;
using table::Table;

struct CentreRow {
  std::string name;
  Amount opening;
  // Indexed by period, 1 to 13; slot 0 stays unused.
  std::array<Amount, 14> debit{}, credit{};
};

std::string centre_code(int k) { return std::to_string(10 + k); }

}  // namespace

long add_centres(const Books& books, int centres) {
  std::map<std::string, CentreRow> rows;
  rows[padr("1*", 22)] = {"CENTROS ADMINISTRATIVOS", Amount::parse("1.00"), {}, {}};
  rows[padr("2*", 22)] = {"CENTROS DE VENTAS", Amount::parse("1.00"), {}, {}};
  for (int k = 0; k < centres; ++k) rows[padr(centre_code(k) + "*", 22)].name = "CENTRO " + centre_code(k);

  sign_in(books, "12");
  auto master = Table::open(resolve(st().HMAE + ".DBF"), OpenMode::Shared);
  if (!master) throw std::runtime_error("accounts master in use");
  master->set_index({resolve(st().HMAE + ".NTX")});
  const catalog::FindAccount find = catalog::find_in(*master);
  for (int m = 1; m <= books.config.months; ++m) {
    sign_in(books, catalog::period_text(m));
    auto month = Table::open(resolve(st().HMOV + ".DBF"), OpenMode::Exclusive);
    if (!month) throw std::runtime_error("month in use");
    month->for_each({}, [&](Table& t) {
      const std::string code = t.c("HOCODIGO");
      if (code[0] < '5' || code[0] > '7') return;
      // With 20 centres, record 20 of a month gives 20 % 20 = 0, centre "10", and record 21 gives
      // centre "11".
      const std::string centre = centre_code(static_cast<int>(t.recno() % static_cast<uint32_t>(centres)));
      t.put("HOCTO", centre);
      const Amount d = t.n("HODEBIT"), c = t.n("HOCREDI");
      for (const catalog::ReachedRow& r : catalog::rows_reached({code, centre, "TERCERO " + trim(code.substr(10)), std::nullopt}, find)) {
        if (r.book != catalog::Book::Centres) continue;
        auto it = rows.find(r.code);
        if (it == rows.end()) {
          // A reached row that is not in the map yet is added only when the rule marks it as one
          // to create; otherwise it is skipped.
          if (!r.create) continue;
          it = rows.emplace(r.code, CentreRow{r.name, Amount(), {}, {}}).first;
        }
        it->second.debit[static_cast<size_t>(m)] += d;
        it->second.credit[static_cast<size_t>(m)] += c;
      }
    });
    month->commit();
  }
  sign_in(books, "12");
  const std::string base = resolve(st().HCTO + ".DBF");
  Table::create(base, catalog::cost_centre_fields());
  auto out = Table::open(base, OpenMode::Exclusive);
  for (const auto& [code, r] : rows) {
    if (!out->append_blank()) throw std::runtime_error("append refused");
    out->put("HSCODIGO", code);
    out->put("HSCUENTA", r.name);
    out->put("HMSALDOS", r.opening);
    for (int m = 1; m <= 13; ++m) {
      out->put(catalog::debit_column(catalog::period_text(m)), r.debit[static_cast<size_t>(m)]);
      out->put(catalog::credit_column(catalog::period_text(m)), r.credit[static_cast<size_t>(m)]);
    }
  }
  // The index is built once, over the finished table.
  out->index_on("HSCODIGO", resolve(st().HCTO + ".NTX"));
  out->commit();
  return static_cast<long>(rows.size());
}

}  // namespace vek::bench
