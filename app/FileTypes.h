/*
 * Holds the all-types pattern, which Batch_Click also compares with the list's pattern.
 */
#pragma once

#include <string>

namespace app {

inline const std::wstring kAllFormatsPattern = L"*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle";

}  // namespace app
