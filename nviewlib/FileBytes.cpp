#include "FileBytes.h"

#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

namespace nv {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  // The wide name: the ANSI functions lose characters outside the code page.
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

Status ReadStreamBytes(std::FILE* stream, std::vector<std::uint8_t>& bytes) {
  // In chunks, into what the caller reserved: that stays right if the file
  // is not the size the directory said.
  try {
    for (;;) {
      const std::size_t have = bytes.size();
      if (have >= kMaxFileBytes) {
        // One byte more tells a file of exactly the limit from a larger one.
        if (std::fgetc(stream) == EOF) break;
        bytes.clear();
        return Status::TooLarge;
      }
      bytes.resize(have + kChunk);
      const std::size_t got = std::fread(bytes.data() + have, 1, kChunk, stream);
      bytes.resize(have + got);
      if (got < kChunk) break;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return Status::OutOfMemory;
  }
  if (std::ferror(stream)) {
    bytes.clear();
    return Status::IoError;
  }
  return Status::Ok;
}

Status ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(path));
  if (!file) return Status::IoError;
  // Reserve the size the directory reports, so that a large picture's bytes
  // are held once and never copied while growing.
  std::error_code error;
  const std::uintmax_t expected = std::filesystem::file_size(path, error);
  if (!error && expected > kMaxFileBytes) return Status::TooLarge;
  try {
    if (!error) bytes.reserve(static_cast<std::size_t>(expected) + kChunk);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  return ReadStreamBytes(file.get(), bytes);
}

}  // namespace nv
