#include "Library.h"

#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "AtomicFile.h"
#include "LoadStatus.h"
#include "PlainBitmapLoad.h"
#include "codecs/Cpu.h"
#include "codecs/Decoder.h"
#include "codecs/JpegWriter.h"

namespace nv {

PictureFormat DetectFormat(std::span<const std::uint8_t> data) {
  if (SniffJpeg(data)) return PictureFormat::Jpeg;
  if (SniffGif(data)) return PictureFormat::Gif;
  if (SniffBmp(data)) return PictureFormat::Bmp;
  if (SniffPcx(data)) return PictureFormat::Pcx;
  return PictureFormat::Tga;
}

Status DecodePicture(std::span<const std::uint8_t> data, Canvas& canvas, JpegMarkers* markers, LargeBlockPool* blocks) {
  switch (DetectFormat(data)) {
    case PictureFormat::Jpeg:
      return DecodeJpeg(data, canvas, markers, blocks);
    case PictureFormat::Gif:
      return DecodeGif(data, canvas, blocks);
    case PictureFormat::Bmp:
      return DecodeBmp(data, canvas);
    case PictureFormat::Pcx:
      return DecodePcx(data, canvas);
    case PictureFormat::Tga:
      return DecodeTga(data, canvas);
  }
  return Status::NotRecognised;
}

Library::Library(CanvasFactory makeCanvas, bool keepBlocks)
    : makeCanvas_(std::move(makeCanvas)), blocks_(keepBlocks), reader_(&blocks_) {
  // Before any libjpeg call, so that the plain switch reaches libjpeg too.
  cpu::PlainForced();
}

void Library::ReleaseKeptBlocks() {
  reader_.Release();
  blocks_.ReleaseKept();
}

void Library::Clear() {
  picture_.reset();
  markers_.Clear();
}

Status Library::Load(const std::filesystem::path& path) {
  // Release first: the old picture never outlives a load, even a failed one,
  // and a large picture is never held twice.
  Clear();
  std::unique_ptr<Canvas> canvas;
  JpegMarkers markers;
  // The file's bytes are needed only while they are decoded.
  struct Recycled {
    FileReader& reader;
    explicit Recycled(FileReader& used) : reader(used) {}
    Recycled(const Recycled&) = delete;  // one recycle per read
    Recycled& operator=(const Recycled&) = delete;
    ~Recycled() { reader.Recycle(); }
  } recycled{reader_};
  Status decoded = Status::Ok;
  try {
    if (const std::optional<Status> plain = LoadPlainBitmap(path, makeCanvas_, canvas, PlatformTaskRunner())) {
      if (*plain != Status::Ok) return *plain;
      picture_ = std::move(canvas);
      return Status::Ok;
    }
    if (const Status read = reader_.Read(path); read != Status::Ok) return read;
    if (reader_.Bytes().empty()) return Status::EmptyFile;
    canvas = makeCanvas_();
    if (!canvas) return Status::OutOfMemory;
    decoded = DecodePicture(reader_.Bytes(), *canvas, &markers, &blocks_);
    if (!KeepsPicture(decoded)) return decoded;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  // A decoder that reports a picture must have allocated it.
  if (canvas->Width() <= 0 || canvas->Height() <= 0) return Status::BadHeader;
  picture_ = std::move(canvas);
  markers_ = std::move(markers);
  return decoded;
}

Status Library::SaveAsJpeg(int quality, const std::filesystem::path& path) {
  if (picture_ && !picture_->Intact()) Clear();  // its memory is gone: never read
  if (!picture_) return Status::NoPicture;
  // Once a folder: a batch of thousands of pictures lists its folder once.
  if (cleanedFolders_.insert(path.parent_path()).second) AtomicFile::RemoveOrphansIn(path.parent_path());
  return WriteJpegFile(*picture_, quality, &markers_, path, &blocks_);
}

Status WriteJpegFile(Canvas& canvas, int quality, const JpegMarkers* markers, const std::filesystem::path& path,
                     LargeBlockPool* blocks) {
  AtomicFile file;
  if (!file.Open(path)) return file.Failure() != Status::Ok ? file.Failure() : Status::IoError;
  const Status encoded = EncodeJpeg(
      canvas, quality, markers, [&file](const std::uint8_t* data, std::size_t size) { return file.Write(data, size); },
      &PlatformTaskRunner(), blocks);
  // A write that failed says why better than the encoder, which sees only
  // that its bytes were not taken.
  if (encoded == Status::IoError && file.Failure() != Status::Ok) return file.Failure();
  if (encoded != Status::Ok) return encoded;  // the destructor removes the temporary file
  if (file.Commit()) return Status::Ok;
  return file.Failure() != Status::Ok ? file.Failure() : Status::IoError;
}

}  // namespace nv
