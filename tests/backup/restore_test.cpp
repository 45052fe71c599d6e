// The backup of the demo's year and its restore: what the archive holds,
// the round trip, the safety archives, archives that must be refused with
// the books untouched, a year in use, and a restore killed at each step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "backup/copy.h"
#include "backup/file_list.h"
#include "backup/restore.h"
#include "platform/output/output.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "tests/backup/zip_maker.h"
#include "tests/support/fixture.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using namespace vek::backup;
using table::OpenMode;
using table::Table;

class RestoreTest : public vek::testing::DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    set = {"01", tree.year(), tree.company_folder()};
    dir = tree.path(tree.company_folder());
    archive = tree.root() + "/" + archive_name("01", tree.year());
  }
  std::string f(const std::string& name) const { return dir + "/" + name; }
  std::string name(const std::string& kind, const std::string& period = "") const {
    return kind + "01" + tree.year() + period;
  }
  // The year's accounts master gets one more row, so the books differ.
  void change_books(const std::string& code = "99999999*") {
    auto t = Table::open(f(name("HM") + ".DBF"), OpenMode::Exclusive);
    t->set_index({f(name("HM") + ".NTX")});
    EXPECT_TRUE(t->append_blank());
    t->put("HMCODIGO", code);
    t->put("HMCUENTA", "CAMBIO DESPUES DE LA COPIA");
    t->commit();
  }
  long master_rows() {
    auto t = Table::open(f(name("HM") + ".DBF"), OpenMode::Shared);
    return t->count();
  }
  bool master_has(const std::string& code) {
    auto t = Table::open(f(name("HM") + ".DBF"), OpenMode::Shared);
    t->set_index({f(name("HM") + ".NTX")});
    return t->seek_exact(code);
  }
  // The folder's files by name, each as its size and CRC-32 (a failure
  // names the files that differ without printing them).
  std::map<std::string, std::string> books() const {
    std::map<std::string, std::string> out;
    for (const auto& [n, bytes] : folder_files(dir)) {
      uint32_t crc = 0;
      uint64_t size = 0;
      file_crc(dir + "/" + n, crc, size);
      out[n] = std::to_string(size) + ":" + std::to_string(crc);
    }
    return out;
  }
  void backup_now() { ASSERT_EQ(write_backup(set, archive).status, CopyStatus::Written); }

  catalog::YearSet set;
  std::string dir, archive;
};

TEST_F(RestoreTest, BackupHoldsTheYearsFilesInListOrderAsTheyAre) {
  auto out = write_backup(set, archive);
  ASSERT_EQ(out.status, CopyStatus::Written) << out.message;
  test::expect_unzip_agrees(archive);

  std::vector<std::string> expected;
  for (const std::string& n : ARCHIVO("01", tree.year()))
    if (fs::exists(f(n))) expected.push_back(n);
  // The demo's set has no index of the document registry: 97 files.
  EXPECT_EQ(expected.size(), 97u);
  EXPECT_EQ(out.files, 97);

  ArchiveReader r(archive);
  std::vector<std::string> stored;
  for (const Entry& e : r.entries()) stored.push_back(e.name);
  EXPECT_EQ(stored, expected);
  for (size_t i = 0; i < r.entries().size(); ++i) {
    std::string copy = tree.root() + "/x" + std::to_string(i);
    r.extract(i, copy);
    EXPECT_EQ(read_bytes(copy), read_bytes(f(stored[i]))) << stored[i];
  }
}

TEST_F(RestoreTest, AYearWithoutBudgetIsPackedWithoutIt) {
  fs::remove(f(name("HY") + ".DBF"));
  fs::remove(f(name("HY") + ".NTX"));
  auto out = write_backup(set, archive);
  ASSERT_EQ(out.status, CopyStatus::Written);
  EXPECT_EQ(out.files, 95);
  EXPECT_EQ(ArchiveReader(archive).entries().size(), 95u);
}

TEST_F(RestoreTest, BackupReplacesAnOldArchiveOnlyWhenDone) {
  std::ofstream(archive) << "old";
  backup_now();
  EXPECT_EQ(ArchiveReader(archive).entries().size(), 97u);
  // An archive named like a data file of the year would destroy it.
  auto out = write_backup(set, f(name("HM") + ".DBF"));
  EXPECT_EQ(out.status, CopyStatus::Failed);
  EXPECT_GT(master_rows(), 0);
}

TEST_F(RestoreTest, RoundTripPutsTheBackedUpBooksBack) {
  backup_now();
  auto before = books();
  long rows = master_rows();
  change_books();
  ASSERT_EQ(master_rows(), rows + 1);
  auto changed = books();

  auto out = restore_archive(set, archive);
  ASSERT_EQ(out.status, RestoreStatus::Restored) << out.message;
  EXPECT_EQ(out.files, 97);
  EXPECT_EQ(out.safety, "ARCH0001.ZIP");
  EXPECT_EQ(books(), before);
  EXPECT_EQ(master_rows(), rows);
  EXPECT_FALSE(master_has("99999999*"));

  // The safety archive holds the books as they were just before.
  ArchiveReader safety(f("RESPALDO/ARCH0001.ZIP"));
  for (size_t i = 0; i < safety.entries().size(); ++i) {
    std::string copy = tree.root() + "/s" + std::to_string(i);
    safety.extract(i, copy);
    uint32_t crc = 0;
    uint64_t size = 0;
    file_crc(copy, crc, size);
    EXPECT_EQ(std::to_string(size) + ":" + std::to_string(crc), changed[safety.entries()[i].name])
        << safety.entries()[i].name;
  }
  // Nothing of the restore's own work is left behind.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(f("RESPALDO"))) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"ARCH0001.ZIP"});
  EXPECT_FALSE(restore_pending(set));
}

// Whatever the umask of the workstation that runs them, the archives and
// the restored books keep the tree's mode: the group writes, others have
// nothing (another workstation's user must be able to post after a restore).
TEST_F(RestoreTest, ArchivesAndRestoredFilesKeepTheTreesMode) {
  const mode_t was = ::umask(022);
  backup_now();
  auto out = restore_archive(set, archive);
  ::umask(was);
  ASSERT_EQ(out.status, RestoreStatus::Restored) << out.message;
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
  };
  EXPECT_EQ(mode(archive), 0660u);
  EXPECT_EQ(mode(f("RESPALDO/ARCH0001.ZIP")), 0660u);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(mode(e.path().string()), 0660u) << e.path();
  }
  EXPECT_GE(files, 97);
}

TEST_F(RestoreTest, SafetyArchivesTakeTheFirstFreeNumber) {
  backup_now();
  EXPECT_EQ(restore_archive(set, archive).safety, "ARCH0001.ZIP");
  EXPECT_EQ(restore_archive(set, archive).safety, "ARCH0002.ZIP");
  std::ofstream(f("RESPALDO/ARCH0003.ZIP")) << "someone's";
  EXPECT_EQ(restore_archive(set, archive).safety, "ARCH0004.ZIP");
  fs::remove(f("RESPALDO/ARCH0002.ZIP"));
  EXPECT_EQ(restore_archive(set, archive).safety, "ARCH0002.ZIP");
  EXPECT_EQ(read_bytes(f("RESPALDO/ARCH0003.ZIP")), "someone's");
}

TEST_F(RestoreTest, AnArchiveWithoutIndexesGetsThemRebuilt) {
  // The books' indexes must never be left over records they do not index:
  // an archive of data files alone has its indexes built anew.
  change_books("12345678*");
  backup_now();
  ArchiveReader r(archive);
  std::vector<ZipItem> only_data;
  for (size_t i = 0; i < r.entries().size(); ++i) {
    const std::string& n = r.entries()[i].name;
    if (n.find(".NTX") != std::string::npos) continue;
    r.extract(i, tree.root() + "/d");
    only_data.push_back({n, read_bytes(tree.root() + "/d")});
    fs::remove(tree.root() + "/d");
  }
  std::string data_only = tree.root() + "/DATA.ZIP";
  make_zip(data_only, only_data);
  // The current index knows nothing of the archive's extra row.
  auto t = Table::open(f(name("HM") + ".DBF"), OpenMode::Exclusive);
  t->set_index({f(name("HM") + ".NTX")});
  ASSERT_TRUE(t->seek_exact("12345678*"));
  t->delete_record();
  t->pack();
  t.reset();
  ASSERT_FALSE(master_has("12345678*"));

  ASSERT_EQ(restore_archive(set, data_only).status, RestoreStatus::Restored);
  EXPECT_TRUE(master_has("12345678*"));
}

struct BadArchive {
  const char* what;
  std::function<std::vector<ZipItem>(const std::string& yy, const std::string& hm)> items;
  ArchiveVerdict verdict;
};

TEST_F(RestoreTest, RefusesArchivesThatAreNotThisYearsBackupAndChangesNothing) {
  const std::string yy = tree.year();
  const std::string hm = read_bytes(f(name("HM") + ".DBF"));
  const BadArchive cases[] = {
      {"a parent folder", [](auto yy, auto hm) { return std::vector<ZipItem>{{"HM01" + yy + ".DBF", hm}, {"../HE01" + yy + ".DBF", "x"}}; }, ArchiveVerdict::Foreign},
      {"a parent folder, backslashes", [](auto yy, auto hm) { return std::vector<ZipItem>{{"..\\HM01" + yy + ".DBF", hm}}; }, ArchiveVerdict::Foreign},
      {"an absolute name", [](auto yy, auto hm) { return std::vector<ZipItem>{{"/tmp/HM01" + yy + ".DBF", hm}}; }, ArchiveVerdict::Foreign},
      {"a drive", [](auto yy, auto hm) { return std::vector<ZipItem>{{"C:HM01" + yy + ".DBF", hm}}; }, ArchiveVerdict::Foreign},
      {"a folder", [](auto yy, auto hm) { return std::vector<ZipItem>{{"VEK01/HM01" + yy + ".DBF", hm}}; }, ArchiveVerdict::Foreign},
      {"another company", [](auto yy, auto hm) { return std::vector<ZipItem>{{"HM02" + yy + ".DBF", hm}, {"HE02" + yy + ".DBF", "x"}}; }, ArchiveVerdict::Foreign},
      {"another year", [](auto, auto hm) { return std::vector<ZipItem>{{"HM0111.DBF", hm}}; }, ArchiveVerdict::Foreign},
      {"a file not of the list", [](auto yy, auto hm) { return std::vector<ZipItem>{{"HM01" + yy + ".DBF", hm}, {"VEKTORA.EXE", "MZ"}}; }, ArchiveVerdict::Foreign},
      {"a name twice", [](auto yy, auto hm) { return std::vector<ZipItem>{{"HM01" + yy + ".DBF", hm}, {"hm01" + yy + ".dbf", hm}}; }, ArchiveVerdict::Duplicate},
      {"no accounts master", [](auto yy, auto) { return std::vector<ZipItem>{{"HE01" + yy + ".DBF", "x"}}; }, ArchiveVerdict::NoMaster},
  };
  const auto before = books();
  for (const auto& c : cases) {
    std::string path = tree.root() + "/BAD.ZIP";
    make_zip(path, c.items(yy, hm));
    EXPECT_EQ(check_archive(set, path).verdict, c.verdict) << c.what;
    auto out = restore_archive(set, path);
    EXPECT_EQ(out.status, RestoreStatus::Refused) << c.what;
    EXPECT_EQ(out.verdict, c.verdict) << c.what;
    EXPECT_EQ(books(), before) << c.what;
    EXPECT_FALSE(fs::exists(f("RESPALDO/ARCH0001.ZIP"))) << c.what;
    EXPECT_FALSE(fs::exists(tree.root() + "/HE01" + yy + ".DBF")) << c.what;
  }
  // An archive with no entries: the end record alone.
  std::ofstream(tree.root() + "/EMPTY.ZIP", std::ios::binary) << std::string("PK\x05\x06", 4) << std::string(18, '\0');
  EXPECT_EQ(restore_archive(set, tree.root() + "/EMPTY.ZIP").verdict, ArchiveVerdict::Empty);
  std::ofstream(tree.root() + "/NOTZIP.ZIP") << "just text";
  EXPECT_EQ(restore_archive(set, tree.root() + "/NOTZIP.ZIP").verdict, ArchiveVerdict::Unreadable);
  EXPECT_EQ(books(), before);
}

TEST_F(RestoreTest, ADamagedEntryStopsTheRestoreBeforeAnyFileMoves) {
  backup_now();
  // The archive as a stored copy whose accounts master has one byte changed.
  ArchiveReader r(archive);
  std::vector<ZipItem> items;
  for (size_t i = 0; i < r.entries().size(); ++i) {
    r.extract(i, tree.root() + "/e");
    items.push_back({r.entries()[i].name, read_bytes(tree.root() + "/e"), true});
    fs::remove(tree.root() + "/e");
  }
  std::string path = tree.root() + "/CRC.ZIP";
  make_zip(path, items);
  std::string bytes = read_bytes(path);
  size_t at = bytes.find(name("HM") + ".DBF");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 10 + 40] ^= 0x01;  // inside the header of the stored table
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  change_books();
  const auto before = books();
  auto out = restore_archive(set, path);
  EXPECT_EQ(out.status, RestoreStatus::Unchanged);
  EXPECT_NE(out.message.find(name("HM") + ".DBF"), std::string::npos) << out.message;
  EXPECT_EQ(books(), before);
  EXPECT_FALSE(fs::exists(f("RESPALDO/ARCH0001.ZIP")));
  EXPECT_FALSE(restore_pending(set));
}

// Another process with one table of the year open: the restore is refused
// and names it; the backup too when that process is writing.
TEST_F(RestoreTest, AYearInUseIsNotRestored) {
  backup_now();
  change_books();
  const auto before = books();
  int go[2], ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    auto t = Table::open(f(name("HO", "03") + ".DBF"), OpenMode::Shared);
    t->go_top();
    if (!t->lock_file()) _exit(3);  // a posting under way
    char b = 1;
    if (write(ready[1], &b, 1) != 1 || read(go[0], &b, 1) != 1) _exit(2);
    _exit(0);
  }
  char b;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  auto out = restore_archive(set, archive);
  EXPECT_EQ(out.status, RestoreStatus::LockRefused);
  EXPECT_EQ(out.busy, name("HO", "03"));
  EXPECT_EQ(books(), before);
  auto copy = write_backup(set, tree.root() + "/OTHER.ZIP");
  EXPECT_EQ(copy.status, CopyStatus::LockRefused);
  EXPECT_FALSE(fs::exists(tree.root() + "/OTHER.ZIP"));
  ASSERT_EQ(write(go[1], &b, 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(restore_archive(set, archive).status, RestoreStatus::Restored);
}

TEST_F(RestoreTest, ABackupReadsWhileOthersOnlyRead) {
  auto reader = Table::open(f(name("HM") + ".DBF"), OpenMode::Shared);
  EXPECT_EQ(write_backup(set, archive).status, CopyStatus::Written);
  // ...and while the backup holds the year, nobody writes.
  auto hold = catalog::YearHold::take(set, catalog::HoldKind::Snapshot);
  ASSERT_TRUE(hold);
  EXPECT_FALSE(reader->lock_file());
  EXPECT_FALSE(reader->append_blank());
  hold.reset();
  EXPECT_TRUE(reader->lock_file());
}

// ---- a restore killed part-way ---------------------------------------------------

std::string g_kill_at;
void kill_at(const std::string& step) {
  if (step == g_kill_at) _exit(9);
}

struct KillCase {
  std::string step;
  bool master_missing;  // what VEKTORA finds before recovery
  bool restored;        // the books after recovery: the archive's (else as before)
};

TEST_F(RestoreTest, ARestoreKilledPartWayLeavesTheBooksWhole) {
  backup_now();
  const auto archived = books();
  change_books();
  const auto before = books();
  const std::string first_moved = "moved:" + name("HE") + ".DBF";
  // The boundaries of the restore's states: before its mark, marked, the
  // accounts master taken away, files half moved, committed.
  const KillCase cases[] = {
      {"safe", false, false},     {"marked", false, false},   {"taken", true, false},
      {first_moved, true, false}, {"committed", false, true},
  };
  for (const auto& c : cases) {
    pid_t pid = fork();
    if (pid == 0) {
      reset_db();
      g_kill_at = c.step;
      set_step_hook(kill_at);
      restore_archive(set, archive);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << c.step << " was not reached";
    EXPECT_EQ(!fs::exists(f(name("HM") + ".DBF")), c.master_missing) << c.step;

    auto rec = recover(set);
    EXPECT_NE(rec.status, RecoverStatus::Failed) << c.step << ": " << rec.message;
    EXPECT_FALSE(restore_pending(set)) << c.step;
    auto now = books();
    EXPECT_EQ(now, c.restored ? archived : before) << c.step;
    // Put the changed books back for the next case, and no leftovers.
    if (c.restored) {
      ASSERT_EQ(restore_archive(set, f("RESPALDO/ARCH0001.ZIP")).status, RestoreStatus::Restored);
    }
    fs::remove_all(f("RESPALDO"));
    ASSERT_EQ(books(), before);
  }
}

// A failure while the files move: the books are put back at once.
TEST_F(RestoreTest, AFailureWhileMovingPutsTheBooksBack) {
  backup_now();
  change_books();
  const auto before = books();
  static bool failed;
  failed = false;
  set_step_hook([](const std::string& step) {
    if (!failed && step.rfind("moved:HO", 0) == 0) {
      failed = true;
      throw std::runtime_error("disk gone");
    }
  });
  auto out = restore_archive(set, archive);
  set_step_hook(nullptr);
  EXPECT_EQ(out.status, RestoreStatus::PutBack);
  EXPECT_EQ(out.safety, "ARCH0001.ZIP");
  EXPECT_NE(out.message.find("disk gone"), std::string::npos);
  EXPECT_EQ(books(), before);
  EXPECT_FALSE(restore_pending(set));
}

}  // namespace
}  // namespace vek::test
