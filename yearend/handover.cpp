/*
 * Runs the backup program, tells whether the archive it was to leave comes from this run, and
 * copies archives with a check of the result. prepare_hand_over has to come before the run: it
 * moves a former archive aside and notes the start time, which fresh later compares with the
 * file's own. copy_verified works under a temporary name and renames only once sizes and checksums
 * agree, so a copy that fails the check never replaces the target.
 */
#include "yearend/handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "backup/archive.h"
#include "backup/file_list.h"
#include "platform/console/console.h"
#include "shell/paths.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;

std::string& program_override() {
  static std::string p;
  return p;
}

// The link leads to the running executable itself, so the answer depends neither on the working
// directory nor on how the program was started.
std::string folder_of_this_program() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

std::string no_slash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// On failure a partly written target may remain; copy_verified unlinks it.
bool copy_bytes(const std::string& from, const std::string& to, std::string& error) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "no se puede leer " + from + ": " + std::strerror(errno);
    return false;
  }
  // O_EXCL refuses a name that already exists, so nothing is overwritten here. That is why
  // copy_verified unlinks any leftover temporary first.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    error = "no se puede crear " + to + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  std::vector<char> buf(1 << 18);
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    // A write may take less than it was given: of 262,144 bytes read, if 100,000 are taken, the
    // next call starts at offset 100,000 with 162,144 left.
    for (ssize_t done = 0; done < r;) {
      ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  // Has to come before the cache is dropped below: pages not yet on the medium would stay in
  // memory, and the checksum would read those.
  if (ok && ::fsync(out) != 0) ok = false;
  if (!ok) error = "no se pudo escribir " + to + ": " + std::strerror(errno);
  ::close(in);
  // Closing can report a write error that was held back until now, so it counts as a failed copy.
  // An earlier error keeps its own message.
  if (::close(out) != 0 && ok) {
    ok = false;
    error = "no se pudo escribir " + to + ": " + std::strerror(errno);
  }
  // What was written is read back from the medium, not from memory.
  if (ok) {
    // Failing to reopen does not fail the copy, as dropping the cache is only advice to the
    // system; the checksum pass still reads the file.
    int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      ::close(fd);
    }
  }
  return ok;
}

}  // namespace

std::string backup_program() {
  if (!program_override().empty()) return program_override();
  return folder_of_this_program() + "/vekbakup";
}

void set_backup_program(std::string path) { program_override() = std::move(path); }

output::RunResult run_backup_program(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv{backup_program()};
  argv.insert(argv.end(), args.begin(), args.end());
  output::RunResult r;
  con().hand_over([&] { r = output::run_attached(argv, folder); });
  return r;
}

bool prepare_hand_over(const std::string& company, const std::string& year, HandOver& h, std::string& error) {
  if (!backup::valid_company(company) || !backup::valid_year(year)) {
    error = "empresa o año no validos";
    return false;
  }
  h.folder = no_slash(output::find_nocase(resolve("\\VEKTORA\\HCOPIA\\")));
  std::error_code ec;
  fs::create_directories(h.folder, ec);
  // This test decides, not the error code of the creation.
  if (!fs::is_directory(h.folder, ec)) {
    error = "no se puede crear la carpeta " + h.folder;
    return false;
  }
  const std::string name = backup::archive_name(company, year);
  std::string old = output::find_nocase(h.folder + "/" + name);
  if (fs::exists(old, ec)) {
    // The four characters cut off are the archive's extension. Renaming replaces an .ANT left by
    // an earlier run, so one former archive is kept.
    std::string aside = h.folder + "/" + name.substr(0, name.size() - 4) + ".ANT";
    if (::rename(old.c_str(), aside.c_str()) != 0) {
      error = "no se puede apartar el archivo anterior " + old;
      return false;
    }
  }
  h.archive = h.folder + "/" + name;
  timespec now{};
  // The coarse clock is the one file times are taken from: a file written
  // just after this moment is never dated before it.
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  h.started = nanoseconds(now);
  return true;
}

// Equal times count as fresh, because the coarse clock may not have advanced between the note and
// the write. With the old archive moved aside, a run that wrote nothing leaves no file and gives
// false.
bool fresh(const HandOver& h) {
  struct stat st {};
  if (::stat(output::find_nocase(h.archive).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return nanoseconds(st.st_mtim) >= h.started;
}

FileFacts facts(const std::string& path) {
  FileFacts f;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
  f.exists = true;
  f.name = fs::path(path).filename().string();
  f.size = static_cast<uint64_t>(st.st_size);
  std::tm tm{};
  localtime_r(&st.st_mtim.tv_sec, &tm);
  f.date = Date::ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  f.time = strzero(tm.tm_hour, 2) + ":" + strzero(tm.tm_min, 2) + ":" + strzero(tm.tm_sec, 2);
  return f;
}

std::string find_archive(const std::string& folder, const std::string& company, const std::string& year) {
  const std::string zip = backup::archive_name(company, year);
  const std::string base = no_slash(folder) + "/" + zip.substr(0, zip.size() - 4);
  std::error_code ec;
  // The order matters: where both exist, .ZIP is returned and .COP is not looked at.
  for (const char* ext : {".ZIP", ".COP"}) {
    std::string p = output::find_nocase(base + ext);
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

bool copy_verified(const std::string& source, const std::string& folder, const std::string& name,
                   std::string& error) {
  const std::string dir = no_slash(folder);
  const std::string target = output::find_nocase(dir + "/" + name);
  // Kept in the target's own folder so that the rename stays within one file system and swaps the
  // name in one step. The process number keeps two running copies from sharing a temporary.
  const std::string temp = dir + "/." + name + ".TMP" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    error = why;
    return false;
  };
  if (!copy_bytes(source, temp, error)) return fail(error);
  uint32_t crc_src = 0, crc_copy = 0;
  uint64_t size_src = 0, size_copy = 0;
  // The source is read a second time instead of being summed during the copy, so a source changed
  // after it was copied also shows up as a difference.
  if (!backup::file_crc(source, crc_src, size_src)) return fail("no se puede leer " + source);
  if (!backup::file_crc(temp, crc_copy, size_copy)) return fail("no se puede leer la copia " + temp);
  if (size_src != size_copy || crc_src != crc_copy) return fail("la copia no es igual al original");
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return fail("no se puede dar el nombre " + target + ": " + std::strerror(errno));
  // The bytes were already synced in copy_bytes, but the new name belongs to the folder, which is
  // synced separately.
  backup::sync_folder(dir);
  return true;
}

}  // namespace vek::yearend
