#pragma once

#include <cstdint>
#include <vector>

namespace nv {

// The metadata segments of a decoded JPEG that the writer carries into the
// output unchanged: orientation and camera data (APP1, "Exif\0\0...") and the
// colour profile (APP2, "ICC_PROFILE\0" chunks). Each entry is one segment's
// payload without the marker and length bytes, in file order, so that a
// multi-chunk ICC profile keeps its chunk sequence.
struct JpegMarkers {
  std::vector<std::vector<std::uint8_t>> exif;  // APP1 segments whose payload starts "Exif\0\0"
  std::vector<std::vector<std::uint8_t>> icc;   // APP2 segments whose payload starts "ICC_PROFILE\0"

  bool Empty() const { return exif.empty() && icc.empty(); }
  void Clear() {
    exif.clear();
    icc.clear();
  }
};

}  // namespace nv
