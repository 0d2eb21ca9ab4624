#pragma once

// Helpers shared by the TGA and PCX tests: decoding into a memory canvas,
// checking hand-built files pixel by pixel, a canvas that counts its
// allocations, reading the netpbm images that reference tools write, running
// those tools, and comparing pictures pixel by pixel.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MemoryCanvas.h"
#include "codecs/Decoder.h"

namespace tgapcx_test {

namespace fs = std::filesystem;

// A picture as plain 8-bit samples, rows top first, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 3;  // 3: B,G,R as decoded; 4: R,G,B,A as a reference tool wrote it
  int maxValue = 255;
  std::vector<std::uint8_t> samples;
  const std::uint8_t* At(int x, int y) const {
    return samples.data() + (static_cast<std::size_t>(y) * width + x) * channels;
  }
};

struct Decoded {
  nv::Status status = nv::Status::Ok;
  Picture picture;  // BGR, valid when status is Ok
};

using Bytes = std::vector<std::uint8_t>;
using Bgr = std::array<int, 3>;
using BgrRows = std::vector<std::vector<Bgr>>;  // top row first

inline constexpr Bgr kWhite = {255, 255, 255};
inline constexpr Bgr kBlack = {0, 0, 0};

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Decoded Decode(nv::DecodeFn decode, const std::vector<std::uint8_t>& bytes) {
  nv::MemoryCanvas canvas;
  Decoded result;
  result.status = decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()), canvas);
  if (result.status != nv::Status::Ok) return result;
  Picture& p = result.picture;
  p.width = canvas.Width();
  p.height = canvas.Height();
  p.samples.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = canvas.Row(y);
    std::copy(row, row + static_cast<std::size_t>(p.width) * 3,
              p.samples.begin() + static_cast<std::ptrdiff_t>(y) * p.width * 3);
  }
  return result;
}

inline Bgr PixelAt(const Picture& p, int x, int y) {
  const std::uint8_t* s = p.At(x, y);
  return {s[0], s[1], s[2]};
}

// Decodes a hand-built file and checks every pixel against the expected rows.
inline void ExpectDecodedPixels(nv::DecodeFn decode, const Bytes& file, const BgrRows& rows) {
  const Decoded d = Decode(decode, file);
  ASSERT_EQ(d.status, nv::Status::Ok) << nv::StatusText(d.status);
  ASSERT_EQ(d.picture.height, static_cast<int>(rows.size()));
  ASSERT_EQ(d.picture.width, static_cast<int>(rows[0].size()));
  for (int y = 0; y < d.picture.height; ++y) {
    for (int x = 0; x < d.picture.width; ++x) {
      EXPECT_EQ(PixelAt(d.picture, x, y), rows[y][x]) << "pixel " << x << "," << y;
    }
  }
}

// Counts the allocations it is asked for, so a test can show none happened.
class CountingCanvas final : public nv::Canvas {
 public:
  nv::Status Allocate(int width, int height) override {
    ++allocations;
    return inner.Allocate(width, height);
  }
  int Width() const override { return inner.Width(); }
  int Height() const override { return inner.Height(); }
  std::size_t Stride() const override { return inner.Stride(); }
  std::uint8_t* Row(int y) override { return inner.Row(y); }
  int allocations = 0;
  nv::MemoryCanvas inner;
};

// Reads P5 (grey), P6 (RGB) and P7 (PAM: GRAYSCALE, RGB, with or without
// ALPHA) into R,G,B,A samples, keeping the file's maximum value.
inline std::optional<Picture> ReadNetpbm(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::size_t pos = 0;
  auto token = [&]() {
    std::string t;
    while (pos < bytes.size()) {
      const char c = static_cast<char>(bytes[pos]);
      if (c == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!t.empty()) break;
        ++pos;
      } else {
        t += c;
        ++pos;
      }
    }
    return t;
  };
  const std::string magic = token();
  int width = 0, height = 0, depth = 0, maxValue = 0;
  if (magic == "P5" || magic == "P6") {
    width = std::stoi(token());
    height = std::stoi(token());
    maxValue = std::stoi(token());
    depth = magic == "P5" ? 1 : 3;
  } else if (magic == "P7") {
    for (std::string key = token(); key != "ENDHDR" && !key.empty(); key = token()) {
      if (key == "WIDTH") width = std::stoi(token());
      if (key == "HEIGHT") height = std::stoi(token());
      if (key == "DEPTH") depth = std::stoi(token());
      if (key == "MAXVAL") maxValue = std::stoi(token());
      if (key == "TUPLTYPE") token();
    }
  } else {
    return std::nullopt;
  }
  ++pos;  // the one whitespace byte before the samples
  if (width <= 0 || height <= 0 || depth < 1 || depth > 4 || maxValue <= 0 || maxValue > 255) return std::nullopt;
  const std::size_t count = static_cast<std::size_t>(width) * height * depth;
  if (bytes.size() < pos + count) return std::nullopt;
  Picture p;
  p.width = width;
  p.height = height;
  p.channels = 4;
  p.maxValue = maxValue;
  p.samples.resize(static_cast<std::size_t>(width) * height * 4);
  const bool hasAlpha = depth == 2 || depth == 4;
  const bool grey = depth <= 2;
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint8_t* s = bytes.data() + pos + i * depth;
    std::uint8_t* d = p.samples.data() + i * 4;
    d[0] = s[0];
    d[1] = grey ? s[0] : s[1];
    d[2] = grey ? s[0] : s[2];
    d[3] = hasAlpha ? s[depth - 1] : static_cast<std::uint8_t>(maxValue);
  }
  return p;
}

// What our decoder should give for a reference picture: its colours at 8
// bits, composited over white the way every decoder does it.
inline Picture ExpectedBgr(const Picture& reference, bool zeroAlphaIsOpaque) {
  Picture p;
  p.width = reference.width;
  p.height = reference.height;
  p.maxValue = reference.maxValue;
  p.samples.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  bool anyAlpha = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * p.height; ++i) {
    anyAlpha = anyAlpha || reference.samples[i * 4 + 3] != 0;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.width) * p.height; ++i) {
    const std::uint8_t* s = reference.samples.data() + i * 4;
    std::uint8_t alpha = s[3];
    if (reference.maxValue != 255)
      alpha = alpha == reference.maxValue ? 255 : 0;  // none of our tools writes partial alpha below 8 bits
    if (!anyAlpha && zeroAlphaIsOpaque) alpha = 255;
    if (reference.maxValue == 255) {
      nv::PutPixel(p.samples.data() + i * 3, s[2], s[1], s[0], alpha);
    } else {
      // Kept at the tool's depth: compared after scaling ours down.
      const std::uint8_t white = static_cast<std::uint8_t>(reference.maxValue);
      p.samples[i * 3] = alpha ? s[2] : white;
      p.samples[i * 3 + 1] = alpha ? s[1] : white;
      p.samples[i * 3 + 2] = alpha ? s[0] : white;
    }
  }
  return p;
}

// "" when the pictures agree, else the size mismatch or the first pixels
// that differ. A reference at fewer than 8 bits is compared at its depth.
// `significantBits` < 8 compares only the top bits of each sample: decoders
// widen 5-bit colours to 8 bits in different ways (repeating the top bits,
// rounding, truncating), and all of them keep the 5 bits themselves.
// `tolerance` accepts samples that far apart (for files a tool had to round).
inline std::string Difference(const Picture& got, const Picture& want, int significantBits = 8, int tolerance = 0) {
  if (got.width != want.width || got.height != want.height) {
    std::ostringstream s;
    s << "size " << got.width << "x" << got.height << ", expected " << want.width << "x" << want.height;
    return s.str();
  }
  std::ostringstream s;
  int shown = 0;
  long differing = 0;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      const std::uint8_t* g = got.At(x, y);
      const std::uint8_t* w = want.At(x, y);
      bool same = true;
      int scaled[3];
      for (int c = 0; c < 3; ++c) {
        scaled[c] = want.maxValue == 255 ? g[c] : (g[c] * want.maxValue + 127) / 255;
        const int drop = 8 - significantBits;
        const int delta = (scaled[c] >> drop) - (w[c] >> drop);
        same = same && delta <= tolerance && -delta <= tolerance;
      }
      if (same) continue;
      ++differing;
      if (shown++ < 4) {
        s << "(" << x << "," << y << ") BGR " << scaled[0] << "," << scaled[1] << "," << scaled[2] << " expected "
          << int(w[0]) << "," << int(w[1]) << "," << int(w[2]) << "; ";
      }
    }
  }
  if (differing == 0) return "";
  s << differing << " pixels differ";
  return s.str();
}

// A fresh folder under the build's temporary area, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tgapcx-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command, its messages thrown away; true when it succeeded.
inline bool RunCommand(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

inline bool HaveTool(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Debian's own tools, by full path: a stand-in may come first on PATH.
inline const std::string kPython = "/usr/bin/python3";
inline const std::string kConvert = "/usr/bin/convert";
inline std::string Netpbm(const std::string& tool) { return "/usr/bin/" + tool; }

inline bool HavePillow() { return HaveTool(kPython) && RunCommand(kPython + " -c 'import PIL.Image'"); }

// Pillow's own decoding of `input`, as a PAM with alpha (the script is
// written beside the output, so no shell quoting gets in its way).
inline std::optional<Picture> PillowDecode(const fs::path& input, const fs::path& pam) {
  const fs::path script = pam.string() + ".py";
  std::ofstream(script)
      << "import sys\n"
         "from PIL import Image\n"
         "im = Image.open(sys.argv[1]).convert('RGBA')\n"
         "header = 'P7\\nWIDTH %d\\nHEIGHT %d\\nDEPTH 4\\nMAXVAL 255\\nTUPLTYPE RGB_ALPHA\\nENDHDR\\n' % im.size\n"
         "open(sys.argv[2], 'wb').write(header.encode() + im.tobytes())\n";
  if (!RunCommand(kPython + " " + Quote(script) + " " + Quote(input) + " " + Quote(pam))) return std::nullopt;
  return ReadNetpbm(pam);
}

// Runs a netpbm converter (`tool input > output`) and reads its result.
inline std::optional<Picture> NetpbmDecode(const std::string& tool, const fs::path& input, const fs::path& output) {
  if (!RunCommand(Netpbm(tool) + " " + Quote(input) + " > " + Quote(output))) return std::nullopt;
  return ReadNetpbm(output);
}

inline std::string SuitePath(const std::string& relative) { return std::string(DODO_TESTDATA_DIR) + "/" + relative; }

}  // namespace tgapcx_test
