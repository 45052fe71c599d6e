// The catalogue screens on a signed-in program over the demo company
// (company 01, March 2026, a first quarter of vouchers posted): running a
// catalogue with scripted keys, the company-year's tables read afresh as
// another workstation would, postings from this process or another, and
// what the movement files themselves say (the reference the stored totals
// are checked against).
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "entry/posting.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek::testing {

class CatalogueTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    tree.with_demo_books();
    mc.keys(sign_in_keys());  // the administrator (level 1), company 01, March 2026
    USUARIO();
    reset_db();
  }

  // ---- running a catalogue -----------------------------------------------------------
  // "Si" to Continuar, the keys, F10; every key used and every table closed.
  void run_catalogue(const std::string& routine, const std::string& keys) {
    run_routine_keys(mc, routine, "S" + keys + "{F10}", Areas::Closed);
  }
  // Runs it until it waits for one more key, to read the screen there.
  void run_to_wait(const std::string& routine, const std::string& keys) {
    run_routine_to_wait(mc, routine, "S" + keys);
  }

  std::string screen() const { return mc.dump(); }
  std::string row(int r) const { return mc.row_text(r); }
  // The screen row that shows `text` (UTF-8), -1 when none.
  int row_showing(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (mc.row_text(r).find(text) != std::string::npos) return r;
    return -1;
  }

  // ---- the company-year's tables ---------------------------------------------------------
  static std::string base(const std::string& prefix, const std::string& mes = "") {
    return catalog::company_folder(DataTree::kCompany) + catalog::table_base(prefix, DataTree::kCompany, "26", mes);
  }
  // A table open shared with its indexes, as another workstation has it.
  static std::unique_ptr<table::Table> shared(const std::string& prefix, const std::string& mes = "") {
    auto t = table::Table::open(resolve(base(prefix, mes) + ".DBF"), table::OpenMode::Shared);
    if (!t) throw std::runtime_error(prefix + " is held open");
    std::vector<std::string> ix;
    for (const auto& i : catalog::find_year_file(prefix)->indexes)
      ix.push_back(resolve(catalog::company_folder(DataTree::kCompany) +
                           catalog::table_base(i.prefix, DataTree::kCompany, "26", mes) +
                           ".NTX"));
    t->set_index(ix);
    return t;
  }
  static std::unique_ptr<table::Table> master() { return shared("HM"); }
  static std::unique_ptr<table::Table> thirds() { return shared("HT"); }

  // A row of the accounts master by its whole code; nullptr when none live.
  static std::unique_ptr<table::Table> account(const std::string& code) {
    auto t = master();
    return t->seek_exact(code) ? std::move(t) : nullptr;
  }
  // A field of the live row `code` of the accounts master; "<none>" when
  // there is no such row.
  static std::string field(const std::string& code, const char* f) {
    auto t = account(code);
    return t ? t->c(f) : "<none>";
  }
  static Amount amount(const std::string& code, const char* f) {
    auto t = account(code);
    return t ? t->n(f) : Amount::parse("-999999999");
  }
  static std::unique_ptr<table::Table> third_party(const std::string& number) {
    auto t = thirds();
    return t->seek_exact(catalog::third_party_key(number)) ? std::move(t) : nullptr;
  }

  // Writes `fields` on the live row `code` of table `prefix` under its lock.
  static void set_row(const std::string& prefix, const std::string& code,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
    auto t = shared(prefix);
    ASSERT_TRUE(t->seek_exact(code)) << code;
    ASSERT_TRUE(t->lock_record());
    put_fields(*t, fields);
  }
  // Appends a row to table `prefix`.
  static void add_row(const std::string& prefix, const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::string& mes = "") {
    auto t = shared(prefix, mes);
    ASSERT_TRUE(t->lock_file());
    ASSERT_TRUE(t->append_blank());
    put_fields(*t, fields);
  }
  // Writes the fields (numbers as their text) on the current row, commits
  // and unlocks.
  static void put_fields(table::Table& t, const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [f, v] : fields) {
      if (t.structure()[t.field_index(f)].type == 'N')
        t.put(f, Amount::parse(v));
      else
        t.put(f, v);
    }
    t.commit();
    t.unlock();
  }

  // A journal line appended to period `mes` as an import would leave it:
  // in the movement only, no total touched.
  static void line_without_totals(const std::string& mes, const std::string& code, const std::string& debit) {
    add_row("HO", {{"HOCODIGO", code}, {"HOCOMPR", "09" + mes}, {"HODEBIT", debit}, {"HOC4", "IMPORTADA"}}, mes);
  }

  // ---- postings ------------------------------------------------------------------------------
  // The books a posting writes, open in this process's work areas.
  static void open_books(const std::string& mes) {
    for (auto [alias, prefix] : {std::pair{"HMOV", "HO"}, {"HTER", "HT"}, {"HNUM", "HN"}, {"HCOU", "HU"},
                                 {"HVRF", "HV"}, {"HMAE", "HM"}, {"HCTO", "HS"}}) {
      std::vector<std::string> ix;
      for (const auto& i : catalog::find_year_file(prefix)->indexes)
        ix.push_back(resolve(catalog::company_folder(DataTree::kCompany) +
                             catalog::table_base(i.prefix, DataTree::kCompany, "26", i.prefix == "HO" ? mes : "") +
                             ".NTX"));
      const std::string m = std::string(prefix) == "HO" ? mes : "";
      if (!db().use(alias, resolve(base(prefix, m) + ".DBF"), table::OpenMode::Shared, ix))
        throw std::runtime_error(std::string("cannot open ") + alias);
    }
  }
  // One line posted with every total, as a capture screen posts it.
  static entry::PostOutcome post(const std::string& mes, const std::string& account, const std::string& third,
                                 const std::string& debit, const std::string& credit = "0") {
    entry::JournalLine l;
    l.code = padr(account, 10) + catalog::third_party_key(third);
    l.class_letter = "N";
    l.document = "Dcto";
    l.number = "  777";
    l.detail = "LINEA DE PRUEBA";
    l.date = Date::ymd(2026, std::stoi(mes) > 12 ? 12 : std::stoi(mes), 10);
    l.type = "09";
    l.period = mes;
    l.debit = Amount::parse(debit);
    l.credit = Amount::parse(credit);
    return entry::post(l);
  }
  // The same from this process, with its own opens, closed after.
  static entry::PostOutcome post_here(const std::string& mes, const std::string& account, const std::string& third,
                                      const std::string& debit, const std::string& credit = "0") {
    open_books(mes);
    entry::PostOutcome r = post(mes, account, third, debit, credit);
    reset_db();
    return r;
  }
  // A second process posting the line while this one waits: its exit
  // status is 0 when the line was posted, 1 when refused by a lock, 2 for
  // any other refusal, 3 when it could not open the books.
  static int post_from_another_process(const std::string& mes, const std::string& account, const std::string& third,
                                       const std::string& debit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 3;
      try {
        reset_db();  // the parent's opens are not ours: their locks are the parent's
        open_books(mes);
        const entry::PostOutcome r = post(mes, account, third, debit);
        status = r ? 0 : r.status == entry::PostStatus::LockRefused ? 1 : 2;
        reset_db();
      } catch (...) {
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // ---- what the movement says ------------------------------------------------------------------
  struct Sums {
    Amount debits, credits;
    long lines = 0;
  };
  // The live lines of period `mes` whose code `pick` accepts.
  static Sums movement_sums(const std::string& mes, const std::function<bool(const std::string&)>& pick) {
    Sums s;
    auto t = shared("HO", mes);
    t->for_each({}, [&](table::Table& r) {
      if (!pick(r.c("HOCODIGO"))) return;
      s.debits += r.n("HODEBIT");
      s.credits += r.n("HOCREDI");
      ++s.lines;
    });
    return s;
  }
  static std::function<bool(const std::string&)> begins(const std::string& prefix) {
    return [prefix](const std::string& code) { return code.compare(0, prefix.size(), prefix) == 0; };
  }
};

}  // namespace vek::testing
