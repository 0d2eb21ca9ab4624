/*
 * Clamps the text's number before rounding it, so 84.5 gives 84 and 250 gives 100.
 */
#include "conversion/Quality.h"

#include <algorithm>

#include "runtime/TextNumbers.h"

namespace conversion {

int QualityFromText(const std::wstring& text) {
  const double value = std::clamp(rt::LeadingNumber(text), 1.0, 100.0);
  return static_cast<int>(rt::RoundHalfEven(value));
}

}  // namespace conversion
