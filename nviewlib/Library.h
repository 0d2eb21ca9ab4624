#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>

#include "FileReader.h"
#include "codecs/Canvas.h"
#include "codecs/JpegMarkers.h"
#include "codecs/LargeBlocks.h"
#include "codecs/Status.h"

namespace nv {

// Makes the canvas a load decodes into: a DIB section in the Windows library,
// plain memory in the native build.
using CanvasFactory = std::function<std::unique_ptr<Canvas>()>;

// The kinds of file the library reads, told apart by their content.
enum class PictureFormat { Bmp, Gif, Jpeg, Pcx, Tga };

// The format whose signature the bytes carry; TGA, which has none, when no
// other matches.
PictureFormat DetectFormat(std::span<const std::uint8_t> data);

// Decodes the bytes with the decoder of their format. `markers` receives the
// EXIF and ICC segments when the bytes are a JPEG. The decoders' big buffers
// come from `blocks` (the heap's when null).
Status DecodePicture(std::span<const std::uint8_t> data, Canvas& canvas, JpegMarkers* markers,
                     LargeBlockPool* blocks = nullptr);

// The image library's state: one current picture, the latest that loaded
// successfully, which the size queries and the JPEG save apply to. It owns
// the pool of large blocks and lends it to its file reader, the decoders
// and the JPEG writer for each call.
class Library {
 public:
  // `keepBlocks`: the pool keeps large blocks from picture to picture (the
  // DLL's; off, every block goes back to the heap at once).
  explicit Library(CanvasFactory makeCanvas, bool keepBlocks = false);

  // Reads and decodes the file and makes it the current picture: Ok, or
  // Incomplete when the file ends before the picture does (the picture is
  // kept, its missing part filled). The old picture is released first, and a
  // load that fails leaves no current picture, so that a failed load is
  // never saved under the next name.
  Status Load(const std::filesystem::path& path);
  // Writes the current picture as a JPEG file, atomically: on any failure
  // the target is as it was and no temporary file remains. The first save
  // into a folder removes what killed saves left there.
  Status SaveAsJpeg(int quality, const std::filesystem::path& path);
  // Releases the current picture.
  void Clear();
  // Gives every kept large block back to the heap, the read buffer's too.
  void ReleaseKeptBlocks();

  bool HasPicture() const { return picture_ != nullptr; }
  int Width() const { return picture_ ? picture_->Width() : 0; }
  int Height() const { return picture_ ? picture_->Height() : 0; }
  Canvas* Picture() { return picture_.get(); }
  const JpegMarkers& Markers() const { return markers_; }

 private:
  CanvasFactory makeCanvas_;
  LargeBlockPool blocks_;                           // lent to the members below and the calls; outlives them
  FileReader reader_;                               // its buffer kept between loads of small files
  std::set<std::filesystem::path> cleanedFolders_;  // where orphans were looked for
  std::unique_ptr<Canvas> picture_;
  JpegMarkers markers_;  // empty unless the current picture came from a JPEG
};

// Encodes the canvas as JPEG (see EncodeJpeg) into a file at `path`, written
// beside it under a temporary name and renamed over it only when complete.
// libjpeg's large blocks come from `blocks` (the heap's when null).
Status WriteJpegFile(Canvas& canvas, int quality, const JpegMarkers* markers, const std::filesystem::path& path,
                     LargeBlockPool* blocks = nullptr);

}  // namespace nv
