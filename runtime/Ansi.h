#pragma once

#include <string>

namespace rt {

// Text is held wide; every call into the registry, the image library or the
// operating system takes the system's ANSI code page (UTF-8 for our program,
// which says so in its manifest).
std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const std::string& text);

}  // namespace rt
