// OUTCELA: the spreadsheet export plug-in. It describes the range's columns
// to the spreadsheet-file library and hands it one cell object per
// worksheet cell; the library writes the format the type text names.
#include <dlwbc31.h>
#include <dwfilter.h>
#include <percio.h>
#include <qz_real.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

HINSTANCE g_instance;

enum : UINT {
  IDS_CAPTION = 10001,
  IDS_ERROR = 10002,
  IDS_CANNOTINIT = 10003,
  IDS_NOTSTOPPED = 10004,
  IDS_HALTED = 10005,
  IDS_BUSY = 10006,
  IDS_TOOMUCH = 10007,
  IDS_DATABASE = 10008,
  IDS_READERROR = 10009,
  IDS_EXPORTING = 10010,
  IDS_NOPROGRESS = 10011,
  IDS_PROGRESSTEXT = 30000,
};

// The most a single export takes.
constexpr DWORD kMaxRows = 32000;
constexpr DWORD kMaxColumns = 255;

std::string Text(UINT id) { return DWLoadText(g_instance, id); }

// The error box: "Error exporting spreadsheet file: " and the detail.
void ErrorBox(HWND owner, const std::string& detail, DWORD help) {
  char text[600];
  wsprintf(text, Text(IDS_ERROR).c_str(), detail.c_str());
  // The finished text goes in through %s, so a percent sign in a library message is not read as a
  // format.
  QZMessageBox(owner, Text(IDS_CAPTION).c_str(), 255, MB_OK | MB_ICONEXCLAMATION, help, "%s",
               text);
}

// The library's calls, bound by name.
struct Library {
  HINSTANCE module{};
// Gives each pointer the type of the function declared in the library's header under the same
// name, without linking to it.
#define CALL(name) decltype(&::name) name = nullptr
  CALL(DSYSINIT);
  CALL(DSYSEXIT);
  CALL(DSYSERRGET);
  CALL(DSYSERRMSG);
  CALL(DFILEOPENEXPORT);
  CALL(DFILEPUTSIZE);
  CALL(DFILEGETFLAGS);
  CALL(DOBJECTNEW);
  CALL(DOBJECTDELETE);
  CALL(DFILECLOSE);
  CALL(DFILEEXPORTSTART);
  CALL(DFILEEXPORTCELL);
  CALL(DFILEEXPORTSTOP);
  CALL(DCELLPUTTYPE);
  CALL(DCELLPUTSHORT);
  CALL(DCELLPUTDOUBLE);
  CALL(DCELLPUTALPHA);
  CALL(DCELLPUTFORMATCODE);
  CALL(DCELLPUTDECIMALCOUNT);
  CALL(DCELLPUTWIDTH);
  CALL(DCOLPUTWIDTH);
  CALL(DCOLPUTFORMATCODE);
  CALL(DCOLPUTDECIMALCOUNT);
  CALL(DFILEPUTCOLUMNINFO);
#undef CALL

  template <class F>
  bool bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module, name));
    return f != nullptr;
  }
  // Loads and starts the library; false when any part of it is missing.
  bool start() {
    module = LoadLibrary("DLWBC31.DLL");
    // A result below 32 is a load error code, not a module; clearing it keeps stop() from freeing
    // it.
    if (WORD(module) < 32) {
      module = HINSTANCE();
      return false;
    }
#define BIND(name) bind(name, #name)
    // The chain ends at the first name not found and leaves the later pointers null; DSYSINIT runs
    // only when all are bound.
    const bool all = BIND(DSYSINIT) && BIND(DSYSEXIT) && BIND(DSYSERRGET) && BIND(DSYSERRMSG) &&
                     BIND(DFILEOPENEXPORT) && BIND(DFILEPUTSIZE) && BIND(DFILEGETFLAGS) &&
                     BIND(DOBJECTNEW) && BIND(DOBJECTDELETE) && BIND(DFILECLOSE) &&
                     BIND(DFILEEXPORTSTART) && BIND(DFILEEXPORTCELL) && BIND(DFILEEXPORTSTOP) &&
                     BIND(DCELLPUTTYPE) && BIND(DCELLPUTSHORT) && BIND(DCELLPUTDOUBLE) &&
                     BIND(DCELLPUTALPHA) && BIND(DCELLPUTFORMATCODE) &&
                     BIND(DCELLPUTDECIMALCOUNT) && BIND(DCELLPUTWIDTH) && BIND(DCOLPUTWIDTH) &&
                     BIND(DCOLPUTFORMATCODE) && BIND(DCOLPUTDECIMALCOUNT) &&
                     BIND(DFILEPUTCOLUMNINFO);
#undef BIND
    return all && DSYSINIT(0, 0);
  }
  // DSYSEXIT lives in the module, so it must run before FreeLibrary. An unbound DSYSEXIT makes the
  // answer false and a null module is not freed, so this may follow a failed start().
  bool stop() {
    bool ok = DSYSEXIT && DSYSEXIT(0, 0);
    if (module) FreeLibrary(module);
    module = HINSTANCE();
    return ok;
  }
  // The pending error's text; empty without one.
  std::string pending() { return DlwbPendingText(DSYSERRGET, DSYSERRMSG); }
};

bool IsTextType(LPCSTR type) {
  for (const char* t : {"TAB", "CSV", "TXT"})
    if (type && lstrcmpi(type, t) == 0) return true;
  return false;
}

// Strips spaces only, at both ends: for "  1.5 " b is 2 and the last kept index 4, so three
// characters remain. Null and all spaces give an empty string.
std::string Trimmed(const char* s) {
  std::string t = s ? s : "";
  std::size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// Columns and rows are inclusive and must come low first, since Run subtracts them as unsigned
// numbers.
struct Export {
  HWND owner, worksheet;
  HDW hdw;
  WORD firstColumn, firstRow, lastColumn, lastRow;
  std::string file, type;
  DWORD flags, help;
};

// The export after the checks; false when it failed (and was reported).
bool Run(const Export& x) {
  const bool text = IsTextType(x.type.c_str());
  Library lib;
  if (!lib.start()) {
    lib.stop();
    ErrorBox(x.owner, Text(IDS_CANNOTINIT), x.help);
    return false;
  }
  DWORD file = 0, cell = 0, column = 0;
  HWND box = HWND();
  bool progressStarted = false;
  bool failed = false;
  std::string failure;  // the detail of a failure, shown once at the end
  // Only records the failure; the box waits until the progress box is gone and the library
  // stopped.
  auto fail = [&](std::string detail) {
    failed = true;
    failure = std::move(detail);
  };
  auto libraryFailure = [&] {
    std::string t = lib.pending();
    return t;
  };
  // Counted in 32 bits because a range from 0 to 65535 has 65536 rows, which a WORD would turn
  // into 0.
  const DWORD rows = DWORD(x.lastRow) - x.firstRow + 1;
  const DWORD columns = DWORD(x.lastColumn) - x.firstColumn + 1;
  // A single pass, so that break on any failure leads to the one cleanup below.
  do {
    // Checked before the target is opened; the limit also lets the column count and column numbers
    // fit a WORD.
    if (rows > kMaxRows || columns > kMaxColumns) {
      fail(Text(IDS_TOOMUCH));
      break;
    }
    file = lib.DFILEOPENEXPORT(x.file.c_str(), x.type.c_str(), 0);
    if (!file) {
      fail(libraryFailure());
      break;
    }
    // One cell and one column object serve the whole export; each round overwrites their values.
    cell = lib.DOBJECTNEW(DLWB_OBJ_CELL);
    column = lib.DOBJECTNEW(DLWB_OBJ_COLUMN);
    if (!cell || !column || !lib.DFILEPUTSIZE(file, rows, WORD(columns))) {
      fail(libraryFailure());
      break;
    }
    WORD fileFlags = 0;
    if (!lib.DFILEGETFLAGS(file, &fileFlags)) {
      fail(libraryFailure());
      break;
    }
    // The flags are read from the open file, so the refusal comes this late and the cleanup has to
    // close the file.
    if (fileFlags & DLWB_FLAG_DATABASE) {
      fail(Text(IDS_DATABASE));
      break;
    }
    // Progress is optional: without the library or the box the export goes on, and box stays null.
    if (!(x.flags & DWF_NOPROGRESS) && INITPROGRESS(0)) {
      progressStarted = true;
      WORD error = 0;
      box = CREATEPROGRESSBOX(x.owner, Text(IDS_EXPORTING).c_str(), 27, &error);
      if (!box)
        QZMessageBox(x.owner, Text(IDS_CAPTION).c_str(), 255, MB_OK | MB_ICONEXCLAMATION, x.help,
                     "%s", Text(IDS_NOPROGRESS).c_str());
    }
    bool described = true;
    // Every column gets the same description, and all of them go in before DFILEEXPORTSTART.
    for (WORD c = 0; described && c < columns; ++c)
      described = lib.DCOLPUTWIDTH(column, 25) && lib.DCOLPUTFORMATCODE(column, 0) &&
                  lib.DCOLPUTDECIMALCOUNT(column, 15) && lib.DFILEPUTCOLUMNINFO(file, c, column);
    if (!described || !lib.DFILEEXPORTSTART(file)) {
      fail(libraryFailure());
      break;
    }
    DWORD done = 0;
    const DWORD total = rows * columns;
    for (DWORD r = 0; !failed && r < rows; ++r) {
      for (DWORD c = 0; !failed && c < columns; ++c) {
        DWCell value;
        // The worksheet is read from the range's first cell, the file written from 0: with
        // firstColumn 3, worksheet column 3 becomes file column 0.
        if (DWGETN(x.hdw, &value, WORD(x.firstColumn + c), WORD(x.firstRow + r), 1) != 0) {
          fail(Text(IDS_READERROR));
          break;
        }
        bool ok = true;
        if (DWISMISSING(&value)) {
          // Kept as it always was: a missing value goes out as 0.
          ok = lib.DCELLPUTTYPE(cell, DLWB_SHORT) && lib.DCELLPUTSHORT(cell, 0);
        } else if (DWISNUMERIC(&value)) {
          // Text files get the number as the worksheet formats it, without the padding; other
          // types get the value itself.
          if (text) {
            LPSTR shown = DATAWSFORMATCELL(x.worksheet, &value, nullptr, 20, 2);
            ok = lib.DCELLPUTTYPE(cell, DLWB_ALPHA) &&
                 lib.DCELLPUTALPHA(cell, Trimmed(shown).c_str());
          } else {
            QZREAL real;
            DWGETNUMERIC(&value, &real);
            // The ten-byte real is narrowed to a double here, so digits beyond a double's
            // precision are lost.
            ok = lib.DCELLPUTTYPE(cell, DLWB_DOUBLE) &&
                 lib.DCELLPUTDOUBLE(cell, double(QZRealToLongDouble(real))) &&
                 lib.DCELLPUTFORMATCODE(cell, 128) && lib.DCELLPUTDECIMALCOUNT(cell, 6) &&
                 lib.DCELLPUTWIDTH(cell, 15);
          }
        } else if (DWISTEXT(&value)) {
          char t[32] = "";
          DWGETTEXT(&value, t);
          ok = lib.DCELLPUTTYPE(cell, DLWB_ALPHA) && lib.DCELLPUTALPHA(cell, t);
        } else {
          ok = lib.DCELLPUTTYPE(cell, DLWB_BLANK) && lib.DCELLPUTALPHA(cell, "");
        }
        // A cell that could not be filled is not exported; both loops end through failed.
        if (!ok || !lib.DFILEEXPORTCELL(file, cell, r, WORD(c))) {
          fail(libraryFailure());
          break;
        }
        ++done;
        if (box && done % 64 != 0) {
          char line[64];
          wsprintf(line, Text(IDS_PROGRESSTEXT).c_str(), int(r), int(c + 1));
          WORD error = 0;
          if (DWUpdateProgress(box, done, total, line, &error)) fail(Text(IDS_HALTED));
        }
      }
    }
    // DFILEEXPORTSTOP completes the file, so a failed or halted export must not reach it.
    if (failed) break;
    if (!lib.DFILEEXPORTSTOP(file)) fail(libraryFailure());
  } while (false);
  // Reached on success and failure alike, so each resource is tested first. The objects must go
  // before lib.stop() unloads the calls that delete them.
  if (box) DESTROYPROGRESSBOX(box);
  if (progressStarted) SHUTDOWNPROGRESS(0);
  if (cell) lib.DOBJECTDELETE(cell);
  if (column) lib.DOBJECTDELETE(column);
  // Closing without a good stop leaves the target as it was.
  if (file) lib.DFILECLOSE(file);
  if (failed) {
    lib.stop();
    ErrorBox(x.owner, failure, x.help);
    return false;
  }
  // The file is already closed here, yet a failed stop is still answered as a failed export.
  if (!lib.stop()) {
    ErrorBox(x.owner, Text(IDS_NOTSTOPPED), x.help);
    return false;
  }
  return true;
}

}  // namespace

extern "C" WORD WINAPI _EXPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HDW hdw,
                                   WORD wFirstColumn, WORD wFirstRow, WORD wLastColumn,
                                   WORD wLastRow, LPCSTR lpszFile, LPCSTR lpszType,
                                   LPCSTR lpszProfile, DWORD dwFlags, DWORD dwHelpTopic) {
  if (!hHost || !hwndOwner || !hdw || !lpszFile || !*lpszFile) {
    QZReportBadParameters("_ExportData");
    return DWF_REFUSED;
  }
  const DWORD help = dwHelpTopic ? dwHelpTopic : HELP_NULL;
  // Held until this function returns, so the whole of Run is covered.
  DWBusyHold busy;
  if (!busy) {
    QZMessageBox(hwndOwner, Text(IDS_CAPTION).c_str(), 255, MB_OK | MB_ICONEXCLAMATION, help, "%s",
                 Text(IDS_BUSY).c_str());
    return DWF_REFUSED;
  }
  if (lpszProfile && *lpszProfile) QZSetProfileFile(lpszProfile);
  // A range given backwards is turned round: columns 5 to 2 become 2 to 5, as the counts in Run
  // need.
  Export x{hwndOwner,
           hwndWorksheet,
           hdw,
           std::min(wFirstColumn, wLastColumn),
           std::min(wFirstRow, wLastRow),
           std::max(wFirstColumn, wLastColumn),
           std::max(wFirstRow, wLastRow),
           lpszFile,
           lpszType ? lpszType : "",
           dwFlags,
           help};
  // A failed export was reported: the host must not take the worksheet
  // for saved.
  return Run(x) ? DWF_OK : DWF_REFUSED;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_instance, 0, "OUTCELA.DLL")
