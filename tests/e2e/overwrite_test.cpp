// The question before an existing JPEG is replaced, and the box that turns it
// off.
#include "driver/async_click.h"
#include "program_test.h"

namespace e2e {
namespace {

const std::vector<std::uint8_t> kOlderJpeg = {'a', 'n', ' ', 'o', 'l', 'd', 'e', 'r', ' ', 'c', 'a', 't'};

struct AnswerCase {
  const char* name;
  int answer;  // the button pressed in "Output File Exists"
  // What the folder holds afterwards, besides cat.bmp and cat.jpg.
  bool catJpgReplaced;
  bool numberedCopy;  // cat_2.jpg
};

const AnswerCase kAnswers[] = {
    {"YesReplaces", IDYES, true, false},
    {"NoWritesTheFirstFreeNumberedName", IDNO, false, true},
    {"CancelEndsWithoutWriting", IDCANCEL, false, false},
};

// A folder where cat.bmp has an older cat.jpg beside it: "Save as JPG" on
// cat.bmp meets an existing output.
class OlderJpegTest : public ProgramTest {
 protected:
  void WriteCatBesideOlderJpeg() {
    pictures_ = NewFolder(L"pictures");
    source_ = WritePicture(pictures_, L"cat.bmp", cat_);
    output_ = JoinPath(pictures_, L"cat.jpg");
    ASSERT_TRUE(WriteBytes(output_, kOlderJpeg));
  }

  const QuarterPattern cat_{48, 32};
  std::wstring pictures_;
  std::wstring source_;
  std::wstring output_;
};

class OverwriteQuestionTest : public OlderJpegTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OverwriteQuestionTest, AnswerDecidesWhatIsWritten) {
  const AnswerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(WriteCatBesideOlderJpeg());

  HWND save = StartWithControl(L"/" + source_, L"Save as JPG").control;
  ASSERT_TRUE(save);
  AsyncClick click(save);

  MessageBoxWindow question = WaitForMessageBox();
  ASSERT_TRUE(question.window) << "no question before replacing cat.jpg";
  EXPECT_EQ(Narrow(question.title), Narrow(kOverwriteTitle));
  // The file asked about stands above the question.
  EXPECT_EQ(Narrow(question.text), Narrow(output_ + L"\n\n" + kOverwriteText));
  EXPECT_TRUE(GetDlgItem(question.window, IDYES) && GetDlgItem(question.window, IDNO) &&
              GetDlgItem(question.window, IDCANCEL))
      << "the question lacks Yes, No or Cancel";
  ASSERT_TRUE(PressButton(question, c.answer));
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end after the answer";
  EXPECT_TRUE(messagesSeen_.empty()) << "unexpected message: " << Narrow(messagesSeen_.front());

  if (c.catJpgReplaced) {
    ExpectJpegOf(output_, cat_);
  } else {
    EXPECT_EQ(ReadBytes(output_), kOlderJpeg) << "cat.jpg was changed";
  }
  std::vector<std::wstring> expectedFiles = {L"cat.bmp", L"cat.jpg"};
  if (c.numberedCopy) {
    ExpectJpegOf(JoinPath(pictures_, L"cat_2.jpg"), cat_);
    expectedFiles.emplace_back(L"cat_2.jpg");
  }
  EXPECT_EQ(ListFolder(pictures_), expectedFiles);
  ExpectSettingsWritten(DefaultsWritten());
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestionTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& param) { return param.param.name; });

using DontPromptTest = OlderJpegTest;

TEST_F(DontPromptTest, TickedBoxReplacesWithoutAQuestion) {
  StoreSetting("PromptBatchOverwrite", "1");
  ASSERT_NO_FATAL_FAILURE(WriteCatBesideOlderJpeg());

  HWND save = StartWithControl(L"/" + source_, L"Save as JPG").control;
  ASSERT_TRUE(save);
  AsyncClick click(save);
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end after \"Save as JPG\"";
  EXPECT_TRUE(messagesSeen_.empty()) << "a message came: " << Narrow(messagesSeen_.front());

  ExpectJpegOf(output_, cat_);
  EXPECT_EQ(ListFolder(pictures_), (std::vector<std::wstring>{L"cat.bmp", L"cat.jpg"}));
  ExpectSettingsWritten({"0", "85", kAllFormats, "0", "1"});
}

// While the question is up, the program's window still receives what other
// programs send it. Neither a second "Convert" nor a close may run in the
// middle of the batch: the click is dropped, the close waits for the end.
using BatchQuestionTest = ProgramTest;

TEST_F(BatchQuestionTest, ClicksAndClosesDuringTheQuestionWaitForTheBatch) {
  const QuarterPattern cat{48, 32}, dog{32, 24};
  std::wstring pictures = NewFolder(L"pictures");
  WritePicture(pictures, L"cat.bmp", cat);
  WritePicture(pictures, L"dog.bmp", dog);
  ASSERT_TRUE(WriteBytes(JoinPath(pictures, L"cat.jpg"), kOlderJpeg));
  StoreSetting("LastBatchType", "*.bmp");

  const auto [window, convert] = StartWithControl(L"?" + pictures, L"Convert");
  ASSERT_TRUE(convert);
  AsyncClick click(convert);
  MessageBoxWindow question = WaitForMessageBox();
  ASSERT_TRUE(question.window) << "no question before replacing cat.jpg";

  PostMessageW(convert, BM_CLICK, 0, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  // Give the question's message loop time to deliver both.
  Sleep(500);
  ASSERT_TRUE(child_.Running()) << "the close ended the program in the middle of the batch";
  ASSERT_TRUE(PressButton(question, IDYES));

  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the waiting close did not end the program after the batch";
  EXPECT_TRUE(messagesSeen_.empty()) << "a second batch asked again: " << Narrow(messagesSeen_.front());
  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
  ExpectJpegOf(JoinPath(pictures, L"dog.jpg"), dog);
  ExpectSettingsWritten({"0", "85", "*.bmp", "0", "0"});
}

}  // namespace
}  // namespace e2e
