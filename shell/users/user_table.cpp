/*
 * Changes the user table, checking who asks and what the change would break before it writes.
 * Operations on an existing user test the arguments, find the record by number and code, lock it,
 * test what is stored there, then write, unlock and commit. They share the table's current record:
 * writes go to it, so helpers that scan the table put it back. refresh_table works differently: it
 * holds the old table exclusively while a new one with only the live users is built, indexed and
 * renamed over it.
 */
#include "shell/users/user_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "catalog/layouts.h"
#include "platform/output/output.h"
#include "platform/table/os.h"
#include "shell/areas.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "shell/state.h"

namespace vek::users {
namespace {

using table::OpenMode;
using table::Table;
namespace fs = std::filesystem;

constexpr std::string_view kProtectedPrefix = "HM";

bool valid_level(std::string_view level) {
  return level.size() == 1 && level[0] >= '1' && level[0] <= '5';
}

// The record `recno` when it still holds `code`.
bool at_user(Table& users, uint32_t recno, std::string_view code) {
  // Record numbers start at 1. On success the table stays on this record, and callers lock, read
  // and write it without moving again. The code is compared because the number may now belong to
  // another user.
  if (recno == 0 || recno > users.reccount()) return false;
  users.go_to(recno);
  return !users.eof() && trim(users.c("VEKCODI")) == trim(code);
}

// Whether a live level-1 user other than record `recno` exists.
bool other_administrator(Table& users, uint32_t recno) {
  // The position is saved because update_user and mark_deleted write to the current record right
  // after this scan. With levels 1, 3, 1 and recno 1, the scan passes the first two records and
  // finds the third.
  const uint32_t back = users.recno();
  bool found = false;
  for (users.go_top(); !users.eof() && !found; users.skip())
    found = users.recno() != recno && trim(users.c("VEKNIVE")) == "1";
  users.go_to(back);
  return found;
}

// ---- the whole-table rewrite -----------------------------------------------------

// The system calls of the rewrite go through the table engine's overridable
// table, so a test can stop the process at any of them.
class Fd {
 public:
  Fd(const std::string& path, int flags) : fd_(table::os().open(path.c_str(), flags, 0666)) {}
  ~Fd() {
    if (fd_ >= 0) table::os().close(fd_);
  }
  // A copied Fd would close the same descriptor twice.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Always throws, so callers go on without testing again; open Fd objects close as the exception
// passes.
void fail(const std::string& path, const char* what) {
  throw table::TableError(path, std::string(what) + ": " + std::strerror(errno));
}

// Copies `from` to `to` (created or cut) and flushes it to the disk.
void copy_flushed(const std::string& from, const std::string& to) {
  Fd in(from, O_RDONLY);
  if (!in.ok()) fail(from, "cannot read");
  Fd out(to, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.ok()) fail(to, "cannot create");
  std::vector<char> buf(64 * 1024);
  for (off_t at = 0;;) {
    ssize_t n = table::os().pread(in.get(), buf.data(), buf.size(), at);
    if (n < 0) fail(from, "cannot read");
    if (n == 0) break;
    // One write may take fewer bytes than asked. If 40000 of 65536 go out, the next turn writes
    // the remaining 25536 at offset at + 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = table::os().pwrite(out.get(), buf.data() + done, n - done, at + done);
      if (w <= 0) fail(to, "cannot write");
      done += w;
    }
    at += n;
  }
  // The contents must be on the disk before the file can take the table's name, or a power loss
  // could leave that name on incomplete data.
  if (table::os().fsync(out.get()) != 0) fail(to, "cannot flush");
}

void rename_over(const std::string& from, const std::string& to) {
  if (table::os().rename(from.c_str(), to.c_str()) != 0) fail(to, "cannot replace");
}

// A rename changes the folder's entries, not the file, so the folder needs its own flush to make
// the rename last.
void flush_folder(const std::string& dir) {
  Fd d(dir, O_RDONLY | O_DIRECTORY);
  if (!d.ok() || table::os().fsync(d.get()) != 0) fail(dir, "cannot flush the folder");
}

void remove_quietly(const std::string& path) {
  // The error_code form does not throw. WorkCopy's destructor depends on that, since it may run
  // while another exception is passing.
  std::error_code ec;
  fs::remove(path, ec);
}

// The live users of `from` into the new table `to`, fields matched by name;
// fields `to` lacks are dropped, fields `from` lacks stay blank.
void copy_live_users(Table& from, Table& to) {
  // Order 0 is the natural record order, so the copy does not depend on an index being complete.
  from.set_order(0);
  for (from.go_top(); !from.eof(); from.skip()) {
    if (!to.append_blank()) throw table::TableError(to.path(), "cannot append");
    for (const table::FieldSpec& f : to.structure()) {
      if (from.field_index(f.name) < 0) continue;
      switch (f.type) {
        case 'D': to.put(f.name, from.d(f.name)); break;
        case 'N': to.put(f.name, from.n(f.name)); break;
        case 'L': to.put(f.name, from.l(f.name)); break;
        default: to.put(f.name, from.c(f.name)); break;
      }
    }
  }
  to.commit();
}

// Removes the work copy whatever happens: it holds every password hash.
struct WorkCopy {
  std::string path = work_path("TEMPOA.DBF");
  // A killed run never reaches the destructor, so its leftover is removed here before a new copy
  // is created.
  WorkCopy() { remove_quietly(path); }
  ~WorkCopy() { remove_quietly(path); }
};

void rewrite(Table& old) {
  const fs::path data(old.path());
  const std::string dir = data.parent_path().string();
  const std::string stem = data.stem().string();
  const std::string index = output::find_nocase(resolve(st().HMUSUA + ".NTX"));
  // Both new files are built in the table's own folder because a rename cannot cross file systems,
  // and within one it replaces the old name in a single step.
  const std::string new_data = dir + "/" + stem + ".TMP";
  const std::string new_index = dir + "/" + stem + ".TNX";

  WorkCopy work;
  Table::create(work.path, catalog::user_fields());
  {
    // This handle ends with the inner block, so the work table is closed before copy_flushed reads
    // its file.
    auto fresh = Table::open(work.path, OpenMode::Exclusive);
    if (!fresh) throw table::TableError(work.path, "cannot open the work table");
    copy_live_users(old, *fresh);
  }
  copy_flushed(work.path, new_data);
  // Held exclusively from before it takes the table's name until its index
  // is in place: nobody opens the new table without its index.
  auto fresh = Table::open(new_data, OpenMode::Exclusive);
  if (!fresh) throw table::TableError(new_data, "cannot open the new table");
  fresh->index_on("VEKCODI", new_index);
  fresh->commit(true);
  // The data goes first. A kill between the two renames leaves the new table beside the old index,
  // a mismatch that attaching the index repairs.
  rename_over(new_data, data.string());
  rename_over(new_index, index);
  flush_folder(dir);
}

}  // namespace

bool Actor::administrator() const { return level == "1"; }

// Trimmed because administrator() compares the whole text: a level read as "1 " would otherwise
// not count as level 1.
Actor signed_in() { return {trim(st().USUACOD), trim(st().USUAAUT)}; }

bool open_shared() {
  const State& s = st();
  return db().use("HETR", resolve(s.HMUSUA2), OpenMode::Shared, {resolve(s.HMUSUA + ".NTX")});
}

Result refresh_table(const Actor& by) {
  if (!by.administrator()) return Result::NotAllowed;
  const State& s = st();
  // Stays open until rewrite returns, so no other workstation can add or change a user after the
  // rows were copied.
  auto old = Table::open(resolve(s.HMUSUA2), OpenMode::Exclusive);
  if (!old) return Result::Locked;
  rewrite(*old);
  return Result::Done;
}

// Every hash has its own salt, so the typed text cannot be hashed once and looked up. Each record
// costs a full verification until one matches.
bool password_in_use(Table& users, std::string_view password) {
  const uint32_t back = users.recno();
  bool used = false;
  // Record by record, deleted users included.
  for (uint32_t r = 1; r <= users.reccount() && !used; ++r) {
    users.go_to(r);
    used = secret::verify_password(users.c("VEKCLAV"), password);
  }
  users.go_to(back);
  return used;
}

bool password_matches(Table& users, uint32_t recno, std::string_view code, std::string_view password) {
  // at_user must come first: it moves to the record whose hash is then read.
  return at_user(users, recno, code) && secret::verify_password(users.c("VEKCLAV"), password);
}

bool known_printer(std::string_view name) {
  // A blank name is refused here, although printer_label shows a blank field as local.
  return !trim(name).empty() && printers().find(name) != nullptr;
}

Result create_user(Table& users, const Actor& by, std::string_view code_in, const UserData& d,
                   std::string_view password, Date today) {
  if (!by.administrator()) return Result::NotAllowed;
  // Typed " ab " becomes "AB", so the duplicate search and the stored code use one form.
  const std::string code = upper(trim(code_in));
  if (!is_alnum_code(code, 2)) return Result::CodeInvalid;
  if (trim(d.name).empty()) return Result::NameMissing;
  if (!valid_level(d.level)) return Result::LevelInvalid;
  if (!secret::typeable_key(password)) return Result::PasswordInvalid;
  if (!known_printer(d.printer)) return Result::PrinterUnknown;
  const uint32_t back = users.recno();
  // The whole file is locked before the code and password are looked up. Otherwise two
  // workstations could both find them free and both append.
  if (!users.lock_file()) return Result::Locked;
  Result r = Result::Done;
  if (users.seek_exact(code))
    r = Result::CodeExists;
  else if (password_in_use(users, password))
    r = Result::PasswordInUse;
  if (r != Result::Done) {
    users.unlock();
    users.go_to(back);
    return r;
  }
  // Hashed before the append, so a failure while hashing leaves no blank user behind.
  const std::string hash = secret::hash_password(password);
  if (!users.append_blank()) {
    users.unlock();
    return Result::Locked;
  }
  users.put("VEKCODI", code);
  users.put("VEKCLAV", hash);
  users.put("VEKUSUA", d.name);
  users.put("VEKTELE", d.phone);
  users.put("VEKDIRE", d.address);
  users.put("VEKNIVE", d.level);
  users.put("VEKFECH", today);
  users.put("VEKPRIN", trim(d.printer));
  users.unlock();
  users.commit();
  return Result::Done;
}

Result change_password(Table& users, const Actor& by, uint32_t recno, std::string_view code,
                       std::string_view current, std::string_view fresh) {
  if (!by.administrator() && trim(code) != by.code) return Result::NotAllowed;
  if (!secret::typeable_key(fresh)) return Result::PasswordInvalid;
  if (!at_user(users, recno, code)) return Result::NotFound;
  if (!users.lock_record()) return Result::Locked;
  Result r = Result::Done;
  // Verified again under the lock, since another workstation may have changed the record before it
  // was granted. The search that follows includes this user's own hash, so choosing the current
  // password again gives PasswordInUse.
  if (!password_matches(users, recno, code, current))
    r = Result::WrongPassword;
  else if (password_in_use(users, fresh))
    r = Result::PasswordInUse;
  if (r == Result::Done) users.put("VEKCLAV", secret::hash_password(fresh));
  users.unlock();
  users.commit();
  return r;
}

Result update_user(Table& users, const Actor& by, uint32_t recno, std::string_view code,
                   const UserData& d) {
  if (!by.administrator() && trim(code) != by.code) return Result::NotAllowed;
  if (trim(d.name).empty()) return Result::NameMissing;
  if (!valid_level(d.level)) return Result::LevelInvalid;
  if (!known_printer(d.printer)) return Result::PrinterUnknown;
  if (!at_user(users, recno, code)) return Result::NotFound;
  if (!users.lock_record()) return Result::Locked;
  const std::string level = trim(users.c("VEKNIVE"));
  Result r = Result::Done;
  // The stored level decides, not the one on the screen. A level-3 user may save their data with
  // "3" but gets NotAllowed with "2". A lone level-1 user gets LastAdministrator when lowered to
  // "2", while keeping "1" skips the scan.
  if (d.level != level && !by.administrator())
    r = Result::NotAllowed;
  else if (level == "1" && d.level != "1" && !other_administrator(users, recno))
    r = Result::LastAdministrator;
  if (r == Result::Done) {
    users.put("VEKUSUA", d.name);
    users.put("VEKTELE", d.phone);
    users.put("VEKDIRE", d.address);
    users.put("VEKNIVE", d.level);
    users.put("VEKPRIN", trim(d.printer));
  }
  users.unlock();
  users.commit();
  return r;
}

Result mark_deleted(Table& users, const Actor& by, uint32_t recno, std::string_view code, bool deleted) {
  if (!by.administrator()) return Result::NotAllowed;
  // Only marking is refused; recalling such a user is allowed. The code is put in upper case
  // first, so "hm" is protected too.
  if (deleted && upper(trim(code)).rfind(kProtectedPrefix, 0) == 0) return Result::Protected;
  if (!at_user(users, recno, code)) return Result::NotFound;
  // A user already marked needs no lock and no write, and the last-administrator test does not
  // apply.
  if (deleted && users.deleted()) return Result::Done;
  if (!users.lock_record()) return Result::Locked;
  Result r = Result::Done;
  if (deleted && trim(users.c("VEKNIVE")) == "1" && !other_administrator(users, recno))
    r = Result::LastAdministrator;
  else if (deleted)
    users.delete_record();
  else
    users.recall();
  users.unlock();
  users.commit();
  return r;
}

std::string printer_label(std::string_view field) {
  const std::string p(field);
  // padr lets an empty or short blank field compare as four spaces. The LPT prefixes are tested
  // before the printers setting, so a name such as "LPT2X" reads "Red 2" even if the setting lists
  // it.
  if (p.rfind("LPT1", 0) == 0 || padr(p, 4).substr(0, 4) == "    ") return "Local   ";
  if (p.rfind("LPT2", 0) == 0) return "Red 2";
  if (p.rfind("LPT3", 0) == 0) return "Red 3";
  if (p.rfind("\\\\", 0) == 0) return "Redes";
  if (known_printer(p)) return padr(trim(p), 8);
  return "Error";
}

}  // namespace vek::users
