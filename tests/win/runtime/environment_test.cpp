// What the run time tells the program about itself and the system.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/Ansi.h"
#include "runtime/win32/ports/EnvironmentWin.h"
#include "scratch_folder.h"

namespace {

using dodo_test::ProgramFolder;
using dodo_test::ReadAll;
using dodo_test::ScratchFolder;
using rt::win32::ArgumentsAfterProgramName;

// Compares what the environment object reports with values taken directly from Windows or from the
// test program itself, and checks how it starts other programs. The command line cases are a plain
// table of input and expected rest, run through one function. The remaining tests each build their
// own environment object and share no state. Starting a command is judged by the file the command
// writes, since the call itself returns only whether the start worked.
struct CommandLineCase {
  const wchar_t* line;
  const wchar_t* arguments;
};

TEST(EnvironmentTest, CommandLineLosesOnlyTheProgramNameAndTheBlanksAfterIt) {
  // A quoted name ends at its closing quote, so blanks inside it do not count and arguments may
  // follow at once, as in the "/C:\a.gif" case. An unquoted name ends at the first blank or tab.
  // Blanks after the name go, but those within or behind the arguments stay, and a quote that is
  // never closed takes the whole line as the name.
  const CommandLineCase cases[] = {
      {L"dodozuzado.exe", L""},
      {L"dodozuzado.exe ", L""},
      {L"\"C:\\My Programs\\dodozuzado.exe\"", L""},
      {L"\"C:\\My Programs\\dodozuzado.exe\" /C:\\Pictures\\cat.gif", L"/C:\\Pictures\\cat.gif"},
      {L"\"C:\\My Programs\\dodozuzado.exe\" /C:\\my pics\\a b.bmp", L"/C:\\my pics\\a b.bmp"},
      {L"C:\\p\\dodozuzado.exe ?C:\\Pictures", L"?C:\\Pictures"},
      {L"C:\\p\\dodozuzado.exe    \"/Z:\\my pics\\a.bmp\"  ", L"\"/Z:\\my pics\\a.bmp\"  "},
      {L"dodozuzado.exe\t?C:\\a\t b", L"?C:\\a\t b"},
      {L"\"C:\\p\\dodozuzado.exe\"/C:\\a.gif", L"/C:\\a.gif"},
      {L"\"C:\\unclosed quote /C:\\a.gif", L""},
      {L"", L""},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramName(c.line), c.arguments) << std::string(c.line, c.line + wcslen(c.line));
  }
}

TEST(EnvironmentTest, ProgramFolderAndNameComeFromTheRunningProgram) {
  rt::win32::EnvironmentWin environment;
  EXPECT_EQ(environment.AppPath(), ProgramFolder());
  // Callers have to add the separator themselves when they append a file name.
  EXPECT_NE(environment.AppPath().back(), L'\\');
  EXPECT_EQ(environment.AppExeName(), L"runtime_win_tests");
}

TEST(EnvironmentTest, TwipsPerPixelFollowTheScreenResolution) {
  rt::win32::EnvironmentWin environment;
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_GT(dpiX, 0);
  // An inch has 1440 twips, so a screen of 96 dots per inch gives 15 twips per pixel.
  EXPECT_DOUBLE_EQ(environment.TwipsPerPixelX(), 1440.0 / dpiX);
  EXPECT_DOUBLE_EQ(environment.TwipsPerPixelY(), 1440.0 / dpiY);
}

TEST(EnvironmentTest, SystemDirectoryIsTheSystemsFolder) {
  rt::win32::EnvironmentWin environment;
  char expected[MAX_PATH] = {};
  GetSystemDirectoryA(expected, MAX_PATH);
  EXPECT_EQ(environment.SystemDirectory(), rt::FromAnsi(expected));
  const DWORD attributes = GetFileAttributesW(environment.SystemDirectory().c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(EnvironmentTest, StartHiddenRunsTheCommandWithoutWaitingForIt) {
  rt::win32::EnvironmentWin environment;
  ScratchFolder folder;
  const std::wstring done = folder / L"done.txt";
  // Both paths are quoted because either may contain blanks.
  const std::wstring command =
      L"\"" + environment.SystemDirectory() + L"\\cmd.exe\" /c echo started> \"" + done + L"\"";
  ASSERT_TRUE(environment.StartHidden(command));
  // The command runs on its own; wait for what it writes (generously: Wine
  // may have to start its services first).
  std::string content;
  // At most 600 rounds of 100 ms, so about a minute. The loop looks for the text and not just for
  // the file, because the shell creates the file before echo has written to it.
  for (int i = 0; i < 600 && content.find("started") == std::string::npos; ++i) {
    Sleep(100);
    content = ReadAll(done);
  }
  EXPECT_NE(content.find("started"), std::string::npos);
}

TEST(EnvironmentTest, StartHiddenOfAMissingProgramFails) {
  rt::win32::EnvironmentWin environment;
  ScratchFolder folder;
  // A start that fails must show in the returned value, for a program that is not there as for an
  // empty command.
  EXPECT_FALSE(environment.StartHidden(L"\"" + (folder / L"missing.exe") + L"\" /c"));
  EXPECT_FALSE(environment.StartHidden(L""));
}

}  // namespace
