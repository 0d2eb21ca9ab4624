/*
 * Helpers that turn image files and decoder output into one form, tightly packed RGB pictures, so
 * that tests can compare them by pixel. Encoded bytes go through DecodeGif or DecodeJpeg into a
 * canvas and are copied out as a Picture; reference pictures come from PNM files, which external
 * tools can write. Those tools run through the shell, with Python code passed as script files.
 * Scripts go into a scratch folder that lives as long as the process. Comparison yields the worst
 * channel difference, plus a text that locates the first mismatches.
 */
#include "gif_jpeg_test_support.h"

#include <stdlib.h>  // mkdtemp
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace nv::test {

fs::path TestData(const std::string& relative) { return fs::path(DODO_TESTDATA_DIR) / relative; }

fs::path RegressionDir(const std::string& kind) { return fs::path(DODO_REGRESSION_DIR) / kind; }

// A missing folder gives an empty list, not an error. The extension is compared with its dot, as
// in ".gif"; an empty one accepts every regular file.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    if (!extension.empty() && entry.path().extension() != extension) continue;
    files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting keeps runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // Stream buffer iterators read raw bytes; formatted extraction would skip those that look like
  // white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

namespace {

struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "nviewlib-gifjpeg-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
    // folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchFolder() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

fs::path ScratchDir() {
  // Created on the first call and shared by all later ones; the destructor removes the folder with
  // its contents at normal process exit.
  static ScratchFolder folder;
  return folder.path;
}

// Canvas rows hold blue, green, red, while Picture holds red, green, blue, so the outer channels
// swap. Each row is fetched through Row(), so nothing here depends on how rows are spaced in
// memory.
Picture PictureFromCanvas(Canvas& canvas) {
  Picture p;
  p.width = canvas.Width();
  p.height = canvas.Height();
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* in = canvas.Row(y);
    std::uint8_t* out = &p.rgb[static_cast<std::size_t>(y) * p.width * 3];
    for (int x = 0; x < p.width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return p;
}

Decoded DecodeGifBytes(const std::vector<std::uint8_t>& bytes) {
  MemoryCanvas canvas;
  Decoded d;
  d.status = DecodeGif(bytes, canvas);
  // For any other status, Incomplete included, the picture stays empty, so check the status before
  // comparing pixels.
  if (d.status == Status::Ok) d.picture = PictureFromCanvas(canvas);
  return d;
}

Decoded DecodeJpegBytes(const std::vector<std::uint8_t>& bytes, JpegMarkers* markers) {
  MemoryCanvas canvas;
  Decoded d;
  d.status = DecodeJpeg(bytes, canvas, markers);
  if (d.status == Status::Ok) d.picture = PictureFromCanvas(canvas);
  return d;
}

// Accepts binary grey (P5) and colour (P6) with a maximum of 255, one byte per sample; other
// headers or short pixel data give nullopt.
std::optional<Picture> ReadPnm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || (magic != "P5" && magic != "P6") || maxval != 255) {
    return std::nullopt;
  }
  // Exactly one byte is dropped: skipping all white space would also eat leading pixels with
  // values such as 10 or 32.
  in.get();  // the single white space after the header
  const bool grey = magic == "P5";
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * (grey ? 1 : 3));
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return std::nullopt;
  Picture p{width, height, {}};
  if (!grey) {
    p.rgb = std::move(raw);
    return p;
  }
  p.rgb.reserve(raw.size() * 3);
  for (std::uint8_t v : raw) p.rgb.insert(p.rgb.end(), {v, v, v});
  return p;
}

void WritePpm(const fs::path& file, const Picture& picture) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
}

bool HaveTool(const char* path) { return access(path, X_OK) == 0; }

bool HavePillow() {
  // The probe starts Python at most once per process; later calls reuse the answer.
  static const bool have = HaveTool(kPython) && RunShell(std::string(kPython) + " -c 'import PIL.Image'") == 0;
  return have;
}

// Nothing is special to the shell inside single quotes except the quote itself, so that one closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RunShell(const std::string& command) {
  // The braces make the redirection cover the whole command, even a chain of several.
  const int status = std::system(("{ " + command + "; } >/dev/null 2>&1").c_str());
  // -1 means that the shell could not be started or did not exit normally; it cannot collide with
  // an exit code, which is 0 to 255.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool RunPython(const std::string& script) {
  static int counter = 0;
  const fs::path file = ScratchDir() / ("script" + std::to_string(++counter) + ".py");
  {
    std::ofstream out(file);
    out << script;
  }
  return RunShell(std::string(kPython) + " " + Quote(file)) == 0;
}

std::string PythonString(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) {
    if (c == '\\' || c == '\'') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// All jobs share one script and thus one interpreter start. An exception in one job ends the
// script, so later outputs are not written and the result is false.
bool PillowOverWhite(const std::vector<std::pair<fs::path, fs::path>>& jobs) {
  std::ostringstream script;
  script << "from PIL import Image\n"
            "def over_white(src, dst):\n"
            "    im = Image.open(src)\n"
            "    im.seek(0)\n"
            "    if im.mode in ('I', 'I;16', 'I;16B'):\n"  // 16-bit grey PNG references
            "        im = im.point(lambda v: v * (1 / 257)).convert('L')\n"
            "    rgba = im.convert('RGBA')\n"
            "    white = Image.new('RGBA', rgba.size, (255, 255, 255, 255))\n"
            "    Image.alpha_composite(white, rgba).convert('RGB').save(dst, 'PPM')\n";
  for (const auto& [src, dst] : jobs) {
    script << "over_white(" << PythonString(src) << ", " << PythonString(dst) << ")\n";
  }
  return RunPython(script.str());
}

int MaxDifference(const Picture& a, const Picture& b) {
  // 256 exceeds any difference between two bytes, so a size mismatch fails every tolerance up to
  // 255.
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(int{a.rgb[i]} - int{b.rgb[i]}));
  return worst;
}

std::string DescribeDifferences(const Picture& actual, const Picture& expected, int tolerance) {
  std::ostringstream text;
  if (actual.width != expected.width || actual.height != expected.height) {
    text << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
         << expected.height;
    return text.str();
  }
  int shown = 0;
  long count = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const std::uint8_t* a = actual.At(x, y);
      const std::uint8_t* e = expected.At(x, y);
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs |= std::abs(int{a[c]} - int{e[c]}) > tolerance;
      if (!differs) continue;
      ++count;
      // Only the first five differing pixels are listed, but all are counted.
      if (shown++ < 5) {
        text << "(" << x << "," << y << ") got " << int{a[0]} << "," << int{a[1]} << "," << int{a[2]} << " expected "
             << int{e[0]} << "," << int{e[1]} << "," << int{e[2]} << "; ";
      }
    }
  }
  text << count << " pixels differ by more than " << tolerance;
  return text.str();
}

Picture GradientPicture(int width, int height, unsigned seed) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  unsigned state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top byte modulo 25 is 0 to 24, so the noise runs from -12 to 12. The same seed repeats
      // the same picture.
      const int noise = static_cast<int>((state >> 24) % 25) - 12;
      std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      // The max keeps a picture one pixel wide from dividing by zero. With width 97, x = 96 gives
      // 96 * 255 / 96 = 255.
      const int r = x * 255 / std::max(1, width - 1);
      const int g = y * 255 / std::max(1, height - 1);
      // A diagonal ramp up to 128 plus stripes seven pixels wide that add 0 or 64, which gives
      // sharp edges among the smooth ramps.
      const int b = ((x + y) * 128 / std::max(1, width + height - 2) + (x / 7 % 2) * 64);
      // Without the clamp, 255 + 12 = 267 would wrap to 11 in the cast.
      px[0] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
      px[1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
      px[2] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
    }
  }
  return p;
}

}  // namespace nv::test
