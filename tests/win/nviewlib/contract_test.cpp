// The contract between the program and the library, held at compile time:
// the library's public header (NViewLib.h) against the DLL's own
// load and save statuses and the program's, number for number, and its pointer types
// against its declarations. A renumbering on one side fails this build.
#include <cstdint>
#include <type_traits>

#include "LoadStatus.h"
#include "conversion/LoadStatus.h"
#include "win32/NViewLib.h"

namespace {

template <typename A, typename B>
constexpr bool Same(A a, B b) {
  return static_cast<std::int16_t>(a) == static_cast<std::int16_t>(b);
}

#define DODO_SAME_STATUS(name)                                                            \
  static_assert(Same(NViewLibLoadStatus::name, nv::LoadStatus::name), "library: " #name); \
  static_assert(Same(NViewLibLoadStatus::name, conversion::LoadStatus::name), "program: " #name)

DODO_SAME_STATUS(Complete);
DODO_SAME_STATUS(Incomplete);
DODO_SAME_STATUS(Missing);
DODO_SAME_STATUS(InUse);
DODO_SAME_STATUS(Empty);
DODO_SAME_STATUS(TooManyPixels);
DODO_SAME_STATUS(TooWide);
DODO_SAME_STATUS(Unsupported);
DODO_SAME_STATUS(Damaged);
DODO_SAME_STATUS(Unreadable);
DODO_SAME_STATUS(NoLoad);
DODO_SAME_STATUS(NotAFile);
DODO_SAME_STATUS(NoMemory);
DODO_SAME_STATUS(DeepSamples);
#undef DODO_SAME_STATUS

#define DODO_SAME_SAVE_STATUS(name)                                                       \
  static_assert(Same(NViewLibSaveStatus::name, nv::SaveStatus::name), "library: " #name); \
  static_assert(Same(NViewLibSaveStatus::name, conversion::SaveStatus::name), "program: " #name)

DODO_SAME_SAVE_STATUS(Written);
DODO_SAME_SAVE_STATUS(NoPicture);
DODO_SAME_SAVE_STATUS(InUse);
DODO_SAME_SAVE_STATUS(FolderInTheWay);
DODO_SAME_SAVE_STATUS(NoMemory);
DODO_SAME_SAVE_STATUS(AccessDenied);
DODO_SAME_SAVE_STATUS(DiskFull);
DODO_SAME_SAVE_STATUS(NoFolder);
DODO_SAME_SAVE_STATUS(WriteError);
DODO_SAME_SAVE_STATUS(NoSave);
DODO_SAME_SAVE_STATUS(BadName);
#undef DODO_SAME_SAVE_STATUS

static_assert(std::is_same_v<decltype(&NViewLibLoad), NViewLibLoadFn>);
static_assert(std::is_same_v<decltype(&GetWidth), NViewLibSizeFn>);
static_assert(std::is_same_v<decltype(&GetHeight), NViewLibSizeFn>);
static_assert(std::is_same_v<decltype(&NViewLibSaveAsJPG), NViewLibSaveAsJpgFn>);
static_assert(std::is_same_v<decltype(&NViewLibLastLoadStatus), NViewLibLastLoadStatusFn>);
static_assert(std::is_same_v<decltype(&NViewLibLastSaveStatus), NViewLibLastSaveStatusFn>);

}  // namespace
