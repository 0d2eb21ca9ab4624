// The one boundary to libjpeg: its errors come back through the guarded call
// as statuses from one table, the decoder's or the writer's, so that a write
// that fails for memory or for a fault of ours is not called an I/O error.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "MemoryCanvas.h"
#include "codecs/JpegWriter.h"
#include "codecs/LibjpegBoundary.h"
#include "kit/status_names.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace {

using nv::Status;
namespace libjpeg = nv::libjpeg;

struct Row {
  int code;
  Status decoder;
  Status writer;
};

// Every error the table names, and a few it leaves to the default.
constexpr Row kTable[] = {
    {JERR_OUT_OF_MEMORY, Status::OutOfMemory, Status::OutOfMemory},
    {JERR_NO_BACKING_STORE, Status::TooLarge, Status::TooLarge},
    {JERR_IMAGE_TOO_BIG, Status::TooWide, Status::TooWide},
    {JERR_WIDTH_OVERFLOW, Status::TooWide, Status::TooWide},
    {JERR_BAD_STATE, Status::CodecFailure, Status::CodecFailure},
    {JERR_BAD_STRUCT_SIZE, Status::CodecFailure, Status::CodecFailure},
    {JERR_BAD_LIB_VERSION, Status::CodecFailure, Status::CodecFailure},
    {JERR_FILE_WRITE, Status::BadData, Status::IoError},
    {JERR_BAD_IN_COLORSPACE, Status::BadData, Status::CodecFailure},
    {JERR_BAD_DCTSIZE, Status::BadData, Status::CodecFailure},
    {JERR_NO_SOI, Status::NotRecognised, Status::CodecFailure},
    {JERR_INPUT_EOF, Status::Truncated, Status::CodecFailure},
    {JERR_INPUT_EMPTY, Status::Truncated, Status::CodecFailure},
    {JERR_ARITH_NOTIMPL, Status::Unsupported, Status::CodecFailure},
    {JERR_BAD_PRECISION, Status::DeepSamples, Status::CodecFailure},
    {JERR_SOF_UNSUPPORTED, Status::Unsupported, Status::CodecFailure},
    {JERR_CONVERSION_NOTIMPL, Status::Unsupported, Status::CodecFailure},
    {JERR_BAD_SAMPLING, Status::BadHeader, Status::CodecFailure},
    {JERR_COMPONENT_COUNT, Status::BadHeader, Status::CodecFailure},
    {JERR_EMPTY_IMAGE, Status::BadHeader, Status::CodecFailure},
    {JERR_BAD_HUFF_TABLE, Status::BadData, Status::CodecFailure},
    {JERR_UNKNOWN_MARKER, Status::BadData, Status::CodecFailure},
};

TEST(LibjpegErrorTable, DecoderAndWriterEachReadTheirOwnColumn) {
  for (const Row& row : kTable) {
    SCOPED_TRACE(row.code);
    jpeg_decompress_struct decoder{};
    libjpeg::ErrorManager decoderErrors;
    libjpeg::Install(decoderErrors, decoder);
    decoder.is_decompressor = TRUE;
    decoder.err->msg_code = row.code;
    EXPECT_EQ(libjpeg::StatusOfError(reinterpret_cast<j_common_ptr>(&decoder)), row.decoder);

    jpeg_compress_struct writer{};
    libjpeg::ErrorManager writerErrors;
    libjpeg::Install(writerErrors, writer);
    writer.is_decompressor = FALSE;
    writer.err->msg_code = row.code;
    EXPECT_EQ(libjpeg::StatusOfError(reinterpret_cast<j_common_ptr>(&writer)), row.writer);
  }
}

TEST(LibjpegErrorTable, DecoderReadsTheContextOfTwoErrors) {
  jpeg_decompress_struct cinfo{};
  libjpeg::ErrorManager errors;
  libjpeg::Install(errors, cinfo);
  cinfo.is_decompressor = TRUE;
  const auto status = [&] { return libjpeg::StatusOfError(reinterpret_cast<j_common_ptr>(&cinfo)); };
  // A frame of height 0 that is otherwise whole waits for a DNL marker.
  cinfo.err->msg_code = JERR_EMPTY_IMAGE;
  cinfo.image_width = 8;
  cinfo.num_components = 3;
  EXPECT_EQ(status(), Status::Unsupported);
  // An unknown marker that is a JPEG-LS frame is another standard.
  cinfo.err->msg_code = JERR_UNKNOWN_MARKER;
  cinfo.err->msg_parm.i[0] = 0xF7;
  EXPECT_EQ(status(), Status::Unsupported);
  // Once the data have run out, whatever fails next fails for that.
  errors.sawEndOfData = true;
  cinfo.err->msg_code = JERR_OUT_OF_MEMORY;
  EXPECT_EQ(status(), Status::Truncated);
}

// Real libjpeg errors raised inside the guarded call come back as statuses.
TEST(LibjpegGuardedCall, WriterCalledInTheWrongOrderIsACodecFailureNotAnIoError) {
  jpeg_compress_struct cinfo{};
  libjpeg::ErrorManager errors;
  libjpeg::Install(errors, cinfo);
  auto body = [&] {
    jpeg_create_compress(&cinfo);
    JSAMPROW rows[1] = {nullptr};
    jpeg_write_scanlines(&cinfo, rows, 1);  // before jpeg_start_compress
    return Status::Ok;
  };
  EXPECT_EQ(libjpeg::Guarded(errors, body), Status::CodecFailure);
  jpeg_destroy_compress(&cinfo);
}

TEST(LibjpegGuardedCall, EndsWithTheStatusOfWhatStoppedIt) {
  jpeg_compress_struct cinfo{};
  libjpeg::ErrorManager errors;
  libjpeg::Install(errors, cinfo);
  auto outOfMemory = [&] {
    jpeg_create_compress(&cinfo);
    ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    return Status::Ok;
  };
  EXPECT_EQ(libjpeg::Guarded(errors, outOfMemory), Status::OutOfMemory);
  auto ourCheck = [&] {
    libjpeg::Fail(reinterpret_cast<j_common_ptr>(&cinfo), Status::Unsupported);
    return Status::Ok;
  };
  EXPECT_EQ(libjpeg::Guarded(errors, ourCheck), Status::Unsupported);
  auto throws = []() -> Status { throw std::bad_alloc(); };
  EXPECT_EQ(libjpeg::Guarded(errors, throws), Status::OutOfMemory);
  auto finishes = [] { return Status::Truncated; };
  EXPECT_EQ(libjpeg::Guarded(errors, finishes), Status::Truncated);
  jpeg_destroy_compress(&cinfo);
}

// A sink runs inside libjpeg, which an exception must not cross.
TEST(JpegWriterFailure, SinkThatThrowsEndsTheEncodingWithAStatus) {
  nv::MemoryCanvas canvas;
  ASSERT_EQ(canvas.Allocate(64, 64), Status::Ok);
  const nv::ByteSink outOfMemory = [](const std::uint8_t*, std::size_t) -> bool { throw std::bad_alloc(); };
  EXPECT_EQ(nv::EncodeJpeg(canvas, 85, nullptr, outOfMemory), Status::OutOfMemory);
  const nv::ByteSink broken = [](const std::uint8_t*, std::size_t) -> bool { throw std::runtime_error("gone"); };
  EXPECT_EQ(nv::EncodeJpeg(canvas, 85, nullptr, broken), Status::IoError);
}

}  // namespace
