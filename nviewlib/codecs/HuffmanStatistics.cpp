/*
 * Tallies the Huffman symbols of quantised blocks and turns the tallies into code tables. Blocks
 * can be counted in separate runs, each from a DC prediction of 0. ContinueDcPrediction then joins
 * a run to the one before it, and AddCounts sums the runs. Both must come before
 * BuildOptimalTables, which consumes the counts.
 */
#include "HuffmanStatistics.h"

#include <cstdint>
#include <cstring>

#include "ZigzagMask.h"

extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace nv {

namespace {

// Bits needed for the magnitude of a value: 0 for 0, 1 for 1, 2 for 2..3, ...
int MagnitudeBits(int value) {
  const auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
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
    // A symbol holds a run of at most 15 zeros, so longer ones first spend 0xF0 per sixteen. With
    // previous 0, k 21 and value -3, run 20 gives one 0xF0, then 0x42.
    for (; run > 15; run -= 16) ++ac[0xF0];
    ++ac[(run << 4) + MagnitudeBits(block[kZigzagToNatural[k]])];
    previous = k;
  };
  // Clearing the lowest set bit visits positions in ascending order, which the run lengths rely
  // on.
  for (; low != 0; low &= low - 1) countRunTo(__builtin_ctz(low));
  for (; high != 0; high &= high - 1) countRunTo(32 + __builtin_ctz(high));
  if (previous < 63) ++ac[0];  // end of block
}

void ContinueDcPrediction(long* dc, int firstDc, int previousDc) {
  // With firstDc 5 and previousDc 4, one count moves from symbol 3 to symbol 1.
  --dc[MagnitudeBits(firstDc)];
  ++dc[MagnitudeBits(firstDc - previousDc)];
}

void AddCounts(SymbolCounts& into, const SymbolCounts& from) {
  for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
    for (int symbol = 0; symbol < 257; ++symbol) {
      into.dc[t][symbol] += from.dc[t][symbol];
      into.ac[t][symbol] += from.ac[t][symbol];
    }
  }
}

void BuildOptimalTables(j_compress_ptr cinfo, SymbolCounts& counts) {
  bool builtDc[NUM_HUFF_TBLS] = {};
  bool builtAc[NUM_HUFF_TBLS] = {};
  const auto build = [cinfo](JHUFF_TBL*& table, long* frequencies, bool& built) {
    // Components may share a table; a second build would read counts already consumed.
    if (built) return;
    if (table == nullptr) table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_gen_optimal_table(cinfo, table, frequencies);
    built = true;
  };
  for (int ci = 0; ci < cinfo->num_components; ++ci) {
    const jpeg_component_info& component = cinfo->comp_info[ci];
    build(cinfo->dc_huff_tbl_ptrs[component.dc_tbl_no], counts.dc[component.dc_tbl_no], builtDc[component.dc_tbl_no]);
    build(cinfo->ac_huff_tbl_ptrs[component.ac_tbl_no], counts.ac[component.ac_tbl_no], builtAc[component.ac_tbl_no]);
  }
}

}  // namespace nv
