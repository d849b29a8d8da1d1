// Image arithmetic and the lists of open image windows, on the running
// program's image windows.
#include "fault_runs.h"
#include "pexal_fixture.h"
#include "progress_canceller.h"

#include <files.h>

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <dib_lock.h>
#include <pixor.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {


// The DIB's 256 entries become the grey ramp.
HGLOBAL WithGrey(HGLOBAL dib) {
  // The handle stays locked only while this helper runs, so the returned handle can go straight to
  // OpenDibWindow. The DIB must have a full table of 256 entries: with fewer, the loop would write
  // over the pixels.
  DibLock d(dib);
  for (int i = 0; i < 256; ++i) {
    // The colour table follows the 40-byte header, four bytes an entry, so entry 2 starts at byte
    // 48. The fourth byte of the entry keeps its value.
    BYTE* e = d.bytes() + 40 + 4 * i;
    e[0] = e[1] = e[2] = BYTE(i);
  }
  return dib;
}

// Pixel (x, y) of an 8-bit DIB, y counted in storage rows (from the bottom).
int StoredPixel(HGLOBAL dib, int x, int y) {
  DibLock d(dib);
  // Rows are stepped by the stored row length, not the width, because DIB rows are padded to four
  // bytes. The caller keeps x and y inside the image; nothing is checked here.
  return d.bits()[y * d.layout().rowBytes + x];
}

// The rule that CombinePixelRow is measured against. Subtraction is shifted and halved to fit a
// byte: 0 - 255 gives 0, 255 - 0 gives 255, and equal values give 255 / 2 = 127. The sum before
// halving is never negative, so the division always rounds down. Any op other than add or subtract
// is treated as average.
int Reference(int s, int d, short op) {
  if (op == IMAGEMATH_ADD) return s + d > 255 ? 255 : s + d;
  if (op == IMAGEMATH_SUBTRACT) return (s - d + 255) / 2;
  return (s + d) / 2;
}

// The index itself supplies the operands: its low byte is s and its next byte is d, so the first
// 65536 elements hold each pair once. The 7 extra elements make the length odd, so a routine that
// works in blocks also has a remainder to finish.
TEST(CombineRows, EveryPairOfValuesMatchesTheScalarRule) {
  std::vector<BYTE> s(65536 + 7), d(s.size()), out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = BYTE(i & 0xFF);
    d[i] = BYTE((i >> 8) & 0xFF);
  }
  for (short op : {IMAGEMATH_ADD, IMAGEMATH_SUBTRACT, IMAGEMATH_AVERAGE}) {
    CombinePixelRow(s.data(), d.data(), out.data(), s.size(), op);
    for (size_t i = 0; i < s.size(); ++i)
      ASSERT_EQ(out[i], Reference(s[i], d[i], op)) << "op " << op << " s " << int(s[i]) << " d " << int(d[i]);
  }
  const BYTE zero = 0, full = 255;
  // Starts at a value that none of the three calls should give, so a call that writes nothing
  // fails the first check.
  BYTE r = 1;
  CombinePixelRow(&zero, &full, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 0);
  CombinePixelRow(&full, &zero, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 255);
  CombinePixelRow(&full, &full, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 127);
}

// Adds nothing to PexalTest; it only gives these tests a suite name of their own.
class ImageOpsTest : public PexalTest {};

// The two sizes differ in opposite directions, 640 x 480 against 512 x 512, so the expected 512 x
// 480 takes its width from one image and its height from the other. The constant 10 in the
// destination leaves the source pixel as the only unknown in each result.
TEST_F(ImageOpsTest, CombiningAlignsTheBottomLeftCornersAndRefusesOtherDepths) {
  LONG width = 0, height = 0;
  int corner = -1, top = -1;
  // Non-null start values, so that the null results expected below must really have been returned
  // by the calls.
  HGLOBAL fromDeep = HGLOBAL(1), fromFour = HGLOBAL(1);
  size_t before = 0, after = 0;
  ASSERT_EQ(Run("", [&] {
              HGLOBAL s = NewTestDib(640, 480, 8, 256, [](int x, int y) { return (x + y) & 0xFF; });
              HGLOBAL d = NewTestDib(512, 512, 8, 256, [](int, int) { return 10; });
              // The inputs stay with the caller: d is used again in the later calls, and both are
              // freed at the end of the run.
              HGLOBAL r = CombineImages(hWndFrame, s, d, IMAGEMATH_AVERAGE);
              ASSERT_TRUE(r);
              BITMAPINFOHEADER bi{};
              DIBINFO(r, &bi);
              width = bi.biWidth;
              height = bi.biHeight;
              // Storage row 0 of the source is its picture row 479.
              corner = StoredPixel(r, 0, 0);
              // Storage row 479 is the source's picture row 0, so the source value is 3 and the
              // average is (3 + 10) / 2 = 6. The corner above has source value 479 & 255 = 223 and
              // gives 116.
              top = StoredPixel(r, 3, 479);
              GlobalFree(r);
              // Counted here so that the two refusals can be told from earlier boxes: each must
              // add exactly one.
              before = boxes.size();
              HGLOBAL deep = NEWDIB(0, 8, 8, 24, HGLOBAL());
              HGLOBAL four = NewTestDib(8, 8, 4, 16);
              // The unsuitable depth is the first argument here and the second in the next call,
              // so both operands must be checked.
              fromDeep = CombineImages(hWndFrame, deep, d, IMAGEMATH_ADD);
              fromFour = CombineImages(hWndFrame, d, four, IMAGEMATH_ADD);
              after = boxes.size();
              for (HGLOBAL h : {s, d, deep, four}) GlobalFree(h);
            }),
            0);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(corner, ((0 + 479) % 256 + 10) / 2);
  EXPECT_EQ(top, ((3 + 0) + 10) / 2);
  EXPECT_EQ(fromDeep, HGLOBAL());
  EXPECT_EQ(fromFour, HGLOBAL());
  ASSERT_EQ(after, before + 2);
  EXPECT_NE(boxes[before].text.find("accessing pixels"), std::string::npos) << boxes[before].text;
}

// Two images share a file name in different folders, so their titles are equal. The lists are
// compared with each other rather than with fixed strings, which leaves the child order itself
// open.
TEST_F(ImageOpsTest, ImageWindowListsFollowChildOrderAndTitlesAreFoundExactly) {
  std::vector<std::string> comboItems, listItems;
  LRESULT comboSel = -1, listSel = -1;
  short count = 0;
  HWND first = HWND(), second = HWND(), found = HWND(), lower = HWND(1);
  ASSERT_EQ(Run("", [&] {
              first = OpenDibWindow(NewTestDib(8, 8, 8, 16), "C:\\A\\SAME.TIF");
              second = OpenDibWindow(NewTestDib(8, 8, 8, 16), "C:\\B\\SAME.TIF");
              OpenDibWindow(NewTestDib(8, 8, 8, 16), "C:\\B\\OTHER.TIF");
              // A plain popup stands in for a dialog: the fill function gets a parent window and a
              // control number, and finds the combo box as 1 and the list box as 2. Neither
              // control has a sort style, so items stay in the order they were added.
              HWND host = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), hInst, nullptr);
              HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 100,
                                        host, HMENU(1), hInst, nullptr);
              HWND list = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 10, 100, host, HMENU(2), hInst, nullptr);
              count = FillImageWindowList(hWndMDIClient, host, 1);
              FillImageWindowList(hWndMDIClient, host, 2);
              // Reads back both controls item by item. The buffer is emptied for each index, so a
              // missing combo item shows up as an empty string.
              for (int i = 0; i < 3; ++i) {
                char text[100] = "";
                SendMessage(combo, CB_GETLBTEXT, i, LPARAM(text));
                comboItems.push_back(text);
                SendMessage(list, LB_GETTEXT, i, LPARAM(text));
                listItems.push_back(text);
              }
              comboSel = SendMessage(combo, CB_GETCURSEL, 0, 0);
              listSel = SendMessage(list, LB_GETCURSEL, 0, 0);
              char title[100] = "";
              GetWindowText(first, title, sizeof title);
              found = FindImageWindowByTitle(hWndMDIClient, title);
              // Only the case of the title changes, so a lookup that ignored case would still find
              // a window and fail the null check below.
              for (char* c = title; *c; ++c) *c = char(tolower(*c));
              lower = FindImageWindowByTitle(hWndMDIClient, title);
              // Destroying the host also destroys its two child controls.
              DestroyWindow(host);
            }),
            0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(comboItems, listItems);
  EXPECT_EQ(comboSel, 0);
  EXPECT_EQ(listSel, 0);
  // Equal titles: the first in child order answers for both.
  HWND firstInOrder = found;
  EXPECT_TRUE(firstInOrder == first || firstInOrder == second);
  EXPECT_EQ(lower, HWND()) << "case counts";
}

// RunImageMath does not return until its dialog closes, so what is to be done in the dialog is
// queued first with whenIdle. The steps share one condition, so their order in the queue decides
// which acts when.
TEST_F(ImageOpsTest, TheMathDialogAppliesInPlaceAndStaysOpen) {
  WORD cancelled = 0, applied = 1;
  std::string source, destination;
  bool stillOpen = false;
  int doubled = -1;
  size_t confirmations = 0;
  ASSERT_EQ(Run("", [&] {
              OpenDibWindow(NewTestDib(16, 4, 8, 256, [](int x, int) { return x * 10; }));
              // No Apply: nothing to keep.
              harness.whenIdle([] { return TopDialogIs("Image Math"); },
                               [&] { harness.pressButton(TopDialog(), 106); });
              // Closing the dialog with button 106 before anything was applied gives IDS_CANCELED.
              // The second run also ends with 106 but must return 0, because one Apply went
              // through.
              cancelled = RunImageMath();
              harness.whenIdle([] { return TopDialogIs("Image Math"); }, [&] {
                HWND dlg = TopDialog();
                char text[100];
                GetDlgItemText(dlg, 103, text, sizeof text);
                source = text;
                GetDlgItemText(dlg, 104, text, sizeof text);
                destination = text;
                harness.check(dlg, IMAGEMATH_ADD);
                // Button 105 applies the sum. The image is both source and destination, so column
                // 15, which holds 150, becomes 300 and is held at 255.
                harness.pressButton(dlg, 105);
              });
              harness.whenIdle([] { return TopDialogIs("Image Math"); }, [&] {
                stillOpen = true;
                // The replaced window is modified: the next Apply asks first.
                answers = {IDNO};
                // Holds the box count before the second Apply; the next step turns it into the
                // number of boxes that Apply showed. With IDNO as the answer the destination is
                // not summed again.
                confirmations = boxes.size();
                harness.pressButton(TopDialog(), 105);
              });
              harness.whenIdle([] { return TopDialogIs("Image Math"); }, [&] {
                confirmations = boxes.size() - confirmations;
                harness.pressButton(TopDialog(), 106);
              });
              applied = RunImageMath();
              // The replaced image is reached through ActiveImageWindow, since the handle from
              // OpenDibWindow was not kept and Apply may have put a new window in its place.
              doubled = StoredPixel(ProcessingDib(ActiveImageWindow), 15, 0);
              answers = {IDNO};
            }),
            0);
  EXPECT_EQ(cancelled, IDS_CANCELED);
  EXPECT_EQ(source, destination) << "one image: both lists hold it";
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(confirmations, 1u);
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(doubled, 255) << "150 + 150 saturates";
}

}  // namespace

namespace {

// A one-bit plane of the image's size with one pixel set.
HGLOBAL NewPlane(int w, int h) {
  // Depth 1 with the set pixel at (1, 1), so the plane must be at least 2 x 2. The pixel keeps the
  // plane from being blank, so that a copy of it can be told from a fresh one.
  HGLOBAL plane = NEWDIB(0, w, h, 1, HGLOBAL());
  PUTDIBPIXEL(plane, 1, 1, 1);
  return plane;
}

std::vector<BYTE> BlockBytes(HGLOBAL h) {
  // Copies the whole block, header and colour table included, so comparing two results covers more
  // than the pixels. The copy is made before the lock ends and stays valid when the handle is
  // changed or freed.
  BlockLock b(h);
  return std::vector<BYTE>(b.bytes(), b.bytes() + b.size());
}

// Planes are put at 0 and 2 with a gap at 1, so the copy has to keep each plane at its index and
// leave the empty one empty. The original is duplicated twice to see the number go up.
TEST_F(ImageOpsTest, DuplicatesAreNumberedModifiedUnsavedAndCarryPlanesAndCalibration) {
  std::string first, second;
  bool modified = false, titled = true, planesEqual = false, flagsEqual = false, calEqual = false;
  bool ownCopies = false, noPlane2 = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(NewTestDib(16, 8, 8, 16, [](int x, int y) { return (x + y) % 16; }));
              // The record is used through a locked pointer, so it is unlocked before
              // DuplicateImage works on the same window and is locked again for the comparison.
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->Ovl[0].plane = NewPlane(16, 8);
              p->Ovl[0].visible = 1;
              p->Ovl[0].color = RGB(255, 0, 0);
              p->Ovl[2].plane = NewPlane(16, 8);
              p->Ovl[2].modified = 1;
              p->Ovl[2].color = RGB(0, 0, 255);
              lstrcpy(p->calibration.lengthUnit, "microns");
              p->calibration.aspectRatio = 1.25;
              UnlockImageRecord(w);
              ASSERT_EQ(DuplicateImage(w), 0);
              // The new window becomes the active one, which is how the test gets hold of it. It
              // must be read before the next DuplicateImage makes another window active.
              HWND d1 = ActiveImageWindow;
              ASSERT_EQ(DuplicateImage(w), 0);
              HWND d2 = ActiveImageWindow;
              char text[100];
              GetWindowText(d1, text, sizeof text);
              first = text;
              GetWindowText(d2, text, sizeof text);
              second = text;
              modified = GetImageWindowInfo(d1, IWI_MODIFIED) != 0;
              titled = GetImageWindowInfo(d1, IWI_TITLED) != 0;
              LPIMAGEPRIVDATA a = LockImageRecord(w);
              LPIMAGEPRIVDATA b = LockImageRecord(d1);
              // Different handles show that the planes are not shared between the windows; the
              // byte comparison after it shows that their contents are still equal.
              ownCopies = b->Ovl[0].plane != a->Ovl[0].plane && b->Ovl[2].plane != a->Ovl[2].plane;
              planesEqual = BlockBytes(b->Ovl[0].plane) == BlockBytes(a->Ovl[0].plane) &&
                            BlockBytes(b->Ovl[2].plane) == BlockBytes(a->Ovl[2].plane);
              noPlane2 = b->Ovl[1].plane == HGLOBAL();
              flagsEqual = b->Ovl[0].visible == 1 && b->Ovl[0].color == RGB(255, 0, 0) &&
                           b->Ovl[2].modified == 1 && b->Ovl[2].color == RGB(0, 0, 255);
              // Compares the structure as a whole, so calibration fields that the test never set
              // must match too.
              calEqual = std::memcmp(&a->calibration, &b->calibration, sizeof(CalibrationData)) == 0;
              UnlockImageRecord(d1);
              UnlockImageRecord(w);
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  // rfind with position 0 can only match at the start, so this asks whether the title begins with
  // "Image". The check comes first because the number is read from the fifth character on.
  ASSERT_EQ(first.rfind("Image", 0), 0u) << first;
  ASSERT_EQ(second.rfind("Image", 0), 0u) << second;
  // Skips the five letters of "Image" and lets atoi stop at the first character that is no digit.
  // Only the difference of one is checked, so the test does not depend on how far the count had
  // already gone.
  EXPECT_EQ(std::atoi(second.c_str() + 5), std::atoi(first.c_str() + 5) + 1) << first << " " << second;
  EXPECT_TRUE(modified);
  EXPECT_FALSE(titled);
  EXPECT_TRUE(ownCopies);
  EXPECT_TRUE(planesEqual);
  EXPECT_TRUE(noPlane2);
  EXPECT_TRUE(flagsEqual);
  EXPECT_TRUE(calEqual);
}

// A paste is placed between two duplicates. If each kind had its own count, the second duplicate
// would follow the first directly; with one count it is two higher.
TEST_F(ImageOpsTest, DuplicatesAndPastedImagesCountOnOneUntitledNumber) {
  std::vector<int> numbers;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(NewTestDib(16, 8, 8, 16));
              // Takes the number from the active window's title, which each operation has just
              // changed. A title of another form is recorded as -1 and fails the checks at the
              // end.
              auto number = [&] {
                char text[100] = "";
                GetWindowText(ActiveImageWindow, text, sizeof text);
                numbers.push_back(std::string(text).rfind("Image", 0) == 0 ? std::atoi(text + 5) : -1);
              };
              ASSERT_EQ(DuplicateImage(w), 0);
              number();
              // The order matters: the clipboard must be open before it is emptied, and emptying
              // it makes this program its owner before data is set. After SetClipboardData the DIB
              // belongs to the clipboard and is not freed here.
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              SetClipboardData(CF_DIB, NewTestDib(8, 8, 8, 16));
              CloseClipboard();
              ASSERT_EQ(PasteImage(hWndFrame), 1);
              number();
              ASSERT_EQ(DuplicateImage(w), 0);
              number();
              answers = {IDNO, IDNO, IDNO, IDNO};
            }),
            0);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_GT(numbers[0], 0);
  EXPECT_EQ(numbers[1], numbers[0] + 1) << "the paste takes the next number";
  EXPECT_EQ(numbers[2], numbers[0] + 2);
}

// The two cases differ only in the title flag and in whether the header states the image size.
// Both must show 977 Kilobytes: 1000 x 1000 bytes are 976.56 times 1024 and are rounded up. With
// the field at 0, the size has to be worked out from the dimensions.
TEST_F(ImageOpsTest, TheInformationDialogDescribesTheImage) {
  struct Case {
    bool titled;
    DWORD sizeImage;  // 0: the header leaves it out
    std::vector<std::string> lines;  // controls 101 .. 112
  };
  const Case cases[] = {
      {false, 1000000,
       {"File: (Never Saved)", "1000 x 1000 pixels,", "8 Color bits per pixel.",
        "Magnification (Zoom): 1.000 ", "Image size: 977 Kilobytes", "Image Unmodified", "",
        "Overlays   \tRed  \tGreen  \tBlue  \tYellow", "", "Created    \tx  \t   \tx  \t ",
        "Displayed  \t   \t   \tx  \t ", "Modified   \t   \t   \t   \t "}},
      {true, 0,
       {"File: C:\\IMAGES\\cells.tif", "1000 x 1000 pixels,", "8 Color bits per pixel.",
        "Magnification (Zoom): 1.000 ", "Image size: 977 Kilobytes", "Image Unmodified", "",
        "Overlays   \tRed  \tGreen  \tBlue  \tYellow", "", "Created    \tx  \t   \tx  \t ",
        "Displayed  \t   \t   \tx  \t ", "Modified   \t   \t   \t   \t "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    ASSERT_EQ(Run("", [&] {
                HGLOBAL dib = NewTestDib(1000, 1000, 8, 16);
                {
                  DibLock d(dib);
                  // The size field is written before the window takes the DIB, and the inner block
                  // ends the lock before OpenDibWindow is called.
                  DibPut32(d.bytes(), DIBH_SIZEIMAGE, c.sizeImage);
                }
                HWND w = OpenDibWindow(dib);
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                p->titled = c.titled;
                // Planes 0 and 2 put the marks of the "Created" line under Red and Blue. Only
                // plane 2 is made visible, so the "Displayed" line has a single mark, under Blue.
                p->Ovl[0].plane = NewPlane(1000, 1000);
                p->Ovl[2].plane = NewPlane(1000, 1000);
                p->Ovl[2].visible = 1;
                UnlockImageRecord(w);
                harness.whenIdle([] { return TopDialogIs("Image Information"); }, [&] {
                  // The controls are numbered without a gap, so the texts are collected in the
                  // order of the expected lines. The buffer is emptied each time, so a control
                  // without text gives an empty string.
                  for (int id = 101; id <= 112; ++id) {
                    char text[200] = "";
                    GetDlgItemText(TopDialog(), id, text, sizeof text);
                    lines.push_back(text);
                  }
                  harness.pressButton(TopDialog(), IDOK);
                });
                ShowImageInformation(w);
              }),
              0);
    EXPECT_EQ(lines, c.lines);
  }
}

// The three cases are a smaller source, an equal one and a larger one. The larger source must be
// refused without touching the destination.
TEST_F(ImageOpsTest, ColourTablesCopyTheSourcesEntriesIntoALargerOrEqualTable) {
  struct Case {
    int sourceColours, destColours;
    WORD result;
  };
  const Case cases[] = {{16, 256, 0}, {256, 256, 0}, {256, 16, IDS_COLOURCOUNTS}};
  for (const Case& c : cases) {
    HGLOBAL s = NewTestDib(4, 4, 8, c.sourceColours);
    HGLOBAL d = NewTestDib(4, 4, 8, c.destColours);
    {
      DibLock dl(d);
      // Fills the destination's table with one byte value, so that copied entries can be told from
      // those left alone.
      std::memset(dl.bytes() + 40, 0x5A, size_t(c.destColours) * 4);
    }
    const auto before = BlockBytes(d);
    // A step is queued only when a refusal is expected. The message box would otherwise hold the
    // call, and in the accepted cases an unused step would be left in the queue.
    if (c.result) harness.whenIdle([] { return TopDialog() != HWND(); }, [&] { harness.answerMessageBox(IDOK); });
    EXPECT_EQ(CopyColorTable(s, d), c.result) << c.sourceColours << " into " << c.destColours;
    const auto after = BlockBytes(d);
    const auto source = BlockBytes(s);
    if (c.result == 0) {
      // For 16 colours into 256, bytes 40 to 103 must come from the source, and everything from
      // byte 104 on, pixels included, must be as before.
      EXPECT_TRUE(std::equal(source.begin() + 40, source.begin() + 40 + c.sourceColours * 4,
                             after.begin() + 40));
      EXPECT_TRUE(std::equal(before.begin() + 40 + c.sourceColours * 4, before.end(),
                             after.begin() + 40 + c.sourceColours * 4))
          << "the destination's other entries and pixels stay";
    } else {
      // The comparison covers the whole block, so a table that was copied in part before the
      // refusal would fail it.
      EXPECT_EQ(after, before);
    }
    GlobalFree(s);
    GlobalFree(d);
  }
}

}  // namespace

namespace {

// The window information comes back as a wider number; only its low 16 bits are the handle, so it
// is cut to a WORD before the cast. Hpal does the same.
HGLOBAL Hdib(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB))); }
HPALETTE Hpal(HWND w) { return HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL))); }

// Reads the title as the window shows it, with the zoom after the file name, such as "A.TIF (1x)".
// The dialogs' lists hold this same text.
std::string TitleOf(HWND w) {
  char text[100] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// Selects the list items with these titles.
void SelectTargets(HWND dlg, const std::vector<std::string>& titles) {
  HWND list = GetDlgItem(dlg, 102);
  for (const std::string& t : titles) {
    // The search starts before the first item and compares whole strings. Each title must be in
    // the list: a failed search gives -1, which LB_SETSEL takes to mean every item.
    const LRESULT i = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(t.c_str()));
    SendMessage(list, LB_SETSEL, TRUE, i);
  }
}

// The dialog is answered three times in one run: with no selection, with the reference alone, and
// with one image that can take the palette and one that cannot. The first two answers each bring a
// message and leave the dialog open for the next step.
TEST_F(ImageOpsTest, StandardizingGivesTargetsTheReferenceColoursAndSkipsWhatCannotShareThem) {
  std::vector<std::string> shown;
  int result = -1;
  bool samePixels = false, sameTable = false, ownPalette = false, fourUnchanged = false;
  bool modified = false;
  ASSERT_EQ(Run("", [&] {
              auto pattern = [](int x, int y) { return (x * 3 + y) % 16; };
              // Whole tables of 256 entries can be shared; a 4-bit image's cannot.
              HWND ref = OpenDibWindow(NewTestDib(16, 8, 8, 256, pattern), "C:\\IMAGES\\A.TIF");
              HWND same = OpenDibWindow(NewTestDib(16, 8, 8, 256, pattern), "C:\\IMAGES\\B.TIF");
              HWND four = OpenDibWindow(NewTestDib(16, 8, 4, 16, pattern), "C:\\IMAGES\\C.TIF");
              ASSERT_TRUE(ref && same && four);
              // Byte copies are taken before the dialog runs, because the window's DIB is the very
              // thing the operation may change.
              const auto fourBytes = BlockBytes(Hdib(four));
              const auto pixelsBefore = BlockBytes(ProcessingDib(same));
              auto when = [] { return TopDialogIs("Standardize Palette"); };
              // Nothing selected, then only the reference.
              harness.whenIdle(when, [&] { harness.pressButton(TopDialog(), IDOK); });
              harness.whenIdle(when, [&] {
                SelectTargets(TopDialog(), {TitleOf(ref)});
                harness.pressButton(TopDialog(), IDOK);
              });
              harness.whenIdle(when, [&] {
                SelectTargets(TopDialog(), {TitleOf(same), TitleOf(four)});
                // The reference is the first title in sort order: A.TIF.
                harness.pressButton(TopDialog(), IDOK);
              });
              result = RunModalDialog(hInst, "STANDPAL", hWndMDIClient, STANDARDPALETTEDLGPROC, 0);
              // The texts are copied inside the run, before anything shown later can add to the
              // boxes. The last three are then the two refused selections and the skipped 4-bit
              // image, in that order.
              for (const ShownBox& b : boxes) shown.push_back(b.text);
              fourUnchanged = BlockBytes(Hdib(four)) == fourBytes;
              // Equal colours: every value maps onto itself.
              DibLock a(ProcessingDib(same));
              samePixels = true;
              // Storage rows run from the bottom while the pattern counts from the top, so in this
              // image of 8 rows storage row y is compared with picture row 7 - y.
              for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                  if (a.bits()[y * a.layout().rowBytes + x] != pattern(x, 7 - y)) samePixels = false;
              DibLock r(Hdib(ref)), s(Hdib(same));
              // The window's own DIB holds 256 two-byte palette indices after its header, not
              // four-byte colours, hence 512 bytes.
              sameTable = std::memcmp(r.bytes() + 40, s.bytes() + 40, 512) == 0;
              ownPalette = Hpal(same) != Hpal(ref);
              modified = GetImageWindowInfo(same, IWI_MODIFIED) != 0;
              (void)pixelsBefore;
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(result, 1);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_NE(shown[shown.size() - 3].find("select one or more images"), std::string::npos);
  EXPECT_NE(shown[shown.size() - 2].find("image on which the standard palette is based"),
            std::string::npos);
  EXPECT_NE(shown.back().find("'C.TIF (1x)' is not an eight bit"), std::string::npos)
      << shown.back();
  EXPECT_TRUE(fourUnchanged);
  EXPECT_TRUE(samePixels);
  EXPECT_TRUE(sameTable) << "the target refers to the reference's palette indices";
  EXPECT_TRUE(ownPalette) << "a copy of the palette";
  EXPECT_TRUE(modified);
}

// No step is queued for the dialog: with a single image open it must end by itself with 0 after
// showing its message. If it stayed open, the call would not return.
TEST_F(ImageOpsTest, StandardizingWantsTwoImages) {
  int result = -1;
  ASSERT_EQ(Run("", [&] {
              OpenDibWindow(NewTestDib(8, 8, 8, 16));
              result = RunModalDialog(hInst, "STANDPAL", hWndMDIClient, STANDARDPALETTEDLGPROC, 0);
            }),
            0);
  EXPECT_EQ(result, 0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("At least two images"), std::string::npos);
}

}  // namespace

namespace {

// Selection mode with its handler installed, whatever mode an earlier run of
// the program left behind.
void EnterSelectionMode() {
  SetSelectionMode(FALSE);
  SetSelectionMode(TRUE);
}

// Drags with the left button from one client point of the window to another.
void Drag(w16::testing::Harness& harness, HWND w, POINT from, POINT to) {
  // The points are given in client coordinates, but the harness moves the mouse on the screen.
  // Both points must lie on a visible part of the window, or another window would get the
  // messages.
  ClientToScreen(w, &from);
  ClientToScreen(w, &to);
  harness.mouseDown(from.x, from.y);
  // A move to the midpoint comes before the final one, so the handler sees the rectangle grow
  // while the button is held, as in a real drag.
  harness.mouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
  harness.mouseMove(to.x, to.y);
  harness.mouseUp(to.x, to.y);
}

// Pixel values start at 1, so a 0 in the image can only come from clearing. One window is taken
// through copy, delete and crop in turn, and the pixels are looked at between the steps.
TEST_F(ImageOpsTest, ASelectionIsCopiedDeletedAndCroppedFromAnyCorner) {
  std::vector<UINT> formats;
  bool shownAfterCopy = false, shownAfterDelete = true, unchangedByCopy = false;
  int clipWidth = 0, clipHeight = 0, clipPixel = -1, cleared = -1, outside = -1;
  LONG cropWidth = 0, cropHeight = 0;
  int cropPixel = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int y) { return x + 32 * (y % 4) + 1; })));
              ASSERT_TRUE(w);
              EnterSelectionMode();
              // Picture rows from the top; from the bottom-right corner to the top-left.
              Drag(harness, w, POINT{12, 9}, POINT{4, 2});
              Pump();
              const auto before = BlockBytes(ProcessingDib(w));
              // Command 2003 copies, 2005 deletes and 2002 cuts. A copy must leave both the
              // selection and every byte of the image as they were.
              ASSERT_EQ(EditImageRegion(w, 2003), 0);
              shownAfterCopy = IsSelectionShown() != 0;
              unchangedByCopy = BlockBytes(ProcessingDib(w)) == before;
              OpenClipboard(hWndFrame);
              // Passing 0 starts the enumeration, and each format found leads to the next until 0
              // comes back. Formats are listed in the order they were put on the clipboard, so the
              // check below also fixes that order.
              for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
              // The handle still belongs to the clipboard. It is read while the clipboard is open
              // and is not freed.
              HGLOBAL clip = HGLOBAL(WORD(GetClipboardData(CF_DIB)));
              BITMAPINFOHEADER bi{};
              if (clip && DIBINFO(clip, &bi)) {
                clipWidth = bi.biWidth;
                clipHeight = bi.biHeight;
                clipPixel = StoredPixel(clip, 0, 0);
              }
              CloseClipboard();
              ASSERT_EQ(EditImageRegion(w, 2005), 0);
              shownAfterDelete = IsSelectionShown() != 0;
              // Storage row 6 is picture row 15 - 6 = 9, so (4, 6) is the bottom-left corner of
              // the selection. Its neighbour at x = 3 lies just outside and must keep 3 + 32 + 1 =
              // 36.
              cleared = StoredPixel(ProcessingDib(w), 4, 6);
              outside = StoredPixel(ProcessingDib(w), 3, 6);
              Drag(harness, w, POINT{1, 1}, POINT{8, 4});
              Pump();
              answers = {IDYES};  // the image was changed by the delete
              CropImage(w);
              Pump();
              // The crop result is a new window, which is active by now; w must not be used after
              // this point.
              HWND fresh = ActiveImageWindow;
              DIBINFO(ProcessingDib(fresh), &bi);
              cropWidth = bi.biWidth;
              cropHeight = bi.biHeight;
              cropPixel = StoredPixel(ProcessingDib(fresh), 0, 0);
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(formats, (std::vector<UINT>{CF_BITMAP, CF_DIB, CF_PALETTE}));
  EXPECT_TRUE(shownAfterCopy);
  EXPECT_TRUE(unchangedByCopy);
  // Both ends of the drag belong to the selection: columns 4 to 12 are 9 pixels and rows 2 to 9
  // are 8.
  EXPECT_EQ(clipWidth, 9);
  EXPECT_EQ(clipHeight, 8);
  // Storage row 0 of the region is picture row 9 (storage row 6), x = 4.
  EXPECT_EQ(clipPixel, 4 + 32 * (9 % 4) + 1);
  EXPECT_FALSE(shownAfterDelete);
  EXPECT_EQ(cleared, 0) << "cleared to the entry nearest black";
  EXPECT_EQ(outside, 3 + 32 * (9 % 4) + 1);
  EXPECT_EQ(cropWidth, 8);
  EXPECT_EQ(cropHeight, 4);
  EXPECT_EQ(cropPixel, 1 + 32 * (4 % 4) + 1) << "picture row 4, x 1";
}

// The first two refusals concern the size of the selection and share one message; the last two
// concern the depth, and crop and cut have different texts. Only the last four boxes are compared,
// so earlier ones do not matter.
TEST_F(ImageOpsTest, OnePixelSelectionsAndOtherDepthsAreRefused) {
  std::vector<std::string> shown;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithGrey(NewTestDib(16, 16, 8, 256, [](int x, int) { return x; })));
              EnterSelectionMode();
              POINT at{5, 5};
              ClientToScreen(w, &at);
              // Pressing and releasing at the same point leaves a selection of a single pixel.
              harness.click(at.x, at.y);
              Pump();
              CropImage(w);
              EditImageRegion(w, 2003);
              HWND four = OpenDibWindow(NewTestDib(16, 16, 4, 16));
              Drag(harness, four, POINT{1, 1}, POINT{6, 6});
              Pump();
              CropImage(four);
              EditImageRegion(four, 2002);
              for (const ShownBox& b : boxes) shown.push_back(b.text);
            }),
            0);
  ASSERT_GE(shown.size(), 4u);
  const size_t n = shown.size();
  EXPECT_EQ(shown[n - 4], shown[n - 3]) << "one message for the one-pixel selection";
  EXPECT_NE(shown[n - 2].find("cropping may only"), std::string::npos) << shown[n - 2];
  EXPECT_NE(shown[n - 1].find("Cut and Copy operations"), std::string::npos) << shown[n - 1];
}

}  // namespace

namespace {

using w16::testing::Harness;

// The folder holds the reference images that the shots below are compared with; the macro is set
// by the build.
std::string DataPath(const char* name) { return std::string(PEXAL_TEST_DATA) + "/" + name; }

// Compares whole windows with stored images, and also works out from the pixels where the
// selection frame lies at zoom 4. The second check tells which edge moved when the stored image no
// longer matches.
TEST_F(ImageOpsTest, TheSelectionFrameAndTheDescriptionLookAsReviewed) {
  std::string frameWhy = "not shot", zoomWhy = "not shot", infoWhy = "not shot";
  bool frameMatches = false, zoomMatches = false, infoMatches = false;
  std::map<int, int> framedColumns, framedRows;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithGrey(NewTestDib(48, 32, 8, 256, [](int x, int y) { return 4 * x + y; })));
              ASSERT_TRUE(w);
              // Sizes and positions are fixed so that the shots always have the same dimensions.
              // The second window starts at x 170, clear of this one's 160 columns, so neither
              // covers the other.
              MoveWindow(w, 0, 0, 160, 120, TRUE);
              EnterSelectionMode();
              Drag(harness, w, POINT{5, 4}, POINT{30, 20});
              Pump();
              UpdateWindow(w);
              frameMatches = Harness::matchesPng(harness.windowImage(w), DataPath("selection_zoom1.png"),
                                                 &frameWhy);
              HWND z = OpenDibWindow(WithGrey(NewTestDib(16, 12, 8, 256, [](int x, int y) { return 12 * x + y; })),
                                     "C:\\IMAGES\\zoom.tif", 4.0);
              MoveWindow(z, 170, 0, 160, 120, TRUE);
              UpdateWindow(z);
              // Keeps what the window showed before the drag. The comparison afterwards finds the
              // frame by difference, without having to know its colours.
              std::vector<std::vector<COLORREF>> plain(60, std::vector<COLORREF>(60));
              for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) plain[y][x] = ShownPixel(harness, z, x, y);
              Drag(harness, z, POINT{9, 9}, POINT{33, 25});
              Pump();
              UpdateWindow(z);
              // Where the frame changed what the window showed, by client
              // column and row.
              for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x)
                  if (ShownPixel(harness, z, x, y) != plain[y][x]) {
                    // Only the keys matter later: the maps are sorted, so the first and last key
                    // are the outermost changed columns and rows. The counts themselves are not
                    // checked.
                    ++framedColumns[x];
                    ++framedRows[y];
                  }
              zoomMatches = Harness::matchesPng(harness.windowImage(z), DataPath("selection_zoom4.png"),
                                                &zoomWhy);
              harness.whenIdle([] { return TopDialogIs("Image Information"); }, [&] {
                infoMatches = Harness::matchesPng(harness.windowImage(TopDialog()),
                                                  DataPath("image_information.png"), &infoWhy);
                harness.pressButton(TopDialog(), IDOK);
              });
              ShowImageInformation(z);
            }),
            0);
  EXPECT_TRUE(frameMatches) << frameWhy;
  EXPECT_TRUE(zoomMatches) << zoomWhy;
  // Image pixels 2..8 across and picture rows 2..6 at zoom 4: the left and
  // top edges on their pixels' first screen column and row, the right and
  // bottom ones 3 screen pixels further out, on the last.
  ASSERT_FALSE(framedColumns.empty());
  // Client point 9 lies in image pixel 9 / 4 = 2, which starts at screen column 8. On the other
  // side 33 / 4 = 8, whose last screen column is 35, and for the rows 25 / 4 = 6 gives 27.
  EXPECT_EQ(framedColumns.begin()->first, 8);
  EXPECT_EQ(framedColumns.rbegin()->first, 8 * 4 + 3);
  EXPECT_EQ(framedRows.begin()->first, 8);
  EXPECT_EQ(framedRows.rbegin()->first, 6 * 4 + 3);
  EXPECT_TRUE(infoMatches) << infoWhy;
}

}  // namespace

namespace {

// Each of the three planes covers one case: plane 0 overlaps the region in part, plane 1 has
// settings but no bitmap, and plane 2 has an extent that lies outside the region.
TEST_F(ImageOpsTest, CropCarriesThePlanesRegionsAndKeepsTheIndexTable) {
  std::vector<BYTE> tableBefore, tableAfter;
  short xMin = 0, xMax = 0, yMin = 0, yMax = 0, missed = 0;
  bool noDeviceCopy = false, plane2Kept = false, plane1Cut = false;
  LONG planeWidth = 0;
  ASSERT_EQ(Run("", [&] {
              // Entries 0 and 1 the same colour: a nearest-colour round trip
              // would turn index 1 into 0.
              HGLOBAL dib = WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x; }));
              {
                DibLock d(dib);
                // Entry 1 starts 4 bytes after the table does. It is made black like entry 0,
                // before the window is opened on the DIB.
                BYTE* e = d.bytes() + 40 + 4;
                e[0] = e[1] = e[2] = 0;
              }
              HWND w = OpenDibWindow(dib);
              MoveWindow(w, 0, 0, 200, 120, TRUE);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              p->Ovl[0].plane = NEWDIB(0, 32, 16, 1, HGLOBAL());
              p->Ovl[0].OvlDD = GlobalAlloc(GHND, 16);  // a stale device copy
              p->Ovl[0].xMin = 6;
              p->Ovl[0].xMax = 30;
              p->Ovl[0].yMin = 0;
              p->Ovl[0].yMax = 3;
              p->Ovl[1].color = RGB(1, 2, 3);  // no plane, its settings only
              p->Ovl[1].visible = 1;
              p->Ovl[2].plane = NEWDIB(0, 32, 16, 1, HGLOBAL());
              p->Ovl[2].xMin = 28;  // right of the region
              p->Ovl[2].xMax = 31;
              p->Ovl[2].yMin = 2;
              p->Ovl[2].yMax = 9;
              {
                DibLock d(p->hdib);
                // Taken from the DIB in the record, whose table is 512 bytes of palette indices.
                // The same bytes are read again after the copy command.
                tableBefore.assign(d.bytes() + 40, d.bytes() + 40 + 512);
              }
              UnlockImageRecord(w);
              EnterSelectionMode();
              // Picture rows 2..12 (storage rows 3..13), columns 4..20.
              Drag(harness, w, POINT{4, 2}, POINT{20, 12});
              Pump();
              // The copy runs between the two readings of the table, so any change it made there
              // and did not undo would show.
              ASSERT_EQ(EditImageRegion(w, 2003), 0);
              p = LockImageRecord(w);
              {
                DibLock d(p->hdib);
                tableAfter.assign(d.bytes() + 40, d.bytes() + 40 + 512);
              }
              UnlockImageRecord(w);
              CropImage(w);
              Pump();
              HWND fresh = ActiveImageWindow;
              ASSERT_NE(fresh, w);
              p = LockImageRecord(fresh);
              // The device copy fitted the old image's size, so the cropped window must start
              // without one.
              noDeviceCopy = p->Ovl[0].OvlDD == HGLOBAL();
              xMin = p->Ovl[0].xMin;
              xMax = p->Ovl[0].xMax;
              yMin = p->Ovl[0].yMin;
              yMax = p->Ovl[0].yMax;
              missed = p->Ovl[2].xMin;
              plane2Kept = p->Ovl[1].plane == HGLOBAL() && p->Ovl[1].color == RGB(1, 2, 3) &&
                           p->Ovl[1].visible == 1;
              BITMAPINFOHEADER bi{};
              // The header is read only if there is a plane; without one bi stays zero, and the
              // width check fails as well.
              plane1Cut = p->Ovl[0].plane && DIBINFO(p->Ovl[0].plane, &bi);
              planeWidth = bi.biWidth;
              UnlockImageRecord(fresh);
              answers = {IDNO};
            }),
            0);
  EXPECT_EQ(tableAfter, tableBefore) << "the index table byte for byte";
  EXPECT_TRUE(noDeviceCopy);
  // The region starts at column 4, so 6 becomes 2. The right end 30 becomes 26 and is cut to 16,
  // the last of the 17 columns.
  EXPECT_EQ(xMin, 2);
  EXPECT_EQ(xMax, 16) << "clipped to the 17 columns";
  EXPECT_EQ(yMin, 0);
  EXPECT_EQ(yMax, 0) << "storage rows 0..3 shifted by 3 and clipped";
  EXPECT_EQ(missed, -1) << "an extent the region misses";
  EXPECT_TRUE(plane2Kept);
  EXPECT_TRUE(plane1Cut);
  EXPECT_EQ(planeWidth, 17);
}

// A strip one pixel wide but several high is allowed after a question, unlike a single pixel. The
// second half checks that a shift-click in another window neither extends nor drops the selection.
TEST_F(ImageOpsTest, NarrowStripsAskAndShiftClicksStayInTheirWindow) {
  size_t narrowAsked = 0;
  bool firstKept = false;
  std::string extendText;
  int whiteCleared = -1;
  ASSERT_EQ(Run("", [&] {
              HWND a = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x + 1; })));
              MoveWindow(a, 0, 0, 150, 100, TRUE);
              HWND b = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x; })),
                                     "C:\\IMAGES\\B.TIF");
              MoveWindow(b, 160, 0, 150, 100, TRUE);
              EnterSelectionMode();
              Drag(harness, a, POINT{3, 2}, POINT{3, 10});  // one column wide
              Pump();
              const size_t before = boxes.size();
              // One No for each of the three commands. The refused delete also leaves the image
              // whole for the second selection.
              answers = {IDNO, IDNO, IDNO};
              CropImage(a);
              EditImageRegion(a, 2003);
              EditImageRegion(a, 2005);
              narrowAsked = boxes.size() - before;
              Drag(harness, a, POINT{2, 2}, POINT{9, 9});
              Pump();
              // A real click would first activate b, which hides a's selection:
              // the message alone, as it reaches b's handler.
              SendMessage(b, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(5, 5));
              SendMessage(b, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, 5));
              Pump();
              if (!boxes.empty()) extendText = boxes.back().text;
              // The frame being shown is not enough: the copy must also succeed on the first
              // window, which shows that the selection still belongs to it.
              firstKept = IsSelectionShown() && EditImageRegion(a, 2003) == 0;
              // This setting decides what a delete clears to. It is put back to 0 right after the
              // delete, so that later tests find the value they expect.
              SetWordSetting(SettingImageWindowBackground, 255);
              EditImageRegion(a, 2005);
              SetWordSetting(SettingImageWindowBackground, 0);
              // Storage row 10 is picture row 15 - 10 = 5, inside the selected rows 2 to 9. The
              // pixel held 4 + 1 = 5 before the delete.
              whiteCleared = StoredPixel(ProcessingDib(a), 4, 10);
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(narrowAsked, 3u) << "crop, copy and delete each ask first";
  EXPECT_NE(extendText.find("Attempt to extend an edit rectangle"), std::string::npos) << extendText;
  EXPECT_TRUE(firstKept);
  EXPECT_EQ(whiteCleared, 255) << "cleared to the entry nearest white";
}

}  // namespace

namespace {

// Takes its base from FaultRunTest, which provides the runs with failing allocations; each test
// below gives it a setup and an operation that reports how it ended.
class ImageOpsFaultTest : public FaultRunTest {};

// A grey image with a plane, its region (picture columns 4..20, rows 2..12)
// selected.
HWND OpenSelected(w16::testing::Harness& harness) {
  // Values run from 1 to 31 + 8 * 15 + 1 = 152, so no pixel is 0 before a cut, and none goes
  // beyond a byte.
  HWND w = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int y) { return x + 8 * y + 1; })));
  MoveWindow(w, 0, 0, 200, 120, TRUE);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  p->Ovl[1].plane = NewPlane(32, 16);
  p->Ovl[1].visible = 1;
  UnlockImageRecord(w);
  EnterSelectionMode();
  Drag(harness, w, POINT{4, 2}, POINT{20, 12});
  Pump();
  return w;
}

// A picture point inside the region, in storage rows.
const int kInsideX = 10, kInsideY = 16 - 1 - 6;

// A crop has to end in one of two ways: the old window is still there, or a complete new one has
// replaced it. Anything between counts as Partly.
TEST_F(ImageOpsFaultTest, CroppingWithoutMemoryKeepsTheImage) {
  std::vector<FaultOutcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              outcomes = FailEachAllocation([&] { return OpenSelected(harness); }, [](HWND w) {
                CropImage(w);
                Pump();
                if (IsWindow(w)) return Ended::Refused;
                HWND fresh = ActiveImageWindow;
                LPIMAGEPRIVDATA p = LockImageRecord(fresh);
                // Columns 4 to 20 make a width of 17. The plane is checked as well, since a new
                // window that lost it for want of memory would not be a complete crop.
                const bool whole = p && p->Ovl[1].plane && GetImageWindowInfo(fresh, IWI_WIDTH) == 17;
                if (p) UnlockImageRecord(fresh);
                return whole ? Ended::Done : Ended::Partly;
              });
            }),
            0);
  ExpectClean(outcomes);
}

// Both commands use the same check, but what counts as a clean failure differs: a failed copy must
// leave no DIB on the clipboard, while a failed cut may leave one as long as the image was not
// cleared.
TEST_F(ImageOpsFaultTest, CopyingAndCuttingWithoutMemoryKeepTheImage) {
  for (WPARAM command : {WPARAM(2003), WPARAM(2002)}) {
    SCOPED_TRACE(command);
    std::vector<FaultOutcome> outcomes;
    ASSERT_EQ(Run("", [&] {
                outcomes = FailEachAllocation([&] { return OpenSelected(harness); }, [&](HWND w) {
                  const WORD result = EditImageRegion(w, command);
                  OpenClipboard(hWndFrame);
                  const bool copied = IsClipboardFormatAvailable(CF_DIB);
                  CloseClipboard();
                  // Looks at both the window's DIB and the processing DIB, since a cut must change
                  // both. The point lies in the selection and held 10 + 8 * 6 + 1 = 59.
                  const bool cleared = StoredPixel(Hdib(w), kInsideX, kInsideY) == 0 &&
                                       StoredPixel(ProcessingDib(w), kInsideX, kInsideY) == 0;
                  // A cut whose clearing fails keeps its copy on the clipboard.
                  if (result) return cleared || (copied && command == 2003) ? Ended::Partly : Ended::Refused;
                  // On reported success the data must be on the clipboard, and after a cut the
                  // pixel must be cleared too. A success without these is Partly.
                  return copied && (command == 2003 || cleared) ? Ended::Done : Ended::Partly;
                });
              }),
              0);
    ExpectClean(outcomes);
  }
}

// Two planes are attached, so there are separate allocations that can fail after the image itself
// has been copied.
TEST_F(ImageOpsFaultTest, DuplicatingWithoutMemoryMakesNoWindow) {
  std::vector<FaultOutcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              outcomes = FailEachAllocation(
                  [] {
                    HWND w = OpenDibWindow(NewTestDib(16, 8, 8, 16, [](int x, int) { return x; }));
                    LPIMAGEPRIVDATA p = LockImageRecord(w);
                    p->Ovl[0].plane = NewPlane(16, 8);
                    p->Ovl[3].plane = NewPlane(16, 8);
                    UnlockImageRecord(w);
                    return w;
                  },
                  [](HWND w) {
                    const short windows = ImageWindowCount;
                    const WORD result = DuplicateImage(w);
                    Pump();
                    // If the count has not changed, the call must have reported an error; a result
                    // of 0 without a window counts as Partly.
                    if (ImageWindowCount == windows) return result ? Ended::Refused : Ended::Partly;
                    HWND fresh = ActiveImageWindow;
                    LPIMAGEPRIVDATA p = LockImageRecord(fresh);
                    const bool whole = result == 0 && p && p->Ovl[0].plane && p->Ovl[3].plane;
                    if (p) UnlockImageRecord(fresh);
                    return whole ? Ended::Done : Ended::Partly;
                  });
            }),
            0);
  ExpectClean(outcomes);
}

// Calls the palette functions directly instead of going through the dialog, so the returned codes
// and the palette handle can be looked at. The standard palette is made from the reference on each
// run.
TEST_F(ImageOpsFaultTest, StandardizingWithoutMemoryLeavesTheTarget) {
  std::vector<FaultOutcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              outcomes = FailEachAllocation(
                  [] {
                    OpenDibWindow(WithGrey(NewTestDib(16, 8, 8, 256, [](int x, int) { return x * 16; })),
                                  "C:\\IMAGES\\REF.TIF");
                    // Other colours than the reference's: the pixels change.
                    return OpenDibWindow(NewTestDib(16, 8, 8, 256, [](int x, int y) { return (x + y) % 16; }),
                                         "C:\\IMAGES\\TARGET.TIF");
                  },
                  [](HWND target) {
                    HWND ref = FindImageWindowByTitle(hWndMDIClient, "REF.TIF (1x)");
                    StandardPalette set{};
                    // Starts with each index mapped to itself.
                    for (int i = 0; i < 256; ++i) set.indexTable[i] = short(i);
                    // A reference that cannot be found gives the non-zero value 1, so the second
                    // call is skipped and the run counts as a refusal.
                    const WORD made = ref ? MakeStandardPalette(Hdib(ref), Hpal(ref), &set, "REF.TIF (1x)") : 1;
                    HPALETTE hpal = Hpal(target);
                    const WORD result =
                        made ? made : StandardizeImagePalette(Hdib(target), &hpal, "TARGET.TIF (1x)", &set);
                    // The set's palette is deleted whatever the result was, if one had been made.
                    // The target's palette is a separate handle and is not touched here.
                    if (set.palette) DeleteObject(set.palette);
                    // The handle is passed by address and may be replaced. After a failure it must
                    // still be the one the window holds, otherwise the target would be half
                    // changed.
                    if (result) return hpal == Hpal(target) ? Ended::Refused : Ended::Partly;
                    LPIMAGEPRIVDATA p = LockImageRecord(target);
                    // The record must hold the handle that came back, since the window's palette
                    // is read from there.
                    p->hpal = hpal;
                    UnlockImageRecord(target);
                    return Ended::Done;
                  });
            }),
            0);
  ExpectClean(outcomes);
}

}  // namespace

namespace {

using w16::testing::Harness;

// Shots named this way are saved for viewing; unlike those under DataPath they are not compared
// with anything.
std::string Shot(const char* name) { return std::string(PEXAL_SCREENSHOT_DIR) + "/" + name; }


// The dialog opens once and is used three times: Apply with the progress box cancelled, Apply
// again to the end, then a look at the result and close. The return value is 0 because the second
// Apply succeeded.
TEST_F(ImageOpsTest, ACancelledSumLeavesTheDestinationAndAnAppliedOneShowsIt) {
  bool cancelled = false;
  bool destinationKept = false;
  size_t cancelBoxes = 0;
  WORD result = 1;
  std::vector<int> sums;
  std::vector<COLORREF> shown;
  ASSERT_EQ(Run("", [&] {
              // Source 0..150 across, destination 100 everywhere.
              HWND a = OpenDibWindow(WithGrey(NewTestDib(64, 32, 8, 256, [](int x, int) { return x * 150 / 63; })),
                                     "C:\\IMAGES\\A.TIF");
              HWND b = OpenDibWindow(WithGrey(NewTestDib(64, 32, 8, 256, [](int, int) { return 100; })),
                                     "C:\\IMAGES\\B.TIF");
              MoveWindow(a, 0, 0, 120, 90, TRUE);
              MoveWindow(b, 130, 0, 120, 90, TRUE);
              // Unmodified: no question comes before the sum's box.
              SetImageWindowInfo(b, 0, IWI_MODIFIED);
              const auto before = BlockBytes(ProcessingDib(b));
              // Also asks for list 103, so a box with the same caption but without that list is
              // not taken for the dialog.
              auto when = [] { return TopDialogIs("Image Math") && GetDlgItem(TopDialog(), 103); };
              // Sets source, destination and operation afresh before each Apply, so the second
              // does not rely on what the dialog kept after the cancelled one.
              auto choose = [&](HWND dlg) {
                harness.selectItem(GetDlgItem(dlg, 103), TitleOf(a));
                harness.selectItem(GetDlgItem(dlg, 104), TitleOf(b));
                harness.check(dlg, IMAGEMATH_ADD);
              };
              std::unique_ptr<ProgressCanceller> canceller;
              harness.whenIdle(when, [&] {
                choose(TopDialog());
                canceller = std::make_unique<ProgressCanceller>();
                cancelBoxes = boxes.size();
                // Posted rather than pressed, so the step goes on to arm the canceller before the
                // sum starts.
                PostMessage(TopDialog(), WM_COMMAND, 105, 0);
                canceller->arm();
              });
              harness.whenIdle(when, [&] {
                cancelled = canceller->done();
                // The canceller is removed before the next Apply, which must run to its end.
                canceller.reset();
                cancelBoxes = boxes.size() - cancelBoxes;
                destinationKept = IsWindow(b) && BlockBytes(ProcessingDib(b)) == before &&
                                  GetImageWindowInfo(b, IWI_MODIFIED) == 0;
                HWND dlg = TopDialog();
                choose(dlg);
                harness.pressButton(dlg, 105);
              });
              harness.whenIdle(when, [&] {
                // The destination is looked up again by its title, because a successful Apply may
                // replace the window that b stands for.
                HWND fresh = FindImageWindowByTitle(hWndMDIClient, TitleOf(a) == "A.TIF (1x)" ? "B.TIF (1x)" : "");
                if (fresh) {
                  MoveWindow(fresh, 130, 0, 120, 90, TRUE);
                  // The values do not depend on the row, so row 5 may be counted from the bottom
                  // here and from the top in the next line. Columns 21, 42 and 63 hold 50, 100 and
                  // 150 in the source, so the sums are 150, 200 and 250.
                  for (int x : {0, 21, 42, 63}) sums.push_back(StoredPixel(ProcessingDib(fresh), x, 5));
                  for (int x : {0, 21, 42}) shown.push_back(ShownPixel(harness, fresh, x, 5));
                }
                UpdateWindow(TopDialog());
                Harness::savePng(harness.screenshot(), Shot("image_math_result.png"));
                harness.pressButton(TopDialog(), 106);
              });
              result = RunImageMath();
              answers = {IDNO, IDNO, IDNO};
            }),
            0);
  EXPECT_TRUE(cancelled) << "the sum's box was cancelled";
  EXPECT_TRUE(destinationKept);
  EXPECT_EQ(cancelBoxes, 1u) << "the cancel message alone";
  EXPECT_EQ(result, 0);
  // 100 + x * 150 / 63, saturated.
  EXPECT_EQ(sums, (std::vector<int>{100, 150, 200, 250}));
  EXPECT_EQ(shown, (std::vector<COLORREF>{RGB(100, 100, 100), RGB(150, 150, 150), RGB(200, 200, 200)}));
}

// Both targets are selected in each run, and only the place of the cancel changes. Cancelled in
// B's search, both stay as they were; cancelled in C's, B keeps its new colours and C is
// unchanged.
TEST_F(ImageOpsTest, ACancelInTheColourSearchKeepsThatTargetAndTheOnesBefore) {
  // The cancel comes in the first target's search (nothing was standardized:
  // the cancel message stays alone) or in the second's.
  for (const char* cancelled : {"B.TIF", "C.TIF"}) {
    SCOPED_TRACE(cancelled);
    const bool first = cancelled[0] == 'B';
    std::string cancelledAt, shownTexts;
    size_t shownAfterOk = 0;
    bool bChanged = false, cKept = false;
    int result = -1;
    answers.clear();  // the last run's exit may have left some
    ASSERT_EQ(Run("", [&] {
                // The reference in greys; the targets in the test colours.
                HWND ref = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x * 8; })),
                                         "C:\\IMAGES\\A.TIF");
                HWND b = OpenDibWindow(NewTestDib(32, 16, 8, 256, [](int x, int) { return x % 16; }),
                                       "C:\\IMAGES\\B.TIF");
                HWND c = OpenDibWindow(NewTestDib(32, 16, 8, 256, [](int x, int) { return x % 16; }),
                                       "C:\\IMAGES\\C.TIF");
                MoveWindow(ref, 0, 0, 100, 80, TRUE);
                MoveWindow(b, 110, 0, 100, 80, TRUE);
                MoveWindow(c, 220, 0, 100, 80, TRUE);
                const auto cBefore = BlockBytes(Hdib(c));
                const auto bBefore = BlockBytes(Hdib(b));
                std::unique_ptr<ProgressCanceller> canceller;
                harness.whenIdle([] { return TopDialogIs("Standardize Palette"); }, [&] {
                  HWND dlg = TopDialog();
                  SelectTargets(dlg, {TitleOf(b), TitleOf(c)});
                  // The dialog is saved in only one of the two runs, since it looks the same in
                  // both. The dialog and its list are painted first so that the shot shows the
                  // selection.
                  if (!first) {
                    UpdateWindow(dlg);
                    UpdateWindow(GetDlgItem(dlg, 102));
                    Harness::savePng(harness.screenshot(), Shot("standardize_palette.png"));
                  }
                  // The canceller is given the start of the progress text with the target's name,
                  // so it can let B's search pass and stop at C's.
                  canceller = std::make_unique<ProgressCanceller>(std::string("Standardizing '") + cancelled);
                  shownAfterOk = boxes.size();
                  PostMessage(dlg, WM_COMMAND, IDOK, 0);
                  canceller->arm();
                });
                result = RunModalDialog(hInst, "STANDPAL", hWndMDIClient, STANDARDPALETTEDLGPROC, 0);
                // The text must be read before the canceller is destroyed in the next line.
                cancelledAt = canceller->text();
                canceller.reset();
                for (size_t i = shownAfterOk; i < boxes.size(); ++i) shownTexts += boxes[i].text + " | ";
                // Turns the start index into a number of boxes. The loop above still needs the
                // index, so this has to come after it.
                shownAfterOk = boxes.size() - shownAfterOk;
                cKept = BlockBytes(Hdib(c)) == cBefore;
                bChanged = BlockBytes(Hdib(b)) != bBefore && GetImageWindowInfo(b, IWI_MODIFIED) != 0;
                answers = {IDNO, IDNO, IDNO};
              }),
              0);
    EXPECT_EQ(cancelledAt, std::string("Standardizing '") + cancelled + " (1x)'");
    // The dialog returns 1 even though the work was cancelled, and also when no target was
    // changed.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shownAfterOk, 1u) << "the cancel message alone: " << shownTexts;
    EXPECT_EQ(bChanged, !first);
    EXPECT_TRUE(cKept);
  }
}

// The four corners have different greys, so a region that is shifted, mirrored or upside down
// would show the wrong values. The greys inside the region go up to 4 * 39 + 27 = 183 and so fit a
// byte.
TEST_F(ImageOpsTest, ACroppedWindowShowsTheRegionAtItsSize) {
  std::vector<COLORREF> corners;
  LONG width = 0, height = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithGrey(NewTestDib(64, 48, 8, 256, [](int x, int y) { return 4 * x + y; })));
              MoveWindow(w, 0, 0, 200, 150, TRUE);
              EnterSelectionMode();
              // Picture columns 8..39, rows 4..27.
              Drag(harness, w, POINT{8, 4}, POINT{39, 27});
              Pump();
              CropImage(w);
              Pump();
              HWND fresh = ActiveImageWindow;
              BITMAPINFOHEADER bi{};
              DIBINFO(ProcessingDib(fresh), &bi);
              width = bi.biWidth;
              height = bi.biHeight;
              // At zoom 1 client points are image pixels, so the corners of the 32 x 24 result are
              // at 0 and 31 across and 0 and 23 down.
              for (POINT p : {POINT{0, 0}, POINT{31, 0}, POINT{0, 23}, POINT{31, 23}})
                corners.push_back(ShownPixel(harness, fresh, p.x, p.y));
              Harness::savePng(harness.windowImage(fresh), Shot("cropped_window.png"));
              answers = {IDNO, IDNO};
            }),
            0);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 24);
  // Picture (8, 4), (39, 4), (8, 27), (39, 27): grey 4x + y.
  EXPECT_EQ(corners, (std::vector<COLORREF>{RGB(36, 36, 36), RGB(160, 160, 160), RGB(59, 59, 59),
                                            RGB(183, 183, 183)}));
}

}  // namespace

namespace {

// Each input is taken through the program's own dispatch (its accelerators
// and menus) before its effect is looked at.
TEST_F(ImageOpsTest, TheMenusAndKeysReachTheImageOperations) {
  // One entry for each command tried. Entries for dialogs are added only when the dialog appears,
  // so the total is checked at the end as well as the flags.
  struct Seen {
    std::string what;
    bool reached;
  };
  std::vector<Seen> seen;
  HWND w = HWND();
  // Empties the clipboard after looking, so each check sees only what the command just before it
  // put there.
  auto clipboardHoldsADib = [] {
    OpenClipboard(hWndFrame);
    const bool dib = IsClipboardFormatAvailable(CF_DIB);
    EmptyClipboard();
    CloseClipboard();
    return dib;
  };
  // Needed again before several commands, because cut and delete take the selection away. It uses
  // w as it stands at the time of the call.
  auto select = [&] {
    Drag(harness, w, POINT{4, 2}, POINT{20, 12});
    Pump();
  };
  auto chord = [](const std::vector<WORD>& held, WORD key) { PressKeys(held, key); };
  auto menu = [&](const char* popup, const char* item) {
    EXPECT_TRUE(harness.chooseMenu(hWndFrame, {popup, item})) << item;
    Pump();
  };
  // Queued before the key or menu that opens the dialog. The texts and the button number are
  // captured by value, because the step runs after this function has returned.
  auto dialog = [&](const char* caption, const char* what, int close) {
    harness.whenIdle([caption] { return TopDialogIs(caption); }, [&, what, close] {
      seen.push_back({what, true});
      harness.pressButton(TopDialog(), close);
    });
  };
  ASSERT_EQ(Run("", [&] {
              OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x; })), "C:\\IMAGES\\B.TIF");
              w = OpenDibWindow(WithGrey(NewTestDib(32, 16, 8, 256, [](int x, int) { return x + 1; })));
              MoveWindow(w, 0, 0, 150, 100, TRUE);
              SetImageWindowInfo(w, 0, IWI_MODIFIED);
              // Switched off first, so that the menu command is what turns it on and the check
              // mark proves that it worked.
              SetSelectionMode(FALSE);
              menu("Edit", "Selection Mode");
              seen.push_back({"2008 menu", (harness.menuState(hWndFrame, 2008) & MF_CHECKED) != 0});
              select();
              seen.push_back({"mouse", IsSelectionShown() != 0});
              chord({VK_CONTROL}, 'C');
              seen.push_back({"2003 Ctrl+C", clipboardHoldsADib()});
              menu("Edit", "Copy Image");
              seen.push_back({"2003 menu", clipboardHoldsADib()});
              chord({VK_CONTROL}, 'X');
              // Storage row 8 is picture row 7, inside the selection, and column 10 held 11
              // before. The cut must fill the clipboard and clear this pixel.
              seen.push_back({"2002 Ctrl+X", clipboardHoldsADib() && StoredPixel(Hdib(w), 10, 8) == 0});
              select();
              chord({}, VK_DELETE);
              seen.push_back({"2005 Del", !IsSelectionShown()});
              select();
              // The cut and the delete have marked the image as modified. The flag is cleared so
              // that the crop replaces the window without a question.
              SetImageWindowInfo(w, 0, IWI_MODIFIED);
              chord({VK_CONTROL}, 'K');
              seen.push_back({"2007 Ctrl+K", !IsWindow(w)});
              // The crop has destroyed the old window, so w is set to its successor before the
              // remaining commands.
              w = ActiveImageWindow;
              const short windows = ImageWindowCount;
              menu("Edit", "Duplicate Image");
              seen.push_back({"2012 menu", ImageWindowCount == windows + 1});
              dialog("Image Information", "3008 Ctrl+N", IDOK);
              chord({VK_CONTROL}, 'N');
              dialog("Image Math", "3011 Ctrl+Shift+M", 106);
              chord({VK_CONTROL, VK_SHIFT}, 'M');
              dialog("Standardize Palette", "3019 menu", IDCANCEL);
              menu("Image", "Standardize Palette...");
              answers = {IDNO, IDNO, IDNO, IDNO, IDNO};
            }),
            0);
  std::vector<std::string> missed;
  for (const Seen& s : seen)
    if (!s.reached) missed.push_back(s.what);
  std::vector<std::string> all;
  for (const Seen& s : seen) all.push_back(s.what);
  // Eight entries are always added and three come from the dialogs. A dialog that never opened
  // leaves no false entry, only a shorter list.
  EXPECT_EQ(seen.size(), 11u) << testing::PrintToString(all);
  EXPECT_TRUE(missed.empty()) << testing::PrintToString(missed);
}

}  // namespace
