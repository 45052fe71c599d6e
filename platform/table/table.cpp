// Opening, latches, records, fields, locks and movement of a table.
//
// Locks: every lock is an open-file-description lock on a byte of the data
// file far beyond its data (format.h):
//   open byte    shared open: read lock; exclusive open: write lock
//   file byte    lock_file(): write lock; each record lock adds a read lock
//   update byte  the internal latch: read for a movement, write for a change
//   record bytes lock_record(): write lock on base + record number
// User locks never wait (F_OFD_SETLK). The latch waits (F_OFD_SETLKW) but is
// held only inside one engine call, never across calls, so it cannot
// deadlock with a user lock; lock_file() tries the file byte and the latch
// (neighbours) in one call, which waits for neither.
#include <algorithm>
#include <cstring>

#include "platform/table/format.h"
#include "platform/table/impl.h"
#include "platform/table/journal.h"
#include "platform/table/swap.h"

namespace vek::table {

namespace {
constexpr size_t kDbfBlock = 1 << 10;     // one random record read costs one block (or two)
constexpr size_t kDbfCache = 32 << 20;
constexpr size_t kDirtyLimit = 48 << 20;   // write back beyond this much
constexpr size_t kDbfDirtyLimit = 4 << 20; // exclusive: records go out early
constexpr size_t kRunBytes = 256 << 10;    // records read at a time by a long walk
constexpr int kFewRecords = 8;             // a walk past these reads runs of records
}  // namespace

// ---- opening ------------------------------------------------------------------

void Table::create(const std::string& path_in, const std::vector<FieldSpec>& fields) {
  std::string path = resolve_for_create(with_default_ext(path_in, ".DBF"));
  check_specs(path, fields);
  Layout layout(fields);
  std::string bytes = build_header(layout, 0);
  bytes += fmt::kFileEnd;
  {
    // Replacing a table that someone has open would pull it from under them.
    bool existed = !resolve(path).empty();
    File f(path, !existed);
    if (existed) {
      if (!f.try_lock(fmt::kLockOpen, 1, true)) throw TableError(path, "no se puede reemplazar: la tabla está en uso");
      f.truncate(0);
    }
    f.write(0, bytes.data(), bytes.size());
  }
  if (layout.has_memo()) Memo::create(resolve_for_create(replace_ext(path, ".DBT")));
}

std::unique_ptr<Table> Table::open(const std::string& path_in, OpenMode mode) {
  std::string want = with_default_ext(path_in, ".DBF");
  std::string path = resolve(want);
  if (path.empty()) throw TableError(want, "tabla no encontrada");
  // A swap set or a write group that died half way in this folder is
  // finished or rolled back before anything of it is read.
  recover_swaps(path);
  recover_folder(path);
  File f(path, false);
  if (!f.try_lock(fmt::kLockOpen, 1, mode == OpenMode::Exclusive)) return nullptr;
  auto impl = std::make_unique<Impl>(path, mode, std::move(f));
  std::unique_ptr<Table> t(new Table(std::move(impl)));
  t->impl_->self = t.get();
  t->go_top();
  return t;
}

Table::Impl::Impl(std::string p, OpenMode m, File f) : path(std::move(p)), mode(m), dbf(std::move(f)) {
  // Another workstation may be writing back: its header can reach the file
  // before the records it counts. The header and the length are read
  // together under the readers' latch, as every later refresh is.
  struct Latch {
    const File* f = nullptr;
    ~Latch() {
      if (f) try {
          f->unlock(fmt::kLockUpdate, 1);
        } catch (...) {
        }
    }
  } latch;
  if (mode == OpenMode::Shared) {
    dbf.wait_lock(fmt::kLockUpdate, 1, false);
    latch.f = &dbf;
  }
  pager = std::make_unique<Pager>(dbf, kDbfBlock, kDbfCache);
  char first[32] = {};
  dbf.read_some(0, first, sizeof first);
  size_t hlen = std::max<size_t>(declared_header_len({first, sizeof first}), 32);
  std::string bytes(std::min<uint64_t>(hlen, pager->size()), '\0');
  dbf.read_some(0, bytes.data(), bytes.size());
  HeaderInfo info = parse_header(path, bytes);
  layout = std::move(info.layout);
  header_len = info.header_len;
  count = info.records;
  counter = get_u32(bytes.data() + fmt::kOffChangeCounter);
  uint64_t need = header_len + uint64_t(count) * layout.record_len();
  if (pager->size() < need)
    throw TableError(path, "tabla dañada: la cabecera cuenta " + std::to_string(count) +
                               " registros pero el archivo tiene " +
                               std::to_string((pager->size() - header_len) / layout.record_len()));
  if (layout.has_memo()) {
    std::string mpath = resolve(replace_ext(path, ".DBT"));
    if (mpath.empty()) throw TableError(replace_ext(path, ".DBT"), "archivo de memos no encontrado");
    memo = std::make_unique<Memo>(mpath);
  }
  phantom();
}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Table::~Table() = default;

Table::Impl::~Impl() {
  // Errors here have nowhere to go; callers who must know call commit().
  try {
    flush_record();
    write_back();
    settle_journals();
  } catch (...) {
  }
}

// A table closed, copied (for a pack) or handed over is left to whoever
// comes next whole, with no journal of ours that could replay our groups
// over a file put in its place: its files flushed, our journals emptied.
void Table::Impl::settle_journals() {
  if (!redo_written) return;
  flush_groups();
  redo_written = false;
}

const std::string& Table::path() const { return impl_->path; }
const std::vector<FieldSpec>& Table::structure() const { return impl_->layout.specs(); }
int Table::field_index(std::string_view name) const { return impl_->layout.find(name); }

// ---- latches, refresh, publication -------------------------------------------

Table::Impl::Scope::Scope(Impl& t, bool write) : t_(t), write_(write) {
  t.check_usable();
  if (t.latch_depth == 0 && t.others_may_write()) {
    // A group's mark with nobody holding the file lock: the group died half
    // way. Its journal is rolled back outside the latch (the recovery takes
    // the latch itself), then we look again.
    for (int round = 0;; ++round) {
      t.dbf.wait_lock(fmt::kLockUpdate, 1, write);
      try {
        t.refresh(true);
        if (!t.mark_seen) break;
        if (round == 2 || t.dbf.write_locked_by_other(fmt::kLockFile, 1)) {
          t.refresh(false);  // a live group: its tables are whole between latches
          break;
        }
      } catch (...) {
        t.dbf.unlock(fmt::kLockUpdate, 1);
        throw;
      }
      t.dbf.unlock(fmt::kLockUpdate, 1);
      t.settle_dead_group();
    }
    latched_ = true;
    t.latch_write = write;
  } else if (t.latch_depth > 0 && write && !t.latch_write && t.others_may_write()) {
    throw TableError(t.path, "interno: escritura dentro de un cerrojo de lectura");
  }
  ++t.latch_depth;
}

void Table::Impl::Scope::publish() {
  if (latched_ && write_) t_.write_back();
  published_ = true;
}

Table::Impl::Scope::~Scope() {
  --t_.latch_depth;
  // A change that failed half way: the caches (and perhaps the files) hold
  // part of it. Nothing more goes through this open; the next open finds
  // the index marked as changing and rebuilds it.
  if (write_ && !published_) {
    t_.broken = true;
    t_.unwritten_group = false;
  }
  if (!latched_) return;
  try {
    t_.dbf.unlock(fmt::kLockUpdate, 1);
  } catch (...) {
  }
}

void Table::Impl::refresh(bool honour_mark) {
  char h[fmt::kHeaderSize];
  dbf.read_exact(0, h, sizeof h);
  uint32_t c = get_u32(h + fmt::kOffRecCount), k = get_u32(h + fmt::kOffChangeCounter);
  mark_seen = h[fmt::kOffGroupMark] == 1;  // 2: written and journalled, not a dead group
  mark_unflushed = h[fmt::kOffGroupMark] == fmt::kMarkUnflushed;
  mark_loose = mark_loose || h[fmt::kOffGroupMark] == fmt::kMarkLoose;
  if (c == count && k == counter) return;
  if (mark_seen && honour_mark) return;  // perhaps half written: settled first
  bool ours = pager->dirty();
  for (auto& ix : indexes) ours = ours || ix->dirty();
  if (ours) throw TableError(path, "otro programa la cambió mientras este tenía cambios sin escribir");
  pager->drop();
  if (pager->size() < header_len + uint64_t(c) * layout.record_len())
    throw TableError(path, "tabla dañada: la cabecera cuenta más registros de los que tiene el archivo");
  count = c;
  counter = k;
  for (auto& ix : indexes) ix->reload(layout);
  cursor_version = ~uint64_t(0);
}

void Table::Impl::write_back() {
  if (broken) return;
  bool any = pager->dirty();
  for (auto& ix : indexes) any = any || ix->dirty();
  if (!any) return;
  bool latch = mode == OpenMode::Shared && latch_depth == 0;  // readers must not see half
  if (latch) dbf.wait_lock(fmt::kLockUpdate, 1, true);
  try {
    char* h = pager->get_dirty(0);
    put_u32(h + fmt::kOffRecCount, count);
    if (!group) flush_journalled(h);
    // A group's tables reach the files once, at its commit, with one new
    // counter value that its journal knows (journal.h).
    counter = group ? group_base + 1 : counter + 1;
    put_u32(h + fmt::kOffChangeCounter, counter);
    h[fmt::kOffGroupMark] = group ? 1 : fmt::kMarkLoose;
    if (!group) mark_loose = true;
    stamp_today(h);
    // Order: indexes marked as changing, records, index pages, marks
    // cleared. A process killed anywhere in between leaves a mark, and the
    // next attach rebuilds that index from the records. A group's writes
    // are journalled: its recovery puts indexes and records back together,
    // and the marks would only cost two more header writes per index.
    if (!group)
      for (auto& ix : indexes) ix->mark_in_flux();
    pager->flush();
    for (auto& ix : indexes) ix->flush(group != nullptr);
  } catch (...) {
    broken = true;
    unwritten_group = false;
    if (latch) dbf.unlock(fmt::kLockUpdate, 1);
    throw;
  }
  if (latch) dbf.unlock(fmt::kLockUpdate, 1);
  pager->trim();
  for (auto& ix : indexes) ix->trim();
}

void Table::Impl::maybe_checkpoint() {
  if (others_may_write() || group) return;  // already published; a group's wait for its commit
  if (mode == OpenMode::Exclusive && pager->dirty_bytes() > kDbfDirtyLimit) {
    // Nobody else reads the file: records may reach it before their index
    // entries, which keeps appends from filling memory.
    flush_journalled(pager->get(0));
    for (auto& ix : indexes) ix->mark_in_flux();
    pager->flush();
    pager->trim();
  }
  size_t d = pager->dirty_bytes();
  for (auto& ix : indexes) d += ix->dirty_bytes();
  if (d > kDirtyLimit) {
    flush_record();
    write_back();
  }
}

void Table::Impl::discard_changes() {
  dirty = false;
  pending_insert = false;
  pager->drop();
  char h[fmt::kHeaderSize];
  dbf.read_exact(0, h, sizeof h);
  count = get_u32(h + fmt::kOffRecCount);
  counter = get_u32(h + fmt::kOffChangeCounter);
  for (auto& ix : indexes) ix->reload(layout);
  cursor_version = ~uint64_t(0);
  if (!at_eof && recno <= count) {
    load(recno);
  } else {
    phantom();
  }
}

// A redo group's bytes may sit unflushed in the files, its journal holding
// them (header mark 2): they reach the disk before anything but a redo group
// writes here, so that a recovery never replays them over later bytes.
void Table::Impl::flush_journalled(const char* header) {
  if (header[fmt::kOffGroupMark] != fmt::kMarkUnflushed && !mark_unflushed) return;
  mark_unflushed = false;
  dbf.sync_data();
  for (auto& ix : indexes) ix->file().sync_data();
  if (memo) memo->file().sync_data();
}

// Before a file is rewritten whole: the journalled bytes flushed, and the
// change counter moved on durably, so that no journal's group is replayed
// over the new contents.
void Table::Impl::seal_journalled() {
  char h[fmt::kHeaderSize];
  dbf.read_exact(0, h, sizeof h);
  if (h[fmt::kOffGroupMark] != fmt::kMarkUnflushed) return;
  bool latch = mode == OpenMode::Shared && latch_depth == 0;
  if (latch) dbf.wait_lock(fmt::kLockUpdate, 1, true);
  try {
    dbf.read_exact(0, h, sizeof h);
    flush_journalled(h);
    uint32_t k = get_u32(h + fmt::kOffChangeCounter) + 1;
    put_u32(h + fmt::kOffChangeCounter, k);
    h[fmt::kOffGroupMark] = 0;
    dbf.write(0, h, sizeof h);
    dbf.sync_data();
    pager->poke(fmt::kOffChangeCounter, h + fmt::kOffChangeCounter, 4);
    pager->poke(fmt::kOffGroupMark, h + fmt::kOffGroupMark, 1);
    if (counter + 1 == k) counter = k;
  } catch (...) {
    if (latch) dbf.unlock(fmt::kLockUpdate, 1);
    throw;
  }
  if (latch) dbf.unlock(fmt::kLockUpdate, 1);
}

void Table::Impl::check_usable() {
  if (broken && unwritten_group) complete_committed();
  if (broken) throw TableError(path, "falló una escritura anterior en esta tabla; ciérrela y ábrala de nuevo");
}

// A committed group that could not write this table left its journal for
// a recovery: once that has rolled it forward (here, or by anyone before),
// the file holds what the caches held, and they read it again.
void Table::Impl::complete_committed() {
  try {
    recover_folder(path);
    char m = 1;
    dbf.read_exact(fmt::kOffGroupMark, &m, 1);
    if (m == 1) return;  // not rolled forward yet
    broken = unwritten_group = false;
    discard_changes();
  } catch (const TableError&) {
    broken = unwritten_group = true;  // tried again at the next use
  }
}

void Table::Impl::settle_dead_group() {
  recover_folder(path);
  // What is left is a mark whose group finished (its journal is gone) but
  // died before clearing it. It is cleared under the file lock, so that a
  // group starting now cannot have set it.
  bool held = file_locked || lock_pending || !rec_locks.empty();
  if (!held && !dbf.try_lock(fmt::kLockFile, 1, true)) return;  // a live writer: its mark
  try {
    char m = 0;
    dbf.read_exact(fmt::kOffGroupMark, &m, 1);
    if (m == 1) {
      m = 0;
      dbf.write(fmt::kOffGroupMark, &m, 1);
      pager->poke(fmt::kOffGroupMark, &m, 1);
    }
  } catch (...) {
    if (!held) dbf.unlock(fmt::kLockFile, 1);
    throw;
  }
  if (!held) dbf.unlock(fmt::kLockFile, 1);
}

// ---- records ----------------------------------------------------------------

Where Table::Impl::where(const Field& f) const { return {path, recno, f.spec.name}; }

void Table::Impl::load(uint32_t r) {
  rec.resize(layout.record_len());
  pager->read(offset(r), rec.data(), rec.size());
  recno = r;
  at_eof = false;
  dirty = false;
}

void Table::Impl::phantom() {
  rec = layout.blank_record();
  orig = rec;
  recno = count + 1;
  at_eof = true;
  dirty = false;
  cursor = {};
}

bool Table::Impl::visible() { return passes(rec.data(), recno) && (!filter || filter(*self)); }

void Table::Impl::load_from(const char* record, uint32_t r) {
  rec.assign(record, layout.record_len());
  recno = r;
  at_eof = false;
  dirty = false;
}

const char* Table::Impl::in_run(uint32_t r, int dir) {
  const size_t len = layout.record_len();
  if (run_gen != pager->generation() || r < run_first || r - run_first >= run_n) {
    const uint32_t per = uint32_t(std::max<size_t>(1, kRunBytes / len));
    const uint32_t first = dir > 0 ? r : (r > per ? r - per + 1 : 1);
    const uint32_t n = std::min(per, count - first + 1);
    run.resize(size_t(n) * len);
    pager->read_around(offset(first), run.data(), run.size());
    run_first = first;
    run_n = n;
    run_gen = pager->generation();
  }
  return run.data() + size_t(r - run_first) * len;
}

void Table::Impl::answer_whole() {
  answers.assign((size_t(count) + 63) / 64, 0);
  for (uint32_t r = 1; r <= count; ++r) {
    bool yes;
    try {
      yes = passes(in_run(r, 1), r);
    } catch (const TableError&) {
      yes = true;  // a damaged value: the walk reads the record and meets it there
    }
    if (yes) answers[(r - 1) >> 6] |= uint64_t(1) << ((r - 1) & 63);
  }
  answers_gen = pager->generation();
  answers_count = count;
  turned_away = 0;
}

int64_t Table::Impl::next_answer(int64_t r, int dir) const {
  size_t w = size_t(r - 1) >> 6;
  const int bit = int((r - 1) & 63);
  if (dir > 0) {
    uint64_t bits = answers[w] & (~uint64_t(0) << bit);
    while (!bits) {
      if (++w >= answers.size()) return int64_t(count) + 1;
      bits = answers[w];
    }
    return int64_t(w * 64 + size_t(__builtin_ctzll(bits))) + 1;
  }
  uint64_t bits = answers[w] & (~uint64_t(0) >> (63 - bit));
  while (!bits) {
    if (w == 0) return 0;
    bits = answers[--w];
  }
  return int64_t(w * 64 + 63 - size_t(__builtin_clzll(bits))) + 1;
}

void Table::Impl::key_of(const Index& ix, const std::string& record, std::string& out) const {
  ix.expr().eval(record.data(), out);
}

void Table::Impl::set_count(uint32_t n) {
  count = n;
  char b[4];
  put_u32(b, n);
  pager->write(fmt::kOffRecCount, b, 4);
}

void Table::Impl::flush_record() {
  if (!dirty && !pending_insert) return;
  Scope s(*this, true);
  for (auto& ix : indexes) {
    key_of(*ix, rec, kbuf);
    if (pending_insert) {
      ix->insert(kbuf.data(), recno);
      continue;
    }
    key_of(*ix, orig, kbuf2);
    if (kbuf == kbuf2) continue;
    ix->remove(kbuf2.data(), recno);
    ix->insert(kbuf.data(), recno);
  }
  pager->write(offset(recno), rec.data(), rec.size());
  orig = rec;
  dirty = false;
  pending_insert = false;
  s.publish();
}

void Table::Impl::begin_write(const char* what) {
  check_usable();
  if (mode == OpenMode::Shared && !file_locked &&
      std::find(rec_locks.begin(), rec_locks.end(), recno) == rec_locks.end())
    throw TableError(path, std::string(what) + " sin bloqueo en una tabla compartida (registro " + std::to_string(recno) + ")");
  if (!dirty) orig = rec;
}

int Table::Impl::field(std::string_view name) const {
  // A scan or a filter asks for the same field record after record.
  if (name.size() == last_name.size() && std::memcmp(name.data(), last_name.data(), name.size()) == 0) return last_field;
  int i = layout.find(name);
  if (i < 0) throw TableError(path, "no existe el campo " + std::string(name));
  last_name.assign(name);
  last_field = i;
  return i;
}

const Field& Table::Impl::field_of(std::string_view name, char type) const {
  const Field& f = layout.fields()[field(name)];
  if (f.spec.type != type)
    throw TableError(path, "el campo " + f.spec.name + " es de tipo " + f.spec.type + ", no " + type);
  return f;
}

bool Table::append_blank() {
  Impl& t = *impl_;
  t.flush_record();
  Impl::Scope s(t, true);
  uint32_t r = t.count + 1;
  if (t.others_may_write() && !t.try_lock_record(r)) {
    s.publish();  // nothing changed
    return false;
  }
  std::string blank = t.layout.blank_record();
  t.pager->write(t.offset(r), blank.data(), blank.size());
  char end = fmt::kFileEnd;
  t.pager->write(t.offset(r + 1), &end, 1);
  t.set_count(r);
  t.rec = blank;
  t.orig = blank;
  t.recno = r;
  t.at_eof = t.at_bof = false;
  t.dirty = false;
  t.cursor_version = ~uint64_t(0);
  if (t.others_may_write()) {
    for (auto& ix : t.indexes) {
      t.key_of(*ix, blank, t.kbuf);
      ix->insert(t.kbuf.data(), r);
    }
  } else {
    t.pending_insert = !t.indexes.empty();
  }
  s.publish();
  t.maybe_checkpoint();
  return true;
}

void Table::delete_record() {
  if (impl_->at_eof) return;
  impl_->begin_write("borrado");
  impl_->rec[0] = fmt::kDeleted;
  impl_->dirty = true;
}

void Table::recall() {
  if (impl_->at_eof) return;
  impl_->begin_write("recuperación");
  impl_->rec[0] = fmt::kLive;
  impl_->dirty = true;
}

bool Table::deleted() const { return impl_->rec[0] == fmt::kDeleted; }

void Table::commit(bool fsync) {
  Impl& t = *impl_;
  t.flush_record();
  if (t.group) return;  // the group writes everything at its commit
  t.write_back();
  if (fsync) {
    t.dbf.sync();
    for (auto& ix : t.indexes) File(ix->path(), false).sync();
    if (t.memo) t.memo->file().sync();
  }
}

// ---- fields -------------------------------------------------------------------

std::string Table::c(std::string_view name) const {
  const Field& f = impl_->layout.fields()[impl_->field(name)];
  return impl_->rec.substr(f.offset, f.spec.width);
}

vek::Amount Table::n(std::string_view name) const {
  const Field& f = impl_->field_of(name, 'N');
  return decode_number({impl_->rec.data() + f.offset, size_t(f.spec.width)}, f.spec.dec, impl_->where(f));
}

vek::Date Table::d(std::string_view name) const {
  const Field& f = impl_->field_of(name, 'D');
  return decode_date({impl_->rec.data() + f.offset, 8}, impl_->where(f));
}

bool Table::l(std::string_view name) const {
  const Field& f = impl_->field_of(name, 'L');
  return decode_logical({impl_->rec.data() + f.offset, 1});
}

std::string Table::m(std::string_view name) const {
  Impl& t = *impl_;
  const Field& f = t.field_of(name, 'M');
  uint32_t block = decode_memo_block({t.rec.data() + f.offset, size_t(f.spec.width)}, t.where(f));
  if (block == 0) return "";
  Impl::Scope s(t, false);
  return t.memo->read(block);
}

void Table::put(std::string_view name, std::string_view v) {
  Impl& t = *impl_;
  const Field& f = t.layout.fields()[t.field(name)];
  if (t.at_eof) return;
  t.begin_write("escritura");
  if (f.spec.type == 'M') {
    if (v.find(fmt::kMemoEnd) != std::string_view::npos)
      throw TableError(t.memo->file().path(), "memo text holds the end-of-memo byte 0x1A");
    uint32_t old = decode_memo_block({t.rec.data() + f.offset, size_t(f.spec.width)}, t.where(f));
    Impl::Scope s(t, true);
    uint32_t block = t.memo->write(old, v);
    s.publish();
    encode_text(t.rec.data() + f.offset, f.spec.width, block ? vek::str_int(block, f.spec.width) : "");
  } else if (f.spec.type == 'C') {
    encode_text(t.rec.data() + f.offset, f.spec.width, v);
  } else {
    throw TableError(t.path, "el campo " + f.spec.name + " es de tipo " + f.spec.type + ", no de texto");
  }
  t.dirty = true;
}

void Table::put(std::string_view name, const vek::Amount& v) {
  Impl& t = *impl_;
  const Field& f = t.field_of(name, 'N');
  if (t.at_eof) return;
  t.begin_write("escritura");
  encode_number(t.rec.data() + f.offset, f.spec, v);
  t.dirty = true;
}

void Table::put(std::string_view name, vek::Date v) {
  Impl& t = *impl_;
  const Field& f = t.field_of(name, 'D');
  if (t.at_eof) return;
  t.begin_write("escritura");
  encode_text(t.rec.data() + f.offset, 8, v.dtos());
  t.dirty = true;
}

void Table::put(std::string_view name, bool v) {
  Impl& t = *impl_;
  const Field& f = t.field_of(name, 'L');
  if (t.at_eof) return;
  t.begin_write("escritura");
  t.rec[f.offset] = v ? 'T' : 'F';
  t.dirty = true;
}

// ---- locks ------------------------------------------------------------------------

// A record lock is a write lock on the record's byte plus a read lock on
// the file byte, so that a file lock elsewhere refuses it and it refuses one.
bool Table::Impl::try_lock_record(uint32_t r) {
  bool had = !rec_locks.empty();
  if (!had && !dbf.try_lock(fmt::kLockFile, 1, false)) return false;
  if (!dbf.try_lock(fmt::kLockRecord + r, 1, true)) {
    if (!had) dbf.unlock(fmt::kLockFile, 1);
    return false;
  }
  rec_locks.push_back(r);
  return true;
}

bool Table::lock_file() {
  Impl& t = *impl_;
  if (t.mode == OpenMode::Exclusive || t.file_locked) return true;
  t.flush_record();
  // The file byte and the update latch are neighbours: when both are free
  // one call takes them, the header is read under the latch as a scope
  // would, and the latch goes. A latch held right now (a reader) or a mark
  // to settle takes the long way, the file lock kept.
  bool looked = false, held = false;
  if (!t.broken && t.latch_depth == 0 && t.dbf.try_lock(fmt::kLockFile, 2, true)) {
    held = true;
    try {
      t.refresh(true);
      looked = !t.mark_seen;
    } catch (...) {
      t.dbf.unlock(fmt::kLockFile, 2);
      throw;
    }
    t.dbf.unlock(fmt::kLockUpdate, 1);
  }
  if (!held && !t.dbf.try_lock(fmt::kLockFile, 1, true)) return false;
  for (uint32_t r : t.rec_locks) t.dbf.unlock(fmt::kLockRecord + r, 1);
  t.rec_locks.clear();
  t.lock_pending = true;
  try {
    if (!looked) Impl::Scope s(t, false);  // one last look at what others wrote
  } catch (...) {
    t.lock_pending = false;
    t.dbf.unlock(fmt::kLockFile, 1);
    throw;
  }
  t.lock_pending = false;
  t.file_locked = true;
  if (!t.at_eof && t.recno <= t.count) t.load(t.recno);
  return true;
}

bool Table::lock_record() {
  Impl& t = *impl_;
  if (t.mode == OpenMode::Exclusive || t.file_locked) return true;
  if (t.at_eof) return false;
  uint32_t r = t.recno;
  if (std::find(t.rec_locks.begin(), t.rec_locks.end(), r) != t.rec_locks.end()) return true;
  t.flush_record();
  if (!t.try_lock_record(r)) return false;
  Impl::Scope s(t, false);  // read the record as it stands now
  if (r <= t.count) t.load(r);
  return true;
}

void Table::unlock() {
  Impl& t = *impl_;
  t.flush_record();
  if (t.mode == OpenMode::Exclusive || t.group) return;  // a group releases at its end
  if (t.file_locked) t.write_back();
  for (uint32_t r : t.rec_locks) t.dbf.unlock(fmt::kLockRecord + r, 1);
  if (t.file_locked || !t.rec_locks.empty()) t.dbf.unlock(fmt::kLockFile, 1);
  t.rec_locks.clear();
  t.file_locked = false;
}

bool Table::unlock_file_keep_record() {
  Impl& t = *impl_;
  if (t.mode == OpenMode::Exclusive || t.group) return true;
  if (!t.file_locked || t.at_eof) return false;
  t.flush_record();
  t.write_back();
  const uint32_t r = t.recno;
  // While our write lock on the file byte stands, no other open holds a
  // record lock; the record byte is free and the file byte turns into the
  // read lock every record lock carries in one step.
  if (!t.dbf.try_lock(fmt::kLockRecord + r, 1, true)) return false;
  if (!t.dbf.try_lock(fmt::kLockFile, 1, false)) {
    t.dbf.unlock(fmt::kLockRecord + r, 1);
    return false;
  }
  t.rec_locks.assign(1, r);
  t.file_locked = false;
  return true;
}

// ---- movement -------------------------------------------------------------------

void Table::Impl::move_prepare() {
  flush_record();
  maybe_checkpoint();
  trim_caches();
}

bool Table::Impl::walk_natural(int64_t r, int dir, const Predicate* cond) {
  int64_t lo = 1, hi = count;
  if (range_first != 0) lo = std::max<int64_t>(lo, range_first), hi = std::min<int64_t>(hi, range_last);
  if (dir > 0 && r < lo) r = lo;
  if (dir < 0 && r > hi) r = hi;
  const bool known = answered();
  for (; r >= lo && r <= hi; r += dir) {
    if (known) {
      r = next_answer(r, dir);
      if (r < lo || r > hi) break;
    }
    // A few records through the cache; a walk that goes on, in this call
    // or from one call to the next, reads runs of them and builds only
    // those that pass the field filter.
    const uint32_t at = uint32_t(r);
    streak = int64_t(at) == int64_t(last_walked) + dir ? streak + 1 : 0;
    last_walked = at;
    if (streak < kFewRecords && (run_gen != pager->generation() || at < run_first || at - run_first >= run_n)) {
      load(at);
      if (!passes(rec.data(), at)) continue;
    } else {
      const char* p = in_run(at, dir);
      if (!passes(p, at)) continue;
      load_from(p, at);
    }
    if ((!filter || filter(*self)) && (!cond || !*cond || (*cond)(*self))) {
      cursor_version = ~uint64_t(0);
      return true;
    }
  }
  return false;
}

bool Table::Impl::walk_index(Index::Pos p, int dir, const Predicate* cond) {
  Index& ix = *ordering();
  for (; p.page; p = dir > 0 ? ix.next(p) : ix.prev(p)) {
    // Entries whose records cannot show are passed over leaf by leaf.
    if (const bool known = answered(); known || range_first != 0) {
      const uint32_t lo = range_first != 0 ? range_first : 1, hi = range_first != 0 ? std::min(range_last, count) : count;
      if (!(p = ix.next_marked(p, dir, known ? &answers : nullptr, lo, hi)).page) break;
    }
    if (!scope.empty() && !(p = into_scope(ix, p, dir)).page) break;
    uint32_t r = ix.recno_at(p);
    if (r == 0 || r > count) continue;  // an entry left by a crash before its record
    if (!in_record_range(r)) continue;
    if (answered() && !answer(r)) continue;
    load(r);
    if (!passes(rec.data(), r)) {
      // Records in index order are read one by one, each a read of its
      // own: a filter that keeps turning them away is answered for the
      // whole file in one read in file order instead.
      if (ftest.on && ++turned_away > 512 + count / 128) answer_whole();
      continue;
    }
    if ((!filter || filter(*self)) && (!cond || !*cond || (*cond)(*self))) {
      cursor = p;
      cursor_version = ix.version();
      return true;
    }
  }
  return false;
}

namespace {

// A key's first bytes against a bound, over the bound's length (or the
// key's, when the bound is longer).
int compare_prefix(std::string_view key, const std::string& bound) {
  const size_t n = std::min(key.size(), bound.size());
  return key.substr(0, n).compare(std::string_view(bound).substr(0, n));
}

// The last entry whose first to.size() bytes are not above `to`.
Index::Pos last_not_above(Index& ix, const std::string& to) {
  std::string next = to;
  while (!next.empty() && static_cast<unsigned char>(next.back()) == 0xFF) next.pop_back();
  if (next.empty()) return ix.last();
  next.back() = static_cast<char>(static_cast<unsigned char>(next.back()) + 1);
  const Index::Pos p = ix.lower_bound(next.data(), next.size());
  return p.page ? ix.prev(p) : ix.last();
}

}  // namespace

Index::Pos Table::Impl::into_scope(Index& ix, Index::Pos p, int dir) {
  // Each jump lands strictly further on, at the edge of a range, so this
  // ends after at most one jump per range.
  while (p.page) {
    const std::string_view key = ix.key_at(p);
    if (dir > 0) {
      auto r = std::find_if(scope.begin(), scope.end(), [&](const KeyRange& k) { return compare_prefix(key, k.to) <= 0; });
      if (r == scope.end()) return {};
      if (compare_prefix(key, r->from) >= 0) return p;
      p = ix.lower_bound(r->from.data(), std::min(r->from.size(), ix.key_len()));
    } else {
      auto r = std::find_if(scope.rbegin(), scope.rend(), [&](const KeyRange& k) { return compare_prefix(key, k.from) >= 0; });
      if (r == scope.rend()) return {};
      if (compare_prefix(key, r->to) <= 0) return p;
      p = last_not_above(ix, r->to.substr(0, std::min(r->to.size(), ix.key_len())));
    }
  }
  return p;
}

bool Table::Impl::in_scope() {
  Index* ix = ordering();
  if (scope.empty() || !ix) return true;
  key_of(*ix, rec, kbuf);
  const std::string_view key(kbuf.data(), ix->key_len());
  return std::any_of(scope.begin(), scope.end(), [&](const KeyRange& k) {
    return compare_prefix(key, k.from) >= 0 && compare_prefix(key, k.to) <= 0;
  });
}

bool Table::Impl::walk_from_top(const Predicate* cond) {
  return ordering() ? walk_index(ordering()->first(), 1, cond) : walk_natural(1, 1, cond);
}

bool Table::Impl::walk_from_bottom() {
  return ordering() ? walk_index(ordering()->last(), -1, nullptr) : walk_natural(count, -1, nullptr);
}

Index::Pos Table::Impl::cursor_here(bool& exact) {
  Index& ix = *ordering();
  exact = true;
  if (cursor_version == ix.version() && cursor.page && ix.recno_at(cursor) == recno) return cursor;
  key_of(ix, rec, kbuf);
  Index::Pos p = ix.find(kbuf.data(), recno);
  if (p.page) return p;
  // The record's key changed under us: continue from where it would stand.
  exact = false;
  std::string probe = kbuf;
  probe.resize(ix.key_len() + 4);
  for (int i = 0; i < 4; ++i) probe[ix.key_len() + i] = char(recno >> (24 - 8 * i));
  return ix.lower_bound(probe.data(), probe.size());
}

void Table::go_top() {
  Impl& t = *impl_;
  t.move_prepare();
  Impl::Scope s(t, false);
  bool ok = t.walk_from_top(nullptr);
  if (!ok) t.phantom();
  t.at_bof = !ok;
  t.at_eof = !ok;
}

void Table::go_bottom() {
  Impl& t = *impl_;
  t.move_prepare();
  Impl::Scope s(t, false);
  bool ok = t.walk_from_bottom();
  if (!ok) t.phantom();
  t.at_bof = !ok;
  t.at_eof = !ok;
}

void Table::go_to(uint32_t r) {
  Impl& t = *impl_;
  t.move_prepare();
  Impl::Scope s(t, false);
  t.at_bof = t.count == 0;
  if (r >= 1 && r <= t.count) {
    t.load(r);
    t.cursor_version = ~uint64_t(0);
  } else {
    t.phantom();
  }
}

void Table::skip(long n) {
  Impl& t = *impl_;
  t.move_prepare();
  Impl::Scope s(t, false);
  if (n == 0) {
    if (!t.at_eof && t.recno <= t.count) t.load(t.recno);
    return;
  }
  for (long i = 0; i < (n > 0 ? n : -n); ++i) {
    bool ok;
    if (n > 0) {
      if (t.at_eof) break;
      t.at_bof = false;
      if (t.ordering()) {
        bool exact;
        Index::Pos p = t.cursor_here(exact);
        ok = t.walk_index(exact ? t.ordering()->next(p) : p, 1, nullptr);
      } else {
        ok = t.walk_natural(int64_t(t.recno) + 1, 1, nullptr);
      }
      if (!ok) {
        t.phantom();
        break;
      }
      continue;
    }
    if (t.at_eof) {
      ok = t.walk_from_bottom();
    } else if (t.ordering()) {
      bool exact;
      Index::Pos p = t.cursor_here(exact);
      ok = t.walk_index(t.ordering()->prev(p), -1, nullptr);
    } else {
      ok = t.walk_natural(int64_t(t.recno) - 1, -1, nullptr);
    }
    if (!ok) {  // before the first: stay on the first, at the beginning
      bool any = t.walk_from_top(nullptr);
      if (!any) t.phantom();
      t.at_bof = true;
      t.at_eof = !any;
      break;
    }
    t.at_eof = false;
  }
}

namespace {
// Another dBASE program may change a key field without touching our index
// (the entry count stays the same, so nothing at open tells): every seek
// compares the key stored in the index with the key of the record it lands
// on, and a difference rebuilds the index before the seek is made again.
bool seek_impl(Table::Impl& t, std::string_view key, bool exact) {
  for (int round = 0;; ++round) {
    t.move_prepare();
    Index* ix = t.ordering();
    if (!ix) throw TableError(t.path, "búsqueda sin índice activo");
    {
      Table::Impl::Scope s(t, false);
      ix = t.ordering();  // a refresh may have reloaded it
      t.at_bof = false;
      bool hit = false, landed = false;
      std::string_view stored;
      std::string probe(key);
      if (key.size() <= ix->key_len()) {
        if (exact) probe.resize(ix->key_len(), ' ');
        landed = t.walk_index(ix->lower_bound(probe.data(), probe.size()), 1, nullptr);
        if (landed) stored = ix->key_at(t.cursor);
      }
      if (landed) t.key_of(*ix, t.rec, t.kbuf);
      if (!landed || t.kbuf == stored) {
        hit = landed && stored.substr(0, probe.size()) == probe;
        if (!hit) t.phantom();
        t.was_found = hit;
        return hit;
      }
      if (round > 0)
        throw TableError(ix->path(), "índice dañado: no concuerda con su tabla ni rehecho de nuevo");
    }
    t.rebuild_stale(*ix);
  }
}
}  // namespace

bool Table::seek(std::string_view key) { return seek_impl(*impl_, key, false); }
bool Table::seek_exact(std::string_view key) { return seek_impl(*impl_, key, true); }

bool Table::locate(const Predicate& cond) {
  Impl& t = *impl_;
  t.move_prepare();
  Impl::Scope s(t, false);
  bool hit = t.walk_from_top(&cond);
  if (!hit) t.phantom();
  t.at_bof = false;
  t.was_found = hit;
  return hit;
}

bool Table::found() const { return impl_->was_found; }
bool Table::eof() const { return impl_->at_eof; }
bool Table::bof() const { return impl_->at_bof; }
uint32_t Table::recno() const { return impl_->recno; }

uint32_t Table::reccount() const {
  Impl& t = *impl_;
  Impl::Scope s(t, false);
  return t.count;
}

void Table::set_filter(Predicate p) {
  Impl& t = *impl_;
  t.filter = std::move(p);
  t.ftest = {};
  t.answers_gen = ~uint64_t(0);
}

void Table::set_field_filter(FieldFilter f) {
  Impl& t = *impl_;
  const Field& fd = t.layout.fields()[t.field(f.field)];
  Impl::FieldTest ft;
  ft.on = true;
  ft.off = fd.offset;
  ft.width = size_t(fd.spec.width);
  ft.name = fd.spec.name;
  if (f.by_value) {
    if (fd.spec.type != 'N') throw TableError(t.path, "el campo " + fd.spec.name + " no es numérico");
    ft.by_value = true;
    ft.value = f.value;
    ft.dec = fd.spec.dec;
  } else {
    if (fd.spec.type == 'M') throw TableError(t.path, "el campo " + fd.spec.name + " es un memo");
    ft.text = std::move(f.text);
    ft.never = ft.text.size() > ft.width;
    if (f.whole && !ft.never) ft.text.resize(ft.width, ' ');
    ft.date = fd.spec.type == 'D' && f.whole && ft.text.find_first_not_of(' ') == std::string::npos;
  }
  t.filter = nullptr;
  t.ftest = std::move(ft);
  t.turned_away = 0;
  t.answers_gen = ~uint64_t(0);
}

FieldFilter FieldFilter::begins(std::string field, std::string text) {
  FieldFilter f;
  f.field = std::move(field);
  f.text = std::move(text);
  return f;
}

FieldFilter FieldFilter::equals(std::string field, std::string text) {
  FieldFilter f = begins(std::move(field), std::move(text));
  f.whole = true;
  return f;
}

FieldFilter FieldFilter::equals(std::string field, const vek::Amount& v) {
  FieldFilter f;
  f.field = std::move(field);
  f.by_value = true;
  f.value = v;
  return f;
}

FieldFilter FieldFilter::equals(std::string field, vek::Date d) { return equals(std::move(field), d.dtos()); }

void Table::set_scope(std::vector<KeyRange> ranges) {
  impl_->move_prepare();
  impl_->scope = std::move(ranges);
}

void Table::set_record_range(uint32_t first, uint32_t last) {
  impl_->move_prepare();
  impl_->range_first = first == 0 && last == 0 ? 0 : std::max<uint32_t>(first, 1);
  impl_->range_last = last;
  if (impl_->range_first != 0 && last < impl_->range_first) {
    // An empty range: nothing is visible.
    impl_->range_first = UINT32_MAX;
    impl_->range_last = 0;
  }
}

bool Table::visible() const {
  Impl& t = *impl_;
  if (t.at_eof || !t.in_record_range(t.recno) || !t.passes(t.rec.data(), t.recno)) return false;
  return t.in_scope() && (!t.filter || t.filter(*this));
}

}  // namespace vek::table
