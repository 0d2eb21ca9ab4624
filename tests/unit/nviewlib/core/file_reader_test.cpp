// A file's bytes read into memory: exactly the file's bytes, what cannot be
// read and why, pipes and devices refused unread, and the buffer kept for small files
// only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "FileReader.h"
#include "nviewlib_test_folder.h"
#include "picture_fixtures.h"

namespace {

namespace fs = std::filesystem;
using nv::FileReader;
using nv::Status;
using nvtest::Bytes;
using nvtest::ScratchFolder;

// Opening the stream truncates, so the path ends up with exactly these bytes whatever it held
// before. The stream is closed on return, before the caller reads the file back.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  // Multiplying by 7 alone would repeat every 256 bytes, so the added i / 4096 shifts each
  // 4096-byte stretch by one: byte 0 is 0, byte 4096 is 1. A stretch swapped with its neighbour
  // therefore shows.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return bytes;
}

Bytes BytesOf(const FileReader& file) { return Bytes(file.Bytes().begin(), file.Bytes().end()); }

TEST(FileReader, GivesEveryByteOfTheFile) {
  ScratchFolder folder;
  FileReader reader;
  // Small and large after one another through the same reader, one of them
  // larger than a read's chunk.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4097}, std::size_t{9 * 1024 * 1024 + 5}, std::size_t{3}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    const Bytes bytes = Pattern(size);
    WriteBytes(folder / "file.bin", bytes);
    // The same path is rewritten each round. Going from 9 MB down to 3 bytes and then 0 would
    // expose bytes left over from a longer read, and an empty file must count as Ok, not as a
    // failure.
    ASSERT_EQ(reader.Read(folder / "file.bin"), Status::Ok);
    EXPECT_EQ(BytesOf(reader), bytes);
  }
}

TEST(FileReader, SaysWhyAFileCannotBeRead) {
  ScratchFolder folder;
  fs::create_directories(folder / "a folder");
  { std::ofstream sparse(folder / "huge.bmp", std::ios::binary); }
  // One byte over the limit is the smallest size that has to be refused.
  fs::resize_file(folder / "huge.bmp", nv::kMaxFileBytes + 1);  // sparse: costs no disk
  WriteBytes(folder / "earlier.bin", Pattern(100));
  // A regular file used as a folder in a path gives a different system error from a missing name,
  // yet both have to come out as NotFound.
  WriteBytes(folder / "plain", Pattern(10));
  const struct {
    const char* name;
    Status status;
  } cases[] = {{"missing.bmp", Status::NotFound},
               {"a folder", Status::NotFound},
               {"plain/under a file.bmp", Status::NotFound},
               {"huge.bmp", Status::TooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileReader reader;
    // The good read comes first so that the reader holds 100 bytes for the failing read to drop;
    // on a fresh reader the emptiness check below would prove nothing.
    ASSERT_EQ(reader.Read(folder / "earlier.bin"), Status::Ok);
    EXPECT_EQ(reader.Read(folder / c.name), c.status);
    EXPECT_TRUE(reader.Bytes().empty()) << "a failed read keeps nothing of the file before";
  }
}

TEST(FileReader, APipeOrADeviceIsRefusedUnread) {
  ScratchFolder folder;
  const fs::path pipe = folder / "pipe.bmp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // No writer ever comes to the FIFO, and /dev/zero never ends: either would
  // hold the reader for good.
  for (const fs::path& path : {pipe, fs::path("/dev/zero"), fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    FileReader reader;
    // The status is what tells here: /dev/null read as a file would also give no bytes, but with
    // Ok.
    EXPECT_EQ(reader.Read(path), Status::NotAFile);
    EXPECT_TRUE(reader.Bytes().empty());
  }
}

TEST(FileReader, DeviceNamesAreKnownInAnyFolderAndWithAnyExtension) {
  const struct {
    const wchar_t* path;
    bool device;
  } cases[] = {
      {L"C:\\Pictures\\com1.bmp", true},
      {L"COM1", true},
      {L"con", true},
      {L"nul.gif", true},
      {L"D:lpt1.bmp", true},
      {L"C:\\x\\Aux .tga", true},
      {L"\\\\.\\COM7", true},
      {L"//./pipe/p", true},
      {L"C:\\x\\conout$", true},
      {L"C:\\x\\com\u00B9.bmp", true},
      {L"C:\\com1\\a.bmp", false},
      {L"com10.bmp", false},
      {L"com0.bmp", false},
      {L"console.bmp", false},
      {L"C:\\x\\nul2.gif", false},
      {L"\\\\?\\C:\\a.bmp", false},
      {L"a.con", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(nv::NamesDevice(c.path), c.device) << fs::path(c.path).string();
}

TEST(FileReader, KeepsASmallBufferAndGivesBackALargeOne) {
  ScratchFolder folder;
  WriteBytes(folder / "small.bin", Pattern(100'000));
  // One byte past the limit is the smallest file whose buffer must be given back.
  WriteBytes(folder / "large.bin", Pattern(FileReader::kKeptBytes + 1));
  FileReader reader;
  ASSERT_EQ(reader.Read(folder / "small.bin"), Status::Ok);
  reader.Recycle();
  EXPECT_TRUE(reader.Bytes().empty());
  EXPECT_GE(reader.Capacity(), 100'000u) << "a small buffer serves the next file";
  // This read starts with the small buffer still kept, so it also checks that growing from it
  // gives the right bytes.
  ASSERT_EQ(reader.Read(folder / "large.bin"), Status::Ok);
  EXPECT_EQ(BytesOf(reader), Pattern(FileReader::kKeptBytes + 1));
  reader.Recycle();
  EXPECT_EQ(reader.Capacity(), 0u) << "a large buffer must not sit beside the picture while it is saved";
}

}  // namespace
