// Printing a worksheet window through its print command on the PDF printer:
// the pages that come out, what is drawn on them, one job at a time, and the
// failures that end a job.
#include "window_fixture.h"

#include <print_engine.h>
#include <print_layout.h>

#include <qz_window.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::CrLf;
using w16::testing::WriteIni;

struct Drawn {
  std::string text;
  RECT rect;
  UINT format;
};

class PrintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Printer("C:\\OUT");
    fs::create_directories(cDrive() + "/OUT");
    ws = OpenPlain("Sheet");
    ASSERT_TRUE(ws);
    hdw = static_cast<HDW>(Send(ws, DWM_MATRIXHANDLE));
    tabrin::testing::SetPrintTextObserver([this](const char* text, const RECT& rect, UINT format) {
      drawn.push_back({text, rect, format});
    });
    g_self = this;
  }
  void TearDown() override {
    tabrin::testing::SetPrintTextObserver({});
    g_self = nullptr;
    WindowTest::TearDown();
  }

  // The PDF printer as the default, at a low resolution, writing into the
  // folder.
  static void Printer(const char* folder) {
    std::string out = std::string("OutputFolder=") + folder;
    WriteIni("WIN.INI", CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:", "[devices]",
                              "PDF Printer=PDFPRINT,PDF:", "[PDF Printer,PDF:]", "Resolution=75",
                              out.c_str(), "[intl]", "sDecimal=."}));
  }

  // The rectangle from (c1, r1) to (c2, r2) with the flags of point 4.
  void Area(WORD c1, WORD r1, WORD c2, WORD r2, DWORD flags) {
    Send(ws, DWM_SETPOINT1, MAKELONG(c1, r1));
    Send(ws, DWM_SETPOINT1 + 2, MAKELONG(c2, r2));
    Send(ws, DWM_SETPOINT1 + 6, static_cast<LPARAM>(flags));
  }

  // The printer's metrics as the engine reads them from a fresh DC.
  struct Metrics {
    int lineHeight, charWidth, width, height;
  };
  static Metrics PrinterMetrics() {
    HDC dc = QZCreatePrinterDC(nullptr);
    EXPECT_TRUE(dc);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    Metrics m{tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth, GetDeviceCaps(dc, HORZRES),
              GetDeviceCaps(dc, VERTRES)};
    DeleteDC(dc);
    return m;
  }

  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cDrive() + "/OUT"))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The pages of a PDF in the output folder.
  int PdfPages(const std::string& name) const {
    const std::string pdf = w16::testing::ReadHostFile(cDrive() + "/OUT/" + name);
    std::regex page("/Type /Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  }
  int CountDrawn(const std::string& text) const {
    return static_cast<int>(
        std::count_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.text == text; }));
  }
  std::vector<WORD> PrintNotes() {
    std::vector<WORD> codes;
    for (const Broadcast& b : TakeBroadcasts())
      if (b.code >= DWN_OPSTART && b.code <= DWN_OPEND) {
        EXPECT_EQ(b.value, 143);
        codes.push_back(b.code);
      }
    return codes;
  }
  // A callback subscriber that calls the test's step on every print step.
  void Subscribe(WORD (*callback)(HWND, HWND, WORD, WORD, LPARAM)) {
    DWSubscriber s{};
    s.window = static_cast<WORD>(NewListener());
    s.flags = DWSF_NOMESSAGE | DWSF_NOCHANGEMESSAGE;
    s.callback = callback;
    ASSERT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), 0);
  }

  static PrintTest* g_self;
  HWND ws;
  HDW hdw = 0;
  std::vector<Drawn> drawn;
  std::function<WORD()> onStep;  // a subscriber's answer to DWN_OPSTEP
  static WORD Step(HWND, HWND, WORD code, WORD, LPARAM) {
    return code == DWN_OPSTEP && g_self && g_self->onStep ? g_self->onStep() : 0;
  }
};

PrintTest* PrintTest::g_self = nullptr;

HWND g_closing;
WORD ClosingLabel(HWND, WORD row, LPSTR buffer, WORD size) {
  if (IsWindow(g_closing)) DestroyWindow(g_closing);
  wsprintf(buffer, "%u", unsigned{row});
  (void)size;
  return 0;
}

TEST_F(PrintTest, PrintsBandsAndPagesIntoOnePdfNamedAfterTheWindow) {
  // One column more than fits across, and one row more than the first page
  // holds under a footer: two pages in the first band, one page of headers
  // for the empty second band.
  const Metrics m = PrinterMetrics();
  ASSERT_GT(m.lineHeight, 0);
  const int lines = m.height / m.lineHeight;
  const int across = m.width / (m.charWidth * 10);
  ASSERT_GT(lines, 3);
  ASSERT_GT(across, 0);
  std::vector<int> values(static_cast<size_t>(lines - 2 + 1));
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
  PutNumbers(hdw, 0, values);
  TakeBroadcasts();
  Area(0, 0, static_cast<WORD>(across), 0xFFFF, tabrin::kPrintPageNumbers);

  EXPECT_EQ(Send(ws, DWM_PRINT), 0);
  EXPECT_EQ(PrintNotes(), (std::vector<WORD>{DWN_OPSTART, DWN_OPSTEP, DWN_OPSTEP, DWN_OPEND}));
  const std::string file = "Data Worksheet - " + Caption(ws) + ".pdf";
  EXPECT_EQ(OutFiles(), std::vector<std::string>{file});
  EXPECT_EQ(PdfPages(file), 3);
  EXPECT_EQ(CountDrawn("-page 1-") + CountDrawn("-page 2-") + CountDrawn("-page 3-"), 3);
  // The last row is the one cell drawn between the first and second footer.
  const DWCell last = Num(lines - 2);
  const tabrin::WindowRecord& r = Rec(ws);
  const std::string lastText = DWFORMATCELL(&last, nullptr, DWWIDTHPLACES(r.columnWidth, r.places),
                                            r.flags & DWWF_STYLEMASK);
  std::vector<std::string> texts;
  for (const Drawn& d : drawn) texts.push_back(d.text);
  const auto footer1 = std::find(texts.begin(), texts.end(), "-page 1-");
  ASSERT_NE(footer1, texts.end());
  EXPECT_EQ(std::vector<std::string>(footer1 + 1, texts.end()),
            (std::vector<std::string>{lastText, "-page 2-", "-page 3-"}));
  EXPECT_FALSE(GetModuleHandle("PDFPRINT")) << "the DC made for the job is deleted";
}

TEST_F(PrintTest, DrawsTheHeadersRowLabelsAndFormattedCells) {
  Send(ws, DWM_SETCOLUMNFORMAT, MAKELONG(2, DWFMT_FIXED));
  const DWCell cells[] = {Num(1.5L), Text("abc"), Num(-2)};
  DWPUTN(hdw, cells, 0, 0, 3);
  DWSETCOLUMNTITLE(hdw, 0, "Length");
  char page[80] = "My title";
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.value = tabrin::kPrintPageTitle | tabrin::kPrintColumnNumbers | tabrin::kPrintColumnTitles |
                tabrin::kPrintRowNumbers | tabrin::kPrintPageNumbers;
  block.pageTitle = page;
  block.documentTitle = "Report";
  Area(0, 0, 0, 0xFFFF, 0);

  struct Case {
    DWORD extra;
    WORD widthPlaces;
  };
  const tabrin::WindowRecord& r = Rec(ws);
  for (const Case& c : {Case{0, DWWIDTHPLACES(r.columnWidth, r.places)},
                        Case{tabrin::kPrintFullPrecision, DWWIDTHPLACES(24, 19)}}) {
    SCOPED_TRACE(c.extra);
    drawn.clear();
    DWDialogParams b = block;
    b.value |= c.extra;
    ASSERT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&b)), 0);
    const WORD style = r.flags & DWWF_STYLEMASK;
    std::vector<std::string> expected = {"My title", "-1-", "Length"};
    for (int row = 0; row < 3; ++row) {
      expected.push_back(std::to_string(row + 1));
    }
    for (const DWCell& cell : cells)
      expected.push_back(DWFORMATCELL(&cell, nullptr, c.widthPlaces, style));
    expected.push_back("-page 1-");
    std::vector<std::string> texts;
    for (const Drawn& d : drawn) texts.push_back(d.text);
    EXPECT_EQ(texts, expected);
  }
  EXPECT_EQ(drawn[6].text, "1.5000000000000000000") << "19 places";
  EXPECT_EQ(drawn[6].format & DT_RIGHT, static_cast<UINT>(DT_RIGHT)) << "numbers right-aligned";
  EXPECT_EQ(drawn[3].format & DT_RIGHT, static_cast<UINT>(DT_RIGHT)) << "row labels right-aligned";
  EXPECT_LT(drawn[3].rect.right, drawn[6].rect.left) << "labels left of the cells";
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"Report - " + Caption(ws) + " (2).pdf",
                                                  "Report - " + Caption(ws) + ".pdf"}));
}

TEST_F(PrintTest, HeadersRepeatOnEveryPageOnlyWhenAsked) {
  const Metrics m = PrinterMetrics();
  std::vector<int> values(static_cast<size_t>(m.height / m.lineHeight) * 2);
  PutNumbers(hdw, 0, values);
  for (DWORD each : {DWORD{0}, tabrin::kPrintOnEachPage}) {
    SCOPED_TRACE(each);
    drawn.clear();
    Area(0, 0, 0, 0xFFFF, tabrin::kPrintColumnNumbers | each);
    ASSERT_EQ(Send(ws, DWM_PRINT), 0);
    EXPECT_EQ(CountDrawn("-1-"), each ? 3 : 1);
  }
}

TEST_F(PrintTest, AJobStartedWhileAnotherRunsAnswersOneAtOnce) {
  PutNumbers(hdw, 0, {1, 2, 3});
  Area(0, 0, 0, 0xFFFF, 0);
  std::vector<LRESULT> inner;
  bool waitCursor = false;
  onStep = [&] {
    waitCursor = GetCursor() == LoadCursor(HINSTANCE(), IDC_WAIT);
    TakeBroadcasts();
    inner.push_back(Send(ws, DWM_PRINT));
    EXPECT_TRUE(PrintNotes().empty()) << "the second job tells nobody";
    HDC dc = QZCreatePrinterDC(nullptr);
    inner.push_back(
        tabrin::PrintWorksheet(ws, dc, 0, MAKELONG(0, 5), nullptr, nullptr, nullptr, 0));
    DeleteDC(dc);
    return WORD{0};
  };
  Subscribe(&Step);
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT), 0);
  EXPECT_EQ(inner, (std::vector<LRESULT>{1, 1}));
  EXPECT_TRUE(waitCursor) << "the hourglass shows during the job";
  EXPECT_NE(GetCursor(), LoadCursor(HINSTANCE(), IDC_WAIT));
  EXPECT_EQ(OutFiles().size(), 1u);
  // Once it has ended, the next job runs.
  onStep = nullptr;
  EXPECT_EQ(Send(ws, DWM_PRINT), 0);
  EXPECT_EQ(OutFiles().size(), 2u);
}

TEST_F(PrintTest, ACancelEndsTheJobWithNothingPrinted) {
  PutNumbers(hdw, 0, {1, 2, 3});
  Area(0, 0, 0, 0xFFFF, 0);
  onStep = [] { return WORD{1}; };
  Subscribe(&Step);
  // The caller's DC is kept, and its job is over: the next one on it runs.
  HDC dc = QZCreatePrinterDC(nullptr);
  ASSERT_TRUE(dc);
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.printerDC = dc;
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(PrintNotes(), (std::vector<WORD>{DWN_OPSTART, DWN_OPSTEP, DWN_OPEND}));
  EXPECT_TRUE(OutFiles().empty());
  EXPECT_TRUE(GetModuleHandle("PDFPRINT")) << "the caller's DC is not deleted";
  onStep = nullptr;
  EXPECT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&block)), 0);
  EXPECT_EQ(OutFiles().size(), 1u);
  DeleteDC(dc);
}

TEST_F(PrintTest, AJobThatCannotStartAnswersOneAndEndsWhatItBegan) {
  Printer("C:\\NOPE");
  PutNumbers(hdw, 0, {1, 2, 3});
  Area(0, 0, 0, 0xFFFF, 0);
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT), 1);
  EXPECT_EQ(PrintNotes(), (std::vector<WORD>{DWN_OPSTART, DWN_OPEND}));
  EXPECT_TRUE(drawn.empty());
  EXPECT_FALSE(GetModuleHandle("PDFPRINT")) << "the DC made for the job is deleted";
}

TEST_F(PrintTest, AJobWhoseEndFailsAnswersOne) {
  // The output folder goes away while the job runs: the PDF cannot be
  // delivered when the document ends.
  PutNumbers(hdw, 0, {1, 2, 3});
  Area(0, 0, 0, 0xFFFF, 0);
  onStep = [this] {
    fs::remove_all(cDrive() + "/OUT");
    return WORD{0};
  };
  Subscribe(&Step);
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT), 1);
  EXPECT_EQ(PrintNotes(), (std::vector<WORD>{DWN_OPSTART, DWN_OPSTEP, DWN_OPEND}));
  EXPECT_FALSE(fs::exists(cDrive() + "/OUT"));
  EXPECT_FALSE(GetModuleHandle("PDFPRINT"));
}

// An abort procedure that lets the first page go and stops the second.
int g_abortCalls = 0;
BOOL CALLBACK StopAtTheSecondPage(HDC, int) { return ++g_abortCalls < 2; }

TEST_F(PrintTest, APageThatCannotBeSentEndsTheJobThere) {
  const Metrics m = PrinterMetrics();
  const int rowsPerPage = m.height / m.lineHeight;
  std::vector<int> values(size_t(rowsPerPage) * 3, 7);
  PutNumbers(hdw, 0, values);
  HDC dc = QZCreatePrinterDC(nullptr);
  ASSERT_TRUE(dc);
  g_abortCalls = 0;
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&StopAtTheSecondPage), nullptr);
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.printerDC = dc;
  Area(0, 0, 0, 0xFFFF, 0);
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(g_abortCalls, 2) << "no page is tried after the one that failed";
  EXPECT_EQ(PrintNotes().back(), DWN_OPEND);
  EXPECT_TRUE(OutFiles().empty()) << "an unfinished job leaves no document";
  EXPECT_TRUE(DeleteDC(dc)) << "the caller's DC stays the caller's";
}

TEST_F(PrintTest, NoDefaultPrinterAnswers36101) {
  for (const char* device : {"device=", "device=*", "device=PDF Printer,NOSUCH,PDF:"}) {
    SCOPED_TRACE(device);
    WriteIni("WIN.INI", CrLf({"[windows]", device}));
    TakeBroadcasts();
    EXPECT_EQ(Send(ws, DWM_PRINT), DWERR_BADHANDLE);
    EXPECT_TRUE(PrintNotes().empty());
  }
}

TEST_F(PrintTest, TheCallersBlockIsReadForNoMoreThanItsSize) {
  PutNumbers(hdw, 0, {1, 2});
  Area(0, 0, 0, 0xFFFF, tabrin::kPrintPageNumbers);
  // A block of 8 bytes carries the flags; what lies after it is not read,
  // so the document title is the default one.
  struct Short {
    DWORD size, value;
    BYTE rest[32];
  } shortBlock{8, tabrin::kPrintColumnNumbers, {}};
  std::fill(std::begin(shortBlock.rest), std::end(shortBlock.rest), BYTE{0xCC});
  EXPECT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&shortBlock)), 0);
  EXPECT_EQ(CountDrawn("-1-"), 1);
  EXPECT_EQ(CountDrawn("-page 1-"), 0) << "not the flags of point 4";
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"Data Worksheet - " + Caption(ws) + ".pdf"});

  // A long document title makes a name of 79 characters.
  const std::string longTitle(100, 'x');
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.documentTitle = longTitle.c_str();
  fs::remove_all(cDrive() + "/OUT");
  fs::create_directories(cDrive() + "/OUT");
  EXPECT_EQ(Send(ws, DWM_PRINT, reinterpret_cast<LPARAM>(&block)), 0);
  EXPECT_EQ(OutFiles(), std::vector<std::string>{std::string(79, 'x') + ".pdf"});
}

TEST_F(PrintTest, GridLinesAndAWideColumnStillPrint) {
  // A column far wider than the page is cut at its edge; the job ends.
  Send(ws, DWM_SETCOLUMNWIDTH, 250);
  PutNumbers(hdw, 0, {1});
  PutNumbers(hdw, 1, {2});
  Area(0, 0, 1, 0xFFFF, tabrin::kPrintGridLines | tabrin::kPrintRowNumbers);
  EXPECT_EQ(Send(ws, DWM_PRINT), 0);
  ASSERT_EQ(OutFiles().size(), 1u);
  EXPECT_EQ(PdfPages(OutFiles()[0]), 2);
  // Beside its row labels the first column still gets room for its cell.
  int cells = 0;
  for (const Drawn& d : drawn)
    if (d.text.rfind("1.", 0) == 0 || d.text.rfind("2.", 0) == 0) {
      ++cells;
      EXPECT_LT(d.rect.left, d.rect.right) << d.text;
    }
  EXPECT_EQ(cells, 2);
}

TEST_F(PrintTest, AWindowClosedDuringTheJobEndsItSafely) {
  // The row labels' callback closes the window, and its worksheet with it,
  // halfway through the first band.
  PutNumbers(hdw, 0, {1, 2, 3});
  PutNumbers(hdw, 5, {4});
  Area(0, 0, 5, 0xFFFF, tabrin::kPrintRowNumbers | tabrin::kPrintOnEachPage);
  Send(ws, DWM_SETCOLUMNWIDTH, 100);  // one column a band
  g_closing = ws;
  Send(ws, DWM_SETROWFUNC, reinterpret_cast<LPARAM>(&ClosingLabel));
  TakeBroadcasts();
  EXPECT_EQ(Send(ws, DWM_PRINT), 0);
  EXPECT_FALSE(IsWindow(ws));
  const std::vector<WORD> notes = PrintNotes();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), DWN_OPEND);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), DWN_OPSTEP), 6);
  EXPECT_EQ(OutFiles().size(), 1u);
}

}  // namespace
