#pragma once

#include <string>

#include "conversion/JpegWriter.h"
#include "conversion/SaveProcedure.h"

namespace conversion {

// True when the loaded picture, written at the quality the text shows, gives
// exactly the bytes of `existing`: that file is then this picture's own
// output of an earlier run (the writer gives the same bytes for the same
// picture and quality), and replacing it would change nothing. The trial is
// written to a temporary file only. A picture that did not load whole is
// never taken for the source of anything.
bool WritesSameAs(const LoadedPicture& picture, const std::wstring& existing, const std::wstring& qualityText,
                  rt::PictureBox& Picture1, const JpegWriterPorts& ports);

}  // namespace conversion
