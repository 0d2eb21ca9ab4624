#pragma once

#include <string>

namespace conversion {

// The quality the program uses for a text: its leading number brought to
// 1..100 and rounded halves to even, the same integer the scroll bar shows.
int QualityFromText(const std::wstring& text);

}  // namespace conversion
