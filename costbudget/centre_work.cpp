#include "costbudget/centre_work.h"

#include "catalog/layouts.h"
#include "costbudget/centre_rows.h"
#include <filesystem>

#include "platform/output/output.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::costbudget {
namespace {

using table::OpenMode;
using table::Table;

// A work table that lacks a column the reports read (one left by an
// older installation) is made again.
bool complete(const Table& t) {
  for (const char* f : {"HSCODIGO", "HSCUENTA", "HSCORDEN", "HMSALDOS", "HMDEBI13", "HMCRED13"})
    if (t.field_index(f) < 0) return false;
  return true;
}

// The shipped structure, else the cost-centre layout with HSCORDEN.
std::vector<table::FieldSpec> work_fields() {
  const std::string shipped = output::find_nocase(resolve(st().HCOS + ".DBF"));
  if (std::filesystem::exists(shipped)) {
    try {
      if (auto t = Table::open(shipped, OpenMode::Shared); t && complete(*t)) return t->structure();
    } catch (const table::TableError&) {
      // a damaged copy: the layout below stands in for it
    }
  }
  std::vector<table::FieldSpec> f;
  for (const table::FieldSpec& s : catalog::cost_centre_fields()) {
    f.push_back(s);
    if (s.name == "HSCUENTA") f.push_back({"HSCORDEN", 'C', 1, 0});
  }
  return f;
}

std::unique_ptr<Table> open_work(const std::string& path) {
  for (int round = 0; round < 2; ++round) {
    if (round == 1 || !std::filesystem::exists(output::find_nocase(path))) {
      try {
        Table::create(path, work_fields());
      } catch (const table::TableError&) {
        return nullptr;  // open in another session of this workstation
      }
    }
    auto t = Table::open(output::find_nocase(path), OpenMode::Exclusive);
    if (!t || complete(*t)) return t;
  }
  return nullptr;
}

}  // namespace

std::string centre_rows_path() { return work_path("VEKBCO.DBF"); }

bool takes(Shapes shapes, const std::string& code) {
  const Kind k = kind_of(code);
  switch (shapes) {
    case Shapes::Levels: return is_level(k);
    case Shapes::LevelsAndSubAccounts: return is_level(k) || k == Kind::SubAccount;
    case Shapes::All: return true;
  }
  return false;
}

WorkRows centre_rows(Shapes shapes, int period) {
  WorkRows out;
  out.table = open_work(centre_rows_path());
  if (!out.table) return out;
  Table& t = *out.table;
  // The totals held alone by another station is a lock like any other:
  // said with the lock message, not as a file that cannot be read. Held
  // open here, no station can take them alone before the append reads them.
  try {
    const auto totals = Table::open(resolve(st().HCTO + ".DBF"), OpenMode::Shared);
    if (!totals) {
      out.table.reset();
      return out;
    }
    t.zap();
    t.index_on("HSCODIGO", work_path("VEKBCO.NTX"));
    t.append_from(resolve(st().HCTO + ".DBF"), [&](const Table& r) {
      const std::string code = r.c("HSCODIGO");
      return takes(shapes, code) && has_activity(r, period);
    });
    t.commit();
  } catch (const table::TableError& e) {
    out.table.reset();
    out.message = L(e.what());
    return out;
  }
  t.go_top();
  return out;
}

std::unique_ptr<Table> third_party_order(Table& rows, bool alphabetical) {
  if (alphabetical) {
    // A title sorts before the third parties of its account.
    rows.set_order(0);
    rows.for_each({}, [](Table& r) {
      if (trim(r.c("HSCODIGO").substr(12)).empty()) r.put("HSCUENTA", " " + r.c("HSCUENTA"));
    });
    rows.index_on("HSCORDEN+SUBS(HSCODIGO,1,12)+HSCUENTA", work_path("VEKBCO.NTX"));
  }
  const std::string path = work_path("VEKTRAB.DBF");
  try {
    rows.copy_to(path);
  } catch (const table::TableError&) {
    return nullptr;  // open in another session of this workstation
  }
  auto trab = Table::open(path, OpenMode::Exclusive);
  if (!trab) return nullptr;
  trab->index_on("SUBS(HSCODIGO,1,12)", work_path("VEKTRAB.NTX"));
  trab->go_top();
  return trab;
}

}  // namespace vek::costbudget
