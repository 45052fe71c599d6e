// Index management and the whole-table operations: loops, copies, appends
// from another table, export, pack and zap.
#include <algorithm>
#include <cstring>

#include "platform/table/format.h"
#include "platform/table/impl.h"
#include "platform/table/swap.h"

namespace vek::table {

// ---- indexes ------------------------------------------------------------------

// Every record's entry (key + record number), sorted.
std::vector<char> Table::Impl::sorted_entries(const KeyExpr& expr) {
  const size_t E = expr.width() + 4;
  std::vector<char> raw(size_t(count) * E);
  std::string record(layout.record_len(), ' '), key;
  for (uint32_t r = 1; r <= count; ++r) {
    pager->read(offset(r), record.data(), record.size());
    expr.eval(record.data(), key);
    char* e = raw.data() + size_t(r - 1) * E;
    std::memcpy(e, key.data(), expr.width());
    for (int b = 0; b < 4; ++b) e[expr.width() + b] = char(r >> (24 - 8 * b));
    if ((r & 0xFFFF) == 0) pager->trim();
  }
  std::vector<uint32_t> ord(count);
  for (uint32_t r = 0; r < count; ++r) ord[r] = r;
  std::sort(ord.begin(), ord.end(), [&](uint32_t a, uint32_t b) {
    return std::memcmp(raw.data() + size_t(a) * E, raw.data() + size_t(b) * E, E) < 0;
  });
  // The order applied in place, cycle by cycle (position k takes the entry
  // that stood at ord[k]): a second copy of every key would double the
  // memory an index of a large table takes to build.
  std::vector<char> held(E);
  for (uint32_t k = 0; k < count; ++k) {
    if (ord[k] == k) continue;
    std::memcpy(held.data(), raw.data() + size_t(k) * E, E);
    uint32_t at = k;
    for (;;) {
      const uint32_t from = ord[at];
      ord[at] = at;
      if (from == k) {
        std::memcpy(raw.data() + size_t(at) * E, held.data(), E);
        break;
      }
      std::memcpy(raw.data() + size_t(at) * E, raw.data() + size_t(from) * E, E);
      at = from;
    }
  }
  return raw;
}

std::unique_ptr<Index> Table::Impl::rebuilt(const std::string& ipath, const std::string& expr_text) {
  KeyExpr expr(expr_text, layout, ipath);
  std::vector<char> sorted = sorted_entries(expr);
  seal_journalled();
  Index::build(ipath, expr_text, expr.width(), sorted, count);
  cursor_version = ~uint64_t(0);
  return std::make_unique<Index>(ipath, layout);
}

// An index found to disagree with its table (a key changed by another
// program, the entry count the same) is marked as changing and written
// anew from the records, through its cache: inside a write group the new
// pages reach the file with the group.
void Table::Impl::rebuild_stale(Index& ix) {
  Scope s(*this, true);
  ix.replace_all(sorted_entries(ix.expr()), count);
  cursor_version = ~uint64_t(0);
  s.publish();
}

void Table::Impl::rebuild_all() {
  for (auto& ix : indexes) {
    std::string ipath = ix->path(), expr = ix->expr().text();
    ix = rebuilt(ipath, expr);
  }
}

// Opens one index file, rebuilding it from the table when it is damaged or
// does not hold one entry per record.
void Table::Impl::attach(const std::string& ipath) {
  try {
    auto ix = std::make_unique<Index>(ipath, layout);
    ix->check();
    if (ix->entries() == count) {
      indexes.push_back(std::move(ix));
      return;
    }
  } catch (const IndexDamaged&) {
  }
  std::string expr = Index::stored_expr(ipath);
  if (expr.empty()) throw TableError(ipath, "índice dañado cuya expresión de clave no se puede leer; créelo de nuevo");
  indexes.push_back(rebuilt(ipath, expr));
}

namespace {
void outside_groups(const Table::Impl& t, const char* what) {
  if (t.group) throw TableError(t.path, std::string(what) + " dentro de un grupo de escrituras");
}
}  // namespace

void Table::set_index(const std::vector<std::string>& paths) {
  Impl& t = *impl_;
  outside_groups(t, "cambiar los índices");
  t.move_prepare();
  t.write_back();
  std::vector<std::string> found;
  for (auto& p : paths) {
    std::string want = with_default_ext(p, ".NTX"), at = resolve(want);
    if (at.empty()) throw TableError(want, "índice no encontrado");
    found.push_back(at);
  }
  t.indexes.clear();
  t.order = 0;
  t.scope.clear();
  {
    Impl::Scope s(t, true);
    for (auto& p : found) t.attach(p);
    s.publish();
  }
  t.order = t.indexes.empty() ? 0 : 1;
  go_top();
}

void Table::index_on(std::string_view key_expr, const std::string& ntx_path) {
  Impl& t = *impl_;
  std::string ipath = resolve_for_create(with_default_ext(ntx_path, ".NTX"));
  outside_groups(t, "indexar");
  KeyExpr check(key_expr, t.layout, ipath);  // a bad key fails before any file changes
  t.move_prepare();
  t.write_back();
  t.indexes.clear();
  t.order = 0;
  t.scope.clear();
  {
    Impl::Scope s(t, true);
    t.indexes.push_back(t.rebuilt(ipath, std::string(key_expr)));
    s.publish();
  }
  t.order = 1;
  go_top();
}

void Table::reindex() {
  Impl& t = *impl_;
  outside_groups(t, "reindexar");
  t.move_prepare();
  t.write_back();
  {
    Impl::Scope s(t, true);
    t.rebuild_all();
    s.publish();
  }
  go_top();
}

void Table::set_order(int n) {
  Impl& t = *impl_;
  if (n < 0 || n > int(t.indexes.size())) throw TableError(t.path, "no hay índice número " + std::to_string(n));
  t.move_prepare();
  if (n != t.order) t.scope.clear();
  t.order = n;
  t.cursor_version = ~uint64_t(0);
}

int Table::order() const { return impl_->order; }

std::string Table::index_key(int n) const {
  const Impl& t = *impl_;
  if (n == 0) n = t.order;
  if (n <= 0 || n > int(t.indexes.size())) return "";
  return t.indexes[n - 1]->expr().text();
}

// ---- loops ------------------------------------------------------------------------

// Visits each visible record meeting `cond`, in order, as the current record;
// ends at the end. Exclusive or under our file lock the walk is one pass;
// shared, each step is a movement of its own, so no writer waits long.
long Table::Impl::each_visible(const Predicate& cond, const std::function<void()>& fn) {
  long n = 0;
  if (others_may_write()) {
    for (self->go_top(); !at_eof; self->skip())
      if (!cond || cond(*self)) fn(), ++n;
    return n;
  }
  move_prepare();
  {
    Scope s(*this, false);
    for (bool ok = walk_from_top(&cond); ok;
         ok = ordering() ? walk_index(ordering()->next(cursor), 1, &cond) : walk_natural(int64_t(recno) + 1, 1, &cond))
      fn(), ++n;
  }
  phantom();
  at_bof = false;
  return n;
}

bool Table::Impl::each_passing(const std::function<void(const char*, uint32_t)>& fn, long& n) {
  n = 0;
  if (others_may_write() || order != 0 || filter) return false;
  move_prepare();
  {
    Scope s(*this, false);
    int64_t r = 1, hi = count;
    if (range_first != 0) r = std::max<int64_t>(r, range_first), hi = std::min<int64_t>(hi, range_last);
    const bool known = answered();
    const size_t len = layout.record_len();
    while (r <= hi) {
      const char* p = in_run(uint32_t(r), 1);
      const int64_t run_end = std::min<int64_t>(hi, int64_t(run_first) + run_n - 1);
      for (; r <= run_end; ++r, p += len) {
        if ((known && !answer(uint32_t(r))) || !passes(p, uint32_t(r))) continue;
        fn(p, uint32_t(r));
        ++n;
      }
    }
  }
  phantom();
  at_bof = false;
  return true;
}

long Table::for_each(const Predicate& cond, const std::function<void(Table&)>& fn) {
  // The records are chosen first: `fn` may change a key and move the record
  // within the order without being visited twice.
  std::vector<uint32_t> chosen;
  impl_->each_visible(cond, [&] { chosen.push_back(impl_->recno); });
  long done = 0;
  for (uint32_t r : chosen) {
    go_to(r);
    if (eof() || !impl_->visible()) continue;
    fn(*this);
    ++done;
  }
  go_to(0);
  return done;
}

long Table::count(const Predicate& cond) {
  long n = 0;
  if (!cond && impl_->each_passing([](const char*, uint32_t) {}, n)) return n;
  return impl_->each_visible(cond, [] {});
}

vek::Amount Table::sum(std::string_view field, const Predicate& cond) {
  Impl& t = *impl_;
  const Field& f = t.field_of(field, 'N');
  std::string_view name = f.spec.name;
  int64_t total = 0;
  // Only the summed field is decoded, from the record's stored bytes.
  auto add = [&](const char* record, uint32_t r) {
    const Where at{t.path, r, name};
    int64_t v = decode_number({record + f.offset, size_t(f.spec.width)}, f.spec.dec, at).units();
    if (__builtin_add_overflow(total, v, &total)) throw vek::AmountOverflow("la suma de " + std::string(name) + " es demasiado grande");
  };
  long n = 0;
  if (cond || !t.each_passing(add, n)) t.each_visible(cond, [&] { add(t.rec.data(), t.recno); });
  return vek::Amount::of(total, f.spec.dec);
}

// ---- copies ---------------------------------------------------------------------

namespace {

std::vector<FieldSpec> chosen_specs(const Table::Impl& t, const std::vector<std::string>& names) {
  if (names.empty()) return t.layout.specs();
  std::vector<FieldSpec> out;
  for (auto& n : names) out.push_back(t.layout.fields()[t.field(n)].spec);
  return out;
}

// Moves one field value from a source record to a target record: same type
// and size as bytes, other sizes through the value; other types stay blank.
void carry(const Table::Impl& src, const Field& sf, Table::Impl& dst, const Field& df) {
  const char* from = src.rec.data() + sf.offset;
  char* to = dst.rec.data() + df.offset;
  const FieldSpec &s = sf.spec, &d = df.spec;
  if (s.type != d.type) return;
  if (s.type == 'M') {
    dst.self->put(d.name, src.self->m(s.name));  // through the latches of both
  } else if (s.width == d.width && s.dec == d.dec) {
    std::memcpy(to, from, s.width);
  } else if (s.type == 'N') {
    encode_number(to, d, decode_number({from, size_t(s.width)}, s.dec, src.where(sf)));
  } else {
    encode_text(to, d.width, {from, size_t(s.width)});
  }
}

// Appends to `dst` one record built from the current record of `src`.
void append_carried(Table& dst, Table::Impl& d, const Table::Impl& s, const std::vector<std::pair<int, int>>& map) {
  if (!dst.append_blank()) throw TableError(d.path, "no se pudo añadir: otro usuario tiene la tabla bloqueada");
  for (auto [si, di] : map) carry(s, s.layout.fields()[si], d, d.layout.fields()[di]);
  d.rec[0] = fmt::kLive;
  d.dirty = true;
}

std::vector<std::pair<int, int>> field_map(const Table::Impl& s, const Table::Impl& d) {
  std::vector<std::pair<int, int>> map;
  for (size_t di = 0; di < d.layout.fields().size(); ++di) {
    int si = s.layout.find(d.layout.fields()[di].spec.name);
    if (si >= 0) map.emplace_back(si, int(di));
  }
  return map;
}

}  // namespace

void Table::copy_structure(const std::string& path, const std::vector<std::string>& fields) {
  create(path, chosen_specs(*impl_, fields));
}

void Table::copy_to(const std::string& path, const CopyOptions& opt) {
  impl_->settle_journals();  // the copy may take this table's place
  std::vector<FieldSpec> specs = chosen_specs(*impl_, opt.fields);
  create(path, specs);
  auto out = open(path, OpenMode::Exclusive);
  if (!out) throw TableError(path, "la tabla de destino de la copia está en uso");
  auto map = field_map(*impl_, *out->impl_);
  impl_->each_visible(opt.cond, [&] { append_carried(*out, *out->impl_, *impl_, map); });
  out->commit();
}

long Table::append_from(const std::string& path, const Predicate& cond) {
  auto src = open(path, OpenMode::Shared);
  if (!src) throw TableError(path, "no se puede leer: otro usuario la tiene abierta en exclusiva");
  Impl& d = *impl_;
  auto map = field_map(*src->impl_, d);
  long n = 0;
  // Read under the source's file lock when it is free: no writer is seen
  // half way, and the source is served from the cache instead of being
  // checked for other writers at every record. While another open holds
  // a lock on it, the copy reads without.
  const bool held = src->lock_file();
  src->set_order(0);
  for (src->go_top(); !src->eof(); src->skip()) {
    if (cond && !cond(*src)) continue;
    append_carried(*this, d, *src->impl_, map);
    ++n;
  }
  if (held) src->unlock();
  d.flush_record();
  return n;
}

void Table::export_sdf(const std::string& path, const Predicate& cond) {
  Impl& t = *impl_;
  File out(resolve_for_create(with_default_ext(path, ".TXT")), true);
  std::string buf;
  uint64_t at = 0;
  t.each_visible(cond, [&] {
    for (auto& f : t.layout.fields())
      if (f.spec.type != 'M') buf.append(t.rec, f.offset, f.spec.width);
    buf += "\r\n";
    if (buf.size() > (1 << 20)) {
      out.write(at, buf.data(), buf.size());
      at += buf.size();
      buf.clear();
    }
  });
  out.write(at, buf.data(), buf.size());
}

// ---- pack and zap ---------------------------------------------------------------

namespace {
void require_exclusive(const Table::Impl& t, const char* what) {
  if (t.mode != OpenMode::Exclusive) throw TableError(t.path, std::string(what) + " necesita la tabla abierta en exclusiva");
}

// Cuts the data file after `n` records and rebuilds every index.
void shrink_to(Table::Impl& t, uint32_t n) {
  t.seal_journalled();
  t.set_count(n);
  uint64_t end = t.offset(n + 1);
  t.pager->set_size(end);
  char eof_mark = fmt::kFileEnd;
  t.pager->write(end, &eof_mark, 1);
  t.write_back();
  t.dbf.truncate(end + 1);
  t.pager->drop();
  t.rebuild_all();
}
}  // namespace

// The live records are written beside the table under a swap set, each
// passed to `each` at its new number, every index file built anew from
// them, and the whole renamed in at once: a kill at any point leaves the
// old table and indexes or the new ones, never a record twice. The new
// file is held (exclusive) from before it takes the table's name.
void Table::pack(const std::function<void(Table&)>& each) {
  Impl& t = *impl_;
  require_exclusive(t, "empaquetar");
  outside_groups(t, "empaquetar");
  t.seal_journalled();  // records move through the cache, flushed as they go
  t.move_prepare();
  t.write_back();
  std::vector<std::string> ix_paths, ix_exprs;
  for (auto& ix : t.indexes) {
    ix_paths.push_back(ix->path());
    ix_exprs.push_back(ix->expr().text());
  }
  const size_t slash = t.path.find_last_of('/');
  SwapSet swap(slash == std::string::npos ? std::string(".") : t.path.substr(0, slash + 1));
  const std::string tmp = swap.beside(t.path);
  std::vector<size_t> memo_offsets;
  for (auto& f : t.layout.fields())
    if (f.spec.type == 'M') memo_offsets.push_back(f.offset);
  std::vector<uint32_t> from;  // new record k-1 was old record from[k-1] (memos only)
  uint32_t kept = 0;
  {
    File out(tmp, true);
    std::string header(t.header_len, '\0');
    t.pager->read(0, header.data(), header.size());
    header[fmt::kOffGroupMark] = 0;
    put_u32(header.data() + fmt::kOffChangeCounter, t.counter + 1);
    std::string buf = header, record(t.layout.record_len(), ' ');
    uint64_t at = 0;
    for (uint32_t r = 1; r <= t.count; ++r) {
      t.pager->read(t.offset(r), record.data(), record.size());
      if (record[0] == fmt::kDeleted) continue;
      ++kept;
      if (!memo_offsets.empty()) {
        from.push_back(r);
        for (size_t off : memo_offsets) std::memset(record.data() + off, ' ', 10);
      }
      buf += record;
      if (buf.size() > (1 << 20)) {
        out.write(at, buf.data(), buf.size());
        at += buf.size();
        buf.clear();
      }
      if ((r & 0xFFFF) == 0) t.pager->trim();
    }
    buf += fmt::kFileEnd;
    out.write(at, buf.data(), buf.size());
    put_u32(header.data() + fmt::kOffRecCount, kept);
    stamp_today(header.data());
    out.write(0, header.data(), header.size());
  }
  if (t.memo) Memo::create(swap.beside(t.memo->file().path()));
  std::unique_ptr<Table> fresh = Table::open(tmp, OpenMode::Exclusive);
  if (!fresh) throw TableError(tmp, "no se pudo abrir la copia empaquetada");
  Impl& f = *fresh->impl_;
  if (!from.empty()) {
    for (uint32_t k = 1; k <= kept; ++k) {
      go_to(from[k - 1]);
      fresh->go_to(k);
      for (size_t i = 0; i < t.layout.fields().size(); ++i)
        if (t.layout.fields()[i].spec.type == 'M') fresh->put(t.layout.fields()[i].spec.name, m(t.layout.fields()[i].spec.name));
    }
  }
  if (each)
    for (fresh->go_top(); !fresh->eof(); fresh->skip()) each(*fresh);
  fresh->commit();
  {
    Impl::Scope s(f, true);
    for (size_t i = 0; i < ix_paths.size(); ++i) f.indexes.push_back(f.rebuilt(swap.beside(ix_paths[i]), ix_exprs[i]));
    s.publish();
  }
  fresh->commit(true);
  swap.commit();
  // The new files under their names, still ours: the indexes are opened
  // again by those names, and the table takes the new state.
  f.indexes.clear();
  {
    Impl::Scope s(f, true);
    for (auto& p : ix_paths) f.attach(p);
    s.publish();
  }
  f.path = t.path;
  f.order = f.indexes.empty() ? 0 : std::min<int>(t.order, int(f.indexes.size()));
  f.filter = std::move(t.filter);
  f.ftest = t.ftest;
  f.scope = t.scope;
  f.range_first = t.range_first;
  f.range_last = t.range_last;
  f.self = this;
  std::unique_ptr<Impl> old = std::move(impl_);
  impl_ = std::move(fresh->impl_);
  old.reset();
  go_top();
}

void Table::zap() {
  Impl& t = *impl_;
  require_exclusive(t, "vaciar");
  outside_groups(t, "vaciar");
  t.move_prepare();
  shrink_to(t, 0);
  if (t.memo) t.memo->zap();
  go_top();
}

}  // namespace vek::table
