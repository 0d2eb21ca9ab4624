#pragma once

// The one place where the library asks which processor features its fast
// paths may use. Every fast path has a plain twin that gives the same bytes;
// Has() picks between them, and the switch below makes every one of them
// take the plain twin, for a run that checks or measures the plain code.

// Whether this build has the x86 code paths at all (their intrinsics and
// target attributes); where it does not, Has() is false for every feature.
#if defined(__i386__) || defined(__x86_64__)
#define NV_CPU_X86 1
#else
#define NV_CPU_X86 0
#endif

namespace nv::cpu {

enum class Feature { Sse2, Ssse3 };

// The switch: this variable set to "1" in the environment when the library
// first asks makes Has() false for every feature. It also sets libjpeg-turbo's
// own JSIMD_FORCENONE to "1" (where that is unset), so that libjpeg's SIMD
// stays off too and the whole library runs plain.
inline constexpr const char* kForceNoneVariable = "NVIEWLIB_FORCENONE";
inline constexpr const char* kLibjpegForceNoneVariable = "JSIMD_FORCENONE";

struct Features {
  bool sse2 = false;
  bool ssse3 = false;
};

// What this processor has, or nothing when `forceNone` (the switch's value,
// null when it is unset) is "1".
Features Probe(const char* forceNone);

// The features the fast paths may use: probed once, at the first call (the
// library makes it before its first libjpeg call, so that libjpeg sees the
// switch too), the same from then on and from every thread.
bool Has(Feature feature);
// Whether the switch was set at that first call.
bool PlainForced();

}  // namespace nv::cpu
