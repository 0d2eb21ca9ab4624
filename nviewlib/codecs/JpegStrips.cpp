#include "JpegStrips.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "HuffmanStatistics.h"
#include "JpegParameters.h"
#include "LibjpegBoundary.h"
#include "LibjpegEntropy.h"

namespace nv {

namespace {

// Strips are at least this many MCU rows: below it a thread costs more than
// it saves.
constexpr int kMinMcuRowsPerStrip = 4;
// More strips than threads, so that the threads the machine runs fastest
// take more of them and none waits long for a slow one.
constexpr int kStripsPerThread = 2;
constexpr int kRowsPerCall = 16;

// The strip's compressor writes its headers and nothing else; they go here.
struct DiscardingDestination {
  jpeg_destination_mgr pub{};
  JOCTET buffer[4096] = {};
};

void ResetDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<DiscardingDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
}

boolean DiscardBuffer(j_compress_ptr cinfo) {
  ResetDestination(cinfo);
  return TRUE;
}

void KeepNothing(j_compress_ptr) {}

// A cache line of its own for each strip's hot fields: the strips run side
// by side, and one strip's counters next to another's would be fought over.
struct alignas(64) Strip {
  Canvas* canvas = nullptr;
  const CoefficientTarget* target = nullptr;
  int quality = 0;
  int firstRow = 0;
  int rows = 0;
  JDIMENSION mcusDone = 0;
  Status status = Status::Ok;
  // The strip's rows and symbols, counted as if the DC prediction began at
  // 0 with it, and each component's first and last DC value; with each
  // component's DC table, the strips' counts are joined up from these.
  StripShare share;
  int firstDc[MAX_COMPONENTS] = {};
  int dcTable[MAX_COMPONENTS] = {};
};

// Takes the place of the strip compressor's entropy coder: the blocks of one
// MCU, in libjpeg's order (component by component, each component's blocks
// row by row), copied to their places in the whole picture and counted,
// padding blocks past the picture's right and bottom edges too: the final
// coder codes them as well.
boolean CopyMcu(j_compress_ptr cinfo, JBLOCKROW* mcuData) {
  Strip& strip = *static_cast<Strip*>(cinfo->client_data);
  const CoefficientTarget& target = *strip.target;
  StripShare& share = strip.share;
  const JDIMENSION mcuRow = share.firstMcuRow + strip.mcusDone / cinfo->MCUs_per_row;
  const JDIMENSION mcuColumn = strip.mcusDone % cinfo->MCUs_per_row;
  ++strip.mcusDone;
  int block = 0;
  for (int ci = 0; ci < cinfo->comps_in_scan; ++ci) {
    const jpeg_component_info* component = cinfo->cur_comp_info[ci];
    const int c = component->component_index;
    for (int y = 0; y < component->MCU_height; ++y) {
      const JDIMENSION blockRow = mcuRow * static_cast<JDIMENSION>(component->MCU_height) + static_cast<JDIMENSION>(y);
      for (int x = 0; x < component->MCU_width; ++x, ++block) {
        const JDIMENSION blockColumn =
            mcuColumn * static_cast<JDIMENSION>(component->MCU_width) + static_cast<JDIMENSION>(x);
        const JCOEF* coefficients = mcuData[block][0];
        std::memcpy(target.rows[c][blockRow][blockColumn], coefficients, sizeof(JBLOCK));
        if (strip.mcusDone == 1 && y == 0 && x == 0) {
          strip.firstDc[c] = coefficients[0];
          strip.dcTable[c] = component->dc_tbl_no;
        }
        CountBlockSymbols(coefficients, share.lastDc[c], share.counts.dc[component->dc_tbl_no],
                          share.counts.ac[component->ac_tbl_no]);
      }
    }
  }
  return TRUE;
}

Status CompressStrip(Strip& strip) {
  jpeg_compress_struct cinfo{};
  libjpeg::ErrorManager errors;
  DiscardingDestination dest;
  libjpeg::Install(errors, cinfo);
  dest.pub.init_destination = ResetDestination;
  dest.pub.empty_output_buffer = DiscardBuffer;
  dest.pub.term_destination = KeepNothing;

  // Only trivially destructible locals from here into libjpeg.
  auto compress = [&] {
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(strip.canvas->Width());
    cinfo.image_height = static_cast<JDIMENSION>(strip.rows);
    SetJpegParameters(&cinfo, strip.quality);
    cinfo.optimize_coding = FALSE;  // one pass: the blocks, no coefficient buffer
    jpeg_start_compress(&cinfo, FALSE);
    cinfo.client_data = &strip;
    cinfo.entropy->encode_mcu = CopyMcu;
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
      const int first = static_cast<int>(cinfo.next_scanline);
      const int count = std::min(kRowsPerCall, strip.rows - first);
      for (int i = 0; i < count; ++i) rows[i] = strip.canvas->Row(strip.firstRow + first + i);
      jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    return Status::Ok;
  };
  const Status status = libjpeg::Guarded(errors, compress);
  jpeg_destroy_compress(&cinfo);  // safe on a struct never created
  return status;
}

void RunStrip(void* context, int index) {
  Strip& strip = static_cast<Strip*>(context)[index];
  strip.status = CompressStrip(strip);
}

}  // namespace

Status ComputeCoefficientsInStrips(Canvas& canvas, int quality, int mcuHeight, const CoefficientTarget& target,
                                   TaskRunner& runner, SymbolCounts& counts, std::vector<StripShare>& shares) {
  const int height = canvas.Height();
  const int mcuRows = (height + mcuHeight - 1) / mcuHeight;
  // One thread makes one strip: libjpeg's own pass then codes it, with no
  // strips to join.
  const int threads = runner.Parallelism();
  const int count =
      threads <= 1 ? 1 : std::clamp(std::min(threads * kStripsPerThread, mcuRows / kMinMcuRowsPerStrip), 1, mcuRows);
  std::vector<Strip> strips(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Strip i holds MCU rows [first, last): the rows shared out evenly.
    const int first = mcuRows * i / count;
    const int last = mcuRows * (i + 1) / count;
    Strip& strip = strips[static_cast<std::size_t>(i)];
    strip.canvas = &canvas;
    strip.target = &target;
    strip.quality = quality;
    strip.firstRow = first * mcuHeight;
    strip.rows = std::min(height, last * mcuHeight) - strip.firstRow;
    strip.share.firstMcuRow = static_cast<JDIMENSION>(first);
    strip.share.mcuRows = static_cast<JDIMENSION>(last - first);
  }
  runner.Run(count, RunStrip, strips.data());
  for (const Strip& strip : strips) {
    if (strip.status != Status::Ok) return strip.status;
  }
  // The DC prediction runs on from strip to strip.
  for (std::size_t i = 1; i < strips.size(); ++i) {
    StripShare& share = strips[i].share;
    for (int c = 0; c < target.components; ++c) {
      ContinueDcPrediction(share.counts.dc[strips[i].dcTable[c]], strips[i].firstDc[c], strips[i - 1].share.lastDc[c]);
    }
  }
  shares.clear();
  for (const Strip& strip : strips) shares.push_back(strip.share);
  counts = shares[0].counts;
  for (std::size_t i = 1; i < shares.size(); ++i) AddCounts(counts, shares[i].counts);
  return Status::Ok;
}

}  // namespace nv
