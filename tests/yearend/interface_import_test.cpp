// V96UTI2 end to end on the demo company (March 2026, its first quarter
// posted): interface files written by the test in \VEKINTER\, staged with
// F2, written into the month with F3; the month checked against its
// movement afterwards. And the refusals: malformed files, hostile names,
// unknown codes, a closed month, a held table, a failure or a kill part way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalog/layouts.h"
#include "entry/check_month.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/os_faults.h"
#include "yearend/exclusive.h"
#include "yearend/interface_import.h"
#include "yearend/recompute.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using table::FieldSpec;
using Row = std::map<std::string, std::string>;

// The layouts the four systems write. They share the movement's field
// names; each differs in what else it carries and how.
struct Layout {
  const char* name;
  yearend::InterfaceSource source;
  std::vector<FieldSpec> lines;
  std::vector<FieldSpec> thirds;
};

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<FieldSpec> with(std::vector<FieldSpec> f, const std::vector<FieldSpec>& more) {
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

const std::vector<FieldSpec> kThirdsLayout{
    {"HTCODIGO", 'C', 10}, {"HTNOMBRE", 'C', 50}, {"HTIDENTI", 'C', 10}, {"HTDIRECC", 'C', 40}};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> l{
      // The movement's own record.
      {"condominium", yearend::InterfaceSource::Condominium, catalog::movement_fields(), kThirdsLayout},
      // A few fields, the code prefixed by the campus letter.
      {"academic receivables", yearend::InterfaceSource::AcademicReceivables,
       {{"HOCODIGO", 'C', 20}, {"HOC1", 'C', 1}, {"HOC2", 'C', 4}, {"HOC3", 'C', 5}, {"HOC31", 'C', 2},
        {"HOC4", 'C', 35}, {"HODEBIT", 'N', 14, 2}, {"HOCREDI", 'N', 14, 2}, {"HOFECHA", 'D', 8},
        {"HOCOMPR", 'C', 4}, {"HOCTO", 'C', 6}},
       {{"HTCODIGO", 'C', 11}, {"HTNOMBRE", 'C', 50}, {"HTIDENTI", 'C', 10}, {"HTDIRECC", 'C', 40},
        {"HTSEDE", 'C', 10}}},
      // Its own fields first, wider amounts, a lot number we do not keep.
      {"chemicals control", yearend::InterfaceSource::Chemicals,
       {{"HOLOTE", 'C', 12}, {"HOCOMPR", 'C', 4}, {"HOFECHA", 'D', 8}, {"HOCODIGO", 'C', 20}, {"HOCTO", 'C', 6},
        {"HODEBIT", 'N', 17, 4}, {"HOCREDI", 'N', 17, 4}, {"HOC3", 'C', 5}, {"HOC31", 'C', 2}, {"HOC4", 'C', 35},
        {"HOC1", 'C', 1}, {"HOC2", 'C', 4}, {"HOGRAVA", 'C', 1}},
       with(kThirdsLayout, {{"HTCIUDAD", 'C', 30}})},
      // Bare account digits, no "*-"; amounts as text.
      {"inventories", yearend::InterfaceSource::Inventories,
       {{"HOCODIGO", 'C', 20}, {"HOCTO", 'C', 6}, {"HOC1", 'C', 1}, {"HOC2", 'C', 4}, {"HOC3", 'C', 5},
        {"HOC31", 'C', 2}, {"HOC4", 'C', 35}, {"HODEBIT", 'C', 15}, {"HOCREDI", 'C', 15}, {"HOFECHA", 'D', 8},
        {"HOCOMPR", 'C', 4}},
       kThirdsLayout},
  };
  return l;
}

class InterfaceImport : public testing::CatalogueTest {
 protected:
  static constexpr const char* kLinesFile = "012603IN.INT";
  static constexpr const char* kThirdsFile = "0126TERC.INT";
  static constexpr const char* kNewThird = "901000111";
  static constexpr const char* kKnownThird = "900456789";

  void SetUp() override {
    CatalogueTest::SetUp();
    fs::remove_all(folder());  // the demo's own sample
    fs::create_directories(folder());
  }

  static std::string folder() { return resolve("\\VEKINTER\\"); }

  // A dBASE table at `path` with `fields` and `rows` (numbers and dates
  // as their stored text).
  static void write_table(const std::string& path, const std::vector<FieldSpec>& fields,
                          const std::vector<Row>& rows) {
    table::Table::create(path, fields);
    auto t = table::Table::open(path);
    for (const Row& r : rows) {
      ASSERT_TRUE(t->append_blank());
      for (const auto& [name, value] : r) {
        const int i = t->field_index(name);
        if (i < 0) continue;
        const char type = t->structure()[i].type;
        if (type == 'N')
          t->put(name, Amount::parse(value));
        else if (type == 'D')
          t->put(name, Date::parse_dtos(value));
        else
          t->put(name, value);
      }
    }
    t->commit();
  }

  // An invoice of document `number` prefix "A ", voucher 0903: a
  // receivable from a new third party against income, the income on
  // cost centre 01.
  static std::vector<Row> invoice(const std::string& number, const std::string& value,
                                  const std::string& third = kNewThird, bool bare_codes = false) {
    const std::string mark = bare_codes ? "  " : "*-";
    const std::string t = padl(third, 10);
    return {
        {{"HOCODIGO", "130505" + mark + "  " + t}, {"HOC1", "F"}, {"HOC2", "FRA."}, {"HOC3", number},
         {"HOC31", "A "}, {"HOC4", "CUOTA DE ADMINISTRACION"}, {"HODEBIT", value}, {"HOCREDI", "0"},
         {"HOFECHA", "20260305"}, {"HOCOMPR", "0903"}},
        {{"HOCODIGO", "413505" + mark + "  " + t}, {"HOC1", "F"}, {"HOC2", "FRA."}, {"HOC3", number},
         {"HOC31", "A "}, {"HOC4", "CUOTA DE ADMINISTRACION"}, {"HODEBIT", "0"}, {"HOCREDI", value},
         {"HOFECHA", "20260305"}, {"HOCOMPR", "0903"}, {"HOCTO", "01"}},
    };
  }

  static void write_lines(const std::vector<Row>& rows, const std::vector<FieldSpec>& layout = layouts()[0].lines) {
    write_table(folder() + kLinesFile, layout, rows);
  }
  static void write_thirds(const std::vector<Row>& rows, const std::vector<FieldSpec>& layout = kThirdsLayout) {
    write_table(folder() + kThirdsFile, layout, rows);
  }
  static Row new_third(const std::string& code = kNewThird) {
    return {{"HTCODIGO", code}, {"HTNOMBRE", "CONJUNTO RESIDENCIAL LOS PINOS"}, {"HTIDENTI", "901000111"},
            {"HTDIRECC", "CARRERA 7 # 12-30"}};
  }

  // Runs V96UTI2 with the keys after "Continuar Si"; every key used,
  // every table closed.
  void run(const std::string& keys) {
    testing::run_routine_keys(mc, "V96UTI2", "S" + keys, testing::Areas::Closed);
  }

  // Runs V96UTI2 until it waits for one more key: the screen there.
  std::string at_wait(const std::string& keys) { return testing::run_routine_to_wait(mc, "V96UTI2", "S" + keys); }

  static long staged_lines_count() {
    auto t = table::Table::open(work_path("HINTERFA.DBF"), table::OpenMode::Shared);
    return t ? t->count() : -1;
  }

  // F2 with the source at `downs` rows below the first, journal IN, the
  // proposed folder, "Generar Si". `acknowledgements`: the messages that
  // follow (a file not found, the staged count).
  static std::string import_keys(int downs = 0, int acknowledgements = 1, const std::string& journal = "IN") {
    std::string k = "{F2}";
    for (int i = 0; i < downs; ++i) k += "{Down}";
    k += "{Enter}" + journal + "{Enter}{Enter}S";
    for (int i = 0; i < acknowledgements; ++i) k += "{Enter}";
    return k;
  }
  // F3, "Copiar Si", the closing acknowledge.
  static std::string transfer_keys() { return "{F3}S{Enter}"; }

  // The month's lines, deleted ones too: "* " for a deleted one, then
  // HOCOMPR HOC3 HOC31 code D debit C credit HOSEGCTO HOREGI.
  static std::vector<std::string> every_line() {
    auto t = shared("HO", "03");
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      out.push_back(std::string(t->deleted() ? "* " : "  ") + t->c("HOCOMPR") + " " + t->c("HOC3") + " " +
                    t->c("HOC31") + " " + t->c("HOCODIGO") + " D " + t->n("HODEBIT").str() + " C " +
                    t->n("HOCREDI").str() + " " + t->c("HOSEGCTO") + " " + t->n("HOREGI").str());
    }
    return out;
  }
  // The live lines of voucher 0903.
  static std::vector<std::string> lines_0903() {
    std::vector<std::string> out;
    for (const std::string& l : every_line())
      if (l.compare(0, 6, "  0903") == 0) out.push_back(l.substr(2));
    return out;
  }

  // What a refused or failed import must leave as it was: the movement
  // (deleted lines too), every third party, the month's columns of the
  // accounts master and cost centres, the control totals.
  static std::string books_state() {
    std::string s;
    for (const std::string& l : every_line()) s += l + "\n";
    auto thirds = shared("HT");
    thirds->for_each({}, [&](table::Table& t) { s += t.c("HTCODIGO") + t.c("HTNOMBRE") + t.n("HTNUM03").str() + "\n"; });
    for (const char* prefix : {"HM", "HS"}) {
      auto t = shared(prefix);
      t->for_each({}, [&](table::Table& r) {
        s += r.c(prefix == std::string("HM") ? "HMCODIGO" : "HSCODIGO") + r.n("HMDEBI03").str() + "/" +
             r.n("HMCRED03").str() + "\n";
      });
    }
    auto totals = shared("HV");
    if (totals->seek_exact("03")) s += totals->n("HDEBITO").str() + "/" + totals->n("HCREDIT").str();
    return s;
  }

  // What the month check finds between the stored totals and the movement.
  static std::vector<std::string> month_differences() {
    open_books("03");
    std::vector<std::string> out;
    for (auto& d : entry::check_month(db(), "03")) out.push_back(entry::describe(d));
    reset_db();
    return out;
  }

  static std::string errors_listing() {
    std::string bytes;
    if (!output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\ERRORES.TXT")), bytes)) return "";
    return output::as_printed(bytes);
  }

  // Every book of the month in order and agreeing: the invariant after
  // any import.
  void expect_month_in_step() {
    EXPECT_EQ(month_differences(), std::vector<std::string>{});
  }
};

// The books a transfer writes, open as the screen opens them.
bool open_month() {
  return yearend::open_tables({{"HMOV", table::OpenMode::Exclusive}, {"HTER", table::OpenMode::Shared},
                               {"HVRF", table::OpenMode::Shared}, {"HMAE", table::OpenMode::Shared},
                               {"HCTO", table::OpenMode::Shared}});
}
yearend::ImportBooks month_books() {
  return {*db().find("HMOV"), *db().find("HMAE"), *db().find("HTER"), *db().find("HVRF"), db().find("HCTO")};
}

TEST(InterfaceNames, CompanyYearPeriodAndJournal) {
  EXPECT_EQ(yearend::lines_file_name("01", "15", "03", "IN"), "011503IN.INT");
  EXPECT_EQ(yearend::thirds_file_name("01", "15"), "0115TERC.INT");
  const struct {
    const char* code;
    bool valid;
  } cases[] = {{"IN", true}, {"07", true}, {"A1", true}, {"in", false}, {"..", false}, {"/", false},
               {"A", false}, {"ABC", false}, {"A ", false}, {"\\A", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(yearend::valid_journal_code(c.code), c.valid) << c.code;
}

// Each system's layout: its lines reach the month with every total, its
// new third party is added with class "C", a known one is left alone.
TEST_F(InterfaceImport, EachSourceLayoutImportsIntoTheMonth) {
  for (size_t i = 0; i < layouts().size(); ++i) {
    const Layout& l = layouts()[i];
    SCOPED_TRACE(l.name);
    const std::string number = padl(std::to_string(40 + i), 5);
    const bool bare = l.source == yearend::InterfaceSource::Inventories;
    std::vector<Row> lines = invoice(number, "1500.00", kNewThird, bare);
    const std::vector<Row> known = invoice(number, "20.00", kKnownThird, bare);
    lines.insert(lines.end(), known.begin(), known.end());
    write_lines(lines, l.lines);
    Row third = new_third();
    if (l.source == yearend::InterfaceSource::AcademicReceivables) third["HTCODIGO"] = "N" + padl(kNewThird, 10);
    Row old = new_third(kKnownThird);
    old["HTNOMBRE"] = "OTRO NOMBRE";
    if (l.source == yearend::InterfaceSource::AcademicReceivables) old["HTCODIGO"] = "N" + padl(kKnownThird, 10);
    write_thirds({third, old}, l.thirds);
    const auto before = every_line().size();

    const std::string screen = at_wait(import_keys(static_cast<int>(i)) + "{F3}S");
    EXPECT_NE(screen.find("Transferencia realizada con Exito.."), std::string::npos) << screen;

    const std::vector<std::string> all = every_line();
    ASSERT_EQ(all.size(), before + 4);
    for (size_t k = 0; k < 4; ++k) {
      const std::string& line = all[before + k];
      EXPECT_EQ(line.substr(0, 15), "  0903 " + number + " A ") << line;
      EXPECT_TRUE(line.ends_with(" S " + std::to_string(before + k + 1))) << line;
    }
    EXPECT_EQ(all[before].substr(16, 20), "130505*-   901000111");
    auto t = third_party(kNewThird);
    ASSERT_TRUE(t) << "the new third party was not added";
    EXPECT_EQ(rtrim(t->c("HTNOMBRE")), "CONJUNTO RESIDENCIAL LOS PINOS");
    EXPECT_EQ(t->c("HTCLASES"), "C");
    EXPECT_EQ(rtrim(t->c("HTDIRECC")), "CARRERA 7 # 12-30");
    EXPECT_EQ(trim(t->c("HTIDENTI")), "901000111");
    EXPECT_EQ(t->n("HTNUM03"), Amount::of(2 * static_cast<int64_t>(i + 1)));
    EXPECT_EQ(rtrim(third_party(kKnownThird)->c("HTNOMBRE")), "COMERCIALIZADORA EL DORADO S.A.S.");
    expect_month_in_step();
    // The cost centre's row got the income.
    auto centres = shared("HS");
    ASSERT_TRUE(centres->seek_exact("01413505*"));
    EXPECT_EQ(centres->n("HMCRED03"), Amount::parse("1520.00") * Amount::of(static_cast<int64_t>(i + 1)));
  }
}

// A second import of the same documents takes out only what the first
// brought in: a line typed in a capture screen with the same document,
// prefix and voucher stays, and so do other documents.
TEST_F(InterfaceImport, ASecondImportReplacesOnlyTheImportedLines) {
  {
    // The typed line: document 45 "A " of voucher 0903, as a capture screen posts it.
    open_books("03");
    entry::JournalLine l;
    l.code = catalog::posting_code("110505", kKnownThird);
    l.number = "   45";
    l.prefix = "A ";
    l.date = Date::ymd(2026, 3, 9);
    l.type = "09";
    l.period = "03";
    l.credit = Amount::parse("75.00");
    ASSERT_TRUE(entry::post(l));
    reset_db();
  }
  write_lines(invoice("   45", "100.00") + invoice("   46", "7.00"));
  write_thirds({new_third()});
  run(import_keys() + transfer_keys() + "{F10}");
  write_lines(invoice("   45", "250.00"));
  run(import_keys() + transfer_keys() + "{F10}");

  const std::vector<std::string> lines = lines_0903();
  ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].substr(0, 50), "0903    45 A  110505*-   900456789 D 0.00 C 75.00 ");
  EXPECT_EQ(lines[1].substr(0, 51), "0903    46 A  130505*-   901000111 D 7.00 C 0.00 S ");
  EXPECT_EQ(lines[3].substr(0, 53), "0903    45 A  130505*-   901000111 D 250.00 C 0.00 S ");
  // The first import's lines of document 45 are marked, not packed.
  long deleted = 0;
  for (const std::string& l : every_line()) deleted += l.compare(0, 2, "* ") == 0;
  EXPECT_EQ(deleted, 2);
  expect_month_in_step();
  // F3 may be repeated in one visit: it replaces what it wrote.
  run(import_keys() + transfer_keys() + transfer_keys() + "{F10}");
  EXPECT_EQ(lines_0903().size(), 5u);
  expect_month_in_step();
}

TEST_F(InterfaceImport, UnknownCodesAreListedAndNothingChanges) {
  std::vector<Row> lines = invoice("   45", "100.00", "777");  // third party 777 is nobody
  lines[0]["HOCODIGO"] = "999905*-   901000111";
  lines[1]["HOCTO"] = "09";
  lines[1]["HOFECHA"] = "20260401";
  lines.push_back(invoice("   46", "5.00")[0]);
  lines.back()["HOCOMPR"] = "0904";
  write_lines(lines);
  write_thirds({new_third()});
  const std::string before = books_state();
  run(import_keys() + "{F3}S{Esc}{F10}");
  EXPECT_EQ(books_state(), before);
  EXPECT_FALSE(third_party(kNewThird)) << "a third party was added by a refused transfer";
  const std::string listing = errors_listing();
  for (const char* expected : {"999905*-   901000111  cuenta no existe en el Cat", "413505*-         777  tercero no existe",
                               "09                    centro de costo no existe", "01/04/2026            fecha fuera del periodo",
                               "0904                  comprobante de otro periodo"})
    EXPECT_NE(listing.find(L(expected)), std::string::npos) << expected << "\n" << listing;
  EXPECT_NE(listing.find(L("Línea      1")), std::string::npos) << listing;
  EXPECT_EQ(mc.dump().find("Transferencia realizada"), std::string::npos);
}

// A file that is not what it should be stages nothing and names the line.
TEST_F(InterfaceImport, MalformedLinesRefuseTheFileNamingTheLine) {
  const std::vector<FieldSpec> text_layout{
      {"HOCODIGO", 'C', 25}, {"HOC3", 'C', 8}, {"HOC31", 'C', 2}, {"HOC4", 'C', 40}, {"HODEBIT", 'C', 20},
      {"HOCREDI", 'C', 20}, {"HOFECHA", 'C', 10}, {"HOCOMPR", 'C', 6}, {"HORTE", 'C', 20}};
  const struct {
    const char* field;
    const char* value;
    const char* message;  // UTF-8
  } cases[] = {
      {"HODEBIT", "12,50", "HODEBIT: no es un número"},
      {"HODEBIT", "1e5", "HODEBIT: no es un número"},
      {"HODEBIT", "**********", "HODEBIT: no es un número"},
      {"HODEBIT", "10.005", "HODEBIT: valor con fracción de centavo"},
      {"HODEBIT", "-10.00", "HODEBIT: valor negativo"},
      {"HODEBIT", "123456789012.00", "HODEBIT: valor demasiado grande"},
      {"HODEBIT", "5.00", "HODEBIT: débito y crédito a la vez"},
      {"HOFECHA", "20260230", "HOFECHA: fecha no válida"},
      {"HOFECHA", "05/03/2026", "HOFECHA: fecha no válida"},
      {"HOCOMPR", "09", "HOCOMPR: no es tipo y periodo"},
      {"HOCOMPR", "0914", "HOCOMPR: no es tipo y periodo"},
      {"HOCOMPR", "090300", "HOCOMPR: más de 4 caracteres"},
      {"HOC3", "1234567", "HOC3: más de 5 caracteres"},
      {"HOC4", "DETALLE\x1b[2J", "HOC4: carácter no válido"},
      {"HOCODIGO", "1305*-    901000111", "HOCODIGO: código de cuenta mal formado"},
      {"HOCODIGO", "130505*-   9010001110000", "HOCODIGO: más de 20 caracteres"},
      {"HORTE", "abc", "HORTE: no es un número"},
  };
  write_thirds({new_third()});
  const std::string before = books_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    std::vector<Row> rows = invoice("   45", "10.00");
    rows[1][c.field] = c.value;
    write_lines(rows, text_layout);
    const std::string screen = at_wait(import_keys(0, 0));
    EXPECT_NE(screen.find("Archivo 012603IN.INT:"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string("Línea 2, ") + c.message), std::string::npos) << screen;
    EXPECT_EQ(staged_lines_count(), 0);
    EXPECT_EQ(books_state(), before);
  }
  // The refusal does not count as the visit's import: the mended file is
  // taken in the same visit.
  std::vector<Row> rows = invoice("   45", "10.00");
  rows[1]["HODEBIT"] = "x";
  write_lines(rows, text_layout);
  mc.keys("S" + import_keys(0, 1) + import_keys(0, 0));
  EXPECT_THROW(run_routine("V96UTI2"), KeyScriptEnded);
  EXPECT_EQ(mc.dump().find("dos (2) veces"), std::string::npos) << mc.dump();
  reset_db();
}

TEST_F(InterfaceImport, HostileNamesAreRefused) {
  write_lines(invoice("   45", "10.00"));
  write_thirds({new_third()});
  const std::string before = books_state();
  // A journal code that would make another path.
  std::string screen = at_wait("{F2}{Enter}..{Enter}{Enter}S");
  EXPECT_NE(screen.find("Comprobante de Diario no válido"), std::string::npos) << screen;
  // The interface file a link to a file outside the folder: not followed.
  fs::create_directories(resolve("\\OTRA\\"));
  write_table(resolve("\\OTRA\\LINEAS.DBF"), catalog::movement_fields(), invoice("   45", "10.00"));
  fs::remove(folder() + kLinesFile);
  fs::create_symlink(resolve("\\OTRA\\LINEAS.DBF"), folder() + kLinesFile);
  screen = at_wait(import_keys(0, 0));
  EXPECT_NE(screen.find("está fuera de la carpeta"), std::string::npos) << screen;
  run(import_keys(0, 1) + "{F3}{Enter}{F10}");
  EXPECT_EQ(staged_lines_count(), 0);
  EXPECT_EQ(books_state(), before);
  EXPECT_EQ(yearend::find_interface_file(folder(), kLinesFile).status, yearend::FoundFile::Status::Outside);
  EXPECT_EQ(yearend::find_interface_file(folder(), "../OTRA/LINEAS.DBF").status, yearend::FoundFile::Status::Outside);
  EXPECT_EQ(yearend::find_interface_file(folder(), "0126TERC.int").status, yearend::FoundFile::Status::Found);
  EXPECT_EQ(yearend::find_interface_file(folder() + "NADA/", kThirdsFile).status, yearend::FoundFile::Status::Missing);
}

TEST_F(InterfaceImport, OnlyTheThirdPartiesFileStagesThemButTransfersNothing) {
  write_thirds({new_third()});
  std::string screen = at_wait(import_keys(0, 0));
  EXPECT_NE(screen.find("El archivo de Interfase"), std::string::npos) << screen;
  EXPECT_NE(screen.find("012603IN.INT"), std::string::npos) << screen;
  EXPECT_NE(screen.find("no se encuentra..."), std::string::npos) << screen;
  screen = at_wait(import_keys(0, 1) + "{F3}");
  EXPECT_NE(screen.find("No ha importado la Interfase"), std::string::npos) << screen;
  EXPECT_FALSE(third_party(kNewThird));
  auto staged = table::Table::open(work_path("HINTETER.DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(staged);
  EXPECT_EQ(staged->count(), 1);
}

TEST_F(InterfaceImport, ASecondImportInOneVisitIsRefused) {
  write_lines(invoice("   45", "10.00"));
  const std::string screen = at_wait(import_keys(0, 2) + "{F2}");
  EXPECT_NE(screen.find("Importar Interfase no se puede dos (2) veces"), std::string::npos) << screen;
}

TEST_F(InterfaceImport, AClosedMonthIsRefused) {
  write_lines(invoice("   45", "10.00"));
  write_thirds({new_third()});
  const std::string before = books_state();
  const struct {
    const char* mes;
    const char* flag;
  } cases[] = {{"03", "N"}, {"13", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mes);
    {
      auto t = shared("HE");
      t->go_top();
      ASSERT_TRUE(t->lock_record());
      put_fields(*t, {{std::string("VEKES") + c.mes, c.flag}});
    }
    set_period(c.mes, 26);
    build_file_names();
    run("{Enter}");  // the refusal acknowledged
    EXPECT_TRUE(on_screen("no tiene autorizaci") || on_screen("ya fue cerrado")) << mc.dump();
    EXPECT_EQ(books_state(), before);
  }
}

TEST_F(InterfaceImport, AMonthHeldElsewhereChangesNothing) {
  write_lines(invoice("   45", "10.00"));
  write_thirds({new_third()});
  const std::string before = books_state();
  auto other = table::Table::open(resolve(base("HO", "03") + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  run(import_keys() + transfer_keys() + "{F10}");  // the lock message acknowledged
  other.reset();
  EXPECT_EQ(books_state(), before);
  // Nothing was held meanwhile: once the other workstation leaves, the same visit's lines go in.
  run(import_keys() + transfer_keys() + "{F10}");
  EXPECT_EQ(lines_0903().size(), 2u);
}

// The demo's sample from the condominium administration (journal PH):
// what a person trying the demo imports into March.
class DemoSample : public InterfaceImport {
 protected:
  void SetUp() override { CatalogueTest::SetUp(); }
};

TEST_F(DemoSample, ImportsIntoMarchWithEveryTotalInStep) {
  ASSERT_FALSE(third_party("901000111"));
  run(import_keys(0, 1, "PH") + transfer_keys() + "{F10}");
  const std::vector<std::string> lines = lines_0903();
  ASSERT_EQ(lines.size(), 4u) << mc.dump();
  EXPECT_EQ(lines[0].substr(0, 36), "0903   700 PH 130505*-   901000111 D");
  ASSERT_TRUE(third_party("901000111"));
  EXPECT_EQ(rtrim(third_party("901000111")->c("HTNOMBRE")), "CONJUNTO RESIDENCIAL LOS PINOS P.H.");
  expect_month_in_step();
}

// A full disk at any write of the transfer: before its commit point
// nothing of it reaches the books and the transfer says so; from there on
// (its journal written) the whole transfer is in the books and reported
// done. The next one writes it whole.
TEST_F(InterfaceImport, AFailurePartWayLeavesTheMonthAsItWas) {
  write_lines(invoice("   45", "10.00") + invoice("   46", "20.00"));
  write_thirds({new_third()});
  const yearend::ReadLines lines = yearend::read_lines(folder() + kLinesFile);
  const yearend::ReadThirds thirds = yearend::read_thirds(folder() + kThirdsFile, yearend::InterfaceSource::Condominium);
  ASSERT_TRUE(lines && thirds);
  const std::string before = books_state();
  for (long n : {0L, 1L, 3L, 8L, 20L}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(open_month());
    yearend::ImportOutcome out;
    {
      testing::FailingWrites fail(n);
      table::OsOverride guard(&fail);
      out = yearend::import_interface(month_books(), lines.lines, thirds.thirds, {"03", 2026, {}});
    }
    reset_db();
    if (out.status == yearend::ImportStatus::Failed) {
      EXPECT_NE(out.message.find(L("No se transfirió nada")), std::string::npos) << out.message;
      EXPECT_EQ(books_state(), before);
      continue;
    }
    EXPECT_EQ(out.status, yearend::ImportStatus::Done) << out.message;
    EXPECT_EQ(lines_0903().size(), 4u);
    expect_month_in_step();
    EXPECT_GE(n, 3) << "the first writes come before the commit point";
    break;  // later failures fall later still
  }
  run(import_keys() + transfer_keys() + "{F10}");
  EXPECT_EQ(lines_0903().size(), 4u);
  expect_month_in_step();
}

// A process killed at any write of the transfer: the next open finds the
// month as it was or with the whole import.
TEST_F(InterfaceImport, AKillPartWayLeavesTheMonthWholeOrUnchanged) {
  write_thirds({new_third()});
  const std::vector<Row> rows = invoice("   45", "10.00") + invoice("   46", "20.00");
  write_lines(rows);
  const yearend::ReadLines lines = yearend::read_lines(folder() + kLinesFile);
  const yearend::ReadThirds thirds = yearend::read_thirds(folder() + kThirdsFile, yearend::InterfaceSource::Condominium);
  ASSERT_TRUE(lines && thirds);
  const std::string before = books_state();
  bool finished = false;
  for (long n = 0; n < 400 && !finished; n += 3) {
    SCOPED_TRACE(n);
    const pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      int status = 5;
      if (open_month()) {
        const yearend::ImportBooks books = month_books();
        testing::DieAtWrite die(n);
        table::OsOverride guard(&die);
        status = yearend::import_interface(books, lines.lines, thirds.thirds, {"03", 2026, {}}) ? 0 : 6;
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    const size_t imported = lines_0903().size();
    ASSERT_TRUE(imported == 0 || imported == 4) << imported;
    if (imported == 0) {
      EXPECT_EQ(books_state(), before);
    } else {
      finished = true;
      EXPECT_TRUE(third_party(kNewThird));
      expect_month_in_step();
    }
  }
  EXPECT_TRUE(finished) << "the import never ended within the tries";
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// Damaged interface files: every byte of a small file's header, field
// descriptors and first records replaced in turn by bytes that break
// numbers, dates, lengths and marks. Each read ends in the lines or in a
// refusal with a message, never a crash; what comes back keeps the
// posting's rules.
TEST(InterfaceReaders, DamagedFilesAreRefusedOrReadWhole) {
  const std::string dir = (fs::temp_directory_path() / ("vek_interface_" + std::to_string(::getpid()))).string() + "/";
  fs::create_directories(dir);
  {
    table::Table::create(dir + "SEED.INT", catalog::movement_fields());
    auto t = table::Table::open(dir + "SEED.INT");
    const struct {
      const char *code, *debit, *credit;
    } rows[] = {{"130505*-   901000111", "1500.25", "0"}, {"413505", "0", "1500.25"}, {"11050501*-        12", "7", "0"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(t->append_blank());
      t->put("HOCODIGO", r.code);
      t->put("HODEBIT", Amount::parse(r.debit));
      t->put("HOCREDI", Amount::parse(r.credit));
      t->put("HOFECHA", Date::ymd(2026, 3, 5));
      t->put("HOCOMPR", "0903");
      t->put("HOC3", "   45");
    }
    t->commit();
  }
  std::string seed;
  ASSERT_TRUE(output::read_file(dir + "SEED.INT", seed));
  ASSERT_TRUE(yearend::read_lines(dir + "SEED.INT"));
  const std::string damaged = dir + "DAMAGED.INT";
  long read = 0, refused = 0;
  // The header, each field descriptor's name, type, width and decimals,
  // and every byte of the first two records.
  const size_t header = static_cast<unsigned char>(seed[8]) | static_cast<unsigned char>(seed[9]) << 8;
  std::vector<size_t> places;
  for (size_t at = 0; at < seed.size(); ++at)
    if (at < 32 || (at >= header && at < header + 2 * (seed.size() - header) / 3) ||
        (at < header && (at % 32 == 0 || at % 32 == 11 || at % 32 == 16 || at % 32 == 17)))
      places.push_back(at);
  for (size_t at : places)
    for (char b : {'\0', '9', '-', '.'}) {
      if (seed[at] == b) continue;
      std::string bytes = seed;
      bytes[at] = b;
      {
        std::ofstream f(damaged, std::ios::binary | std::ios::trunc);
        f << bytes;
      }
      const yearend::ReadLines lines = yearend::read_lines(damaged);
      if (at % 7 == 0) {
        const yearend::ReadThirds thirds = yearend::read_thirds(damaged, yearend::InterfaceSource::AcademicReceivables);
        EXPECT_TRUE(thirds || !thirds.error.empty());
      }
      if (!lines) {
        ++refused;
        EXPECT_FALSE(lines.error.empty());
        EXPECT_TRUE(lines.lines.empty());
        continue;
      }
      ++read;
      for (const entry::JournalLine& l : lines.lines) {
        EXPECT_FALSE(l.debit.negative() || l.credit.negative()) << at;
        EXPECT_TRUE(l.debit.is_zero() || l.credit.is_zero()) << at;
        EXPECT_EQ(l.code.size(), 20u) << at;
        EXPECT_FALSE(yearend::account_title(l.code).empty()) << at << " " << l.code;
        EXPECT_TRUE(catalog::valid_period(l.period)) << at;
      }
    }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vek
