// Converting pictures: one file from Explorer's file verb, and a folder's
// batch.
#include "driver/async_click.h"
#include "driver/picture_reader.h"
#include "program_test.h"

namespace e2e {
namespace {

using SingleFileTest = ProgramTest;

// Covers the whole path of the file verb: the window opens for one picture, the button is pressed,
// and the program must write the JPEG, store its settings and end without a message.
TEST_F(SingleFileTest, SaveAsJpgWritesTheJpegBesideTheSourceAndEnds) {
  const QuarterPattern cat{48, 32};
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring source = WritePicture(pictures, L"cat.bmp", cat);
  HWND save = StartWithControl(L"/" + source, L"Save as JPG").control;
  ASSERT_TRUE(save);

  // The click is sent from its own thread because the handler ends the program; this thread stays
  // free to record message boxes while it waits.
  AsyncClick click(save);
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end after \"Save as JPG\"";
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messagesSeen_.empty()) << "unexpected message: " << Narrow(messagesSeen_.front());

  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
  EXPECT_EQ(ListFolder(pictures), (std::vector<std::wstring>{L"cat.bmp", L"cat.jpg"}));
  // The temporary bitmap is looked for in the program's folder, not beside the picture, so the
  // folder listing above would not reveal it.
  EXPECT_FALSE(FileExists(JoinPath(ProgramFolder(), L"~temp.BMP"))) << "the temporary bitmap was left behind";
  ExpectSettingsWritten(DefaultsWritten());
}

// With DefaultQuality set to "1" the program must convert with the stored quality and end by
// itself. The settings are stored before Start because the program reads them at start-up.
TEST_F(SingleFileTest, UseThisAsDefaultConvertsAtOnceWithoutAWindow) {
  StoreSetting("DefaultQuality", "1");
  StoreSetting("LastQualityUsed", "60");
  const QuarterPattern cat{40, 24};
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring source = WritePicture(pictures, L"cat.tga", cat);
  ASSERT_TRUE(Start(L"/" + source));

  bool windowSeen = false;
  bool ended = WaitUntil(
      [&] {
        // Once seen, the window stays recorded, so one that opens and closes again between start
        // and exit still fails the test if a poll catches it.
        windowSeen = windowSeen || FindMainWindow(child_.Id()) != nullptr;
        return !child_.Running();
      },
      kExitTimeoutMs);
  ASSERT_TRUE(ended) << "the program did not end by itself";
  EXPECT_FALSE(windowSeen) << "the window was shown";
  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
  // The order is that of the Settings fields: DefaultQuality, LastQualityUsed, LastBatchType,
  // DefaultBatchType, PromptBatchOverwrite. The two stored values must come back unchanged, and
  // the flags this test leaves alone are expected as "0", not as empty text.
  ExpectSettingsWritten({"1", "60", kAllFormats, "0", "0"});
}

// A picture without an extension (opened with "Open with" or from a
// command line) is written beside itself, never as its folder's name in the
// parent folder, even with "Don't prompt for overwrite" ticked.
TEST_F(SingleFileTest, PictureWithoutAnExtensionIsWrittenBesideIt) {
  StoreSetting("DefaultQuality", "1");
  StoreSetting("PromptBatchOverwrite", "1");
  const QuarterPattern cat{48, 32};
  std::wstring demo = NewFolder(L"demo");
  std::wstring year = JoinPath(demo, L"2024");
  ASSERT_TRUE(CreateDirectoryW(year.c_str(), nullptr));
  const std::vector<std::uint8_t> parentsJpeg = {'n', 'o', 't', ' ', 'y', 'o', 'u', 'r', 's'};
  // This file lies exactly where a wrong output name would land: cutting demo\2024\IMG at its last
  // backslash and adding .jpg gives demo\2024.jpg. Its content is plain text, so a conversion
  // written over it would change the bytes.
  ASSERT_TRUE(WriteBytes(JoinPath(demo, L"2024.jpg"), parentsJpeg));
  std::wstring withExtension = WritePicture(year, L"IMG.bmp", cat);
  std::wstring source = JoinPath(year, L"IMG");
  // The picture is made under a .bmp name and then renamed, so the content is a real picture and
  // only the name lacks an extension.
  ASSERT_TRUE(MoveFileW(withExtension.c_str(), source.c_str()));

  ASSERT_TRUE(Start(L"/" + source));
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end by itself";
  EXPECT_TRUE(messagesSeen_.empty()) << "unexpected message: " << Narrow(messagesSeen_.front());
  EXPECT_EQ(child_.ExitCode(), 0u);

  ExpectJpegOf(JoinPath(year, L"IMG.jpg"), cat);
  EXPECT_EQ(ListFolder(year), (std::vector<std::wstring>{L"IMG", L"IMG.jpg"}));
  EXPECT_EQ(ReadBytes(JoinPath(demo, L"2024.jpg")), parentsJpeg) << "the parent folder's 2024.jpg was replaced";
  EXPECT_EQ(ListFolder(demo), (std::vector<std::wstring>{L"2024", L"2024.jpg"}));
}

using BatchTest = ProgramTest;

// Runs a batch over five generated pictures, a photograph and a text file, started by hand with
// "Convert". The window must outlive the batch, and the settings are checked after it has been
// closed.
TEST_F(BatchTest, ConvertConvertsEveryPictureOfAMixedFolder) {
  std::wstring pictures = NewFolder(L"mixed pictures");
  const struct {
    const wchar_t* source = nullptr;
    const wchar_t* output = nullptr;
    QuarterPattern picture;
  } made[] = {
      {L"bitmap.bmp", L"bitmap.jpg", {48, 32}},         {L"targa.tga", L"targa.jpg", {40, 24}},
      {L"paintbrush.pcx", L"paintbrush.jpg", {32, 48}}, {L"animation.gif", L"animation.jpg", {56, 40}},
      {L"device.dib", L"device.jpg", {24, 16}},
  };
  for (const auto& file : made) WritePicture(pictures, file.source, file.picture);
  // A photograph from a public test suite, beside the made ones.
  ASSERT_TRUE(CopyFileTo(TestData("pillow/bmp/hopper.bmp"), JoinPath(pictures, L"photo.bmp")));
  // A file that is no picture must be passed over without a message and without an output of its
  // own.
  ASSERT_TRUE(WriteBytes(JoinPath(pictures, L"notes.txt"), {'n', 'o', 't', 'e', 's'}));

  const auto [window, convert] = StartWithControl(L"?" + pictures, L"Convert");
  ASSERT_TRUE(convert);
  {
    // The inner block ends the click's life before the window is closed: its destructor waits for
    // the sending thread.
    AsyncClick click(convert);
    bool finished = WaitUntil(
        [&] {
          // A message box or the program's end also stops the wait, so a failed batch is reported
          // at once instead of after the full 120 seconds. The checks below tell the three cases
          // apart.
          if (!OpenMessageBoxes(child_.Id()).empty() || !child_.Running()) return true;
          return click.Done();
        },
        120000);
    ASSERT_TRUE(finished) << "the batch did not finish";
    // Each box is reported as a failure and then cancelled, since an open modal box would keep the
    // click's handler from returning.
    for (const MessageBoxWindow& box : OpenMessageBoxes(child_.Id())) {
      ADD_FAILURE() << "unexpected message: " << Narrow(box.title) << ": " << Narrow(box.text);
      PressButton(box, IDCANCEL);
    }
    ASSERT_TRUE(child_.Running()) << "the program ended during the batch";
  }
  EXPECT_TRUE(IsShown(window)) << "the window closed after the batch";
  ASSERT_TRUE(CloseAndWait(window));

  for (const auto& file : made) ExpectJpegOf(JoinPath(pictures, file.output), file.picture);
  {
    // The photograph has no known pattern to test against, so source and JPEG are both decoded and
    // compared by the mean colour of each quarter.
    PictureReader reader(BuiltLibrary());
    std::optional<DecodedPicture> source = reader.Read(JoinPath(pictures, L"photo.bmp"));
    std::optional<DecodedPicture> jpeg = reader.Read(JoinPath(pictures, L"photo.jpg"));
    ASSERT_TRUE(source && jpeg) << "photo.bmp or photo.jpg does not decode";
    ASSERT_EQ(jpeg->width, source->width);
    ASSERT_EQ(jpeg->height, source->height);
    const int w = source->width, h = source->height;
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        // Multiplying before dividing makes the quarters meet without a gap for odd sizes too: a
        // width of 5 gives the bounds 0 to 2 and 2 to 5. The JPEG has the same size as the source,
        // so the same bounds serve both.
        Rgb expected = source->MeanOf(qx * w / 2, qy * h / 2, (qx + 1) * w / 2, (qy + 1) * h / 2);
        Rgb got = jpeg->MeanOf(qx * w / 2, qy * h / 2, (qx + 1) * w / 2, (qy + 1) * h / 2);
        // JPEG is lossy, so the means may differ a little; 8 is the allowance.
        EXPECT_TRUE(CloseTo(got, expected, 8))
            << "photo quarter " << qx << "," << qy << ": " << Describe(expected) << " became " << Describe(got);
      }
    }
  }
  // Six pictures, their six outputs and notes.txt make 13 names, in the sorted order ListFolder
  // gives. An extra or missing file fails here.
  EXPECT_EQ(ListFolder(pictures),
            (std::vector<std::wstring>{L"animation.gif", L"animation.jpg", L"bitmap.bmp", L"bitmap.jpg", L"device.dib",
                                       L"device.jpg", L"notes.txt", L"paintbrush.jpg", L"paintbrush.pcx", L"photo.bmp",
                                       L"photo.jpg", L"targa.jpg", L"targa.tga"}));
  ExpectSettingsWritten(DefaultsWritten());
}

TEST_F(BatchTest, ChosenFileTypeConvertsOnlyThatType) {
  // The stored type stands in for a choice made in the window: *.gif takes a.gif and must leave
  // b.bmp without an output.
  StoreSetting("LastBatchType", "*.gif");
  std::wstring pictures = NewFolder(L"pictures");
  const QuarterPattern gif{56, 40};
  WritePicture(pictures, L"a.gif", gif);
  WritePicture(pictures, L"b.bmp", {48, 32});
  const auto [window, convert] = StartWithControl(L"?" + pictures, L"Convert");
  ASSERT_TRUE(convert);
  ASSERT_TRUE(ClickAndWait(convert, 60000)) << "the batch did not finish";
  ASSERT_TRUE(CloseAndWait(window));

  ExpectJpegOf(JoinPath(pictures, L"a.jpg"), gif);
  EXPECT_EQ(ListFolder(pictures), (std::vector<std::wstring>{L"a.gif", L"a.jpg", L"b.bmp"}));
  ExpectSettingsWritten({"0", "85", "*.gif", "0", "0"});
}

// Under "All formats" with "Don't prompt for overwrite": a.bmp and a.dib
// both name a.jpg, and the batch keeps both results; a JPEG source is left
// as it is, also where another source's output name falls on it
// (holiday.bmp beside holiday.jpg). The end message says all of it. The
// same batch again makes the same files: a.jpg is a.bmp's own output, byte
// for byte, and a_2.jpg is replaced where it is.
TEST_F(BatchTest, AllFormatsKeepsEveryResultAndLeavesJpegSourcesAlone) {
  // With this flag the batch starts without a click and the program ends by itself, so the test
  // waits for the exit instead of pressing "Convert".
  StoreSetting("DefaultBatchType", "1");
  StoreSetting("PromptBatchOverwrite", "1");
  std::wstring pictures = NewFolder(L"pictures");
  // Three different sizes show which source an output came from: a.jpg must be 48 by 32 and
  // a_2.jpg 24 by 16, so swapped names would fail.
  const QuarterPattern bitmap{48, 32}, device{24, 16}, scan{40, 24};
  WritePicture(pictures, L"a.bmp", bitmap);
  WritePicture(pictures, L"a.dib", device);
  WritePicture(pictures, L"holiday.bmp", scan);
  // The bytes begin as a JPEG does but go on as plain text, so rewriting the file in any way would
  // show in the byte comparison.
  const std::vector<std::uint8_t> holiday = {0xFF, 0xD8, 0xFF, 'a', ' ', 'q', 'u', 'a', 'l', 'i', 't', 'y',
                                             ' ',  '9',  '5',  ' ', 'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l'};
  ASSERT_TRUE(WriteBytes(JoinPath(pictures, L"holiday.jpg"), holiday));
  const std::vector<std::wstring> expected = {L"a.bmp",       L"a.dib",       L"a.jpg",        L"a_2.jpg",
                                              L"holiday.bmp", L"holiday.jpg", L"holiday_2.jpg"};

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // Messages gathered in the first run would otherwise break the count of exactly one in the
    // second.
    messagesSeen_.clear();
    ASSERT_TRUE(Start(L"?" + pictures));
    ASSERT_TRUE(WaitForExitRecordingMessages(120000)) << "the batch did not end by itself";
    EXPECT_EQ(child_.ExitCode(), 0u);
    ExpectJpegOf(JoinPath(pictures, L"a.jpg"), bitmap);
    ExpectJpegOf(JoinPath(pictures, L"a_2.jpg"), device);
    ExpectJpegOf(JoinPath(pictures, L"holiday_2.jpg"), scan);
    EXPECT_EQ(ReadBytes(JoinPath(pictures, L"holiday.jpg")), holiday) << "the JPEG source was replaced";
    EXPECT_EQ(ListFolder(pictures), expected);
    // This must stop the test on failure, because the next line takes the first message.
    ASSERT_EQ(messagesSeen_.size(), 1u) << "expected the end message alone";
    const std::wstring& message = messagesSeen_[0];
    const std::pair<const wchar_t*, const wchar_t*> renamed[] = {{L"a.dib", L"a_2.jpg"},
                                                                 {L"holiday.bmp", L"holiday_2.jpg"}};
    for (const auto& [source, output] : renamed) {
      EXPECT_NE(message.find(L"\"" + JoinPath(pictures, source) + L"\" as \"" + JoinPath(pictures, output) + L"\""),
                std::wstring::npos)
          << Narrow(message);
    }
    // The first run finds only holiday.jpg as a JPEG source. The second also finds the three
    // outputs of the first, a.jpg, a_2.jpg and holiday_2.jpg, which makes 4.
    EXPECT_NE(message.find(run == 1 ? L"already JPEG: 1 file" : L"already JPEG: 4 files"), std::wstring::npos)
        << Narrow(message);
    if (run == 2) {
      EXPECT_NE(message.find(L"Already converted at this quality, left as it was: 1 file."), std::wstring::npos)
          << Narrow(message);
    }
  }
}

}  // namespace
}  // namespace e2e
