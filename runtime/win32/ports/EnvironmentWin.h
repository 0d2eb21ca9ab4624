#pragma once

#include <string>

#include "runtime/Platform.h"

namespace rt::win32 {

// The command line less the program's name: the program token (quoted or
// not) and the blanks after it are skipped, the rest is kept exactly.
std::wstring ArgumentsAfterProgramName(const std::wstring& commandLine);

class EnvironmentWin final : public Environment {
 public:
  std::wstring CommandLine() override;
  std::wstring AppPath() override;
  std::wstring AppExeName() override;
  double TwipsPerPixelX() override;
  double TwipsPerPixelY() override;
  std::wstring SystemDirectory() override;
  bool StartHidden(const std::wstring& commandLine) override;

 private:
  // Screen resolution in dots per inch, read once: the program is system
  // aware, so it does not change while the program runs.
  void ReadResolution();
  int dpiX_ = 0;
  int dpiY_ = 0;
};

}  // namespace rt::win32
