#include "backup/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/output/output.h"
#include "platform/table/os.h"

namespace vek::backup {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 1 << 18;  // read and write 256 KB at a time
// Restored files and archives are the data tree's: shared with the
// workstations' group, closed to others (they hold the books), whatever the
// umask. A medium that keeps no modes (a FAT drive) refuses the change,
// which is no fault.
constexpr mode_t kTreeFileMode = 0660;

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

// ---- work shared by a few threads --------------------------------------------
//
// Deflating and inflating are the slow parts of an archive, and the year's
// files are separate streams: each file is packed (or unpacked) whole by one
// worker, up to one worker a processor. The workers touch no console and no
// table: the calling thread alone reports progress, from the byte counts the
// workers publish.

unsigned worker_count(size_t jobs) {
  unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::min<size_t>(n, std::max<size_t>(jobs, 1)));
}

// Runs job(i) for i in `order` on the workers; `progress` is called on this
// thread now and then with the bytes done so far (`done`); false stops the
// jobs not yet begun. Returns the first error a job reported ("" if none).
std::string run_jobs(const std::vector<size_t>& order, const std::function<std::string(size_t)>& job,
                     const std::atomic<uint64_t>& done, uint64_t total, const Progress& progress,
                     std::atomic<bool>& stop) {
  std::atomic<size_t> next{0};
  std::mutex m;
  std::condition_variable cv;
  std::string first_error;
  size_t finished = 0;
  const unsigned n = worker_count(order.size());
  auto work = [&] {
    for (size_t k; !stop && (k = next++) < order.size();) {
      std::string e = job(order[k]);
      if (!e.empty()) {
        std::lock_guard<std::mutex> g(m);
        if (first_error.empty()) first_error = e;
        stop = true;
      }
    }
    std::lock_guard<std::mutex> g(m);
    ++finished;
    cv.notify_all();
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < n; ++i) threads.emplace_back(work);
  {
    std::unique_lock<std::mutex> lk(m);
    while (finished < n) {
      cv.wait_for(lk, std::chrono::milliseconds(40));
      if (progress && total > 0) {
        lk.unlock();
        if (!progress(static_cast<double>(done.load()) / static_cast<double>(total))) stop = true;
        lk.lock();
      }
    }
  }
  for (std::thread& t : threads) t.join();
  return first_error;
}

// Indexes of `sizes` largest first, so the long jobs start early.
std::vector<size_t> largest_first(const std::vector<uint64_t>& sizes) {
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

// ---- packing ------------------------------------------------------------------------

// One member deflated in memory: the raw deflate stream an archive entry
// holds, with the length and CRC-32 of what went in.
struct Packed {
  std::string data;
  uint64_t size = 0;
  uint32_t crc = 0;
  time_t mtime = 0;
};

std::string pack(const Member& m, int level, Packed& out, std::atomic<uint64_t>& done, const std::atomic<bool>& stop) {
  Fd in{::open(m.path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st {};
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) return sys_error("cannot read", m.path);
  out.mtime = st.st_mtime;
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "cannot deflate " + m.name;
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  out.data.reserve(static_cast<size_t>(st.st_size / 6 + 1024));
  std::unique_ptr<char[]> buf(new char[kChunk]);
  char outbuf[1 << 16];
  for (bool last = false; !last;) {
    if (stop) return "cancelled";
    ssize_t r = ::read(in.fd, buf.get(), kChunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return sys_error("cannot read", m.path);
    last = r == 0;
    out.crc = crc_update(out.crc, buf.get(), static_cast<size_t>(r));
    out.size += static_cast<uint64_t>(r);
    z.next_in = reinterpret_cast<Bytef*>(buf.get());
    z.avail_in = static_cast<uInt>(r);
    do {
      z.next_out = reinterpret_cast<Bytef*>(outbuf);
      z.avail_out = sizeof outbuf;
      if (deflate(&z, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) return "cannot deflate " + m.name;
      out.data.append(outbuf, sizeof outbuf - z.avail_out);
    } while (z.avail_out == 0);
    done += static_cast<uint64_t>(r);
  }
  return {};
}

// A libzip source that hands over a packed member as it is: its statistics
// say the data are already deflated, so libzip copies them into the archive
// without compressing them again, with the CRC and lengths given here.
struct PackedSource {
  const Packed* p;
  size_t pos = 0;
  zip_error_t error;
};

zip_int64_t packed_source(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<PackedSource*>(ud);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->pos = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      size_t n = std::min<size_t>(static_cast<size_t>(len), s->p->data.size() - s->pos);
      std::memcpy(data, s->p->data.data() + s->pos, n);
      s->pos += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
      st->size = s->p->size;
      st->comp_size = s->p->data.size();
      st->comp_method = ZIP_CM_DEFLATE;
      st->crc = s->p->crc;
      st->mtime = s->p->mtime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// ---- unpacking ---------------------------------------------------------------------

// Entry `i` of the open archive into the new file `dest`, its length and
// CRC-32 checked; "" or why not (`dest` removed then).
std::string unpack(zip_t* z, size_t i, const Entry& e, const std::string& archive, const std::string& dest,
                   char* buf, std::atomic<uint64_t>& done, const std::atomic<bool>& stop) {
  const std::string what = "entry " + e.name + " of " + archive;
  zip_file_t* zf = zip_fopen_index(z, i, 0);
  if (!zf) return "cannot open " + what + ": " + zip_error_strerror(zip_get_error(z));
  struct CloseZf {
    zip_file_t* f;
    ~CloseZf() {
      if (f) zip_fclose(f);
    }
  } zclose{zf};
  Fd out{::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kTreeFileMode)};
  if (out.fd < 0) return sys_error("cannot create", dest);
  (void)::fchmod(out.fd, kTreeFileMode);
  bool keep = false;
  struct RemoveDest {
    const std::string& path;
    const bool& keep;
    ~RemoveDest() {
      if (!keep) ::unlink(path.c_str());
    }
  } cleanup{dest, keep};
  uint64_t total = 0;
  uint32_t crc = 0;
  for (;;) {
    if (stop) return "cancelled";
    zip_int64_t r = zip_fread(zf, buf, kChunk);
    if (r < 0) return "damaged " + what + ": " + zip_error_strerror(zip_file_get_error(zf));
    if (r == 0) break;
    total += static_cast<uint64_t>(r);
    if (total > e.size) return "damaged " + what + ": longer than it says";
    crc = crc_update(crc, buf, static_cast<size_t>(r));
    if (!write_all(out.fd, buf, static_cast<size_t>(r))) return sys_error("cannot write", dest);
    done += static_cast<uint64_t>(r);
  }
  zclose.f = nullptr;
  if (zip_fclose(zf) != 0) return "damaged " + what;
  if (total != e.size) return "damaged " + what + ": shorter than it says";
  if (crc != e.crc) return "damaged " + what + ": checksum does not match";
  keep = true;
  return {};
}

zip_t* open_for_reading(const std::string& path) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ArchiveError("cannot read " + path + " as a ZIP archive: " + why);
  }
  return z;
}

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
  const fs::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  std::string prefix(1, '.');
  prefix.append(target.filename().string()).push_back('.');
  std::string temp = output::make_temp(dir, prefix);
  if (temp.empty()) throw ArchiveError(sys_error("cannot create a file in", dir));
  struct RemoveTemp {
    std::string path;
    ~RemoveTemp() {
      if (!path.empty()) ::unlink(path.c_str());
    }
  } cleanup{temp};

  // Every member deflated first, in parallel; then written in order.
  std::vector<uint64_t> sizes;
  uint64_t total = 0;
  for (const Member& m : members) {
    std::error_code ec;
    sizes.push_back(fs::file_size(m.path, ec));
    total += sizes.back();
  }
  std::vector<Packed> packed(members.size());
  std::atomic<uint64_t> done{0};
  std::atomic<bool> stop{false};
  bool cancelled = false;
  Progress packing = [&](double f) {
    if (progress && !progress(f * 0.95)) cancelled = true;
    return !cancelled;
  };
  std::string failed = run_jobs(
      largest_first(sizes), [&](size_t i) { return pack(members[i], level, packed[i], done, stop); }, done, total,
      packing, stop);
  if (cancelled) throw ArchiveError("cancelled");
  if (!failed.empty()) throw ArchiveError(failed);

  int err = 0;
  ZipHandle za{zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err)};
  if (!za.z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string why = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ArchiveError("cannot create " + path + ": " + why);
  }
  for (size_t i = 0; i < members.size(); ++i) {
    auto* ps = new PackedSource{&packed[i], 0, {}};
    zip_error_init(&ps->error);
    zip_source_t* src = zip_source_function(za.z, packed_source, ps);
    if (!src) {
      zip_error_fini(&ps->error);
      delete ps;
      throw ArchiveError("cannot add " + members[i].name + ": " + za.error());
    }
    if (zip_file_add(za.z, members[i].name.c_str(), src, ZIP_FL_ENC_CP437) < 0) {
      zip_source_free(src);
      throw ArchiveError("cannot add " + members[i].name + ": " + za.error());
    }
  }
  // Heard here too: packing may end before its first report.
  if (progress && !progress(0.95)) throw ArchiveError("cancelled");
  if (zip_close(za.z) < 0) throw ArchiveError("cannot write " + path + ": " + za.error());
  za.z = nullptr;
  if (progress) progress(1.0);

  // libzip has renamed its own work file onto `temp`; make it durable before
  // it takes the archive's name.
  {
    Fd f{::open(temp.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd >= 0) (void)::fchmod(f.fd, kTreeFileMode);  // libzip gives it the umask's mode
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
  zip_->h.z = open_for_reading(path);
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
  extract_all({{i, dest}}, progress);
}

void ArchiveReader::extract_all(const std::vector<std::pair<size_t, std::string>>& jobs, const Progress& progress) {
  std::vector<uint64_t> sizes;
  uint64_t total = 0;
  for (const auto& [i, dest] : jobs) {
    sizes.push_back(entries_.at(i).size);
    total += sizes.back();
  }
  // Each worker reads through an archive handle of its own: libzip's
  // handles are not shared between threads.
  const unsigned n = worker_count(jobs.size());
  std::vector<ZipHandle> handles(n);
  std::vector<std::unique_ptr<char[]>> buffers(n);
  handles[0].z = zip_->h.z;
  for (unsigned t = 1; t < n; ++t) handles[t].z = open_for_reading(path_);
  for (auto& b : buffers) b.reset(new char[kChunk]);
  std::atomic<unsigned> next_handle{0};
  std::atomic<uint64_t> done{0};
  std::atomic<bool> stop{false};
  bool cancelled = false;
  Progress watched = [&](double f) {
    if (progress && !progress(f)) cancelled = true;
    return !cancelled;
  };
  std::mutex claim;
  std::map<std::thread::id, unsigned> owner;
  auto handle_of_this_thread = [&]() -> unsigned {
    std::lock_guard<std::mutex> g(claim);
    auto [it, fresh] = owner.emplace(std::this_thread::get_id(), 0u);
    if (fresh) it->second = next_handle++;
    return it->second;
  };
  std::string failed = run_jobs(
      largest_first(sizes),
      [&](size_t k) {
        unsigned h = handle_of_this_thread();
        const auto& [i, dest] = jobs[k];
        return unpack(handles[h].z, i, entries_[i], path_, dest, buffers[h].get(), done, stop);
      },
      done, total, watched, stop);
  handles[0].z = nullptr;  // the reader's own handle stays open
  if (cancelled) throw ArchiveError("cancelled");
  if (!failed.empty()) throw ArchiveError(failed);
  if (progress) progress(1.0);
}

}  // namespace vek::backup
