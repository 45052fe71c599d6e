// Swap sets and pack: files of a folder replaced as one, whatever kills the
// process, and records a recovery must not trust.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/table/journal.h"
#include "platform/table/os.h"
#include "platform/table/swap.h"
#include "platform/table/table.h"
#include "tests/platform/table/crashes.h"
#include "tests/platform/table/fixture.h"

namespace vek::table {
namespace {

namespace fs = std::filesystem;
using testing::DieAtCall;
using testing::memory_scratch;

using Snapshot = std::map<std::string, std::string>;  // file name -> bytes

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Files by their path under `dir`; a folder as its name and "/".
Snapshot snapshot(const std::string& dir) {
  Snapshot s;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_directory()) s[rel + "/"] = "";
    else s[rel] = bytes_of(e.path().string());
  }
  return s;
}

void restore(const std::string& dir, const Snapshot& s) {
  for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (auto& [n, b] : s)
    if (n.back() == '/') fs::create_directories(dir + n);
  for (auto& [n, b] : s)
    if (n.back() != '/') std::ofstream(dir + n, std::ios::binary) << b;
}

// Runs `fn` in a child killed at call `n`; true when it was killed.
template <class Fn>
bool killed_at(long n, Fn fn) {
  const int status = testing::status_of_child<DieAtCall>(n, fn);
  EXPECT_NE(status, 5) << "the operation failed at call " << n;
  return status == 3;
}

// A movement-like table: code, name, record number; two index files.
void movement(const std::string& dir, int rows, const std::vector<int>& deleted) {
  Table::create(dir + "T.DBF", {{"CODE", 'C', 8}, {"NAME", 'C', 10}, {"HOREGI", 'N', 7}});
  auto t = Table::open(dir + "T.DBF");
  for (int i = 1; i <= rows; ++i) {
    ASSERT_TRUE(t->append_blank());
    t->put("CODE", "C" + std::to_string(100 - i));
    t->put("NAME", "N" + std::to_string(i % 3));
    t->put("HOREGI", Amount::of(i));
  }
  for (int r : deleted) {
    t->go_to(uint32_t(r));
    t->delete_record();
  }
  t->index_on("NAME+CODE", dir + "T2.NTX");
  t->index_on("CODE", dir + "T1.NTX");
}

void pack_with_renumbering(const std::string& dir) {
  auto t = Table::open(dir + "T.DBF");
  if (!t) throw std::runtime_error("busy");
  t->set_index({dir + "T1.NTX", dir + "T2.NTX"});
  t->pack([](Table& r) { r.put("HOREGI", Amount::of(r.recno())); });
}

// Which side every file is on: 0 old, 1 new, -1 neither or a mix.
int side(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
  auto equal = [&](const Snapshot& s) {
    for (auto& [n, b] : s) {
      auto it = now.find(n);
      if (it == now.end() || it->second != b) return false;
    }
    return now.size() == s.size();
  };
  return equal(before) ? 0 : equal(after) ? 1 : -1;
}

std::string describe(const Snapshot& s) {
  std::string out;
  for (auto& [n, b] : s) out += n + "(" + std::to_string(b.size()) + ") ";
  return out;
}

class SwapTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = memory_scratch("vekswap"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(SwapTest, PackDropsDeletedRowsRenumbersAndRebuildsEveryIndex) {
  movement(dir, 6, {2, 5});
  pack_with_renumbering(dir);
  auto t = Table::open(dir + "T.DBF");
  t->set_index({dir + "T2.NTX", dir + "T1.NTX"});
  EXPECT_EQ(t->reccount(), 4u);
  std::string seen;
  for (t->go_top(); !t->eof(); t->skip())
    seen += rtrim(t->c("NAME")) + "/" + rtrim(t->c("CODE")) + "/" + std::to_string(t->n("HOREGI").units()) + " ";
  // Records 1 3 4 6 became 1 2 3 4; the second index orders by name.
  EXPECT_EQ(seen, "N0/C94/4 N0/C97/2 N1/C96/3 N1/C99/1 ");
  t->set_order(2);
  for (const char* code : {"C99", "C97", "C96", "C94"}) EXPECT_TRUE(t->seek_exact(code)) << code;
  EXPECT_FALSE(t->seek_exact("C98"));
  for (auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().filename().string().substr(0, 2), "VS");
}

TEST_F(SwapTest, PackedTableStaysHeldAndKeepsItsMemos) {
  Table::create(dir + "M.DBF", {{"CODE", 'C', 4}, {"TEXT", 'M', 10}});
  {
    auto t = Table::open(dir + "M.DBF");
    for (const char* c : {"A", "B", "C"}) {
      ASSERT_TRUE(t->append_blank());
      t->put("CODE", c);
      t->put("TEXT", std::string("memo of ") + c);
    }
    t->go_to(1);
    t->delete_record();
    t->pack();
    EXPECT_EQ(Table::open(dir + "M.DBF", OpenMode::Shared), nullptr);  // still ours
    t->go_top();
    EXPECT_EQ(t->m("TEXT"), "memo of B");
    ASSERT_TRUE(t->append_blank());  // the table goes on working
    t->put("CODE", "D");
  }
  auto t = Table::open(dir + "M.DBF", OpenMode::Shared);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->reccount(), 3u);
  t->go_to(2);
  EXPECT_EQ(t->m("TEXT"), "memo of C");
}

TEST_F(SwapTest, HeldTableRefusesOthersThroughTheRenameAndUntilLetGo) {
  movement(dir, 2, {});
  Snapshot before = snapshot(dir);
  auto old = Table::open(dir + "T.DBF");
  SwapSet swap(dir);
  std::string tmp = swap.beside(dir + "t.dbf");  // found without regard to case
  EXPECT_EQ(fs::path(tmp).parent_path().filename().string().substr(0, 2), "VS");
  Table::create(tmp, {{"CODE", 'C', 8}});
  auto fresh = Table::open(tmp);
  ASSERT_TRUE(fresh->append_blank());
  fresh->put("CODE", "NEW");
  swap.hold(std::move(fresh));
  swap.commit();
  old.reset();
  EXPECT_EQ(Table::open(dir + "T.DBF", OpenMode::Shared), nullptr);
  auto tables = swap.take_tables();
  ASSERT_EQ(tables.size(), 1u);
  tables.clear();
  auto t = Table::open(dir + "T.DBF", OpenMode::Shared);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(rtrim(t->c("CODE")), "NEW");
  EXPECT_EQ(bytes_of(dir + "T1.NTX"), before["T1.NTX"]);  // not in the set: untouched
}

TEST_F(SwapTest, UncommittedSetLeavesNothing) {
  movement(dir, 3, {1});
  Snapshot before = snapshot(dir);
  {
    SwapSet swap(dir);
    std::ofstream(swap.beside(dir + "T.DBF")) << "half written";
    std::ofstream(swap.beside(dir + "T1.NTX")) << "half written";
  }
  EXPECT_EQ(side(snapshot(dir), before, before), 0) << describe(snapshot(dir));
}

// A full disk while the new files are written: the cause is told, nothing changes.
struct FullDisk : Os {
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override {
    char link[64], path[512] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t len = ::readlink(link, path, sizeof path - 1);
    if (len > 0 && std::strstr(path, "/VS") && !std::strstr(path, ".SWP") && std::strstr(path, ".DBF")) {
      errno = ENOSPC;
      return -1;
    }
    return Os::pwrite(fd, b, n, o);
  }
};

TEST_F(SwapTest, FullDiskBeforeTheRecordChangesNothingAndSaysWhy) {
  movement(dir, 5, {2});
  Snapshot before = snapshot(dir);
  FullDisk full;
  {
    OsOverride guard(&full);
    try {
      pack_with_renumbering(dir);
      ADD_FAILURE() << "pack reported success on a full disk";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find("espacio"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(side(snapshot(dir), before, before), 0) << describe(snapshot(dir));
}

// Every call that changes the disk, killed in turn, then every call of the
// recovery that follows: each file is wholly old or wholly new, all on one
// side, and no temporary or record is left.
TEST_F(SwapTest, KillAtEveryStepOfPackAndOfItsRecovery) {
  movement(dir, 7, {1, 4, 7});
  const Snapshot before = snapshot(dir);
  long total = 0;
  {
    DieAtCall count;
    OsOverride guard(&count);
    pack_with_renumbering(dir);
    total = count.calls;
  }
  const Snapshot after = snapshot(dir);
  ASSERT_NE(before.at("T.DBF"), after.at("T.DBF"));
  ASSERT_NE(before.at("T1.NTX"), after.at("T1.NTX"));
  ASSERT_GT(total, 5);
  int olds = 0, news = 0;
  for (long n = 0; n < total; ++n) {
    restore(dir, before);
    ASSERT_TRUE(killed_at(n, [&] { pack_with_renumbering(dir); }));
    const Snapshot dead = snapshot(dir);
    for (long m = 0;; ++m) {
      restore(dir, dead);
      bool killed = killed_at(m, [&] { recover_swaps(dir + "T.DBF"); });
      recover_swaps(dir + "T.DBF");
      int s = side(snapshot(dir), before, after);
      ASSERT_NE(s, -1) << "killed at " << n << ", recovery killed at " << m << ": " << describe(snapshot(dir));
      (s == 0 ? olds : news)++;
      if (!killed) break;
    }
  }
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
  // And the table a recovery leaves is whole: every index finds every row.
  restore(dir, after);
  auto t = Table::open(dir + "T.DBF");
  t->set_index({dir + "T1.NTX"});
  for (uint32_t r = 1; r <= t->reccount(); ++r) {
    t->go_to(r);
    std::string code = t->c("CODE");
    EXPECT_TRUE(t->seek_exact(code));
    EXPECT_EQ(t->recno(), r);
  }
}

// A table packed and then written in a write group by the same open: a
// kill in the group's commit leaves a journal that names the table's own
// file, so the next open rolls it back instead of refusing the folder.
TEST_F(SwapTest, APackedTableJournalsItsOwnName) {
  movement(dir, 4, {2});
  for (long n = 1; n < 40; n += 3) {
    SCOPED_TRACE(n);
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    movement(dir, 4, {2});
    const int status = testing::status_of_child<DieAtCall>(-1, [&] {
      auto t = Table::open(dir + "T.DBF");
      t->set_index({dir + "T1.NTX"});
      t->pack();
      WriteGroup g;
      if (!g.lock({t.get()})) ::_exit(4);
      t->go_to(1);
      t->put("NAME", "CHANGED");
      DieAtCall die(n);
      OsOverride guard(&die);
      g.commit();
    });
    ASSERT_TRUE(status == 0 || status == 3) << status;
    auto t = Table::open(dir + "T.DBF");  // throws when a journal is refused
    ASSERT_TRUE(t);
    t->go_to(1);
    const std::string name = rtrim(t->c("NAME"));
    EXPECT_TRUE(name == "N1" || name == "CHANGED") << name;
    if (status == 0) break;
  }
}

std::string record_text(const std::vector<std::string>& names, bool good_crc) {
  std::string body = "VEKSWAP1\n";
  for (auto& n : names) body += n + "\n";
  uLong c = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  char b[24];
  std::snprintf(b, sizeof b, "CRC %08lX\n", static_cast<unsigned long>(good_crc ? c : c + 1));
  return body + b;
}

TEST_F(SwapTest, PlantedRecordIsRefusedAndLeftInPlace) {
  const std::string id = "00000000000000AB";
  struct Case {
    const char* what;
    std::vector<std::string> names;
    bool good_crc;
    bool link;         // the named target is a symbolic link
    bool folder_link;  // the set's sub-folder is a link to another folder
  } cases[] = {
      {"bad checksum", {"T.DBF"}, false, false, false},
      {"a path out of the folder", {"../T.DBF"}, true, false, false},
      {"a sub-folder", {"sub/T.DBF"}, true, false, false},
      {"a link as target", {"L.DBF"}, true, true, false},
      {"a link as the set's folder", {"T.DBF"}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    movement(dir, 2, {});
    fs::create_directory(dir + "sub");
    if (c.folder_link) {
      fs::create_directory(dir + "elsewhere");
      std::ofstream(dir + "elsewhere/T.DBF") << "planted";
      fs::create_directory_symlink(dir + "elsewhere", dir + "VS" + id);
    } else {
      fs::create_directory(dir + "VS" + id);
      std::ofstream(dir + "VS" + id + "/" + c.names[0].substr(c.names[0].find_last_of('/') + 1)) << "planted";
    }
    if (c.link) fs::create_symlink("/etc/hostname", dir + "L.DBF");
    const std::string record = dir + "VS" + id + ".SWP";
    std::ofstream(record, std::ios::binary) << record_text(c.names, c.good_crc);
    const Snapshot before = snapshot(dir);
    try {
      auto t = Table::open(dir + "T.DBF");
      ADD_FAILURE() << "opened past a planted record";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find("VS" + id + ".SWP"), std::string::npos) << e.what();
    }
    EXPECT_EQ(side(snapshot(dir), before, before), 0);
  }
}

TEST_F(SwapTest, RecordOfADeadSetBeforeItsNamesIsCleared) {
  movement(dir, 2, {});
  const Snapshot before = snapshot(dir);
  const std::string id = "00000000000000CD";
  std::ofstream(dir + "VS" + id + ".SWP");
  fs::create_directory(dir + "VS" + id);
  std::ofstream(dir + "VS" + id + "/T.DBF") << "half written";
  EXPECT_EQ(recover_swaps(dir + "T.DBF"), 1);
  EXPECT_EQ(side(snapshot(dir), before, before), 0) << describe(snapshot(dir));
}

}  // namespace
}  // namespace vek::table
