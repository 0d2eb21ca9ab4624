#include "JpegStripCoding.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "LargeBlocks.h"
#include "LibjpegBoundary.h"
#include "LibjpegInternals.h"
#include "ScratchArenas.h"
#include "StripBytes.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace nv {

// A cache line of its own for each strip: the strips are coded side by side.
struct alignas(64) CodedStrip {
  StripCoding* coding = nullptr;
  j_compress_ptr picture = nullptr;
  ScratchArenas* arenas = nullptr;
  const CoefficientTarget* target = nullptr;
  const StripShare* share = nullptr;
  // Where the strip's bits begin in the scan, and how many there are.
  std::uint64_t firstBit = 0;
  std::uint64_t bits = 0;
  // The DC value of each component the strip's prediction starts from.
  int startDc[MAX_COMPONENTS] = {};
  // libjpeg's coded bytes, from the scan's byte firstBit / 8 on: the first
  // (which it shares with the strip before when it begins inside a byte,
  // that strip's bits 0 there), the bytes between, stuffed as the file holds
  // them, and the last (which it shares with the next strip when it ends
  // inside a byte, filled with 1 bits there); PlacedBytes of them unstuffed.
  StripBytes bytes;
  // Found in them (LocateBytes): the strip's first and last byte of the
  // scan, and where the stuffed bytes between them begin and end.
  std::uint8_t firstByte = 0;
  std::uint8_t lastByte = 0;
  std::size_t middleBegin = 0;
  std::size_t middleEnd = 0;
  Status status = Status::Ok;
};

namespace {

// How many of the scan's bytes the strip's bits fall in.
std::size_t PlacedBytes(const CodedStrip& strip) {
  return static_cast<std::size_t>((strip.firstBit % 8 + strip.bits + 7) / 8);
}

// libjpeg's coder writes into the strip's bytes, which grow when full.
struct GrowingDestination {
  jpeg_destination_mgr pub{};
  StripBytes* bytes = nullptr;
};

void StartAtTheBeginning(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->bytes->Data();
  dest->pub.free_in_buffer = dest->bytes->Size();
}

boolean Grow(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  const std::size_t used = dest->bytes->Size();
  bool grown = true;
  try {
    dest->bytes->Resize(used * 2 + 4096);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  // Jumps only after the handler has ended.
  if (!grown) libjpeg::Fail(reinterpret_cast<j_common_ptr>(cinfo), Status::OutOfMemory);
  dest->pub.next_output_byte = dest->bytes->Data() + used;
  dest->pub.free_in_buffer = dest->bytes->Size() - used;
  return TRUE;
}

void KeepAll(j_compress_ptr) {}

// Each symbol's code length in a table, 0 for a symbol without a code.
void CodeLengths(const JHUFF_TBL& table, unsigned char lengths[256]) {
  std::memset(lengths, 0, 256);
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < table.bits[length] && k < 256; ++i)
      lengths[table.huffval[k++]] = static_cast<unsigned char>(length);
  }
}

// The bits `counts` take coded with `picture`'s tables: each symbol's code
// and the value bits after it (a DC symbol is their number; an AC symbol's
// low four bits are). False when a counted symbol has no code.
bool CodedBits(j_compress_ptr picture, const SymbolCounts& counts, std::uint64_t& bits) {
  unsigned char lengths[256];
  bits = 0;
  const auto add = [&](const JHUFF_TBL* table, const long* count, bool dc) {
    if (table == nullptr) {
      for (int symbol = 0; symbol < 256; ++symbol)
        if (count[symbol] != 0) return false;
      return true;
    }
    CodeLengths(*table, lengths);
    for (int symbol = 0; symbol < 256; ++symbol) {
      if (count[symbol] == 0) continue;
      if (lengths[symbol] == 0) return false;
      const int valueBits = dc ? symbol : (symbol & 15);
      bits += static_cast<std::uint64_t>(count[symbol]) * static_cast<std::uint64_t>(lengths[symbol] + valueBits);
    }
    return true;
  };
  for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
    if (!add(picture->dc_huff_tbl_ptrs[t], counts.dc[t], true) ||
        !add(picture->ac_huff_tbl_ptrs[t], counts.ac[t], false))
      return false;
  }
  return true;
}

// Codes the strip's MCUs, in the file's order, with libjpeg's Huffman coder
// set up for the picture's one interleaved scan, started where the strip
// starts in the scan: its DC predictions at the values the strip before
// ended with, and its bit buffer holding as many (zero) bits as the strip
// begins into its first byte. Its bytes are then the scan's own, stuffed as
// the file holds them, but for the first (whose leading bits are the strip
// before's), the last (filled with 1 bits where it ends inside a byte) and
// the 0 libjpeg stuffs after either when it reads 0xFF.
Status CodeWithLibjpeg(CodedStrip& strip, ScratchArena* arena) {
  jpeg_compress_struct* const picture = strip.picture;
  const CoefficientTarget& target = *strip.target;
  jpeg_compress_struct coder{};
  libjpeg::ErrorManager errors;
  GrowingDestination dest;
  libjpeg::Install(errors, coder);
  errors.arena = arena;
  dest.bytes = &strip.bytes;
  dest.pub.init_destination = StartAtTheBeginning;
  dest.pub.empty_output_buffer = Grow;
  dest.pub.term_destination = KeepAll;

  // Only trivially destructible locals from here into libjpeg.
  auto code = [&] {
    jpeg_create_compress(&coder);
    coder.comps_in_scan = picture->num_components;
    int blocksInMcu = 0;
    for (int ci = 0; ci < picture->num_components; ++ci) {
      jpeg_component_info* component = &picture->comp_info[ci];
      coder.cur_comp_info[ci] = component;
      const int blocks = component->h_samp_factor * component->v_samp_factor;
      if (blocksInMcu + blocks > C_MAX_BLOCKS_IN_MCU) return Status::CodecFailure;
      for (int b = 0; b < blocks; ++b) coder.MCU_membership[blocksInMcu++] = ci;
    }
    coder.blocks_in_MCU = blocksInMcu;
    for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
      coder.dc_huff_tbl_ptrs[t] = picture->dc_huff_tbl_ptrs[t];
      coder.ac_huff_tbl_ptrs[t] = picture->ac_huff_tbl_ptrs[t];
    }
    coder.dest = &dest.pub;
    StartAtTheBeginning(&coder);
    jinit_huff_encoder(&coder);
    coder.entropy->start_pass(&coder, FALSE);
    auto* huffman = reinterpret_cast<libjpeg::HuffmanEncoder*>(coder.entropy);
    huffman->saved.free_bits -= static_cast<int>(strip.firstBit % 8);
    for (int ci = 0; ci < coder.comps_in_scan; ++ci) huffman->saved.last_dc_val[ci] = strip.startDc[ci];

    const jpeg_component_info& first = picture->comp_info[0];
    const auto firstH = static_cast<JDIMENSION>(first.h_samp_factor);
    const JDIMENSION mcusPerRow = (first.width_in_blocks + firstH - 1) / firstH;
    JBLOCKROW mcu[C_MAX_BLOCKS_IN_MCU];
    const JDIMENSION endRow = strip.share->firstMcuRow + strip.share->mcuRows;
    for (JDIMENSION row = strip.share->firstMcuRow; row < endRow; ++row) {
      for (JDIMENSION column = 0; column < mcusPerRow; ++column) {
        int b = 0;
        for (int ci = 0; ci < picture->num_components; ++ci) {
          const jpeg_component_info& component = picture->comp_info[ci];
          const auto h = static_cast<JDIMENSION>(component.h_samp_factor);
          const auto v = static_cast<JDIMENSION>(component.v_samp_factor);
          for (JDIMENSION y = 0; y < v; ++y) {
            JBLOCKROW blocks =
                target.rows[ci][static_cast<std::size_t>(row) * v + y] + static_cast<std::size_t>(column) * h;
            for (JDIMENSION x = 0; x < h; ++x) mcu[b++] = blocks + x;
          }
        }
        if (coder.entropy->encode_mcu(&coder, mcu) == FALSE) ERREXIT(&coder, JERR_CANT_SUSPEND);
      }
    }
    coder.entropy->finish_pass(&coder);
    strip.bytes.Resize(strip.bytes.Size() - coder.dest->free_in_buffer);
    return Status::Ok;
  };
  const Status status = libjpeg::Guarded(errors, code);
  // The tables are the picture's, not the coder's.
  for (int t = 0; t < NUM_HUFF_TBLS; ++t) coder.dc_huff_tbl_ptrs[t] = coder.ac_huff_tbl_ptrs[t] = nullptr;
  jpeg_destroy_compress(&coder);  // safe on a struct never created
  return status;
}

// A word of the machine's width with every byte `byte`.
constexpr std::size_t EveryByte(std::uint8_t byte) { return ~std::size_t{0} / 0xFF * byte; }

// The first 0xFF in [from, end), or end; a word at a time, as coded data
// holds about one in 256 bytes.
const std::uint8_t* FindFF(const std::uint8_t* from, const std::uint8_t* end) {
  constexpr std::size_t kWord = sizeof(std::size_t);
  for (; end - from >= static_cast<std::ptrdiff_t>(kWord); from += kWord) {
    std::size_t word = 0;
    std::memcpy(&word, from, kWord);
    const std::size_t inverted = ~word;  // a 0xFF byte is a zero byte here
    if (((inverted - EveryByte(0x01)) & ~inverted & EveryByte(0x80)) != 0) break;
  }
  while (from != end && *from != 0xFF) ++from;
  return from;
}

// Finds the strip's first byte, last byte and the stuffed bytes between in
// libjpeg's bytes, its first and last bytes without what libjpeg put there
// that is not the strip's (the zero bits before it, the 1 bits after it, a
// stuffed 0), and checks that they are as many as the strip's bits fill.
Status LocateBytes(CodedStrip& strip) {
  const std::uint8_t* const bytes = strip.bytes.Data();
  const std::size_t size = strip.bytes.Size();
  const std::size_t placed = PlacedBytes(strip);
  if (size == 0 || placed == 0) return Status::CodecFailure;
  const int endBits = static_cast<int>((strip.firstBit % 8 + strip.bits) % 8);
  const auto ended = [endBits](std::uint8_t byte) {
    return endBits == 0 ? byte : static_cast<std::uint8_t>(byte & (0xFF00u >> endBits));
  };
  strip.middleBegin = bytes[0] == 0xFF ? 2 : 1;
  if (placed == 1) {
    strip.firstByte = ended(bytes[0]);
    strip.middleEnd = strip.middleBegin;
    return strip.middleBegin >= size || (size == 2 && bytes[1] == 0) ? Status::Ok : Status::CodecFailure;
  }
  strip.firstByte = bytes[0];
  const std::size_t lastAt = size >= 2 && bytes[size - 1] == 0 && bytes[size - 2] == 0xFF ? size - 2 : size - 1;
  if (lastAt < strip.middleBegin) return Status::CodecFailure;
  strip.lastByte = ended(bytes[lastAt]);
  strip.middleEnd = lastAt;
  // Every 0xFF between is followed by its stuffed 0.
  std::size_t stuffed = 0;
  const std::uint8_t* const end = bytes + lastAt;
  for (const std::uint8_t* ff = FindFF(bytes + strip.middleBegin, end); ff != end; ff = FindFF(ff + 2, end)) {
    if (ff + 1 == end || ff[1] != 0) return Status::CodecFailure;
    ++stuffed;
  }
  return lastAt - strip.middleBegin - stuffed + 2 == placed ? Status::Ok : Status::CodecFailure;
}

// Room for a strip's coded bytes, with a stuffed byte for about every 128.
std::size_t CodedRoom(const CodedStrip& strip) {
  return static_cast<std::size_t>(strip.bits / 8 + strip.bits / 1024 + 4096);
}

void CodeStrip(void* context, int index) {
  CodedStrip& strip = static_cast<CodedStrip*>(context)[index];
  try {
    strip.bytes.Resize(CodedRoom(strip));
  } catch (const std::bad_alloc&) {
    strip.status = Status::OutOfMemory;
    return;
  }
  ScratchArena* arena = strip.arenas->Claim();
  strip.status = CodeWithLibjpeg(strip, arena);
  strip.arenas->Release(arena);
  if (strip.status == Status::Ok) strip.status = LocateBytes(strip);
  strip.coding->StripDone(static_cast<std::size_t>(index));
}

}  // namespace

StripCoding::StripCoding() = default;
StripCoding::~StripCoding() { GiveBackLargeBlock(pool_, block_); }

Status StripCoding::Prepare(j_compress_ptr picture, const CoefficientTarget& target,
                            const std::vector<StripShare>& shares, ScratchArenas& arenas, LargeBlockPool* blocks) {
  try {
    strips_.assign(shares.size(), CodedStrip{});
    done_ = std::make_unique<std::atomic<bool>[]>(shares.size());
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
  std::uint64_t position = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    CodedStrip& strip = strips_[i];
    strip.coding = this;
    strip.picture = picture;
    strip.arenas = &arenas;
    strip.target = &target;
    strip.share = &shares[i];
    strip.firstBit = position;
    if (!CodedBits(picture, shares[i].counts, strip.bits)) return Status::CodecFailure;
    for (int c = 0; c < target.components; ++c) strip.startDc[c] = i == 0 ? 0 : shares[i - 1].lastDc[c];
    position += strip.bits;
    done_[i].store(false, std::memory_order_relaxed);
  }
  totalBits_ = position;
  // Every strip's room in one block; without it, each strip's own.
  std::size_t room = 0;
  for (const CodedStrip& strip : strips_) room += CodedRoom(strip);
  GiveBackLargeBlock(pool_, block_);
  pool_ = blocks;
  block_ = TakeLargeBlock(pool_, room);
  if (block_ != nullptr) {
    auto* slice = static_cast<std::uint8_t*>(block_);
    for (CodedStrip& strip : strips_) {
      strip.bytes.Lend(slice, CodedRoom(strip));
      slice += CodedRoom(strip);
    }
  }
  return Status::Ok;
}

Status StripCoding::CodeAndWrite(TaskRunner& runner, const ScanSink& sink) {
  sink_ = &sink;
  nextToWrite_ = 0;
  isOpen_ = false;
  sinkFailed_ = false;
  runner.Run(static_cast<int>(strips_.size()), CodeStrip, strips_.data());
  // Every strip is done and no thread writes now: what is left, in order.
  WriteReadyStrips();
  Status status = Status::Ok;
  for (const CodedStrip& strip : strips_) {
    if (strip.status != Status::Ok && status == Status::Ok) status = strip.status;
  }
  if (status == Status::Ok && isOpen_) {
    const int spare = static_cast<int>((8 - totalBits_ % 8) % 8);
    PutStuffedByte(static_cast<std::uint8_t>(open_ | ((1u << spare) - 1u)));
  }
  sink_ = nullptr;
  if (status == Status::Ok && sinkFailed_) status = Status::IoError;
  return status;
}

void StripCoding::StripDone(std::size_t index) {
  done_[index].store(true, std::memory_order_release);
  // One thread writes at a time; one that finds another writing leaves its
  // strip to that one, to the next strip's thread, or to the end.
  if (writing_.exchange(true, std::memory_order_acquire)) return;
  WriteReadyStrips();
  writing_.store(false, std::memory_order_release);
}

void StripCoding::WriteReadyStrips() {
  while (nextToWrite_ < strips_.size() && done_[nextToWrite_].load(std::memory_order_acquire)) {
    const CodedStrip& strip = strips_[nextToWrite_];
    if (strip.status != Status::Ok) return;  // the save fails: nothing more is written
    WriteStrip(strip);
    ++nextToWrite_;
  }
}

void StripCoding::Put(const std::uint8_t* data, std::size_t size) {
  if (!sinkFailed_ && !(*sink_)(data, size)) sinkFailed_ = true;
}

void StripCoding::PutStuffedByte(std::uint8_t byte) {
  const std::uint8_t stuffed[2] = {byte, 0};
  Put(stuffed, byte == 0xFF ? 2 : 1);
}

void StripCoding::WriteStrip(const CodedStrip& strip) {
  // The scan's last byte so far (open_) is not written while bits of the
  // next strip may still fall into it.
  const std::size_t placed = PlacedBytes(strip);
  if (strip.firstBit % 8 != 0 && isOpen_) {
    open_ = static_cast<std::uint8_t>(open_ | strip.firstByte);
  } else {
    if (isOpen_) PutStuffedByte(open_);
    open_ = strip.firstByte;
    isOpen_ = true;
  }
  if (placed == 1) return;
  PutStuffedByte(open_);  // the strip goes on past it: it is whole
  Put(strip.bytes.Data() + strip.middleBegin, strip.middleEnd - strip.middleBegin);
  open_ = strip.lastByte;
}

}  // namespace nv
