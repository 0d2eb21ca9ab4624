// The library alone, as the program calls it: NViewLib.dll's exports bound by
// name, one NViewLibLoad and one NViewLibSaveAsJPG per file, in one process.
//
//   dll_bench.exe [-q QUALITY] FOLDER PATTERN
//
// Every file of FOLDER that matches PATTERN is written beside itself as
// JPEG, its name less its last four characters plus ".jpg", as the program
// names it. Prints the files, and the milliseconds spent in the loads and in
// the saves. The exit status is 0 only if every file converted.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using LoadFunction = std::int32_t(__stdcall*)(const char*, std::int16_t);
using SaveFunction = std::int16_t(__stdcall*)(std::int16_t, const char*);

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  int quality = 85;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "-q") {
    quality = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    first = 3;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: dll_bench [-q QUALITY] FOLDER PATTERN\n");
    return 2;
  }
  const HMODULE library = LoadLibraryA("NViewLib.dll");
  const auto load = reinterpret_cast<LoadFunction>(
      reinterpret_cast<void*>(library ? GetProcAddress(library, "NViewLibLoad") : nullptr));
  const auto save = reinterpret_cast<SaveFunction>(
      reinterpret_cast<void*>(library ? GetProcAddress(library, "NViewLibSaveAsJPG") : nullptr));
  if (load == nullptr || save == nullptr) {
    std::fprintf(stderr, "dll_bench: NViewLib.dll or its exports not found\n");
    return 1;
  }
  const std::string folder = argv[first];
  double loadMs = 0, saveMs = 0;
  int failures = 0;
  const std::vector<std::string> names = ListFolder(folder, argv[first + 1]);
  for (const std::string& name : names) {
    std::string source = folder;
    source += "\\";
    source += name;
    const std::string output = source.substr(0, source.size() - std::min<std::size_t>(4, source.size())) + ".jpg";
    LARGE_INTEGER t0, t1, t2;
    QueryPerformanceCounter(&t0);
    const bool loaded = load(source.c_str(), 0) != 0;
    QueryPerformanceCounter(&t1);
    const bool saved = loaded && save(static_cast<std::int16_t>(quality), output.c_str()) != 0;
    QueryPerformanceCounter(&t2);
    loadMs += Milliseconds(t0, t1);
    saveMs += Milliseconds(t1, t2);
    std::fprintf(stderr, "%s load_ms %.1f save_ms %.1f\n", name.c_str(), Milliseconds(t0, t1), Milliseconds(t1, t2));
    if (!saved) {
      std::fprintf(stderr, "dll_bench: %s not converted\n", source.c_str());
      ++failures;
    }
  }
  std::printf("files %zu load_ms %.1f save_ms %.1f\n", names.size(), loadMs, saveMs);
  return failures == 0 && !names.empty() ? 0 : 1;
}
