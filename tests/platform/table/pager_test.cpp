// The block cache against a plain copy of the file: random reads, writes,
// flushes, trims, truncations and scans, with a budget small enough that
// blocks come and go all the time (the flat table's removals shift entries
// back; a fault there loses a block or finds the wrong one), and the clean
// copies a write group journals as before-images.
#include <random>

#include "fixture.h"
#include "platform/table/file.h"
#include "platform/table/os.h"

namespace vek::table::testing {
namespace {

class PagerTest : public TableTest {
 protected:
  static constexpr size_t kBlock = 64, kBudget = 16 * kBlock;
  std::string on_disk() {
    File f(p("P.BIN"), false);
    std::string b(f.size(), '\0');
    f.read_exact(0, b.data(), b.size());
    return b;
  }
};

TEST_F(PagerTest, ReadsWhatWasWrittenThroughEvictionsScansAndTruncations) {
  File f(p("P.BIN"), true);
  Pager pg(f, kBlock, kBudget);
  std::string model;  // the file as the cache must show it
  std::mt19937_64 rng(7);
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int op = int(rng() % 100);
    if (op < 35) {  // a write somewhere, often past the end
      uint64_t off = rng() % (model.size() + 3 * kBlock);
      std::string bytes(1 + rng() % (2 * kBlock), char('a' + rng() % 26));
      pg.write(off, bytes.data(), bytes.size());
      if (model.size() < off + bytes.size()) model.resize(off + bytes.size(), '\0');
      model.replace(off, bytes.size(), bytes);
    } else if (op < 75 && !model.empty()) {  // a read
      uint64_t off = rng() % model.size();
      size_t n = 1 + rng() % std::min<size_t>(model.size() - off, 3 * kBlock);
      std::string got(n, '\0');
      pg.read(off, got.data(), n);
      ASSERT_EQ(got, model.substr(off, n));
      // The same bytes read around the cache, past the end too.
      std::string around(n + kBlock, 'x');
      pg.read_around(off, around.data(), around.size());
      ASSERT_EQ(around, (model + std::string(kBlock, '\0')).substr(off, around.size()));
    } else if (op < 85) {  // a scan from the start, block after block
      std::string got(model.size(), '\0');
      for (uint64_t off = 0; off < model.size(); off += 10)
        pg.read(off, got.data() + off, std::min<size_t>(10, model.size() - off));
      size_t bad = 0;
      while (bad < got.size() && got[bad] == model[bad]) ++bad;
      ASSERT_EQ(bad, got.size()) << "first difference in a scan of " << model.size() << " bytes";
    } else if (op < 93) {
      pg.flush();
      ASSERT_EQ(on_disk(), model);
      pg.trim();
      ASSERT_LE(pg.cached_bytes(), kBudget);
    } else if (op < 97 && !model.empty()) {  // truncation, as the engine does it
      pg.flush();
      uint64_t n = rng() % model.size();
      f.truncate(n);
      pg.set_size(n);
      model.resize(n);
    } else {
      pg.flush();
      pg.drop();
    }
    ASSERT_EQ(pg.size(), model.size());
  }
  pg.flush();
  EXPECT_EQ(on_disk(), model);
}

// A file's writes as its hook sees them, with the clean copies handed along.
struct Seen : WriteHook {
  struct Write {
    uint64_t off;
    std::string bytes, before;
  };
  std::vector<Write> writes;
  bool intercept(const File&, uint64_t off, const void* buf, size_t n, const void* before) override {
    writes.push_back({off, std::string(static_cast<const char*>(buf), n),
                      before ? std::string(static_cast<const char*>(before), n) : std::string()});
    return false;
  }
  void before_truncate(const File&, uint64_t) override {}
};

TEST_F(PagerTest, KeptOriginalsAreTheFilesBytesBeforeTheChange) {
  File f(p("P.BIN"), true);
  std::string start(10 * kBlock, '\0');
  for (size_t i = 0; i < start.size(); ++i) start[i] = char('A' + i % 26);
  f.write(0, start.data(), start.size());
  Pager pg(f, kBlock, kBudget);
  std::string scratch(kBlock, '\0');
  pg.read(2 * kBlock, scratch.data(), kBlock);  // cached before the group
  pg.keep_originals(true);
  Seen seen;
  f.set_hook(&seen);
  pg.write(2 * kBlock + 5, "xyz", 3);                        // a cached block
  pg.write(2 * kBlock + 9, "q", 1);                          // changed twice: the first copy stays
  pg.write(5 * kBlock + 1, "k", 1);                          // read in for the write
  pg.write(12 * kBlock, std::string(kBlock, 'n').data(), kBlock);  // past the end: nothing to keep
  pg.flush();
  f.set_hook(nullptr);
  pg.keep_originals(false);
  ASSERT_EQ(seen.writes.size(), 3u);  // the run 10..12 goes out per block, each with its own copy
  std::map<uint64_t, std::string> before;
  for (auto& w : seen.writes) before[w.off] = w.before;
  EXPECT_EQ(before[2 * kBlock], start.substr(2 * kBlock, kBlock));
  EXPECT_EQ(before[5 * kBlock], start.substr(5 * kBlock, kBlock));
  EXPECT_EQ(before[12 * kBlock], "");
  // Not kept: no copies.
  seen.writes.clear();
  f.set_hook(&seen);
  pg.write(3 * kBlock, "w", 1);
  pg.flush();
  f.set_hook(nullptr);
  ASSERT_EQ(seen.writes.size(), 1u);
  EXPECT_EQ(seen.writes[0].before, "");
}

// A write that begins a block past the file's end reads nothing of it; one
// into the block the file ends in reads only up to that end. (An append's
// new block: the file has nothing there, and asking it costs a call.)
TEST_F(PagerTest, ABlockPastTheFilesEndIsNotReadFromIt) {
  struct CountReads : Os {
    std::vector<size_t> reads;
    ssize_t pread(int fd, void* buf, size_t n, off_t off) override {
      const ssize_t got = Os::pread(fd, buf, n, off);
      reads.push_back(size_t(got));
      return got;
    }
  } os;
  File f(p("P.BIN"), true);
  const std::string start(100, 'a');
  f.write(0, start.data(), start.size());
  Pager pg(f, kBlock, kBudget);
  std::string model = start;
  auto put = [&](uint64_t off, const std::string& bytes) {
    pg.write(off, bytes.data(), bytes.size());
    if (model.size() < off + bytes.size()) model.resize(off + bytes.size(), '\0');
    model.replace(off, bytes.size(), bytes);
  };
  const struct {
    uint64_t off;
    std::string bytes;
    std::vector<size_t> reads;  // what the file was asked for
  } cases[] = {
      {2 * kBlock + 3, "x", {}},     // past the end (100)
      {kBlock + 10, "y", {100 - kBlock}},  // the block the file ends in: its part only
      {5, "z", {kBlock}},             // a whole block of the file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.off);
    OsOverride guard(&os);
    os.reads.clear();
    put(c.off, c.bytes);
    EXPECT_EQ(os.reads, c.reads);
  }
  pg.flush();
  EXPECT_EQ(on_disk(), model);
  {
    // The flushed writes moved the end: the next block is still new.
    OsOverride guard(&os);
    os.reads.clear();
    put(3 * kBlock + 1, "w");
    EXPECT_EQ(os.reads, std::vector<size_t>{});
  }
  pg.flush();
  EXPECT_EQ(on_disk(), model);
  // Another open lengthens the file: once the cache is dropped (as a
  // refresh does), its bytes are read.
  {
    File other(p("P.BIN"), false);
    const std::string more(kBlock, 'm');
    other.write(4 * kBlock, more.data(), more.size());
    model.resize(4 * kBlock, '\0');
    model += more;
  }
  pg.drop();
  std::string got(model.size(), '\0');
  pg.read(0, got.data(), got.size());
  EXPECT_EQ(got, model);
}

}  // namespace
}  // namespace vek::table::testing
