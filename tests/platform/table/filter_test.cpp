// Field filters against the same test written as a predicate: the rows,
// their order and both directions must agree, in record and index order,
// over deleted records, records across cache blocks and the ends of the
// file, and once the engine has answered the filter for the whole file,
// after changes made here and by another open.
#include <algorithm>
#include <functional>

#include "fixture.h"

namespace vek::table::testing {
namespace {

using vek::Amount;
using vek::Date;

constexpr uint32_t kRows = 5000;  // enough refusals in index order to answer the whole file

// The accounts layout (76-byte records: most cross a 1 KB block sooner or
// later), codes in an order unlike the records', every seventh deleted, a
// few rare values and the first and last records among them.
class FieldFilterTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    t = accounts();
    for (uint32_t r = 1; r <= kRows; ++r) {
      const uint32_t k = (r * 7919) % kRows;
      const bool rare = r == 1 || r == kRows || r == 2501;
      add(*t, (rare ? "R" : k % 3 ? "A" : "B") + std::to_string(k), rare ? 777 : int64_t(k % 10) * 100);
      if (r % 11 == 0) t->put("HMFECHA", Date::ymd(2026, 1, 1 + int(k % 28)));
      if (r % 7 == 0) t->delete_record();
    }
    t->index_on("HMCODIGO", p("HM0126.NTX"));
    t->commit();
  }

  // Record numbers a movement shows, forward then backward (reversed to
  // read forward again), with their count.
  struct Seen {
    std::vector<uint32_t> forward, backward;
    long count = 0;
    bool operator==(const Seen&) const = default;
  };
  static Seen seen(Table& t) {
    Seen s;
    for (t.go_top(); !t.eof(); t.skip()) s.forward.push_back(t.recno());
    t.go_bottom();
    while (!t.eof()) {
      s.backward.insert(s.backward.begin(), t.recno());
      t.skip(-1);
      if (t.bof()) break;  // stayed on the first
    }
    s.count = t.count();
    return s;
  }
  // The live records passing `plain`, found one at a time by number.
  std::vector<uint32_t> one_by_one(const Predicate& plain) {
    t->set_filter(nullptr);
    std::vector<uint32_t> out;
    for (uint32_t r = 1, n = t->reccount(); r <= n; ++r) {
      t->go_to(r);
      if (!t->deleted() && plain(*t)) out.push_back(r);
    }
    return out;
  }
  // The same test as a predicate, then as a field filter, in both orders,
  // against the records taken one by one.
  void same_rows(const FieldFilter& f, const Predicate& plain, size_t expected_at_least) {
    const std::vector<uint32_t> each = one_by_one(plain);
    for (int order : {1, 0}) {
      SCOPED_TRACE("order " + std::to_string(order));
      t->set_order(order);
      t->set_filter(plain);
      const Seen want = seen(*t);
      EXPECT_GE(want.forward.size(), expected_at_least);
      EXPECT_EQ(want.forward, want.backward);
      std::vector<uint32_t> sorted = want.forward;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, each);
      t->set_field_filter(f);
      EXPECT_EQ(seen(*t), want);
      EXPECT_EQ(seen(*t), want);  // again, on what the engine remembered
    }
  }

  std::unique_ptr<Table> t;
};

TEST_F(FieldFilterTest, GivesTheRowsOfThePredicate) {
  struct Case {
    const char* what;
    FieldFilter filter;
    Predicate plain;
    size_t at_least;
  };
  const Case cases[] = {
      {"a common beginning", FieldFilter::begins("HMCODIGO", "A"),
       [](const Table& r) { return r.c("HMCODIGO").compare(0, 1, "A") == 0; }, 2000},
      {"a rare beginning (first, middle and last records)", FieldFilter::begins("HMCODIGO", "R"),
       [](const Table& r) { return r.c("HMCODIGO").compare(0, 1, "R") == 0; }, 3},
      {"a beginning nobody has", FieldFilter::begins("HMCODIGO", "Z"), [](const Table&) { return false; }, 0},
      {"a beginning longer than the field", FieldFilter::begins("HMCODIGO", std::string(21, 'A')),
       [](const Table&) { return false; }, 0},
      {"the empty beginning: every live record", FieldFilter::begins("HMCODIGO", ""), [](const Table&) { return true; },
       4000},
      {"a whole text, padded", FieldFilter::equals("HMCODIGO", "B3"), [](const Table& r) { return vek::rtrim(r.c("HMCODIGO")) == "B3"; },
       0},
      {"a common value", FieldFilter::equals("HMSALDOS", Amount::of(3)),
       [](const Table& r) { return r.n("HMSALDOS") == Amount::of(300, 2); }, 400},
      {"a rare value", FieldFilter::equals("HMSALDOS", Amount::parse("7.77")),
       [](const Table& r) { return r.n("HMSALDOS") == Amount::of(777, 2); }, 3},
      {"zero", FieldFilter::equals("HMSALDOS", Amount()),
       [](const Table& r) { return r.n("HMSALDOS").is_zero(); }, 400},
      {"a date", FieldFilter::equals("HMFECHA", Date::ymd(2026, 1, 5)),
       [](const Table& r) { return r.d("HMFECHA") == Date::ymd(2026, 1, 5); }, 5},
      {"the empty date", FieldFilter::equals("HMFECHA", Date()), [](const Table& r) { return r.d("HMFECHA").empty(); },
       3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    same_rows(c.filter, c.plain, c.at_least);
  }
}

TEST_F(FieldFilterTest, FollowsChangesAfterAnsweringTheWholeFile) {
  const FieldFilter rare = FieldFilter::begins("HMCODIGO", "R");
  const Predicate plain = [](const Table& r) { return r.c("HMCODIGO")[0] == 'R'; };
  same_rows(rare, plain, 3);
  // A record turned rare, a rare one turned common, one deleted and one
  // appended at the end of the file, by this open.
  t->go_to(10);
  t->put("HMCODIGO", "R10");
  t->go_to(2501);
  t->put("HMCODIGO", "A2501");
  t->go_to(1);
  t->delete_record();
  ASSERT_TRUE(t->append_blank());
  t->put("HMCODIGO", "R9999");
  t->commit();
  same_rows(rare, plain, 2);
  t->set_order(1);
  t->set_field_filter(rare);
  EXPECT_EQ(seen(*t).forward, (std::vector<uint32_t>{kRows, 10, kRows + 1}));  // R0, R10, R9999
}

TEST_F(FieldFilterTest, SeesAnotherOpensChangesOnASharedTable) {
  t.reset();
  auto mine = Table::open(p("HM0126.DBF"), OpenMode::Shared);
  auto other = Table::open(p("HM0126.DBF"), OpenMode::Shared);
  ASSERT_TRUE(mine && other);
  mine->set_index({p("HM0126.NTX")});
  other->set_index({p("HM0126.NTX")});
  mine->set_field_filter(FieldFilter::equals("HMSALDOS", Amount::parse("7.77")));
  EXPECT_EQ(seen(*mine).forward, (std::vector<uint32_t>{kRows, 1, 2501}));  // R0, R2919, R419 by key
  other->go_to(3);
  ASSERT_TRUE(other->lock_record());
  other->put("HMSALDOS", Amount::parse("7.77"));
  other->unlock();
  other->go_to(kRows);
  ASSERT_TRUE(other->lock_record());
  other->delete_record();
  other->unlock();
  std::vector<uint32_t> want;
  mine->set_filter([](const Table& r) { return r.n("HMSALDOS") == Amount::of(777, 2); });
  for (mine->go_top(); !mine->eof(); mine->skip()) want.push_back(mine->recno());
  mine->set_field_filter(FieldFilter::equals("HMSALDOS", Amount::parse("7.77")));
  EXPECT_EQ(seen(*mine).forward, want);
  EXPECT_EQ(want.size(), 3u);
}

// Counts and sums with no predicate read the records' stored bytes in runs
// and decode only the summed field: they must agree with the records taken
// one by one, in both orders, under a field filter and a record range,
// once the filter is answered for the whole file, and over changes of this
// open that are not yet written and then are.
TEST_F(FieldFilterTest, CountsAndSumsAgreeWithTheRecordsTakenOneByOne) {
  const FieldFilter common = FieldFilter::begins("HMCODIGO", "A"), rare = FieldFilter::begins("HMCODIGO", "R");
  const Predicate is_common = [](const Table& r) { return r.c("HMCODIGO")[0] == 'A'; };
  const Predicate is_rare = [](const Table& r) { return r.c("HMCODIGO")[0] == 'R'; };
  const Predicate every = [](const Table&) { return true; };
  struct Case {
    const char* what;
    const FieldFilter* filter;  // nullptr: none
    Predicate plain;
    uint32_t first = 0, last = 0;  // a record range; 0, 0: none
  };
  const Case cases[] = {
      {"no filter", nullptr, every},
      {"a common beginning", &common, is_common},
      {"a rare one (first, middle and last records)", &rare, is_rare},
      {"a rare one, the first record out of the range", &rare, is_rare, 2, kRows},
      {"a common one in a range across blocks", &common, is_common, 100, 4321},
      {"no filter, one record", nullptr, every, 1, 1},
      {"a range past the end", nullptr, every, kRows + 5, kRows + 9},
  };
  auto check = [&](const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(when) + ": " + c.what);
      long want_n = 0;
      int64_t want_sum = 0;
      for (uint32_t r : one_by_one(c.plain)) {
        if (c.first != 0 && (r < c.first || r > c.last)) continue;
        t->go_to(r);
        ++want_n;
        want_sum += t->n("HMSALDOS").round(2).units();
      }
      for (int order : {0, 1}) {
        SCOPED_TRACE("order " + std::to_string(order));
        t->set_order(order);
        if (c.filter) {
          t->set_field_filter(*c.filter);
        } else {
          t->set_filter(nullptr);
        }
        t->set_record_range(c.first, c.last);
        EXPECT_EQ(t->count(), want_n);
        EXPECT_EQ(t->sum("HMSALDOS"), Amount::of(want_sum, 2));
        EXPECT_TRUE(t->eof());
        t->set_record_range(0, 0);
      }
    }
  };
  check("as written");
  // The rare filter answered for the whole file by a walk in index order,
  // then counted in record order from those answers.
  t->set_order(1);
  t->set_field_filter(rare);
  EXPECT_EQ(seen(*t).count, 3);
  t->set_order(0);
  EXPECT_EQ(t->count(), 3);
  EXPECT_EQ(t->sum("HMSALDOS"), Amount::of(3 * 777, 2));
  // Changes held in this open's cache: a record turned rare with a new
  // amount, a rare one deleted, an amount made negative, one appended.
  t->set_filter(nullptr);
  t->go_to(10);
  t->put("HMCODIGO", "R10");
  t->put("HMSALDOS", Amount::parse("12.34"));
  t->go_to(2501);
  t->delete_record();
  t->go_to(4000);
  t->put("HMSALDOS", Amount::parse("-5.55"));
  ASSERT_TRUE(t->append_blank());
  t->put("HMCODIGO", "R9999");
  t->put("HMSALDOS", Amount::of(1));
  check("unwritten");
  t->commit();
  check("written");
}

// Another open's changes reach our counts and sums, read under the file
// lock (record order, no predicate: from the stored bytes) or without it.
TEST_F(FieldFilterTest, SharedCountsAndSumsSeeAnotherOpensChanges) {
  t.reset();
  auto mine = Table::open(p("HM0126.DBF"), OpenMode::Shared);
  auto other = Table::open(p("HM0126.DBF"), OpenMode::Shared);
  ASSERT_TRUE(mine && other);
  mine->set_field_filter(FieldFilter::begins("HMCODIGO", "R"));
  auto both_ways = [&](long n, const Amount& sum) {
    EXPECT_EQ(mine->count(), n);
    EXPECT_EQ(mine->sum("HMSALDOS"), sum);
    ASSERT_TRUE(mine->lock_file());
    EXPECT_EQ(mine->count(), n);
    EXPECT_EQ(mine->sum("HMSALDOS"), sum);
    mine->unlock();
  };
  both_ways(3, Amount::parse("23.31"));
  other->go_to(kRows);
  ASSERT_TRUE(other->lock_record());
  other->put("HMSALDOS", Amount::parse("100"));
  other->unlock();
  ASSERT_TRUE(other->append_blank());
  other->put("HMCODIGO", "R9999");
  other->put("HMSALDOS", Amount::parse("0.01"));
  other->unlock();
  both_ways(4, Amount::parse("115.55"));
}

TEST_F(FieldFilterTest, RefusesFieldsItCannotTest) {
  EXPECT_THROW(t->set_field_filter(FieldFilter::begins("NOSUCH", "A")), TableError);
  EXPECT_THROW(t->set_field_filter(FieldFilter::equals("HMCODIGO", Amount::of(1))), TableError);
  // A predicate set afterwards replaces the field filter, and nullptr both.
  t->set_field_filter(FieldFilter::begins("HMCODIGO", "R"));
  t->set_filter(nullptr);
  EXPECT_EQ(t->count(), long(kRows - kRows / 7));
}

}  // namespace
}  // namespace vek::table::testing
