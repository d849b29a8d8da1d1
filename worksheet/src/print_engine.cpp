// The print engine: lays a rectangle of a worksheet out in column bands and
// pages and draws each page on the printer DC, one job at a time, telling
// the window's subscribers as it goes; and the window's print command.
#include "print_engine.h"

#include "dialog_common.h"
#include "print_layout.h"

#include <qz_window.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tabrin {

namespace {

constexpr char kDefaultDocumentTitle[] = "Data Worksheet";
constexpr size_t kMaxDocumentName = 79;
constexpr size_t kMaxPageTitle = 79;
constexpr UINT kCentred = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

bool g_printing = false;

testing::PrintTextObserver& Observer() {
  static testing::PrintTextObserver observer;
  return observer;
}

// Marks the library's one job as running for the life of the object.
class RunningJob {
 public:
  RunningJob() { g_printing = true; }
  ~RunningJob() { g_printing = false; }
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;
};

// What a job draws with, copied out of the window's record up front: a
// subscriber may close the window while it is told of the job.
struct Job {
  HWND window;
  HDC dc;
  HDW hdw;
  DWROWPROC rowLabel;
  WORD widthPlaces;
  WORD style;
  DWORD flags;
  int pageWidth;
  std::string title;
  PrintLayout layout;
  std::vector<DWORD> sizes;  // used rows of each column of the rectangle
  WORD firstColumn;
};

void DrawTextAt(HDC dc, const char* text, RECT rect, UINT format) {
  if (const auto& observer = Observer()) observer(text, rect, format);
  DrawText(dc, text, -1, &rect, format);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

void DrawHeaders(const Job& job, const PrintBand& band, const PrintPage& page) {
  const int lh = job.layout.lineHeight;
  if (page.titleY >= 0)
    DrawTextAt(job.dc, job.title.c_str(), RECT{0, page.titleY, job.pageWidth, page.titleY + lh},
               kCentred);
  for (const PrintColumn& c : band.columns) {
    if (page.numbersY >= 0) {
      char number[16];
      wsprintf(number, "-%u-", unsigned{c.column} + 1);
      DrawTextAt(job.dc, number, RECT{c.left, page.numbersY, c.right, page.numbersY + lh},
                 kCentred);
    }
    if (page.titlesY >= 0) {
      char title[kNameSize] = "";
      DWGETCOLUMNTITLE(job.hdw, c.column, title);
      title[DWT_TEXTMAX] = '\0';
      DrawTextAt(job.dc, title, RECT{c.left, page.titlesY, c.right, page.titlesY + lh}, kCentred);
    }
  }
}

void DrawRows(const Job& job, const PrintBand& band, const PrintPage& page,
              std::vector<DWCell>& cells) {
  if (page.rowCount == 0) return;
  const int lh = job.layout.lineHeight;
  const bool grid = (job.flags & kPrintGridLines) != 0;
  const int top = page.rowsTop;
  const int bottom = top + static_cast<int>(page.rowCount) * lh;
  const int left = band.cellsLeft - 1;
  const int right = band.columns.back().right;

  if (band.rowLabels && job.rowLabel)
    for (DWORD i = 0; i < page.rowCount; ++i) {
      char label[40] = "";
      job.rowLabel(job.window, static_cast<WORD>(page.firstRow + i), label, 32);
      label[32] = '\0';
      const int y = top + static_cast<int>(i) * lh;
      DrawTextAt(job.dc, label, RECT{0, y, band.labelRight, y + lh},
                 DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

  cells.resize(page.rowCount);
  for (const PrintColumn& c : band.columns) {
    // Rows past the column's end print nothing.
    const DWORD size = job.sizes[c.column - job.firstColumn];
    DWORD have = size > page.firstRow ? std::min(page.rowCount, size - page.firstRow) : 0;
    if (have && DWGETN(job.hdw, cells.data(), c.column, static_cast<WORD>(page.firstRow),
                       static_cast<WORD>(have)) != 0)
      have = 0;
    for (DWORD i = 0; i < have; ++i) {
      WORD align = 0;
      LPSTR text = DWFORMATCELL(&cells[i], &align, job.widthPlaces, job.style);
      const int y = top + static_cast<int>(i) * lh;
      if (text && *text)
        DrawTextAt(job.dc, text, RECT{c.left + 1, y, c.right - 2, y + lh}, align | DT_VCENTER);
    }
    // Each cell's right edge, a column at a time.
    if (grid) Line(job.dc, c.right - 1, top, c.right - 1, bottom);
  }
  if (grid) {
    // The top of the cells, their left edge (right of the row labels) and
    // each cell's bottom edge.
    Line(job.dc, left, top, right, top);
    Line(job.dc, left, top, left, bottom);
    for (DWORD i = 1; i <= page.rowCount; ++i) {
      const int y = top + static_cast<int>(i) * lh - 1;
      Line(job.dc, left, y, right, y);
    }
  }
}

void DrawFooter(const Job& job, const PrintPage& page) {
  if (page.footerY < 0) return;
  char text[24];
  wsprintf(text, "-page %lu-", static_cast<unsigned long>(page.number));
  DrawTextAt(job.dc, text,
             RECT{0, page.footerY, job.pageWidth, page.footerY + job.layout.lineHeight}, kCentred);
}

enum class Document { NotStarted, Open, Failed };

// Prints every band; false when a band was cancelled or a page could not be
// sent, with the document left for the caller to end.
bool PrintBands(const Job& job) {
  std::vector<DWCell> cells;
  for (const PrintBand& band : job.layout.bands) {
    if (DWNotifyWindows(job.hdw, DWN_OPSTEP, kPrintCode, 0) != 0) return false;
    for (size_t p = band.firstPage; p < band.firstPage + band.pageCount; ++p) {
      const PrintPage& page = job.layout.pages[p];
      DrawHeaders(job, band, page);
      DrawRows(job, band, page, cells);
      DrawFooter(job, page);
      if (Escape(job.dc, NEWFRAME, 0, nullptr, nullptr) <= 0) return false;
    }
  }
  return true;
}

// Ends a job that did not finish: discarded where the printer can, so that
// nothing of it comes out.
void AbandonDocument(HDC dc) {
  short abortDoc = ABORTDOC;
  if (Escape(dc, QUERYESCSUPPORT, sizeof abortDoc, &abortDoc, nullptr) > 0)
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
  else
    Escape(dc, ENDDOC, 0, nullptr, nullptr);
}

std::string DocumentName(HWND window, LPCSTR documentTitle) {
  char caption[128] = "";
  GetWindowText(window, caption, sizeof caption);
  // Titles are read no further than the name can hold.
  std::string name = documentTitle
                         ? std::string(documentTitle, strnlen(documentTitle, kMaxDocumentName))
                         : kDefaultDocumentTitle;
  name += " - ";
  name += caption;
  if (name.size() > kMaxDocumentName) name.resize(kMaxDocumentName);
  return name;
}

std::string PageTitle(HDW hdw, LPCSTR pageTitle) {
  std::string title;
  if (pageTitle) {
    title.assign(pageTitle, strnlen(pageTitle, kMaxPageTitle));
  } else {
    char name[kNameSize] = "";
    DWGETWORKSHEETNAME(hdw, name, sizeof name);
    title = name;
  }
  if (title.size() > kMaxPageTitle) title.resize(kMaxPageTitle);
  return title;
}

// Lays the job out and runs it from STARTDOC to the last page; the document
// state says how it has to be ended.
void RunJob(Job& job, WORD c1, WORD r1, WORD c2, WORD r2, LPCSTR documentTitle,
            Document& document) {
  Sheet sheet;
  if (!GetSheet(job.hdw, sheet)) return;
  job.firstColumn = c1;
  for (DWORD c = c1; c <= c2; ++c) {
    const WORD length = ColumnLength(sheet.matrix, static_cast<WORD>(c));
    job.sizes.push_back(length > sheet.reserved ? DWORD{length} - sheet.reserved : 0);
  }

  TEXTMETRIC tm{};
  GetTextMetrics(job.dc, &tm);
  PrintLayoutInput in;
  in.flags = job.flags;
  in.firstColumn = c1;
  in.firstRow = r1;
  in.lastColumn = c2;
  in.lastRow = r2;
  in.widthChars = HIBYTE(job.widthPlaces);
  in.averageCharWidth = tm.tmAveCharWidth;
  in.lineHeight = tm.tmHeight + tm.tmExternalLeading;
  in.pageWidth = GetDeviceCaps(job.dc, HORZRES);
  in.pageHeight = GetDeviceCaps(job.dc, VERTRES);
  in.columnSizes = job.sizes;
  job.pageWidth = in.pageWidth;
  job.layout = LayOutPrint(in);

  const std::string name = DocumentName(job.window, documentTitle);
  if (Escape(job.dc, STARTDOC, static_cast<int>(name.size()), name.c_str(), nullptr) <= 0) return;
  document = Document::Open;
  const int oldMode = SetBkMode(job.dc, TRANSPARENT);
  const bool printed = PrintBands(job);
  SetBkMode(job.dc, oldMode);
  if (!printed) document = Document::Failed;
}

}  // namespace

bool PrintJobRunning() { return g_printing; }

void testing::SetPrintTextObserver(PrintTextObserver observer) { Observer() = std::move(observer); }

WORD PrintWorksheet(HWND window, HDC dc, DWORD corner1, DWORD corner2, DWROWPROC rowLabel,
                    LPCSTR documentTitle, LPCSTR pageTitle, DWORD flags) {
  if (g_printing) return 1;
  const WindowRecord* r = FindRecord(window);
  if (!r || !dc) return 1;
  RunningJob running;
  const HDW hdw = r->hdw;
  Document document = Document::NotStarted;
  bool started = false;
  WORD answer = 1;
  try {
    WORD c1 = LOWORD(corner1), r1 = HIWORD(corner1);
    WORD c2 = LOWORD(corner2), r2 = HIWORD(corner2);
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    // 0xFFFF stands for the whole column; nothing lies past the last one.
    c2 = std::min<WORD>(c2, static_cast<WORD>(ColumnLimit() - 1));

    Job job{};
    job.window = window;
    job.dc = dc;
    job.hdw = hdw;
    job.rowLabel = rowLabel;
    job.flags = flags;
    job.widthPlaces = PrintWidthPlaces(flags, r->columnWidth, r->places);
    job.style = r->flags & DWWF_STYLEMASK;
    job.title = PageTitle(hdw, pageTitle);

    started = true;
    DWNotifyWindows(hdw, DWN_OPSTART, kPrintCode, 0);
    RunJob(job, c1, r1, c2, r2, documentTitle, document);
  } catch (...) {
    if (document == Document::Open) document = Document::Failed;
  }
  // The subscribers that were told of the start hear of the end, however
  // the job went.
  if (started) DWNotifyWindows(hdw, DWN_OPEND, kPrintCode, 0);
  if (document == Document::Open)
    answer = Escape(dc, ENDDOC, 0, nullptr, nullptr) > 0 ? 0 : 1;
  else if (document == Document::Failed)
    AbandonDocument(dc);
  return answer;
}

LRESULT PrintCommand(WindowRecord& r, LPARAM lParam) {
  if (g_printing) return 1;
  try {
    DWDialogParams block{};
    if (lParam) {
      ReceiveBlock(reinterpret_cast<const DWDialogParams*>(lParam), block, DWM_DLG_PRINT);
    } else {
      block.size = DWDIALOGPARAMS_SIZE;
      block.value = MAKELONG(r.points[6], r.points[7]);
      block.helpTopic = MAKELONG(DWM_DLG_PRINT, 0x0D00);
    }
    block.window = r.self;
    HDC dc = block.printerDC;
    const bool made = !dc;
    if (made) dc = QZCreatePrinterDC(nullptr);
    if (!dc) return DWERR_BADHANDLE;
    const HWND window = r.self;
    const DWORD corner1 = MAKELONG(r.points[0], r.points[1]);
    const DWORD corner2 = MAKELONG(r.points[2], r.points[3]);
    QZBeginWaitCursor(0, 0, 0);
    const WORD answer = PrintWorksheet(window, dc, corner1, corner2, r.rowProc, block.documentTitle,
                                       block.pageTitle, block.value);
    QZEndWaitCursor();
    if (made) DeleteDC(dc);
    return answer;
  } catch (...) {
    return 1;
  }
}

}  // namespace tabrin
