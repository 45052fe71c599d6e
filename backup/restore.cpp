/*
 * Replaces the books of a company-year with an archive's files, and settles a restore that was cut
 * short. restore_archive() judges the archive, holds the year, extracts to a staging folder, packs
 * the present books into a safety archive, writes a mark and moves the files in. Before the mark,
 * this restore has not touched the books; after it, the mark names what is needed to undo the
 * move. With a mark on disk, recover_held() takes a present accounts master as a whole year and an
 * absent one as a move to undo through put_back().
 */
#include "backup/restore.h"

#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "backup/copy.h"
#include "backup/file_list.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/paths.h"

namespace vek::backup {
namespace {

namespace fs = std::filesystem;
using catalog::YearSet;
using table::OpenMode;
using table::Table;

constexpr const char* kRespaldo = "RESPALDO";
constexpr const char* kMarkTitle = "VEKBAKUP RESTAURACION";

// Called with the name of each stage as it is reached; null, the starting value, turns the calls
// off.
void (*g_step_hook)(const std::string&) = nullptr;

void step(const std::string& name) {
  if (g_step_hook) g_step_hook(name);
}

// Reads errno, so it must be called straight after the failed system call, before another call can
// change it.
std::string sys_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// ---- places -------------------------------------------------------------------

struct Places {
  std::string dir;       // the company folder, real path
  std::string respaldo;  // its RESPALDO folder (created when missing)
  std::string mark;      // RESPALDO/REST<yy>.PEN
};

// Finds the folders and the mark in any case of letters. Without create nothing is written, so
// restore_pending() can ask about a year without leaving a RESPALDO folder behind.
Places places(const YearSet& set, bool create) {
  Places p;
  p.dir = output::find_nocase(resolve(set.folder));
  while (p.dir.size() > 1 && p.dir.back() == '/') p.dir.pop_back();
  p.respaldo = output::find_nocase(p.dir + "/" + kRespaldo);
  std::error_code ec;
  if (create && !fs::is_directory(p.respaldo, ec)) {
    fs::create_directories(p.respaldo, ec);
    if (ec) throw std::runtime_error("cannot create " + p.respaldo + ": " + ec.message());
  }
  p.mark = output::find_nocase(p.respaldo + "/REST" + set.year + ".PEN");
  return p;
}

// Where a file of the list lives: its existing name in any case, else the
// list's own name.
std::string target(const Places& p, const std::string& name) { return output::find_nocase(p.dir + "/" + name); }

// A path that cannot be examined counts as absent.
bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A new staging folder RT<yy>xxxxxx in RESPALDO.
std::string make_staging(const Places& p, const YearSet& set) {
  // mkdtemp fills in the six X, so year 26 gives RT26 and six characters, ten in all.
  // remove_stale_staging() recognises the folders by that length and prefix, and both must change
  // together.
  std::string tmpl = p.respaldo + "/RT" + set.year + "XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error(sys_error("cannot create a folder in", p.respaldo));
  return tmpl;
}

// Staging folders of this year left by a restore that died before its mark
// was written. Called under the year's exclusive hold, when no restore of
// the year can be running.
void remove_stale_staging(const Places& p, const YearSet& set) {
  std::error_code ec;
  // The folders are collected first and removed afterwards, so the directory is not changed while
  // it is being read.
  std::vector<fs::path> stale;
  for (const auto& e : fs::directory_iterator(p.respaldo, ec)) {
    std::string n = upper(e.path().filename().string());
    if (n.size() == 10 && n.compare(0, 4, "RT" + set.year) == 0 && e.is_directory(ec)) stale.push_back(e.path());
  }
  for (const auto& d : stale) fs::remove_all(d, ec);
}

// A rename replaces an existing file in one step, but only within one file system; the staging
// folder lies under the company folder for that reason to hold in the usual layout.
void rename_or_throw(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw std::runtime_error(sys_error("cannot move into place", to));
}

// An absent file is no error, so a move that was cut short can be repeated over files already
// taken away.
void unlink_if_present(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw std::runtime_error(sys_error("cannot remove", path));
}

uint64_t free_bytes(const std::string& dir) {
  struct statvfs sv {};
  if (::statvfs(dir.c_str(), &sv) != 0) return UINT64_MAX;  // unknown: let the writes tell
  return static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
}

// ---- judging the entries ----------------------------------------------------------

ArchiveCheck judge(const YearSet& set, const std::vector<Entry>& entries) {
  // Gives the verdict on a list of entries without reading their contents. When it is Good or
  // NoMaster, names holds one upper-case name per entry in the entries' order, and stage() depends
  // on that to match index i with name i. The codes of the set must be valid, since ARCHIVO()
  // throws on others.
  ArchiveCheck c;
  if (entries.empty()) {
    c.verdict = ArchiveVerdict::Empty;
    return c;
  }
  std::set<std::string> list;
  for (const std::string& n : ARCHIVO(set.company, set.year)) list.insert(n);
  std::set<std::string> seen;
  for (const Entry& e : entries) {
    // Only a name equal to one of the list (ignoring the case of letters)
    // passes: it cannot hold a folder, "..", a drive or another company-year.
    std::string name = upper(e.name);
    // The length test refuses a name with a zero byte inside, which C calls would cut short.
    if (e.name.size() != std::strlen(e.name.c_str()) || !list.count(name)) {
      c.verdict = ArchiveVerdict::Foreign;
      c.detail = e.name;
      c.names.clear();
      return c;
    }
    // Compared in upper case, so hm0126.dbf beside HM0126.DBF is a duplicate: both would be
    // extracted to the same staged file.
    if (!seen.insert(name).second) {
      c.verdict = ArchiveVerdict::Duplicate;
      c.detail = e.name;
      c.names.clear();
      return c;
    }
    c.names.push_back(name);
  }
  // NoMaster keeps no names in the line below, because a year without its accounts master is not
  // accepted as a restore.
  if (!seen.count(master_name(set.company, set.year))) {
    c.verdict = ArchiveVerdict::NoMaster;
    c.names.clear();
    return c;
  }
  c.verdict = ArchiveVerdict::Good;
  return c;
}

// ---- the mark -------------------------------------------------------------------------

struct Mark {
  std::string safety;              // ARCHnnnn.ZIP in RESPALDO
  std::string staging;             // folder name in RESPALDO
  std::vector<std::string> names;  // the files being moved in
};

// One item a line: title, safety archive, staging folder, then the names. read_mark() expects this
// order. The folder is synced before returning, so the mark is on disk before move_in() takes the
// first file away.
void write_mark(const Places& p, const YearSet& set, const Mark& m) {
  std::string text = std::string(kMarkTitle) + "\n" + m.safety + "\n" + m.staging + "\n";
  for (const std::string& n : m.names) text += n + "\n";
  std::string path = p.respaldo + "/REST" + set.year + ".PEN";
  if (!output::replace_file(path, text)) throw std::runtime_error(sys_error("cannot write", path));
  sync_folder(p.respaldo);
}

bool read_mark(const Places& p, Mark& m) {
  std::string text;
  if (!output::read_file(p.mark, text)) return false;
  std::istringstream in(text);
  std::string title;
  std::getline(in, title);
  if (title != kMarkTitle) return false;
  std::getline(in, m.safety);
  std::getline(in, m.staging);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) m.names.push_back(line);
  return true;
}

// The mark goes first and its removal is synced before the staging folder is deleted. A stop in
// between leaves only a stray folder, which the next restore of the year clears. An empty staging
// name is skipped because the path would then be RESPALDO itself, with the safety archives in it.
void drop_mark(const Places& p, const Mark& m) {
  unlink_if_present(p.mark);
  sync_folder(p.respaldo);
  std::error_code ec;
  if (!m.staging.empty() && m.staging.find('/') == std::string::npos) fs::remove_all(p.respaldo + "/" + m.staging, ec);
}

// ---- moving files in ------------------------------------------------------------------

// Moves the staged files named in place, the accounts master last (the
// commit point); before that the old accounts master is taken away, so a
// kill in between leaves a year VEKTORA will not open. `remove` lists files
// of the year to take away as well (those the books did not have).
void move_in(const Places& p, const YearSet& set, const std::string& staging, const std::vector<std::string>& names,
             const std::vector<std::string>& remove) {
  const std::string master = master_name(set.company, set.year);
  // From here until the final rename the master is absent, and together with the mark that tells
  // recover_held() to put the old books back.
  unlink_if_present(target(p, master));
  sync_folder(p.dir);
  step("taken");
  for (const std::string& n : remove) unlink_if_present(target(p, n));
  bool has_master = false;
  for (const std::string& n : names) {
    if (n == master) {
      has_master = true;
      continue;
    }
    // The staged file has the list's spelling, while target() gives the existing file's, so a file
    // in lower case is replaced and not doubled.
    rename_or_throw(staging + "/" + n, target(p, n));
    step("moved:" + n);
  }
  // Makes the other moves durable before the master appears; otherwise a power cut could leave a
  // master on disk beside files that had not arrived.
  sync_folder(p.dir);
  if (has_master) rename_or_throw(staging + "/" + master, p.dir + "/" + master);
  sync_folder(p.dir);
  step("committed");
}

// Extracts every entry of `reader` (already judged) into a new staging
// folder under its list name; returns the folder.
std::string stage(const Places& p, const YearSet& set, ArchiveReader& reader, const std::vector<std::string>& names,
                  const std::function<void(uint64_t)>& advanced) {
  std::string staging = make_staging(p, set);
  std::vector<std::pair<size_t, std::string>> jobs;
  std::vector<std::string> written;
  for (size_t i = 0; i < names.size(); ++i) {
    jobs.push_back({i, staging + "/" + names[i]});
    written.push_back(jobs.back().second);
  }
  const double total = static_cast<double>(reader.total_size());
  reader.extract_all(jobs, [&](double f) {
    // Turns the fraction into bytes for the caller's meter: 0.25 of 8,000,000 reports 2,000,000.
    advanced(static_cast<uint64_t>(f * total));
    return true;
  });
  // The contents are forced to disk before any rename, so a file moved into place cannot turn out
  // empty after a power cut.
  sync_files(written);
  sync_folder(staging);
  return staging;
}

// Puts the books back from the mark's safety archive. Under the hold.
void put_back(const Places& p, const YearSet& set, const Mark& m) {
  ArchiveReader safety(p.respaldo + "/" + m.safety);
  ArchiveCheck c = judge(set, safety.entries());
  // NoMaster passes here, unlike in a restore, because the safety archive holds the books as they
  // were, and those may have had no master.
  if (c.verdict != ArchiveVerdict::Good && c.verdict != ArchiveVerdict::NoMaster)
    throw std::runtime_error("the safety archive " + m.safety + " is not this year's");
  std::string staging = stage(p, set, safety, c.names, [](uint64_t) {});
  std::set<std::string> had(c.names.begin(), c.names.end());
  // Files the restore may have brought in that the books did not have. If the mark lists
  // HY0126.DBF and the safety archive lacks it, it is taken away, so the year returns to its
  // former set of files.
  std::vector<std::string> added;
  for (const std::string& n : m.names)
    if (!had.count(n)) added.push_back(n);
  move_in(p, set, staging, c.names, added);
  std::error_code ec;
  fs::remove_all(staging, ec);
  drop_mark(p, m);
}

// Settles the year from what is on disk; the caller must hold it exclusively. No mark means
// Nothing, and an unreadable mark means Failed with the files left alone.
RecoverOutcome recover_held(const Places& p, const YearSet& set) {
  RecoverOutcome out;
  Mark m;
  if (!exists(p.mark)) return out;
  if (!read_mark(p, m)) {
    out.status = RecoverStatus::Failed;
    out.message = "the mark " + p.mark + " cannot be read";
    return out;
  }
  out.safety = m.safety;
  // A mark beside a master means the stop came either before the first file was taken away or
  // after the last was moved in. The year is whole in both cases, old or new, so dropping the mark
  // is enough.
  if (exists(target(p, master_name(set.company, set.year)))) {
    drop_mark(p, m);
    out.status = RecoverStatus::Completed;
    return out;
  }
  try {
    put_back(p, set, m);
    out.status = RecoverStatus::PutBack;
  } catch (const std::exception& e) {
    out.status = RecoverStatus::Failed;
    out.message = e.what();
  }
  return out;
}

// The first free ARCHnnnn.ZIP, reserved by creating it.
std::string reserve_safety(const Places& p) {
  // O_EXCL makes creation fail when the name already exists, so two programs cannot reserve the
  // same number; the loser goes on to the next. With ARCH0001.ZIP and ARCH0003.ZIP present,
  // ARCH0002.ZIP is taken. The empty file holds the name until write_archive() fills it.
  for (int n = 1; n <= 9999; ++n) {
    std::string name = safety_name(n);
    if (exists(output::find_nocase(p.respaldo + "/" + name))) continue;
    int fd = ::open((p.respaldo + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) throw std::runtime_error(sys_error("cannot create", p.respaldo + "/" + name));
  }
  throw std::runtime_error("no free safety archive name in " + p.respaldo);
}

// Tables whose index files the archive lacks get them built in the staging
// folder, so no old index is left over new records.
std::vector<std::string> build_missing_indexes(const YearSet& set, const std::string& staging,
                                               const std::vector<std::string>& names,
                                               std::map<std::string, std::unique_ptr<Table>>& staged) {
  std::set<std::string> have(names.begin(), names.end());
  std::vector<std::string> built;
  for (const catalog::YearFile& yf : catalog::year_files()) {
    if (yf.indexes.empty()) continue;
    // Monthly tables run through periods 1 to 13; a yearly table makes one pass with m at 0, which
    // leaves the period out of the name.
    for (int m = yf.span == catalog::Span::Month ? 1 : 0; m <= (yf.span == catalog::Span::Month ? 13 : 0); ++m) {
      std::string period = m ? strzero(m, 2) : "";
      std::string data = catalog::table_base(yf.prefix, set.company, set.year, period) + ".DBF";
      auto it = staged.find(data);
      // A table that the archive does not bring gets no index here.
      if (it == staged.end()) continue;
      for (const catalog::IndexSpec& ix : yf.indexes) {
        std::string ntx = catalog::table_base(ix.prefix, set.company, set.year, period) + ".NTX";
        if (have.count(ntx)) continue;
        it->second->index_on(ix.key, staging + "/" + ntx);
        built.push_back(ntx);
      }
    }
  }
  return built;
}

}  // namespace

void set_step_hook(void (*hook)(const std::string&)) { g_step_hook = hook; }

// An archive that cannot be read becomes a verdict, with the reason in detail; other exceptions
// pass through to the caller.
ArchiveCheck check_archive(const YearSet& set, const std::string& path) {
  try {
    ArchiveReader r(path);
    return judge(set, r.entries());
  } catch (const ArchiveError& e) {
    ArchiveCheck c;
    c.verdict = ArchiveVerdict::Unreadable;
    c.detail = e.what();
    return c;
  }
}

bool restore_pending(const YearSet& set) {
  if (!valid_company(set.company) || !valid_year(set.year)) return false;
  return exists(places(set, false).mark);
}

// Looks for the mark before asking for the hold, so a year with nothing pending is not locked.
// recover_held() looks again once the hold is taken, as another station may have settled it
// meanwhile.
RecoverOutcome recover(const YearSet& set) {
  RecoverOutcome out;
  if (!restore_pending(set)) return out;
  auto hold = catalog::YearHold::take(set, catalog::HoldKind::Exclusive, &out.busy);
  if (!hold) {
    out.status = RecoverStatus::LockRefused;
    return out;
  }
  return recover_held(places(set, false), set);
}

RestoreOutcome restore_archive(const YearSet& set, const std::string& path, const Progress& progress) {
  RestoreOutcome out;
  if (!valid_company(set.company) || !valid_year(set.year)) {
    out.status = RestoreStatus::Refused;
    out.verdict = ArchiveVerdict::Foreign;
    out.message = "invalid company or year";
    return out;
  }
  // Judged before the hold, so a wrong archive is refused without locking anyone out of the year.
  ArchiveCheck first = check_archive(set, path);
  if (first.verdict != ArchiveVerdict::Good) {
    out.status = RestoreStatus::Refused;
    out.verdict = first.verdict;
    out.message = first.detail;
    return out;
  }

  // HELD
  std::unique_ptr<catalog::YearHold> hold;
  try {
    hold = catalog::YearHold::take(set, catalog::HoldKind::Exclusive, &out.busy);
  } catch (const std::exception& e) {
    out.message = e.what();
    return out;
  }
  if (!hold) {
    out.status = RestoreStatus::LockRefused;
    return out;
  }

  std::string staging;
  bool marked = false;
  Mark mark;
  Places p;
  try {
    p = places(set, true);
    // An earlier restore is settled first, because the safety archive made below would otherwise
    // pack half-moved books. Stale folders are cleared only afterwards.
    RecoverOutcome earlier = recover_held(p, set);
    if (earlier.status == RecoverStatus::Failed) throw std::runtime_error("an earlier restore: " + earlier.message);
    remove_stale_staging(p, set);

    // STAGED. The archive is judged again as read now, not as first listed.
    ArchiveReader reader(path);
    ArchiveCheck c = judge(set, reader.entries());
    if (c.verdict != ArchiveVerdict::Good) {
      out.status = RestoreStatus::Refused;
      out.verdict = c.verdict;
      out.message = c.detail;
      return out;
    }
    // Listed after the recovery, which may have changed which files exist.
    std::vector<Member> present = present_files(set);
    uint64_t present_bytes = 0;
    std::error_code ec;
    for (const Member& m : present) present_bytes += fs::file_size(m.path, ec);
    // Counts the archive's files unpacked and the present books at full size, as if the safety
    // archive gained nothing from deflate. With 40 MB to extract and 60 MB present, more than 100
    // MB must be free, and the meter stands at 40 percent when staging ends.
    const uint64_t work = reader.total_size() + present_bytes;
    if (free_bytes(p.respaldo) <= work) throw std::runtime_error("not enough free space in " + p.respaldo);
    auto report = [&](uint64_t done) {
      if (progress && work > 0) progress(static_cast<double>(done) / static_cast<double>(work));
    };
    staging = stage(p, set, reader, c.names, report);
    std::map<std::string, std::unique_ptr<Table>> staged;
    for (const std::string& n : c.names) {
      if (n.size() < 4 || n.compare(n.size() - 4, 4, ".DBF") != 0) continue;
      std::unique_ptr<Table> t;
      try {
        // Opening every staged table shows up a damaged one while the present books are still in
        // place.
        t = Table::open(staging + "/" + n, OpenMode::Exclusive);
      } catch (const table::TableError& e) {
        throw std::runtime_error(n + " in the archive is not a readable table: " + e.what());
      }
      if (!t) throw std::runtime_error(n + " in the archive cannot be opened");
      staged[n] = std::move(t);
    }
    std::vector<std::string> names = c.names;
    std::vector<std::string> built;
    for (const std::string& n : build_missing_indexes(set, staging, c.names, staged)) {
      names.push_back(n);
      built.push_back(staging + "/" + n);
    }
    if (!built.empty()) {
      // The tables are committed before the syncs, which can only force to disk what has already
      // been handed to the system.
      for (auto& [n, t] : staged) t->commit();
      sync_files(built);
      sync_folder(staging);
    }
    // Ownership passes to the hold, so the tables are not closed when the local map goes. Renaming
    // a file does not close it, so an open table can still be moved.
    for (auto& [n, t] : staged) hold->adopt(std::move(t));
    step("staged");

    // SAFE
    out.safety = reserve_safety(p);
    try {
      write_archive(p.respaldo + "/" + out.safety, present, kSafetyLevel, [&](double f) {
        report(reader.total_size() + static_cast<uint64_t>(f * static_cast<double>(present_bytes)));
        return true;
      });
    } catch (...) {
      ::unlink((p.respaldo + "/" + out.safety).c_str());
      // The name is cleared with the unfinished file, so the outcome does not point to a safety
      // archive that is gone.
      out.safety.clear();
      throw;
    }
    step("safe");

    // MARKED
    mark = {out.safety, fs::path(staging).filename().string(), names};
    write_mark(p, set, mark);
    // places() may have found the mark under another spelling; drop_mark() must remove the one
    // just written.
    p.mark = p.respaldo + "/REST" + set.year + ".PEN";
    // From here a failure has to be undone through put_back(); before this point removing the
    // staging folder is enough.
    marked = true;
    step("marked");

    // MOVED
    move_in(p, set, staging, names, {});
    marked = false;

    // DONE: from here the new books stand whatever fails.
    try {
      drop_mark(p, mark);
    } catch (const std::exception&) {
      // The mark stays; recover() drops it, since the accounts master is in place.
    }
    step("done");
    out.status = RestoreStatus::Restored;
    // Counts the archive's entries; indexes built here are not included.
    out.files = static_cast<int>(c.names.size());
    report(work);
  } catch (const std::exception& e) {
    out.message = e.what();
    out.status = RestoreStatus::Unchanged;
    // Without a mark the outcome stays Unchanged. With one, a successful put_back() gives PutBack,
    // and a failed one gives Broken with both reasons in the message.
    if (marked) {
      try {
        put_back(p, set, mark);
        out.status = RestoreStatus::PutBack;
      } catch (const std::exception& e2) {
        out.status = RestoreStatus::Broken;
        out.message += "; putting the books back: " + std::string(e2.what());
      }
    }
    std::error_code ec;
    // When Broken, the staging folder is left where it is; in the other cases it is no longer
    // needed.
    if (!staging.empty() && out.status != RestoreStatus::Broken) fs::remove_all(staging, ec);
  }
  return out;
}

}  // namespace vek::backup
