// INCELA: the spreadsheet import plug-in. Its dialog shows the file's used
// range and lets the user take the whole sheet or a range of cells; the
// spreadsheet-file library reads the file, cell by cell.
#include <dlwbc31.h>
#include <dwfilter.h>
#include <percio.h>
#include <qz_real.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "resource.h"

namespace {

// Copies a range of cells from a spreadsheet file into a worksheet, reading the file through a
// library that is loaded for one import and freed after it. _IMPORTDATA checks its arguments,
// takes the busy hold and calls the dialog entry, which fills g_job and runs the dialog. The
// dialog starts g_lib, reads the sheet's size and, on OK, leaves the two range texts in g_job;
// Load then parses them and copies cell by cell. The library has to stay started from the dialog's
// set-up until Load has returned.
HINSTANCE g_instance;

// The most rows and columns a range text names.
constexpr DWORD kMaxRow = 8192;
// Column 256 is "IV": 9 * 26 + 22.
constexpr DWORD kMaxColumn = 256;

std::string Text(UINT id) { return DWLoadText(g_instance, id); }

// The library's calls: the twelve at fixed ordinals, four by name.
struct Library {
  HINSTANCE module{};
  decltype(&::DSYSINIT) sysInit = nullptr;
  decltype(&::DSYSEXIT) sysExit = nullptr;
  decltype(&::DSYSERRGET) errGet = nullptr;
  decltype(&::DSYSERRMSG) errMsg = nullptr;
  decltype(&::DFILEOPENIMPORT) openImport = nullptr;
  decltype(&::DFILEGETSIZE) getSize = nullptr;
  decltype(&::DOBJECTNEW) objectNew = nullptr;
  decltype(&::DOBJECTDELETE) objectDelete = nullptr;
  decltype(&::DFILECLOSE) close = nullptr;
  decltype(&::DFILEIMPORTSTART) importStart = nullptr;
  decltype(&::DFILEIMPORTCELL) importCell = nullptr;
  decltype(&::DFILEIMPORTSTOP) importStop = nullptr;
  decltype(&::DCELLGETTYPE) cellType = nullptr;
  decltype(&::DCELLGETSHORT) cellShort = nullptr;
  decltype(&::DCELLGETDOUBLE) cellDouble = nullptr;
  decltype(&::DCELLGETALPHA) cellAlpha = nullptr;

  template <class F>
  bool bind(F& f, LPCSTR name) {
    f = reinterpret_cast<F>(GetProcAddress(module, name));
    return f != nullptr;
  }
  // InitImportSpreadSheetSystem.
  bool start() {
    module = LoadLibrary("DLWBC31.DLL");
    // Below 32 the value is an error code and no module, so it is not freed. The null module is
    // how stop and the dialog entry know that nothing runs.
    if (WORD(module) < 32) {
      module = HINSTANCE();
      return false;
    }
    const bool all =
        bind(sysInit, MAKEINTRESOURCE(2)) && bind(errGet, MAKEINTRESOURCE(104)) &&
        bind(errMsg, MAKEINTRESOURCE(105)) && bind(openImport, MAKEINTRESOURCE(53)) &&
        bind(getSize, MAKEINTRESOURCE(55)) && bind(objectNew, MAKEINTRESOURCE(63)) &&
        bind(close, MAKEINTRESOURCE(27)) && bind(importStart, MAKEINTRESOURCE(59)) &&
        bind(importCell, MAKEINTRESOURCE(61)) && bind(cellType, MAKEINTRESOURCE(82)) &&
        bind(cellShort, MAKEINTRESOURCE(73)) && bind(cellDouble, MAKEINTRESOURCE(75)) &&
        bind(sysExit, "DSYSEXIT") && bind(objectDelete, "DOBJECTDELETE") &&
        bind(importStop, "DFILEIMPORTSTOP") && bind(cellAlpha, "DCELLGETALPHA");
    // The test of all comes first so that sysInit is not called through a null pointer when a bind
    // has failed.
    if (!all || !sysInit(0, 0)) {
      FreeLibrary(module);
      module = HINSTANCE();
      return false;
    }
    return true;
  }
  // ShutDownImportSpreadSheetSystem.
  bool stop() {
    // Nothing started counts as a good stop. The exit call has to come before FreeLibrary, since
    // its code lies in the module. The entry pointers keep their old values afterwards, so only
    // module tells whether they may be used.
    if (!module) return true;
    bool ok = sysExit(0, 0) != 0;
    FreeLibrary(module);
    module = HINSTANCE();
    return ok;
  }
  // The pending error's text, empty without one.
  std::string pending() { return DlwbPendingText(errGet, errMsg); }
};

// The range is kept as text and parsed only in Load, so a bad reference is told after the dialog
// has closed.
struct Job : DWImportJob {
  HDW hdw{};
  std::string first, last;  // the range edits as closed
};
Job g_job;
Library g_lib;

void Box(HWND owner, const std::string& text) {
  // The text goes in as an argument of "%s", so a percent sign in a file name is not taken for a
  // format.
  QZMessageBox(owner, Text(IDS_CAPTION).c_str(), 255, MB_OK | MB_ICONEXCLAMATION,
               g_job.helpTopic ? g_job.helpTopic : HELP_NULL, "%s", text.c_str());
}

// The error box: "Error importing spreadsheet file: " and the detail.
void ErrorBox(HWND owner, const std::string& detail) {
  char text[600];
  wsprintf(text, Text(IDS_ERROR).c_str(), detail.c_str());
  Box(owner, text);
}

// ImportSpreadSheetParseCellRange: "B12" as 0-based row and column; one or
// two letters without case, a row from 1 (past 8192 read as 8192).
bool IncelaParseReference(const char* text, DWORD& row, WORD& column) {
  const char* p = text;
  while (*p == ' ') ++p;
  DWORD c = 0;
  int letters = 0;
  while (std::isalpha(static_cast<unsigned char>(*p))) {
    if (++letters > 2) return false;
    // Letters count in base 26 with A as 1, so "B" gives 2, "IV" gives 256, the last one taken,
    // and "IW" gives 257, which is refused below.
    c = c * 26 + DWORD(std::toupper(static_cast<unsigned char>(*p)) - 'A' + 1);
    ++p;
  }
  if (!letters || c > kMaxColumn) return false;
  DWORD r = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits past this bound are counted but not added, so r stays below 1,000,000 and a long run
    // of digits cannot overflow it.
    if (r < 100000) r = r * 10 + DWORD(*p - '0');
    ++digits;
    ++p;
  }
  while (*p == ' ') ++p;
  // "B" fails for want of a digit, "C3x" for what follows the row, and "A0" for its row. The
  // outputs are written only after this, so a refused text leaves them alone.
  if (!digits || *p || r < 1) return false;
  row = std::min(r, kMaxRow) - 1;
  column = WORD(c - 1);
  return true;
}

// The reference of a 0-based cell as the dialog shows it; columns past
// the widest a range can name are shown as that one.
std::string IncelaReference(DWORD row, DWORD column) {
  column = std::min<DWORD>(column, kMaxColumn - 1);
  std::string s;
  // The first letter counts from 1 and the second from 0: column 27 gives 1 and 1, "AB", and
  // column 255 gives 9 and 21, "IV".
  if (column / 26 >= 1) s += char('A' + column / 26 - 1);
  s += char('A' + column % 26);
  return s + std::to_string(row + 1);
}

// InitImportSpreadSheetDlgItems.
bool InitItems(HWND dlg) {
  // The file is opened here for its size only and closed again; Load opens it anew.
  DWORD file = g_lib.openImport(g_job.file.c_str(), 0, 0, 0);
  if (!file) {
    ErrorBox(dlg, g_lib.pending());
    return false;
  }
  DWORD cell = g_lib.objectNew(DLWB_OBJ_CELL);
  DWORD rows = 0;
  WORD columns = 0;
  bool ok = cell && g_lib.getSize(file, &rows, &columns);
  // The pending error is fetched before the clean-up calls below, so the box tells of the call
  // that failed.
  if (!ok) ErrorBox(dlg, g_lib.pending());
  if (cell) g_lib.objectDelete(cell);
  g_lib.close(file);
  if (!ok) return false;
  SetDlgItemText(dlg, IDC_FIRSTCELL, "A1");
  // 20 rows and 4 columns give "D20". An empty sheet gives "A1", as the tests for zero keep the
  // unsigned counts from wrapping.
  SetDlgItemText(dlg, IDC_LASTCELL,
                 IncelaReference(rows ? rows - 1 : 0, columns ? columns - 1u : 0u).c_str());
  // This has to follow the two texts: setting an edit raises EN_CHANGE, on which the dialog
  // procedure checks the other button.
  CheckRadioButton(dlg, IDC_ENTIRE, IDC_CELLS, IDC_ENTIRE);
  return true;
}

// A failure here ends the dialog with IDCANCEL, so Load does not run. A library already started is
// left running, and the dialog entry stops it.
BOOL InitDialog(HWND dlg) {
  if (!g_lib.start()) {
    // The detail is a string of this module, because pending would call entries that a failed
    // start may not have bound.
    ErrorBox(dlg, Text(IDS_CANNOTINIT));
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  if (!DWFileExists(g_job.file.c_str())) {
    char text[400];
    wsprintf(text, Text(IDS_CANNOTOPEN).c_str(), g_job.file.c_str());
    Box(dlg, text);
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  QZSetWindowCaption(dlg, g_job.file.c_str(), 0x6000);
  if (!InitItems(dlg)) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  DWSetLocationText(dlg, IDC_LOCATION, g_job.worksheet, g_job.column, g_job.row, IDS_INSERTAT,
                    IDS_OVERWRITEAT);
  // Posted, not sent, so the OK is handled after this set-up has returned, with the whole used
  // range still in the edits.
  if (g_job.flags & DWF_NOINTERACTION) PostMessage(dlg, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// Text past 63 characters is cut. An empty edit gives an empty string, which the range parser
// refuses.
std::string Field(HWND dlg, int id) {
  char text[64] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// LoadSpreadSheetData, after the dialog has closed.
void Load() {
  HWND owner = g_job.owner;
  DWORD firstRow = 0, lastRow = 0;
  WORD firstColumn = 0, lastColumn = 0;
  // The first bad reference ends the import before the progress library or the file is touched, so
  // there is nothing to undo.
  for (const std::string* ref : {&g_job.first, &g_job.last}) {
    DWORD& r = ref == &g_job.first ? firstRow : lastRow;
    WORD& c = ref == &g_job.first ? firstColumn : lastColumn;
    if (!IncelaParseReference(ref->c_str(), r, c)) {
      ErrorBox(owner, "invalid cell reference \"" + *ref + "\"");
      return;
    }
  }
  HWND box = HWND();
  const bool progress = !(g_job.flags & DWF_NOPROGRESS) && INITPROGRESS(0);
  if (progress) {
    WORD error = 0;
    box = CREATEPROGRESSBOX(owner, "Importing Spreadsheet data", 27, &error);
    // Without a box the import still goes on; only the progress lines and the chance to halt are
    // lost.
    if (!box) Box(owner, "Can't Create Progress Dialog");
  }
  DWORD file = g_lib.openImport(g_job.file.c_str(), 0, 0, 0);
  DWORD cell = file ? g_lib.objectNew(DLWB_OBJ_CELL) : 0;
  DWORD rows = 0;
  WORD columns = 0;
  bool started = false;
  if (!file || !cell || !g_lib.getSize(file, &rows, &columns) || !g_lib.importStart(file)) {
    ErrorBox(owner, g_lib.pending());
  } else {
    started = true;
    // The end of the range is cut to the sheet, but the start is not. A start past the sheet then
    // lies after the end and makes the total 0.
    if (rows) lastRow = std::min(lastRow, rows - 1);
    if (columns) lastColumn = std::min<WORD>(lastColumn, WORD(columns - 1));
    // B2 to C3 gives 2 * 2 = 4. The comparisons come first because the differences are unsigned: a
    // reversed range would wrap to a huge count. With a total of 0 nothing is copied and no box is
    // shown.
    const DWORD total = rows && columns && lastRow >= firstRow && lastColumn >= firstColumn
                            ? (lastRow - firstRow + 1) * DWORD(lastColumn - firstColumn + 1)
                            : 0;
    DWORD done = 0;
    bool stop = !total;
    for (DWORD r = firstRow; !stop && r <= lastRow; ++r) {
      // The count goes up in the loop header, so cells skipped by a continue are counted as done
      // too.
      for (DWORD c = firstColumn; !stop && c <= lastColumn; ++c, ++done) {
        WORD type = 0;
        if (!g_lib.importCell(file, cell, r, WORD(c)) || !(type = g_lib.cellType(cell))) {
          // A failed read or a zero type alone only skips the cell. The import stops just when the
          // library also has an error text to show.
          std::string error = g_lib.pending();
          if (!error.empty()) {
            ErrorBox(owner, error);
            stop = true;
          }
          continue;
        }
        DWCell value;
        if (type == DLWB_SHORT || type == DLWB_DOUBLE) {
          const long double v =
              type == DLWB_SHORT ? g_lib.cellShort(cell) : g_lib.cellDouble(cell);
          QZREAL real = QZRealFromLongDouble(v);
          DWBUILDNUMERIC(&value, &real);
        } else if (type == DLWB_ALPHA) {
          char text[16] = "";
          g_lib.cellAlpha(cell, text);
          DWBUILDTEXT(&value, text);
        } else {
          // A cell of another type is passed over, and the worksheet keeps what it held there.
          continue;
        }
        // Moves the cell from the file's range to the target: with B2 as first cell and the target
        // at column 5, row 7, C3 lands at column 6, row 8.
        const DWORD column = c - firstColumn + g_job.column, row = r - firstRow + g_job.row;
        // The sums are checked as DWORDs before they are narrowed, or a target past 65535 would
        // wrap round to the first columns or rows. Cells already put stay.
        if (column > 0xFFFF || row > 0xFFFF ||
            DWPUTN(g_job.hdw, &value, WORD(column), WORD(row), 1) != 0) {
          ErrorBox(owner, "");
          stop = true;
          continue;
        }
        // Only sheet rows 5, 10, 15 and so on update the box, once for each cell put. This is also
        // where a halt by the user is noticed.
        if (box && (r + 1) % 5 == 0) {
          char line[64];
          wsprintf(line, "Row %5d, Column %5d", int(r + 1), int(c + 1));
          WORD error = 0;
          if (DWUpdateProgress(box, done + 1, total, line, &error)) {
            Box(owner, Text(IDS_HALTED));
            stop = true;
          }
        }
      }
    }
  }
  // Reached after an error or a halt as well. What was obtained is given back, each behind its own
  // test, since the opening may have failed half way.
  if (started) g_lib.importStop(file);
  if (cell) g_lib.objectDelete(cell);
  if (file) g_lib.close(file);
  if (box) DESTROYPROGRESSBOX(box);
  if (progress) SHUTDOWNPROGRESS(0);
}

}  // namespace

extern "C" BOOL CALLBACK FSIMPORTSPREADSHEETDLGPROC(HWND dlg, UINT msg, WPARAM wParam,
                                                    LPARAM lParam) {
  // The dialog entry passes the worksheet handle as lParam, so a zero there means the dialog was
  // not brought up by it.
  if (!dlg || (msg == WM_INITDIALOG && !lParam)) {
    QZReportBadParameters("FSImportSpreadSheetDlgProc");
    if (dlg && msg == WM_INITDIALOG) EndDialog(dlg, IDCANCEL);
    return FALSE;
  }
  switch (msg) {
    case WM_INITDIALOG:
      return InitDialog(dlg);
    case WM_COMMAND:
      if ((wParam == IDC_FIRSTCELL || wParam == IDC_LASTCELL) && HIWORD(lParam) == EN_CHANGE) {
        CheckRadioButton(dlg, IDC_ENTIRE, IDC_CELLS, IDC_CELLS);
        return TRUE;
      }
      if (wParam == IDOK) {
        // The range always comes from the edits.
        g_job.first = Field(dlg, IDC_FIRSTCELL);
        g_job.last = Field(dlg, IDC_LASTCELL);
        // The texts are copied before this because the edits are gone when Load runs.
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

extern "C" WORD WINAPI FSIMPORTSPREADSHEETDATADIALOG(HINSTANCE hHost, HWND hwndOwner,
                                                     HWND hwndWorksheet, WORD wColumn, WORD wRow,
                                                     LPCSTR lpszFile, DWORD dwHelpTopic,
                                                     DWORD dwFlags) {
  if (!DWImportArgsOk("FSImportSpreadSheetDataDialog", hHost, hwndOwner, hwndWorksheet, lpszFile,
                      nullptr, FALSE))
    return DWF_REFUSED;
  const HDW hdw = HDW(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  // A fresh job, so that no range text of an earlier import is left over.
  g_job = Job{};
  g_job.Take(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwFlags, dwHelpTopic);
  g_job.hdw = hdw;
  const int answer =
      QZDialogBox(g_instance, "FSINCELA", hwndOwner, DLGPROC(&FSIMPORTSPREADSHEETDLGPROC),
                  LPARAM(WORD(hwndWorksheet)), dwHelpTopic);
  if (answer == IDOK) Load();
  // After a failed start the module is null and there is nothing to stop. Otherwise the stop has
  // to wait until Load is done with the library.
  const bool wasStarted = g_lib.module != HINSTANCE();
  if (wasStarted && !g_lib.stop()) Box(hwndOwner, Text(IDS_NOTSTOPPED));
  return 0;
}

// Answers yes without looking at the file; one that cannot be read is told of when the dialog
// opens it.
extern "C" WORD WINAPI _ISIMPORTABLEDATA(LPCSTR) { return 1; }

extern "C" WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR) { return 0; }

extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                   WORD wColumn, WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile,
                                   DWORD dwFlags, DWORD dwHelpTopic) {
  if (!DWImportArgsOk("_ImportData", hHost, hwndOwner, hwndWorksheet, lpszFile, nullptr, FALSE))
    return DWF_REFUSED;
  // Held until this function returns, and so through the dialog's message loop, where the host can
  // call in a second time.
  DWBusyHold busy;
  if (!busy) {
    g_job.helpTopic = dwHelpTopic;
    Box(hwndOwner, Text(IDS_BUSY));
    return DWF_REFUSED;
  }
  if (lpszProfile && *lpszProfile) QZSetProfileFile(lpszProfile);
  // Help topic and flags change places between the two entries. Only DWF_NOINTERACTION is handed
  // on, and the result is not looked at: the host gets DWF_OK after a cancel or an error box too.
  FSIMPORTSPREADSHEETDATADIALOG(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile,
                                dwHelpTopic, dwFlags & DWF_NOINTERACTION);
  return DWF_OK;
}

// Pages are not imported: after the argument and busy checks the call shows a box and returns its
// own error code.
extern "C" WORD WINAPI _IMPORTPAGE(HINSTANCE, HWND hwndOwner, HWND hwndPage, HWND, WORD,
                                   LPCSTR lpszFile, LPCSTR, DWORD, DWORD dwHelpTopic) {
  if (!DWPageArgsOk(hwndOwner, hwndPage, lpszFile)) return DWF_REFUSED;
  g_job.helpTopic = dwHelpTopic;
  if (DWIsBusy()) {
    Box(hwndOwner, Text(IDS_BUSY));
    return DWF_REFUSED;
  }
  Box(hwndOwner, "Import Page Not Available");
  return DWF_ERR_NOPAGE;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  // Kept for the string and dialog resources, which are loaded from this module.
  g_instance = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_instance, IDS_VERSION, "INCELA.DLL")
