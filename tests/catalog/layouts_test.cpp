// Every record layout and index key, written out as the table descriptions
// give them, against what the catalogue creates.
#include "catalog/layouts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "catalog/fileset.h"

namespace vek::catalog {
namespace {

using table::FieldSpec;

// "HMCODIGO:C20 HMSALDOS:N16.2 HOFECHA:D" -> fields.
Fields parse(const std::string& spec) {
  Fields out;
  std::istringstream in(spec);
  for (std::string tok; in >> tok;) {
    // Traced for "HMSALDOS:N16.2": the colon is at 8, the type is the N after it, the size is
    // "16.2" and its dot is at 2, giving width 16 and 2 decimals. A token must have a colon and a
    // type letter.
    size_t colon = tok.find(':');
    FieldSpec f{tok.substr(0, colon), tok[colon + 1], 0, 0};
    std::string size = tok.substr(colon + 2);
    size_t dot = size.find('.');
    // Dates and memos are written without a size, so their fixed widths are filled in here; the
    // empty size then skips the conversion below, where stoi would throw.
    if (f.type == 'D') f.width = 8;
    if (f.type == 'M') f.width = 10;
    // Without a dot, substr runs to the end, so "C20" gives width 20 and leaves the decimals at 0.
    if (!size.empty()) f.width = std::stoi(size.substr(0, dot));
    if (dot != std::string::npos) f.dec = std::stoi(size.substr(dot + 1));
    out.push_back(f);
  }
  return out;
}

// Writes the thirteen monthly columns as spec text, each debit followed by its credit: "
// HMDEBI01:N16.2 HMCRED01:N16.2 HMDEBI02:N16.2" and so on. The interleaving matters because fields
// are compared by position. The leading blank lets the text be appended straight to another spec.
std::string months(const std::string& debit, const std::string& credit, const std::string& type) {
  std::string s;
  for (int m = 1; m <= 13; ++m) {
    std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    s += " " + debit + mm + ":" + type;
    // An empty credit name gives a run of single columns instead of pairs.
    if (!credit.empty()) s += " " + credit + mm + ":" + type;
  }
  return s;
}

// One opening column and 13 pairs, 27 fields in all, shared by the HM and HS specs. It must stay
// above kCases, whose initialiser reads it: globals of one file are initialised in the order they
// are defined.
const std::string kBalances = "HMSALDOS:N16.2" + months("HMDEBI", "HMCRED", "N16.2");

// The layout is held as a function, so it is fetched when a test runs and not while globals are
// still being initialised.
struct Case {
  const char* table;
  const Fields& (*fields)();
  std::string expected;
};

// Expected layouts, typed out independently of the code they check. The order of the fields is
// part of the expectation, so a new field must be inserted here at the same position as in the
// layout. HM, for instance, comes to 7 + 27 + 2 = 36 fields.
const Case kCases[] = {
    {"HM accounts master", accounts_master_fields,
     "HMCODIGO:C20 HMCUENTA:C50 HMN:C1 HMB:C1 HMD:C1 HMI:C1 HMC:C1 " + kBalances +
         " HMAJUST1:C15 HMAJUST2:C15"},
    {"HT third parties", third_party_fields,
     "HTCODIGO:C10 HTNOMBRE:C50 HTCLASES:C1 HTTELEFO:C15 HTDIRECC:C40 HTCIUDAD:C30 HTNUPAIS:C30 "
     "HTNUMAIL:C50 HTGRUPOS:C2 HTIDENTI:C10 HTNUCELU:C10 HTNUDPTO:C2 HTNUMUNI:C3 HTTIPIDE:C2 "
     "HTNUM01:N5 HTNUM02:N5 HTNUM03:N5 HTNUM04:N5 HTNUM05:N5 HTNUM06:N5 HTNUM07:N5 HTNUM08:N5 "
     "HTNUM09:N6 HTNUM10:N5 HTNUM11:N5 HTNUM12:N5 HTNUM13:N13 HTSDOINI:C1 HTCTRSDO:C1"},
    {"HO journal lines", movement_fields,
     "HOCODIGO:C20 HOCTO:C6 HOV:N14.2 HOC1:C1 HOVALOR:N14.2 HOC2:C4 HOC3:C5 HOC31:C2 HOC32:C5 "
     "HOC33:C2 HOF:C17 HOR:C17 HORTE:N14.2 HODEBIT:N14.2 HOCREDI:N14.2 HBDEBIT:N14.2 "
     "HBCREDI:N14.2 HOC4:C35 HORTEP:C5 HOFECHA:D HOCOMPR:C4 HOGRAVA:C1 HOSEGCTO:C1 HOREGI:N5 "
     "HOFECH2:D"},
    {"HS cost centres", cost_centre_fields, "HSCODIGO:C22 HSCUENTA:C50 " + kBalances},
    {"HV control totals", control_total_fields, "HMES:C2 HDEBITO:N18.2 HCREDIT:N18.2"},
    {"HN document numbers", document_number_fields, "HNFACTUR:C7 HNRECIBO:C7 HNEGRESO:C7 HNMES:C2"},
    {"HU last numbers", last_number_fields,
     "HUFACTU:N5 HURECIB:N5 HUCONSI:N5 HUEGRES:N5 HUNOBCO:N5 HUPAGAR:N5 HUVARIO:N5"},
    {"HE period flags", period_flag_fields,
     "VEKES01:C1 VEKES02:C1 VEKES03:C1 VEKES04:C1 VEKES05:C1 VEKES06:C1 VEKES07:C1 VEKES08:C1 "
     "VEKES09:C1 VEKES10:C1 VEKES11:C1 VEKES12:C1 VEKES13:C1"},
    {"HH cheque layouts", cheque_layout_fields,
     "HCHCOD1:C10 HCHCONT:C1 HCHANOF:N3 HCHANOC:N3 HCHMESF:N3 HCHMESC:N3 HCHDIAF:N3 HCHDIAC:N3 "
     "HCHVALF:N3 HCHVALC:N3 HCHORDF:N3 HCHORDC:N3 HCHSUF1:N3 HCHSUC1:N3 HCHSUF2:N3 HCHSUC2:N3"},
    {"HF invoice layout", invoice_layout_fields,
     "HFFACTUF:N3 HFFACTUC:N3 HFFECHAF:N3 HFFECHAC:N3 HFCLIENF:N3 HFCLIENC:N3 HFDIRECF:N3 "
     "HFDIRECC:N3 HFNITCEF:N3 HFNITCEC:N3 HFTELEFF:N3 HFTELEFC:N3 HFCODIGF:N3 HFCODIGC:N3 "
     "HFARTICF:N3 HFARTICC:N3 HFCANTIF:N3 HFCANTIC:N3 HFVRUNIF:N3 HFVRUNIC:N3 HFVATOTF:N3 "
     "HFVATOTC:N3 HFSUBTOF:N3 HFSUBTOC:N3 HFIVATOF:N3 HFIVATOC:N3 HFTOTALF:N3 HFTOTALC:N3 "
     "HFCIUDAD:C20 HFINGCTA:C8 HFINGTER:N10 HFIVACTA:C8 HFIVATER:N10 HFCXCCTA:C8 HFCXCTER:N10"},
    {"HY budget", budget_fields,
     "HPCODIGO:C20 HPNOMBRE:C50 HPPRESUP:N16.2 HPEJECUT:N16.2 HPCODIG1:C8 HPCODIG2:C8 "
     "HPCODIG3:C8 HPCODIG4:C8 HPCODIG5:C8 HPCODIG6:C8 HPCODIG7:C8 HPCODIG8:C8 HPCODIG9:C8"},
    {"HP inflation rates", inflation_rate_fields,
     "HMAJP01:N6.2 HMAJP02:N6.2 HMAJP03:N6.2 HMAJP04:N6.2 HMAJP05:N6.2 HMAJP06:N6.2 "
     "HMAJP07:N6.2 HMAJP08:N6.2 HMAJP09:N6.2 HMAJP10:N6.2 HMAJP11:N6.2 HMAJP12:N6.2"},
    {"HC voucher types", voucher_type_fields, "HCCODIGO:C2 HCNOMBRE:C25 HCCONCEP:C195"},
    {"HB/HA bank items", bank_item_fields,
     "HOCODIGO:C20 HOC1:C1 HOC2:C4 HOC3:C5 HODEBIT:N14.2 HOCREDI:N14.2 HBDEBIT:N14.2 "
     "HBCREDI:N14.2 HOC4:C35 HOREGIS:N10 HBREGIS:N10 HOTIPO:C1 HOANOME:C4 HOREGI:N10"},
    {"VEKEMPR companies", company_fields,
     "VEKECODI:C2 VEKECLAV:C128 VEKEEMPR:C45 VEKEFECH:D VEKENITC:C10 VEKERAIZ:C20 VEKEDIRE:C30 "
     "VEKETELE:C28 VEKETFAX:C12 VEKEGERE:C40 VEKEDOMI:C30 VEKENOT1:C65 VEKENOT2:C65 "
     "VEKENOT3:C65 VEKENOT4:C65 VEKCAMP1:N1 VEKCAMP2:N3 VEKCAMP3:N3 VEKCAMP4:N1"},
    {"HMPUC chart templates", chart_template_fields,
     "HMCODIGO:C20 HMCUENTA:C50 HMN:C1 HMB:C1 HMD:C1 HMI:C1 HMC:C1 HMAJUST1:C15 HMCONTRO:C1 "
     "HMAJUSTE:C1"},
    {"VEKUSUA users", user_fields,
     "VEKCODI:C3 VEKCLAV:C128 VEKUSUA:C40 VEKALIA:C10 VEKFECH:D VEKDIRE:C30 VEKNIVE:C1 "
     "VEKTELE:C10 VEKPRIN:C50"},
    {"VEKMENU menu", menu_fields,
     "VEKMENU:C30 VEKVENT:C3 VEKOR:C2 VEKSEGU:C1 VEKMODU:C12 VEKVEN2:C3 VEKVEN3:C2 VEKVEN4:C2 "
     "VEKAUTO01:C1 VEKAUTO02:C1 VEKAUTO03:C1 VEKAUTO04:C1 VEKAUTO05:C1 VEKAYUDA:M"},
    {"VEKAYUDA field help", field_help_fields,
     "HMMODULO:C25 HMA:N2 HMI:N2 HMB:N2 HMD:N2 HMAYUDAS:M"},
    {"VEKBUSUA audit log", audit_log_fields,
     "VEKCODI:C3 VEKFECH:D VEKHORA:C8 VEKMODU:C30 VEKEMPR:C2 VEKENSA:C1"},
};

TEST(Layouts, EveryTableHasTheFieldsWidthsAndDecimalsOfItsDescription) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.table);
    Fields want = parse(c.expected);
    const Fields& got = c.fields();
    // Has to stop the test, because the loop indexes both lists with the same i. It also ends the
    // run for the tables still to come.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].name);
      EXPECT_EQ(got[i], want[i]);
    }
  }
}

// A DBF field descriptor keeps the name in 11 bytes including the closing zero, which leaves 10
// characters.
TEST(Layouts, FieldNamesFitTheTableFormat) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.table);
    for (const FieldSpec& f : c.fields()) EXPECT_LE(f.name.size(), 10u) << f.name;
  }
}

// Compares the set with a hand-written list, position by position, then checks that the index keys
// can be built from the fields of their tables.
TEST(FileSet, NamesTemplatesCopyRuleAndIndexesOfEveryTable) {
  struct Want {
    const char* prefix;
    const char* variable;
    Span span;
    const char* tmpl;
    Shipped shipped;
    std::vector<IndexSpec> indexes;
  };
  using S = Span;
  using H = Shipped;
  // The order is that of year_files(), so moving an entry there fails here too. An index usually
  // carries its table's prefix; HT has two and names them H1 and H2.
  const std::vector<Want> want{
      {"HN", "HNUM", S::Year, "VEKNUME.ARC", H::Empty, {}},
      {"HE", "HCII", S::Year, "VEKCONT.ARC", H::Copy, {}},
      {"HU", "HCOU", S::Year, "VEKCONS.ARC", H::Copy, {}},
      {"HV", "HVRF", S::Year, "VEKVERI.ARC", H::Copy, {{"HV", "HMES"}}},
      {"HT", "HTER", S::Year, "VEKTERC.ARC", H::Empty, {{"H1", "HTCODIGO"}, {"H2", "HTNOMBRE"}}},
      {"HS", "HCTO", S::Year, "VEKCOST.ARC", H::Empty, {{"HS", "HSCODIGO"}}},
      {"HM", "HMAE", S::Year, "VEKMAES.ARC", H::Empty, {{"HM", "HMCODIGO"}}},
      {"HO", "HMOV", S::Month, "VEKMOVI.ARC", H::Empty, {{"HO", "HOCOMPR+HOC31+HOC3"}}},
      {"HC", "HCPD", S::Month, "VEKCOMP.ARC", H::Copy, {{"HC", "HCCODIGO"}}},
      {"HB", "HCLC", S::Month, "VEKBANB.ARC", H::Empty, {}},
      {"HA", "HCLA", S::Month, "VEKBANA.ARC", H::Empty, {}},
      {"HP", "HAXI", S::Year, "VEKAJUS.ARC", H::Copy, {}},
      {"HH", "HCHE", S::Year, "VEKCHEQ.ARC", H::Copy, {}},
      {"HI", "HINI", S::Year, "VEKINIC.ARC", H::Copy, {{"HI", "HOCOMPR+HOC31+HOC3"}}},
      {"HY", "HPRE", S::Year, "VEKPRES.ARC", H::Copy, {{"HY", "HPCODIGO"}}},
      {"HF", "HFAC", S::Year, "VEKFACT.ARC", H::Copy, {}},
  };
  const auto& files = year_files();
  ASSERT_EQ(files.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].prefix);
    const YearFile& f = files[i];
    EXPECT_EQ(f.prefix, want[i].prefix);
    EXPECT_EQ(f.variable, want[i].variable);
    EXPECT_EQ(f.span, want[i].span);
    EXPECT_EQ(f.template_name, want[i].tmpl);
    EXPECT_EQ(f.shipped, want[i].shipped);
    // Stops on a different count, since the loop below reads both lists by the same k.
    ASSERT_EQ(f.indexes.size(), want[i].indexes.size());
    for (size_t k = 0; k < f.indexes.size(); ++k) {
      EXPECT_EQ(f.indexes[k].prefix, want[i].indexes[k].prefix);
      EXPECT_EQ(f.indexes[k].key, want[i].indexes[k].key);
      // Every key field is a character field of the table.
      std::string key = f.indexes[k].key;
      // Splits the key at each plus sign. "HOCOMPR+HOC31+HOC3" is cut at 7 and 13 and ends at 18,
      // giving three names; start then becomes 19 and the loop ends.
      for (size_t start = 0, end; start < key.size(); start = end + 1) {
        end = key.find('+', start);
        // The last name has no plus after it. Left as npos, end + 1 would wrap to 0 and the loop
        // would start over for ever.
        if (end == std::string::npos) end = key.size();
        std::string field = key.substr(start, end - start);
        auto it = std::find_if(f.fields().begin(), f.fields().end(),
                               [&](const FieldSpec& s) { return s.name == field; });
        // Must stop here when the field is unknown, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, f.fields().end()) << field;
        // In a key expression plus joins character values but adds numeric ones, so a numeric
        // field would not give a joined key.
        EXPECT_EQ(it->type, 'C') << field;
      }
    }
  }
  // Compares the functions themselves: HI does not merely look like HO, it shares its layout, so a
  // change to one is a change to both.
  EXPECT_EQ(find_year_file("HI")->fields, movement_fields);
  // An unknown prefix gives null and does not throw, so a caller with an unchecked prefix has to
  // test the result.
  EXPECT_EQ(find_year_file("XX"), nullptr);
}

// Pieces are joined without separators, so each must keep its fixed two characters: HCA70013 is
// HC, company A7, year 00, period 13. A company may contain a letter.
TEST(FileSet, NamesAreKindCompanyYearAndPeriod) {
  EXPECT_EQ(table_base("HM", "01", "15"), "HM0115");
  EXPECT_EQ(table_base("HO", "01", "15", "03"), "HO011503");
  EXPECT_EQ(table_base("HC", "A7", "00", "13"), "HCA70013");
  EXPECT_EQ(company_folder("01"), "\\VEKTORA\\VEK01\\");
  // 0 and 1 give the same template; 4 is the highest number accepted.
  EXPECT_EQ(chart_template(0), "HMPUC01");
  EXPECT_EQ(chart_template(1), "HMPUC01");
  EXPECT_EQ(chart_template(4), "HMPUC04");
  EXPECT_THROW(chart_template(5), std::invalid_argument);
}

// These codes become part of file names, so anything but the exact form is refused: two letters or
// digits for a company, two digits for a year.
TEST(FileSet, CodesThatWouldBreakAPathAreRefused) {
  // The last literal is split in two because a hex escape takes every hex digit that follows;
  // written together, the 1 would be read as part of the escape.
  for (const char* company : {"", "1", "123", "..", "0/", "0\\", "A ", "*1", "\xA4" "1"}) {
    SCOPED_TRACE(company);
    EXPECT_THROW(table_base("HM", company, "26"), FileSetError);
    EXPECT_THROW(company_folder(company), FileSetError);
    // The year and folder are good here, so the refusal can only come from the company.
    EXPECT_THROW(year_set_files(company, "26", "\\VEKTORA\\VEK01\\"), FileSetError);
  }
  for (const char* year : {"", "2", "026", "2A", "..", "/1"}) {
    SCOPED_TRACE(year);
    EXPECT_THROW(table_base("HM", "01", year), FileSetError);
  }
  // A period, when given, runs from 01 to 13. "00" is refused as part of a file name even though
  // the control totals have a row with that code.
  for (const char* period : {"00", "14", "1", "AB"}) EXPECT_THROW(table_base("HO", "01", "26", period), FileSetError);
  // In turn: empty, no leading backslash, a step to the parent, a blank inside a name, an empty
  // component, and a forward slash.
  for (const char* folder : {"", "VEKTORA\\VEK01", "\\VEKTORA\\..\\ETC", "\\VEK TORA\\", "\\A\\\\B\\", "\\A/B\\"}) {
    SCOPED_TRACE(folder);
    EXPECT_THROW(year_set_files("01", "26", folder), FileSetError);
  }
}

TEST(FileSet, ASetHas64TablesAnd33Indexes) {
  // Given with a drive and without a closing backslash, yet every name below must start with
  // \VEKTORA\VEK01\, so the drive is dropped and the separator added.
  auto files = year_set_files("01", "26", "C:\\VEKTORA\\VEK01");
  size_t dbf = 0, ntx = 0;
  for (const std::string& f : files) {
    ASSERT_EQ(f.rfind("\\VEKTORA\\VEK01\\", 0), 0u) << f;
    (f.ends_with(".DBF") ? dbf : ntx)++;
  }
  // Twelve yearly tables, and four monthly ones (HO, HC, HB, HA) with 13 periods each: 12 + 52 =
  // 64.
  EXPECT_EQ(dbf, 12u + 4u * 13u);
  // The yearly tables have seven indexes, two of them on HT; of the monthly ones only HO and HC
  // have one: 7 + 26 = 33.
  EXPECT_EQ(ntx, 7u + 2u * 13u);
  // One name of each less regular sort: the second index of HT, which does not start with its
  // table's prefix, and a monthly table in the last period, 13.
  EXPECT_NE(std::find(files.begin(), files.end(), "\\VEKTORA\\VEK01\\H20126.NTX"), files.end());
  EXPECT_NE(std::find(files.begin(), files.end(), "\\VEKTORA\\VEK01\\HA012613.DBF"), files.end());
}

}  // namespace
}  // namespace vek::catalog
