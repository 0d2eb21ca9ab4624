// The benchmark's driver: loads each picture file through the library core
// and saves it as JPEG, one after another, as a batch conversion does.
//
//   convert_bench [-q QUALITY] OUTPUT_DIR FILE...
//
// Each FILE is written as OUTPUT_DIR/<its name>.jpg. The exit status is 0
// only if every file converted.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Library.h"
#include "MemoryCanvas.h"

namespace {

// A quality of 1 to 100, the whole text a number; anything else is refused
// rather than read as 0.
bool ParseQuality(const char* text, int& quality) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, quality);
  return error == std::errc() && stop == end && quality >= 1 && quality <= 100;
}

}  // namespace

int main(int argc, char** argv) {
  int quality = 85;
  int first = 1;
  bool usable = true;
  if (argc > 2 && std::string(argv[1]) == "-q") {
    usable = ParseQuality(argv[2], quality);
    first = 3;
  }
  if (!usable || argc - first < 2) {
    std::fprintf(stderr, "usage: convert_bench [-q QUALITY] OUTPUT_DIR FILE...\n");
    return 2;
  }
  const std::filesystem::path outputDir = argv[first];
  nv::Library library(nv::MakeMemoryCanvas);
  int failures = 0;
  for (int i = first + 1; i < argc; ++i) {
    const std::filesystem::path input = argv[i];
    const std::filesystem::path output = outputDir / (input.filename().string() + ".jpg");
    nv::Status status = library.Load(input);
    if (status == nv::Status::Ok) status = library.SaveAsJpeg(quality, output);
    if (status != nv::Status::Ok) {
      std::fprintf(stderr, "%s: %s\n", input.string().c_str(), nv::StatusText(status));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
