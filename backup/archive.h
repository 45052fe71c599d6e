// ZIP archives (PKZIP format, deflate) as the backup writes and reads them:
// plain files stored under bare names, no folders.
//
//   backup::write_archive("/media/usb/H01ANO26.ZIP",
//                         {{"HE0126.DBF", "/data/VEKTORA/VEK01/HE0126.DBF"}, ...}, 5, progress);
//   backup::ArchiveReader r("/media/usb/H01ANO26.ZIP");   // ArchiveError when unreadable
//   for (size_t i = 0; i < r.entries().size(); ++i) r.extract(i, staged_path(i));
//
// Writing is all or nothing: the archive appears under its name only when
// it is complete and on disk; a failure or a cancel leaves the old file (or
// none) in place. The members are deflated in parallel (one worker a
// processor, up to eight, each file whole by one worker) and written in
// their order; the progress callback is only ever called on the caller's
// thread. Reading trusts nothing of the archive: every entry's size
// and CRC-32 are checked as it is extracted, a stored size is never taken
// as a promise (an entry that inflates past it is refused), and nothing of
// an entry's name is ever used as a path: the caller picks the target.
//
// Built on libzip; its header stays inside archive.cpp.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vek::backup {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called with the fraction done, 0..1; false asks to stop (the work is then
// abandoned as a failure with nothing left behind).
using Progress = std::function<bool(double)>;

struct Member {
  std::string name;  // stored name, bare
  std::string path;  // the file read, which must exist
};

// Writes the archive of `members`, in this order, each deflated at `level`
// (1..9). The result replaces `path` whole: written under a temporary name
// beside it, synced, renamed, the folder synced. ArchiveError names what
// failed; nothing changes at `path` then.
void write_archive(const std::string& path, const std::vector<Member>& members, int level,
                   const Progress& progress = {});

struct Entry {
  std::string name;   // as stored (raw bytes), never a path
  uint64_t size = 0;  // uncompressed size the archive declares
  uint32_t crc = 0;   // CRC-32 the archive declares
};

class ArchiveReader {
 public:
  // Opens with libzip's consistency checks on. ArchiveError when the file
  // cannot be read as a ZIP archive.
  explicit ArchiveReader(const std::string& path);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  const std::vector<Entry>& entries() const { return entries_; }
  uint64_t total_size() const;  // sum of the declared sizes

  // Writes entry `i` to the new file `dest` (which must not exist); the
  // caller syncs what it extracted (sync_files). ArchiveError when the data do not inflate, their length is not the
  // declared size, or their CRC-32 is not the declared one; `dest` is
  // removed then. `progress` gets the fraction of this entry done.
  void extract(size_t i, const std::string& dest, const Progress& progress = {});
  // The same for several entries ({entry, dest}), unpacked in parallel (one
  // worker a processor, up to eight); `progress` gets the fraction of all
  // their bytes. On the first failure the rest stop and ArchiveError tells
  // it; files already written stay (the caller's staging folder).
  void extract_all(const std::vector<std::pair<size_t, std::string>>& jobs, const Progress& progress = {});

 private:
  struct Zip;
  std::unique_ptr<Zip> zip_;
  std::string path_;
  std::vector<Entry> entries_;
};

// CRC-32 of a whole file (the ZIP checksum), and its size; false when it
// cannot be read.
bool file_crc(const std::string& path, uint32_t& crc, uint64_t& size);

// Syncs files all at once (the engine's batched data sync), so that they
// are on disk before a name points at them. ArchiveError when one fails.
void sync_files(const std::vector<std::string>& paths);
// Syncs a folder, so that names created, renamed or removed in it last.
void sync_folder(const std::string& dir);

}  // namespace vek::backup
