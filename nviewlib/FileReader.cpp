// What both sides of FileReader share: the buffer and its reuse.
#include "FileReader.h"

namespace nv {

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }
}  // namespace

bool NamesDevice(const std::wstring& path) {
  // \\.\COM1, //./pipe/x: the device namespace, whatever follows.
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'.' && IsSeparator(path[3])) {
    return true;
  }
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1]) && !(start == 2 && path[1] == L':')) --start;
  std::wstring stem;
  for (std::size_t i = start; i < path.size() && path[i] != L'.' && path[i] != L':'; ++i) stem += Upper(path[i]);
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* name : kNames) {
    if (stem == name) return true;
  }
  // COM1..COM9 and LPT1..LPT9, and the superscript digits Windows takes too.
  if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0)) {
    const wchar_t digit = stem[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
  }
  return false;
}

bool FileReader::Reserve(std::size_t size) {
  if (size <= capacity_) return true;
  // The old buffer goes first, so the two are never held at once.
  Release();
  // Not value-initialised: the reads fill what is used, and a fresh large
  // block then costs no pass of zeroes.
  std::size_t capacity = 0;
  std::unique_ptr<std::uint8_t[], GiveBackBlock> larger(
      static_cast<std::uint8_t*>(TakeLargeBlock(blocks_, size, &capacity)), GiveBackBlock{blocks_});
  if (!larger) return false;
  buffer_ = std::move(larger);
  capacity_ = capacity;
  return true;
}

void FileReader::Recycle() {
  size_ = 0;
  if (capacity_ > kKeptBytes) Release();
}

void FileReader::Release() {
  buffer_.reset();
  capacity_ = 0;
  size_ = 0;
}

}  // namespace nv
