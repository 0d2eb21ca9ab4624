// The library's one processor probe and its switch: "1" turns every fast path
// off, and a run with the switch set (the *_plain test entries) runs plain
// throughout, libjpeg included.
#include "codecs/Cpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

bool SwitchSetForThisRun() {
  const char* value = std::getenv(nv::cpu::kForceNoneVariable);  // NOLINT(concurrency-mt-unsafe): no threads yet
  return value != nullptr && std::strcmp(value, "1") == 0;
}

TEST(CpuProbe, OnlyTheSwitchSetToOneTurnsEveryFeatureOff) {
  const nv::cpu::Features hardware = nv::cpu::Probe(nullptr);
  struct Case {
    const char* value;
    bool forced;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"yes", false}, Case{"1", true}}) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    const nv::cpu::Features got = nv::cpu::Probe(c.value);
    EXPECT_EQ(got.sse2, c.forced ? false : hardware.sse2);
    EXPECT_EQ(got.ssse3, c.forced ? false : hardware.ssse3);
  }
#if NV_CPU_X86 && (defined(__SSE2__) || defined(__x86_64__))
  // A build that may assume SSE2 runs only where the processor has it.
  EXPECT_TRUE(hardware.sse2);
#endif
}

TEST(CpuProbe, TheFastPathsSeeTheSwitchOfThisRun) {
  const bool forced = SwitchSetForThisRun();
  EXPECT_EQ(nv::cpu::PlainForced(), forced);
  const nv::cpu::Features expected = nv::cpu::Probe(forced ? "1" : nullptr);
  EXPECT_EQ(nv::cpu::Has(nv::cpu::Feature::Sse2), expected.sse2);
  EXPECT_EQ(nv::cpu::Has(nv::cpu::Feature::Ssse3), expected.ssse3);
  if (forced) {
    // libjpeg-turbo's own switch, set by the first probe where it was unset.
    const char* libjpeg = std::getenv(nv::cpu::kLibjpegForceNoneVariable);  // NOLINT(concurrency-mt-unsafe)
    ASSERT_NE(libjpeg, nullptr);
    EXPECT_STREQ(libjpeg, "1");
  }
}

}  // namespace
