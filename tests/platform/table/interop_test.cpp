// Another dBASE reader opens our tables and we open its: Debian's
// python3-dbfread reads what we write, python3-dbf writes what we read.

#include "fixture.h"
#include "tests/support/python.h"

namespace vek::table::testing {
namespace {

using vek::test::python_has;

std::string run_python(const std::string&, const std::string& script, const std::string& arg) {
  return vek::test::run_python(script, {arg});
}

TEST_F(TableTest, DbfreadReadsOurTables) {
  if (!python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  Table::create(p("OURS.DBF"), {{"CODE", 'C', 6}, {"AMT", 'N', 12, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}});
  {
    auto t = Table::open(p("OURS.DBF"));
    EXPECT_TRUE(t->append_blank());
    t->put("CODE", vek::L("Año"));
    t->put("AMT", vek::Amount::of(-123456, 2));
    t->put("DAY", vek::Date::ymd(2026, 3, 7));
    t->put("OK", true);
    t->put("NOTE", vek::L("línea uno\r\nlínea dos ") + std::string(600, 'x'));
    EXPECT_TRUE(t->append_blank());
    t->put("CODE", "GONE");
    t->delete_record();
    EXPECT_TRUE(t->append_blank());
    t->put("CODE", "B");
    t->index_on("CODE", p("OURS.NTX"));  // an index beside it is no bother
  }
  std::string out = run_python(dir, R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1])
print(t.encoding)
for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)
for r in t: print('|'.join(repr(v) for v in r.values()))
print('deleted', [r['CODE'] for r in t.deleted])
)", p("OURS.DBF"));
  EXPECT_EQ(out,
            "cp850\n"
            "CODE C 6 0\nAMT N 12 2\nDAY D 8 0\nOK L 1 0\nNOTE M 10 0\n"
            "'Año'|-1234.56|datetime.date(2026, 3, 7)|True|'línea uno\\r\\nlínea dos " + std::string(600, 'x') + "'\n"
            "'B'|None|None|None|None\n"
            "deleted ['GONE']\n");
}

TEST_F(TableTest, WeReadTablesWrittenByPythonDbf) {
  if (!python_has("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  run_python(dir, R"(
import dbf, datetime, sys
t = dbf.Table(sys.argv[1], 'CODE C(6); AMT N(12,2); DAY D; OK L; NOTE M', dbf_type='db3', codepage='cp850')
t.open(dbf.READ_WRITE)
t.append(('Año', 12.5, datetime.date(2026, 3, 7), True, 'a memo ' * 100))
t.append(('B', -3.25, None, False, ''))
t.append(('C', 0, None, None, 'third'))
dbf.delete(t[2])
t.close()
)", p("py.dbf"));
  auto t = Table::open(p("PY.DBF"));  // found in any case
  ASSERT_TRUE(t);
  EXPECT_EQ(t->structure(), (std::vector<FieldSpec>{{"CODE", 'C', 6}, {"AMT", 'N', 12, 2}, {"DAY", 'D', 8},
                                                    {"OK", 'L', 1}, {"NOTE", 'M', 10}}));
  EXPECT_EQ(t->reccount(), 3u);
  EXPECT_EQ(t->count(), 2);
  t->go_top();
  EXPECT_EQ(t->c("CODE"), vek::L("Año   "));
  EXPECT_EQ(t->n("AMT"), vek::Amount::of(1250, 2));
  EXPECT_EQ(t->d("DAY"), vek::Date::ymd(2026, 3, 7));
  EXPECT_TRUE(t->l("OK"));
  std::string memo;
  for (int i = 0; i < 100; ++i) memo += "a memo ";
  EXPECT_EQ(t->m("NOTE"), memo);
  t->skip();
  EXPECT_EQ(t->n("AMT"), vek::Amount::of(-325, 2));
  EXPECT_TRUE(t->d("DAY").empty());
  EXPECT_FALSE(t->l("OK"));
  EXPECT_EQ(t->m("NOTE"), "");
  t->go_to(3);
  EXPECT_TRUE(t->deleted());
  EXPECT_EQ(t->m("NOTE"), "third");
  // And we can index, change and append to it.
  t->index_on("CODE", p("PY.NTX"));
  EXPECT_TRUE(t->append_blank());
  t->put("CODE", "A");
  EXPECT_TRUE(t->seek("A"));
  t->skip();
  EXPECT_EQ(t->c("CODE"), vek::L("Año   "));
}

TEST_F(TableTest, AKeyEditedByAnotherProgramIsMetByTheNextSeekWhichRebuildsTheIndex) {
  // Another dBASE program changed a key field and left our index alone
  // (same entry count, so nothing at open tells): the seek landed on a
  // record whose key was no longer the one sought. Every seek now compares
  // the record's key with the index's and rebuilds the index on a mismatch.
  if (!python_has("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  for (auto mode : {OpenMode::Exclusive, OpenMode::Shared}) {
    {
      auto t = accounts();
      for (const char* c : {"1105*", "110505*", "1110*", "1305*", "2205*"}) add(*t, c);
      t->index_on("HMCODIGO", p("HM0126.NTX"));
    }
    vek::test::run_python(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp850')
t.open(dbf.READ_WRITE)
for r in t:
    if r.hmcodigo.strip() == '110505*':
        with r: r.hmcodigo = '413505*'
t.close()
)", {p("HM0126.DBF")});
    {
      auto t = Table::open(p("HM0126.DBF"), mode);
      t->set_index({p("HM0126.NTX")});
      EXPECT_FALSE(t->seek_exact("110505*"));  // the entry left for the old key leads nowhere
      EXPECT_TRUE(t->eof());
      ASSERT_TRUE(t->seek_exact("413505*"));
      EXPECT_EQ(t->recno(), 2u);
      std::string order;
      for (t->go_top(); !t->eof(); t->skip()) order += code(*t) + " ";
      EXPECT_EQ(order, "1105* 1110* 1305* 2205* 413505* ");
    }
    // The rebuilt index reached its file: a new open finds it whole.
    auto t = Table::open(p("HM0126.DBF"));
    t->set_index({p("HM0126.NTX")});
    EXPECT_TRUE(t->seek_exact("413505*"));
    EXPECT_FALSE(t->seek_exact("110505*"));
  }
}

}  // namespace
}  // namespace vek::table::testing
