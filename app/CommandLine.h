#pragma once

#include <string>

namespace app {

enum class Mode { Setup, SingleFile, Batch };

struct StartRequest {
  Mode mode = Mode::Setup;
  std::wstring subject;  // the file of single-file mode, the folder of batch mode
};

// Chooses the mode from the command-line text. Empty: setup. Containing "?":
// batch, on the text after the first "?". Otherwise single-file, on the text
// after the first "/" (the whole text when it has none). A text that a shell
// quoted as one argument ("/C:\my pics\a.bmp" with its quotes) is taken
// without the enclosing quotes, as Explorer would have passed it.
StartRequest ParseCommandLine(const std::wstring& commandLine);

}  // namespace app
