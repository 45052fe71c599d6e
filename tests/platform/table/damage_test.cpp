// Damaged files: a clear error naming the file, an index rebuilt from its
// table, failed writes reported; and the fuzz entry over mutated files.
#include <fstream>
#include <random>

#include "fixture.h"
#include "platform/table/format.h"
#include "platform/table/fuzz.h"
#include "platform/table/index.h"
#include "platform/table/os.h"

namespace vek::table::testing {
namespace {

void patch(const std::string& path, uint64_t off, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(off);
  f.write(bytes.data(), bytes.size());
}

class DamageTest : public TableTest {
 protected:
  // Tests of several damages call it again for each: the folder of the
  // call before goes first.
  void SetUp() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
    TableTest::SetUp();
    Table::create(p("T.DBF"), {{"CODE", 'C', 8}, {"AMT", 'N', 10, 2}, {"NOTE", 'M', 10}});
    auto t = Table::open(p("T.DBF"));
    for (int i = 0; i < 3000; ++i) {
      EXPECT_TRUE(t->append_blank());
      t->put("CODE", "K" + std::to_string(10000 + i));
      t->put("AMT", vek::Amount::of(i, 2));
    }
    t->go_to(1);
    t->put("NOTE", "first memo");
    t->index_on("CODE", p("T.NTX"));
  }
  // The error of opening (and attaching the index), or "" when it opens.
  std::string open_error(std::string* file = nullptr) {
    try {
      auto t = Table::open(p("T.DBF"));
      t->set_index({p("T.NTX")});
      t->go_top();
      (void)t->m("NOTE");
      return "";
    } catch (const TableError& e) {
      if (file) *file = e.file();
      return e.what();
    }
  }
  static constexpr uint64_t kHeader = 32 + 3 * 32 + 1;
  static constexpr uint64_t kRecord = 1 + 8 + 10 + 10;
};

TEST_F(DamageTest, DamagedTableOrMemoGivesAnErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* file;
    const char* says;
  } cases[] = {
      {"truncated data", [&] { std::filesystem::resize_file(p("T.DBF"), kHeader + 10 * kRecord + 3); }, "T.DBF", "registros"},
      {"not a table", [&] { patch(p("T.DBF"), 0, "\x30"); }, "T.DBF", "no es una tabla dBASE III"},
      {"bad field type", [&] { patch(p("T.DBF"), 32 + 11, "X"); }, "T.DBF", "campo CODE"},
      {"no header end", [&] { patch(p("T.DBF"), 32 + 3 * 32, "A"); }, "T.DBF", "cabecera"},
      {"record length", [&] { patch(p("T.DBF"), 10, "\x05"); }, "T.DBF", "longitud del registro"},
      {"memo missing", [&] { std::filesystem::remove(p("T.DBT")); }, "T.DBT", "no encontrado"},
      {"memo pointer", [&] { patch(p("T.DBF"), kHeader + 1 + 8 + 10, "     99999"); }, "T.DBT", "más allá del final"},
      {"memo no end", [&] { patch(p("T.DBT"), 512, std::string(512, 'q')); std::filesystem::resize_file(p("T.DBT"), 1024); }, "T.DBT", "no tiene marca de fin"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.damage();
    std::string file;
    std::string msg = open_error(&file);
    EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    EXPECT_EQ(std::filesystem::path(file).filename(), c.file) << msg;
    TearDown();
  }
}

TEST_F(DamageTest, DamagedNumberIsAnErrorNotAZero) {
  patch(p("T.DBF"), kHeader + 5 * kRecord + 1 + 8, "  ***.**  ");
  auto t = Table::open(p("T.DBF"));
  t->go_to(6);
  try {
    (void)t->n("AMT");
    FAIL();
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("T.DBF: registro 6 campo AMT"), std::string::npos) << e.what();
  }
  EXPECT_THROW(t->sum("AMT"), TableError);
  // Every loop over it names the record: a sum in record order (read from
  // the stored bytes) or in index order, a count by a filter on its value.
  t->set_index({p("T.NTX")});
  for (int order : {0, 1}) {
    t->set_order(order);
    t->set_field_filter(FieldFilter::begins("CODE", "K"));
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE("order " + std::to_string(order) + (pass ? ", a count by its value" : ", a sum"));
      try {
        if (pass == 0) (void)t->sum("AMT");
        if (pass == 1) {
          t->set_field_filter(FieldFilter::equals("AMT", vek::Amount::of(7, 2)));
          (void)t->count();
        }
        ADD_FAILURE() << "no error";
      } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("registro 6 campo AMT"), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(DamageTest, DamagedOrStaleIndexIsRebuiltFromItsTable) {
  auto size = std::filesystem::file_size(p("T.NTX"));
  std::vector<std::function<void()>> damages{
      [&] { patch(p("T.NTX"), fmt::kPageSize + 100, "garbage!"); },                 // a node page
      [&] { std::filesystem::resize_file(p("T.NTX"), size - fmt::kPageSize); },     // cut short
      [&] { patch(p("T.NTX"), 10, "xx"); },                                         // first header copy
      [&] {                                                                         // stale: records added without it
        auto t = Table::open(p("T.DBF"));
        EXPECT_TRUE(t->append_blank());
        t->put("CODE", "K99999");
      },
  };
  for (auto& damage : damages) {
    SetUp();
    damage();
    {
      auto t = Table::open(p("T.DBF"));
      t->set_index({p("T.NTX")});
      ASSERT_TRUE(t->seek("K11234"));
      EXPECT_EQ(t->recno(), 1235u);
      t->go_bottom();
      EXPECT_EQ(t->c("CODE"), t->reccount() == 3001 ? "K99999  " : "K12999  ");
    }
    vek::table::Index fresh(p("T.NTX"), Layout({{"CODE", 'C', 8}, {"AMT", 'N', 10, 2}, {"NOTE", 'M', 10}}));
    fresh.check();
    TearDown();
  }
}

TEST_F(DamageTest, IndexWithoutAReadableKeyIsAnErrorNamingIt) {
  patch(p("T.NTX"), 4, "nothing");
  patch(p("T.NTX"), fmt::kIxHeaderCopy + 4, "nothing");
  std::string file;
  std::string msg = open_error(&file);
  EXPECT_NE(msg.find("expresión de clave"), std::string::npos) << msg;
  EXPECT_EQ(file, p("T.NTX"));
  // Creating it again from its key mends it.
  auto t = Table::open(p("T.DBF"));
  t->index_on("CODE", p("T.NTX"));
  EXPECT_TRUE(t->seek("K1"));
}

// Fails the Nth pwrite, as a full disk would.
struct FailingWrites : Os {
  int left;
  explicit FailingWrites(int n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (--left < 0) {
      errno = ENOSPC;
      return -1;
    }
    return Os::pwrite(fd, buf, n, off);
  }
};

TEST_F(DamageTest, FailedWriteIsReportedAndLeavesFilesThatStillOpen) {
  for (int n : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    SetUp();
    {
      auto t = Table::open(p("T.DBF"), OpenMode::Shared);
      t->set_index({p("T.NTX")});
      t->go_to(2);
      ASSERT_TRUE(t->lock_record());
      t->put("CODE", "A0");
      FailingWrites fail(n);
      OsOverride guard(&fail);
      try {
        t->unlock();  // the write-through of the record and its index entry
        t->go_top();
      } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("no se pudo escribir"), std::string::npos) << e.what();
      }
    }
    // Whatever reached the disk, the table opens and its index agrees or is
    // rebuilt; each record is in the index once.
    auto t = Table::open(p("T.DBF"));
    t->set_index({p("T.NTX")});
    EXPECT_EQ(t->count(), 3000);
    TearDown();
  }
}

// A process killed after its Nth write: later writes never happen.
struct CrashAfter : Os {
  int left;
  explicit CrashAfter(int n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    return --left < 0 ? ssize_t(n) : Os::pwrite(fd, buf, n, off);
  }
  int ftruncate(int fd, off_t len) override { return --left < 0 ? 0 : Os::ftruncate(fd, len); }
};

// Every record is found by its own key, once; the index has no other entry.
void expect_index_agrees(const std::string& dbf, const std::string& ntx) {
  auto t = Table::open(dbf);
  ASSERT_TRUE(t);
  t->set_index({ntx});
  uint32_t n = t->reccount();
  for (uint32_t r = 1; r <= n; ++r) {
    t->set_order(0);
    t->go_to(r);
    std::string key = t->c("CODE");
    if (t->deleted()) continue;
    t->set_order(1);
    ASSERT_TRUE(t->seek_exact(key)) << "record " << r << " key " << key;
    while (!t->eof() && t->recno() != r && t->c("CODE") == key) t->skip();
    EXPECT_EQ(t->recno(), r) << key;
  }
}

TEST_F(DamageTest, KilledAfterAnyWriteTheIndexAgreesWithTheTable) {
  // Shared: a key change, an append and a memo under locks. Exclusive:
  // enough appends that records go out before their index entries.
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    for (int n = 0; n < 14; ++n) {
      SCOPED_TRACE(std::to_string(n) + (mode == OpenMode::Shared ? " shared" : " exclusive"));
      SetUp();
      {
        CrashAfter crash(n);
        OsOverride guard(&crash);
        try {
          auto t = Table::open(p("T.DBF"), mode);
          t->set_index({p("T.NTX")});
          t->go_to(2);
          ASSERT_TRUE(t->lock_record());
          t->put("CODE", "A0");
          t->put("NOTE", "changed");
          ASSERT_TRUE(t->append_blank());
          t->put("CODE", "A1");
          t->unlock();
          if (mode == OpenMode::Exclusive)
            for (int i = 0; i < 200000; ++i) {
              EXPECT_TRUE(t->append_blank());
              t->put("CODE", "B" + std::to_string(i));
            }
          t->commit();
        } catch (const TableError&) {
        }
      }
      expect_index_agrees(p("T.DBF"), p("T.NTX"));
      TearDown();
    }
  }
}

TEST_F(DamageTest, FuzzEntrySurvivesMutatedFiles) {
  std::mt19937 rng(2026);
  for (FuzzFile which : {FuzzFile::Data, FuzzFile::Memo, FuzzFile::Index}) {
    std::string seed_dir = p("seed");
    std::filesystem::create_directory(seed_dir);
    fuzz_seed(seed_dir);
    std::string seed = fuzz_seed_bytes(seed_dir, which);
    for (int round = 0; round < 60; ++round) {
      std::string bytes = seed;
      switch (round % 4) {
        case 0:  // flip a few bits
          for (int k = 0; k < 4; ++k) bytes[rng() % bytes.size()] ^= char(1 << (rng() % 8));
          break;
        case 1:  // cut short
          bytes.resize(rng() % bytes.size());
          break;
        case 2:  // a run of one byte
          for (size_t at = rng() % bytes.size(), k = 0; k < 16 && at + k < bytes.size(); ++k) bytes[at + k] = char(rng());
          break;
        default:  // within the first header bytes, where counts and lengths live
          bytes[rng() % std::min<size_t>(bytes.size(), 64)] = char(rng());
      }
      fuzz_one(seed_dir, which, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
  }
}

}  // namespace
}  // namespace vek::table::testing
