#include "runtime/TextNumbers.h"

#include <cmath>
#include <cstdlib>

namespace rt {

double LeadingNumber(const std::wstring& text) {
  std::string compact;
  for (wchar_t c : text) {
    if (c == L' ' || c == L'\t' || c == L'\n') continue;
    compact += (c < 0x80) ? static_cast<char>(c) : '\x7f';
  }
  // Take the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9') ++i;
    return i - start;
  };
  if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < compact.size() && compact[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return 0.0;
  std::size_t end = i;
  if (i < compact.size() && (compact[i] == 'e' || compact[i] == 'E')) {
    ++i;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
    if (digits() > 0) end = i;
  }
  // strtod in the "C" locale: the full stop is the decimal point everywhere.
  const std::string number = compact.substr(0, end);
  return std::strtod(number.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
}

}  // namespace rt
