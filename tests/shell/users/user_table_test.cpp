// The user table's rules and its whole-table rewrite, below the screens.
#include "shell/users/user_table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalog/layouts.h"
#include "platform/table/os.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "tests/shell/users/users_fixture.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using users::Result;

// Runs the user catalogue's functions against the table file in the fixture's data tree and reads
// the outcome back from the stored records. Tests add users with create, keep record numbers from
// recno_of, call the service as a chosen Actor, then check through field and signs_in. These share
// the one HETR area that users() opens on demand, and each seek moves its current record. The
// rewrite is refused while another handle has the table open, so tests that opened the area call
// reset_db before refresh_table. The last group kills a forked child in mid-rewrite and inspects
// what remains.
class UserTable : public testing::UsersTest {
 protected:
  // Adds a user through the service, as the administrator.
  void create(const std::string& code, const std::string& password, const std::string& lvl) {
    // A failed ASSERT returns from this helper alone, not from the calling test, so later checks
    // still run and may fail as a consequence.
    ASSERT_EQ(users::create_user(users(), admin(), code, data("USUARIO " + code, lvl), password,
                                 Date::ymd(2026, 3, 15)),
              Result::Done);
  }

  std::string field(const std::string& code, const std::string& name) {
    table::Table& t = users();
    return t.seek_exact(code) ? rtrim(t.c(name)) : "<none>";
  }

  // The password is checked only after the seek has found the code, so an absent or marked user
  // gives false just as a wrong password does.
  bool signs_in(const std::string& code, const std::string& password) {
    table::Table& t = users();
    return t.seek_exact(code) && secret::verify_password(t.c("VEKCLAV"), password);
  }

  // The files of a folder, upper case, sorted.
  static std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code overload yields an empty range when the folder cannot be opened, so a missing
    // folder and an empty one both return an empty list. Iteration order is unspecified, hence the
    // sort before lists are compared.
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(upper(e.path().filename().string()));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(UserTable, AnAdministratorCreatesAUserWhoCanSignIn) {
  create("AB", "clave1", "3");
  EXPECT_EQ(field("AB", "VEKUSUA"), "USUARIO AB");
  EXPECT_EQ(field("AB", "VEKNIVE"), "3");
  EXPECT_EQ(field("AB", "VEKTELE"), "3105551234");
  EXPECT_EQ(field("AB", "VEKDIRE"), "CALLE 1");
  EXPECT_EQ(field("AB", "VEKPRIN"), "LPT1.");
  // Reads the current record, which the field calls above left on AB; a seek to another code in
  // between would change what is tested.
  EXPECT_EQ(users().d("VEKFECH"), Date::ymd(2026, 3, 15));
  // Stored as a salted hash, checked without regard to case.
  EXPECT_EQ(field("AB", "VEKCLAV").rfind("$argon2id$", 0), 0u);
  EXPECT_TRUE(signs_in("AB", "CLAVE1"));
  EXPECT_FALSE(signs_in("AB", "CLAVE2"));
}

TEST_F(UserTable, CreationRefusals) {
  struct Case {
    const char* what;
    users::Actor by;
    const char* code;
    users::UserData d;
    const char* password;
    Result expected;
  };
  // Each row departs from an acceptable call in one respect, so its result points at a single
  // rule. The rows "hm" and "demo01" also show that codes and passwords are compared without
  // regard to case.
  const Case cases[] = {
      {"level 2 creates", level("XX", "2"), "AB", data("A", "3"), "CLAVE1", Result::NotAllowed},
      {"one character", admin(), "A", data("A", "3"), "CLAVE1", Result::CodeInvalid},
      {"a sign in the code", admin(), "A-", data("A", "3"), "CLAVE1", Result::CodeInvalid},
      {"existing code", admin(), "hm", data("A", "3"), "CLAVE1", Result::CodeExists},
      {"level 0", admin(), "AB", data("A", "0"), "CLAVE1", Result::LevelInvalid},
      {"level 6", admin(), "AB", data("A", "6"), "CLAVE1", Result::LevelInvalid},
      {"no name", admin(), "AB", data("  ", "3"), "CLAVE1", Result::NameMissing},
      {"the administrator's password", admin(), "AB", data("A", "3"), "demo01", Result::PasswordInUse},
      {"five characters", admin(), "AB", data("A", "3"), "CLAVE", Result::PasswordInvalid},
      {"a network path", admin(), "AB", data("A", "3", "\\\\SERVIDOR\\HP"), "CLAVE1", Result::PrinterUnknown},
      {"a command", admin(), "AB", data("A", "3", "lp -d x"), "CLAVE1", Result::PrinterUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(users::create_user(users(), c.by, c.code, c.d, c.password, Date::ymd(2026, 3, 15)), c.expected);
    // The one record is the installed HM; a refusal must not leave even a blank record appended.
    EXPECT_EQ(users().reccount(), 1u);
  }
  create("AB", "CLAVE1", "5");
  // "clave1" collides with AB's CLAVE1 despite the case. The refusal leaves code CD free, so the
  // next creation succeeds and the total is three: HM, AB and CD.
  EXPECT_EQ(users::create_user(users(), admin(), "CD", data("C", "3", "contabilidad"), "clave1",
                               Date::ymd(2026, 3, 15)),
            Result::PasswordInUse);
  create("CD", "CLAVE2", "5");
  EXPECT_EQ(users().reccount(), 3u);
}

TEST_F(UserTable, ACreationUnderAnotherWorkstationsLockWritesNothing) {
  auto other = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
  // A second handle in the same process plays the other workstation. While it holds the file lock,
  // create_user must report Locked instead of appending.
  ASSERT_TRUE(other->lock_file());
  EXPECT_EQ(users::create_user(users(), admin(), "AB", data("A", "3"), "CLAVE1", Date::ymd(2026, 3, 15)),
            Result::Locked);
  other->unlock();
  EXPECT_EQ(users().reccount(), 1u);
}

TEST_F(UserTable, APasswordChangesOnlyWithTheCurrentOne) {
  create("AB", "CLAVE1", "3");
  create("CD", "CLAVE2", "3");
  // The service takes the record number and the code together, so a number kept from earlier is
  // honoured only while that record still holds the same user.
  const uint32_t ab = recno_of("AB");
  struct Case {
    const char* what;
    users::Actor by;
    const char* current;
    const char* fresh;
    Result expected;
  };
  // AB's password is CLAVE1 throughout. Only AB's own password counts as the current one, even for
  // an administrator, and "clave1" as the new one is refused because the in-use check includes the
  // user's own record.
  const Case cases[] = {
      {"wrong current", admin(), "CLAVE9", "NUEVA1", Result::WrongPassword},
      {"another user's current", admin(), "CLAVE2", "NUEVA1", Result::WrongPassword},
      {"the administrator's own", admin(), "DEMO01", "NUEVA1", Result::WrongPassword},
      {"taken by another user", admin(), "CLAVE1", "CLAVE2", Result::PasswordInUse},
      {"the same again", admin(), "CLAVE1", "clave1", Result::PasswordInUse},
      {"another level-3 user", level("CD", "3"), "CLAVE1", "NUEVA1", Result::NotAllowed},
      {"too short", admin(), "CLAVE1", "NUEVA", Result::PasswordInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(users::change_password(users(), c.by, ab, "AB", c.current, c.fresh), c.expected);
    // Checked after each row, so a refusal that had already overwritten the hash would show up at
    // the row that caused it.
    EXPECT_TRUE(signs_in("AB", "CLAVE1"));
  }
  EXPECT_EQ(users::change_password(users(), level("AB", "3"), ab, "AB", "clave1", "nueva1"), Result::Done);
  EXPECT_TRUE(signs_in("AB", "NUEVA1"));
  EXPECT_FALSE(signs_in("AB", "CLAVE1"));
  EXPECT_EQ(users::change_password(users(), admin(), ab, "AB", "NUEVA1", "OTRA01"), Result::Done);
  EXPECT_TRUE(signs_in("AB", "OTRA01"));
  // A record that holds another user now is not changed.
  EXPECT_EQ(users::change_password(users(), admin(), ab, "CD", "CLAVE2", "OTRA02"), Result::NotFound);
}

TEST_F(UserTable, OnlyALevelOneUserChangesALevel) {
  create("AB", "CLAVE1", "3");
  const uint32_t ab = recno_of("AB");
  // A level-3 user may keep their data up to date, not raise themselves.
  EXPECT_EQ(users::update_user(users(), level("AB", "3"), ab, "AB", data("NUEVO NOMBRE", "3")), Result::Done);
  EXPECT_EQ(field("AB", "VEKUSUA"), "NUEVO NOMBRE");
  // Neither a raise nor a lowering from 3 is allowed, to the user or to a level-2 colleague. The
  // name "X" sent along must not be stored either: a refused update writes none of its fields.
  for (const char* to : {"1", "2", "4"}) {
    SCOPED_TRACE(to);
    EXPECT_EQ(users::update_user(users(), level("AB", "3"), ab, "AB", data("X", to)), Result::NotAllowed);
    EXPECT_EQ(users::update_user(users(), level("CD", "2"), ab, "AB", data("X", to)), Result::NotAllowed);
    EXPECT_EQ(field("AB", "VEKNIVE"), "3");
    EXPECT_EQ(field("AB", "VEKUSUA"), "NUEVO NOMBRE");
  }
  // CONTABILIDAD is accepted because the fixture's SetUp adds it to the printers setting; the path
  // C:\IMP below is not a configured name.
  EXPECT_EQ(users::update_user(users(), admin(), ab, "AB", data("X", "1", "CONTABILIDAD")), Result::Done);
  EXPECT_EQ(field("AB", "VEKNIVE"), "1");
  EXPECT_EQ(field("AB", "VEKPRIN"), "CONTABILIDAD");
  EXPECT_EQ(users::update_user(users(), admin(), ab, "AB", data("X", "1", "C:\\IMP")), Result::PrinterUnknown);
}

TEST_F(UserTable, TheLastLevelOneUserKeepsTheLevel) {
  create("AB", "CLAVE1", "1");
  const uint32_t hm = recno_of("HM"), ab = recno_of("AB");
  // HM may step down because AB also has level 1. That leaves AB alone at the level, so the next
  // two calls, lowering and marking, are both refused.
  EXPECT_EQ(users::update_user(users(), admin(), hm, "HM", data("ADMIN", "2")), Result::Done);
  EXPECT_EQ(users::update_user(users(), level("AB", "1"), ab, "AB", data("AB", "2")), Result::LastAdministrator);
  EXPECT_EQ(users::mark_deleted(users(), level("AB", "1"), ab, "AB", true), Result::LastAdministrator);
  EXPECT_EQ(field("AB", "VEKNIVE"), "1");
  // Once HM is back at level 1 there are two again, and the marking of AB refused above now goes
  // through.
  EXPECT_EQ(users::update_user(users(), level("AB", "1"), hm, "HM", data("ADMIN", "1")), Result::Done);
  EXPECT_EQ(users::mark_deleted(users(), admin(), ab, "AB", true), Result::Done);
}

TEST_F(UserTable, MarkingAndRecalling) {
  create("AB", "CLAVE1", "3");
  const uint32_t hm = recno_of("HM"), ab = recno_of("AB");
  // HM is also the last level-1 user here, yet the answer is Protected, so that rule is reported
  // ahead of LastAdministrator.
  EXPECT_EQ(users::mark_deleted(users(), admin(), hm, "HM", true), Result::Protected);
  EXPECT_EQ(users::mark_deleted(users(), level("CD", "2"), ab, "AB", true), Result::NotAllowed);
  EXPECT_EQ(users::mark_deleted(users(), admin(), ab, "AB", true), Result::Done);
  EXPECT_EQ(recno_of("AB"), 0u);
  // A marked user's password stays taken: recalling them must not bring a
  // duplicate back.
  EXPECT_TRUE(users::password_in_use(users(), "CLAVE1"));
  // Recalling needs the record number kept earlier, since a seek by code no longer finds a marked
  // user. The same number afterwards shows that marking and recalling leave the record in place.
  EXPECT_EQ(users::mark_deleted(users(), admin(), ab, "AB", false), Result::Done);
  EXPECT_EQ(recno_of("AB"), ab);
}

TEST_F(UserTable, TheRewriteDropsMarkedUsersAndLeavesNoCopy) {
  create("AB", "CLAVE1", "3");
  create("CD", "CLAVE2", "4");
  ASSERT_EQ(users::mark_deleted(users(), admin(), recno_of("AB"), "AB", true), Result::Done);
  reset_db();
  // Taken after the users exist and before any rewrite, so an equal list afterwards means no
  // temporary or backup file stayed beside the table.
  const auto sys_before = files_in(tree.path("\\VEKTORA\\SYS"));
  EXPECT_EQ(users::refresh_table(level("CD", "4")), Result::NotAllowed);
  ASSERT_EQ(users::refresh_table(admin()), Result::Done);
  EXPECT_EQ(files_in(tree.path("\\VEKTORA\\SYS")), sys_before);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(files_in(work_folder()).empty()) << files_in(work_folder()).front();
  // Three records went in; the marked AB is gone for good, not just hidden, because reccount also
  // counts marked records.
  EXPECT_EQ(users().reccount(), 2u);
  EXPECT_EQ(recno_of("AB"), 0u);
  EXPECT_TRUE(signs_in("CD", "CLAVE2"));
  EXPECT_TRUE(signs_in("HM", testing::DataTree::kAdminPassword));
}

TEST_F(UserTable, TheRewriteGivesAnOlderTableTheMissingFields) {
  // An older user table: six-character keys, no printer field.
  const std::string path = tree.path(st().HMUSUA2);
  table::Table::create(path, {{"VEKCODI", 'C', 3}, {"VEKCLAV", 'C', 128}, {"VEKUSUA", 'C', 40},
                              {"VEKNIVE", 'C', 1}, {"VEKVIEJO", 'C', 5}});
  {
    // The inner scope closes this handle before the rewrite, which would otherwise answer Locked.
    auto t = table::Table::open(path);
    ASSERT_TRUE(t->append_blank());
    t->put("VEKCODI", "HM");
    t->put("VEKCLAV", secret::hash_password("DEMO01", secret::Cost::Minimum));
    t->put("VEKUSUA", "ADMIN");
    t->put("VEKNIVE", "1");
    t->put("VEKVIEJO", "xx");
  }
  ASSERT_EQ(users::refresh_table(admin()), Result::Done);
  // The rewritten structure must equal the catalogue's exactly: missing fields are added blank, as
  // VEKPRIN shows, while values of shared fields are carried over.
  EXPECT_EQ(users().structure(), catalog::user_fields());
  EXPECT_EQ(field("HM", "VEKUSUA"), "ADMIN");
  EXPECT_EQ(field("HM", "VEKPRIN"), "");
  EXPECT_TRUE(signs_in("HM", "DEMO01"));
}

TEST_F(UserTable, TheRewriteWaitsForNobody) {
  auto other = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
  // The other handle holds no lock; being open in shared mode is enough to refuse the rewrite, and
  // closing it is enough to allow it.
  EXPECT_EQ(users::refresh_table(admin()), Result::Locked);
  other.reset();
  EXPECT_EQ(users::refresh_table(admin()), Result::Done);
}

// Stops the process at its n-th call that changes a file.
class KillAt : public table::Os {
 public:
  explicit KillAt(int n) : n_(n) {}
  int open(const char* path, int flags, mode_t mode) override {
    // O_RDONLY has none of these bits, so plain reads are not counted and n numbers only calls
    // that can alter the disk.
    if (flags & (O_WRONLY | O_RDWR | O_CREAT)) step();
    return Os::open(path, flags, mode);
  }
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    step();
    return Os::pwrite(fd, buf, n, off);
  }
  int fsync(int fd) override {
    step();
    return Os::fsync(fd);
  }
  int fdatasync(int fd) override {
    step();
    return Os::fdatasync(fd);
  }
  int ftruncate(int fd, off_t len) override {
    step();
    return Os::ftruncate(fd, len);
  }
  int rename(const char* from, const char* to) override {
    step();
    return Os::rename(from, to);
  }
  int unlink(const char* path) override {
    step();
    return Os::unlink(path);
  }

 private:
  void step() {
    // Runs before the real call, so the n-th change never happens and the disk holds the first
    // n-1. SIGKILL cannot be caught, so no destructor tidies up. Data already written stays with
    // the kernel: this models a dead process, not a power cut.
    if (--n_ == 0) ::kill(::getpid(), SIGKILL);
  }
  int n_;
};

TEST_F(UserTable, AKillDuringTheRewriteLeavesAUsableUserTable) {
  create("AB", "CLAVE1", "3");
  create("CD", "CLAVE2", "4");
  ASSERT_EQ(users::mark_deleted(users(), admin(), recno_of("AB"), "AB", true), Result::Done);
  reset_db();
  int killed = 0;
  // Each round starts from whatever the previous kill left, not from a fresh tree, so the rewrite
  // must also cope with its own leftovers.
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The override exists only in the child; the parent inspects the result with the ordinary
      // calls. _exit keeps the child from running the test framework's teardown.
      KillAt os(n);
      table::OsOverride guard(&os);
      _exit(users::refresh_table(admin()) == Result::Done ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Old table or new, it opens with its index, finds every live user by
    // code, and signs them in.
    reset_db();
    ASSERT_TRUE(users::open_shared());
    EXPECT_TRUE(signs_in("HM", testing::DataTree::kAdminPassword));
    EXPECT_TRUE(signs_in("CD", "CLAVE2"));
    // count() is 2, HM and CD, whether the old table with the marked AB or the new one survived;
    // reccount would differ between them.
    EXPECT_EQ(users().count(), 2);
    reset_db();
    // A normal exit means n exceeded the number of changes and the rewrite ran to its end. A
    // failed rewrite also breaks out, so the loop cannot run on.
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;
    }
    ++killed;
  }
  // Guards against an empty test: were the override not in effect, the first child would finish
  // and no kill would have been tried.
  EXPECT_GT(killed, 5);
  // A later rewrite clears whatever the killed ones left.
  ASSERT_EQ(users::refresh_table(admin()), Result::Done);
  EXPECT_TRUE(files_in(work_folder()).empty());
  for (const std::string& f : files_in(tree.path("\\VEKTORA\\SYS")))
    EXPECT_TRUE(f.find(".TMP") == std::string::npos && f.find(".TNX") == std::string::npos) << f;
}

TEST_F(UserTable, PrinterLabels) {
  const struct {
    const char* field;
    const char* label;
  } cases[] = {
      {"LPT1.", "Local   "}, {"", "Local   "}, {"    x", "Local   "}, {"LPT2", "Red 2"},
      {"LPT3.", "Red 3"},     {"\\\\SRV\\HP", "Redes"}, {"CONTABILIDAD", "CONTABIL"}, {"OTRA", "Error"},
  };
  // The dot after LPTn is optional, a blank start means the local printer, a configured name is
  // cut to eight characters, and an unknown one gives "Error".
  for (const auto& c : cases) EXPECT_EQ(users::printer_label(c.field), c.label) << c.field;
}

}  // namespace
}  // namespace vek
