#include "HuffmanStatistics.h"

#include <cstdint>
#include <cstring>

#include "ZigzagMask.h"

// libjpeg's entropy encoder: three calls, the only part of its internals we
// touch (declared in its jpegint.h, which not every installation carries).
struct jpeg_entropy_encoder {
  void (*start_pass)(j_compress_ptr cinfo, boolean gather_statistics);
  boolean (*encode_mcu)(j_compress_ptr cinfo, JBLOCKROW* MCU_data);
  void (*finish_pass)(j_compress_ptr cinfo);
};

extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace nv {

namespace {

// Bits needed for the magnitude of a value: 0 for 0, 1 for 1, 2 for 2..3, ...
int MagnitudeBits(int value) {
  const auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

SymbolCounts* CountsOf(j_compress_ptr cinfo) { return static_cast<SymbolCounts*>(cinfo->client_data); }

boolean CountMcu(j_compress_ptr cinfo, JBLOCKROW* MCU_data) {
  SymbolCounts& counts = *CountsOf(cinfo);
  for (int block = 0; block < cinfo->blocks_in_MCU; ++block) {
    const int ci = cinfo->MCU_membership[block];
    const jpeg_component_info* component = cinfo->cur_comp_info[ci];
    CountBlockSymbols(MCU_data[block][0], counts.lastDc[ci], counts.dc[component->dc_tbl_no],
                      counts.ac[component->ac_tbl_no]);
  }
  return TRUE;
}

// Builds each table the scan uses from its counts, once per table, as
// libjpeg's own end of the pass does.
void BuildTables(j_compress_ptr cinfo) {
  SymbolCounts& counts = *CountsOf(cinfo);
  bool builtDc[NUM_HUFF_TBLS] = {};
  bool builtAc[NUM_HUFF_TBLS] = {};
  const auto build = [cinfo](JHUFF_TBL*& table, long* frequencies, bool& built) {
    if (built) return;
    if (table == nullptr) table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_gen_optimal_table(cinfo, table, frequencies);
    built = true;
  };
  for (int ci = 0; ci < cinfo->comps_in_scan; ++ci) {
    const jpeg_component_info* component = cinfo->cur_comp_info[ci];
    const int dc = component->dc_tbl_no;
    const int ac = component->ac_tbl_no;
    build(cinfo->dc_huff_tbl_ptrs[dc], counts.dc[dc], builtDc[dc]);
    build(cinfo->ac_huff_tbl_ptrs[ac], counts.ac[ac], builtAc[ac]);
  }
  cinfo->client_data = nullptr;
}

}  // namespace

void CountBlockSymbols(const JCOEF* block, int& lastDc, long* dc, long* ac) {
  const int value = block[0];
  ++dc[MagnitudeBits(value - lastDc)];
  lastDc = value;

  // The nonzero AC coefficients in zigzag order, in two 32-bit halves, as
  // the 32-bit library shifts those in one step.
  const std::uint64_t nonzero = ZigzagNonzeroMask(block) & ~std::uint64_t{1};
  auto low = static_cast<std::uint32_t>(nonzero);
  auto high = static_cast<std::uint32_t>(nonzero >> 32);
  int previous = 0;
  const auto countRunTo = [&](int k) {
    int run = k - previous - 1;
    for (; run > 15; run -= 16) ++ac[0xF0];
    ++ac[(run << 4) + MagnitudeBits(block[kZigzagToNatural[k]])];
    previous = k;
  };
  for (; low != 0; low &= low - 1) countRunTo(__builtin_ctz(low));
  for (; high != 0; high &= high - 1) countRunTo(32 + __builtin_ctz(high));
  if (previous < 63) ++ac[0];  // end of block
}

bool CountSymbolsOurselves(j_compress_ptr cinfo, SymbolCounts& counts) {
  if (cinfo->optimize_coding == FALSE || cinfo->progressive_mode != FALSE || cinfo->arith_code != FALSE ||
      cinfo->num_scans != 1 || cinfo->restart_interval != 0 || cinfo->restart_in_rows != 0 ||
      cinfo->client_data != nullptr || cinfo->entropy == nullptr)
    return false;
  std::memset(&counts, 0, sizeof counts);
  cinfo->client_data = &counts;
  cinfo->entropy->encode_mcu = CountMcu;
  cinfo->entropy->finish_pass = BuildTables;
  return true;
}

}  // namespace nv
