#include "JpegStrips.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "HuffmanStatistics.h"
#include "JpegParameters.h"
#include "LibjpegBoundary.h"
#include "LibjpegInternals.h"
#include "ScratchArenas.h"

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
  ScratchArenas* arenas = nullptr;
  const CoefficientTarget* target = nullptr;
  int quality = 0;
  int firstRow = 0;
  int rows = 0;
  JDIMENSION mcuRowsDone = 0;
  Status status = Status::Ok;
  // The strip's rows and symbols, counted as if the DC prediction began at
  // 0 with it, and each component's first and last DC value; with each
  // component's DC table, the strips' counts are joined up from these.
  StripShare share;
  int firstDc[MAX_COMPONENTS] = {};
  int dcTable[MAX_COMPONENTS] = {};
};

// The blocks of one component's row: `real` made from its samples, and the
// rest, to the end of the MCU row, padding: AC 0, DC that of the block
// before, the smallest thing to code.
void PadRow(JBLOCKROW row, JDIMENSION real, JDIMENSION padded) {
  for (JDIMENSION b = real; b < padded; ++b) {
    std::memset(row[b], 0, sizeof(JBLOCK));
    row[b][0] = row[b - 1][0];
  }
}

// Takes the place of the strip compressor's coefficient controller: each
// row of MCUs is transformed straight into its place in the picture's
// coefficient arrays, padding blocks past the picture's right and bottom
// edges made as libjpeg makes them (the final coder codes them too), and
// its blocks counted in the coder's order: MCU by MCU, each component's
// blocks row by row.
boolean TransformMcuRow(j_compress_ptr cinfo, JSAMPIMAGE input) {
  Strip& strip = *static_cast<Strip*>(cinfo->client_data);
  const CoefficientTarget& target = *strip.target;
  StripShare& share = strip.share;
  const JDIMENSION localRow = strip.mcuRowsDone++;
  const JDIMENSION mcuRow = share.firstMcuRow + localRow;
  const bool lastRow = localRow + 1 == cinfo->total_iMCU_rows;
  for (int ci = 0; ci < cinfo->comps_in_scan; ++ci) {
    jpeg_component_info* component = cinfo->cur_comp_info[ci];
    const int c = component->component_index;
    const auto mcuWidth = static_cast<JDIMENSION>(component->MCU_width);
    const JDIMENSION padded = cinfo->MCUs_per_row * mcuWidth;
    for (int y = 0; y < component->MCU_height; ++y) {
      JBLOCKROW row =
          target.rows[c][mcuRow * static_cast<JDIMENSION>(component->MCU_height) + static_cast<JDIMENSION>(y)];
      if (!lastRow || y < component->last_row_height) {
        (*cinfo->fdct->forward_DCT)(cinfo, component, input[c], row, static_cast<JDIMENSION>(y * DCTSIZE), 0,
                                    component->width_in_blocks);
        PadRow(row, component->width_in_blocks, padded);
      } else {
        // A row of padding below the picture: each block's DC that of the
        // last block of its MCU's row above.
        const JBLOCK* above =
            target.rows[c][mcuRow * static_cast<JDIMENSION>(component->MCU_height) + static_cast<JDIMENSION>(y - 1)];
        for (JDIMENSION b = 0; b < padded; ++b) {
          std::memset(row[b], 0, sizeof(JBLOCK));
          row[b][0] = above[(b / mcuWidth) * mcuWidth + mcuWidth - 1][0];
        }
      }
    }
  }
  for (JDIMENSION column = 0; column < cinfo->MCUs_per_row; ++column) {
    for (int ci = 0; ci < cinfo->comps_in_scan; ++ci) {
      const jpeg_component_info* component = cinfo->cur_comp_info[ci];
      const int c = component->component_index;
      for (int y = 0; y < component->MCU_height; ++y) {
        const JBLOCK* row =
            target.rows[c][mcuRow * static_cast<JDIMENSION>(component->MCU_height) + static_cast<JDIMENSION>(y)] +
            static_cast<std::size_t>(column) * static_cast<std::size_t>(component->MCU_width);
        for (int x = 0; x < component->MCU_width; ++x) {
          const JCOEF* coefficients = row[x];
          if (localRow == 0 && column == 0 && y == 0 && x == 0) {
            strip.firstDc[c] = coefficients[0];
            strip.dcTable[c] = component->dc_tbl_no;
          }
          CountBlockSymbols(coefficients, share.lastDc[c], share.counts.dc[component->dc_tbl_no],
                            share.counts.ac[component->ac_tbl_no]);
        }
      }
    }
  }
  return TRUE;
}

Status CompressStrip(Strip& strip, ScratchArena* arena) {
  jpeg_compress_struct cinfo{};
  libjpeg::ErrorManager errors;
  DiscardingDestination dest;
  libjpeg::Install(errors, cinfo);
  errors.arena = arena;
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
    // One interleaved scan of every component: a row of MCUs per call.
    if (cinfo.comps_in_scan != cinfo.num_components || cinfo.comps_in_scan < 2) return Status::CodecFailure;
    cinfo.client_data = &strip;
    cinfo.coef->compress_data = TransformMcuRow;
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
  ScratchArena* arena = strip.arenas->Claim();
  strip.status = CompressStrip(strip, arena);
  strip.arenas->Release(arena);  // after the compressor is destroyed: nothing of it is left there
}

}  // namespace

Status ComputeCoefficientsInStrips(Canvas& canvas, int quality, int mcuHeight, const CoefficientTarget& target,
                                   TaskRunner& runner, ScratchArenas& arenas, SymbolCounts& counts,
                                   std::vector<StripShare>& shares) {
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
    strip.arenas = &arenas;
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
