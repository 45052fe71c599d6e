/*
 * Swaps one code for another in a year's movement lines by building new tables beside the old ones
 * and putting them in place together. replace_code takes the exclusive hold, runs refused against
 * the catalogues, then scans each month with carries_old; a month with a match is rewritten
 * through a callback that applies replaced. The catalogues are copied too, and recompute works on
 * those copies one month after another. Until the single commit of the Rewrite at the end, every
 * change sits in the new files, so an early return or an exception before it leaves the old tables
 * in use.
 */
#include "yearend/replace.h"

#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "yearend/recompute.h"
#include "yearend/rewrite.h"

namespace vek::yearend {
namespace {

using table::Table;

// The key of an account's title row: "110505" gives "110505*" and blanks up to kCodeWidth.
std::string title(const std::string& digits) { return padr(digits + "*", catalog::kCodeWidth); }

bool six_or_eight(const std::string& digits) {
  return (digits.size() == 6 || digits.size() == 8) && digits.find_first_not_of("0123456789") == std::string::npos;
}

// Moves the table: on return it is under order 1 and stands wherever the seek left it.
bool exists(Table& t, const std::string& key) {
  if (t.order() != 1) t.set_order(1);
  return t.seek_exact(key);
}

// An eight-digit title under a six-digit account.
bool has_auxiliaries(Table& master, const std::string& six) {
  if (master.order() != 1) master.set_order(1);
  // In code order the rows sharing the six digits stand together, so the walk starts at the first
  // of them and ends at the first code with another prefix.
  for (bool more = master.seek(six); more && master.c("HMCODIGO").compare(0, 6, six) == 0; master.skip(), more = !master.eof()) {
    const std::string code = master.c("HMCODIGO");
    // "11050501*" matches: a digit at index 6 and the star at index 8. The account's own title
    // "110505*" has the star at index 6 and is passed over. The size test comes first so that
    // code[8] exists.
    if (code.size() > 8 && std::isdigit(static_cast<unsigned char>(code[6])) && code[8] == '*') return true;
  }
  return false;
}

// Follows the order of the catalogue's index list, which decides the index that orders a reopened
// table. `period` is empty for the tables kept once a year.
std::vector<IndexFile> indexes(const catalog::YearSet& s, const std::string& dir, const std::string& prefix,
                               const std::string& period) {
  std::vector<IndexFile> out;
  for (const catalog::IndexSpec& ix : catalog::find_year_file(prefix)->indexes)
    out.push_back({dir + "/" + catalog::table_base(ix.prefix, s.company, s.year, period) + ".NTX", ix.key});
  return out;
}

// Clears the filter and reads in file order, so no index or earlier filter can hide a line; stops
// at the first match.
bool month_holds(Table& mov, const CodeChange& c) {
  mov.set_filter(nullptr);
  mov.set_order(0);
  for (mov.go_top(); !mov.eof(); mov.skip())
    if (carries_old(c, mov.c("HOCODIGO"))) return true;
  return false;
}

}  // namespace

bool carries_old(const CodeChange& c, std::string_view line_code) {
  // Padding to the full width keeps the fixed positions below inside the string even for a short
  // code.
  const std::string code = padr(line_code, catalog::kCodeWidth);
  switch (c.kind) {
    case CodeKind::ThirdParty: return code.compare(catalog::kAccountPart, catalog::kThirdPartyWidth, c.old_third) == 0;
    // The star is part of the comparison, so old account "110505" matches "110505*-" lines but not
    // those of "11050501*".
    case CodeKind::Account: return code.compare(0, c.old_account.size() + 1, c.old_account + "*") == 0;
    case CodeKind::Pair: return code == catalog::posting_code(c.old_account, c.old_third);
  }
  return false;
}

std::string replaced(const CodeChange& c, std::string_view line_code) {
  const std::string code = padr(line_code, catalog::kCodeWidth);
  switch (c.kind) {
    case CodeKind::ThirdParty: return code.substr(0, catalog::kAccountPart) + c.new_third;
    // The line keeps its own third party, taken from the old code and joined to the new account.
    case CodeKind::Account: return catalog::posting_code(c.new_account, catalog::third_party_of(code));
    case CodeKind::Pair: return catalog::posting_code(c.new_account, c.new_third);
  }
  return code;
}

// The first check that fails gives the message. A ThirdParty change returns before the account
// checks, an Account change skips the third-party ones, and a Pair goes through both.
std::string refused(const CodeChange& c, Table& master, Table& thirds) {
  const std::string no = L("No existe ");
  if (c.first < 1 || c.last > 12 || c.first > c.last) return L("Periodos inválidos");
  if (c.kind != CodeKind::Account) {
    if (!exists(thirds, c.old_third)) return no + L("el tercero ") + trim(c.old_third);
    if (!exists(thirds, c.new_third)) return no + L("el tercero ") + trim(c.new_third);
  }
  if (c.kind == CodeKind::ThirdParty)
    return c.old_third == c.new_third ? L("No puede hacer cambio con el mismo tercero") : "";
  for (const std::string& a : {c.old_account, c.new_account}) {
    if (!six_or_eight(a)) return L("Solo cuentas de seis u ocho dígitos: ") + a;
    if (!exists(master, title(a))) return no + L("la cuenta ") + a;
  }
  if (c.kind == CodeKind::Pair) {
    // A pair needs its old posting code in the master; the new posting code is not looked up here.
    if (!exists(master, catalog::posting_code(c.old_account, c.old_third)))
      return no + L("la subcuenta ") + c.old_account + L(" con el tercero ") + trim(c.old_third);
    // A pair may keep its account or its third party; only keeping both is refused.
    if (c.old_account == c.new_account && c.old_third == c.new_third)
      return L("No puede hacer cambio con la misma Subcuenta y tercero");
  } else if (c.old_account == c.new_account) {
    return L("No puede hacer cambio con la misma Cuenta");
  }
  if (c.new_account.size() == 6 && has_auxiliaries(master, c.new_account))
    return L("La cuenta ") + c.new_account + L(" tiene auxiliares: escoja una de ellas");
  return "";
}

ReplaceOutcome replace_code(const catalog::YearSet& set, const CodeChange& c,
                            const std::function<void(int, bool)>& progress) {
  ReplaceOutcome out;
  try {
    // The indexes are attached because refused seeks by code in these same tables.
    auto hold = catalog::YearHold::take(set, catalog::HoldKind::Exclusive, &out.busy, catalog::HoldIndexes::Attach);
    if (!hold) {
      out.status = ReplaceStatus::LockRefused;
      return out;
    }
    Table* master = hold->find("HM");
    Table* thirds = hold->find("HT");
    Table* centres = hold->find("HS");
    if (!master || !thirds || !centres) throw table::TableError(set.folder, "falta el catálogo de cuentas, terceros o centros");
    if (std::string why = refused(c, *master, *thirds); !why.empty()) {
      out.status = ReplaceStatus::Refused;
      out.message = why;
      return out;
    }
    const std::string dir = resolve(set.folder);
    Rewrite w(dir);
    struct Month {
      int m;
      size_t written;  // its new file, in `w`
    };
    std::vector<Month> months;
    for (int m = c.first; m <= c.last; ++m) {
      const std::string mes = catalog::period_text(m);
      Table* mov = hold->find("HO", mes);
      // A month without a movement table counts as not holding the code, and is still reported to
      // `progress`.
      const bool holds = mov && month_holds(*mov, c);
      if (progress) progress(m, holds);
      if (!holds) continue;
      Rewrite::Options o;
      // With deleted rows kept and no `drop`, every row keeps its record number in the new file.
      o.keep_deleted = true;
      // Runs on the new rows before their indexes are built, so the indexes are made from the
      // replaced codes. Deleted lines keep the old code.
      o.each = [&c](Table& line) {
        if (!line.deleted() && carries_old(c, line.c("HOCODIGO"))) line.put("HOCODIGO", replaced(c, line.c("HOCODIGO")));
      };
      w.table(*mov, mov->path(), indexes(set, dir, "HO", mes), o);
      months.push_back({m, w.written() - 1});
    }
    // No line carries the code: the outcome is Done with an empty `replaced`, and nothing is
    // swapped in.
    if (months.empty()) return out;
    Rewrite::Options copy;
    copy.keep_deleted = true;
    w.table(*master, master->path(), indexes(set, dir, "HM", ""), copy);
    w.table(*thirds, thirds->path(), indexes(set, dir, "HT", ""), copy);
    w.table(*centres, centres->path(), indexes(set, dir, "HS", ""), copy);
    {
      // The catalogues were written last, in the order HM, HT, HS. With two months there are five
      // files: months at 0 and 1, catalogues at 2, 3 and 4.
      auto new_master = w.reopen(w.written() - 3), new_thirds = w.reopen(w.written() - 2),
           new_centres = w.reopen(w.written() - 1);
      for (const Month& mo : months) {
        auto movement = w.reopen(mo.written);
        Recompute r;
        r.mes = catalog::period_text(mo.m);
        r.centres = Centres::Posting;
        r.swapped = true;
        const RecomputeOutcome done = recompute({*movement, *new_master, *new_thirds, new_centres.get()}, r);
        if (!done) {
          // Returning here skips w.commit, so the new files of earlier months are not swapped in
          // either.
          out.status = ReplaceStatus::Failed;
          out.message = done.message;
          return out;
        }
        movement->commit();
        out.replaced.push_back(mo.m);
      }
      for (Table* t : {new_master.get(), new_thirds.get(), new_centres.get()}) t->commit();
    }
    // Stands after the inner block because commit opens every new file exclusively, and the tables
    // reopened above must be closed by then.
    w.commit(hold.get());
  } catch (const RewriteError& e) {
    // Caught before std::exception, its base, because its text is already complete for the
    // operator. Assigning the whole outcome also drops months recorded before the throw.
    out = {ReplaceStatus::Failed, e.what(), "", {}};
  } catch (const std::exception& e) {
    out = {ReplaceStatus::Failed, L("No se reemplazó nada: ") + cause_text(e), "", {}};
  }
  return out;
}

}  // namespace vek::yearend
