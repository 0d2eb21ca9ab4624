#pragma once

#include <windows.h>

#include <string>

namespace rt::win32 {

// The system's own text for an error code, without the trailing line break.
std::wstring SystemErrorText(DWORD code);

// A path that the wide file functions can take whole: an embedded zero
// would make them name a different, shorter path.
bool UsablePath(const std::wstring& path);

// The full path of the running program.
std::wstring ModuleFileName();

}  // namespace rt::win32
