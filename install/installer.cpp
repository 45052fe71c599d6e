/*
 * Lays out the data tree in dependency order. Settings, group and any existing tree are checked
 * before the first write; then come folders, system tables, year templates, work tables and, on
 * request, the demo company. Later steps read what earlier ones left on disk: the demo's chart is
 * copied from the HMPUC01.VEK that the system tables step filled. Group and modes are set last, so
 * they reach every file made before. Nothing is undone when a step fails midway.
 */
#include "install/installer.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "install/charts.h"
#include "install/demo_books.h"
#include "install/menu_tree.h"
#include "install/year_templates.h"
#include "platform/output/output.h"
#include "shell/paths.h"

namespace vek::install {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

std::string in_sys(const std::string& name) { return resolve("\\VEKTORA\\SYS\\" + name); }
std::string in_arc(const std::string& name) { return resolve("\\VEKTORA\\ARC\\" + name); }

// Opens the new table exclusively, so that rows and index are written with no other program in it.
// The caller owns the handle, and destroying it ends the exclusive use.
std::unique_ptr<Table> create_open(const std::string& path, const catalog::Fields& fields) {
  Table::create(path, fields);
  auto t = Table::open(path, OpenMode::Exclusive);
  if (!t) throw InstallError(path + " is in use by another program");
  return t;
}

void append(Table& t) {
  if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
}

// The company key is tested only with demo, since no other path reads it. The date must be set
// because it also yields the demo company's year.
void check_settings(const Settings& s) {
  if (s.today.empty()) throw InstallError("the installation date is missing");
  if (!secret::typeable_key(s.admin_password))
    throw InstallError("the administrator's password must be six characters (letters, digits, signs)");
  if (s.demo && !secret::typeable_key(s.company_key))
    throw InstallError("the demo company's key must be six characters (letters, digits, signs)");
}

void make_folders() {
  for (const char* dir : {"SYS", "ARC", "VEKTXT", "VEKPDF"}) {
    // The outcome shows only in the test that follows: a folder that is still absent stops the
    // installation here, before any table is created.
    make_data_folders(resolve(std::string("\\VEKTORA\\") + dir + "\\"));
    if (!fs::is_directory(resolve(std::string("\\VEKTORA\\") + dir + "\\")))
      throw InstallError("cannot create the folder \\VEKTORA\\" + std::string(dir));
  }
}

// The group id of `name`, or of the installing user when it is empty.
gid_t group_id(const std::string& name) {
  if (name.empty()) return ::getegid();
  std::vector<char> buf(16384);
  group g{};
  group* found = nullptr;
  // getgrnam_r returns 0 with a null `found` for an unknown name, so both are tested. The group's
  // strings live in `buf`; only the numeric id leaves the function.
  if (::getgrnam_r(name.c_str(), &g, buf.data(), buf.size(), &found) != 0 || !found)
    throw InstallError("el grupo " + name + " no existe; nada se instaló");
  return found->gr_gid;
}

// The tree belongs to the workstations' group: every folder 02770, every
// file 0660, nothing for others (the hashes of the passwords and company
// keys, and the books, are no business of other accounts of the machine).
void share_with_group(gid_t gid) {
  auto give = [&](const fs::path& p, mode_t mode) {
    // uid -1 keeps the owner. The mode goes second because a change of group may clear the setgid
    // bit that folders need.
    if (::lchown(p.c_str(), uid_t(-1), gid) != 0 || ::chmod(p.c_str(), mode) != 0)
      throw InstallError("no se puede dar " + p.string() + " al grupo de las estaciones (" +
                         table::cause_of(errno) + ")");
  };
  const fs::path top = resolve("\\VEKTORA\\");
  give(top, 02770);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
    // chmod follows links, so a link inside the tree would otherwise change the mode of a target
    // outside it.
    if (e.is_symlink()) continue;
    give(e.path(), e.is_directory() ? 02770 : 0660);
  }
}

void first_user(const Settings& s, Table& t) {
  append(t);
  t.put("VEKCODI", kAdminCode);
  t.put("VEKCLAV", secret::hash_password(s.admin_password, s.cost));
  t.put("VEKUSUA", "ADMINISTRADOR DEL SISTEMA");
  t.put("VEKFECH", s.today);
  t.put("VEKNIVE", "1");
  t.put("VEKPRIN", "LPT1.");
  t.commit();
}

void demo_company_row(const Settings& s, Table& t) {
  append(t);
  t.put("VEKECODI", kDemoCompany);
  t.put("VEKECLAV", secret::hash_company_key(s.company_key, s.cost));
  t.put("VEKEEMPR", kDemoName);
  t.put("VEKEFECH", s.today);
  t.put("VEKENITC", kDemoNit);
  t.put("VEKERAIZ", catalog::company_folder(kDemoCompany));
  t.put("VEKEDIRE", "CALLE 26 # 68-35 OFICINA 402");
  t.put("VEKETELE", "601 7456321 - 310 5551234");
  t.put("VEKETFAX", "601 7456322");
  t.put("VEKEGERE", "LAURA PATRICIA GOMEZ RUIZ");
  t.put("VEKEDOMI", L("BOGOTÁ D.C."));
  for (const char* f : {"VEKCAMP1", "VEKCAMP2", "VEKCAMP3", "VEKCAMP4"}) t.put(f, Amount::of(1));
  t.commit();
}

// The whole tree is checked before its first row is written; only the first problem found is
// reported.
void menu(Table& t) {
  std::vector<MenuRow> rows = menu_rows();
  std::vector<std::string> problems = menu_problems(rows);
  if (!problems.empty()) throw InstallError("the menu tree is broken: " + problems.front());
  write_menu(rows, t);
}

void fill_system_table(const std::string& name, const Settings& s, Table& t) {
  if (name == "VEKUSUA.VEK") first_user(s, t);
  if (name == "VEKMENU.VEK") menu(t);
  if (name == "VEKEMPR.VEK" && s.demo) demo_company_row(s, t);
  // The character at position 6 is the chart's number: "HMPUC03.VEK" gives '3' - '0' = 3. Tables
  // that match none of these tests get no rows here.
  if (name.rfind("HMPUC0", 0) == 0) write_chart_template(name[6] - '0', t);
}

void system_tables(const Settings& s) {
  for (const catalog::SystemTable& st : catalog::system_tables()) {
    auto t = create_open(in_sys(st.name), st.fields());
    fill_system_table(st.name, s, *t);
    // Indexed after filling, so the index is built over the rows already there.
    if (!st.index.empty()) t->index_on(st.key, in_sys(st.index));
  }
}

void templates() {
  for (const catalog::YearFile& yf : catalog::year_files()) {
    auto t = create_open(in_sys(yf.template_name), yf.fields());
    write_shipped_rows(yf, *t);
  }
}

void shared_work_tables() {
  for (const WorkTable& w : work_tables()) Table::create(in_arc(w.name + ".DBF"), w.fields);
}

// The demo company's chart: every level row of the commercial template,
// with the destinations the year-end close needs.
void demo_chart(const std::string& year) {
  std::string dir = catalog::company_folder(kDemoCompany);
  std::string base = catalog::table_base("HM", kDemoCompany, year);
  auto master = Table::open(resolve(dir + base + ".DBF"), OpenMode::Exclusive);
  auto chart = Table::open(in_sys("HMPUC01.VEK"), OpenMode::Exclusive);
  if (!master || !chart) throw InstallError("the demo company's chart cannot be written");
  // closing_destination looks for '*' at position 6 and a blank at 7, so the code must arrive with
  // its padding. "519530* " goes to 590505, while the account "5195*" is no sub-account and keeps
  // the chart's HMAJUST1.
  for (chart->go_top(); !chart->eof(); chart->skip()) {
    append(*master);
    master->put("HMCODIGO", chart->c("HMCODIGO"));
    master->put("HMCUENTA", chart->c("HMCUENTA"));
    master->put("HMI", chart->c("HMAJUSTE"));
    master->put("HMAJUST2", closing_destination(chart->c("HMCODIGO"), chart->c("HMAJUST1")));
  }
  // The equity account the year's profit and loss is closed into.
  append(*master);
  master->put("HMCODIGO", "360505*");
  master->put("HMCUENTA", "UTILIDAD DEL EJERCICIO");
  master->commit();
  // Built after the last append: 360505 was added behind the chart's rows, out of code order, and
  // the index puts it in its place.
  master->index_on("HMCODIGO", resolve(dir + base + ".NTX"));
}

// The demo's printer: a machine without a print server still shows a
// printed report, as a file beside the report files. People replace the
// line with their queue (lp -d QUEUE -o raw {archivo}).
void demo_printers() {
  // Truncates, so a repeated demo installation replaces lines people edited.
  std::string path = resolve("\\VEKTORA\\SYS\\IMPRESORAS.TXT");
  std::string out = resolve("\\VEKTORA\\VEKTXT\\IMPRESORA.PRN");
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << "# Impresoras: NOMBRE = programa y argumentos ({archivo} es el texto a imprimir).\n"
    << "# Una cola de CUPS: LPT1. = lp -d COLA -o raw {archivo}\n"
    << "LPT1. = cp {archivo} \"" << out << "\"\n";
  // A failed open also sets the stream's fail state and turns the writes into no-ops, so this one
  // test covers it.
  if (!f) throw InstallError("cannot write " + path);
}

// A forced installation replaces the demo company's year too; the set's
// creation itself never overwrites a file.
void remove_demo_year(const std::string& year) {
  // With an error code, remove does not throw; a file that is already absent is no error.
  std::error_code ec;
  for (const std::string& f : catalog::year_set_files(kDemoCompany, year, catalog::company_folder(kDemoCompany)))
    fs::remove(output::find_nocase(resolve(f)), ec);
}

// The demo's drives for the backup screens: folders beside the data tree
// stand for the USB sticks people map there (see the README).
void demo_drives() {
  std::string path = resolve("\\VEKTORA\\SYS\\UNIDADES.TXT");
  // Made absolute so the lines written hold from any working directory: a root of /srv/datos gives
  // "A = /srv/datos/UNIDAD_A".
  const std::string root = fs::absolute(data_root()).lexically_normal().string();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << "# Unidades de las copias de seguridad: LETRA = carpeta (A a la J).\n";
  for (const char* d : {"A", "B"}) {
    std::string folder = root + "/UNIDAD_" + d;
    std::error_code ec;
    fs::create_directories(folder, ec);
    f << d << " = " << folder << "\n";
  }
  if (!f) throw InstallError("cannot write " + path);
}

// Old files go first because creation never overwrites, and the chart precedes the books, which
// look up its accounts. The year is two digits, 2026 giving "26", and demo_books derives it the
// same way, so both must change together.
void demo_company(const Settings& s) {
  std::string year = strzero(s.today.year() % 100, 2);
  if (s.force) remove_demo_year(year);
  catalog::create_year_files(kDemoCompany, year, catalog::company_folder(kDemoCompany));
  demo_chart(year);
  demo_printers();
  demo_drives();
  if (s.demo_books) demo_books(s);
}

}  // namespace

// A data root that cannot be read, or does not exist, yields no entries and counts as no tree. A
// plain file named VEKTORA counts as one.
bool tree_exists() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(data_root(), ec))
    if (upper(e.path().filename().string()) == "VEKTORA") return true;
  return false;
}

void install(const Settings& s) {
  check_settings(s);
  // Resolved before anything is written, so a misspelt group leaves the disk untouched.
  const gid_t gid = group_id(s.group);
  if (tree_exists() && !s.force)
    throw InstallError("a data tree already exists under " + data_root() +
                       "; nothing was changed (--force replaces its installed files)");
  try {
    make_folders();
    system_tables(s);
    templates();
    shared_work_tables();
    if (s.demo) demo_company(s);
    // Must stay the last step: files created after it would miss the group and mode given here.
    share_with_group(gid);
  } catch (const table::TableError& e) {
    throw InstallError(std::string("installation stopped: ") + e.what());
  } catch (const catalog::FileSetError& e) {
    throw InstallError(std::string("installation stopped: ") + e.what());
  }
}

}  // namespace vek::install
