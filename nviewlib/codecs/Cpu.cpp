#include "Cpu.h"

#include <cstdlib>
#include <cstring>

namespace nv::cpu {

namespace {

bool SwitchedOn(const char* value) { return value != nullptr && std::strcmp(value, "1") == 0; }

struct Probed {
  Features features;
  bool forced = false;
};

// libjpeg-turbo reads its variable once, at its first SIMD question.
void ForceLibjpegPlain() {
  // The getenv and setenv here run once, inside the probe's one-time
  // initialisation, before the library has started any thread of its own.
  if (std::getenv(kLibjpegForceNoneVariable) != nullptr) return;  // NOLINT(concurrency-mt-unsafe)
#ifdef _WIN32
  _putenv_s(kLibjpegForceNoneVariable, "1");
#else
  setenv(kLibjpegForceNoneVariable, "1", 0);  // NOLINT(concurrency-mt-unsafe)
#endif
}

Probed ProbeOnce() {
  const char* value = std::getenv(kForceNoneVariable);  // NOLINT(concurrency-mt-unsafe): see ForceLibjpegPlain
  Probed probed{Probe(value), SwitchedOn(value)};
  if (probed.forced) ForceLibjpegPlain();
  return probed;
}

const Probed& Once() {
  static const Probed probed = ProbeOnce();
  return probed;
}

}  // namespace

Features Probe(const char* forceNone) {
  Features features;
  if (SwitchedOn(forceNone)) return features;
#if NV_CPU_X86
  __builtin_cpu_init();
  // int in GCC, bool in clang
  const bool sse2 = __builtin_cpu_supports("sse2");
  const bool ssse3 = __builtin_cpu_supports("ssse3");
  features.sse2 = sse2;
  features.ssse3 = ssse3;
#endif
  return features;
}

bool Has(Feature feature) {
  const Features& features = Once().features;
  switch (feature) {
    case Feature::Sse2:
      return features.sse2;
    case Feature::Ssse3:
      return features.ssse3;
  }
  return false;
}

bool PlainForced() { return Once().forced; }

}  // namespace nv::cpu
