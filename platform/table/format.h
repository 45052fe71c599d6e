// File-format constants of the table engine, in one place. Every number here
// is part of a file on disk or of the lock protocol between processes:
// changing one makes the engine misread existing files or stop excluding
// workstations that still run the old value. Never change them; add new ones.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vek::table::fmt {

// ---- dBASE III+ data file (.DBF, .VEK, .ARC) --------------------------------
// Fixed by the dBASE III+ format that other readers and writers share.
inline constexpr uint8_t kVersionPlain = 0x03;  // no memo
inline constexpr uint8_t kVersionMemo = 0x83;   // with a .DBT memo file
inline constexpr size_t kHeaderSize = 32;       // file header before the fields
inline constexpr size_t kFieldDescSize = 32;    // one per field
inline constexpr size_t kOffUpdated = 1;        // YY MM DD of the last write
inline constexpr size_t kOffRecCount = 4;       // uint32 little-endian
inline constexpr size_t kOffHeaderLen = 8;      // uint16
inline constexpr size_t kOffRecordLen = 10;     // uint16
// A reserved byte (12-13 are reserved in every dBASE version): 1 while a
// write group (journal.h) is writing this table, 0 otherwise. A process
// that finds it set while nobody holds the file lock knows the group died
// half way and rolls its journal back before it reads on.
inline constexpr size_t kOffGroupMark = 12;
// The same byte at 2: a redo group (journal.cpp) wrote the table and its
// journal holds the bytes, which may not be flushed yet. Not a dead group;
// whoever writes the table by other means flushes its files first.
inline constexpr char kMarkUnflushed = 2;
// And at 3: written outside any group and perhaps not flushed. A group that
// then writes the table builds on those bytes, so it flushes them in its own
// flush wait; a power cut cannot leave its journal without its base.
inline constexpr char kMarkLoose = 3;
// Inside the bytes dBASE reserves for multi-user use (16-27), which other
// readers ignore: a counter bumped by every write, so another process knows
// at its next movement that its cached pages are stale.
inline constexpr size_t kOffChangeCounter = 24;  // uint32
inline constexpr size_t kOffLanguage = 29;       // language driver id
inline constexpr uint8_t kLanguageCp850 = 0x02;  // code page 850
inline constexpr size_t kFieldName = 0;          // 11 bytes, NUL filled
inline constexpr size_t kFieldType = 11;
inline constexpr size_t kFieldWidth = 16;
inline constexpr size_t kFieldDec = 17;
inline constexpr char kHeaderEnd = 0x0D;   // after the last field descriptor
inline constexpr char kFileEnd = 0x1A;     // after the last record
inline constexpr char kLive = ' ';         // first byte of a record
inline constexpr char kDeleted = '*';

// ---- dBASE III memo file (.DBT) -------------------------------------------
inline constexpr size_t kMemoBlock = 512;      // dBASE III block size
inline constexpr size_t kMemoOffNextFree = 0;  // uint32 LE: next free block
inline constexpr size_t kMemoOffVersion = 16;
inline constexpr uint8_t kMemoVersion = 0x03;
inline constexpr char kMemoEnd = 0x1A;  // a memo ends with two of these
inline constexpr size_t kMemoFieldWidth = 10;  // block number as text

// ---- index file (.NTX names, our own B+tree) --------------------------------
// Page 0 is the header; pages 1.. are nodes. Entries are the key bytes
// followed by the record number big-endian, so one memcmp orders by key and
// then by record number (equal keys keep their record order).
inline constexpr size_t kPageSize = 8192;
inline constexpr char kIndexMagic[8] = {'V', 'E', 'K', 'N', 'T', 'X', '0', '1'};
inline constexpr uint32_t kIndexVersion = 1;
// The header page holds two copies of the header, at 0 and at 4096, each
// with the crc32 of its other bytes first; node pages start with the crc32
// of the rest of the page.
inline constexpr size_t kIxHeaderCopy = 4096;
inline constexpr size_t kIxOffCrc = 0;
inline constexpr size_t kIxOffMagic = 4;
inline constexpr size_t kIxOffPageSize = 12;
inline constexpr size_t kIxOffKeyLen = 16;
inline constexpr size_t kIxOffRoot = 20;
inline constexpr size_t kIxOffPages = 24;
inline constexpr size_t kIxOffEntries = 28;
inline constexpr size_t kIxOffVersion = 32;
inline constexpr size_t kIxOffExprLen = 36;   // uint16
// Set on disk before any page of a change is written and cleared after the
// last: an index found with it set was caught half written and is rebuilt.
inline constexpr size_t kIxOffInFlux = 40;    // uint32, 0 or 1
inline constexpr size_t kIxOffExpr = 44;
inline constexpr size_t kIxMaxExpr = 1024;
inline constexpr size_t kNodeOffType = 4;     // node pages
inline constexpr size_t kNodeOffCount = 6;    // uint16
inline constexpr size_t kNodeOffNext = 8;     // next leaf, 0 = none
inline constexpr size_t kNodeOffPrev = 12;    // previous leaf, 0 = none
inline constexpr size_t kNodeHeader = 16;
inline constexpr uint8_t kLeaf = 1;
inline constexpr uint8_t kInner = 2;
inline constexpr size_t kMaxKeyLen = 240;     // at least 3 entries per page

// ---- lock bytes --------------------------------------------------------------
// Open-file-description locks on byte ranges far beyond any real data, so
// they never overlap the bytes other programs read and write. All are taken
// on the data file.
inline constexpr int64_t kLockBase = int64_t{1} << 40;
inline constexpr int64_t kLockOpen = kLockBase;        // shared: read, exclusive: write
inline constexpr int64_t kLockFile = kLockBase + 1;    // file lock: write; record locks: read
inline constexpr int64_t kLockUpdate = kLockBase + 2;  // short internal latch (see table.cpp)
inline constexpr int64_t kLockRecord = kLockBase + 16; // + record number: record lock

// ---- write-group journal ("VJ" + 16 hex digits + ".JNL" in the tables' folder)
// Its owner holds a write lock on byte 0 for the group's life; whoever rolls
// back a dead owner's journal holds byte 1 (taken before byte 0), so that
// others can tell a recovery in progress from a live group and wait for it.
inline constexpr int64_t kJournalOwner = 0;
inline constexpr int64_t kJournalRecovering = 1;
inline constexpr char kJournalMagic[8] = {'V', 'E', 'K', 'J', 'R', 'N', 'L', '1'};
// The header: magic, version, group id, state, the length and number of the
// file records that follow it, and a crc32 over the header's first 32 bytes
// and those file records, so that a journal whose names were changed or
// torn is refused rather than trusted. A header of zeros holds no group.
inline constexpr uint32_t kJournalVersion = 2;
inline constexpr size_t kJnlOffVersion = 8;    // uint32
inline constexpr size_t kJnlOffId = 12;        // uint64
inline constexpr size_t kJnlOffState = 20;     // uint32: kJnlApplying or kJnlUndone
inline constexpr size_t kJnlOffNamesLen = 24;  // uint32: bytes of the file records
inline constexpr size_t kJnlOffFiles = 28;     // uint32: number of file records
inline constexpr size_t kJnlOffCrc = 32;       // uint32
inline constexpr size_t kJnlHeaderLen = 36;
inline constexpr uint32_t kJnlApplying = 0;  // the group may have written its tables
inline constexpr uint32_t kJnlUndone = 1;    // every before-image is back on disk
inline constexpr uint32_t kJnlRedo = 2;      // a redo group: 'W' records and an 'E' end
// Records after the header: type (1 byte), payload length (uint32), the
// payload, crc32 of the group id and the record. 'F' file: number, table,
// kind, length and change counter at lock time, bare name. 'R' image: file
// number, offset, the bytes before the group. 'W' (redo) new bytes: file
// number, offset, the bytes the group writes there. 'E' (redo) end: the
// number of 'W' records before it; a redo group without it committed
// nothing.
inline constexpr size_t kJnlRecordHead = 5;
// 'W' and 'E' records are checked with CRC-32C (Castagnoli), the others with
// zlib's crc32. `crc` chains: crc32c(crc32c(0, a), b) is that of a then b.
uint32_t crc32c(uint32_t crc, const void* data, size_t n);
// The same without the processor's instruction: what a processor that lacks
// it computes for the same bytes.
uint32_t crc32c_portable(uint32_t crc, const void* data, size_t n);
inline constexpr size_t kJnlFileFixed = 21;  // 'F' payload before the name

}  // namespace vek::table::fmt
