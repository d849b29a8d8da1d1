// Opening image files, the Edit menu, pasting pictures, file names and the
// worksheet glue, driven through the running program.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include <analysis.h>
#include <files.h>
#include <session.h>
#include <worksheet_glue.h>
#include <tabrin.h>
#include <pictal.h>
#include <pixor.h>
#include <pdf_reader.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The table fixes where a name starts and where its extension ends. A backslash or a drive colon
// ends the directory part, a dot inside a directory name does not count, and an extension is cut
// to three characters, so "plain.jpeg" gives "jpe".
TEST(FileNames, PartsExtensionsAndBoundedCopies) {
  struct Case {
    const char* path;
    const char* part;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\IMAGES\\CELLS.TIF", "CELLS.TIF", "TIF"}, {"A:NAME.B", "NAME.B", "B"},
      {"plain.jpeg", "plain.jpeg", "jpe"},           {"C:\\DIR.X\\NAME", "NAME", ""},
      {"C:\\DIR\\", "", ""},                         {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(FileNamePart(c.path), c.part);
    // Filled beforehand, so a path without an extension passes only if the function writes an
    // empty string over it.
    char ext[8] = "junk";
    EXPECT_STREQ(GetFileExtension(c.path, ext), c.extension);
  }
  char buffer[8];
  // The x bytes show which positions the copy writes and would expose missing padding or a missing
  // terminator.
  std::memset(buffer, 'x', sizeof buffer);
  CopyStringLimited(buffer, "ab", 5);
  // The limit counts characters without the terminator: with 5, "ab" is followed by three padding
  // zeros and a zero at index 5, six bytes in all. A buffer therefore needs one byte more than the
  // limit.
  EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0\0", 6)) << "padded and terminated";
  CopyStringLimited(buffer, "abcdefgh", 5);
  EXPECT_STREQ(buffer, "abcde");
}

// Reads a window's caption, cut at 199 characters; a window without text gives an empty string. It
// also serves for an edit control, whose window text is its contents.
std::string Title(HWND w) {
  char text[200] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// Replaces the clipboard's contents with one format. Once `SetClipboardData` has taken the handle
// it belongs to the clipboard, so callers must not free it or go on using it as their own.
void PutOnClipboard(UINT format, HANDLE h) {
  OpenClipboard(hWndFrame);
  EmptyClipboard();
  SetClipboardData(format, h);
  CloseClipboard();
}

// A CF_DIB block whose header is changed after it is made.
HGLOBAL BrokenDib(std::function<void(BITMAPINFOHEADER&)> change, DWORD cut = 0) {
  HGLOBAL dib = NewTestDib(8, 8, 8, 16);
  auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  // The header is changed in place under the lock, while the block keeps its size. A changed width
  // or colour count therefore promises more data than the block holds.
  change(*bi);
  GlobalUnlock(dib);
  // Cutting comes after the unlock, since a locked block cannot be moved. The reallocation may
  // return another handle, so `dib` takes the result.
  if (cut) dib = GlobalReAlloc(dib, GlobalSize(dib) - cut, GMEM_MOVEABLE);
  return dib;
}

class FilesTest : public PexalTest {};

// Pastes twice through the Paste command, first a DIB and then a device bitmap with a palette, and
// reads the windows while the program still runs. The checks come after `Run`, on copied values,
// because the windows and their handles are gone by then.
TEST_F(FilesTest, PastedPicturesOpenUntitledAndModifiedWithTheirColours) {
  std::vector<std::string> titles;
  std::vector<DWORD> titled, modified;
  COLORREF fromPalette = 0;
  ASSERT_EQ(Run("", [&] {
              PutOnClipboard(CF_DIB, NewTestDib(16, 8, 8, 16, [](int x, int) { return x % 16; }));
              SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
              // A device bitmap with a palette of its own: the picture takes
              // the palette's colours.
              struct {
                WORD version, count;
                PALETTEENTRY entries[2];
              } pal{0x300, 2, {{10, 20, 30, 0}, {200, 100, 50, 0}}};
              // The local struct follows the layout of LOGPALETTE but has room for two entries,
              // where LOGPALETTE itself declares one.
              HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
              HDC screen = GetDC(HWND());
              HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
              HDC dc = CreateCompatibleDC(screen);
              HGDIOBJ old = SelectObject(dc, bitmap);
              // The palette has to be selected and realized before the fill, because PALETTERGB is
              // matched against the palette of the device context. The brush colour equals the
              // second entry exactly, so the match leaves no rounding.
              HPALETTE oldPal = SelectPalette(dc, palette, FALSE);
              RealizePalette(dc);
              HBRUSH brush = CreateSolidBrush(PALETTERGB(200, 100, 50));
              RECT all{0, 0, 4, 4};
              FillRect(dc, &all, brush);
              DeleteObject(brush);
              // Both objects must be out of the device context before it is deleted and before the
              // clipboard takes them over.
              SelectPalette(dc, oldPal, FALSE);
              SelectObject(dc, old);
              DeleteDC(dc);
              ReleaseDC(HWND(), screen);
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              // Bitmap and palette are set within one open clipboard session, so the paste finds
              // them together. `EmptyClipboard` between them would drop the first.
              SetClipboardData(CF_BITMAP, bitmap);
              SetClipboardData(CF_PALETTE, palette);
              CloseClipboard();
              SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
              for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsImageWindow(c)) continue;
                // The walk starts at the top of the window order, where the latest window lies.
                // Inserting at the front turns that round, so the vectors run from the oldest
                // window to the newest.
                titles.insert(titles.begin(), Title(c));
                titled.insert(titled.begin(), GetImageWindowInfo(c, IWI_TITLED));
                modified.insert(modified.begin(), GetImageWindowInfo(c, IWI_MODIFIED));
                // With the flag cleared, the images give the exit nothing to ask about.
                SetImageWindowInfo(c, 0, IWI_MODIFIED);
              }
              HWND second = ActiveImageWindow;
              HGLOBAL hbi = HGLOBAL(WORD(GetImageWindowInfo(second, IWI_HBI)));
              auto* bytes = static_cast<BYTE*>(GlobalLock(hbi));
              auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
              // The colour table starts `biSize` bytes into the block, right after the header. The
              // pixel value at (1, 1) is an index into it, and the three parts are picked by name
              // because RGBQUAD stores blue first.
              auto* table = reinterpret_cast<RGBQUAD*>(bytes + bi->biSize);
              const int index = int(GETDIBPIXEL(hbi, 1, 1));
              fromPalette = RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
              GlobalUnlock(hbi);
            }),
            0);
  EXPECT_EQ(titles, (std::vector<std::string>{"Image1 (1x)", "Image2 (1x)"}));
  EXPECT_EQ(titled, (std::vector<DWORD>{0, 0}));
  EXPECT_EQ(modified, (std::vector<DWORD>{1, 1}));
  EXPECT_EQ(fromPalette, RGB(200, 100, 50));
}

// Every case goes through the same Paste command and must end alike: one message with the
// program's own refusal text, no image window, and the picture still on the clipboard for another
// program to use.
TEST_F(FilesTest, BrokenClipboardPicturesAreRefusedAndLeftOnTheClipboard) {
  struct Case {
    const char* what;
    std::function<void(BITMAPINFOHEADER&)> change;
    DWORD cut;
  };
  // Each case starts from the same 8 x 8 picture at one byte a pixel and spoils one thing. The cut
  // of 16 bytes equals two rows of eight, so the header there is correct and the block is too
  // short.
  const Case cases[] = {
      {"compressed", [](BITMAPINFOHEADER& b) { b.biCompression = BI_RLE8; }, 0},
      {"16 bits", [](BITMAPINFOHEADER& b) { b.biBitCount = 16; }, 0},
      {"32 bits", [](BITMAPINFOHEADER& b) { b.biBitCount = 32; }, 0},
      {"rows past the block", [](BITMAPINFOHEADER&) {}, 16},
      {"too many colours", [](BITMAPINFOHEADER& b) { b.biClrUsed = 100000; }, 0},
      {"huge width", [](BITMAPINFOHEADER& b) { b.biWidth = 0x7FFFFFFF; }, 0},
      {"top-down", [](BITMAPINFOHEADER& b) { b.biHeight = -8; }, 0},
      {"odd header", [](BITMAPINFOHEADER& b) { b.biSize = 64; }, 0},
  };
  std::vector<size_t> boxesAfter;
  std::vector<bool> stillThere;
  // Starts at -1, so a run that ends before the count is read cannot pass as zero windows.
  short windows = -1;
  ASSERT_EQ(Run("", [&] {
              for (const Case& c : cases) {
                PutOnClipboard(CF_DIB, BrokenDib(c.change, c.cut));
                SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
                // `boxes` keeps growing over the run, so the count after case i must be i + 1. A
                // case with no message or with two shifts the counts that follow.
                boxesAfter.push_back(boxes.size());
                stillThere.push_back(IsClipboardFormatAvailable(CF_DIB) != FALSE);
              }
              windows = ImageWindowCount;
            }),
            0);
  ASSERT_EQ(boxesAfter.size(), std::size(cases));
  char refused[400] = "";
  // The expected text is loaded from the program's string table, so a change of wording there does
  // not break the test.
  LoadString(GetModuleHandle("PEXAL"), 22776, refused, sizeof refused);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(boxesAfter[i], i + 1) << "one message each";
    EXPECT_TRUE(stillThere[i]);
    // The box at index i belongs to case i only while the counts agree. Without this condition the
    // line could read past the end or compare another case's message.
    if (boxesAfter[i] == i + 1) {
      EXPECT_EQ(boxes[i].text, refused);
    }
  }
  EXPECT_EQ(windows, 0);
}

// True when the item is not grayed; the check mark plays no part here and is read by `Checked`
// further down. For an id the menu lacks, GetMenuState returns -1 with all bits set, so the answer
// is false.
bool MenuChecked(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) == 0; }

// The text includes the ampersand and the tab with the shortcut, as in "Cu&t Data\tCtrl+X". It
// stays empty when the id is not found.
std::string MenuText(HMENU m, UINT id) {
  char text[100] = "";
  GetMenuString(m, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

// Looks at the menu in four states: worksheet on top without and with a picture, then image on top
// with and without one. The order matters, because each look depends on the window order and
// clipboard left by the steps before it.
TEST_F(FilesTest, TheEditMenuNamesWhatItActsOnAndOffersPictures) {
  struct Seen {
    std::string cut, paste;
    bool pasteEnabled, cutEnabled;
  };
  std::vector<Seen> seen;
  ASSERT_EQ(Run("", [&] {
              HMENU bar = GetMenu(hWndFrame);
              HMENU edit = GetSubMenu(bar, 1);
              auto look = [&] {
                // The message a menu sends as it opens is sent by hand, so the program updates the
                // items without a menu on screen. The low word 1 is the Edit menu's position in
                // the bar, and the zero high word says it is not the system menu.
                SendMessage(hWndFrame, WM_INITMENUPOPUP, WPARAM(WORD(edit)), MAKELPARAM(1, 0));
                seen.push_back({MenuText(edit, 2002), MenuText(edit, 2004),
                                MenuChecked(edit, 2004), MenuChecked(edit, 2002)});
              };
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              CloseClipboard();
              // The worksheet on top, with nothing to paste.
              BringWindowToTop(hWndDW);
              look();
              // The worksheet on top with a picture it cannot paste.
              PutOnClipboard(CF_DIB, NewTestDib(8, 8, 8, 16));
              look();
              // An image on top with and without a picture.
              HWND w = HWND();
              CreateImageWindowFromDib(NewTestDib(8, 8, 8, 16), 0, 1.0, nullptr, "C:\\A.BMP", &w);
              BringWindowToTop(w);
              look();
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              CloseClipboard();
              look();
            }),
            0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].cut, "Cu&t Data\tCtrl+X");
  EXPECT_FALSE(seen[0].pasteEnabled);
  EXPECT_TRUE(seen[0].cutEnabled);
  // With the worksheet on top, Cut names data while Paste already names the image, since the
  // clipboard holds a picture. The two items are decided separately.
  EXPECT_EQ(seen[1].cut, "Cu&t Data\tCtrl+X");
  EXPECT_EQ(seen[1].paste, "&Paste Image\tCtrl+V");
  EXPECT_TRUE(seen[1].pasteEnabled);
  EXPECT_EQ(seen[2].cut, "Cu&t Image\tCtrl+X");
  EXPECT_FALSE(seen[2].cutEnabled) << "nothing selected";
  EXPECT_TRUE(seen[2].pasteEnabled);
  EXPECT_FALSE(seen[3].pasteEnabled);
}

// A 64 x 48 picture written as a BMP file on drive C.
void WritePicture(const char* name, int bits = 8) {
  // A 24-bit request starts from the 8-bit picture, so both depths show the same colours. The
  // pattern makes blocks 4 wide and 12 high with indices 0 to 14: pixel (60, 36) gives 15 + 3 =
  // 18, and 18 % 15 = 3.
  HGLOBAL dib = NewTestDib(64, 48, bits == 24 ? 8 : bits, 16, [](int x, int y) {
    return (x / 4 + y / 12) % 15;
  });
  if (bits == 24) {
    // The same picture with its colours in the pixels.
    BITMAPINFOHEADER bi{};
    DIBINFO(dib, &bi);
    // DIB rows are padded to a multiple of four bytes. Here 64 * 3 = 192 already is one, so (192 +
    // 3) / 4 * 4 stays 192 and the pixels take 192 * 48 = 9216 bytes.
    const DWORD stride = (64 * 3 + 3) / 4 * 4;
    HGLOBAL deep = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * 48);
    auto* out = static_cast<BYTE*>(GlobalLock(deep));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out);
    *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 48, 1, 24, 0, stride * 48, 0, 0, 0, 0};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        // The 8-bit copy yields an index, which is turned into its colour before it is stored,
        // because a 24-bit DIB has no table to look it up in.
        const COLORREF c = TestDibColour(int(GETDIBPIXEL(dib, x, y)));
        BYTE* px = out + sizeof(BITMAPINFOHEADER) + DWORD(y) * stride + DWORD(x) * 3;
        // A 24-bit DIB stores each pixel as blue, green, red, the reverse of the order in the name
        // RGB.
        px[0] = GetBValue(c);
        px[1] = GetGValue(c);
        px[2] = GetRValue(c);
      }
    GlobalUnlock(deep);
    // The indexed source is needed until the last pixel is read; from here `dib` names the deep
    // copy, and the common ending saves and frees whichever block it holds.
    GlobalFree(dib);
    dib = deep;
  }
  // A failed ASSERT leaves this function only. The caller carries on, and its own opening of the
  // file then fails as well.
  ASSERT_EQ(SAVEBITMAPTOFILE(dib, name, "BMP", 0, 0), 0);
  GlobalFree(dib);
}

TEST_F(FilesTest, OpeningAFileTwiceAsksAndNamesTheSecondWindowAfresh) {
  std::string first, second;
  // 9 is neither of the flag's values, so a value that was never stored cannot pass for a real
  // one.
  DWORD firstTitled = 9, secondTitled = 9;
  BOOL declined = TRUE;
  short afterDecline = -1;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\PATTERN.BMP");
              // The setting is on while the file is opened again and goes back to 0 before the run
              // ends.
              SetWordSetting(SettingNoviceWarnings, 1);
              ASSERT_TRUE(OpenImageFile("C:\\PATTERN.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              first = Title(ActiveImageWindow);
              firstTitled = GetImageWindowInfo(ActiveImageWindow, IWI_TITLED);
              // One answer is supplied for each question to come. IDNO must make the open return
              // FALSE and leave one window; IDYES must let the same file open a second time.
              answers = {IDNO};
              declined = OpenImageFile("C:\\PATTERN.BMP", FALSE, TRUE, nullptr, 1.0, 0);
              afterDecline = ImageWindowCount;
              answers = {IDYES};
              ASSERT_TRUE(OpenImageFile("C:\\PATTERN.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              second = Title(ActiveImageWindow);
              secondTitled = GetImageWindowInfo(ActiveImageWindow, IWI_TITLED);
              SetWordSetting(SettingNoviceWarnings, 0);
            }),
            0);
  EXPECT_EQ(first, "PATTERN.BMP (1x)");
  EXPECT_EQ(firstTitled, 1u);
  EXPECT_FALSE(declined);
  EXPECT_EQ(afterDecline, 1);
  // The second window takes a fresh name and counts as untitled, so it does not share the identity
  // of the window that already stands for the file.
  EXPECT_EQ(second, "Image1 (1x)");
  EXPECT_EQ(secondTitled, 0u);
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("already open for the file 'C:\\PATTERN.BMP'"), std::string::npos);
}

// Opens a 24-bit file, which the program brings down to 8 bits, then restores it from disk.
TEST_F(FilesTest, ADeepFileIsReducedAndRestoreReloadsTheFile) {
  int bits = 0;
  WORD restored = 1;
  std::string title;
  DWORD modifiedAfter = 9;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\DEEP.BMP", 24);
              // The zoom of 2 makes the later title check meaningful: a restore that fell back to
              // the usual 1 would show "(1x)".
              ASSERT_TRUE(OpenImageFile("C:\\DEEP.BMP", FALSE, TRUE, nullptr, 2.0, 0));
              HWND w = ActiveImageWindow;
              BITMAPINFOHEADER bi{};
              DIBINFO(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))), &bi);
              bits = bi.biBitCount;
              // The flag is set by hand to stand for an edit. After the restore it must read 0,
              // which could not be told from an image that was never changed.
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              SetWordSetting(SettingConfirmModifications, 0);
              restored = RestoreImage(w);
              // The window is looked up again instead of through `w`, so the checks hold whether
              // the restore keeps the window or puts a new one in its place.
              title = Title(ActiveImageWindow);
              modifiedAfter = GetImageWindowInfo(ActiveImageWindow, IWI_MODIFIED);
            }),
            0);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(restored, 0);
  EXPECT_EQ(title, "DEEP.BMP (2x)") << "the same file at the same zoom";
  EXPECT_EQ(modifiedAfter, 0u);
}


// What an open brought of an image's overlay planes and calibration.
struct Brought {
  bool planes[4];
  std::vector<int> bits;  // of plane 1
  short spatial;
  double aspect;
  std::string unit;
};

// Copies everything of interest out of the record between the lock and the unlock, so the result
// stays valid after the window is destroyed. The plane's pixels go in row by row, pixel (x, y) at
// y * width + x; for 64 x 48 that is 3072 values. Without plane 1 the vector stays empty.
Brought WhatTheWindowHolds(HWND w) {
  Brought b{};
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  for (int k = 0; k < 4; ++k) b.planes[k] = p->Ovl[k].plane != HGLOBAL();
  if (HGLOBAL plane = p->Ovl[1].plane)
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) b.bits.push_back(int(GETDIBPIXEL(plane, x, y)));
  b.spatial = p->calibration.spatialFlag;
  b.aspect = p->calibration.aspectRatio;
  b.unit = p->calibration.lengthUnit;
  UnlockImageRecord(w);
  return b;
}

// Clears the modified flag of the open image windows, so they can be closed without a question.
// Other MDI children, such as the worksheet, are passed over.
void ForgetChanges() {
  for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsImageWindow(c)) SetImageWindowInfo(c, 0, IWI_MODIFIED);
}

// Saves an overlay plane and a calibration beside one picture, closes it and opens it again to see
// both return. Two further pictures, which have no such files, then show what is handed on from
// the image in front and what is not.
TEST_F(FilesTest, OpeningBringsTheImagesOverlayAndCalibrationFiles) {
  Brought saved{}, reopened{}, retained{}, notRetained{};
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\CELLS.BMP");
              WritePicture("C:\\PLAIN.BMP");
              WritePicture("C:\\OTHER.BMP");
              // Plane 2 and a spatial calibration kept beside CELLS.BMP.
              ASSERT_TRUE(OpenImageFile("C:\\CELLS.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              HWND w = ActiveImageWindow;
              // Planes are counted from 0 here and from 1 in the file names, so index 1 goes with
              // the extension OV2.
              ASSERT_EQ(CreateOverlayPlane(1), 0);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              HGLOBAL plane = p->Ovl[1].plane;
              // The pattern sets (0, 0), (5, 0), (3, 1) and so on. It is not symmetrical, so a
              // plane that came back mirrored or upside down would not compare equal.
              for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) PUTDIBPIXEL(plane, x, y, (x + 2 * y) % 5 == 0);
              p->calibration.spatialFlag = 1;
              p->calibration.aspectRatio = 0.5;
              lstrcpy(p->calibration.lengthUnit, "um");
              UnlockImageRecord(w);
              ASSERT_EQ(SaveOverlayPlaneFile("C:\\CELLS.OV2", plane), 0);
              ASSERT_EQ(SaveCalibrationFile(w), 0);
              // Taken while the window still exists, as the reference for the reopened one.
              saved = WhatTheWindowHolds(w);
              // The flags are cleared before the window is destroyed, so it goes without a
              // question and the reopened image can get its overlay and calibration only from the
              // files.
              ForgetChanges();
              SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(w)), 0);
              ASSERT_TRUE(OpenImageFile("C:\\CELLS.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              reopened = WhatTheWindowHolds(ActiveImageWindow);
              // A picture without a calibration file takes the one of the
              // image in front only when calibrations are retained.
              SetWordSetting(SettingRetainCalibrations, 1);
              ASSERT_TRUE(OpenImageFile("C:\\PLAIN.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              retained = WhatTheWindowHolds(ActiveImageWindow);
              SetWordSetting(SettingRetainCalibrations, 0);
              // The image in front at this point is PLAIN.BMP, which has just taken over "um". An
              // empty unit in the new window therefore comes from the setting and not from a lack
              // of something to inherit.
              ASSERT_TRUE(OpenImageFile("C:\\OTHER.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              notRetained = WhatTheWindowHolds(ActiveImageWindow);
              ForgetChanges();
            }),
            0);
  // The streamed operand is evaluated only when the check fails, that is when there is a first box
  // to read.
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(std::vector<bool>(reopened.planes, reopened.planes + 4),
            (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(reopened.bits, saved.bits);
  EXPECT_EQ(reopened.spatial, 1);
  EXPECT_EQ(reopened.aspect, 0.5);
  EXPECT_EQ(reopened.unit, "um");
  EXPECT_EQ(retained.spatial, 1);
  EXPECT_EQ(retained.unit, "um");
  EXPECT_FALSE(retained.planes[1]) << "planes are the file's own";
  EXPECT_EQ(notRetained.spatial, 0);
  EXPECT_EQ(notRetained.unit, "");
}


// Asks the window for its matrix handle on every call instead of keeping it, since a test may
// replace the worksheet window behind `hWndDW`.
HDW Worksheet() { return HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }

// Takes row before column, like `PutWorksheetNumber`, and swaps them for `DWGETN`, which wants the
// column first.
DWCell CellAt(WORD row, WORD column) {
  DWCell cell;
  DWGETN(Worksheet(), &cell, column, row, 1);
  return cell;
}

// Looks the item up by command id in the main menu and reads its check mark, not whether it is
// grayed.
bool Checked(UINT id) { return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// The first half closes and restores the program's own worksheet window; the second half replaces
// it by a new one while an image is open and measures where it lands.
TEST_F(FilesTest, TheWorksheetIsTitledPlacedBesideTheImageAndOnlyMinimises) {
  std::string title;
  RECT image{}, sheet{}, client{};
  bool iconicAfterClose = false, checkedAfterClose = true, checkedAfterRestore = false;
  bool stillThere = false;
  ASSERT_EQ(Run("", [&] {
              title = Title(hWndDW);
              SendMessage(hWndDW, WM_SYSCOMMAND, SC_CLOSE, 0);
              Pump();
              iconicAfterClose = IsIconic(hWndDW) != FALSE;
              checkedAfterClose = Checked(7000);
              // Windows uses the low four bits of a WM_SYSCOMMAND parameter for itself. This close
              // carries such bits, so a handler that compares the whole value with SC_CLOSE would
              // miss it and lose the window.
              SendMessage(hWndDW, WM_SYSCOMMAND, SC_CLOSE | 3, 0);
              stillThere = IsWindow(hWndDW) != FALSE;
              SendMessage(hWndDW, WM_SYSCOMMAND, SC_RESTORE, 0);
              Pump();
              checkedAfterRestore = Checked(7000);
              // A fresh worksheet window with an image open goes beside it.
              HWND w = HWND();
              CreateImageWindowFromDib(NewTestDib(100, 80, 8, 16), 0, 1.0, nullptr, "C:\\A.BMP", &w);
              MoveWindow(w, 20, 10, 200, 150, TRUE);
              HWND old = hWndDW;
              // The subclass comes off while the window still exists, and `hWndDW` is cleared so
              // that no global names the window about to be destroyed.
              UnsubclassWorksheetWindow(old);
              hWndDW = HWND();
              SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(old)), 0);
              ASSERT_TRUE(OpenDataWorksheetWindow());
              GetWindowRect(w, &image);
              GetWindowRect(hWndDW, &sheet);
              // GetWindowRect answers in screen coordinates. Mapping two points converts both
              // corners of each rectangle into the MDI client's coordinates, where they can be
              // compared with its client rectangle.
              MapWindowPoints(HWND(), hWndMDIClient, reinterpret_cast<POINT*>(&image), 2);
              MapWindowPoints(HWND(), hWndMDIClient, reinterpret_cast<POINT*>(&sheet), 2);
              GetClientRect(hWndMDIClient, &client);
            }),
            0);
  EXPECT_EQ(title, "Data Worksheet - Untitled");
  EXPECT_TRUE(iconicAfterClose) << "closing only minimises";
  EXPECT_FALSE(checkedAfterClose);
  EXPECT_TRUE(stillThere);
  EXPECT_TRUE(checkedAfterRestore);
  EXPECT_EQ(sheet.left, image.right);
  EXPECT_EQ(sheet.top, image.top);
  // The new sheet takes nine tenths of the room to the right of the image. The image ends at 20 +
  // 200 = 220, so in a client area 620 wide, 400 would be left and the sheet would be 360 wide.
  EXPECT_EQ(sheet.right - sheet.left, (client.right - image.right) * 9 / 10);
}

TEST_F(FilesTest, CellsColumnsAndTheirLimits) {
  std::vector<WORD> types;
  bool wroteInfinity = false;
  BOOL isNumber = TRUE;
  long double back = 0;
  WORD freeEmpty = 99, freeUsed = 99;
  BOOL tooFew = TRUE, enough = FALSE;
  std::string note;
  ASSERT_EQ(Run("", [&] {
              // Four rows of column 0 take a NaN, both infinities and a plain number, to show
              // which of them the worksheet stores as numbers.
              PutWorksheetNumber(0, 0, QZRealFromLongDouble(__builtin_nanl("")));
              PutWorksheetNumber(1, 0, QZRealFromLongDouble(__builtin_infl()));
              PutWorksheetNumber(2, 0, QZRealFromLongDouble(-__builtin_infl()));
              PutWorksheetNumber(3, 0, QZRealFromLongDouble(2.5L));
              for (WORD r = 0; r < 4; ++r) {
                const DWCell c = CellAt(r, 0);
                types.push_back(DWDATATYPE(&c));
              }
              QZREAL inf{};
              const DWCell infCell = CellAt(1, 0);
              // The type alone would not tell an infinity from any other number, so the stored
              // value is read back as well.
              DWGETNUMERIC(&infCell, &inf);
              wroteInfinity = QZIsRealPlusInf(inf) != FALSE;
              back = QZRealToLongDouble(GetWorksheetNumber(3, 0, &isNumber));
              // `isNumber` is used twice, and the later call decides what is checked: the NaN's
              // cell has to turn it to FALSE after the number in row 3 was read.
              GetWorksheetNumber(0, 0, &isNumber);
              // Column 5 ends two rows above the worksheet's last row.
              const WORD lastRow = HIWORD(SendMessage(hWndDW, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
              PutWorksheetNumber(WORD(lastRow - 3), 5, QZRealFromLongDouble(1.0L));
              const QZREAL two[2] = {QZRealFromLongDouble(1.0L), QZRealFromLongDouble(2.0L)};
              // Two empty rows are left below the number just written. Two values with a title
              // need three, so this call is refused; without the title the same values fit.
              tooFew = WriteColumnValues(5, two, 2, "Title");
              if (!boxes.empty()) note = boxes.back().text;
              enough = WriteColumnValues(5, two, 2, nullptr);
              // Columns 0 and 5 are in use by now, and the answer is 6: the column after the last
              // used one, not the gap at column 1.
              freeUsed = FindFreeWorksheetColumn(hWndDW);
              SendMessage(hWndDW, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
              freeEmpty = FindFreeWorksheetColumn(hWndDW);
              // Clearing the changed flag leaves the exit no reason to ask about saving the
              // worksheet.
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  EXPECT_EQ(types, (std::vector<WORD>{9, DWT_NUMBER, DWT_NUMBER, DWT_NUMBER}))
      << "a NaN is the text \"Undefined\", infinities are numbers";
  EXPECT_TRUE(wroteInfinity);
  EXPECT_EQ(back, 2.5L);
  EXPECT_FALSE(isNumber) << "a text cell reads as no number";
  EXPECT_FALSE(tooFew) << "a title and two values need three rows";
  // The message counts the values alone, so it reads 2 against 2 although the missing row is the
  // one for the title.
  EXPECT_NE(note.find("2 empty rows in col. 5, 2 rows needed"), std::string::npos) << note;
  EXPECT_TRUE(enough);
  EXPECT_EQ(freeUsed, 6);
  EXPECT_EQ(freeEmpty, 0);
}

// Provokes three refusals of a single write and one of a whole column, and checks that the user
// sees one message for each instead of one from every layer the write passes through.
TEST_F(FilesTest, RefusedWritesSayWhyOnceEach) {
  struct Seen {
    const char* what;
    WORD result;
    std::vector<std::string> texts;
  };
  std::vector<Seen> seen;
  BOOL column = TRUE;
  size_t columnBoxes = 0;
  ASSERT_EQ(Run("", [&] {
              // Runs one write and keeps its result with just the boxes that appeared during it,
              // by remembering how many there were before.
              auto note = [&](const char* what, const std::function<WORD()>& write) {
                const size_t before = boxes.size();
                const WORD result = write();
                Seen s{what, result, {}};
                for (size_t i = before; i < boxes.size(); ++i) s.texts.push_back(boxes[i].text);
                seen.push_back(s);
              };
              const QZREAL one = QZRealFromLongDouble(1.0L);
              note("the store out of memory", [&] {
                // The faults last until this function returns, so the allocations of the following
                // cases are not affected.
                w16::testing::MemoryFaults faults;
                faults.FailFrom(1, w16::testing::FaultHeap::Store);
                return PutWorksheetNumber(0, 0, one);
              });
              note("past the last column", [&] { return PutWorksheetNumber(0, 0xFFF0, one); });
              {
                w16::testing::MemoryFaults faults;
                faults.FailFrom(1, w16::testing::FaultHeap::Store);
                const QZREAL values[3] = {one, one, one};
                // The column holds a title and three values. If the writing went on after a
                // refusal, several boxes would be added here instead of one.
                const size_t before = boxes.size();
                column = WriteColumnValues(2, values, 3, "Title");
                columnBoxes = boxes.size() - before;
              }
              const HWND sheet = hWndDW;
              // The global is cleared to act out a missing worksheet and put back at once, since
              // the next call to `Worksheet` and the rest of the run need it.
              hWndDW = HWND();
              note("no worksheet", [&] { return PutWorksheetNumber(0, 0, one); });
              hWndDW = sheet;
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.texts.size(), 1u) << ::testing::PrintToString(s.texts);
  }
  // Running out of memory and a bad column number return the same code, so only the message tells
  // them apart. A missing worksheet has a code of its own.
  EXPECT_EQ(seen[0].result, 22812);
  // The size check above does not end the test when it fails. `at` then throws for a case without
  // a message, where plain indexing would read past the end.
  EXPECT_EQ(seen[0].texts.at(0).rfind("The disk is full", 0), 0u) << "the store's own memory";
  EXPECT_EQ(seen[1].result, 22812);
  EXPECT_EQ(seen[1].texts.at(0), "An invalid column number was specified") << "the worksheet's text";
  EXPECT_EQ(seen[2].result, 22664);
  EXPECT_EQ(seen[2].texts.at(0).rfind("Internal Error", 0), 0u) << seen[2].texts.at(0);
  EXPECT_FALSE(column);
  EXPECT_EQ(columnBoxes, 1u) << "the column stops at its first refused cell";
}

// Typed column numbers count from 1, unlike the indices that `PutWorksheetNumber` takes, so 1 is
// the lowest valid number and 0 is refused.
TEST_F(FilesTest, TypedColumnNumbersAreCheckedAgainstTheWorksheet) {
  struct Pair {
    LONG first, last;
    BOOL ok;
    LONG bad;
  };
  // The last member is the number to be blamed. For 3 to 2 it is 2, the end of the range, although
  // 2 would be valid by itself.
  const Pair pairs[] = {{1, 1, TRUE, 0}, {2, 7, TRUE, 0}, {0, 5, FALSE, 0},
                        {3, 2, FALSE, 2}, {4, 99999, FALSE, 99999}};
  std::vector<std::pair<BOOL, LONG>> seen;
  BOOL lowest = FALSE, zero = TRUE;
  size_t boxesSeen = 0;
  ASSERT_EQ(Run("", [&] {
              lowest = IsValidWorksheetColumn(1, 22822);
              zero = IsValidWorksheetColumn(0, 22822);
              for (const Pair& p : pairs) {
                LONG bad = 0;
                const BOOL ok = CheckColumnPair(p.first, p.last, &bad, 22822);
                // The blamed number has a meaning only after a refusal, so an accepted pair is
                // recorded with 0 whatever the function left there.
                seen.push_back({ok, ok ? 0 : bad});
              }
              boxesSeen = boxes.size();
            }),
            0);
  EXPECT_TRUE(lowest);
  EXPECT_FALSE(zero);
  ASSERT_EQ(seen.size(), std::size(pairs));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].first, pairs[i].ok);
    EXPECT_EQ(seen[i].second, pairs[i].bad);
  }
  // The four are the single column 0 and the three refused pairs; accepted numbers must stay
  // silent.
  EXPECT_EQ(boxesSeen, 4u) << "one warning for each refusal";
}

// Two edit fields on a window of their own, as a dialog holds them.
class ColumnFields {
 public:
  // Builds a popup owned by the frame with two edit children. For a child window the menu argument
  // carries its id, which is how the dialog functions find the fields. They are placed at heights
  // 10 and 10 + 30 * 1 = 40.
  ColumnFields() {
    dialog_ = CreateWindow("STATIC", "Fields", WS_POPUP | WS_VISIBLE, 0, 0, 200, 80, hWndFrame,
                           HMENU(), hInst, nullptr);
    for (int id : {kFirst, kLast})
      CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10 + 30 * (id - kFirst), 80, 20,
                   dialog_, HMENU(WORD(id)), hInst, nullptr);
  }
  // Destroying the popup takes its two edit fields with it.
  ~ColumnFields() { DestroyWindow(dialog_); }
  HWND get() const { return dialog_; }
  void set(const char* first, const char* last) const {
    SetDlgItemText(dialog_, kFirst, first);
    SetDlgItemText(dialog_, kLast, last);
  }
  static constexpr int kFirst = 301, kLast = 302;

 private:
  HWND dialog_;
};

TEST_F(FilesTest, TypedColumnFieldsAreCheckedAndTheFaultyOneNamed) {
  struct Case {
    const char* first;
    const char* last;
    BOOL ok;
    int fix;  // the field to correct, 0 when none
  };
  // The refused rows hold empty text, letters, a negative number, zero and a number beyond the
  // last column, each with one field to blame. In "5" to "2" both numbers are valid alone, and the
  // last field is the one named.
  const Case cases[] = {
      {"1", "1", TRUE, 0},   {"2", "7", TRUE, 0},
      {"", "3", FALSE, ColumnFields::kFirst},      {"abc", "3", FALSE, ColumnFields::kFirst},
      {"-1", "3", FALSE, ColumnFields::kFirst},    {"0", "3", FALSE, ColumnFields::kFirst},
      {"99999", "3", FALSE, ColumnFields::kFirst}, {"2", "x", FALSE, ColumnFields::kLast},
      {"2", "0", FALSE, ColumnFields::kLast},      {"2", "99999", FALSE, ColumnFields::kLast},
      {"5", "2", FALSE, ColumnFields::kLast},
  };
  struct Seen {
    BOOL ok;
    int fix;
    size_t shown;
  };
  std::vector<Seen> seen;
  BOOL single = FALSE, singleBad = TRUE;
  bool focusOnBad = false;
  ASSERT_EQ(Run("", [&] {
              // Lives inside the running program, because its windows must be created and
              // destroyed before `Run` returns.
              ColumnFields fields;
              for (const Case& c : cases) {
                fields.set(c.first, c.last);
                const size_t before = boxes.size();
                // Set to 0 for each pair, so an accepted pair also shows that the function left it
                // alone.
                int fix = 0;
                const BOOL ok = ValidateColumnRangeFields(fields.get(), ColumnFields::kFirst,
                                                          ColumnFields::kLast, &fix, 22822);
                seen.push_back({ok, fix, boxes.size() - before});
              }
              fields.set("4", "zz");
              single = ValidateColumnField(fields.get(), ColumnFields::kFirst, 22822);
              singleBad = ValidateColumnField(fields.get(), ColumnFields::kLast, 22822);
              // The focus is read right after the refusal, which must have moved it to the faulty
              // field so that the user can correct it there.
              focusOnBad = GetFocus() == GetDlgItem(fields.get(), ColumnFields::kLast);
            }),
            0);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "\"" << cases[i].first << "\", \"" << cases[i].last << "\"");
    EXPECT_EQ(seen[i].ok, cases[i].ok);
    EXPECT_EQ(seen[i].fix, cases[i].fix);
    EXPECT_EQ(seen[i].shown, cases[i].ok ? 0u : 1u) << "one warning for a refusal";
  }
  EXPECT_TRUE(single);
  EXPECT_FALSE(singleBad);
  EXPECT_TRUE(focusOnBad);
}

// The editor's text box: its one multi-line edit.
HWND TransformText(HWND editor) {
  // Searches the direct children only and returns the first match, or a null handle when there is
  // none; both callers test for that. Class names are compared without regard to case, as Windows
  // treats them.
  for (HWND c = GetWindow(editor, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassName(c, name, sizeof name);
    if (lstrcmpi(name, "EDIT") == 0 && (GetWindowLong(c, GWL_STYLE) & ES_MULTILINE)) return c;
  }
  return HWND();
}

// Runs a transform through the editor, then opens the editor a second time to see that the text is
// still there. The text set by the first step is therefore what the second step must find.
TEST_F(FilesTest, TransformsRunOnTheWorksheetAndKeepTheirTextBetweenCommands) {
  std::string caption, secondText;
  std::vector<long double> results;
  ASSERT_EQ(Run("", [&] {
              // The transform language counts columns and rows from 1: col(2) is index 1, filled
              // here with 1, 2 and 3, and cell(1, v) is index 0. The value 3 thus puts 30 into row
              // index 2.
              for (WORD r = 0; r < 3; ++r)
                PutWorksheetNumber(r, 1, QZRealFromLongDouble(r + 1.0L));
              // Recognises the editor by the start of its caption, because the rest changes with
              // the name of the transform.
              auto editorUp = [] {
                HWND a = GetActiveWindow();
                char text[100] = "";
                if (a) GetWindowText(a, text, sizeof text);
                return std::string(text).rfind("Math Transform", 0) == 0;
              };
              const char program[] = "for v in col(2) do\r\n  cell(1, v) = v * 10\r\nend for";
              // Queued before the command is sent, so that the step can act while the editor is up
              // even if the command does not return until the editor closes.
              harness.whenIdle(editorUp, [&] {
                HWND d = GetActiveWindow();
                caption = Title(d);
                HWND edit = TransformText(d);
                ASSERT_TRUE(edit);
                SetWindowText(edit, program);
                harness.pressButton(d, 100);
              });
              SendMessage(hWndFrame, WM_COMMAND, 7002, 0);
              harness.runUntilIdle();
              for (WORD r = 0; r < 3; ++r) {
                BOOL isNumber = FALSE;
                results.push_back(QZRealToLongDouble(GetWorksheetNumber(r, 0, &isNumber)));
              }
              // The second command opens the same transform context.
              harness.whenIdle(editorUp, [&] {
                HWND d = GetActiveWindow();
                HWND edit = TransformText(d);
                if (edit) secondText = Title(edit);
                harness.pressButton(d, 101);
              });
              SendMessage(hWndFrame, WM_COMMAND, 7002, 0);
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  EXPECT_EQ(caption, "Math Transform - (untitled)");
  EXPECT_EQ(results, (std::vector<long double>{10, 20, 30}));
  EXPECT_EQ(secondText, "for v in col(2) do\r\n  cell(1, v) = v * 10\r\nend for");
}

// Asks about a changed worksheet twice, then lets a save and an open fail, and counts the boxes
// after each part. The counts are compared as differences, so each failure is checked by itself.
TEST_F(FilesTest, AChangedWorksheetAsksOnceAndFileFailuresSayOneThing) {
  std::vector<WORD> results;
  std::vector<size_t> boxCounts;
  std::string question;
  WORD footer = 1, byDefault = 2;
  char footerText[32] = "x", defaultText[32] = "y";
  ASSERT_EQ(Run("", [&] {
              PutWorksheetNumber(0, 0, QZRealFromLongDouble(1.0L));
              // Cancel must give a nonzero result, which stops the caller. No gives 0 and lets it
              // go on, but leaves the worksheet changed, so the question can come again.
              answers = {IDCANCEL};
              results.push_back(SaveWorksheetIfChanged());
              question = boxes.empty() ? "" : boxes.back().text;
              answers = {IDNO};
              results.push_back(SaveWorksheetIfChanged());
              boxCounts.push_back(boxes.size());
              // Without filter plug-ins the file library says so itself, once.
              results.push_back(SaveWorksheetFile(FALSE, "C:\\DATA.TXT", nullptr, nullptr));
              boxCounts.push_back(boxes.size());
              // The answer is for the question about the worksheet, which still counts as changed.
              // The open itself then fails with a box of its own, which makes two.
              answers = {IDNO};
              results.push_back(OpenWorksheetFile("C:\\DATA.TXT", FALSE));
              boxCounts.push_back(boxes.size());
              // The two buffers and the two results start out different, so they can only agree if
              // both functions really wrote something.
              footer = DATAWSFOOTERFUNC(hWndDW, 0, footerText, sizeof footerText);
              byDefault = DATAWSDEFAULTFOOTER(hWndDW, 0, defaultText, sizeof defaultText);
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  EXPECT_EQ(results, (std::vector<WORD>{16735, 0, 22741, 22741}));
  EXPECT_NE(question.find("'Untitled'"), std::string::npos) << question;
  ASSERT_EQ(boxCounts.size(), 3u);
  EXPECT_EQ(boxCounts[1], boxCounts[0] + 1) << "the save failure shows one box";
  EXPECT_EQ(boxCounts[2], boxCounts[1] + 2) << "the question, then one box for the open";
  EXPECT_EQ(footer, byDefault);
  EXPECT_STREQ(footerText, defaultText) << "no measurement set: the default footer";
}


// The exit asks about a changed worksheet: Cancel stays, a Yes whose save
// fails stays (nothing is lost), No leaves.
TEST_F(FilesTest, TheExitAsksAboutAChangedWorksheetUntilItMayGo) {
  askToSaveWorksheet = true;
  std::vector<bool> openAfter;
  // Waits until the given number of boxes has been shown with the frame still standing, notes
  // that, and closes the frame again. The close is posted, not sent, so this step has ended before
  // the next question comes up.
  auto closeAgain = [&](size_t shown) {
    harness.whenIdle([this, shown] { return boxes.size() >= shown && IsWindow(hWndFrame); },
                     [&] {
                       openAfter.push_back(IsWindow(hWndFrame) != FALSE);
                       PostMessage(hWndFrame, WM_CLOSE, 0, 0);
                     });
  };
  // The answers are used in order over three closes: Cancel to the first question, Yes to the
  // second, OK to the failed save, No to the third. That makes four boxes, and the further closes
  // are tied to box 1 and box 3.
  answers = {IDCANCEL, IDYES, IDOK, IDNO};
  ASSERT_EQ(Run("", [&] {
              PutWorksheetNumber(0, 0, QZRealFromLongDouble(1.0L));
              closeAgain(1);
              harness.whenIdle([] { return TopDialogIs("Save Data Worksheet"); },
                               [] { w16::testing::chooseFile("C:\\DATA.TXT"); });
              closeAgain(3);
            }),
            0);
  // Two entries also prove that both waiting steps ran; had one been passed over, the vector would
  // be shorter.
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].text.find("'Untitled'"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[1].text, boxes[0].text);
  EXPECT_NE(boxes[2].text, boxes[0].text) << "the save's failure";
  EXPECT_EQ(boxes[3].text, boxes[0].text) << "then the question again";
}

// With filter plug-ins listed, a saved worksheet is titled after its file,
// and so is one opened through the dialogs.
TEST_F(FilesTest, ASavedOrOpenedWorksheetIsTitledAfterItsFile) {
  // Written before the program starts. The export entry names the filter "outcela" and the
  // extension "TXT", the same pair the save below passes in.
  w16::testing::WriteHostFile(ProfileHost(), w16::testing::CrLf({
                                                 "[Quorel DW Import Filters]",
                                                 "ASCII Text=intexa,*.TXT",
                                                 "[Quorel DW Export Filters]",
                                                 "Text=outcela,TXT,*.TXT",
                                             }));
  WORD saved = 1, opened = 1;
  std::string title, titleAfterOpen, setting;
  std::vector<std::string> captions;
  BOOL changedAfterSave = TRUE;
  ASSERT_EQ(Run("", [&] {
              PutWorksheetNumber(0, 0, QZRealFromLongDouble(42.0L));
              saved = SaveWorksheetFile(FALSE, "C:\\SHEET.TXT", "outcela", "TXT");
              title = Title(hWndDW);
              setting = GetTextSetting(SettingDataWorksheetFile);
              // Read right after the save, before clearing the worksheet can change the answer.
              changedAfterSave = SendMessage(hWndDW, DWM_DATAWS, DWM_SHOULDSAVE, 0) != 0;
              SendMessage(hWndDW, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
              // The emptied worksheet would count as changed, and the open below would then ask
              // about it; the test expects no boxes.
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
              // Both steps wait for the same condition and are taken in the order they were
              // queued. The first answers the file dialog, the second the import dialog that
              // follows it, and the captions show that order.
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); }, [&] {
                captions.push_back(Title(w16::testing::activeDialog()));
                w16::testing::chooseFile("C:\\SHEET.TXT");
              });
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); }, [&] {
                captions.push_back(Title(w16::testing::activeDialog()));
                harness.pressButton(w16::testing::activeDialog(), IDOK);
              });
              opened = OpenWorksheetFile("", TRUE);
              titleAfterOpen = Title(hWndDW);
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(title, "Data Worksheet - SHEET.TXT");
  EXPECT_EQ(captions, (std::vector<std::string>{"Open Data Worksheet",
                                                "Import ASCII Data - sheet.txt"}));
  EXPECT_EQ(setting, "C:\\SHEET.TXT");
  EXPECT_FALSE(changedAfterSave);
  EXPECT_EQ(opened, 0);
  // Compared without regard to case, because the name comes back through the dialogs, where the
  // import caption shows it in lower case.
  EXPECT_EQ(lstrcmpi(titleAfterOpen.c_str(), title.c_str()), 0) << titleAfterOpen;
}

TEST_F(FilesTest, PrintListsEveryWindowAndPrintsTheImageAsShown) {
  UsePdfPrinter();
  std::vector<std::string> listed;
  std::vector<BYTE> before, after;
  size_t worksheets = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              CreateImageWindowFromDib(NewTestDib(32, 16, 8, 16, [](int x, int) { return x % 16; }),
                                       0, 1.0, nullptr, "C:\\A.BMP", &w);
              HWND b = HWND();
              CreateImageWindowFromDib(NewTestDib(16, 16, 8, 16), 0, 1.0, nullptr, "C:\\B.BMP", &b);
              // More worksheet windows than an image count would make room for.
              for (int i = 0; i < 7; ++i)
                OPENDATAWSWINDOW(hWndMDIClient, "", short(0x8000), short(0x8000), short(0x8000),
                                 short(0x8000), hWndFrame);
              HGLOBAL hdib = HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB)));
              auto bytes = [](HGLOBAL h) {
                auto* b = static_cast<BYTE*>(GlobalLock(h));
                std::vector<BYTE> v(b, b + GlobalSize(h));
                GlobalUnlock(h);
                return v;
              };
              // Printing has to work from a copy. The bytes of the displayed DIB are taken before
              // and after, and any change to its pixels or colour table would show.
              before = bytes(hdib);
              auto printUp = [] {
                HWND a = GetActiveWindow();
                return a && GetDlgItem(a, 101) && IsWindowVisible(a) && GetDlgItem(a, 104);
              };
              // Three steps wait for the print dialog and run one after another: read the list,
              // choose the entries, press OK. The last must stay last, since it closes the dialog
              // the others use.
              harness.whenIdle(printUp, [&] {
                HWND d = GetActiveWindow();
                HWND list = GetDlgItem(d, 101);
                const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < n; ++i) {
                  char text[128] = "";
                  SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(reinterpret_cast<uintptr_t>(text)));
                  listed.push_back(text);
                }
              });
              harness.whenIdle(printUp, [&] {
                // The two image windows, and none of the worksheets.
                HWND list = GetDlgItem(GetActiveWindow(), 101);
                // An index of -1 applies to the whole list, so this clears any selection already
                // made before the two images are chosen by their exact text.
                SendMessage(list, LB_SETSEL, FALSE, -1);
                for (const char* t : {"A.BMP (1x)", "B.BMP (1x)"}) {
                  const LRESULT i = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                                LPARAM(reinterpret_cast<uintptr_t>(t)));
                  EXPECT_GE(i, 0) << t;
                  SendMessage(list, LB_SETSEL, TRUE, i);
                }
              });
              harness.whenIdle(printUp, [&] { harness.pressButton(GetActiveWindow(), IDOK); });
              SendMessage(hWndFrame, WM_COMMAND, 1006, 0);
              Pump();
              after = bytes(hdib);
            }),
            0);
  for (const std::string& t : listed)
    if (t.rfind("Data", 0) == 0) ++worksheets;
  EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
  // The seven windows opened above and the program's own worksheet make eight.
  EXPECT_EQ(worksheets, 8u) << ::testing::PrintToString(listed);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "A.BMP (1x)"), listed.end());
  EXPECT_EQ(after, before) << "the window keeps its palette indices";
  // One job of one page for each image window chosen.
  std::vector<std::pair<std::string, int>> pdfs;
  for (const auto& e : std::filesystem::directory_iterator(cDrive() + "/OUT")) {
    if (e.path().extension() != ".pdf") continue;
    const std::string bytes = w16::testing::ReadHostFile(e.path().string());
    w16::printers::testing::PdfReader reader(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(reader.Parse()) << e.path();
    pdfs.push_back({e.path().filename().string(), int(reader.Pages().size())});
  }
  // A directory is listed in no particular order, so the files are sorted before they are
  // compared. Each is named after the window's title.
  std::sort(pdfs.begin(), pdfs.end());
  EXPECT_EQ(pdfs, (std::vector<std::pair<std::string, int>>{{"A.BMP (1x).pdf", 1},
                                                           {"B.BMP (1x).pdf", 1}}));
}


TEST_F(FilesTest, TheSessionOpensImagesAndRefusesBadRecordsAndZooms) {
  struct Case {
    short tag;
    const char* path;
    WORD zoom64;
    short status;
    const char* title;  // of the window opened, or null
  };
  // The zoom is given in 64ths: 128 / 64 is 2x, and 4 / 64 = 0.0625 is shown as .06x. Both 0 and
  // 5000, which would be about 78x, are replaced by 1x and the image still opens. A wrong tag and
  // a missing file give different status values.
  const Case cases[] = {
      {99, "C:\\PATTERN.BMP", 64, 20, nullptr},   {133, "C:\\MISSING.BMP", 64, 19, nullptr},
      {133, "C:\\PATTERN.BMP", 128, 0, "(2x)"},   {133, "C:\\PATTERN.BMP", 0, 0, "(1x)"},
      {133, "C:\\PATTERN.BMP", 5000, 0, "(1x)"}, {133, "C:\\PATTERN.BMP", 4, 0, "(.06x)"},
  };
  std::vector<short> statuses;
  std::vector<std::string> titles;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\PATTERN.BMP");
              for (const Case& c : cases) {
                SessionImageRecord r{};
                r.tag = c.tag;
                lstrcpy(r.path, c.path);
                r.zoom64 = c.zoom64;
                r.reportErrors = 0;
                // Set to a value that none of the cases expects, so a record the program did not
                // answer is noticed.
                r.status = 77;
                const short before = ImageWindowCount;
                // The message carries the address of a local record. That works because
                // SendMessage returns only after the record has been handled, so the status can be
                // read on the next line.
                SendMessage(hWndFrame, SESSION_OPENIMAGE, 0, LPARAM(reinterpret_cast<uintptr_t>(&r)));
                statuses.push_back(r.status);
                std::string t = ImageWindowCount > before ? Title(ActiveImageWindow) : "";
                titles.push_back(t);
                // Each opened window is closed, so the next case does not meet PATTERN.BMP already
                // open.
                if (ImageWindowCount > before)
                  SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(ActiveImageWindow)), 0);
              }
            }),
            0);
  ASSERT_EQ(statuses.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(statuses[i], cases[i].status);
    if (cases[i].title) {
      EXPECT_NE(titles[i].find(cases[i].title), std::string::npos) << titles[i];
    } else {
      EXPECT_EQ(titles[i], "");
    }
  }
}

// The command line can name only a file that already exists when the program starts, and writing
// it needs the running program. Hence one run to make the picture and one to open it.
TEST_F(FilesTest, APictureOnTheCommandLineOpensAtStart) {
  std::string title;
  {
    std::filesystem::create_directories(cDrive());
  }
  short count = 0;
  bool written = false;
  // Written by a first run, opened by the second.
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\START.BMP");
              written = true;
            }),
            0);
  ASSERT_TRUE(written);
  boxes.clear();
  ASSERT_EQ(Run("C:\\START.BMP", [&] {
              count = ImageWindowCount;
              if (ActiveImageWindow) title = Title(ActiveImageWindow);
            }),
            0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(title, "START.BMP (1x)");
}


// Follows a whole session on screen: open through the dialog, zoom twice, scroll, and compare two
// screenshots with stored pictures. Anything that alters how the windows are drawn or placed has
// to be matched by those pictures.
TEST_F(FilesTest, TheMainRoadOpensZoomsAndScrollsAPicture) {
  std::vector<uint8_t> opened, zoomed;
  std::string title;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\PATTERN.BMP", 4);
              SetWordSetting(SettingOpenMultipleImages, 0);
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [] { w16::testing::chooseFile("C:\\PATTERN.BMP"); });
              SendMessage(hWndFrame, WM_COMMAND, 1025, 0);
              // The worksheet keeps its own place: the test lines the two
              // windows up so that the pictures do not depend on it.
              // (A first start shows it as an icon: it is restored first.)
              ShowWindow(hWndDW, SW_SHOWNOACTIVATE);
              MoveWindow(hWndDW, 300, 0, 400, 300, TRUE);
              // The caption is part of the screenshot, so it is fixed like the window's place.
              SetWindowText(hWndDW, "Data 1");
              // Lets painting finish; a screenshot taken earlier could catch a window half drawn.
              harness.runUntilIdle();
              opened = harness.screenshot();
              HWND w = ActiveImageWindow;
              SetFocus(w);
              // Ctrl+Z twice, as the accelerator sends it.
              for (int i = 0; i < 2; ++i) {
                SendMessage(hWndFrame, WM_COMMAND, 3006, MAKELPARAM(0, 1));
                harness.runUntilIdle();
              }
              SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
              // SB_LINEDOWN has the same value as SB_LINERIGHT, so this scrolls one step to the
              // right.
              SendMessage(w, WM_HSCROLL, SB_LINEDOWN, 0);
              harness.runUntilIdle();
              title = Title(w);
              zoomed = harness.screenshot();
            }),
            0);
  EXPECT_EQ(title, "PATTERN.BMP (4x)");
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      opened, std::string(PEXAL_TEST_DATA) + "/main_road_open.png", &why))
      << why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      zoomed, std::string(PEXAL_TEST_DATA) + "/main_road_zoom.png", &why))
      << why;
}


TEST_F(FilesTest, CellsOnTheClipboardGoIntoTheWorksheetAndPreferencesComeBack) {
  BOOL isNumber = FALSE;
  long double pasted = 0;
  short sigDigs = -1, fracDigs = -1;
  ASSERT_EQ(Run("", [&] {
              // GHND gives a movable, zero-filled block. The text needs five bytes with its
              // terminator, and the clipboard takes the block after it is unlocked.
              HGLOBAL text = GlobalAlloc(GHND, 16);
              lstrcpy(static_cast<LPSTR>(GlobalLock(text)), "42\r\n");
              GlobalUnlock(text);
              PutOnClipboard(CF_TEXT, text);
              // With the worksheet on top the Paste command goes to the cells. Selecting cell 0
              // puts the text at row 0, column 0, where it is read back as a number.
              BringWindowToTop(hWndDW);
              SendMessage(hWndDW, DWM_DATAWS, DWM_SELECTCELL, 0);
              SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
              pasted = QZRealToLongDouble(GetWorksheetNumber(0, 0, &isNumber));
              // The preferences dialog's values become the settings.
              SendMessage(hWndDW, DWM_DATAWS, DWM_SETCOLUMNWIDTH, 12);
              SendMessage(hWndDW, DWM_DATAWS, DWM_SETCOLUMNFORMAT, MAKELPARAM(3, 0));
              // The dialog is accepted as it comes up. The worksheet's width of 12 and the 3 in
              // its column format must therefore have been loaded into the dialog to arrive in the
              // two settings.
              harness.whenIdle([] { return w16::testing::activeDialog() != HWND(); },
                               [&] { harness.pressButton(w16::testing::activeDialog(), IDOK); });
              SendMessage(hWndFrame, WM_COMMAND, 1015, 0);
              sigDigs = GetWordSetting(SettingDWSigDigs);
              fracDigs = GetWordSetting(SettingDWFracDigs);
            }),
            0);
  EXPECT_TRUE(isNumber);
  EXPECT_EQ(pasted, 42.0L);
  EXPECT_EQ(sigDigs, 12);
  EXPECT_EQ(fracDigs, 3);
}

}  // namespace
