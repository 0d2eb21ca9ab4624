/*
 * Reads binary grey, RGB and PAM files into a Picture of three or four channels, and writes RGB
 * ones. ReadNetpbm takes words from the header in order, checks the numbers and the file's length,
 * and only then copies samples; any failure gives an empty result.
 */
#include "kit/netpbm.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace nv::test {

namespace {

// Header words, skipping white space and comments.
class HeaderReader {
 public:
  explicit HeaderReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // Returns an empty word at the end of the data. It stops on the white space after a word without
  // consuming it, which SamplesStart relies on.
  std::string Word() {
    std::string word;
    while (pos_ < bytes_.size()) {
      const char c = static_cast<char>(bytes_[pos_]);
      if (c == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
        if (!word.empty()) break;
        ++pos_;
      } else {
        word += c;
        ++pos_;
      }
    }
    return word;
  }

  int Number() {
    const std::string word = Word();
    // Nine digits at most keep the value below 2147483647, so stoi cannot overflow. A sign is not
    // a digit, so negative numbers give -1 too.
    if (word.empty() || word.size() > 9 || !std::all_of(word.begin(), word.end(), ::isdigit)) return -1;
    return std::stoi(word);
  }

  // The samples start after the one white-space byte that ends the header.
  std::size_t SamplesStart() const { return pos_ + 1; }

 private:
  // Only a reference, so the bytes must outlive the reader.
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Picture> ReadNetpbm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  HeaderReader header(bytes);
  const std::string magic = header.Word();
  int width = 0, height = 0, depth = 0, maxValue = 0;
  if (magic == "P5" || magic == "P6") {
    width = header.Number();
    height = header.Number();
    maxValue = header.Number();
    depth = magic == "P5" ? 1 : 3;
  } else if (magic == "P7") {
    // An empty key means the data ended before ENDHDR, and stops the loop.
    for (std::string key = header.Word(); key != "ENDHDR" && !key.empty(); key = header.Word()) {
      if (key == "WIDTH") width = header.Number();
      if (key == "HEIGHT") height = header.Number();
      if (key == "DEPTH") depth = header.Number();
      if (key == "MAXVAL") maxValue = header.Number();
      // The value has to be consumed, or it would be read as the next key.
      if (key == "TUPLTYPE") header.Word();
    }
  } else {
    return std::nullopt;
  }
  // A maximum above 255 would mean two bytes per sample. Missing PAM fields are still 0 and fail
  // here.
  if (width <= 0 || height <= 0 || depth < 1 || depth > 4 || maxValue <= 0 || maxValue > 255) return std::nullopt;
  const std::size_t start = header.SamplesStart();
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Bytes after the last sample are allowed.
  if (bytes.size() < start + pixels * static_cast<std::size_t>(depth)) return std::nullopt;
  const bool hasAlpha = depth == 2 || depth == 4;
  const bool grey = depth <= 2;
  Picture p{width, height, {}, hasAlpha ? 4 : 3, maxValue};
  p.samples.resize(pixels * static_cast<std::size_t>(p.channels));
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* s = bytes.data() + start + i * static_cast<std::size_t>(depth);
    std::uint8_t* d = p.samples.data() + i * static_cast<std::size_t>(p.channels);
    d[0] = s[0];
    d[1] = grey ? s[0] : s[1];
    d[2] = grey ? s[0] : s[2];
    if (hasAlpha) d[3] = s[depth - 1];
  }
  return p;
}

// Samples are written unchanged under a fixed header, so the picture must have three channels and
// a maximum of 255.
void WritePpm(const std::filesystem::path& file, const Picture& picture) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.samples.data()),
            static_cast<std::streamsize>(picture.samples.size()));
}

}  // namespace nv::test
