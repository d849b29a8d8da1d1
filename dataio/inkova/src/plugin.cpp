// INKOVA's protocol entries and its portion-to-read dialog "FSIMPRWG".
#include <percio.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>
#include <cstring>

#include "inkova_internal.h"
#include "page_walk.h"
#include "../resource.h"

namespace {

// The longest path the dialog keeps; a longer one is refused, never cut.
constexpr size_t kPathMax = 259;

HINSTANCE g_muscroll;
// The limits of the portion, counted from 1, in the order first row, first column, last row, last
// column. A section of 300 rows and 4 columns gives 1, 1, 300, 4. The dialog layout holds this
// variable's address, so it must outlive the dialog.
DWPORTION g_portion{1, 1, 0, 0};

// The dialog's job, from FSImportRWGDataDialog to the end of the dialog.
struct DialogJob {
  char path[kPathMax + 1];
  HWND worksheet;
  HDW hdw;
  WORD row, column;
};
// One job for the whole module: the busy check in _IMPORTDATA keeps a second import from
// overwriting it while a dialog is open.
DialogJob g_job;

HDW SheetOf(HWND worksheet) {
  return HDW(SendMessage(worksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
}

// A literal box under the plug-in's caption.
void Box(HWND owner, UINT style, DWORD help, LPCSTR text) {
  LPSTR caption = QZLoadString(g_inkovaInstance, IDS_CAPTION, 81);
  // The text goes through "%s" so that a percent sign in it is shown and not read as a format.
  QZMessageBox(owner, caption ? caption : "", 255, style, help, "%s", text);
  if (caption) QZFreeString(caption);
}

// May return null after telling the user. The import then runs without a progress box, and callers
// destroy the box only if there is one.
HWND CreateBox(HWND owner, LPCSTR title) {
  WORD error = 0;
  HWND box = CREATEPROGRESSBOX(owner, title, 0x1B, &error);
  if (!box) Box(owner, MB_OK | MB_ICONEXCLAMATION, DWF_HELPTOPIC, "Can't Create Progress Dialog");
  return box;
}

// Fills the portion limits and the fields from the file's worksheet
// section; 0, or the code that kept it from doing so.
WORD AnalyzeRequestedRWGFile(HWND dlg, LPCSTR path) {
  if (!dlg || !path || !*path) {
    QZReportBadParameters("AnalyzeRequestedRWGFile");
    return WORD(-1);
  }
  RWFileHandle* h = nullptr;
  if (WORD r = RWOpen(&h, path, nullptr, 0)) return r;
  BYTE header[RW_HEADER_SIZE];
  // The result is kept until the file is closed, so that one RWClose serves both success and
  // failure.
  WORD r = RWOpenSection(h, header, RW_DW);
  RWClose(h);
  if (r) return r;
  // Both counts are stored low byte first: bytes 2C 01 give 300.
  const WORD columns = WORD(header[78] | header[79] << 8);
  const WORD rows = WORD(header[80] | header[81] << 8);
  // A section without rows or without columns holds nothing to import.
  if (!rows || !columns) return DWF_ERR_FORMAT;
  g_portion = DWPORTION{1, 1, rows, columns};
  DWShowWholePortion(dlg);
  DWSetLocationText(dlg, IDC_LOCATION, g_job.worksheet, g_job.column, g_job.row, IDS_INSERTAT,
                    IDS_OVERWRITEAT);
  return 0;
}

BOOL InitDialog(HWND dlg) {
  if (!DWFileExists(g_job.path)) {
    ReportRWGError(dlg, DWF_ERR_FILE, nullptr);
    // The cancel is posted, not sent, so the dialog finishes its initialisation before it handles
    // the message and closes.
    PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  QZSetWindowCaption(dlg, g_job.path, 0x6000);
  if (WORD r = AnalyzeRequestedRWGFile(dlg, g_job.path)) {
    // The worksheet was cleared for this import: the user learns why
    // nothing comes.
    ReportRWGError(dlg, r, nullptr);
    PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  }
  return FALSE;
}

void Import(HWND dlg) {
  const DWPORTIONFIELDS f = DWReadPortionFields(dlg);
  const long firstRow = f.firstRow;
  // A To field past the end is cut to the section's limit: 500 typed for a section of 300 rows
  // reads up to 300.
  const long lastRow = std::min<long>(f.lastRow, g_portion.lastRow);
  const long firstColumn = f.firstColumn;
  const long lastColumn = std::min<long>(f.lastColumn, g_portion.lastColumn);
  HWND box = CreateBox(dlg, "Importing");
  // The fields count from 1 and the portion from 0, both ends included, so rows 3 to 5 are passed
  // as 2 to 4.
  RWGPortion p{box,
               g_job.path,
               DWORD(firstRow - 1),
               DWORD(lastRow - 1),
               DWORD(firstColumn - 1),
               DWORD(lastColumn - 1),
               g_job.row,
               g_job.column,
               g_job.hdw,
               IsDlgButtonChecked(dlg, IDC_TITLES) != 0};
  WORD r = 0;
  // An empty portion (a To field below its From field) reads nothing.
  if (lastRow >= firstRow && lastColumn >= firstColumn) r = LoadRWGData(p);
  if (box) DESTROYPROGRESSBOX(box);
  if (r) ReportRWGError(dlg, r, nullptr);
  // A load error has been shown by now and the dialog still ends with IDOK, so ImportDialog
  // returns 0 and not the load's code.
  EndDialog(dlg, IDOK);
}

WORD ImportDialog(HINSTANCE host, HWND owner, HWND worksheet, WORD column, WORD row, LPCSTR path,
                  DWORD help) {
  if (!DWImportArgsOk("FSImportRWGDataDialog", host, owner, worksheet, path, nullptr, FALSE))
    return DWF_ERR_BADPARAMS;
  if (std::strlen(path) > kPathMax) {
    // Reported, then taken as a dialog that never opened.
    ReportRWGError(owner, DWF_ERR_FILE, nullptr);
    return DWF_DIALOG_CANCELLED;
  }
  std::strcpy(g_job.path, path);
  g_job.worksheet = worksheet;
  g_job.hdw = SheetOf(worksheet);
  g_job.row = row;
  g_job.column = column;
  const int answer = QZDialogBox(g_inkovaInstance, "FSIMPRWG", owner,
                                 DLGPROC(&FSIMPORTRWGDLGPROC), LPARAM(WORD(worksheet)), help);
  return answer == IDCANCEL ? DWF_DIALOG_CANCELLED : 0;
}

// Imports without asking for a portion, with titles, starting at the worksheet's first cell.
// Errors in opening the file or its section are shown and returned; a code from LoadRWGData is
// only returned.
WORD ImportDirect(HWND owner, HWND worksheet, LPCSTR path) {
  const HDW hdw = SheetOf(worksheet);
  RWFileHandle* h = nullptr;
  if (WORD r = RWOpen(&h, path, nullptr, 0)) return ReportRWGError(owner, r, nullptr);
  BYTE header[RW_HEADER_SIZE];
  if (WORD r = RWOpenSection(h, header, RW_DW)) return ReportRWGError(owner, r, h);
  RWClose(h);
  const WORD columns = WORD(header[78] | header[79] << 8);
  const WORD rows = WORD(header[80] | header[81] << 8);
  HWND box = CreateBox(owner, "Opening data worksheet");
  const RWGPortion p{box, path, 0, rows, 0, columns, 0, 0, hdw, TRUE};
  const WORD r = LoadRWGData(p);
  if (box) DESTROYPROGRESSBOX(box);
  return r;
}

// A file counts as importable when RWOpen accepts it. The worksheet section is not looked for, so
// an import can still fail after a yes from here.
bool Probe(LPCSTR path) {
  if (!path || !*path || !DWFileExists(path)) return false;
  RWFileHandle* h = nullptr;
  if (RWOpen(&h, path, nullptr, 0)) return false;
  RWClose(h);
  return true;
}

}  // namespace

extern "C" BOOL CALLBACK FSIMPORTRWGDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The opening message must carry a worksheet handle in its low word, which ImportDialog passes
  // as the dialog's parameter.
  if (!dlg || (msg == WM_INITDIALOG && !LOWORD(lParam))) {
    QZReportBadParameters("FSImportRWGDlgProc");
    return BOOL(-1);
  }
  return DWPortionDialogMessage(dlg, msg, wParam, lParam, &InitDialog, &Import);
}

extern "C" WORD WINAPI _ISIMPORTABLEDATA(LPCSTR lpszFile) { return Probe(lpszFile) ? 1 : 0; }

extern "C" WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR lpszFile) { return Probe(lpszFile) ? 1 : 0; }

extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                   WORD wColumn, WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile,
                                   DWORD dwFlags, DWORD dwHelpTopic) {
  if (!DWImportArgsOk("_ImportData", hHost, hwndOwner, hwndWorksheet, lpszFile, lpszProfile, TRUE))
    return DWF_ERR_BADPARAMS;
  if (DWIsBusy()) return ReportRWGError(hwndOwner, DWF_ERR_BUSY, nullptr);
  if (!g_muscroll) {
    HINSTANCE m = LoadLibrary("MUSCROLL.DLL");
    // In 16-bit Windows a LoadLibrary result below 32 is an error code, not a module, and that
    // number goes into the message. This return comes before the busy flag is taken, so there is
    // nothing to release.
    if (UINT(WORD(m)) < 32) {
      LPSTR format = QZLoadString(g_inkovaInstance, IDS_NOSPIN, 81);
      char text[120];
      wsprintf(text, format ? format : "%u", unsigned(WORD(m)));
      if (format) QZFreeString(format);
      Box(hwndOwner, MB_OK | MB_ICONSTOP, DWF_HELPTOPIC, text);
      return 0x888B;
    }
    g_muscroll = m;
  }
  DWBusyHold busy;
  QZSetProfileFile(lpszProfile);
  const WORD r = dwFlags == 0 ? ImportDialog(hHost, hwndOwner, hwndWorksheet, wColumn, wRow,
                                             lpszFile, dwHelpTopic)
                              : ImportDirect(hwndOwner, hwndWorksheet, lpszFile);
  // The library is held for one call only; clearing the handle makes the next call load it again
  // instead of using a freed module.
  FreeLibrary(g_muscroll);
  g_muscroll = HINSTANCE();
  return r;
}

// Refused while a worksheet import runs, without touching that import's
// flag; otherwise the page import holds the flag itself, so that it is
// clear again on return.
extern "C" WORD WINAPI _IMPORTPAGE(HINSTANCE, HWND hwndOwner, HWND hwndPage, HWND hwndWorksheet,
                                   WORD, LPCSTR lpszFile, LPCSTR, DWORD, DWORD) {
  if (DWIsBusy()) return ReportRWGError(hwndOwner, DWF_ERR_BUSY, nullptr);
  DWBusyHold busy;
  return inkova::ImportRWGPage(hwndOwner, hwndPage, hwndWorksheet, lpszFile);
}

void InkovaSetLayout(HINSTANCE instance) {
  // Because the layout carries the address of g_portion, limits written later by
  // AnalyzeRequestedRWGFile reach the dialog without setting the layout again.
  const DWPORTIONLAYOUT layout{IDC_FIRSTROW, IDC_LASTROW, IDC_FIRSTCOLUMN, IDC_LASTCOLUMN,
                               4,            IDS_END,     FALSE,        &g_portion,
                               instance};
  DWSetPortionLayout(&layout);
}
