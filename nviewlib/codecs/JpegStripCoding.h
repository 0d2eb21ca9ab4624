#pragma once

// The scan's coded data made strip by strip, several strips at once, with
// libjpeg's own Huffman coder. A strip's length in bits follows from its
// symbol counts and the picture's tables, so before any strip is coded each
// knows where in the stream it begins (at which bit of which byte) and the
// DC values its prediction runs on from; its coder starts there (the bit
// buffer and the predictions of libjpeg-turbo's coder, set after its start,
// LibjpegInternals.h), so that its bytes are the stream's own but for the
// one it shares with each neighbour. Joined, they are the stream one coder
// over the whole picture makes: a 0 byte stuffed after every 0xFF, the last
// byte filled with 1 bits.

#include <atomic>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers
#include <functional>
#include <memory>
#include <vector>

#include "JpegStrips.h"
#include "LargeBlocks.h"
#include "ScratchArenas.h"
#include "Status.h"
#include "TaskRunner.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

struct CodedStrip;

// Takes the scan's bytes in order, and says whether it took them. It never
// jumps out (it runs on the strips' threads): its owner reports a failure.
using ScanSink = std::function<bool(const std::uint8_t*, std::size_t)>;

class StripCoding {
 public:
  StripCoding();
  ~StripCoding();
  StripCoding(const StripCoding&) = delete;
  StripCoding& operator=(const StripCoding&) = delete;

  // Readies the coding of the MCU rows of each of `shares` in `target` with
  // `picture`'s tables (made from the strips' counts): where each strip's
  // bits begin. `picture` has had its coefficient arrays made
  // (jpeg_write_coefficients) and is only read; each coder takes its memory
  // from one of `arenas`, and the strips' coded bytes are one block of
  // `blocks` (the heap's when null), kept with this object.
  Status Prepare(j_compress_ptr picture, const CoefficientTarget& target, const std::vector<StripShare>& shares,
                 ScratchArenas& arenas, LargeBlockPool* blocks);

  // Codes the strips on `runner`'s threads and hands the joined, stuffed
  // scan to `sink` as the strips are done, each once those before it are:
  // the file is written while the last strips are still coded. One thread
  // at a time writes. IoError when the sink took not all.
  Status CodeAndWrite(TaskRunner& runner, const ScanSink& sink);

  // For the strips' threads: strip `index` is coded.
  void StripDone(std::size_t index);

 private:
  void WriteReadyStrips();
  void WriteStrip(const CodedStrip& strip);
  void Put(const std::uint8_t* data, std::size_t size);
  void PutStuffedByte(std::uint8_t byte);

  std::vector<CodedStrip> strips_;
  LargeBlockPool* pool_ = nullptr;
  void* block_ = nullptr;  // the strips' bytes
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::uint64_t totalBits_ = 0;
  // The writer's state, touched only by the thread that holds writing_.
  std::atomic<bool> writing_{false};
  const ScanSink* sink_ = nullptr;
  std::size_t nextToWrite_ = 0;
  std::uint8_t open_ = 0;
  bool isOpen_ = false;
  bool sinkFailed_ = false;
};

}  // namespace nv
