/*
 * Keeps entries of key bytes plus record number sorted in a B+tree of fixed-size pages, read and
 * changed through a pager. lay_out() builds a whole tree from the leaves up, while insert() and
 * remove() change one entry in place and a full page splits towards the root. Searches go down
 * from root_ to a leaf and hand out a page and slot, with page 0 meaning none; stepping then
 * follows the chain of leaves. root_, pages_ and entries_ are kept in memory and reach the header
 * page in flush(), so code that changes them also sets header_dirty_. Content that breaks the
 * tree's rules raises IndexDamaged.
 */
#include "platform/table/index.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/table/dbf.h"
#include "platform/table/format.h"

namespace vek::table {

namespace {

constexpr size_t kPage = fmt::kPageSize;
constexpr size_t kHalf = fmt::kIxHeaderCopy;
// The cache budget given to the pager of each open index: 64 MiB, or 8192 pages.
constexpr size_t kIndexCache = size_t(64) << 20;
// Bounds each way down the tree, so that inner pages of a damaged file that point in a circle end
// in an error instead of an endless loop. Even 240-byte keys allow 32 separators a page, so a
// sound tree stays far shallower.
constexpr int kMaxDepth = 32;

// The pages' check is zlib's CRC-32, computed with the processor's carry-less
// multiply (every page written and every page read from the file is checked
// whole: zlib's own loop was a tenth of a posting's time).
uint32_t crc_of(const char* p, size_t n) { return uint32_t(libdeflate_crc32(0, p, n)); }
// Big-endian makes memcmp agree with numeric order: 1 is 00 00 00 01 and 256 is 00 00 01 00,
// whereas little-endian bytes would sort 256 before 1.
void put_be32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char(v >> (24 - 8 * i));
}
// The bytes are read as unsigned because a plain char of 0x80 or more could be sign-extended and
// spoil the higher bits.
uint32_t get_be32(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) << 24 | u[1] << 16 | u[2] << 8 | u[3];
}

// Node accessors.
uint8_t type_of(const char* n) { return uint8_t(n[fmt::kNodeOffType]); }
uint16_t count_of(const char* n) { return get_u16(n + fmt::kNodeOffCount); }
void set_count(char* n, size_t c) { put_u16(n + fmt::kNodeOffCount, uint16_t(c)); }
uint32_t next_of(const char* n) { return get_u32(n + fmt::kNodeOffNext); }
uint32_t prev_of(const char* n) { return get_u32(n + fmt::kNodeOffPrev); }
void set_next(char* n, uint32_t v) { put_u32(n + fmt::kNodeOffNext, v); }
void set_prev(char* n, uint32_t v) { put_u32(n + fmt::kNodeOffPrev, v); }

struct HeaderFields {
  std::string expr;
  uint32_t key_len = 0, root = 0, pages = 0, entries = 0;
  bool in_flux = false;
};

// Writes the same header into both halves of the page. Each crc goes in last because it covers
// everything after its own four bytes, including the zeros left behind the expression.
void encode_header(char* page, const HeaderFields& h) {
  std::memset(page, 0, kPage);
  for (size_t base : {size_t(0), kHalf}) {
    char* p = page + base;
    std::memcpy(p + fmt::kIxOffMagic, fmt::kIndexMagic, 8);
    put_u32(p + fmt::kIxOffPageSize, uint32_t(kPage));
    put_u32(p + fmt::kIxOffKeyLen, h.key_len);
    put_u32(p + fmt::kIxOffRoot, h.root);
    put_u32(p + fmt::kIxOffPages, h.pages);
    put_u32(p + fmt::kIxOffEntries, h.entries);
    put_u32(p + fmt::kIxOffVersion, fmt::kIndexVersion);
    put_u16(p + fmt::kIxOffExprLen, uint16_t(h.expr.size()));
    put_u32(p + fmt::kIxOffInFlux, h.in_flux ? 1 : 0);
    std::memcpy(p + fmt::kIxOffExpr, h.expr.data(), h.expr.size());
    put_u32(p + fmt::kIxOffCrc, crc_of(p + 4, kHalf - 4));
  }
}

// Checks the crc before it looks at a field, and fills `h` only after the last check has passed,
// so a refused half leaves `h` untouched for the other one.
bool decode_half(const char* p, HeaderFields& h) {
  if (get_u32(p + fmt::kIxOffCrc) != crc_of(p + 4, kHalf - 4)) return false;
  if (std::memcmp(p + fmt::kIxOffMagic, fmt::kIndexMagic, 8) != 0) return false;
  if (get_u32(p + fmt::kIxOffPageSize) != kPage || get_u32(p + fmt::kIxOffVersion) != fmt::kIndexVersion)
    return false;
  size_t elen = get_u16(p + fmt::kIxOffExprLen);
  if (elen == 0 || elen > fmt::kIxMaxExpr) return false;
  h.expr.assign(p + fmt::kIxOffExpr, elen);
  h.key_len = get_u32(p + fmt::kIxOffKeyLen);
  h.root = get_u32(p + fmt::kIxOffRoot);
  h.pages = get_u32(p + fmt::kIxOffPages);
  h.entries = get_u32(p + fmt::kIxOffEntries);
  h.in_flux = get_u32(p + fmt::kIxOffInFlux) != 0;
  return true;
}

// The first copy wins when it is valid; the second is looked at only when the first fails, for
// example after a torn write.
bool decode_header(const char* page, HeaderFields& h) {
  return decode_half(page, h) || decode_half(page + kHalf, h);
}

// Must follow the last change to a node page, since the crc covers the other 8188 bytes. The
// header page is not sealed this way: its halves carry their own crcs.
void seal(char* page) { put_u32(page, crc_of(page + 4, kPage - 4)); }

}  // namespace

// ---- building --------------------------------------------------------------

namespace {

// Lays out a B+tree of `count` sorted entries over pages 1.. and hands each
// page to `emit`; returns the root page and the page count. Leaves and inner
// pages are left a tenth free, so inserts do not split at once.
std::pair<uint32_t, uint32_t> lay_out(size_t key_len, const std::vector<char>& entries, size_t count,
                                      const std::function<void(uint32_t, char*)>& emit) {
  // E is one entry: the key and its 4-byte record number. For a 28-byte key E is 32, so a leaf
  // holds 8176 / 32 = 255 entries and is filled to 230; an inner page holds 8172 / 36 = 227 pairs
  // and is filled to 205.
  const size_t E = key_len + 4;
  const size_t leaf_cap = (kPage - fmt::kNodeHeader) / E;
  const size_t inner_cap = (kPage - fmt::kNodeHeader - 4) / (E + 4);
  const size_t leaf_fill = std::max<size_t>(1, leaf_cap - leaf_cap / 10);
  const size_t inner_fill = std::max<size_t>(2, inner_cap - inner_cap / 10);
  std::vector<char> page(kPage);
  uint32_t next_page = 1;

  // Level 0: the leaves, chained both ways. `level` keeps, per node, its
  // page and its smallest entry (the separator its parent stores).
  struct Child {
    uint32_t page;
    size_t first;  // index into entries
  };
  std::vector<Child> level;
  // An empty index still gets one empty leaf, so there is always a root page. With 230 entries to
  // a leaf, 500 entries make three leaves of 230, 230 and 40.
  size_t nleaves = count == 0 ? 1 : (count + leaf_fill - 1) / leaf_fill;
  for (size_t l = 0; l < nleaves; ++l) {
    size_t from = l * leaf_fill, n = std::min(leaf_fill, count - std::min(count, from));
    std::fill(page.begin(), page.end(), 0);
    page[fmt::kNodeOffType] = char(fmt::kLeaf);
    set_count(page.data(), n);
    // Leaves take consecutive page numbers, so both neighbours are known before the next leaf
    // exists.
    uint32_t at = next_page++;
    set_prev(page.data(), l ? at - 1 : 0);
    set_next(page.data(), l + 1 < nleaves ? at + 1 : 0);
    if (n) std::memcpy(page.data() + fmt::kNodeHeader, entries.data() + from * E, n * E);
    emit(at, page.data());
    level.push_back({at, from});
  }
  while (level.size() > 1) {
    std::vector<Child> up;
    for (size_t i = 0, n = 0; i < level.size(); i += n) {
      n = std::min(inner_fill + 1, level.size() - i);  // children in this node
      // A node with one child would have no separator, and node() refuses an inner page with a
      // count of 0. With room for 206 children and 207 to place, this node takes 205 and leaves
      // two.
      if (level.size() - (i + n) == 1) --n;  // never leave a lone child for the next node
      std::fill(page.begin(), page.end(), 0);
      page[fmt::kNodeOffType] = char(fmt::kInner);
      set_count(page.data(), n - 1);
      char* p = page.data() + fmt::kNodeHeader;
      // The first child has no separator of its own, which is why n children need only n - 1
      // pairs.
      put_u32(p, level[i].page);
      for (size_t k = 1; k < n; ++k) {
        char* pair = p + 4 + (k - 1) * (E + 4);
        std::memcpy(pair, entries.data() + level[i + k].first * E, E);
        put_u32(pair + E, level[i + k].page);
      }
      uint32_t at = next_page++;
      emit(at, page.data());
      // The subtree's smallest entry travels up with it, because a higher level may need it as a
      // separator.
      up.push_back({at, level[i].first});
    }
    level = std::move(up);
  }
  // next_page also counts the header page 0, so it is the total number of pages and one more than
  // the highest page number.
  return {level[0].page, next_page};
}

}  // namespace

// `entries` must already be sorted. Pages go straight to the file here, not through a pager with
// its hooks, so each one is sealed by hand. The header comes last because the root and page count
// are known only once the tree is laid out.
void Index::build(const std::string& path, const std::string& expr, size_t key_len,
                  std::vector<char>& entries, size_t count) {
  File f(path, true);
  auto [root, pages] = lay_out(key_len, entries, count, [&](uint32_t at, char* page) {
    seal(page);
    f.write(uint64_t(at) * kPage, page, kPage);
  });
  std::vector<char> page(kPage);
  HeaderFields h{expr, uint32_t(key_len), root, pages, uint32_t(count)};
  encode_header(page.data(), h);
  f.write(0, page.data(), kPage);
}

void Index::replace_all(const std::vector<char>& entries, size_t count) {
  pager_.set_size(kPage);  // the old nodes go; the file keeps its length until written over
  // No seal is needed here: the pager's write hook, set in the constructor, computes the crc when
  // the page goes out.
  auto [root, pages] = lay_out(key_len_, entries, count, [&](uint32_t at, char* page) {
    std::memcpy(pager_.get_fresh(at), page, kPage);
  });
  root_ = root;
  pages_ = pages;
  entries_ = uint32_t(count);
  header_dirty_ = true;
  // Positions handed out earlier point into the old tree; the new version number lets their
  // holders notice.
  ++version_;
}

// Reads the expression without opening the index, so no table layout is needed. It ignores the
// in-flux mark, so the expression can still be had from an index that needs rebuilding. An
// unreadable file or header gives an empty string.
std::string Index::stored_expr(const std::string& path) {
  try {
    File f(path, false);
    std::vector<char> page(kPage, 0);
    f.read_some(0, page.data(), kPage);
    HeaderFields h;
    return decode_header(page.data(), h) ? h.expr : "";
  } catch (const TableError&) {
    return "";
  }
}

// ---- opening and checking ----------------------------------------------------

Index::Index(const std::string& path, const Layout& layout)
    : file_(path, false), pager_(file_, kPage, kIndexCache) {
  // The first hook checks a node page that is read, the second seals one that is written. Block 0
  // is exempt in both because its halves have their own crcs. The hooks must be in place before
  // read_header() fetches the first page.
  pager_.set_hooks(
      [this](uint64_t block, char* data) {
        if (block != 0 && get_u32(data) != crc_of(data + 4, kPage - 4))
          damaged("página " + std::to_string(block) + " no pasa su control");
      },
      [](uint64_t block, char* data) {
        if (block != 0) seal(data);
      });
  read_header(layout);
}

void Index::damaged(const std::string& why) const { throw IndexDamaged(file_.path(), "índice dañado: " + why); }

// Takes over the stored fields only after all checks have passed. There must be at least two
// pages, the header and a root. A file longer than its page count is accepted, since replace_all()
// can leave old pages at the end.
void Index::read_header(const Layout& layout) {
  HeaderFields h;
  if (!decode_header(pager_.get(0), h)) damaged("cabecera ilegible");
  if (h.in_flux) damaged("un cambio quedó a medio escribir");
  if (h.key_len == 0 || h.key_len > fmt::kMaxKeyLen) damaged("ancho de clave no válido");
  if (h.pages < 2 || h.root == 0 || h.root >= h.pages) damaged("página raíz no válida");
  if (uint64_t(h.pages) * kPage > pager_.size()) damaged("el archivo está cortado");
  // The parsed expression is kept across reloads while its text stays the same.
  if (!expr_ || expr_->text() != h.expr) expr_ = std::make_unique<KeyExpr>(h.expr, layout, file_.path());
  // The width computed from the table's layout must equal the stored one, or probes and stored
  // keys would be compared at different lengths.
  if (expr_->width() != h.key_len) damaged("el ancho de clave no cuadra con su expresión");
  key_len_ = h.key_len;
  root_ = h.root;
  pages_ = h.pages;
  entries_ = h.entries;
  scratch_.resize(entry_len());
}

// Gives up cached pages and unwritten header changes in favour of what the file holds. The version
// goes up before read_header(), so old positions are stale even when that throws.
void Index::reload(const Layout& layout) {
  pager_.drop();
  header_dirty_ = false;
  ++version_;
  read_header(layout);
}

// An inner page spends 4 bytes on its first child and 4 more on the child in each pair. With
// 240-byte keys that gives 33 entries to a leaf and 32 pairs to an inner page.
size_t Index::leaf_cap() const { return (kPage - fmt::kNodeHeader) / entry_len(); }
size_t Index::inner_cap() const { return (kPage - fmt::kNodeHeader - 4) / (entry_len() + 4); }

// The gate for page numbers taken from other pages. Bounding the count here keeps the searches
// inside the page. An empty leaf is allowed, because remove() leaves such leaves behind, but an
// empty inner page is not.
const char* Index::node(uint32_t page) {
  if (page == 0 || page >= pages_) damaged("página " + std::to_string(page) + " fuera del archivo");
  const char* n = pager_.get(page);
  uint8_t t = type_of(n);
  if (t == fmt::kLeaf ? count_of(n) > leaf_cap() : t == fmt::kInner ? count_of(n) > inner_cap() || count_of(n) == 0 : true)
    damaged("página " + std::to_string(page) + " con tipo o cuenta no válidos");
  return n;
}

// Goes through node() first for its checks, so a page is not marked as changed before it has
// proved to be a valid node.
char* Index::node_dirty(uint32_t page) {
  node(page);
  return pager_.get_dirty(page);
}

// New pages are added at the end; remove() gives none back for reuse. Raising pages_ also makes
// the new number acceptable to node().
uint32_t Index::new_page(uint8_t type) {
  uint32_t page = pages_++;
  char* n = pager_.get_fresh(page);
  n[fmt::kNodeOffType] = char(type);
  header_dirty_ = true;
  return page;
}

// Visits the whole tree once from left to right and throws at the first thing that does not fit.
// Afterwards the last leaf seen must end the chain, and the entries counted must match the header.
void Index::check() {
  std::vector<char> seen(pages_, 0);
  std::string last;
  uint32_t prev_leaf = 0, count = 0;
  check_node(root_, 0, seen, last, prev_leaf, count, nullptr, nullptr);
  if (prev_leaf && next_of(node(prev_leaf)) != 0) damaged("la cadena de hojas pasa de la última");
  if (count != entries_) damaged("la cuenta de entradas no cuadra con la cabecera");
}

void Index::check_node(uint32_t page, int depth, std::vector<char>& seen, std::string& last,
                       uint32_t& prev_leaf, uint32_t& count, const char* lo, const char* hi) {
  // `lo` is inclusive and `hi` exclusive, and null means no bound on that side. `last` and
  // `prev_leaf` carry over from leaf to leaf, so order and links are also checked across page
  // borders, and a repeated entry fails the strict comparison.
  const size_t E = entry_len();
  if (depth > kMaxDepth) damaged("árbol demasiado profundo");
  const char* n = node(page);
  if (seen[page]) damaged("página " + std::to_string(page) + " alcanzada dos veces");
  seen[page] = 1;
  size_t c = count_of(n);
  if (type_of(n) == fmt::kLeaf) {
    if (prev_of(n) != prev_leaf || (prev_leaf && next_of(node(prev_leaf)) != page))
      damaged("cadena de hojas rota en la página " + std::to_string(page));
    for (size_t i = 0; i < c; ++i) {
      const char* e = n + fmt::kNodeHeader + i * E;
      if ((!last.empty() && std::memcmp(last.data(), e, E) >= 0) || (lo && std::memcmp(e, lo, E) < 0) ||
          (hi && std::memcmp(e, hi, E) >= 0))
        damaged("entradas fuera de orden en la página " + std::to_string(page));
      last.assign(e, E);
    }
    count += uint32_t(c);
    prev_leaf = page;
    return;
  }
  const char* p = n + fmt::kNodeHeader;
  std::string bounds(p, 4 + c * (E + 4));  // the page may leave the cache while we recurse
  // c separators bound c + 1 children: with separators a and b, the children must lie in [lo, a),
  // [a, b) and [b, hi).
  for (size_t i = 0; i <= c; ++i) {
    const char* child_lo = i ? bounds.data() + 4 + (i - 1) * (E + 4) : lo;
    const char* child_hi = i < c ? bounds.data() + 4 + i * (E + 4) : hi;
    uint32_t child = get_u32(i ? bounds.data() + 4 + (i - 1) * (E + 4) + E : bounds.data());
    check_node(child, depth + 1, seen, last, prev_leaf, count, child_lo, child_hi);
  }
}

// ---- searching -------------------------------------------------------------

uint32_t Index::descend(const char* probe, size_t len, std::vector<std::pair<uint32_t, int>>* path) {
  // `len` may be shorter than an entry, which makes this a search by prefix. The walk goes left of
  // a separator that equals the probe, since matching entries may already begin in the child
  // before it. `path`, when given, receives each inner page and the child index taken, for
  // insert_in_parent().
  const size_t E = entry_len();
  uint32_t page = root_;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged("árbol demasiado profundo");
    const char* n = node(page);
    if (type_of(n) == fmt::kLeaf) return page;
    const char* p = n + fmt::kNodeHeader;
    size_t lo = 0, hi = count_of(n);  // seps below probe: [0, lo)
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (std::memcmp(p + 4 + mid * (E + 4), probe, len) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (path) path->emplace_back(page, int(lo));
    page = get_u32(lo ? p + 4 + (lo - 1) * (E + 4) + E : p);
  }
}

namespace {
// Returns the first slot whose leading `len` bytes are not below the probe, or the entry count
// when all are below it; the caller has to handle that slot past the end.
size_t leaf_lower(const char* n, size_t E, const char* probe, size_t len) {
  const char* e = n + fmt::kNodeHeader;
  size_t lo = 0, hi = count_of(n);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (std::memcmp(e + mid * E, probe, len) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
}  // namespace

// Turns a slot past the end of a leaf into the first entry of the next leaf that has one, skipping
// leaves emptied by remove(). At the end of the chain the page is 0. More hops than pages can only
// mean a loop.
Index::Pos Index::settle(Pos p) {
  for (uint32_t hops = 0; p.page; ++hops) {
    if (hops > pages_) damaged("la cadena de hojas da vueltas");
    const char* n = node(p.page);
    if (type_of(n) != fmt::kLeaf) damaged("la cadena de hojas llega a una página interior");
    if (size_t(p.slot) < count_of(n)) return p;
    p = {next_of(n), 0};
  }
  return p;
}

// Finds the first entry at or after the probe, not necessarily a match: "10" lands on the first
// key that starts with "10" or, failing that, on a greater one. Callers must compare the key
// themselves.
Index::Pos Index::lower_bound(const char* probe, size_t len) {
  uint32_t leaf = descend(probe, len, nullptr);
  return settle({leaf, int(leaf_lower(node(leaf), entry_len(), probe, len))});
}

// Searches for key and record number together, so records with equal keys are told apart. `key`
// must hold key_len_ bytes, and the probe is built in scratch_, which each call overwrites.
Index::Pos Index::find(const char* key, uint32_t recno) {
  std::memcpy(scratch_.data(), key, key_len_);
  put_be32(scratch_.data() + key_len_, recno);
  Pos p = lower_bound(scratch_.data(), entry_len());
  if (p.page && std::memcmp(node(p.page) + fmt::kNodeHeader + p.slot * entry_len(), scratch_.data(), entry_len()) == 0)
    return p;
  return {};
}

Index::Pos Index::first() {
  uint32_t page = root_;
  for (int d = 0; type_of(node(page)) == fmt::kInner; ++d) {
    if (d > kMaxDepth) damaged("árbol demasiado profundo");
    page = get_u32(node(page) + fmt::kNodeHeader);
  }
  return settle({page, 0});
}

// Follows the child of the last pair on each level, then starts one past the last slot and lets
// prev() step back, which also copes with an empty last leaf.
Index::Pos Index::last() {
  uint32_t page = root_;
  for (int d = 0; type_of(node(page)) == fmt::kInner; ++d) {
    if (d > kMaxDepth) damaged("árbol demasiado profundo");
    const char* n = node(page);
    size_t c = count_of(n);
    page = get_u32(n + fmt::kNodeHeader + 4 + (c - 1) * (entry_len() + 4) + entry_len());
  }
  return prev({page, int(count_of(node(page)))});
}

Index::Pos Index::next(Pos p) { return p.page ? settle({p.page, p.slot + 1}) : p; }

// At slot 0 it goes back leaf by leaf until one has entries, and returns page 0 when there is
// nothing before.
Index::Pos Index::prev(Pos p) {
  if (!p.page) return p;
  if (p.slot > 0) return {p.page, p.slot - 1};
  for (uint32_t hops = 0;; ++hops) {
    if (hops > pages_) damaged("la cadena de hojas da vueltas");
    uint32_t back = prev_of(node(p.page));
    if (!back) return {};
    const char* n = node(back);
    if (type_of(n) != fmt::kLeaf) damaged("la cadena de hojas llega a una página interior");
    if (count_of(n)) return {back, count_of(n) - 1};
    p = {back, 0};
  }
}

// Returns the first entry from `p` on, `p` itself included, whose record number lies in lo..hi and
// is marked; null `marks` leaves only the range to test. Record r is bit r - 1, so r = 65 is bit 0
// of word 1, and `marks` must reach as far as `hi`. Record 0 is skipped because r - 1 would wrap.
Index::Pos Index::next_marked(Pos p, int dir, const std::vector<uint64_t>* marks, uint32_t lo, uint32_t hi) {
  const size_t E = entry_len();
  for (uint32_t hops = 0; p.page; ++hops) {
    if (hops > pages_) damaged("la cadena de hojas da vueltas");
    const char* n = node(p.page);
    if (type_of(n) != fmt::kLeaf) damaged("la cadena de hojas llega a una página interior");
    const int c = count_of(n);
    const char* recs = n + fmt::kNodeHeader + key_len_;
    for (int s = p.slot; s >= 0 && s < c; s += dir) {
      const uint32_t r = get_be32(recs + size_t(s) * E);
      if (r < lo || r > hi || r == 0) continue;
      if (!marks || ((*marks)[(r - 1) >> 6] >> ((r - 1) & 63) & 1)) return {p.page, s};
    }
    // Going back, slot 0 makes prev() leave this leaf and return the last entry of an earlier one.
    p = dir > 0 ? settle({next_of(n), 0}) : prev({p.page, 0});
  }
  return p;
}

// `p` must be a real position from the current version: page 0 throws in node(), but the slot is
// not checked.
uint32_t Index::recno_at(Pos p) {
  return get_be32(node(p.page) + fmt::kNodeHeader + p.slot * entry_len() + key_len_);
}

// The view points into the cached page, so copy the key before a call that may load or change
// pages.
std::string_view Index::key_at(Pos p) {
  return {node(p.page) + fmt::kNodeHeader + p.slot * entry_len(), key_len_};
}

// ---- changing --------------------------------------------------------------

void Index::insert(const char* key, uint32_t recno) {
  const size_t E = entry_len();
  std::string probe(key, key_len_);
  probe.resize(E);
  put_be32(probe.data() + key_len_, recno);
  std::vector<std::pair<uint32_t, int>> path;
  uint32_t leaf = descend(probe.data(), E, &path);
  char* n = node_dirty(leaf);
  size_t c = count_of(n), slot = leaf_lower(n, E, probe.data(), E);
  char* e = n + fmt::kNodeHeader;
  if (slot < c && std::memcmp(e + slot * E, probe.data(), E) == 0) return;  // already there
  ++entries_;
  ++version_;
  header_dirty_ = true;
  // With room in the leaf, only the entries behind the slot move up by one; no other node changes.
  if (c < leaf_cap()) {
    std::memmove(e + (slot + 1) * E, e + slot * E, (c - slot) * E);
    std::memcpy(e + slot * E, probe.data(), E);
    set_count(n, c + 1);
    return;
  }
  uint32_t right = new_page(fmt::kLeaf);
  char* r = pager_.get_dirty(right);
  char* re = r + fmt::kNodeHeader;
  // Keys that arrive in ascending order thus leave full leaves behind them, where halving would
  // leave each one half empty.
  if (slot == c && next_of(n) == 0) {  // appending at the far right: keep the left page full
    std::memcpy(re, probe.data(), E);
    set_count(r, 1);
  } else {
    // A full leaf of 255 keeps 128 and moves 127. A new entry for slot 128 still goes to the end
    // of the left page, so the right page's first entry, the separator taken below, does not
    // change.
    size_t keep = c - c / 2, moved = c / 2;
    std::memcpy(re, e + keep * E, moved * E);
    set_count(n, keep);
    set_count(r, moved);
    char* dst = slot <= keep ? n : r;
    size_t at = slot <= keep ? slot : slot - keep, dc = count_of(dst);
    char* de = dst + fmt::kNodeHeader;
    std::memmove(de + (at + 1) * E, de + at * E, (dc - at) * E);
    std::memcpy(de + at * E, probe.data(), E);
    set_count(dst, dc + 1);
  }
  // The old right neighbour is read before n's link is overwritten; then the new page is linked in
  // between the two.
  uint32_t after = next_of(n);
  set_next(r, after);
  set_prev(r, leaf);
  if (after) set_prev(node_dirty(after), right);
  set_next(n, right);
  std::string sep(re, E);
  insert_in_parent(path, sep.data(), right);
}

void Index::insert_in_parent(std::vector<std::pair<uint32_t, int>>& path, const char* sep, uint32_t right) {
  const size_t E = entry_len(), P = E + 4;
  // No parent left means the root itself was split. The new root takes the old one as its first
  // child, so the tree grows at the top and all leaves stay equally deep.
  if (path.empty()) {
    uint32_t old_root = root_;
    root_ = new_page(fmt::kInner);
    char* n = pager_.get_dirty(root_);
    char* p = n + fmt::kNodeHeader;
    put_u32(p, old_root);
    std::memcpy(p + 4, sep, E);
    put_u32(p + 4 + E, right);
    set_count(n, 1);
    return;
  }
  // j is the child index that descend() took, so the new pair belongs at j, directly right of the
  // child that was split.
  auto [page, j] = path.back();
  path.pop_back();
  char* n = node_dirty(page);
  size_t c = count_of(n);
  char* pairs = n + fmt::kNodeHeader + 4;
  if (c < inner_cap()) {
    std::memmove(pairs + (j + 1) * P, pairs + j * P, (c - j) * P);
    std::memcpy(pairs + j * P, sep, E);
    put_u32(pairs + j * P + E, right);
    set_count(n, c + 1);
    return;
  }
  // Split: the pairs with the new one, the middle separator moves up.
  std::string all(pairs, c * P);
  std::string pair(sep, E);
  pair.resize(P);
  put_u32(pair.data() + E, right);
  all.insert(size_t(j) * P, pair);
  // With room for 227 pairs there are now 228: the left page keeps 114, one separator moves up and
  // the right page gets 113. The moved separator stays in neither half; its child becomes the
  // first child of the right page.
  size_t total = c + 1, mid = total / 2;
  uint32_t sib = new_page(fmt::kInner);
  char* s = pager_.get_dirty(sib);
  n = pager_.get_dirty(page);
  pairs = n + fmt::kNodeHeader + 4;
  std::memcpy(pairs, all.data(), mid * P);
  set_count(n, mid);
  std::string up(all.data() + mid * P, E);
  char* sp = s + fmt::kNodeHeader;
  put_u32(sp, get_u32(all.data() + mid * P + E));  // child right of the moved separator
  std::memcpy(sp + 4, all.data() + (mid + 1) * P, (total - mid - 1) * P);
  set_count(s, total - mid - 1);
  insert_in_parent(path, up.data(), sib);
}

// Returns false when the entry is not there. Leaves are neither merged nor freed, and separators
// stay as they are, since they still bound their children correctly; a leaf may end up empty but
// remains in the chain.
bool Index::remove(const char* key, uint32_t recno) {
  Pos p = find(key, recno);
  if (!p.page) return false;
  const size_t E = entry_len();
  char* n = node_dirty(p.page);
  size_t c = count_of(n);
  char* e = n + fmt::kNodeHeader;
  std::memmove(e + p.slot * E, e + (p.slot + 1) * E, (c - p.slot - 1) * E);
  set_count(n, c - 1);
  --entries_;
  ++version_;
  header_dirty_ = true;
  return true;
}

// Written straight to the file, ahead of the changed pages still waiting in the pager. Further
// calls do nothing until flush() has cleared the mark.
void Index::mark_in_flux() {
  if (flux_on_disk_ || !dirty()) return;
  std::vector<char> page(kPage);
  HeaderFields h{expr_->text(), uint32_t(key_len_), root_, pages_, entries_, true};
  encode_header(page.data(), h);
  file_.write(0, page.data(), kPage);
  pager_.poke(0, page.data(), kPage);  // the cached header is the file's again
  flux_on_disk_ = true;
}

// Without a journal the in-flux mark goes out first, so a write cut short is recognised when the
// index is next opened. flux_on_disk_ is reset only after the pager has written everything,
// including the header without the mark.
void Index::flush(bool journalled) {
  if (!dirty()) return;
  if (!journalled) mark_in_flux();
  HeaderFields h{expr_->text(), uint32_t(key_len_), root_, pages_, entries_, false};
  encode_header(pager_.get_dirty(0), h);  // written last by the pager
  header_dirty_ = false;
  pager_.flush();
  flux_on_disk_ = false;
}

}  // namespace vek::table
