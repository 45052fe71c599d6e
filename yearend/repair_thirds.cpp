/*
 * Repairs the third-party table of the signed-in company and year: merges in missing records,
 * deletes listed ones or shortens their codes. Each routine first takes its items from the repair
 * set and stops if one was refused. The table work then runs as a callback while the year is held
 * exclusively, inside one write group committed when the callback returns. The table functions
 * take no locks themselves and rely on that caller.
 */
#include "yearend/repair_thirds.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/year_hold.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "platform/table/journal.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/repair_set.h"

namespace vek::yearend {
namespace {

using table::OpenMode;
using table::Table;

// The fields UNIRTER carries from the source: code, name, class,
// telephone, address, identity and city.
const char* const kMergedFields[] = {"HTCODIGO", "HTNOMBRE", "HTCLASES", "HTTELEFO",
                                     "HTDIRECC", "HTIDENTI", "HTCIUDAD"};

// Turns typed numbers into the stored form, so they can be compared with HTCODIGO directly;
// repeats collapse.
std::set<std::string> stored_codes(const std::vector<std::string>& numbers) {
  std::set<std::string> out;
  for (const std::string& n : numbers) out.insert(catalog::third_party_key(n));
  return out;
}

// Runs `work` on the company-year's third parties while the whole year is
// held, as one write group. False when it could not (the reason shown).
bool on_held_third_parties(const std::function<void(Table&)>& work) {
  // Every message waits until the hold has gone: nobody is kept out of
  // the year while one is read.
  const State& s = st();
  std::string failed;
  bool refused = false;
  try {
    auto hold = catalog::YearHold::take({s.CODEMP, s.ANO, s.DIRARCEMP}, catalog::HoldKind::Exclusive);
    Table* thirds = hold ? hold->find("HT") : nullptr;
    // Declared after the hold and so destroyed before it: the group ends while the year is still
    // held.
    table::WriteGroup group;
    if (!hold) {
      refused = true;
    } else if (!thirds) {
      failed = L("Falta el archivo de terceros ") + catalog::table_base("HT", s.CODEMP, s.ANO);
    } else {
      const std::string dir = resolve(s.DIRARCEMP) + "/";
      // H1 comes first in the list because the merge and the rename select order 1 to seek by
      // code.
      thirds->set_index({dir + catalog::table_base("H1", s.CODEMP, s.ANO) + ".NTX",
                         dir + catalog::table_base("H2", s.CODEMP, s.ANO) + ".NTX"});
      refused = !group.lock({thirds});
      if (!refused) {
        work(*thirds);
        group.commit();
        return true;
      }
    }
  } catch (const std::exception& e) {
    // An exception from the work lands here with the commit skipped; refused is still false, so
    // its cause is shown instead of the lock message.
    failed = cause_text(e);
  }
  if (refused) BLOQUEO();
  else kit::tell({failed});
  return false;
}

}  // namespace

// A code already in the year keeps its record untouched; only codes not found are appended. The
// source is walked with no index in control, while the target needs its code index for the seek.
long merge_third_parties(Table& thirds, Table& source) {
  thirds.set_order(1);
  source.set_order(0);
  long appended = 0;
  for (source.go_top(); !source.eof(); source.skip()) {
    const std::string code = source.c("HTCODIGO");
    if (thirds.seek_exact(code)) continue;
    if (!thirds.append_blank()) throw table::TableError(thirds.path(), "no se pudo agregar un registro");
    // A source without one of these fields is accepted, and the new record's field stays as
    // appended.
    for (const char* f : kMergedFields)
      if (source.field_index(f) >= 0) thirds.put(f, source.c(f));
    ++appended;
  }
  return appended;
}

// Numbers that match no record are passed over without a message; the count returned tells how
// many records were marked.
long delete_third_parties(Table& thirds, const std::vector<std::string>& numbers) {
  const std::set<std::string> codes = stored_codes(numbers);
  return thirds.for_each([&](const Table& t) { return codes.count(t.c("HTCODIGO")) > 0; },
                         [](Table& t) { t.delete_record(); });
}

// Works in three passes: keep the changes whose old code exists, check every new code for a clash,
// then write. The check finishes before the first write, so -1 means no record changed.
long rename_third_parties(Table& thirds, const std::vector<CodeRename>& changes, std::string* why) {
  std::map<std::string, std::string> to;  // stored code -> new code, of codes present
  thirds.set_order(1);
  for (const CodeRename& c : changes)
    if (thirds.seek_exact(c.from)) to[c.from] = c.to;
  // Two third parties under one code would leave one of them unreachable
  // by its number: refused before anything moves.
  std::map<std::string, std::string> taken;  // new code -> the code it comes from
  for (const auto& [from, target] : to) {
    // Two old codes may shorten to one: "9001112223" and "9001112224" both give " 900111222", and
    // the second emplace fails.
    auto [it, fresh] = taken.emplace(target, from);
    // An existing target blocks the change unless it is being renamed too. "9001112223" may become
    // " 900111222" when that code itself moves to "  90011122" in the same run.
    const bool stays = thirds.seek_exact(target) && !to.count(target);
    if (!fresh || stays) {
      if (why)
        *why = L("El código \"") + trim(target) + L("\" ya existe: no se puede cambiar \"") + trim(from) + "\"";
      return -1;
    }
  }
  return thirds.for_each([&](const Table& t) { return to.count(t.c("HTCODIGO")) > 0; },
                         [&](Table& t) { t.put("HTCODIGO", to.at(t.c("HTCODIGO"))); });
}

void UNIRTER() {
  RepairSet set = RepairSet::read();
  const std::string origin = set.text("UNIRTER", "ORIGEN");
  if (!set.ok()) return kit::tell(set.problems());
  const std::string path = output::find_nocase(resolve(origin));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return kit::tell({L("No existe ") + origin});
  con().say(12, 14, "Homologando Terceros de Interfase");
  std::unique_ptr<Table> source;
  try {
    // The source is opened before the year is held, so a missing or busy one is reported without
    // keeping others out.
    source = Table::open(path, OpenMode::Shared);
  } catch (const std::exception& e) {
    return kit::tell({cause_text(e)});
  }
  if (!source) return BLOQUEO();
  (void)on_held_third_parties([&](Table& thirds) { merge_third_parties(thirds, *source); });
}

void BORRAT() {
  RepairSet set = RepairSet::read();
  const std::vector<std::string> numbers = set.codes("BORRAT", "CODIGOS");
  if (!set.ok()) return kit::tell(set.problems());
  (void)on_held_third_parties([&](Table& thirds) { delete_third_parties(thirds, numbers); });
}

// Both lists are asked for before the test, so one message names the problems of both, and a
// missing list stops the whole repair.
void ARREGLA() {
  RepairSet set = RepairSet::read();
  const std::vector<std::string> ten = set.codes("ARREGLA", "DIEZ", 10);
  const std::vector<std::string> nine = set.codes("ARREGLA", "NUEVE", 9);
  if (!set.ok()) return kit::tell(set.problems());
  // Lives outside the callback so a clash can be told once the hold is released. A refused rename
  // still counts as finished work there, so this text is the sole sign of it.
  std::string why;
  (void)on_held_third_parties(
      [&](Table& thirds) { (void)rename_third_parties(thirds, check_digit_changes(ten, nine), &why); });
  if (!why.empty()) kit::tell({why});
}

namespace {
// Built during static initialization, these pair each routine's name with its function.
const RoutineRegistrar kUnirter("UNIRTER", UNIRTER);
const RoutineRegistrar kBorrat("BORRAT", BORRAT);
const RoutineRegistrar kArregla("ARREGLA", ARREGLA);
}  // namespace

}  // namespace vek::yearend
