// Opening image files, the Edit menu, pasting pictures, file names and the
// worksheet glue, driven through the running program.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/ini.h>

#include <files.h>
#include <session.h>
#include <worksheet_glue.h>
#include <tabrin.h>
#include <pictal.h>
#include <pixor.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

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
    char ext[8] = "junk";
    EXPECT_STREQ(GetFileExtension(c.path, ext), c.extension);
  }
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  CopyStringLimited(buffer, "ab", 5);
  EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0\0", 6)) << "padded and terminated";
  CopyStringLimited(buffer, "abcdefgh", 5);
  EXPECT_STREQ(buffer, "abcde");
}

std::string Title(HWND w) {
  char text[200] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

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
  change(*bi);
  GlobalUnlock(dib);
  if (cut) dib = GlobalReAlloc(dib, GlobalSize(dib) - cut, GMEM_MOVEABLE);
  return dib;
}

class FilesTest : public PexalTest {};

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
              HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&pal));
              HDC screen = GetDC(HWND());
              HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
              HDC dc = CreateCompatibleDC(screen);
              HGDIOBJ old = SelectObject(dc, bitmap);
              HPALETTE oldPal = SelectPalette(dc, palette, FALSE);
              RealizePalette(dc);
              HBRUSH brush = CreateSolidBrush(PALETTERGB(200, 100, 50));
              RECT all{0, 0, 4, 4};
              FillRect(dc, &all, brush);
              DeleteObject(brush);
              SelectPalette(dc, oldPal, FALSE);
              SelectObject(dc, old);
              DeleteDC(dc);
              ReleaseDC(HWND(), screen);
              OpenClipboard(hWndFrame);
              EmptyClipboard();
              SetClipboardData(CF_BITMAP, bitmap);
              SetClipboardData(CF_PALETTE, palette);
              CloseClipboard();
              SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
              for (HWND c = GetWindow(hWndMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsImageWindow(c)) continue;
                titles.insert(titles.begin(), Title(c));
                titled.insert(titled.begin(), GetImageWindowInfo(c, IWI_TITLED));
                modified.insert(modified.begin(), GetImageWindowInfo(c, IWI_MODIFIED));
                SetImageWindowInfo(c, 0, IWI_MODIFIED);
              }
              HWND second = ActiveImageWindow;
              HGLOBAL hbi = HGLOBAL(WORD(GetImageWindowInfo(second, IWI_HBI)));
              auto* bytes = static_cast<BYTE*>(GlobalLock(hbi));
              auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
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

TEST_F(FilesTest, BrokenClipboardPicturesAreRefusedAndLeftOnTheClipboard) {
  struct Case {
    const char* what;
    std::function<void(BITMAPINFOHEADER&)> change;
    DWORD cut;
  };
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
  short windows = -1;
  ASSERT_EQ(Run("", [&] {
              for (const Case& c : cases) {
                PutOnClipboard(CF_DIB, BrokenDib(c.change, c.cut));
                SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
                boxesAfter.push_back(boxes.size());
                stillThere.push_back(IsClipboardFormatAvailable(CF_DIB) != FALSE);
              }
              windows = ImageWindowCount;
            }),
            0);
  ASSERT_EQ(boxesAfter.size(), std::size(cases));
  char refused[400] = "";
  LoadString(GetModuleHandle("PEXAL"), 22776, refused, sizeof refused);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(boxesAfter[i], i + 1) << "one message each";
    EXPECT_TRUE(stillThere[i]);
    if (boxesAfter[i] == i + 1) {
      EXPECT_EQ(boxes[i].text, refused);
    }
  }
  EXPECT_EQ(windows, 0);
}

bool MenuChecked(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) == 0; }

std::string MenuText(HMENU m, UINT id) {
  char text[100] = "";
  GetMenuString(m, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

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
  HGLOBAL dib = NewTestDib(64, 48, bits == 24 ? 8 : bits, 16, [](int x, int y) {
    return (x / 4 + y / 12) % 15;
  });
  if (bits == 24) {
    // The same picture with its colours in the pixels.
    BITMAPINFOHEADER bi{};
    DIBINFO(dib, &bi);
    const DWORD stride = (64 * 3 + 3) / 4 * 4;
    HGLOBAL deep = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * 48);
    auto* out = static_cast<BYTE*>(GlobalLock(deep));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out);
    *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 48, 1, 24, 0, stride * 48, 0, 0, 0, 0};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const COLORREF c = TestDibColour(int(GETDIBPIXEL(dib, x, y)));
        BYTE* px = out + sizeof(BITMAPINFOHEADER) + DWORD(y) * stride + DWORD(x) * 3;
        px[0] = GetBValue(c);
        px[1] = GetGValue(c);
        px[2] = GetRValue(c);
      }
    GlobalUnlock(deep);
    GlobalFree(dib);
    dib = deep;
  }
  ASSERT_EQ(SAVEBITMAPTOFILE(dib, name, "BMP", 0, 0), 0);
  GlobalFree(dib);
}

TEST_F(FilesTest, OpeningAFileTwiceAsksAndNamesTheSecondWindowAfresh) {
  std::string first, second;
  DWORD firstTitled = 9, secondTitled = 9;
  BOOL declined = TRUE;
  short afterDecline = -1;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\PATTERN.BMP");
              SetWordSetting(SettingNoviceWarnings, 1);
              ASSERT_TRUE(OpenImageFile("C:\\PATTERN.BMP", FALSE, TRUE, nullptr, 1.0, 0));
              first = Title(ActiveImageWindow);
              firstTitled = GetImageWindowInfo(ActiveImageWindow, IWI_TITLED);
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
  EXPECT_EQ(second, "Image1 (1x)");
  EXPECT_EQ(secondTitled, 0u);
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("already open for the file 'C:\\PATTERN.BMP'"), std::string::npos);
}

TEST_F(FilesTest, ADeepFileIsReducedAndRestoreReloadsTheFile) {
  int bits = 0;
  WORD restored = 1;
  std::string title;
  DWORD modifiedAfter = 9;
  ASSERT_EQ(Run("", [&] {
              WritePicture("C:\\DEEP.BMP", 24);
              ASSERT_TRUE(OpenImageFile("C:\\DEEP.BMP", FALSE, TRUE, nullptr, 2.0, 0));
              HWND w = ActiveImageWindow;
              BITMAPINFOHEADER bi{};
              DIBINFO(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))), &bi);
              bits = bi.biBitCount;
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              SetWordSetting(SettingConfirmModifications, 0);
              restored = RestoreImage(w);
              title = Title(ActiveImageWindow);
              modifiedAfter = GetImageWindowInfo(ActiveImageWindow, IWI_MODIFIED);
            }),
            0);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(restored, 0);
  EXPECT_EQ(title, "DEEP.BMP (2x)") << "the same file at the same zoom";
  EXPECT_EQ(modifiedAfter, 0u);
}


HDW Worksheet() { return HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }

DWCell CellAt(WORD row, WORD column) {
  DWCell cell;
  DWGETN(Worksheet(), &cell, column, row, 1);
  return cell;
}

bool Checked(UINT id) { return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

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
              UnsubclassWorksheetWindow(old);
              hWndDW = HWND();
              SendMessage(hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(old)), 0);
              ASSERT_TRUE(OpenDataWorksheetWindow());
              GetWindowRect(w, &image);
              GetWindowRect(hWndDW, &sheet);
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
              DWGETNUMERIC(&infCell, &inf);
              wroteInfinity = QZIsRealPlusInf(inf) != FALSE;
              back = QZRealToLongDouble(GetWorksheetNumber(3, 0, &isNumber));
              GetWorksheetNumber(0, 0, &isNumber);
              // Column 5 ends two rows above the worksheet's last row.
              const WORD lastRow = HIWORD(SendMessage(hWndDW, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
              PutWorksheetNumber(WORD(lastRow - 3), 5, QZRealFromLongDouble(1.0L));
              const QZREAL two[2] = {QZRealFromLongDouble(1.0L), QZRealFromLongDouble(2.0L)};
              tooFew = WriteColumnValues(5, two, 2, "Title");
              if (!boxes.empty()) note = boxes.back().text;
              enough = WriteColumnValues(5, two, 2, nullptr);
              freeUsed = FindFreeWorksheetColumn(hWndDW);
              SendMessage(hWndDW, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
              freeEmpty = FindFreeWorksheetColumn(hWndDW);
              DWSETWORKSHEETFLAGS(Worksheet(), DWF_CHANGED, FALSE);
            }),
            0);
  EXPECT_EQ(types, (std::vector<WORD>{9, DWT_NUMBER, DWT_NUMBER, DWT_NUMBER}))
      << "a NaN is the text \"Undefined\", infinities are numbers";
  EXPECT_TRUE(wroteInfinity);
  EXPECT_EQ(back, 2.5L);
  EXPECT_FALSE(isNumber) << "a text cell reads as no number";
  EXPECT_FALSE(tooFew) << "a title and two values need three rows";
  EXPECT_NE(note.find("2 empty rows in col. 5, 2 rows needed"), std::string::npos) << note;
  EXPECT_TRUE(enough);
  EXPECT_EQ(freeUsed, 6);
  EXPECT_EQ(freeEmpty, 0);
}

TEST_F(FilesTest, TypedColumnNumbersAreCheckedAgainstTheWorksheet) {
  struct Pair {
    LONG first, last;
    BOOL ok;
    LONG bad;
  };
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
  EXPECT_EQ(boxesSeen, 4u) << "one warning for each refusal";
}

TEST_F(FilesTest, AChangedWorksheetAsksOnceAndFileFailuresSayOneThing) {
  std::vector<WORD> results;
  std::vector<size_t> boxCounts;
  std::string question;
  WORD footer = 1, byDefault = 2;
  char footerText[32] = "x", defaultText[32] = "y";
  ASSERT_EQ(Run("", [&] {
              PutWorksheetNumber(0, 0, QZRealFromLongDouble(1.0L));
              answers = {IDCANCEL};
              results.push_back(SaveWorksheetIfChanged());
              question = boxes.empty() ? "" : boxes.back().text;
              answers = {IDNO};
              results.push_back(SaveWorksheetIfChanged());
              boxCounts.push_back(boxes.size());
              // Without filter plug-ins the file library says so itself, once.
              results.push_back(SaveWorksheetFile(FALSE, "C:\\DATA.TXT", nullptr, nullptr));
              boxCounts.push_back(boxes.size());
              answers = {IDNO};
              results.push_back(OpenWorksheetFile("C:\\DATA.TXT", FALSE));
              boxCounts.push_back(boxes.size());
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


TEST_F(FilesTest, PrintListsEveryWindowAndPrintsTheImageAsShown) {
  using w16::testing::CrLf;
  w16::testing::WriteIni("WIN.INI", CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:",
                                          "[devices]", "PDF Printer=PDFPRINT,PDF:",
                                          "[PDF Printer,PDF:]", "Resolution=75",
                                          "OutputFolder=C:\\OUT"}));
  std::filesystem::create_directories(cDrive() + "/OUT");
  std::vector<std::string> listed;
  std::vector<BYTE> before, after;
  size_t worksheets = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              CreateImageWindowFromDib(NewTestDib(32, 16, 8, 16, [](int x, int) { return x % 16; }),
                                       0, 1.0, nullptr, "C:\\A.BMP", &w);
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
              before = bytes(hdib);
              auto printUp = [] {
                HWND a = GetActiveWindow();
                return a && GetDlgItem(a, 101) && IsWindowVisible(a) && GetDlgItem(a, 104);
              };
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
                HWND d = GetActiveWindow();
                EXPECT_TRUE(harness.selectItem(GetDlgItem(d, 101), "A.BMP (1x)"));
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
  EXPECT_EQ(worksheets, 8u) << ::testing::PrintToString(listed);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "A.BMP (1x)"), listed.end());
  EXPECT_EQ(after, before) << "the window keeps its palette indices";
  size_t pdfs = 0;
  for (const auto& e : std::filesystem::directory_iterator(cDrive() + "/OUT"))
    if (e.path().extension() == ".pdf") ++pdfs;
  EXPECT_EQ(pdfs, 1u);
}


TEST_F(FilesTest, TheSessionOpensImagesAndRefusesBadRecordsAndZooms) {
  struct Case {
    short tag;
    const char* path;
    WORD zoom64;
    short status;
    const char* title;  // of the window opened, or null
  };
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
                r.status = 77;
                const short before = ImageWindowCount;
                SendMessage(hWndFrame, SESSION_OPENIMAGE, 0, LPARAM(reinterpret_cast<uintptr_t>(&r)));
                statuses.push_back(r.status);
                std::string t = ImageWindowCount > before ? Title(ActiveImageWindow) : "";
                titles.push_back(t);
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
              SetWindowText(hWndDW, "Data 1");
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
              HGLOBAL text = GlobalAlloc(GHND, 16);
              lstrcpy(static_cast<LPSTR>(GlobalLock(text)), "42\r\n");
              GlobalUnlock(text);
              PutOnClipboard(CF_TEXT, text);
              BringWindowToTop(hWndDW);
              SendMessage(hWndDW, DWM_DATAWS, DWM_SELECTCELL, 0);
              SendMessage(hWndFrame, WM_COMMAND, 2004, 0);
              pasted = QZRealToLongDouble(GetWorksheetNumber(0, 0, &isNumber));
              // The preferences dialog's values become the settings.
              SendMessage(hWndDW, DWM_DATAWS, DWM_SETCOLUMNWIDTH, 12);
              SendMessage(hWndDW, DWM_DATAWS, DWM_SETCOLUMNFORMAT, MAKELPARAM(3, 0));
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
