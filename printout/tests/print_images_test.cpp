// PRINTIMAGES through the module's exports and the real print dialog on the
// PDF printer: the window list, the PDFs that come out, the windows asked to
// print themselves, the errors; the version export and SETUPPRINTER.
#include "printout_fixture.h"

#include <pdf_reader.h>
#include <qz_version.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using w16::printers::testing::PdfReader;

// Looks up an export by name and gives it the type the caller asks for; a name not found comes
// back as null. The step through void (*)() avoids compiler warnings about casts between unlike
// function types.
template <class F>
F Proc(HINSTANCE module, LPCSTR name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// What a worksheet or page window was asked.
struct Asked {
  HWND window;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  // Compares all four fields, which lets a whole recorded sequence be checked against the expected
  // one.
  bool operator==(const Asked&) const = default;
};
// Global because a window procedure gets no pointer to the fixture. SetUp empties it, and so does
// a test that runs several cases.
std::vector<Asked> g_asked;

LRESULT CALLBACK RecorderProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Worksheet windows get the first message and page windows the second. Both are recorded and
  // answered with 0; everything else takes the default path, so the windows otherwise behave
  // normally.
  if (msg == 0x0D00 || msg == 0x1405) {
    g_asked.push_back({w, msg, wParam, lParam});
    return 0;
  }
  return DefWindowProc(w, msg, wParam, lParam);
}

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// In the form Rgb() returns, with red in the high byte. A COLORREF has red in the low byte, so the
// two must not be compared directly.
constexpr long kWhite = 0xFFFFFF;

// An 8-bit image of one colour.
HGLOBAL SolidDib(LONG width, LONG height, COLORREF colour) {
  DibSpec s;
  s.width = width;
  s.height = height;
  s.clrUsed = 1;
  std::vector<BYTE> v = HeaderBytes(s);
  // Palette entries are stored blue, green, red and a zero byte. There is just this one entry, so
  // pixel index 0 means the colour.
  v.insert(v.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
  // DIB rows are padded to a multiple of four bytes: a width of 40 takes 40 and a width of 41
  // would take 44. The zero fill makes every pixel index 0.
  v.resize(v.size() + ((size_t(width) + 3) / 4) * 4 * size_t(height), 0);
  return BlockOf(v);
}

// Swaps the byte order: kRed is 0x0000FF as a COLORREF and 0xFF0000 here.
long Rgb(COLORREF c) { return long(GetRValue(c)) << 16 | long(GetGValue(c)) << 8 | GetBValue(c); }

class PrintImagesTest : public PrintoutTest {
 protected:
  void SetUp() override {
    PrintoutTest::SetUp();
    // The low resolution keeps the page small, 600 x 787 pixels, and the pixel positions checked
    // below depend on it.
    UsePdfPrinter(75);
    module = GetModuleHandle("PRINTOUT");
    ASSERT_TRUE(module);
    // The call goes through the module's export table, as a client program would make it, and not
    // straight to the function.
    printImages = Proc<short (*)(PrintRequest*)>(module, "PRINTIMAGES");
    ASSERT_TRUE(printImages);
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecorderProc;
    wc.lpszClassName = "PrintRecorder";
    RegisterClass(&wc);
    owner = CreateWindow("PrintRecorder", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                         400, HWND(), HMENU(), HINSTANCE(), nullptr);
    g_asked.clear();
  }
  void TearDown() override {
    // The image and overlay handles belong to the fixture. A print call only borrows them, so they
    // are freed here, once per Add.
    for (HGLOBAL h : blocks) GlobalFree(h);
    PrintoutTest::TearDown();
  }

  // Created without WS_VISIBLE, so these windows stay hidden during the test.
  HWND Recorder(const char* title) {
    return CreateWindow("PrintRecorder", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(),
                        HMENU(), HINSTANCE(), nullptr);
  }
  void Add(short kind, const std::string& title, HWND window = HWND(), HGLOBAL image = HGLOBAL(),
           std::vector<HGLOBAL> overlays = {}) {
    PrintableWindow w{};
    w.kind = kind;
    // The entry was zeroed and the copy stops one short of the array, so the title stays
    // terminated even when it is cut.
    std::strncpy(w.title, title.c_str(), sizeof w.title - 1);
    w.window = window;
    w.image = image;
    // An entry has four overlay slots, and handles beyond the fourth are not passed on. An empty
    // handle keeps its slot position.
    for (size_t i = 0; i < overlays.size() && i < 4; ++i) w.overlays[i] = overlays[i];
    entries.push_back(w);
    if (image) blocks.push_back(image);
    for (HGLOBAL h : overlays)
      if (h) blocks.push_back(h);
  }
  HGLOBAL Image(COLORREF colour, LONG width = 40, LONG height = 20) {
    return SolidDib(width, height, colour);
  }
  short Run() {
    // The request is built at each run, after the last Add, since a growing vector may move its
    // entries. The count starts at -1 so that a 0 afterwards proves the call wrote it.
    PrintRequest r{entries.data(), short(entries.size()), owner, -1};
    const short result = printImages(&r);
    printed = r.printed;
    return result;
  }

  // A step in the print dialog once it is up.
  void InDialog(std::function<void(HWND dlg)> action) {
    // Only the print dialog has the window list. While a message box or the layout dialog is
    // active the condition is false, and the step waits until the print dialog is in front again.
    harness().whenIdle(
        [] {
          HWND a = GetActiveWindow();
          return a && GetDlgItem(a, IDC_WINDOWLIST) && IsWindowVisible(a);
        },
        [action] { action(GetActiveWindow()); });
  }
  static std::vector<std::string> Listed(HWND dlg) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(dlg, IDC_WINDOWLIST);
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so the buffer must be larger than the longest listed
      // title, which is 100 characters and a terminator.
      char text[128] = "";
      SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // Picks the listed items with these texts by clicks, a click a step (the
  // list may scroll to show each), then OK.
  void PickAndPrint(std::vector<std::string> titles) {
    // Each title is captured by value, because the clicks happen only once Run() has opened the
    // dialog.
    for (const std::string& t : titles)
      InDialog([this, t](HWND dlg) {
        EXPECT_TRUE(harness().selectItem(GetDlgItem(dlg, IDC_WINDOWLIST), t)) << t;
      });
    InDialog([this](HWND dlg) { harness().pressButton(dlg, IDOK); });
  }
  static void SelectAll(HWND dlg) {
    // An index of -1 applies the selection to every item of a multiple-selection list.
    SendDlgItemMessage(dlg, IDC_WINDOWLIST, LB_SETSEL, TRUE, -1);
  }
  int PdfPages(const std::string& name) {
    const std::string bytes = OutFile(name);
    PdfReader r(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(r.Parse()) << name;
    return int(r.Pages().size());
  }

  HINSTANCE module{};
  short (*printImages)(PrintRequest*) = nullptr;
  HWND owner{};
  std::vector<PrintableWindow> entries;
  std::vector<HGLOBAL> blocks;
  short printed = -1;
};

using Texts = std::vector<std::string>;

TEST_F(PrintImagesTest, TheModuleCarriesItsVersionAndItsTenOrdinals) {
  const char* names[] = {"WEP",           "IDENTIFYDLLVERSION", "SETUPPRINTER", "PRINTIMAGES",
                         "ABORTPROC",     "PRINTDLGPROC",       "PRINTHOOKPROC", "PRINTABORTPROC",
                         "PRINTABORTDLG", "LAYOUTDLGPROC"};
  // The array is in ordinal order: names[0] must be ordinal 1 and names[9] ordinal 10. Both
  // lookups must give the same address, so reordering the exports breaks this test.
  for (int i = 0; i < 10; ++i) {
    FARPROC byName = GetProcAddress(module, names[i]);
    EXPECT_TRUE(byName) << names[i];
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(i + 1)), byName) << names[i];
  }
  // The library binds its own procedures by their mixed-case names.
  EXPECT_EQ(GetProcAddress(module, "PrintHookProc"), GetProcAddress(module, "PRINTHOOKPROC"));
  EXPECT_EQ(Proc<int (*)(int)>(module, "WEP")(0), 1);

  auto identify = Proc<QZIDENTIFYPROC>(module, "IDENTIFYDLLVERSION");
  char text[256] = "";
  WORD length = 0;
  EXPECT_EQ(identify(text, &length), QZ_VERSIONWORD(200, 1));
  EXPECT_STREQ(text, "DLL version 200.01  (American)");
  // The length pointer is valid here, so the 0 is due to the missing destination alone. The call
  // further down shows that a null length is accepted.
  EXPECT_EQ(identify(nullptr, &length), 0u) << "no word without a destination in this build";
  // The program's start-up check: a 256-byte destination and no length.
  HINSTANCE loaded = LoadLibrary("printout.dll");
  // LoadLibrary reports failure as a value below 32 and not only as null.
  ASSERT_GE(WORD(loaded), 32);
  auto byName = Proc<QZIDENTIFYPROC>(loaded, "IdentifyDLLVersion");
  ASSERT_TRUE(byName);
  char description[256] = "";
  // The result packs the major version into the high word and the minor into the low word. The
  // minor is checked only as a lower bound.
  const DWORD found = byName(description, nullptr);
  FreeLibrary(loaded);
  EXPECT_EQ(HIWORD(found), 200);
  EXPECT_GE(LOWORD(found), 1);
}

TEST_F(PrintImagesTest, NoSelectionAsksForOneAndKeepsTheDialog) {
  Add(PW_IMAGE, "Alpha", HWND(), Image(kBlue));
  bool open = false;
  // OK with nothing selected brings up the message. The next step can run only if the print dialog
  // becomes active again, and it then cancels so that Run() can return.
  InDialog([this](HWND dlg) { harness().pressButton(dlg, IDOK); });
  InDialog([&](HWND dlg) {
    open = true;
    harness().pressButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(open) << "the dialog stays after the message";
  EXPECT_EQ(boxes(), Texts{"Image Printing Error: Please select one or more windows to print."});
  // Checked fatally because the next line indexes the first element.
  ASSERT_EQ(boxOwners().size(), 1u);
  EXPECT_NE(boxOwners()[0], owner) << "owned by the print dialog";
  EXPECT_EQ(printed, 0);
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(PrintImagesTest, EveryPickedImageIsOnePdfOfOnePage) {
  Add(PW_IMAGE, "Beta", HWND(), Image(kBlue));
  Add(PW_IMAGE, "Alpha", HWND(), Image(kRed));
  Add(PW_WORKSHEET, "Data", Recorder("Data"));
  Texts listed;
  InDialog([&](HWND dlg) {
    listed = Listed(dlg);
    // Alpha is clicked in the same step that reads the list, and Beta in a step of its own, so the
    // second click has to add to the selection instead of replacing it.
    EXPECT_TRUE(harness().selectItem(GetDlgItem(dlg, IDC_WINDOWLIST), "Alpha"));
  });
  PickAndPrint({"Beta"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(listed, (Texts{"Alpha", "Beta", "Data"})) << "sorted";
  EXPECT_EQ(printed, 2);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(g_asked.empty()) << "the worksheet was not picked";
  ASSERT_EQ(OutFiles(), (Texts{"Alpha.pdf", "Beta.pdf"}));
  EXPECT_EQ(PdfPages("Alpha.pdf"), 1);
  EXPECT_EQ(PdfPages("Beta.pdf"), 1);
  // A null module handle means the driver has been unloaded, which would not happen while a device
  // context still held it.
  EXPECT_FALSE(GetModuleHandle("PDFPRINT")) << "the printer DC is deleted";
}

TEST_F(PrintImagesTest, TwoWindowsOfOneTitleAreEachPrintedOnce) {
  Add(PW_IMAGE, "Same", HWND(), Image(kBlue));
  Add(PW_IMAGE, "Same", HWND(), Image(kRed));
  InDialog([this](HWND dlg) {
    // Selecting by text could not tell the two equal titles apart, so the whole list is selected.
    SelectAll(dlg);
    harness().pressButton(dlg, IDOK);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(printed, 2);
  // The second job gets a numbered name instead of overwriting the first. The numbered name sorts
  // first because a space comes before a full stop.
  ASSERT_EQ(OutFiles(), (Texts{"Same (2).pdf", "Same.pdf"}));
  std::vector<long> colours;
  for (const std::string& name : OutFiles()) {
    const std::string bytes = OutFile(name);
    PdfReader r(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(r.Parse());
    PdfReader::Picture p = r.PagePicture(0);
    // Best fit puts the wide image at the top of the page, and it ends above the middle. A point a
    // quarter of the way down lies inside it, while the centre of the page would be white.
    colours.push_back(p.At(p.width / 2, p.height / 4));
  }
  // Which colour went to which file is left open. Sorting makes the check depend only on both
  // images having been printed once, with blue 0x0000FF ahead of red 0xFF0000.
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(colours, (std::vector<long>{Rgb(kBlue), Rgb(kRed)}));
}

TEST_F(PrintImagesTest, WorksheetAndPageWindowsAreAskedToPrintThemselves) {
  HWND sheet = Recorder("Data"), page = Recorder("Graph");
  Add(PW_WORKSHEET, "Data", sheet);
  // A kind the library does not know. It gets a message box and is not counted, but unlike a
  // missing window or image it does not end the run.
  Add(7, "Odd");
  Add(PW_PAGE, "Graph", page);
  Add(PW_IMAGE, "Picture", HWND(), Image(kBlue));
  PickAndPrint({"Data", "Graph", "Odd"});
  EXPECT_EQ(Run(), 0);
  // The list is sorted, so Data is asked before Graph. The worksheet message carries 201 in
  // wParam, and the page message has no parameters.
  EXPECT_EQ(g_asked, (std::vector<Asked>{{sheet, 0x0D00, 201, 0}, {page, 0x1405, 0, 0}}));
  EXPECT_EQ(boxes(), Texts{"Odd: Unknown printable window type"}) << "and the next goes on";
  EXPECT_EQ(printed, 2);
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(PrintImagesTest, AMissingWindowOrImageStopsThePrintingWithItsBox) {
  struct Case {
    short kind;
    const char* box;
  } cases[] = {
      {PW_WORKSHEET, "Error...: Internal error: Null hWnd in PrintDataWorksheet."},
      {PW_PAGE, "Error...: Internal error: Null hWnd in PrintPlot."},
      {PW_IMAGE, "Error...: Internal error: Null bitmap in PrintBitmaps."},
  };
  for (const Case& c : cases) {
    // The fixture lives through all the cases, so the entries, the recorded messages and the boxes
    // of the previous case have to be dropped.
    entries.clear();
    g_asked.clear();
    clearBoxes();
    Add(c.kind, "A broken one");
    // The titles fix the order: "A broken one" sorts first, so this valid worksheet would be asked
    // only if printing went on after the failure.
    Add(PW_WORKSHEET, "B after it", Recorder("B"));
    InDialog([this](HWND dlg) {
      SelectAll(dlg);
      harness().pressButton(dlg, IDOK);
    });
    // The call still returns 0. The failure shows only in the message box and in the printed
    // count.
    EXPECT_EQ(Run(), 0) << c.box;
    EXPECT_EQ(boxes(), Texts{c.box});
    EXPECT_EQ(printed, 0) << c.box;
    EXPECT_TRUE(g_asked.empty()) << "the windows after it are skipped";
  }
}

TEST_F(PrintImagesTest, AtMostAHundredPickedWindowsPrintInListOrder) {
  // Adds 101 windows in reverse, so the printing order can only come from the sorted list. The
  // three-digit numbers make text order equal numeric order, which leaves W100 as the one dropped.
  for (int i = 100; i >= 0; --i) {
    char title[8];
    wsprintf(title, "W%03d", i);
    Add(PW_WORKSHEET, title, Recorder(title));
  }
  InDialog([this](HWND dlg) {
    SelectAll(dlg);
    harness().pressButton(dlg, IDOK);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(printed, 100);
  ASSERT_EQ(g_asked.size(), 100u);
  char first[8] = "", last[8] = "";
  GetWindowText(g_asked.front().window, first, sizeof first);
  GetWindowText(g_asked.back().window, last, sizeof last);
  EXPECT_STREQ(first, "W000");
  EXPECT_STREQ(last, "W099");
}

TEST_F(PrintImagesTest, TitlesAreReadNoFurtherThanAHundredCharacters) {
  PrintableWindow w{};
  w.kind = PW_WORKSHEET;
  // The entry is filled by hand because Add() would terminate the title. Without a terminator the
  // reader has to stop at the hundredth character by itself.
  std::memset(w.title, 'T', sizeof w.title);  // no terminator
  w.window = Recorder("T");
  entries.push_back(w);
  Texts listed;
  InDialog([&](HWND dlg) {
    listed = Listed(dlg);
    harness().pressButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(listed, Texts{std::string(100, 'T')});
}

TEST_F(PrintImagesTest, CancelShowsNothingAndNoRequestOrNoPrinterAreErrors) {
  Add(PW_IMAGE, "Alpha", HWND(), Image(kBlue));
  InDialog([this](HWND dlg) { harness().pressButton(dlg, IDCANCEL); });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(printed, 0);

  // A null request is refused with 11 and without a box.
  EXPECT_EQ(printImages(nullptr), 11);
  EXPECT_TRUE(boxes().empty());

  // Leaves Windows with no default printer and no devices, so the print dialog cannot open. For
  // that reason no dialog step is queued before this run; it would never be used.
  w16::testing::WriteIni("WIN.INI", w16::testing::CrLf({"[windows]", "[devices]"}));
  EXPECT_EQ(Run(), 9);
  EXPECT_EQ(boxes(), (Texts{"Internal Error: Common dialog extended error 1007 encountered",
                            "Image Printing Error: Internal error (Common dialog extended error)"}));
  // The first box reports the dialog's own error code and the second the failed request. Only the
  // second is checked for its owner, the window named in the request.
  ASSERT_EQ(boxOwners().size(), 2u);
  EXPECT_EQ(boxOwners()[1], owner);
}

// The page of a PDF as the printer's device pixels: the picture is the
// printable area.
struct PrintedPage {
  PdfReader::Picture picture;
  int dpi;
  int offset;  // of the printable area from the paper's edge
};

TEST_F(PrintImagesTest, TheImageFillsItsBestFitRectangleInsideTheMarginsWithItsOverlayOnTop) {
  // 40 x 20, its left quarter covered by a red overlay.
  HGLOBAL overlay = OverlayDib(40, 20, kRed, [](int x, int) { return x < 10; });
  const std::vector<BYTE> lent = BytesOf(overlay);
  // The overlay goes into the second slot with the first left empty, so a gap must not end the
  // search for overlays.
  Add(PW_IMAGE, "Placed", HWND(), Image(kBlue), {HGLOBAL(), overlay});
  // One inch all round, through the print dialog's Layout button.
  InDialog([this](HWND dlg) { harness().pressButton(dlg, IDC_LAYOUT); });
  auto inLayout = [this](std::function<void(HWND)> action) {
    // The best-fit button exists only in the layout dialog, so these steps wait until that dialog
    // has opened over the print dialog.
    harness().whenIdle(
        [] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), IDC_BESTFIT); },
        [action] { action(GetActiveWindow()); });
  };
  for (int id : {IDC_TOPMARGIN, IDC_LEFTMARGIN, IDC_RIGHTMARGIN, IDC_BOTTOMMARGIN})
    inLayout([this, id](HWND layout) { harness().setText(GetDlgItem(layout, id), "1"); });
  inLayout([this](HWND layout) { harness().pressButton(layout, IDOK); });
  // Runs once the layout dialog has closed and the print dialog is active again. The margins just
  // stored apply to the job started here.
  InDialog([this](HWND dlg) {
    SelectAll(dlg);
    harness().pressButton(dlg, IDOK);
  });
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(BytesOf(overlay), lent) << "the overlay is given back as it was lent";
  ASSERT_EQ(OutFiles(), Texts{"Placed.pdf"});
  const std::string bytes = OutFile("Placed.pdf");
  PdfReader r(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(r.Parse());
  PdfReader::Picture p = r.PagePicture(0);
  // Letter at 75 dpi less a quarter inch each side: 600 x 787 (the offset
  // of 18 is the printable area's); one inch is 75 pixels, so the margins
  // are 57 from the picture's edges and the image is 600 - 114 = 486 wide,
  // 243 high.
  ASSERT_EQ(p.width, 600);
  ASSERT_EQ(p.height, 787);
  // One inch is 75 pixels, less the 18 that cannot be printed, giving 57. The right side is 600 -
  // 57 = 543, and the 2:1 image is 486 / 2 = 243 high, so the bottom is 57 + 243 = 300.
  const RECT dest{57, 57, 543, 300};
  auto at = [&](int x, int y) { return p.At(x, y); };
  EXPECT_EQ(at(dest.left + 5, dest.top + 5), Rgb(kRed)) << "the overlay over the image";
  // The edge between red and blue falls at 486 / 4 = 121.5 pixels. The samples at 118 and 125 sit
  // a few pixels to either side, so rounding in the stretch does not matter.
  EXPECT_EQ(at(dest.left + 118, dest.top + 5), Rgb(kRed)) << "a quarter of 486 is red";
  EXPECT_EQ(at(dest.left + 125, dest.top + 5), Rgb(kBlue));
  EXPECT_EQ(at(dest.right - 3, dest.bottom - 3), Rgb(kBlue));
  EXPECT_EQ(at(dest.right + 2, dest.top + 5), kWhite) << "right of the image";
  EXPECT_EQ(at(dest.left + 5, dest.bottom + 2), kWhite) << "below the best fit";
  EXPECT_EQ(at(dest.left - 2, dest.top + 5), kWhite) << "in the left margin";
  EXPECT_EQ(at(dest.left + 5, dest.top - 2), kWhite) << "in the top margin";
}

TEST_F(PrintImagesTest, SetupPrinterRunsTheDriversDialog) {
  auto setup = Proc<short (*)(HWND)>(module, "SETUPPRINTER");
  bool shown = false;
  // The driver's dialog has none of the print dialog's controls, so it is found by its caption.
  harness().whenIdle([this] { return harness().find({.text = "PDF Printer Setup"}) != HWND(); },
                     [&] {
                       shown = true;
                       harness().pressButton(harness().find({.text = "PDF Printer Setup"}),
                                             IDCANCEL);
                     });
  EXPECT_EQ(setup(owner), 0);
  EXPECT_TRUE(shown);
  // Three unusable default printers: an empty entry, one with no driver name, and one whose driver
  // path cannot be loaded. Each must return 1, while a cancelled dialog returns 0.
  for (const char* device : {"device=", "device=PDF Printer,,PDF:", "device=PDF Printer,Z:\\x\\PDFPRINT,PDF:"}) {
    w16::testing::WriteIni("WIN.INI", w16::testing::CrLf({"[windows]", device}));
    EXPECT_EQ(setup(owner), 1) << device;
  }
  EXPECT_FALSE(GetModuleHandle("PDFPRINT")) << "nothing is left loaded";
}

TEST_F(PrintImagesTest, ThePrintDialogListsTheWindowsLikeItsPicture) {
  Add(PW_IMAGE, "Cells.bmp", HWND(), Image(kBlue));
  Add(PW_WORKSHEET, "Data Worksheet", Recorder("Data"));
  Add(PW_IMAGE, "Blood smear.tif", HWND(), Image(kRed));
  std::string why;
  bool matched = false;
  InDialog([](HWND dlg) {
    // Indexes follow the sorted list, not the order of adding: 0 is "Blood smear.tif" and 2 is
    // "Data Worksheet".
    SendDlgItemMessage(dlg, IDC_WINDOWLIST, LB_SETSEL, TRUE, 0);
    SendDlgItemMessage(dlg, IDC_WINDOWLIST, LB_SETSEL, TRUE, 2);
  });
  // The next step comes once the list is painted.
  InDialog([&](HWND dlg) {
    matched = w16::testing::Harness::matchesPng(
        harness().windowImage(dlg), PRINTOUT_TEST_DATA_DIR "/imageprint.png", &why);
    harness().pressButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(matched) << why;
}

}  // namespace
