#include "platform/table/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/table/os.h"

namespace vek::table {

TableError::TableError(std::string file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), file_(std::move(file)), reason_(reason) {}

// The causes an operator meets, in the program's language; the system's
// own text for the rest.
std::string cause_of(int e) {
  switch (e) {
    case ENOSPC: return "no queda espacio en el disco";
    case EDQUOT: return "se agotó la cuota de disco del usuario";
    case EIO: return "error de entrada/salida del disco";
    case EROFS: return "el disco es de solo lectura";
    case EACCES:
    case EPERM: return "permiso denegado";
    case ENOENT: return "no existe";
    case EEXIST: return "ya existe";
    case EISDIR: return "es una carpeta";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case ELOOP: return "es un enlace simbólico";
    case EMFILE:
    case ENFILE: return "demasiados archivos abiertos";
    case ENOLCK: return "no quedan bloqueos disponibles";
    case EFBIG: return "el archivo supera el tamaño permitido";
    case ENAMETOOLONG: return "nombre demasiado largo";
    case ESTALE: return "el archivo de red ya no es válido";
    default: return std::strerror(e);
  }
}

// ---- names -----------------------------------------------------------------

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

std::string find_in_dir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string hit;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      hit = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return hit;
}

// Splits "a/b/c" into "a/b/" and "c".
std::pair<std::string, std::string> split(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string resolve_dir(const std::string& dir) {
  if (dir.empty() || dir == "/" || exists(dir)) return dir;
  std::string inner = dir.substr(0, dir.size() - 1);  // drop the trailing '/'
  auto [parent, name] = split(inner);
  std::string p = resolve_dir(parent);
  if (p.empty() && !parent.empty()) return "";
  std::string hit = find_in_dir(p, name);
  return hit.empty() ? "" : p + hit + "/";
}

}  // namespace

std::string resolve(const std::string& path) {
  if (exists(path)) return path;
  auto [dir, name] = split(path);
  std::string d = resolve_dir(dir);
  if (d.empty() && !dir.empty()) return "";
  std::string hit = find_in_dir(d, name);
  return hit.empty() ? "" : d + hit;
}

std::string resolve_for_create(const std::string& path) {
  auto [dir, name] = split(path);
  std::string d = resolve_dir(dir);
  if (d.empty() && !dir.empty()) d = dir;  // let the open report the missing folder
  std::string hit = find_in_dir(d, name);
  return d + (hit.empty() ? name : hit);
}

std::string with_default_ext(const std::string& path, const char* ext) {
  auto [dir, name] = split(path);
  return name.find('.') == std::string::npos ? path + ext : path;
}

std::string replace_ext(const std::string& path, const char* ext) {
  auto [dir, name] = split(path);
  size_t dot = name.rfind('.');
  return dir + (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

// ---- File --------------------------------------------------------------------

File::File(const std::string& path, bool create) : path_(path) {
  if (!create) {
    fd_ = os().open(path.c_str(), O_RDWR, 0);
    if (fd_ < 0) fail("no se puede abrir");
    return;
  }
  fd_ = os().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, kCreateMode);
  if (fd_ >= 0) {
    ::fchmod(fd_, kCreateMode);  // not the umask's: the group shares the tree
    return;
  }
  if (errno == EEXIST) fd_ = os().open(path.c_str(), O_RDWR | O_TRUNC, 0);  // keeps its mode
  if (fd_ < 0) fail("no se puede crear");
}

File File::open_plain(const std::string& path) {
  File f;
  f.path_ = path;
  f.fd_ = os().open(path.c_str(), O_RDWR | O_NOFOLLOW, 0);
  if (f.fd_ < 0) f.fail("no se puede abrir");
  struct stat st;
  if (os().fstat(f.fd_, &st) != 0) f.fail("no se puede leer su estado");
  if (!S_ISREG(st.st_mode)) {
    errno = 0;
    f.fail("no es un archivo corriente");
  }
  return f;
}

File::~File() { close(); }

File::File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)), hook_(o.hook_) {
  o.fd_ = -1;
  o.hook_ = nullptr;
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    hook_ = o.hook_;
    o.fd_ = -1;
    o.hook_ = nullptr;
  }
  return *this;
}

namespace {
// Never destroyed: files closed during the process's end still look here.
struct Unflushed {
  std::vector<int> fds;
  bool lost = false;  // a close could not flush one: its journal must stay
};
Unflushed& unflushed() {
  static auto* u = new Unflushed;
  return *u;
}
}  // namespace

void hold_unflushed(int fd) {
  auto& u = unflushed().fds;
  if (std::find(u.begin(), u.end(), fd) == u.end()) u.push_back(fd);
}

bool any_unflushed() { return !unflushed().fds.empty() || unflushed().lost; }

bool flush_unflushed(const int* also, size_t n) {
  Unflushed& u = unflushed();
  if (u.lost) {
    errno = EIO;
    return false;
  }
  std::vector<int> fds(also, also + n);
  fds.insert(fds.end(), u.fds.begin(), u.fds.end());
  if (fds.empty()) return true;
  if (os().fdatasync_many(fds.data(), fds.size()) != 0) return false;
  u.fds.clear();
  return true;
}

void File::close() {
  if (fd_ >= 0) {
    Unflushed& u = unflushed();
    auto it = std::find(u.fds.begin(), u.fds.end(), fd_);
    // Its group's bytes reach the disk before the descriptor goes.
    if (it != u.fds.end()) {
      u.fds.erase(it);
      if (os().fdatasync(fd_) != 0) u.lost = true;
    }
    os().close(fd_);
  }
  fd_ = -1;
}

void File::fail(const std::string& what) const {
  int e = errno;
  throw TableError(path_, what + (e ? " (" + cause_of(e) + ")" : ""));
}

size_t File::read_some(uint64_t off, void* buf, size_t n) const {
  size_t done = 0;
  while (done < n) {
    ssize_t r = os().pread(fd_, static_cast<char*>(buf) + done, n - done, off + done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) fail("no se pudo leer");
    if (r == 0) break;
    done += r;
  }
  return done;
}

void File::read_exact(uint64_t off, void* buf, size_t n) const {
  if (read_some(off, buf, n) != n) {
    errno = 0;
    fail("el archivo está cortado");
  }
}

void File::write(uint64_t off, const void* buf, size_t n, const void* before) const {
  if (hook_ && hook_->intercept(*this, off, buf, n, before)) return;
  size_t done = 0;
  while (done < n) {
    ssize_t r = os().pwrite(fd_, static_cast<const char*>(buf) + done, n - done, off + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) fail("no se pudo escribir");
    done += r;
  }
}

uint64_t File::size() const {
  struct stat st;
  if (os().fstat(fd_, &st) != 0) fail("no se puede leer su tamaño");
  return st.st_size;
}

void File::truncate(uint64_t len) const {
  if (hook_) hook_->before_truncate(*this, len);
  if (os().ftruncate(fd_, len) != 0) fail("no se puede acortar");
}

void File::sync() const {
  if (os().fsync(fd_) != 0) fail("no se pudo asegurar en el disco");
}

void File::sync_data() const {
  if (os().fdatasync(fd_) != 0) fail("no se pudo asegurar en el disco");
}

namespace {
struct flock range(short type, int64_t start, int64_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return fl;
}
}  // namespace

bool File::try_lock(int64_t start, int64_t len, bool write) const {
  struct flock fl = range(write ? F_WRLCK : F_RDLCK, start, len);
  if (os().fcntl_lock(fd_, F_OFD_SETLK, &fl) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  fail("no se pudo bloquear");
}

void File::wait_lock(int64_t start, int64_t len, bool write) const {
  struct flock fl = range(write ? F_WRLCK : F_RDLCK, start, len);
  while (os().fcntl_lock(fd_, F_OFD_SETLKW, &fl) != 0) {
    if (errno != EINTR) fail("no se pudo bloquear");
  }
}

bool File::write_locked_by_other(int64_t start, int64_t len) const {
  // Asking for a write lock reports a conflicting lock of either kind; a
  // write lock, when one is held, is the only lock on the range.
  struct flock fl = range(F_WRLCK, start, len);
  if (os().fcntl_lock(fd_, F_OFD_GETLK, &fl) != 0) fail("no se pudo consultar un bloqueo");
  return fl.l_type == F_WRLCK;
}

void File::unlock(int64_t start, int64_t len) const {
  struct flock fl = range(F_UNLCK, start, len);
  if (os().fcntl_lock(fd_, F_OFD_SETLK, &fl) != 0) fail("no se pudo desbloquear");
}

// ---- Pager -----------------------------------------------------------------

Pager::Pager(const File& f, size_t block_size, size_t budget)
    : f_(f), block_(block_size), budget_(budget) {
  reload_size();
}

void Pager::set_hooks(Hook on_load, Hook on_flush) {
  on_load_ = std::move(on_load);
  on_flush_ = std::move(on_flush);
}

void Pager::reload_size() { size_ = on_disk_ = f_.size(); }

void Pager::forget_window() {
  win_blocks_ = 0;
  last_block_ = ~uint64_t(0);
}

Pager::Block* Pager::find(uint64_t block) {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t s = slot_of(block);; s = (s + 1) & mask) {
    uint32_t i = slots_[s];
    if (i == kEmpty) return nullptr;
    if (blocks_[i].no == block) return &blocks_[i];
  }
}

// Twice as many slots as blocks at most: probes stay short.
void Pager::grow() {
  size_t n = slots_.empty() ? 64 : slots_.size() * 2;
  slots_.assign(n, kEmpty);
  shift_ = 64 - __builtin_ctzll(n);
  const size_t mask = n - 1;
  for (uint32_t i = 0; i < blocks_.size(); ++i) {
    size_t s = slot_of(blocks_[i].no);
    while (slots_[s] != kEmpty) s = (s + 1) & mask;
    slots_[s] = i;
  }
}

void Pager::erase(uint64_t block) {
  const size_t mask = slots_.size() - 1;
  size_t s = slot_of(block);
  while (blocks_[slots_[s]].no != block) s = (s + 1) & mask;
  const uint32_t gone = slots_[s];
  if (spare_.size() < budget_ / block_ / 2) spare_.push_back(std::move(blocks_[gone].data));
  // Shifting back: every later entry of the run that may move into the
  // hole does, so no lookup meets an empty slot before its entry.
  for (size_t hole = s, j = (s + 1) & mask;; j = (j + 1) & mask) {
    if (slots_[j] == kEmpty) {
      slots_[hole] = kEmpty;
      break;
    }
    size_t home = slot_of(blocks_[slots_[j]].no);
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  // The last block takes the freed place in the dense array.
  const uint32_t last = uint32_t(blocks_.size() - 1);
  if (gone != last) {
    size_t t = slot_of(blocks_[last].no);
    while (slots_[t] != last) t = (t + 1) & mask;
    slots_[t] = gone;
    blocks_[gone] = std::move(blocks_[last]);
  }
  blocks_.pop_back();
}

void Pager::set_size(uint64_t n) {
  ++generation_;
  size_ = n;
  forget_window();
  uint64_t first_gone = (n + block_ - 1) / block_;
  std::vector<uint64_t> gone;
  for (auto& b : blocks_)
    if (b.no >= first_gone) gone.push_back(b.no);
  for (uint64_t g : gone) {
    std::erase(dirty_blocks_, g);
    erase(g);
  }
  if (n % block_) {  // the tail of the last block now lies beyond the end
    if (Block* b = find(n / block_)) std::memset(b->data.get() + n % block_, 0, block_ - n % block_);
  }
}

Pager::Block& Pager::insert(uint64_t block) {
  if (block == last_block_) last_block_ = ~uint64_t(0);  // get() gave the window's copy
  if ((blocks_.size() + 1) * 2 > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t s = slot_of(block);
  while (slots_[s] != kEmpty) s = (s + 1) & mask;
  slots_[s] = uint32_t(blocks_.size());
  Block& b = blocks_.emplace_back();
  b.no = block;
  b.used = ++tick_;
  // Reusing evicted buffers spares the page faults of fresh memory.
  if (spare_.empty()) {
    b.data.reset(new char[block_]);
  } else {
    b.data = std::move(spare_.back());
    spare_.pop_back();
  }
  return b;
}

Pager::Block& Pager::load(uint64_t block, bool fresh) {
  Block* found = find(block);
  if (found) {
    found->used = ++tick_;
    if (!fresh) return *found;
  } else {
    found = &insert(block);
  }
  Block& b = *found;
  uint64_t off = block * block_;
  size_t got = 0;
  // Past what the file holds there is nothing to read: a block our own
  // appends begin is read only up to the file's end.
  const uint64_t end = std::min(size_, on_disk_);
  if (!fresh && off < end) {
    size_t want = std::min<uint64_t>(block_, end - off);
    try {
      got = f_.read_some(off, b.data.get(), want);
    } catch (...) {
      erase(block);
      throw;
    }
  }
  std::memset(b.data.get() + got, 0, block_ - got);
  b.read_len = fresh ? 0 : got;
  b.orig.reset();
  if (!fresh && got && on_load_) {
    try {
      on_load_(block, b.data.get());
    } catch (...) {
      if (block == last_block_) last_block_ = ~uint64_t(0);
      erase(block);
      throw;
    }
  }
  return b;
}

void Pager::make_dirty(Block& b) {
  if (b.dirty) return;
  b.dirty = true;
  dirty_blocks_.push_back(b.no);
  if (keep_orig_ && b.read_len && !b.orig) {
    b.orig.reset(new char[block_]);
    std::memcpy(b.orig.get(), b.data.get(), block_);
    with_orig_.push_back(b.no);
  }
}

char* Pager::get(uint64_t block) {
  if (block == last_block_) return last_data_;  // scans read one block many times
  char* d = nullptr;
  if (Block* b = find(block)) {
    b->used = ++tick_;
    d = b->data.get();
  } else {
    // Three misses in a row on consecutive blocks are a scan (a record
    // across two blocks makes two): it reads through a window of many
    // blocks at a time, which the cache never holds.
    streak_ = block == last_miss_ + 1 ? streak_ + 1 : 0;
    last_miss_ = block;
    if (block >= win_first_ && block < win_first_ + win_blocks_) {
      d = win_.data() + (block - win_first_) * block_;
    } else if (streak_ >= 2 && !on_load_ && block * block_ < size_) {
      win_.resize(kWindowBytes);
      size_t got = f_.read_some(block * block_, win_.data(), win_.size());
      win_first_ = block;
      win_blocks_ = std::max<uint64_t>(1, (got + block_ - 1) / block_);
      std::memset(win_.data() + got, 0, win_blocks_ * block_ - got);
      d = win_.data();
    } else {
      d = load(block, false).data.get();
    }
  }
  last_block_ = block;
  last_data_ = d;
  return d;
}

char* Pager::get_dirty(uint64_t block) {
  ++generation_;
  Block& b = load(block, false);
  make_dirty(b);
  return b.data.get();
}

char* Pager::get_fresh(uint64_t block) {
  ++generation_;
  Block& b = load(block, true);
  if (!b.dirty) {
    b.dirty = true;
    dirty_blocks_.push_back(block);
  }
  size_ = std::max<uint64_t>(size_, (block + 1) * block_);
  return b.data.get();
}

// Reads keep the cache to its budget here: read() hands out no pointer,
// and trim() spares dirty blocks and the header, which get_dirty() callers
// may hold.
void Pager::read(uint64_t off, void* dst, size_t n) {
  if (blocks_.size() * block_ > budget_) trim();
  char* out = static_cast<char*>(dst);
  while (n) {
    uint64_t blk = off / block_;
    size_t in = off % block_, take = std::min(n, block_ - in);
    std::memcpy(out, get(blk) + in, take);
    out += take, off += take, n -= take;
  }
}

void Pager::write(uint64_t off, const void* src, size_t n) {
  const char* in_p = static_cast<const char*>(src);
  size_ = std::max<uint64_t>(size_, off + n);
  while (n) {
    uint64_t blk = off / block_;
    size_t in = off % block_, take = std::min(n, block_ - in);
    char* b = (in == 0 && take == block_) ? get_fresh(blk) : get_dirty(blk);
    std::memcpy(b + in, in_p, take);
    in_p += take, off += take, n -= take;
  }
}

void Pager::keep_originals(bool on) {
  keep_orig_ = on;
  if (on) return;
  // Only the blocks changed meanwhile can hold one: the cache may hold
  // thousands, and a group ends this at every commit.
  for (uint64_t no : with_orig_)
    if (Block* b = find(no)) b->orig.reset();
  with_orig_.clear();
}

// A block written alone hands the file its clean copy; one whose bytes were
// never read (fresh) or that lies beyond what was read has none.
void Pager::write_out(uint64_t off, const char* data, size_t n, const Block* single) {
  const void* before = single && single->orig && n <= single->read_len ? single->orig.get() : nullptr;
  f_.write(off, data, n, before);
  on_disk_ = std::max(on_disk_, off + n);
}

void Pager::flush() {
  if (dirty_blocks_.empty()) return;
  forget_window();  // the file changes under it
  std::sort(dirty_blocks_.begin(), dirty_blocks_.end());
  auto write_block = [&](uint64_t blk) {
    Block& b = *find(blk);
    uint64_t off = blk * block_;
    if (off < size_) {
      if (on_flush_) on_flush_(blk, b.data.get());
      write_out(off, b.data.get(), std::min<uint64_t>(block_, size_ - off), &b);
    }
    b.dirty = false;
    b.orig.reset();
  };
  // Runs of consecutive blocks go out in one write; the header block last,
  // so a reader never sees a count that covers data not yet written. A
  // watched file (a write group's) gets block by block, each with its
  // clean copy.
  const bool watched = f_.hook() != nullptr;
  size_t i = dirty_blocks_.front() == 0 ? 1 : 0;
  std::vector<char> run;
  while (i < dirty_blocks_.size()) {
    size_t j = i;
    while (j + 1 < dirty_blocks_.size() && dirty_blocks_[j + 1] == dirty_blocks_[j] + 1 && j - i < 255) ++j;
    if (j == i || on_flush_ || watched) {
      for (size_t k = i; k <= j; ++k) write_block(dirty_blocks_[k]);
    } else {
      uint64_t first = dirty_blocks_[i], off = first * block_;
      uint64_t end = std::min<uint64_t>((dirty_blocks_[j] + 1) * block_, size_);
      if (off < end) {
        run.resize(end - off);
        for (size_t k = i; k <= j; ++k) {
          uint64_t boff = (dirty_blocks_[k] - first) * block_;
          if (boff < run.size())
            std::memcpy(run.data() + boff, find(dirty_blocks_[k])->data.get(),
                        std::min<uint64_t>(block_, run.size() - boff));
        }
        f_.write(off, run.data(), run.size());
        on_disk_ = std::max(on_disk_, end);
      }
      for (size_t k = i; k <= j; ++k) {
        Block& b = *find(dirty_blocks_[k]);
        b.dirty = false;
        b.orig.reset();
      }
    }
    i = j + 1;
  }
  if (dirty_blocks_.front() == 0) write_block(0);
  dirty_blocks_.clear();
}

void Pager::poke(uint64_t off, const void* src, size_t n) {
  ++generation_;
  forget_window();
  const char* in_p = static_cast<const char*>(src);
  while (n) {
    uint64_t blk = off / block_;
    size_t in = off % block_, take = std::min(n, block_ - in);
    if (Block* b = find(blk)) {
      std::memcpy(b->data.get() + in, in_p, take);
      if (b->orig) std::memcpy(b->orig.get() + in, in_p, take);
    }
    in_p += take, off += take, n -= take;
  }
}

void Pager::drop() {
  ++generation_;
  forget_window();
  blocks_.clear();
  slots_.clear();
  dirty_blocks_.clear();
  reload_size();
}

void Pager::read_around(uint64_t off, void* dst, size_t n) {
  char* out = static_cast<char*>(dst);
  const uint64_t end = off + n;
  // The whole stretch in one read of the file, then our unwritten blocks
  // laid over it. A clean block holds what the file holds (a refresh drops
  // the cache when another open changed the file), so only the dirty ones,
  // which the file lacks, are copied.
  const uint64_t in_file = off < size_ ? std::min(end, size_) - off : 0;
  const size_t got = in_file ? f_.read_some(off, out, in_file) : 0;
  std::memset(out + got, 0, n - got);
  if (dirty_blocks_.empty() || n == 0) return;
  auto lay = [&](const Block& b) {
    const uint64_t from = std::max(off, b.no * block_), to = std::min(end, (b.no + 1) * block_);
    if (from < to) std::memcpy(out + (from - off), b.data.get() + (from - b.no * block_), to - from);
  };
  const uint64_t first = off / block_, last = (end - 1) / block_;
  if (dirty_blocks_.size() <= last - first) {
    for (uint64_t blk : dirty_blocks_)
      if (blk >= first && blk <= last) lay(*find(blk));
  } else {
    for (uint64_t blk = first; blk <= last; ++blk)
      if (const Block* b = find(blk); b && b->dirty) lay(*b);
  }
}

void Pager::trim() {
  if (blocks_.size() * block_ <= budget_) return;
  last_block_ = ~uint64_t(0);
  std::vector<std::pair<uint64_t, uint64_t>> clean;  // (used, block)
  for (auto& b : blocks_)
    if (!b.dirty && b.no != 0) clean.emplace_back(b.used, b.no);
  size_t keep = budget_ / block_ / 2;  // evict down to half the budget
  size_t excess = std::min(clean.size(), blocks_.size() > keep ? blocks_.size() - keep : size_t(0));
  if (excess == 0) return;
  // The least recently used `excess` blocks, in no particular order.
  std::nth_element(clean.begin(), clean.begin() + long(excess) - 1, clean.end());
  for (size_t i = 0; i < excess; ++i) erase(clean[i].second);
}

}  // namespace vek::table
