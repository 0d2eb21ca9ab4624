#include "JpegWriter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "HuffmanStatistics.h"
#include "JpegParameters.h"
#include "JpegStripCoding.h"
#include "JpegStrips.h"
#include "LibjpegBoundary.h"
#include "LibjpegInternals.h"
#include "ScratchArenas.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace nv {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} << 10;
// A marker's payload length field counts itself: 65535 - 2.
constexpr std::size_t kMaxMarkerPayload = 65533;

struct Destination {
  jpeg_destination_mgr pub;
  const ByteSink* sink;
  std::uint8_t* buffer;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
}

// Hands bytes to the sink; false, with the cause in `failure` (IoError, or
// OutOfMemory for std::bad_alloc), when it did not take them. It runs inside
// libjpeg, which an exception must not cross, and never jumps itself: the
// strips' threads write the scan through it while others still code.
bool DeliverQuietly(Destination& dest, const std::uint8_t* bytes, std::size_t size, Status& failure) {
  bool taken = false;
  try {
    taken = (*dest.sink)(bytes, size);
  } catch (const std::bad_alloc&) {
    failure = Status::OutOfMemory;
    return false;
  } catch (...) {
    taken = false;
  }
  if (!taken) failure = Status::IoError;
  return taken;
}

// Ends the encoding with a failed write's cause, as libjpeg ends it for a
// write of its own that failed. Called only once the handler has ended.
void RaiseWriteFailure(j_compress_ptr cinfo, Status failure) {
  if (failure == Status::OutOfMemory) libjpeg::Fail(reinterpret_cast<j_common_ptr>(cinfo), Status::OutOfMemory);
  ERREXIT(cinfo, JERR_FILE_WRITE);
}

void Deliver(j_compress_ptr cinfo, const std::uint8_t* bytes, std::size_t size) {
  Status failure = Status::Ok;
  if (!DeliverQuietly(*reinterpret_cast<Destination*>(cinfo->dest), bytes, size, failure))
    RaiseWriteFailure(cinfo, failure);
}

// The whole buffer to the sink (libjpeg asks for it all to be taken,
// whatever free_in_buffer says), and the buffer empty again.
bool EmptyBufferQuietly(Destination& dest, Status& failure) {
  if (!DeliverQuietly(dest, dest.buffer, kBufferSize, failure)) return false;
  dest.pub.next_output_byte = dest.buffer;
  dest.pub.free_in_buffer = kBufferSize;
  return true;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  Status failure = Status::Ok;
  if (!EmptyBufferQuietly(*reinterpret_cast<Destination*>(cinfo->dest), failure)) RaiseWriteFailure(cinfo, failure);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  const std::size_t used = kBufferSize - dest->pub.free_in_buffer;
  if (used > 0) Deliver(cinfo, dest->buffer, used);
}

void WriteMarkers(j_compress_ptr cinfo, const JpegMarkers& markers) {
  for (const auto& exif : markers.exif) {
    if (exif.size() <= kMaxMarkerPayload)
      jpeg_write_marker(cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  for (const auto& icc : markers.icc) {
    if (icc.size() <= kMaxMarkerPayload)
      jpeg_write_marker(cinfo, JPEG_APP0 + 2, icc.data(), static_cast<unsigned>(icc.size()));
  }
}

// The size of the coefficient arrays the final coder reads: each
// component's blocks across and down, as libjpeg works them out from the
// sampling factors, and the arrays padded to whole MCUs as it pads its own.
struct ArrayLayout {
  JDIMENSION widthInBlocks = 0;
  JDIMENSION heightInBlocks = 0;
  JDIMENSION paddedWidth = 0;
  JDIMENSION paddedHeight = 0;
};

JDIMENSION DivideRoundingUp(JDIMENSION a, JDIMENSION b) { return (a + b - 1) / b; }

ArrayLayout LayoutOf(j_compress_ptr cinfo, int ci, int maxH, int maxV) {
  const jpeg_component_info& component = cinfo->comp_info[ci];
  const auto h = static_cast<JDIMENSION>(component.h_samp_factor);
  const auto v = static_cast<JDIMENSION>(component.v_samp_factor);
  ArrayLayout layout;
  layout.widthInBlocks = DivideRoundingUp(cinfo->image_width * h, static_cast<JDIMENSION>(maxH * DCTSIZE));
  layout.heightInBlocks = DivideRoundingUp(cinfo->image_height * v, static_cast<JDIMENSION>(maxV * DCTSIZE));
  layout.paddedWidth = DivideRoundingUp(layout.widthInBlocks, h) * h;
  layout.paddedHeight = DivideRoundingUp(layout.heightInBlocks, v) * v;
  return layout;
}

// Bytes into the destination's buffer after libjpeg's own (the headers),
// the buffer handed to the sink whenever it is full, as EmptyOutputBuffer
// does, but without jumping.
bool PutQuietly(Destination& dest, const std::uint8_t* data, std::size_t size, Status& failure) {
  while (size > 0) {
    if (dest.pub.free_in_buffer == 0 && !EmptyBufferQuietly(dest, failure)) return false;
    const std::size_t n = size < dest.pub.free_in_buffer ? size : dest.pub.free_in_buffer;
    std::memcpy(dest.pub.next_output_byte, data, n);
    dest.pub.next_output_byte += n;
    dest.pub.free_in_buffer -= n;
    data += n;
    size -= n;
  }
  return true;
}

// When the scan is coded in strips (JpegStripCoding.h), libjpeg writes the
// markers around it, and its coder, once started, codes nothing and at the
// end of the pass has the strips code and write the scan instead.
struct CodedScan {
  void (*libjpegStartPass)(j_compress_ptr, boolean) = nullptr;
  StripCoding* coding = nullptr;
  TaskRunner* runner = nullptr;
};

boolean SkipMcu(j_compress_ptr, JBLOCKROW*) { return TRUE; }

// The coefficient controller's walk over the MCUs, each handed to a coder
// that codes nothing: not made at all.
boolean SkipMcuRow(j_compress_ptr, JSAMPIMAGE) { return TRUE; }

void CodeAndWriteScan(j_compress_ptr cinfo) {
  const CodedScan& scan = *static_cast<CodedScan*>(cinfo->client_data);
  Destination& dest = *reinterpret_cast<Destination*>(cinfo->dest);
  Status failure = Status::Ok;
  const ScanSink sink = [&dest, &failure](const std::uint8_t* data, std::size_t size) {
    return PutQuietly(dest, data, size, failure);
  };
  const Status coded = scan.coding->CodeAndWrite(*scan.runner, sink);
  if (coded == Status::Ok) return;
  if (failure != Status::Ok) RaiseWriteFailure(cinfo, failure);
  libjpeg::Fail(reinterpret_cast<j_common_ptr>(cinfo), coded);
}

void StartCodedScan(j_compress_ptr cinfo, boolean gatherStatistics) {
  static_cast<CodedScan*>(cinfo->client_data)->libjpegStartPass(cinfo, gatherStatistics);
  cinfo->entropy->encode_mcu = SkipMcu;
  cinfo->entropy->finish_pass = CodeAndWriteScan;
}

}  // namespace

void SetJpegParameters(j_compress_ptr cinfo, int quality) {
  cinfo->in_color_space = JCS_EXT_BGR;
  cinfo->input_components = 3;
  jpeg_set_defaults(cinfo);                // YCbCr, JFIF header, sequential (baseline) scan
  jpeg_set_quality(cinfo, quality, TRUE);  // TRUE: 8-bit tables, as baseline requires
  cinfo->optimize_coding = TRUE;
  const int lumaFactor = quality >= kFullChromaQuality ? 1 : 2;
  cinfo->comp_info[0].h_samp_factor = lumaFactor;
  cinfo->comp_info[0].v_samp_factor = lumaFactor;
  for (int c = 1; c < 3; ++c) {
    cinfo->comp_info[c].h_samp_factor = 1;
    cinfo->comp_info[c].v_samp_factor = 1;
  }
}

int ClampJpegQuality(int quality) { return std::clamp(quality, kMinJpegQuality, kMaxJpegQuality); }

Status EncodeJpeg(Canvas& canvas, int quality, const JpegMarkers* markers, const ByteSink& sink, TaskRunner* runner,
                  LargeBlockPool* blocks) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  if (width <= 0 || height <= 0) return Status::NoPicture;
  SerialTaskRunner serial;
  TaskRunner& strips = runner != nullptr ? *runner : serial;
  std::vector<std::uint8_t> buffer(kBufferSize);

  jpeg_compress_struct cinfo{};
  libjpeg::ErrorManager errors;
  Destination dest{};
  libjpeg::Install(errors, cinfo, blocks);
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  dest.sink = &sink;
  dest.buffer = buffer.data();

  // The strips' compressors and then their coders, as many at once as the
  // runner has threads, take their memory from these: one block, kept by
  // `blocks` from picture to picture like the coefficients.
  ScratchArenas arenas(blocks, strips.Parallelism(), StripCompressorBytes(width));
  SymbolCounts counts{};
  std::vector<StripShare> shares;
  StripCoding coding;
  CodedScan codedScan;
  codedScan.coding = &coding;

  // The blocks are made first, in strips (JpegStrips.h), into arrays, and
  // the optimal tables from the strips' counts. Made in several strips, the
  // strips code them too (JpegStripCoding.h) and libjpeg's transcoding path
  // writes the markers around their data; in one, that path codes them in
  // its one pass. Either way the file is that of libjpeg's two passes of
  // optimize_coding over its own coefficient buffer.
  // Only trivially destructible locals from here into libjpeg.
  auto encode = [&] {
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    const int clamped = ClampJpegQuality(quality);
    SetJpegParameters(&cinfo, clamped);
    int maxH = 1, maxV = 1;
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
      maxH = std::max(maxH, cinfo.comp_info[ci].h_samp_factor);
      maxV = std::max(maxV, cinfo.comp_info[ci].v_samp_factor);
    }
    jvirt_barray_ptr arrays[MAX_COMPONENTS] = {};
    ArrayLayout layouts[MAX_COMPONENTS];
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
      layouts[ci] = LayoutOf(&cinfo, ci, maxH, maxV);
      arrays[ci] = (*cinfo.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, FALSE,
                                                     layouts[ci].paddedWidth, layouts[ci].paddedHeight,
                                                     layouts[ci].paddedHeight);
    }
    // The tables are ours, made from the strips' counts before the one
    // coding pass: libjpeg's statistics pass is not needed.
    cinfo.optimize_coding = FALSE;
    jpeg_write_coefficients(&cinfo, arrays);
    if (markers) WriteMarkers(&cinfo, *markers);
    CoefficientTarget target;
    target.components = cinfo.num_components;
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
      // libjpeg's own reckoning of the blocks, now made, must be ours.
      if (cinfo.comp_info[ci].width_in_blocks != layouts[ci].widthInBlocks ||
          cinfo.comp_info[ci].height_in_blocks != layouts[ci].heightInBlocks)
        libjpeg::Fail(reinterpret_cast<j_common_ptr>(&cinfo), Status::CodecFailure);
      target.rows[ci] = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[ci], 0,
                                                         layouts[ci].paddedHeight, TRUE);
    }
    const Status made =
        ComputeCoefficientsInStrips(canvas, clamped, maxV * DCTSIZE, target, strips, arenas, counts, shares);
    if (made != Status::Ok) libjpeg::Fail(reinterpret_cast<j_common_ptr>(&cinfo), made);
    BuildOptimalTables(&cinfo, counts);
    if (shares.size() > 1) {
      const Status prepared = coding.Prepare(&cinfo, target, shares, arenas, blocks);
      if (prepared != Status::Ok) libjpeg::Fail(reinterpret_cast<j_common_ptr>(&cinfo), prepared);
      codedScan.runner = &strips;
      codedScan.libjpegStartPass = cinfo.entropy->start_pass;
      cinfo.client_data = &codedScan;
      cinfo.entropy->start_pass = StartCodedScan;
      cinfo.coef->compress_data = SkipMcuRow;
    }
    jpeg_finish_compress(&cinfo);
    return Status::Ok;
  };
  const Status status = libjpeg::Guarded(errors, encode);
  jpeg_destroy_compress(&cinfo);  // safe on a struct never created
  return status;
}

}  // namespace nv