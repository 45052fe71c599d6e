/*
 * Stores texts of varying length in a block file and hands back the block number by which each is
 * found again. Memo::write checks the text, then either reuses the old blocks or appends where
 * next_free points, writing the text first and the header's pointer second. Memo::read goes from a
 * block to the first end mark. The header pointer is not believed on its own: next_free holds it
 * against the file size.
 */
#include "platform/table/memo.h"

#include <cstring>

#include "platform/table/dbf.h"
#include "platform/table/format.h"

namespace vek::table {

namespace {
constexpr size_t kBlock = fmt::kMemoBlock;
constexpr size_t kMaxMemo = 16 << 20;  // a longer "memo" means a damaged file

std::string header_block(uint32_t next_free) {
  std::string h(kBlock, '\0');
  put_u32(&h[fmt::kMemoOffNextFree], next_free);
  h[fmt::kMemoOffVersion] = char(fmt::kMemoVersion);
  return h;
}

// Blocks taken by a text and its two end marks, rounded up: with 512-byte blocks, 510 bytes give 1
// and 511 give 2.
uint32_t blocks_for(size_t len) { return uint32_t((len + 2 + kBlock - 1) / kBlock); }
}  // namespace

void Memo::create(const std::string& path) {
  File f(path, true);
  std::string h = header_block(1);
  f.write(0, h.data(), h.size());
}

Memo::Memo(const std::string& path) : file_(path, false) {
  if (file_.size() < kBlock) throw TableError(path, "archivo de memos dañado: más corto que su cabecera");
}

uint32_t Memo::next_free() const {
  char h[4];
  file_.read_exact(fmt::kMemoOffNextFree, h, 4);
  // Rounded up, so a partly filled last block counts as written.
  uint64_t end_block = (file_.size() + kBlock - 1) / kBlock;
  uint32_t next = get_u32(h);
  // A pointer into written blocks would overwrite other memos: trust the size.
  return next < end_block ? uint32_t(end_block) : next;
}

std::string Memo::read(uint32_t block) const {
  if (block == 0) return "";
  uint64_t off = uint64_t(block) * kBlock, size = file_.size();
  if (off >= size) throw TableError(file_.path(), "archivo de memos dañado: el bloque " + std::to_string(block) + " está más allá del final");
  std::string out;
  char buf[kBlock];
  while (true) {
    size_t got = file_.read_some(off, buf, kBlock);
    if (got == 0) throw TableError(file_.path(), "archivo de memos dañado: el memo del bloque " + std::to_string(block) + " no tiene marca de fin");
    const char* end = static_cast<const char*>(std::memchr(buf, fmt::kMemoEnd, got));
    if (end) return out.append(buf, end - buf);
    out.append(buf, got);
    off += got;
    if (out.size() > kMaxMemo) throw TableError(file_.path(), "archivo de memos dañado: el memo del bloque " + std::to_string(block) + " es demasiado largo");
  }
}

uint32_t Memo::write(uint32_t old_block, std::string_view text) {
  if (text.find(fmt::kMemoEnd) != std::string_view::npos)
    throw TableError(file_.path(), "el texto del memo contiene el byte de fin de memo 0x1A");
  if (text.empty()) return 0;
  std::string data(text);
  data.append(2, fmt::kMemoEnd);
  uint32_t block = 0;
  // An old block past the end of the file is ignored and the text appended. One inside it is read
  // for its length, so a damaged old memo throws before anything is written.
  if (old_block != 0 && uint64_t(old_block) * kBlock < file_.size()) {
    size_t old_len = read(old_block).size();
    if (blocks_for(text.size()) <= blocks_for(old_len)) block = old_block;
  }
  if (block == 0) {
    block = next_free();
    // Zeros fill the last block, so the file ends where the pointer written below says the next
    // memo starts.
    data.resize(size_t(blocks_for(text.size())) * kBlock, '\0');
    file_.write(uint64_t(block) * kBlock, data.data(), data.size());
    char h[4];
    put_u32(h, block + blocks_for(text.size()));
    file_.write(fmt::kMemoOffNextFree, h, 4);
    return block;
  }
  // No padding here: bytes of a longer old text may stay behind the marks, where read does not
  // reach.
  file_.write(uint64_t(block) * kBlock, data.data(), data.size());
  return block;
}

void Memo::zap() {
  file_.truncate(0);
  std::string h = header_block(1);
  file_.write(0, h.data(), h.size());
}

}  // namespace vek::table
