#include "backup/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/output/output.h"
#include "platform/table/os.h"

namespace vek::backup {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 1 << 18;  // read and write 256 KB at a time

std::string sys_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

uint32_t crc_update(uint32_t crc, const char* p, size_t n) {
  // zlib's crc32 takes a uInt length: feed it in pieces that fit.
  while (n > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
    crc = static_cast<uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(p), piece));
    p += piece;
    n -= piece;
  }
  return crc;
}

// libzip's archive handle, discarded unless closed on purpose.
struct ZipHandle {
  zip_t* z = nullptr;
  ~ZipHandle() {
    if (z) zip_discard(z);
  }
  std::string error() { return zip_error_strerror(zip_get_error(z)); }
};

struct WriteState {
  const Progress* progress;
  bool cancelled = false;
};

void on_progress(zip_t*, double done, void* ud) {
  auto* s = static_cast<WriteState*>(ud);
  if (*s->progress && !(*s->progress)(done)) s->cancelled = true;
}

int on_cancel(zip_t*, void* ud) { return static_cast<WriteState*>(ud)->cancelled ? 1 : 0; }

}  // namespace

void sync_folder(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void sync_files(const std::vector<std::string>& paths) {
  std::vector<int> fds;
  struct CloseAll {
    std::vector<int>& fds;
    ~CloseAll() {
      for (int fd : fds) ::close(fd);
    }
  } closer{fds};
  for (const std::string& p : paths) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ArchiveError(sys_error("cannot sync", p));
    fds.push_back(fd);
  }
  if (!fds.empty() && table::os().fdatasync_many(fds.data(), fds.size()) != 0)
    throw ArchiveError(std::string("cannot sync the files written: ") + std::strerror(errno));
}

bool file_crc(const std::string& path, uint32_t& crc, uint64_t& size) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return false;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  crc = 0;
  size = 0;
  for (;;) {
    ssize_t r = ::read(f.fd, buf.get(), kChunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    crc = crc_update(crc, buf.get(), static_cast<size_t>(r));
    size += static_cast<uint64_t>(r);
  }
}

void write_archive(const std::string& path, const std::vector<Member>& members, int level,
                   const Progress& progress) {
  fs::path target(path);
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = ".";
  std::string temp = output::make_temp(dir, "." + target.filename().string() + ".");
  if (temp.empty()) throw ArchiveError(sys_error("cannot create a file in", dir));
  struct RemoveTemp {
    std::string path;
    ~RemoveTemp() {
      if (!path.empty()) ::unlink(path.c_str());
    }
  } cleanup{temp};

  int err = 0;
  ZipHandle za{zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err)};
  if (!za.z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ArchiveError("cannot create " + path + ": " + why);
  }
  for (const Member& m : members) {
    zip_source_t* src = zip_source_file(za.z, m.path.c_str(), 0, -1);
    if (!src) throw ArchiveError("cannot read " + m.path + ": " + za.error());
    zip_int64_t idx = zip_file_add(za.z, m.name.c_str(), src, ZIP_FL_ENC_CP437);
    if (idx < 0) {
      zip_source_free(src);
      throw ArchiveError("cannot add " + m.name + ": " + za.error());
    }
    if (zip_set_file_compression(za.z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level)) < 0)
      throw ArchiveError("cannot compress " + m.name + ": " + za.error());
  }
  WriteState state{&progress};
  zip_register_progress_callback_with_state(za.z, 0.005, on_progress, nullptr, &state);
  zip_register_cancel_callback_with_state(za.z, on_cancel, nullptr, &state);
  if (zip_close(za.z) < 0) {
    if (state.cancelled) throw ArchiveError("cancelled");
    throw ArchiveError("cannot write " + path + ": " + za.error());
  }
  za.z = nullptr;

  // libzip has renamed its own work file onto `temp`; make it durable before
  // it takes the archive's name.
  {
    Fd f{::open(temp.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0 || ::fsync(f.fd) != 0) throw ArchiveError(sys_error("cannot sync", temp));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) throw ArchiveError(sys_error("cannot rename onto", path));
  cleanup.path.clear();
  sync_folder(dir);
}

// ---- reading ---------------------------------------------------------------

struct ArchiveReader::Zip {
  ZipHandle h;
};

ArchiveReader::ArchiveReader(const std::string& path) : zip_(std::make_unique<Zip>()), path_(path) {
  int err = 0;
  zip_->h.z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!zip_->h.z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ArchiveError("cannot read " + path + " as a ZIP archive: " + why);
  }
  zip_int64_t n = zip_get_num_entries(zip_->h.z, 0);
  if (n < 0) throw ArchiveError("cannot list " + path);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t sb;
    zip_stat_init(&sb);
    const char* raw = zip_get_name(zip_->h.z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!raw || zip_stat_index(zip_->h.z, static_cast<zip_uint64_t>(i), 0, &sb) < 0)
      throw ArchiveError("entry " + std::to_string(i + 1) + " of " + path + " cannot be read");
    if (!(sb.valid & ZIP_STAT_SIZE) || !(sb.valid & ZIP_STAT_CRC))
      throw ArchiveError("entry " + std::to_string(i + 1) + " of " + path + " has no size or checksum");
    entries_.push_back({raw, sb.size, sb.crc});
  }
}

ArchiveReader::~ArchiveReader() = default;

uint64_t ArchiveReader::total_size() const {
  uint64_t sum = 0;
  for (const Entry& e : entries_) sum += e.size;
  return sum;
}

void ArchiveReader::extract(size_t i, const std::string& dest, const Progress& progress) {
  const Entry& e = entries_.at(i);
  std::string what = "entry " + e.name + " of " + path_;
  zip_file_t* zf = zip_fopen_index(zip_->h.z, i, 0);
  if (!zf) throw ArchiveError("cannot open " + what + ": " + zip_->h.error());
  struct CloseZf {
    zip_file_t* f;
    ~CloseZf() {
      if (f) zip_fclose(f);
    }
  } zclose{zf};

  Fd out{::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
  if (out.fd < 0) throw ArchiveError(sys_error("cannot create", dest));
  bool keep = false;
  struct RemoveDest {
    const std::string& path;
    const bool& keep;
    ~RemoveDest() {
      if (!keep) ::unlink(path.c_str());
    }
  } cleanup{dest, keep};

  if (!buffer_) buffer_.reset(new char[kChunk]);
  char* buf = buffer_.get();
  uint64_t total = 0;
  uint32_t crc = 0;
  for (;;) {
    zip_int64_t r = zip_fread(zf, buf, kChunk);
    if (r < 0) throw ArchiveError("damaged " + what + ": " + zip_error_strerror(zip_file_get_error(zf)));
    if (r == 0) break;
    total += static_cast<uint64_t>(r);
    if (total > e.size) throw ArchiveError("damaged " + what + ": longer than it says");
    crc = crc_update(crc, buf, static_cast<size_t>(r));
    if (!write_all(out.fd, buf, static_cast<size_t>(r))) throw ArchiveError(sys_error("cannot write", dest));
    if (progress && e.size > 0 && !progress(static_cast<double>(total) / static_cast<double>(e.size)))
      throw ArchiveError("cancelled");
  }
  zclose.f = nullptr;
  if (zip_fclose(zf) != 0) throw ArchiveError("damaged " + what);
  if (total != e.size) throw ArchiveError("damaged " + what + ": shorter than it says");
  if (crc != e.crc) throw ArchiveError("damaged " + what + ": checksum does not match");
  keep = true;
}

}  // namespace vek::backup
