/*
 * Checks the texts, captions, owners and return values of the program's error and warning boxes,
 * and the string loaders. A test makes its calls inside ExpectBoxes, which is told how many boxes
 * to expect, and then reads what they showed from boxes, whose entries run on through the whole
 * test. Ids from 31995 to 31999 have no string, which brings out the fallback texts. The display
 * is one shared object, so a test that needs another flag or owner sets it first.
 */
#include "workspace_fixture.h"

#include <string>

namespace {

class ErrorDisplayTest : public WorkspaceTest {};

TEST_F(ErrorDisplayTest, TechnicalFlagAddsTheModuleAndLineAfterABlankLine) {
  ExpectBoxes(2, [] {
    EXPECT_EQ(SHOW_ERROR(IDS_CANTLOCK, HWND(), 0), IDS_CANTLOCK);
    TheErrorDisplay().SetTechnicalInfo(TRUE);
    EXPECT_TRUE(TheErrorDisplay().GetTechnicalInfo());
    // Called without the macro, so that the file name and line in the expected text are fixed.
    TheErrorDisplay().ShowError(123, "image_record.cpp", IDS_CANTLOCK, HWND(), 0);
  });
  EXPECT_EQ(boxes[0].text, "Can't lock memory");
  EXPECT_EQ(boxes[0].caption, "Tellurix / Image") << "the default title";
  EXPECT_EQ(boxes[1].text, "Can't lock memory\n\n(image_record.cpp Line 123)");
}

TEST_F(ErrorDisplayTest, TheMacrosNameThisFileAndLine) {
  TheErrorDisplay().SetTechnicalInfo(TRUE);
  int line = 0;
  ExpectBoxes(1, [&] {
    // Must stay directly above the macro call: a line put between them would make the expected
    // number wrong.
    line = __LINE__ + 1;
    SHOW_ERROR_NUMBER(IDS_INTERNALERROR, -5, HWND(), 0);
  });
  EXPECT_EQ(boxes[0].text,
            "Internal Error: -5\n\n(error_display_test.cpp Line " + std::to_string(line) + ")");
}

TEST_F(ErrorDisplayTest, MissingMessageAndMissingTitleHaveTheirStandInTexts) {
  ExpectBoxes(2, [] {
    EXPECT_EQ(SHOW_ERROR(31999, HWND(), 0), 31999) << "the id is returned all the same";
    SHOW_ERROR(IDS_CANTFREE, HWND(), 31998);
  });
  EXPECT_EQ(boxes[0].text,
            "There is insufficient memory for this operation, or an invalid error code was "
            "encountered.");
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[1].text, "Can't free memory");
}

TEST_F(ErrorDisplayTest, BoxesGoOverTheOwnersLastActivePopupUnlessAnOwnerIsGiven) {
  HWND frame = NewFrame();
  TheErrorDisplay().Init(hInst, frame, IDS_PROGRAMTITLE, FALSE);
  // Owned by the frame and made after it, so it is the frame's last active popup until it is
  // destroyed; the third box then falls back to the frame.
  HWND tool = NewFrame("Tool", frame);
  HWND other = NewFrame("Other");
  ExpectBoxes(3, [&] {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    SHOW_ERROR(IDS_CANTLOCK, other, 0);
    DestroyWindow(tool);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  });
  EXPECT_EQ(boxes[0].owner, tool);
  EXPECT_EQ(boxes[1].owner, other);
  EXPECT_EQ(boxes[2].owner, frame);
}

TEST_F(ErrorDisplayTest, InitReportsAMissingTitleAndAnOwnerThatIsNoWindow) {
  // Both arguments are bad and each gets its own box, the title first. As no title could be
  // loaded, the caption is the plain Error.
  ExpectBoxes(2, [&] { TheErrorDisplay().Init(hInst, HWND(WORD(0x7777)), 31997, TRUE); });
  EXPECT_EQ(boxes[0].text,
            "Internal error or out of memory.  Unable to load default error message title string");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[1].text,
            "Internal error: Invalid window handle passed to error display constructor");
}

TEST_F(ErrorDisplayTest, ALongMessageAndALongInsertAreShownWhole) {
  // Text 30003 is 250 characters around one conversion; the insert is 300
  // characters with format characters of its own.
  std::string insert(300, 'p');
  // Six characters replace six, so the insert keeps its 300. They must come out as written, which
  // shows that the insert is not itself read as a format.
  insert.replace(10, 6, "%s%d%%");
  ExpectBoxes(2, [&] {
    SHOW_ERROR_TEXT(30003, insert.c_str(), HWND(), 0);
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, insert.c_str(), HWND(), 0);
  });
  // The 250 characters are 120 + 2 for the conversion + 128, so the box shows 120 + 300 + 128 =
  // 548.
  EXPECT_EQ(boxes[0].text, std::string(120, 'm') + insert + std::string(128, 'n'));
  EXPECT_EQ(boxes[1].text, "Internal Error: " + insert);
}

TEST_F(ErrorDisplayTest, InsertsFollowTheConversionOfTheMessage) {
  // The program's texts carry one conversion; what stands around it, and any
  // further conversion without an argument, is kept as written.
  ExpectBoxes(3, [] {
    SHOW_ERROR_NUMBER(IDS_INTERNALERROR, -1, HWND(), 0);
    // The message has no conversion, so the argument is dropped. In the next call the argument is
    // null and the conversion becomes empty text.
    SHOW_ERROR_TEXT(30002, "ignored", HWND(), 0);
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, nullptr, HWND(), 0);
  });
  EXPECT_EQ(boxes[0].text, "Internal Error: -1");
  EXPECT_EQ(boxes[1].text, "Text without an insert");
  EXPECT_EQ(boxes[2].text, "Internal Error: ");
}

TEST_F(ErrorDisplayTest, SixRotatingLoadsOverwriteTheFirst) {
  LPSTR first = LoadStringRotating(IDS_CANTLOCK);
  LPSTR results[5];
  for (LPSTR& r : results) r = LoadStringRotating(IDS_CANTFREE);
  // The five buffers are used in turn, so a returned text lasts for four more loads; the fifth one
  // after it overwrites it.
  EXPECT_EQ(first, results[4]) << "the sixth call uses the first's buffer";
  EXPECT_STREQ(first, "Can't free memory");
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(results[i], results[j]) << "five buffers at once";
}

TEST_F(ErrorDisplayTest, AMissingIdIsReportedAndGivesInvalidString) {
  LPSTR text = nullptr;
  ExpectBoxes(1, [&] { text = LoadStringRotating(31996); });
  EXPECT_STREQ(text, "Invalid string");
  EXPECT_EQ(boxes[0].text, "Internal Error: Invalid string");
  LPSTR next = LoadStringRotating(IDS_CANTLOCK);
  LPSTR after = LoadStringRotating(IDS_CANTLOCK);
  EXPECT_STREQ(text, "Invalid string") << "the ring moved past the buffer the text is in";
  EXPECT_NE(next, text);
  EXPECT_NE(after, text);

  LPSTR fixed = nullptr;
  ExpectBoxes(1, [&] { fixed = LoadStringStatic(31996); });
  EXPECT_STREQ(fixed, "Invalid string");
  // Index 1, although this is the only box of the second ExpectBoxes: the list still holds the one
  // from the first.
  EXPECT_EQ(boxes[1].text, "Internal Error: Invalid string");
  // The loader returns the same address each time, so this call also changes the text that fixed
  // points to.
  EXPECT_EQ(LoadStringStatic(IDS_CANTFREE), fixed) << "one static buffer";
  EXPECT_STREQ(fixed, "Can't free memory");
}

TEST_F(ErrorDisplayTest, WarningBoxesOverTheFrame) {
  hWndFrame = NewFrame();
  WarningBox(0, "Nothing");  // shows nothing: a box would fail the test
  ExpectBoxes(1, [] { WarningBox(IDS_CANTLOCK, "Caption"); });
  EXPECT_EQ(boxes[0].text, "Can't lock memory");
  EXPECT_EQ(boxes[0].caption, "Caption");
  EXPECT_EQ(boxes[0].owner, hWndFrame);
  ExpectBoxes(2, [] { WarningBox(31995, "Caption"); });
  EXPECT_EQ(boxes[1].text, "Internal Error: Invalid string");
  EXPECT_EQ(boxes[2].text, "Invalid string");
}

}  // namespace
