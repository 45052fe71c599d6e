// The index B+tree against a plain ordered set: inserts, removals, searches
// and walks in both directions, after many page splits and emptied pages.
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "fixture.h"
#include "platform/table/dbf.h"
#include "platform/table/format.h"
#include "platform/table/index.h"

namespace vek::table::testing {
namespace {

class BtreeTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    layout = Layout({{"K", 'C', 12}});
    std::vector<char> none;
    Index::build(p("T.NTX"), "K", 12, none, 0);
    ix = std::make_unique<Index>(p("T.NTX"), layout);
  }
  static std::string key_of(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%012d", v);
    return b;
  }
  void expect_same(Index& i) {
    i.check();
    ASSERT_EQ(i.entries(), model.size());
    auto it = model.begin();
    for (auto pos = i.first(); pos.page; pos = i.next(pos), ++it) {
      ASSERT_NE(it, model.end());
      ASSERT_EQ(std::string(i.key_at(pos)), it->first);
      ASSERT_EQ(i.recno_at(pos), it->second);
    }
    EXPECT_EQ(it, model.end());
    auto rit = model.rbegin();
    for (auto pos = i.last(); pos.page; pos = i.prev(pos), ++rit) ASSERT_EQ(i.recno_at(pos), rit->second);
    EXPECT_EQ(rit, model.rend());
  }

  Layout layout;
  std::unique_ptr<Index> ix;
  std::set<std::pair<std::string, uint32_t>> model;
};

TEST_F(BtreeTest, RandomInsertsAndRemovalsMatchAnOrderedSet) {
  std::mt19937 rng(7);
  for (uint32_t r = 1; r <= 30000; ++r) {
    std::string k = key_of(int(rng() % 5000));  // many equal keys
    ix->insert(k.data(), r);
    model.emplace(k, r);
  }
  expect_same(*ix);
  // Remove most entries, leaving empty pages in the chain.
  for (auto it = model.begin(); it != model.end();) {
    if (rng() % 10 < 8) {
      ASSERT_TRUE(ix->remove(it->first.data(), it->second));
      it = model.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_FALSE(ix->remove(key_of(99999).data(), 1));
  expect_same(*ix);
  // Searches: the first entry not below a prefix.
  for (int probe = 0; probe < 5000; probe += 37) {
    std::string pre = key_of(probe).substr(0, 10);
    auto want = model.lower_bound({pre, 0});
    auto got = ix->lower_bound(pre.data(), pre.size());
    if (want == model.end()) {
      EXPECT_EQ(got.page, 0u);
    } else {
      ASSERT_NE(got.page, 0u);
      EXPECT_EQ(ix->recno_at(got), want->second);
    }
  }
  // Written and read back from disk.
  ix->flush();
  ix = std::make_unique<Index>(p("T.NTX"), layout);
  expect_same(*ix);
}

TEST_F(BtreeTest, AscendingAppendsFillPagesAndBulkBuildMatches) {
  for (uint32_t r = 1; r <= 20000; ++r) {
    std::string k = key_of(int(r));
    ix->insert(k.data(), r);
    model.emplace(k, r);
  }
  ix->flush();
  expect_same(*ix);
  // Ascending appends keep pages full: about as small as a bulk build.
  auto appended = std::filesystem::file_size(p("T.NTX"));
  std::vector<char> all;
  for (auto& [k, r] : model) {
    all.insert(all.end(), k.begin(), k.end());
    for (int b = 0; b < 4; ++b) all.push_back(char(r >> (24 - 8 * b)));
  }
  Index::build(p("B.NTX"), "K", 12, all, model.size());
  EXPECT_LT(appended, std::filesystem::file_size(p("B.NTX")) * 11 / 10);
  Index built(p("B.NTX"), layout);
  expect_same(built);
  EXPECT_EQ(Index::stored_expr(p("B.NTX")), "K");
}

// Every page carries zlib's CRC-32 of its other bytes (the header page one
// per copy): index files written by earlier versions and by this one check
// the same way.
TEST_F(BtreeTest, PagesCarryTheCrc32OfTheirBytes) {
  for (uint32_t r = 1; r <= 3000; ++r) ix->insert(key_of(int(r * 7919 % 3001)).data(), r);
  ix->flush();
  std::ifstream in(p("T.NTX"), std::ios::binary);
  const std::string f((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(f.size(), 4 * fmt::kPageSize);
  ASSERT_EQ(f.size() % fmt::kPageSize, 0u);
  auto crc = [&](size_t at, size_t n) {
    return uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(f.data() + at + 4), uInt(n - 4)));
  };
  for (size_t copy : {size_t(0), fmt::kIxHeaderCopy})
    EXPECT_EQ(get_u32(f.data() + copy + fmt::kIxOffCrc), crc(copy, fmt::kIxHeaderCopy)) << "header copy " << copy;
  for (size_t at = fmt::kPageSize; at < f.size(); at += fmt::kPageSize)
    EXPECT_EQ(get_u32(f.data() + at), crc(at, fmt::kPageSize)) << "page " << at / fmt::kPageSize;
}

TEST_F(TableTest, IndexAgreesWithTableAfterManyRandomChanges) {
  auto t = accounts();
  t->index_on("SUBS(HMCODIGO,1,4)", p("HM.NTX"));
  std::mt19937 rng(11);
  std::multiset<std::pair<std::string, uint32_t>> model;
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) {
    if (keys.empty() || rng() % 3) {
      std::string k = std::to_string(1000 + rng() % 500);
      add(*t, k);
      keys.push_back(k);
    } else {
      uint32_t r = 1 + rng() % keys.size();
      t->go_to(r);
      keys[r - 1] = std::to_string(1000 + rng() % 500);
      t->put("HMCODIGO", keys[r - 1]);
    }
  }
  for (uint32_t r = 1; r <= keys.size(); ++r) model.emplace(keys[r - 1], r);
  t->commit();
  auto it = model.begin();
  for (t->go_top(); !t->eof(); t->skip(), ++it) {
    ASSERT_EQ(code(*t), it->first);
    ASSERT_EQ(t->recno(), it->second);
  }
  EXPECT_EQ(it, model.end());
  // The file on disk reopens clean (a mismatch would be rebuilt silently,
  // so look at the file itself).
  t.reset();
  Index again(p("HM.NTX"), Layout(std::vector<FieldSpec>{{"HMCODIGO", 'C', 20}}));
  again.check();
  EXPECT_EQ(again.entries(), keys.size());
}

// An index built over records in no order walks them by key, equal keys
// by record number (the bulk build sorts the entries in place).
TEST_F(TableTest, IndexBuiltOverUnorderedRecordsWalksThemByKey) {
  auto t = accounts();
  std::mt19937 rng(29);
  std::multiset<std::pair<std::string, uint32_t>> model;
  for (uint32_t r = 1; r <= 5000; ++r) {
    const std::string k = std::to_string(1000 + rng() % 700);
    add(*t, k);
    model.emplace(k, r);
  }
  t->index_on("SUBS(HMCODIGO,1,4)", p("HM.NTX"));
  auto it = model.begin();
  for (t->go_top(); !t->eof(); t->skip(), ++it) {
    ASSERT_EQ(code(*t), it->first);
    ASSERT_EQ(t->recno(), it->second);
  }
  EXPECT_EQ(it, model.end());
}

}  // namespace
}  // namespace vek::table::testing
