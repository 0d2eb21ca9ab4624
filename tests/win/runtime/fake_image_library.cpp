// A stand-in for NViewLib.dll with its exports (the partial one, as an
// older library, without GetHeight and the load status), which remembers what
// it was called with so that the binding's conversions can be checked.
#include <cstdint>
#include <cstring>

namespace {

// What the fake library's exports were last given: like the real library's,
// its exports take no handle.
char lastPath[1024];       // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::int16_t lastQuality;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void Remember(const char* path) {
  std::strncpy(lastPath, path, sizeof lastPath - 1);
  lastPath[sizeof lastPath - 1] = '\0';
}

}  // namespace

extern "C" {

__declspec(dllexport) std::int32_t __stdcall NViewLibLoad(const char* path, std::int16_t showProgress) {
  Remember(path);
  return 0x4000 + showProgress;
}

__declspec(dllexport) std::int16_t __stdcall GetWidth() { return 321; }

#ifndef FAKE_WITHOUT_GET_HEIGHT
__declspec(dllexport) std::int16_t __stdcall GetHeight() { return -7; }
#endif

// Quality 13 stands for a write that fails.
__declspec(dllexport) std::int16_t __stdcall NViewLibSaveAsJPG(std::int16_t quality, const char* path) {
  Remember(path);
  lastQuality = quality;
  return quality == 13 ? 0 : 1;
}

#ifndef FAKE_WITHOUT_GET_HEIGHT
// A path naming "cut" stands for a picture whose end is missing (1), any
// other for a complete one (0).
__declspec(dllexport) std::int16_t __stdcall NViewLibLastLoadStatus() {
  return std::strstr(lastPath, "cut") != nullptr ? 1 : 0;
}
#endif

__declspec(dllexport) const char* __stdcall FakeLastPath() { return lastPath; }
__declspec(dllexport) std::int16_t __stdcall FakeLastQuality() { return lastQuality; }
}
