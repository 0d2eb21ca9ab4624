#include "PlainBitmapLoad.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "FileReader.h"
#include "Library.h"
#include "RangeFile.h"
#include "codecs/BmpHeader.h"
#include "codecs/BmpPixels.h"

namespace nv {

namespace {

// Enough of the file for any header and palette in front of the pixels.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
// A band of rows is read in one call (under Wine every read is a round trip
// to its server, about 25 microseconds), and no band is larger than this,
// so that its rows are still in a cache when they are put in order.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{4} << 20;

struct Bands {
  const RangeFile* file = nullptr;
  std::uint64_t pixelOffset = 0;
  std::uint64_t fileSize = 0;
  std::uint8_t* rows = nullptr;  // the canvas's first row; the others follow at `stride`
  std::size_t stride = 0;
  int height = 0;
  int rowsPerBand = 0;
  bool topDown = false;
  std::atomic<int> failure{static_cast<int>(Status::Ok)};
};

// The picture's memory is new, its pages not yet made. Under Wine a read
// first reads and then writes a byte of every page it is given: the read
// maps the shared zero page, and the write must then replace it and flush
// that page from every processor the process runs on, which, with a band
// read on each, took more time than the reads themselves. A page first
// written is made at once, with nothing to flush.
void TouchPagesByWriting(std::uint8_t* bytes, std::size_t size) {
  constexpr std::size_t kPage = 4096;
  volatile std::uint8_t* const first = bytes;
  for (std::size_t offset = 0; offset < size; offset += kPage) first[offset] = 0;
  if (size > 0) first[size - 1] = 0;
}

// Band i: the stored rows [first, last), which are the canvas rows
// [height - last, height - first) bottom-up, read there in one piece and
// then turned over, or [first, last) top-down.
void ReadBand(void* context, int index) {
  Bands& bands = *static_cast<Bands*>(context);
  if (bands.failure.load(std::memory_order_relaxed) != static_cast<int>(Status::Ok)) return;
  const int first = index * bands.rowsPerBand;
  const int last = std::min(bands.height, first + bands.rowsPerBand);
  const int top = bands.topDown ? first : bands.height - last;
  const std::uint64_t offset = bands.pixelOffset + static_cast<std::uint64_t>(first) * bands.stride;
  // The last row may lack its padding at the end of the file.
  const auto size = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(last - first) * bands.stride, bands.fileSize - offset));
  std::uint8_t* band = bands.rows + static_cast<std::size_t>(top) * bands.stride;
  TouchPagesByWriting(band, size);
  if (const Status read = bands.file->ReadAt(offset, band, size); read != Status::Ok) {
    int expected = static_cast<int>(Status::Ok);
    bands.failure.compare_exchange_strong(expected, static_cast<int>(read));
    return;
  }
  if (bands.topDown) return;
  // Row by row through a copy of one: three copies a pair, each of whole
  // rows, where a swap would go byte by byte.
  std::vector<std::uint8_t> row;
  try {
    row.resize(bands.stride);
  } catch (const std::bad_alloc&) {
    int expected = static_cast<int>(Status::Ok);
    bands.failure.compare_exchange_strong(expected, static_cast<int>(Status::OutOfMemory));
    return;
  }
  for (int a = 0, b = last - first - 1; a < b; ++a, --b) {
    std::uint8_t* upper = band + static_cast<std::size_t>(a) * bands.stride;
    std::uint8_t* lower = band + static_cast<std::size_t>(b) * bands.stride;
    std::memcpy(row.data(), upper, bands.stride);
    std::memcpy(upper, lower, bands.stride);
    std::memcpy(lower, row.data(), bands.stride);
  }
}

}  // namespace

std::optional<Status> LoadPlainBitmap(const std::filesystem::path& path,
                                      const std::function<std::unique_ptr<Canvas>()>& makeCanvas,
                                      std::unique_ptr<Canvas>& canvas, TaskRunner& runner) {
  RangeFile file;
  if (!file.Open(path) || file.Size() < kMinPlainBitmapBytes || file.Size() > kMaxFileBytes) return std::nullopt;
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kHeadBytes)));
  if (const Status read = file.ReadAt(0, head.data(), head.size()); read != Status::Ok) return read;
  if (DetectFormat(head) != PictureFormat::Bmp) return std::nullopt;
  bmp::BmpHeader header;
  if (bmp::ParseBmpHeader(head, header) != Status::Ok) return std::nullopt;
  // Everything before the pixels is in the head, so the header reads as it
  // would from the whole file.
  if (header.encoding != bmp::Encoding::Rgb || header.bitCount != 24 || header.pixelOffset > head.size() ||
      CheckDimensions(header.width, header.height) != Status::Ok ||
      !bmp::HoldsEveryPixel(header, file.Size() - header.pixelOffset)) {
    return std::nullopt;
  }
  canvas = makeCanvas();
  if (!canvas) return Status::OutOfMemory;
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  if (const Status allocated = canvas->AllocateUnfilled(width, height); allocated != Status::Ok) return allocated;
  const std::size_t stride = canvas->Stride();
  // The rows must lie one after another, each as long as the file's.
  if (stride != bmp::StoredRowBytes(header) ||
      canvas->Row(height - 1) != canvas->Row(0) + static_cast<std::size_t>(height - 1) * stride) {
    canvas.reset();
    return std::nullopt;
  }
  Bands bands;
  bands.file = &file;
  bands.pixelOffset = header.pixelOffset;
  bands.fileSize = file.Size();
  bands.rows = canvas->Row(0);
  bands.stride = stride;
  bands.height = height;
  // Two bands a thread at least, so that one slowed by the rest of the
  // machine holds up the others less, and as many for each thread.
  const int threads = runner.Parallelism();
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(height) * stride;
  int count = std::max<int>(threads * 2, static_cast<int>((pixelBytes + kMaxBandBytes - 1) / kMaxBandBytes));
  count = (count + threads - 1) / threads * threads;
  bands.rowsPerBand = std::max(1, (height + count - 1) / count);
  bands.topDown = header.topDown;
  runner.Run((height + bands.rowsPerBand - 1) / bands.rowsPerBand, ReadBand, &bands);
  return static_cast<Status>(bands.failure.load());
}

}  // namespace nv
