#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "codecs/Status.h"

namespace nv {

// Writes a file that appears complete or not at all. The bytes go to a new
// temporary file in the target's folder (so that the final rename stays on one
// file system), which is flushed and renamed over the target only when every
// write has succeeded. Any failure, or destruction without Commit, removes the
// temporary file and leaves whatever was at the target untouched.
//
// A save that is killed leaves its temporary file behind. The file is held
// locked from its creation until it is renamed (Windows: opened without
// sharing; POSIX: flock), so a later save can tell such an orphan, which
// nobody holds, from a save running in another process, and removes it
// (RemoveOrphansIn). Only a file that is surely such an orphan goes: one of
// our names, in the folder itself (never reached through a link), held by
// nobody, and holding nothing but the start of a JPEG file.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile() { Discard(); }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file beside `target`. False when the folder does
  // not exist or cannot be written, or when the target cannot be replaced
  // (a folder stands there, another program holds it): found before a
  // byte is written.
  bool Open(const std::filesystem::path& target);
  // Appends bytes; false (for good) once any write has failed.
  bool Write(const void* data, std::size_t size);
  // Flushes and closes the temporary file and renames it over the target.
  bool Commit();
  // Closes and deletes the temporary file, if there is one.
  void Discard();
  // Why the latest Open, Write or Commit failed: NoFolder, AccessDenied,
  // DiskFull, FolderInTheWay, InUse, or IoError for anything else.
  Status Failure() const { return failure_; }

  // The temporary file's path while one is open (for the tests).
  const std::filesystem::path& TemporaryPath() const { return temp_; }

  // Deletes the temporary files in `folder` that no running save holds:
  // those of saves killed before they ended. A link of such a name, a file
  // that any program has open, and one whose bytes are not the start of our
  // output stay. Returns how many went.
  static int RemoveOrphansIn(const std::filesystem::path& folder);

 private:
  bool CloseFile();
  // After a commit or a discard: no file open, no names kept.
  void Forget() {
    open_ = false;
    temp_.clear();
    target_.clear();
  }

  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  bool open_ = false;
  bool failed_ = false;
  Status failure_ = Status::Ok;
};

// The name of the n-th temporary file a process tries beside a target: short,
// so that it fits wherever the target's own name does.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned long process, unsigned attempt);

// Whether a file name is one that TemporaryNameBeside makes ("~nvl", digits,
// "-", digits, ".tmp"), so that no other file is ever taken for an orphan.
bool IsTemporaryName(const std::filesystem::path& name);

// Whether a file that begins with these bytes (its first three, or all of
// it when shorter) can be what a killed save left: nothing yet, or the start
// of a JPEG file. A user's file that merely has such a name holds anything
// else and is never taken for an orphan.
bool BeginsAsSavedOutput(const std::uint8_t* bytes, std::size_t size);
inline constexpr std::size_t kOutputStartBytes = 3;

}  // namespace nv
