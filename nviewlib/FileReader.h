#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "codecs/LargeBlocks.h"
#include "codecs/Status.h"

namespace nv {

// No picture the library accepts needs a larger file (120 megapixels at 32
// bits are 480 MB); anything bigger is refused before it is read.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Whether a Windows path names a device rather than a file: a path in the
// device namespace (\\.\...), or a last part that is a device's reserved
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$),
// in any letter case, with any extension and trailing spaces, as Windows
// resolves it in any folder.
bool NamesDevice(const std::wstring& path);

// A whole file's bytes, read into memory with the system's read calls. A
// read error (a failing disk, a network drive that goes, a cloud placeholder
// that cannot be fetched, a file cut by another program while it is read) is
// then a result of a call, never a fault at whatever byte a decoder touches,
// as it would be in a mapping of the file.
//
// The buffer is kept for the next file when it is small, so a batch of
// ordinary pictures reuses the same pages; a large one is given back to the
// pool of large blocks it was lent (LargeBlocks.h) once its picture is
// decoded, so that the save's buffers reuse its memory instead of sitting
// beside it, and the next read takes it again.
class FileReader {
 public:
  // `blocks`, when given, must outlive the reader: its buffers come from
  // there and go back there.
  explicit FileReader(LargeBlockPool* blocks = nullptr) : blocks_(blocks), buffer_(nullptr, GiveBackBlock{blocks}) {}
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() = default;

  // Reads the whole file. NotFound when there is no file of that name (or
  // it is a folder), InUse when another program has it locked or opened
  // without sharing, IoError when a read fails or the file ends before the
  // size it had when it was opened, TooLarge past kMaxFileBytes,
  // OutOfMemory when its bytes do not fit, NotAFile (unread) for a pipe, a
  // device or a console. An empty file is Ok with no bytes. On failure
  // there are no bytes.
  Status Read(const std::filesystem::path& path);
  // The bytes of the latest successful Read, valid until the next Read,
  // Recycle or Release.
  std::span<const std::uint8_t> Bytes() const { return {buffer_.get(), size_}; }
  // The bytes are no longer needed: a small buffer is kept for the next
  // Read, a large one given back to the kept large blocks.
  void Recycle();
  // Gives the buffer back to the pool, whatever its size.
  void Release();

  // Buffers up to this size are kept by the reader between reads.
  static constexpr std::size_t kKeptBytes = large_blocks::kMinKeptBytes;

  std::size_t Capacity() const { return capacity_; }  // for the tests

 private:
  // One read from the open file into `into`: the bytes read (0 at its end),
  // or a status other than Ok for a failure.
  struct Chunk {
    std::size_t bytes;
    Status status;
  };
  template <typename ReadChunk>
  Status ReadAll(std::uint64_t expected, ReadChunk readChunk);
  // Room for at least `size` bytes; false when the memory is not there.
  bool Reserve(std::size_t size);

  struct GiveBackBlock {
    LargeBlockPool* pool;
    void operator()(std::uint8_t* block) const { GiveBackLargeBlock(pool, block); }
  };
  LargeBlockPool* blocks_;
  std::unique_ptr<std::uint8_t[], GiveBackBlock> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace nv
