#include "catalog/fileset.h"

#include <filesystem>
#include <memory>

#include "catalog/codes.h"
#include "platform/text/text.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::catalog {
namespace {

using table::OpenMode;
using table::Table;
using table::TableError;

const std::string kMovementKey = "HOCOMPR+HOC31+HOC3";

void check_codes(std::string_view company, std::string_view year) {
  if (!valid_path_code(company, 2))
    throw FileSetError("company code must be two letters or digits: \"" + std::string(company) + "\"");
  if (!valid_path_code(year, 2) || year[0] < '0' || year[0] > '9' || year[1] < '0' || year[1] > '9')
    throw FileSetError("year must be two digits: \"" + std::string(year) + "\"");
}

// A folder in the program's form: an optional drive, then backslash-separated
// names of letters and digits. Nothing else reaches a path.
std::string checked_folder(std::string_view folder) {
  std::string f(folder);
  if (f.size() >= 2 && f[1] == ':') f.erase(0, 2);
  if (f.empty() || f[0] != '\\') throw FileSetError("folder must start at the root: \"" + f + "\"");
  if (f.back() != '\\') f += '\\';
  size_t start = 1;
  while (start < f.size()) {
    size_t end = f.find('\\', start);
    std::string_view name = std::string_view(f).substr(start, end - start);
    if (name.empty() || !is_alnum_code(name, name.size()))
      throw FileSetError("folder name not allowed: \"" + std::string(folder) + "\"");
    start = end + 1;
  }
  return f;
}

std::vector<std::string> periods_of(const YearFile& yf) {
  if (yf.span == Span::Year) return {""};
  std::vector<std::string> p;
  for (int m = 1; m <= 13; ++m) p.push_back(period_text(m));
  return p;
}

std::unique_ptr<Table> open_template(const YearFile& yf) {
  std::string path = resolve(st().DIRSYS + yf.template_name);
  std::unique_ptr<Table> t;
  try {
    t = Table::open(path, OpenMode::Exclusive);
  } catch (const TableError& e) {
    throw FileSetError("template " + yf.template_name + " cannot be read: " + e.what());
  }
  if (!t) throw FileSetError("template " + yf.template_name + " is in use by another workstation");
  return t;
}

void create_one(Table& tmpl, const YearFile& yf, const std::string& dir, const std::string& company,
                const std::string& year, const std::string& period) {
  std::string base = table_base(yf.prefix, company, year, period);
  std::string data = resolve(dir + base + ".DBF");
  try {
    if (yf.shipped == Shipped::Empty)
      tmpl.copy_structure(data);
    else
      tmpl.copy_to(data);
    if (yf.indexes.empty()) return;
    auto t = Table::open(data, OpenMode::Exclusive);
    if (!t) throw FileSetError(base + " is in use by another workstation");
    for (const IndexSpec& ix : yf.indexes)
      t->index_on(ix.key, resolve(dir + table_base(ix.prefix, company, year, period) + ".NTX"));
  } catch (const TableError& e) {
    throw FileSetError("creating " + base + ": " + e.what());
  }
}

}  // namespace

const std::vector<YearFile>& year_files() {
  using S = Span;
  using H = Shipped;
  static const std::vector<YearFile> files{
      {"HN", "HNUM", S::Year, "VEKNUME.ARC", H::Empty, {}, document_number_fields},
      {"HE", "HCII", S::Year, "VEKCONT.ARC", H::Copy, {}, period_flag_fields},
      {"HU", "HCOU", S::Year, "VEKCONS.ARC", H::Copy, {}, last_number_fields},
      {"HV", "HVRF", S::Year, "VEKVERI.ARC", H::Copy, {{"HV", "HMES"}}, control_total_fields},
      {"HT", "HTER", S::Year, "VEKTERC.ARC", H::Empty, {{"H1", "HTCODIGO"}, {"H2", "HTNOMBRE"}},
       third_party_fields},
      {"HS", "HCTO", S::Year, "VEKCOST.ARC", H::Empty, {{"HS", "HSCODIGO"}}, cost_centre_fields},
      {"HM", "HMAE", S::Year, "VEKMAES.ARC", H::Empty, {{"HM", "HMCODIGO"}}, accounts_master_fields},
      {"HO", "HMOV", S::Month, "VEKMOVI.ARC", H::Empty, {{"HO", kMovementKey}}, movement_fields},
      {"HC", "HCPD", S::Month, "VEKCOMP.ARC", H::Copy, {{"HC", "HCCODIGO"}}, voucher_type_fields},
      {"HB", "HCLC", S::Month, "VEKBANB.ARC", H::Empty, {}, bank_item_fields},
      {"HA", "HCLA", S::Month, "VEKBANA.ARC", H::Empty, {}, bank_item_fields},
      {"HP", "HAXI", S::Year, "VEKAJUS.ARC", H::Copy, {}, inflation_rate_fields},
      {"HH", "HCHE", S::Year, "VEKCHEQ.ARC", H::Copy, {}, cheque_layout_fields},
      {"HI", "HINI", S::Year, "VEKINIC.ARC", H::Copy, {{"HI", kMovementKey}}, movement_fields},
      {"HY", "HPRE", S::Year, "VEKPRES.ARC", H::Copy, {{"HY", "HPCODIGO"}}, budget_fields},
      {"HF", "HFAC", S::Year, "VEKFACT.ARC", H::Copy, {}, invoice_layout_fields},
  };
  return files;
}

const YearFile* find_year_file(std::string_view prefix) {
  for (const YearFile& yf : year_files())
    if (yf.prefix == prefix) return &yf;
  return nullptr;
}

const std::vector<SystemTable>& system_tables() {
  static const std::vector<SystemTable> tables{
      {"VEKUSUA.VEK", "VEKUSUA.NTX", "VEKCODI", user_fields},
      {"VEKMENU.VEK", "VEKMENU.NTX", "VEKVENT+VEKOR", menu_fields},
      {"VEKEMPR.VEK", "VEKEMPR.NTX", "VEKECODI", company_fields},
      {"VEKAYUDA.VEK", "VEKAYUDA.NTX", "HMMODULO", field_help_fields},
      {"HMPUC01.VEK", "HMPUC01.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC02.VEK", "HMPUC02.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC03.VEK", "HMPUC03.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC04.VEK", "HMPUC04.NTX", "HMCODIGO", chart_template_fields},
  };
  return tables;
}

std::string chart_template(int chart_type) {
  if (chart_type < 0 || chart_type > 4) throw std::invalid_argument("chart type outside 0..4");
  return "HMPUC0" + std::to_string(chart_type == 0 ? 1 : chart_type);
}

std::string company_folder(std::string_view code) {
  if (!valid_path_code(code, 2))
    throw FileSetError("company code must be two letters or digits: \"" + std::string(code) + "\"");
  return "\\VEKTORA\\VEK" + std::string(code) + "\\";
}

std::string table_base(std::string_view prefix, std::string_view company, std::string_view year,
                       std::string_view period) {
  check_codes(company, year);
  if (!period.empty() && !valid_period(period))
    throw FileSetError("period must be 01 to 13: \"" + std::string(period) + "\"");
  return std::string(prefix) + std::string(company) + std::string(year) + std::string(period);
}

std::vector<std::string> year_set_files(std::string_view company, std::string_view year,
                                        std::string_view folder) {
  check_codes(company, year);
  std::string dir = checked_folder(folder);
  std::vector<std::string> out;
  for (const YearFile& yf : year_files()) {
    for (const std::string& p : periods_of(yf)) {
      out.push_back(dir + table_base(yf.prefix, company, year, p) + ".DBF");
      for (const IndexSpec& ix : yf.indexes)
        out.push_back(dir + table_base(ix.prefix, company, year, p) + ".NTX");
    }
  }
  return out;
}

void create_year_files(std::string_view company, std::string_view year, std::string_view folder) {
  check_codes(company, year);
  std::string dir = checked_folder(folder);
  std::string c(company), y(year);

  // Every template first: a missing or busy one stops the creation before
  // any file of the set exists, so the set is never left half made unseen.
  std::vector<std::unique_ptr<Table>> templates;
  for (const YearFile& yf : year_files()) templates.push_back(open_template(yf));

  std::error_code ec;
  std::filesystem::create_directories(resolve(dir), ec);
  if (ec) throw FileSetError("cannot create the folder " + dir + ": " + ec.message());

  const auto& files = year_files();
  for (size_t i = 0; i < files.size(); ++i)
    for (const std::string& p : periods_of(files[i])) create_one(*templates[i], files[i], dir, c, y, p);
}

}  // namespace vek::catalog
