// Outside Windows the ANSI code page is taken to be UTF-8.
#include <cstdint>
#include <type_traits>

#include "Ansi.h"

namespace rt {

namespace {

// A wide character as the code unit it holds, never sign-extended.
std::uint32_t CodeUnit(wchar_t w) { return static_cast<std::make_unsigned_t<wchar_t>>(w); }

}  // namespace

std::string ToAnsi(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = CodeUnit(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      // Where wchar_t has 16 bits, a surrogate pair is joined into one code point before encoding:
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the
      // low half.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
        const std::uint32_t low = CodeUnit(text[i + 1]);
        if (low >= 0xDC00 && low < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    // Past the last Unicode code point there is nothing to encode, so the replacement character
    // stands in.
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromAnsi(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Stays the replacement character for a stray continuation byte, an invalid lead byte or a
    // sequence cut off by the end of the text.
    std::uint32_t c = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > text.size()) {
        len = 1;
      } else {
        // The mask keeps the lead byte's payload: 0x0F for a length of 3, so E2 82 AC builds 0x2,
        // 0x82, then 0x20AC.
        c = b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
          const auto cont = static_cast<unsigned char>(text[i + k]);
          if ((cont & 0xC0) != 0x80) {
            c = 0xFFFD;
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // E2 82 41 gives two replacement characters and then A.
            len = 1;
            break;
          }
          c = (c << 6) | (cont & 0x3F);
        }
      }
    }
    i += len;
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        continue;
      }
    }
    out += static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace rt
