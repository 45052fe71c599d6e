// Engine behaviours: fields, seeks, the end of file, filters, deleted
// records, loops, copies, appends, export, pack and zap, work areas.
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "platform/table/dbf.h"
#include "platform/table/format.h"

namespace vek::table::testing {
namespace {

using vek::Amount;
using vek::Date;

// Opens in binary so that CR LF pairs, the header's zero bytes and the final 0x1A come back
// unchanged for byte comparisons. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Walks with the table's own movements, so the list shows whatever order, filter, scope and record
// range are set at the call. It moves the record pointer and leaves the table at eof; callers that
// need a position must go to it again. Codes are trimmed because the field comes back padded to
// its width.
std::vector<std::string> codes_in_order(Table& t) {
  std::vector<std::string> out;
  for (t.go_top(); !t.eof(); t.skip()) out.push_back(vek::rtrim(t.c("HMCODIGO")));
  return out;
}

TEST_F(TableTest, CreatesDbaseIIIFileWithCodePage850AndFindsItInAnyCase) {
  std::vector<FieldSpec> specs{{"CODE", 'C', 10}, {"AMT", 'N', 14, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
  Table::create(p("HMAA26.DBF"), specs);
  std::string bytes = slurp(p("HMAA26.DBF"));
  // 32 bytes of header, five descriptors of 32, the 0x0D that closes them and the 0x1A end mark
  // make 194 bytes for an empty table. Fatal on failure, since the lines below index into those
  // bytes.
  ASSERT_GE(bytes.size(), 32u + 5 * 32 + 2);
  EXPECT_EQ(uint8_t(bytes[0]), fmt::kVersionMemo);
  // Byte 29 of the header is the language driver; 0x02 is code page 850.
  EXPECT_EQ(uint8_t(bytes[29]), 0x02);
  // Offset 192, straight after the fifth descriptor.
  EXPECT_EQ(bytes[32 + 5 * 32], '\x0d');
  EXPECT_EQ(bytes.back(), '\x1a');
  EXPECT_TRUE(std::filesystem::exists(p("HMAA26.DBT")));
  // The file was created in upper case and is asked for in lower case, so on a case-sensitive file
  // system the open has to search the folder for it.
  auto t = Table::open(p("hmaa26.dbf"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->structure(), specs);
  EXPECT_EQ(t->field_index("amt"), 1);
  EXPECT_EQ(t->field_index("NOPE"), -1);
  EXPECT_EQ(t->reccount(), 0u);
  // With no records both ends hold at once; a loop that tests only eof() then runs zero times.
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(t->bof());
  // No extension means .DBF.
  t.reset();
  EXPECT_TRUE(Table::open(p("HmAa26")));
}

TEST_F(TableTest, RejectsInvalidFieldLists) {
  // Each list breaks one rule. The less obvious ones: TOOLONGNAME has 11 characters, one more than
  // a name may have; N 5 with 4 decimals has its five places taken by the decimals and the point,
  // leaving none for a digit before it; a date must be 8 wide; and "A" with "a" is a duplicate
  // because names ignore case.
  std::vector<std::vector<FieldSpec>> bad{
      {},
      {{"", 'C', 5}},
      {{"TOOLONGNAME", 'C', 5}},
      {{"A", 'C', 0}},
      {{"A", 'C', 255}},
      {{"A", 'N', 19}},
      {{"A", 'N', 5, 4}},
      {{"A", 'D', 10}},
      {{"A", 'X', 3}},
      {{"A", 'C', 5}, {"a", 'C', 5}},
  };
  for (auto& specs : bad) EXPECT_THROW(Table::create(p("BAD.DBF"), specs), TableError);
}

TEST_F(TableTest, FieldsReadAndWriteByRunTimeNameAndType) {
  Table::create(p("T.DBF"), {{"NAME", 'C', 6}, {"HMDEBI03", 'N', 16, 2}, {"QTY", 'N', 5}, {"DAY", 'D', 8},
                             {"OK", 'L', 1}, {"NOTE", 'M', 10}});
  auto t = Table::open(p("T.DBF"));
  ASSERT_TRUE(t->append_blank());
  std::string mes = "03";
  t->put("name", "abcdefgh");  // cut to the width
  // The name is put together at run time, "HMDEBI" + "03", as code with one field per month does.
  t->put("HMDEBI" + mes, Amount::parse("-1234.5"));
  // Five digits fill the field exactly; 100000 further down is the first value that does not fit.
  t->put("QTY", Amount::of(99999));
  t->put("DAY", Date::ymd(2026, 2, 28));
  t->put("OK", true);
  // 1300 bytes need three memo blocks of 512, so the text has to be written and read across block
  // boundaries.
  t->put("NOTE", std::string(1300, 'z'));
  t->commit();
  t->go_top();
  EXPECT_EQ(t->c("NAME"), "abcdef");
  EXPECT_EQ(t->n("hmdebi03"), Amount::of(-123450, 2));
  // The value was given with one decimal, -1234.5; it comes back with the two of the field, not
  // those of the text it was parsed from.
  EXPECT_EQ(t->n("hmdebi03").scale(), 2);
  // c() on a field of another type gives the stored text: the number right-aligned in 16 places,
  // here 8 blanks and 8 characters.
  EXPECT_EQ(t->c("HMDEBI03"), "        -1234.50");
  EXPECT_EQ(t->d("DAY"), Date::ymd(2026, 2, 28));
  EXPECT_EQ(t->c("DAY"), "20260228");
  EXPECT_TRUE(t->l("OK"));
  EXPECT_EQ(t->m("NOTE"), std::string(1300, 'z'));
  // More decimals than the field keeps round half away from zero.
  t->put("HMDEBI03", Amount::parse("-0.005"));
  // -0.005 lies halfway between 0.00 and -0.01 and goes to -0.01, that is -1 in hundredths; plain
  // truncation would give 0.
  EXPECT_EQ(t->n("HMDEBI03"), Amount::of(-1, 2));
  // Too wide: an error, and the field keeps its value.
  EXPECT_THROW(t->put("QTY", Amount::of(100000)), vek::AmountOverflow);
  // The overflow has to be found before the record's bytes change, or the failed put would leave a
  // damaged number behind.
  EXPECT_EQ(t->n("QTY"), Amount::of(99999));
  // Wrong type or unknown name: an error naming the table.
  EXPECT_THROW(t->put("QTY", "12"), TableError);
  EXPECT_THROW((void)t->n("NAME"), TableError);
  try {
    (void)t->c("MISSING");
    FAIL();
  } catch (const TableError& e) {
    EXPECT_EQ(e.file(), t->path());
  }
  // A shorter memo keeps its block; text comes back whole after reopening.
  t->put("NOTE", "short");
  t->commit();
  // Closes the table first, so the memo read below comes through a newly opened table and not from
  // anything the old one held.
  t.reset();
  t = Table::open(p("T.DBF"));
  EXPECT_EQ(t->m("NOTE"), "short");
  t->put("NOTE", "");
  EXPECT_EQ(t->m("NOTE"), "");
}

// Stored numbers in every form a file may hold: the form this engine
// writes (read in one pass) and those other programs or hands may leave
// (signs, blanks, fewer or more decimals), each to its value or an error.
TEST(StoredNumbers, ReadToTheirValueOrAnError) {
  // A null `error` means the text must decode to `units` at scale `dec`; otherwise decoding must
  // throw, and `units` is not looked at.
  struct Case {
    const char* text;
    int dec;
    int64_t units;  // in hundredths when dec is 2
    const char* error = nullptr;  // part of the message when it fails
  };
  // The limit is 18 digits without the point: 9999999999999999.99 has 18 and is read,
  // 99999999999999999.99 has 19 and is refused. Extra decimals round half away from zero, so
  // 12.345 becomes 1235 hundredths and -12.345 becomes -1235. Blank text is zero, but a lone sign
  // or point is an error, and so is a blank between digits.
  const Case cases[] = {
      {"        -1234.50", 2, -123450},
      {"            0.00", 2, 0},
      {"           -0.01", 2, -1},
      {"9999999999999999.99", 2, 999999999999999999},
      {"-999999999999999999", 0, -999999999999999999},
      {"   12", 0, 12},
      {"  7.00  ", 2, 700},
      {"+3.00", 2, 300},
      {" 1.5", 2, 150},
      {"12", 2, 1200},
      {" .50", 2, 50},
      {"-.5", 2, -50},
      {"12.345", 2, 1235},
      {"-12.345", 2, -1235},
      {"", 2, 0},
      {"     ", 2, 0},
      {"1-2.00", 2, 0, "no válido"},
      {"--1.00", 2, 0, "no válido"},
      {"1.2.3", 2, 0, "no válido"},
      {"  12a.00", 2, 0, "no válido"},
      {"  1 2.00", 2, 0, "no válido"},
      {"-", 2, 0, "no válido"},
      {".", 2, 0, "no válido"},
      {"12.", 2, 1200},
      {"99999999999999999.99", 2, 0, "demasiado largo"},
      {"1234567890123456789", 0, 0, "demasiado largo"},
  };
  const std::string file = "T.DBF";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // Record and field do not affect the value; they are there so that an error can say where the
    // bad number stands.
    const Where at{file, 7, "AMT"};
    if (!c.error) {
      EXPECT_EQ(decode_number(c.text, c.dec, at), Amount::of(c.units, c.dec));
      continue;
    }
    try {
      (void)decode_number(c.text, c.dec, at);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find("registro 7 campo AMT"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // What the engine writes reads back as it was, over widths and signs.
  for (int dec : {0, 2, 4})
    for (int64_t u : {int64_t(0), int64_t(1), int64_t(-7), int64_t(123456789), int64_t(-99999999999)}) {
      // The text is passed on with its length, 18, so decoding does not depend on a terminating
      // zero. The values cover leading zeros too: -7 with four decimals is -0.0007.
      char field[20];
      encode_number(field, FieldSpec{"AMT", 'N', 18, dec}, Amount::of(u, dec));
      EXPECT_EQ(decode_number({field, 18}, dec, Where{file, 7, "AMT"}), Amount::of(u, dec)) << std::string(field, 18);
    }
}

struct SeekCase {
  const char* key;
  bool exact;
  bool found;
  const char* code;  // where the table stands; "" at the end
};

TEST_F(TableTest, PrefixSeekFindsFirstBeginningWithKeyExactSeekWholeKey) {
  auto t = accounts();
  // Byte order decides here: '*' sorts before the digits, so "1105*" comes before "110505*", and
  // the blanks that pad "110505*" sort before '-', so it comes before "110505*-  0000000042". That
  // last code fills the 20 places of the field.
  for (const char* c : {"1105*", "110505*", "110505*-  0000000042", "1110*", "2"}) add(*t, c);
  t->index_on("HMCODIGO", p("HM0126.NTX"));
  // A prefix seek lands on the first key not below the text and is a hit only if that key begins
  // with it: "1106" lands on "1110*" and misses. An exact seek compares the whole padded key, so
  // "1105" does not match "1105*". An empty prefix matches the first key.
  const SeekCase cases[] = {
      {"1105", false, true, "1105*"},
      {"110505", false, true, "110505*"},
      {"110505*-", false, true, "110505*-  0000000042"},
      {"1106", false, false, ""},
      {"", false, true, "1105*"},
      {"2", false, true, "2"},
      {"1105*", true, true, "1105*"},
      {"1105", true, false, ""},
      {"110505*", true, true, "110505*"},
      {"2", true, true, "2"},
      {"110505*-  000000004200", false, false, ""},  // longer than the key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.exact ? " exact" : " prefix"));
    bool hit = c.exact ? t->seek_exact(c.key) : t->seek(c.key);
    EXPECT_EQ(hit, c.found);
    EXPECT_EQ(t->found(), c.found);
    // A miss leaves the table at the end, not on the next higher key; the blank record there is
    // why `code` is "" in those cases.
    EXPECT_EQ(t->eof(), !c.found);
    EXPECT_EQ(code(*t), c.code);
  }
}

TEST_F(TableTest, EndOfFileReadsBlankAndIgnoresWrites) {
  Table::create(p("T.DBF"), {{"CODE", 'C', 4}, {"AMT", 'N', 10, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}});
  auto t = Table::open(p("T.DBF"));
  ASSERT_TRUE(t->append_blank());
  t->put("CODE", "A");
  t->put("AMT", Amount::of(500, 2));
  t->put("NOTE", "memo");
  t->index_on("CODE", p("T.NTX"));
  EXPECT_FALSE(t->seek("Z"));
  EXPECT_TRUE(t->eof());
  // The end of file stands one past the last record: 1 + 1 = 2.
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_EQ(t->c("CODE"), "    ");
  EXPECT_TRUE(t->n("AMT").is_zero());
  EXPECT_TRUE(t->d("DAY").empty());
  EXPECT_FALSE(t->l("OK"));
  EXPECT_EQ(t->m("NOTE"), "");
  EXPECT_FALSE(t->deleted());
  // Writes at the end must vanish, not land in the last record or append one. The checks below
  // look at each way that could go wrong: the record count, a "Z" entry in the index, and the
  // amount and memo of record 1.
  t->put("CODE", "Z");
  t->put("AMT", Amount::of(1));
  t->put("NOTE", "lost");
  t->delete_record();
  t->commit();
  EXPECT_EQ(t->reccount(), 1u);
  EXPECT_FALSE(t->seek("Z"));
  ASSERT_TRUE(t->seek("A"));
  EXPECT_EQ(t->n("AMT"), Amount::of(500, 2));
  EXPECT_EQ(t->m("NOTE"), "memo");
  // A record number past the last is not an error; it goes to the end of file.
  t->go_to(7);
  EXPECT_TRUE(t->eof());
}

TEST_F(TableTest, MovementPassesOverDeletedAndFilteredRecordsInBothOrders) {
  // A fresh table in the layout shared by these tests, with no index yet.
  auto t = accounts();
  // Record order 1..6; key order differs.
  for (const char* c : {"E", "A", "D", "B", "F", "C"}) add(*t, c);
  t->go_to(3);  // D
  t->delete_record();
  t->index_on("HMCODIGO", p("HM0126.NTX"));
  // With D deleted and B filtered out, four of the six records stay visible: A C E F by key, and E
  // A F C by record number.
  t->set_filter([](const Table& r) { return vek::rtrim(r.c("HMCODIGO")) != "B"; });
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"A", "C", "E", "F"}));
  t->set_order(0);
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"E", "A", "F", "C"}));
  t->set_order(1);
  // Seeks obey the filter: a seek of B lands on the next visible record,
  // which does not begin with B: a miss.
  EXPECT_FALSE(t->seek("B"));
  EXPECT_TRUE(t->eof());
  EXPECT_FALSE(t->seek("D"));  // deleted
  // Backwards, bof, bottom, skip counts.
  t->go_bottom();
  EXPECT_EQ(code(*t), "F");
  // Counts visible records only: from F, one step back is E and the second is C.
  t->skip(-2);
  EXPECT_EQ(code(*t), "C");
  // From C there is one visible record before it, so the skip runs out on A: bof is set, but the
  // table stays on A and not at eof.
  t->skip(-5);
  EXPECT_TRUE(t->bof());
  EXPECT_FALSE(t->eof());
  EXPECT_EQ(code(*t), "A");
  t->skip(10);
  EXPECT_TRUE(t->eof());
  // Stepping back from the end gives the last visible record.
  t->skip(-1);
  EXPECT_EQ(code(*t), "F");
  // go_to reaches a deleted record; the next skip leaves it.
  t->go_to(3);
  EXPECT_TRUE(t->deleted());
  t->skip();
  EXPECT_EQ(code(*t), "E");
  // Nothing visible: top and bottom are both ends.
  t->set_filter([](const Table&) { return false; });
  t->go_top();
  EXPECT_TRUE(t->eof() && t->bof());
  // The count of records ignores filters and deletion marks; count() is the one that obeys them.
  EXPECT_EQ(t->reccount(), 6u);
  EXPECT_FALSE(t->locate([](const Table&) { return true; }));
  t->set_filter(nullptr);
  EXPECT_TRUE(t->locate([](const Table& r) { return r.c("HMCODIGO")[0] > 'C'; }));
  EXPECT_EQ(code(*t), "E");  // first in index order
}

// Running past the first record sets bof but stays on it, so bof has to be tested after each step
// back; without the break the first code would be added forever. With nothing visible, go_bottom()
// leaves eof set and the loop does not start.
std::vector<std::string> codes_backwards(Table& t) {
  std::vector<std::string> out;
  t.go_bottom();
  while (!t.eof()) {
    out.push_back(vek::rtrim(t.c("HMCODIGO")));
    t.skip(-1);
    if (t.bof()) break;  // stayed on the first
  }
  return out;
}

TEST_F(TableTest, ScopeKeepsMovementsToRangesOfKeysInBothDirections) {
  auto t = accounts();
  for (const char* c : {"02B3", "01A1", "03A2", "01B2", "02A7", "01A9", "02A1", "04A1", "01A5"}) add(*t, c);
  // By key: 01A1, 01A5 (deleted below), 01A9, 01B2, 02A1, 02A7, 02B3, 03A2, 04A1.
  t->index_on("HMCODIGO", p("HM0126.NTX"));
  t->go_to(9);  // 01A5
  t->delete_record();
  struct Case {
    // Both bounds are inclusive and compare only as many characters as they have: an upper bound
    // of "02" still takes in 02B3, while "02A5" stops before 02A7.
    const char* what;
    std::vector<KeyRange> scope;
    std::vector<std::string> forward;
  };
  const Case cases[] = {
      {"one type", {{"02", "02"}}, {"02A1", "02A7", "02B3"}},
      {"a number range under each prefix of a type",
       {{"01A2", "01A9"}, {"01B2", "01B9"}},
       {"01A9", "01B2"}},
      {"ranges with nothing between them", {{"01A", "01A"}, {"03", "04"}}, {"01A1", "01A9", "03A2", "04A1"}},
      {"a range no key reaches", {{"05", "09"}}, {}},
      {"bounds of different lengths", {{"01B", "02A5"}}, {"01B2", "02A1"}},
      {"upper bound of bytes 0xFF", {{"03", "\xFF"}}, {"03A2", "04A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t->set_scope(c.scope);
    EXPECT_EQ(codes_in_order(*t), c.forward);
    std::vector<std::string> back(c.forward.rbegin(), c.forward.rend());
    EXPECT_EQ(codes_backwards(*t), back);
    EXPECT_EQ(t->count(), static_cast<long>(c.forward.size()));
  }
  // Seeks, locate and the loops keep to it; so do filters within it.
  t->set_scope({{"01", "01"}, {"03", "03"}});
  EXPECT_TRUE(t->seek("01B"));
  // There are 02 keys in the index, but the scope hides them: the next visible key is 03A2, which
  // does not begin with 02.
  EXPECT_FALSE(t->seek("02"));
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(t->seek("03"));
  EXPECT_EQ(code(*t), "03A2");
  // Visible keys run 01A1, 01A9, 01B2, 03A2; the first with a '2' in fourth place is 01B2.
  EXPECT_TRUE(t->locate([](const Table& r) { return r.c("HMCODIGO")[3] == '2'; }));
  EXPECT_EQ(code(*t), "01B2");
  t->set_filter([](const Table& r) { return r.c("HMCODIGO")[2] == 'A'; });
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"01A1", "01A9", "03A2"}));
  t->copy_to(p("COPY.DBF"));
  // The copy is opened with no index, so its record order shows the order in which records were
  // copied, and that scope and filter held together.
  EXPECT_EQ(codes_in_order(*Table::open(p("COPY.DBF"))), (std::vector<std::string>{"01A1", "01A9", "03A2"}));
  // visible(): the current record as a movement would see it.
  t->go_to(1);  // 02B3: out of scope
  EXPECT_FALSE(t->visible());
  t->go_to(2);  // 01A1
  EXPECT_TRUE(t->visible());
  t->go_to(4);  // 01B2: in scope, filtered out
  EXPECT_FALSE(t->visible());
  t->go_to(9);  // deleted
  EXPECT_FALSE(t->visible());
  // From a record outside the scope, a skip goes on from its place.
  t->set_filter(nullptr);
  t->go_to(7);  // 02A1
  // 02A1 lies in the gap between the two ranges: forwards the next key in scope is 03A2, backwards
  // it is 01B2.
  t->skip();
  EXPECT_EQ(code(*t), "03A2");
  t->go_to(7);
  t->skip(-1);
  EXPECT_EQ(code(*t), "01B2");
  // Another order drops the scope.
  t->set_order(0);
  // Nine records less the deleted one. A scope is a range of keys and has no meaning in record
  // order.
  EXPECT_EQ(t->count(), 8);
}

TEST_F(TableTest, RecordRangeHoldsInRecordAndIndexOrder) {
  auto t = accounts();
  for (const char* c : {"F", "E", "D", "C", "B", "A"}) add(*t, c);
  t->index_on("HMCODIGO", p("HM0126.NTX"));
  t->go_to(3);  // D
  t->delete_record();
  // Records 2 to 5 are E, D, C and B, both ends included; D is deleted, which leaves three.
  t->set_record_range(2, 5);
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"B", "C", "E"}));
  EXPECT_EQ(codes_backwards(*t), (std::vector<std::string>{"E", "C", "B"}));
  t->set_order(0);  // the range stays with another order
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"E", "C", "B"}));
  EXPECT_EQ(codes_backwards(*t), (std::vector<std::string>{"B", "C", "E"}));
  t->go_to(6);
  EXPECT_FALSE(t->visible());
  t->set_record_range(4, 100);  // past the last record: to the last
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"C", "B", "A"}));
  // An inverted range hides everything, unlike the pair of zeros below, which lifts the limit and
  // shows the five undeleted records.
  t->set_record_range(5, 4);  // first above last: nothing
  t->go_top();
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->count(), 0);
  t->set_record_range(0, 0);
  EXPECT_EQ(t->count(), 5);
}

TEST_F(TableTest, EveryIndexFollowsAppendsAndKeyChanges) {
  auto t = accounts();
  add(*t, "B", 0, "zeta");
  add(*t, "A", 0, "alpha");
  t->index_on("HMCUENTA", p("H2.NTX"));
  t->index_on("HMCODIGO", p("H1.NTX"));
  // The place in this list gives the order number, whatever order the files were created in: H1
  // becomes order 1 and H2 order 2. Names are found without extension and in either case.
  t->set_index({p("h1"), p("h2")});
  add(*t, "C", 0, "beta");
  t->go_top();
  ASSERT_TRUE(t->seek("B"));
  t->put("HMCODIGO", "0");  // moves to the front of order 1
  // HMCUENTA is not the key of the active order; its index has to follow the change all the same.
  t->put("HMCUENTA", "aaa");
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"0", "A", "C"}));
  t->set_order(2);
  // By HMCUENTA the rows are aaa, alpha, beta, which are the codes 0, A, C: the same list as in
  // order 1, reached through other keys.
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"0", "A", "C"}));
  EXPECT_TRUE(t->seek("beta"));
  EXPECT_EQ(t->index_key(), "HMCUENTA");
  EXPECT_EQ(t->index_key(1), "HMCODIGO");
  t->set_order(0);
  EXPECT_EQ(t->index_key(), "");
  // With order 0 there is no key to search by, so a seek is an error and not a miss.
  EXPECT_THROW(t->seek("A"), TableError);
  EXPECT_THROW(t->set_order(3), TableError);
  // After reopening, both files still agree with the table.
  t.reset();
  t = Table::open(p("HM0126"));
  t->set_index({p("H1.NTX"), p("H2.NTX")});
  EXPECT_TRUE(t->seek_exact("0"));
  // The entry under the old key must be gone, not just joined by the new one.
  EXPECT_FALSE(t->seek("B"));
  t->set_order(2);
  EXPECT_TRUE(t->seek("aaa"));
}

TEST_F(TableTest, LoopsReplaceSumAndCountVisibleRecords) {
  auto t = accounts();
  for (int i = 1; i <= 6; ++i) add(*t, "C" + std::to_string(i), i * 100);
  t->go_to(2);
  t->delete_record();
  t->index_on("HMCODIGO", p("HM.NTX"));
  auto odd = [](const Table& r) { return (r.c("HMCODIGO")[1] - '0') % 2 == 1; };
  EXPECT_EQ(t->count(), 5);
  EXPECT_EQ(t->count(odd), 3);
  // 1 + 3 + 4 + 5 + 6 hundreds of hundredths, 19.00; record 2 is deleted. The odd codes give 1 + 3
  // + 5, 9.00.
  EXPECT_EQ(t->sum("HMSALDOS"), Amount::of(1900, 2));
  EXPECT_EQ(t->sum("HMSALDOS", odd), Amount::of(900, 2));
  // A replace that moves each record to the end of the order visits each once.
  long n = t->for_each({}, [](Table& r) { r.put("HMCODIGO", "Z" + vek::rtrim(r.c("HMCODIGO"))); });
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"ZC1", "ZC3", "ZC4", "ZC5", "ZC6"}));
}

TEST_F(TableTest, CopyToKeepsIndexOrderWithEqualKeysInRecordOrder) {
  auto t = accounts();
  const char* rows[][2] = {{"B", "first b"}, {"A", "first a"}, {"B", "second b"}, {"A", "second a"}, {"B", "third b"}};
  for (auto& r : rows) add(*t, r[0], 0, r[1]);
  t->go_to(5);
  t->delete_record();
  t->index_on("HMCODIGO", p("HM.NTX"));
  // The field list sets the order of the new structure too: HMCUENTA comes first although the
  // source has HMCODIGO before it.
  t->copy_to(p("OUT.DBF"), {{"HMCUENTA", "HMCODIGO"}, {}});
  auto out = Table::open(p("out.dbf"));
  ASSERT_EQ(out->structure().size(), 2u);
  EXPECT_EQ(out->structure()[0].name, "HMCUENTA");
  std::vector<std::string> names;
  for (out->go_top(); !out->eof(); out->skip()) names.push_back(vek::rtrim(out->c("HMCUENTA")));
  // By key and then record number: A from records 2 and 4, B from 1 and 3. Record 5, "third b", is
  // deleted and not copied.
  EXPECT_EQ(names, (std::vector<std::string>{"first a", "second a", "first b", "second b"}));
  // With a condition; and the structure alone.
  t->copy_to(p("B.DBF"), {{}, [](const Table& r) { return r.c("HMCODIGO")[0] == 'B'; }});
  EXPECT_EQ(Table::open(p("B.DBF"))->reccount(), 2u);
  t->copy_structure(p("S.DBF"), {"HMCODIGO"});
  auto s = Table::open(p("S.DBF"));
  EXPECT_EQ(s->reccount(), 0u);
  EXPECT_EQ(s->structure(), (std::vector<FieldSpec>{{"HMCODIGO", 'C', 20}}));
}

TEST_F(TableTest, AppendFromMatchesFieldsByNameAndReadsConditionOnSource) {
  Table::create(p("SRC.DBF"), {{"HMCODIGO", 'C', 10}, {"HMSALDOS", 'N', 10, 1}, {"EXTRA", 'C', 3}, {"NOTE", 'M', 10}});
  {
    auto s = Table::open(p("SRC.DBF"));
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(s->append_blank());
      s->put("HMCODIGO", "K" + std::to_string(i));
      s->put("HMSALDOS", Amount::of(i * 15, 1));
      s->put("EXTRA", "xyz");
      s->put("NOTE", "note " + std::to_string(i));
    }
    s->go_to(4);
    s->delete_record();
  }
  // Fields pair by name, not by place: HMSALDOS gains a decimal, HMCODIGO is cut from 10 to 4,
  // EXTRA has nowhere to go, and MINE has no source and stays blank.
  Table::create(p("DST.DBF"), {{"HMSALDOS", 'N', 16, 2}, {"HMCODIGO", 'C', 4}, {"NOTE", 'M', 10}, {"MINE", 'C', 2}});
  auto d = Table::open(p("DST.DBF"));
  // The condition sees the source's field at its full 10 characters, "K0" and 8 blanks; against
  // the 4-wide target field the comparison would not exclude K0. K3 is deleted, so K1 and K2
  // remain.
  long n = d->append_from(p("src.dbf"), [](const Table& s) { return s.c("HMCODIGO") != "K0        "; });
  EXPECT_EQ(n, 2);
  ASSERT_EQ(d->reccount(), 2u);
  d->go_to(2);
  EXPECT_EQ(d->c("HMCODIGO"), "K2  ");
  EXPECT_EQ(d->n("HMSALDOS"), Amount::of(300, 2));
  EXPECT_EQ(d->m("NOTE"), "note 2");
  EXPECT_EQ(d->c("MINE"), "  ");
}

TEST_F(TableTest, ExportsFixedWidthLinesEndedByCrLf) {
  Table::create(p("T.DBF"), {{"CODE", 'C', 4}, {"AMT", 'N', 8, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}});
  auto t = Table::open(p("T.DBF"));
  EXPECT_TRUE(t->append_blank());
  t->put("CODE", "AB");
  t->put("AMT", Amount::of(-1250, 2));
  t->put("DAY", Date::ymd(2026, 12, 31));
  t->put("OK", true);
  t->put("NOTE", "not exported");
  EXPECT_TRUE(t->append_blank());
  EXPECT_TRUE(t->append_blank());
  t->delete_record();
  t->export_sdf(p("OUT.TXT"));
  // Each line is 4 + 8 + 8 + 1 = 21 characters with nothing between fields; the memo is left out.
  // The blank record gives 21 blanks and the deleted one no line. The whole file is compared, so
  // an end mark after the last CR LF would fail.
  EXPECT_EQ(slurp(p("OUT.TXT")), "AB    -12.5020261231T\r\n" + std::string(4 + 8 + 8 + 1, ' ') + "\r\n");
}

TEST_F(TableTest, PackRemovesDeletedAndZapEmpties) {
  auto t = accounts();
  for (int i = 0; i < 5; ++i) add(*t, "R" + std::to_string(i));
  t->index_on("HMCODIGO", p("HM.NTX"));
  for (uint32_t r : {1u, 4u}) {
    t->go_to(r);
    t->delete_record();
  }
  // Acts on the current record, which the loop left at 4; only record 1, R0, stays deleted.
  t->recall();  // record 4 comes back
  t->pack();
  EXPECT_EQ(t->reccount(), 4u);
  EXPECT_EQ(codes_in_order(*t), (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
  EXPECT_TRUE(t->seek("R3"));
  // R3 was record 4 and moved up by one, so the index had to be given the new record numbers.
  EXPECT_EQ(t->recno(), 3u);
  t->zap();
  EXPECT_EQ(t->reccount(), 0u);
  EXPECT_TRUE(t->eof());
  EXPECT_FALSE(t->seek("R"));
  // The emptied index must still take entries.
  add(*t, "N");
  EXPECT_TRUE(t->seek("N"));
  t->commit();
  // A header of 193 bytes, one record of 76 (the deletion mark and the five fields) and the end
  // mark: 270. Old records left behind by zap would show as a longer file.
  EXPECT_EQ(std::filesystem::file_size(p("HM0126.DBF")), 32u + 5 * 32 + 1 + (1 + 20 + 30 + 16 + 8 + 1) + 1);
}

TEST_F(TableTest, WorkspaceHoldsTablesUnderAliases) {
  // The returned table is dropped at once, which closes the file; only its creation is wanted
  // here.
  accounts("HM.DBF");
  accounts("HT.DBF");
  Workspace ws;
  EXPECT_FALSE(ws.has_current());
  EXPECT_THROW(ws.current(), TableError);
  ASSERT_TRUE(ws.use("HMAE", p("HM"), OpenMode::Shared));
  ASSERT_TRUE(ws.use("hter", p("HT"), OpenMode::Exclusive));
  // Aliases are kept in upper case, and the table opened last becomes the current one.
  EXPECT_EQ(ws.current_alias(), "HTER");
  // A second exclusive open of the same file is refused, with nothing shown.
  EXPECT_FALSE(ws.use("OTRO", p("HT"), OpenMode::Shared));
  EXPECT_EQ(ws.find("OTRO"), nullptr);
  EXPECT_TRUE(ws.select("hmae"));
  EXPECT_EQ(ws.current().path(), p("HM.DBF"));
  EXPECT_FALSE(ws.select("NADA"));
  // The failed select above must have left HMAE current, since HTER is still open after this.
  // Closing the current table does not make another one current.
  ws.close_current();
  EXPECT_FALSE(ws.has_current());
  EXPECT_NE(ws.find("HTER"), nullptr);
  ws.close_all();
  EXPECT_EQ(ws.find("HTER"), nullptr);
  // Closed: the file opens exclusively again.
  EXPECT_TRUE(ws.use("HTER", p("HT"), OpenMode::Exclusive));
}

}  // namespace
}  // namespace vek::table::testing
