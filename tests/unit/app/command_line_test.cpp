#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using app::Mode;

struct Case {
  const wchar_t* text;
  Mode mode;
  const wchar_t* subject;
};

TEST(ParseCommandLine, ChoosesModeAndSubject) {
  const Case cases[] = {
      {L"", Mode::Setup, L""},
      {L"/C:\\Pictures\\cat.gif", Mode::SingleFile, L"C:\\Pictures\\cat.gif"},
      {L"?C:\\Pictures", Mode::Batch, L"C:\\Pictures"},
      {L"/x?C:\\a", Mode::Batch, L"C:\\a"},                                   // "?" anywhere wins, even after a "/"
      {L"?C:\\a?b", Mode::Batch, L"C:\\a?b"},                                 // a second "?" stays in the folder
      {L"junk/C:\\my pics\\a.bmp", Mode::SingleFile, L"C:\\my pics\\a.bmp"},  // after the first "/"
      {L"C:\\bare\\a.bmp", Mode::SingleFile, L"C:\\bare\\a.bmp"},             // no "/": the whole text
      {L"/C:/a/b.bmp", Mode::SingleFile, L"C:/a/b.bmp"},
      {L"\"/Z:\\my pics\\a.bmp\"", Mode::SingleFile, L"Z:\\my pics\\a.bmp"},  // quoted by a shell
      {L"\"?Z:\\my pics\"", Mode::Batch, L"Z:\\my pics"},
      {L"\"/Z:\\a b.bmp\"  ", Mode::SingleFile, L"Z:\\a b.bmp"},  // blanks after the quote
      {L"?", Mode::Batch, L""},
      {L" ", Mode::SingleFile, L" "},
  };
  for (const auto& c : cases) {
    const app::StartRequest request = app::ParseCommandLine(c.text);
    EXPECT_EQ(request.mode, c.mode) << std::wstring(c.text).size();
    EXPECT_EQ(request.subject, c.subject);
  }
}

}  // namespace
