// A file's bytes through a mapping: exactly the file's bytes, the limits of
// the copying reader, a copy where no mapping can be made, and no mapping
// left once a load is over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FileBytes.h"
#include "Library.h"
#include "MappedFile.h"
#include "MemoryCanvas.h"
#include "nviewlib_test_folder.h"
#include "picture_fixtures.h"

namespace {

namespace fs = std::filesystem;
using nv::MappedFile;
using nv::Status;
using nvtest::Bytes;
using nvtest::ReadText;
using nvtest::ScratchFolder;

// Checks that nv::MappedFile hands out exactly a file's bytes and lets go of them in time. Each
// test fills a ScratchFolder, opens a file from it and compares Bytes() with what was written.
// IsMapped() tells a mapping from a copy in memory, while /proc/self/maps shows independently what
// the process still holds. Release is checked after failed and successful reopens, after Close()
// and after a whole Library::Load.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  // The stream flushes and closes when it leaves scope, so the bytes are there before the caller
  // opens the file; on a pipe, that close is the reader's end of data.
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// i * 7 alone repeats every 256 bytes and would make all pages alike. Adding the page number tells
// neighbours apart: byte 0 is 0, byte 4096 is 28672 + 1, stored as 1.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return bytes;
}

Bytes BytesOf(const MappedFile& file) { return Bytes(file.Bytes().begin(), file.Bytes().end()); }

// Whether this process has any part of `path` mapped.
bool IsMappedInThisProcess(const fs::path& path) {
  // The kernel lists resolved paths, so symlinks are resolved before the search. canonical throws
  // for a missing path, so the file must still exist.
  return ReadText("/proc/self/maps").find(fs::canonical(path).string()) != std::string::npos;
}

TEST(MappedFile, GivesEveryByteOfTheFile) {
  ScratchFolder folder;
  // Around the page size, and one larger than the copying reader's chunk.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{3 * 1024 * 1024 + 5}}) {
    SCOPED_TRACE(size);
    const Bytes bytes = Pattern(size);
    WriteBytes(folder / "file.bin", bytes);
    MappedFile file;
    ASSERT_EQ(file.Open(folder / "file.bin"), Status::Ok);
    EXPECT_TRUE(file.IsMapped()) << "a regular file is mapped, not copied";
    EXPECT_EQ(BytesOf(file), bytes);
  }
}

TEST(MappedFile, EmptyFileIsNoBytes) {
  ScratchFolder folder;
  WriteBytes(folder / "empty.bmp", {});
  MappedFile file;
  ASSERT_EQ(file.Open(folder / "empty.bmp"), Status::Ok);
  EXPECT_TRUE(file.Bytes().empty());
  // mmap rejects a length of zero, so success here has to come without a mapping.
  EXPECT_FALSE(file.IsMapped());
}

TEST(MappedFile, RefusesWhatTheCopyingReaderRefuses) {
  ScratchFolder folder;
  fs::create_directories(folder / "a folder");
  { std::ofstream sparse(folder / "huge.bmp", std::ios::binary); }
  fs::resize_file(folder / "huge.bmp", nv::kMaxFileBytes + 1);  // sparse: costs no disk
  WriteBytes(folder / "earlier.bin", Pattern(100));
  const struct {
    const char* name;
    Status status;
  } cases[] = {{"missing.bmp", Status::IoError}, {"a folder", Status::IoError}, {"huge.bmp", Status::TooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappedFile file;
    // Opening a good file first gives the failing open something to release; on a fresh object the
    // checks below would prove little.
    ASSERT_EQ(file.Open(folder / "earlier.bin"), Status::Ok);
    EXPECT_EQ(file.Open(folder / c.name), c.status);
    EXPECT_TRUE(file.Bytes().empty()) << "a failed open keeps nothing of the file before";
    EXPECT_FALSE(IsMappedInThisProcess(folder / "earlier.bin"));
    EXPECT_FALSE(IsMappedInThisProcess(folder / "huge.bmp"));
  }
}

TEST(MappedFile, PipeIsReadIntoMemory) {
  ScratchFolder folder;
  const fs::path pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A few bytes, whose writer may be gone before they are read, and more
  // than a pipe holds.
  for (const std::size_t size : {std::size_t{10}, std::size_t{200'000}}) {
    SCOPED_TRACE(size);
    const Bytes bytes = Pattern(size);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread.
    std::thread writer([&] { WriteBytes(pipe, bytes); });
    MappedFile file;
    const Status status = file.Open(pipe);
    // Join before any ASSERT: a failed one returns from the test, and destroying a joinable thread
    // ends the process.
    writer.join();
    ASSERT_EQ(status, Status::Ok);
    EXPECT_FALSE(file.IsMapped());
    EXPECT_EQ(BytesOf(file), bytes);
  }
}

TEST(MappedFile, CloseReleasesTheMapping) {
  ScratchFolder folder;
  WriteBytes(folder / "file.bin", Pattern(10'000));
  WriteBytes(folder / "other.bin", Pattern(20'000));
  MappedFile file;
  ASSERT_EQ(file.Open(folder / "file.bin"), Status::Ok);
  // Shows that the search does find a live mapping, which gives the EXPECT_FALSE checks their
  // meaning.
  EXPECT_TRUE(IsMappedInThisProcess(folder / "file.bin"));
  ASSERT_EQ(file.Open(folder / "other.bin"), Status::Ok);
  EXPECT_FALSE(IsMappedInThisProcess(folder / "file.bin")) << "opening another file releases the first";
  EXPECT_EQ(file.Bytes().size(), 20'000u);
  file.Close();
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_FALSE(IsMappedInThisProcess(folder / "other.bin"));
}

TEST(MappedFile, ALoadLeavesNoMappingOfItsFile) {
  ScratchFolder folder;
  nv::Library library(nv::MakeMemoryCanvas);
  WriteBytes(folder / "good.bmp", nvtest::Bmp(64, 64));
  Bytes cut = nvtest::Bmp(64, 64);
  cut.resize(cut.size() / 4);  // refused: too little of the picture is there
  WriteBytes(folder / "cut.bmp", cut);
  const struct {
    const char* name;
    Status status;
  } cases[] = {{"good.bmp", Status::Ok}, {"cut.bmp", Status::Truncated}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library.Load(folder / c.name), c.status);
    // The library is still alive here, so its destructor cannot be what released the file.
    EXPECT_FALSE(IsMappedInThisProcess(folder / c.name)) << "the picture is decoded; its file must be let go";
  }
  // The loop ended on the refused file, so a good picture is loaded again before saving.
  EXPECT_EQ(library.Load(folder / "good.bmp"), Status::Ok);
  EXPECT_EQ(library.SaveAsJpeg(85, folder / "good.jpg"), Status::Ok);
}

}  // namespace
