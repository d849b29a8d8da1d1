// INDIVA: the DIF import plug-in. Its dialog reads the file's header for the
// table's size and lets the user choose the portion to read; the import
// then walks the data section into the worksheet.
#include <dwfilter.h>
#include <percio.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "difread.h"
#include "resource.h"

namespace {

HINSTANCE g_instance;
// The whole table, 1-based, as the header declares it. LibMain hands its address to the dialog
// layout, InitDialog has it filled, and Choose compares the entered ends with it.
DWPORTION g_portion;

// One dialog's job.
struct Job : DWImportJob {
  HDW hdw{};
  dif::Portion source;  // chosen on Import, 0-based
};
// Shared by the dialog and the import: FSIMPORTDIFDATADIALOG fills it, Choose adds the portion,
// Import reads it.
Job g_job;

// A portion count as the dialog's 16-bit descriptor holds it.
constexpr std::uint32_t kMaxCount = 65535;

std::string Text(UINT id) { return DWLoadText(g_instance, id); }

// A box titled "Analyzing DIF file" with one of the plug-in's texts, its
// "%s" filled with the argument.
void BoxText(HWND owner, const char* text, DWORD helpTopic = g_job.helpTopic) {
  // The text goes through "%s", so a percent sign in a file name is not read as a format.
  QZMessageBox(owner, Text(IDS_ANALYZING).c_str(), 255, MB_OK | MB_ICONEXCLAMATION,
               helpTopic ? helpTopic : HELP_NULL, "%s", text);
}

// The default help topic is read from g_job at each call. Entry points that show a box before
// g_job holds their job pass their own topic.
void Box(HWND owner, UINT id, const char* argument = "", DWORD helpTopic = g_job.helpTopic) {
  char text[600];
  wsprintf(text, Text(id).c_str(), argument);
  BoxText(owner, text, helpTopic);
}

// The open file, closed on every path.
class File {
 public:
  explicit File(const std::string& name) : h_(_lopen(name.c_str(), OF_READ)) {}
  ~File() {
    if (ok()) _lclose(h_);
  }
  // A copy would close the same handle a second time.
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return h_ != HFILE_ERROR; }
  // Seeks to the end and back to where it was, so a reader on the same handle does not lose its
  // place. A failed seek to the end gives 0.
  DWORD size() {
    LONG at = _llseek(h_, 0, 1);
    LONG end = _llseek(h_, 0, 2);
    _llseek(h_, at, 0);
    return end < 0 ? 0 : DWORD(end);
  }
  // The function holds this, so the File must outlive any LineReader built on it.
  dif::Fill fill() {
    return [this](char* buffer, long size) -> long {
      // A request for 65536 bytes, the LineReader's default, is cut to 65535. A short count does
      // no harm, as peek takes any positive number and asks again later.
      UINT n = _lread(h_, buffer, UINT(std::min<long>(size, 0xFFFF)));
      return n == UINT(HFILE_ERROR) ? -1 : long(n);
    };
  }

 private:
  HFILE h_;
};

// Reads the header into the descriptor and the fields; false, after its
// box, when the file cannot be used.
BOOL AnalyzeRequestedDIFFile(HWND dlg, const std::string& file, DWPORTION& portion) {
  // Open only for the header: the file is closed on return, and Import opens it again and reads
  // from the start.
  File f(file);
  if (!f.ok()) {
    Box(dlg, IDS_CANNOTOPEN, file.c_str());
    return FALSE;
  }
  dif::LineReader in(f.fill());
  dif::Header header;
  switch (dif::ReadHeader(in, header)) {
    case dif::Result::kOk:
      break;
    case dif::Result::kNotDif:
      Box(dlg, IDS_NOTDIF);
      return FALSE;
    // An early end gets the same box as a read error here.
    default:
      Box(dlg, IDS_READERROR);
      return FALSE;
  }
  // A count the header leaves out, or one past 16 bits, reads to the end.
  portion = DWPORTION{1, 1, WORD(std::min(header.rows, kMaxCount)),
                      WORD(std::min(header.columns, kMaxCount))};
  DWShowWholePortion(dlg);
  return TRUE;
}

// On failure the dialog ends with IDCANCEL, which keeps FSIMPORTDIFDATADIALOG from calling Import.
BOOL InitDialog(HWND dlg) {
  if (!DWFileExists(g_job.file.c_str())) {
    Box(dlg, IDS_CANNOTOPEN, g_job.file.c_str());
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  QZSetWindowCaption(dlg, g_job.file.c_str(), 0x6000);
  if (!AnalyzeRequestedDIFFile(dlg, g_job.file, g_portion)) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  DWSetLocationText(dlg, IDC_LOCATION, g_job.worksheet, g_job.column, g_job.row, IDS_INSERTAT,
                    IDS_OVERWRITEAT);
  // Posted and not sent, so that OK is handled only after this function has returned and the
  // fields are filled.
  if (g_job.flags & DWF_NOINTERACTION) PostMessage(dlg, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// Turns the 1-based inclusive fields into the reader's 0-based portion. With 100 rows in the
// header, rows 2 to 50 become 1 to 49, while 2 to 100 become 1 to 65534, so rows beyond the
// declared count are read too.
void Choose(HWND dlg) {
  const DWPORTIONFIELDS f = DWReadPortionFields(dlg);
  const int firstRow = f.firstRow, lastRow = f.lastRow;
  const int firstColumn = f.firstColumn, lastColumn = f.lastColumn;
  dif::Portion p;
  p.firstRow = std::uint32_t(firstRow - 1);
  p.firstColumn = std::uint32_t(firstColumn - 1);
  // The file's own count means "to the end"; the worksheet's rows stop at
  // 16 bits, so nothing past them lies inside a portion.
  p.lastRow = lastRow >= int(g_portion.lastRow) ? kMaxCount - 1 : std::uint32_t(lastRow - 1);
  p.lastColumn =
      lastColumn >= int(g_portion.lastColumn) ? kMaxCount - 1 : std::uint32_t(lastColumn - 1);
  if (lastRow < 1 || lastColumn < 1 || lastRow < firstRow || lastColumn < firstColumn) {
    // No row is both at least 1 and at most 0, so ReadData walks the data without a put. The
    // dialog still ends with IDOK.
    p.firstRow = 1;  // nothing to read
    p.lastRow = 0;
  }
  g_job.source = p;
  EndDialog(dlg, IDOK);
}

// The import proper, after the dialog.
void Import() {
  HWND owner = g_job.owner;
  HWND box = HWND();
  // Remembers whether INITPROGRESS succeeded, as SHUTDOWNPROGRESS at the end must pair with it.
  const bool progress = !(g_job.flags & DWF_NOPROGRESS) && INITPROGRESS(0);
  if (progress) {
    WORD error = 0;
    box = CREATEPROGRESSBOX(owner, "Importing", 27, &error);
    // The import goes on without a box; sink.progress then stays empty and ReadData skips it.
    if (!box) BoxText(owner, "Can't Create Progress Dialog");
  }
  File f(g_job.file);
  dif::Result result = dif::Result::kOk;
  // Failures branch instead of returning, so the progress cleanup at the end runs on every path.
  if (!f.ok()) {
    Box(owner, IDS_CANNOTOPEN, g_job.file.c_str());
  } else {
    const DWORD total = f.size();
    dif::LineReader in(f.fill());
    dif::Header header;
    // The header has to be read again, if only to bring this new reader to the data section.
    result = dif::ReadHeader(in, header);
    if (result != dif::Result::kOk) {
      Box(owner, IDS_NOTDIF);
    } else {
      dif::Sink sink;
      const HDW hdw = g_job.hdw;
      const std::uint32_t column0 = g_job.column, row0 = g_job.row;
      sink.put = [hdw, column0, row0](std::uint32_t c, std::uint32_t r, bool isString,
                                      const std::string& text) {
        const std::uint32_t column = c + column0, row = r + row0;
        // The sum is made in 32 bits so that it cannot wrap: column 65535 plus 1 gives 65536 and
        // is refused. The false makes ReadData stop with kReadError.
        if (column > 0xFFFF || row > 0xFFFF) return false;
        DWCell cell;
        // Strings are cut to 15 characters. A number's text goes to DWPARSESTRING as it stands in
        // the file, since ReadData does not check that it is numeric.
        if (isString)
          DWBUILDTEXT(&cell, text.substr(0, 15).c_str());
        else
          DWPARSESTRING(&cell, text.c_str());
        return DWPUTN(hdw, &cell, WORD(column), WORD(row), 1) == 0;
      };
      if (box) {
        // Holds in by reference, which works because the sink is used only while in lives.
        // Progress is bytes consumed against the file's size, so it moves even if the header gives
        // no row count.
        sink.progress = [box, &in, total](std::uint32_t row) {
          char text[64];
          wsprintf(text, "Loading DIF File\n(Row %d)", int(row));
          WORD error = 0;
          return DWUpdateProgress(box, DWORD(in.position()), total, text, &error) != FALSE;
        };
      }
      // kOk and kCancelled show no box. Cells put before a stop are not taken back here.
      result = dif::ReadData(in, g_job.source, sink);
      if (result == dif::Result::kNotDif) Box(owner, IDS_NOTDIF);
      if (result == dif::Result::kReadError) Box(owner, IDS_READERROR);
      if (result == dif::Result::kEarlyEnd) Box(owner, IDS_UNEXPECTEDEOF);
    }
  }
  // The box goes before the progress support that INITPROGRESS set up.
  if (box) DESTROYPROGRESSBOX(box);
  if (progress) SHUTDOWNPROGRESS(0);
}

}  // namespace

extern "C" BOOL CALLBACK FSIMPORTDIFDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG needs a nonzero lParam, which FSIMPORTDIFDATADIALOG fills with the worksheet's
  // handle. Without it the dialog is ended as cancelled.
  if (!dlg || (msg == WM_INITDIALOG && !lParam)) {
    QZReportBadParameters("FSImportDIFDlgProc");
    if (dlg && msg == WM_INITDIALOG) EndDialog(dlg, IDCANCEL);
    return FALSE;
  }
  return DWPortionDialogMessage(dlg, msg, wParam, lParam, &InitDialog, &Choose);
}

// Returns 0 after a cancel or a failed import as well as after a good one; only bad arguments give
// DWF_REFUSED. Other failures reach the user through boxes.
extern "C" WORD WINAPI FSIMPORTDIFDATADIALOG(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                             WORD wColumn, WORD wRow, LPCSTR lpszFile,
                                             DWORD dwHelpTopic, DWORD dwFlags) {
  if (!DWImportArgsOk("FSImportDIFDataDialog", hHost, hwndOwner, hwndWorksheet, lpszFile, nullptr,
                      FALSE))
    return DWF_REFUSED;
  const HDW hdw = HDW(SendMessage(hwndWorksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  // Cleared first so that no portion or handle of the last job is carried over.
  g_job = Job{};
  g_job.Take(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwFlags, dwHelpTopic);
  g_job.hdw = hdw;
  const int answer = QZDialogBox(g_instance, "FSIMPDIF", hwndOwner, DLGPROC(&FSIMPORTDIFDLGPROC),
                                 LPARAM(WORD(hwndWorksheet)), dwHelpTopic);
  if (answer == IDOK) Import();
  return 0;
}

// Answers without opening the file; whether it is DIF is found out when the header is read.
extern "C" WORD WINAPI _ISIMPORTABLEDATA(LPCSTR) { return 1; }

extern "C" WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR) { return 0; }

extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                   WORD wColumn, WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile,
                                   DWORD dwFlags, DWORD dwHelpTopic) {
  if (!DWImportArgsOk("_ImportData", hHost, hwndOwner, hwndWorksheet, lpszFile, lpszProfile, TRUE))
    return DWF_REFUSED;
  // Held until return, so it covers both the dialog and the import.
  DWBusyHold busy;
  if (!busy) {
    Box(hwndOwner, IDS_BUSY, "", dwHelpTopic);
    return DWF_REFUSED;
  }
  QZSetProfileFile(lpszProfile);
  // Help topic and flags change places between the two signatures, and only the DWF_NOINTERACTION
  // bit is passed on.
  FSIMPORTDIFDATADIALOG(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwHelpTopic,
                        dwFlags & DWF_NOINTERACTION);
  return DWF_OK;
}

// Checks its arguments and the busy state like _IMPORTDATA, but ends in a box and an error code:
// no page is read.
extern "C" WORD WINAPI _IMPORTPAGE(HINSTANCE, HWND hwndOwner, HWND hwndPage, HWND, WORD,
                                   LPCSTR lpszFile, LPCSTR, DWORD, DWORD dwHelpTopic) {
  if (!DWPageArgsOk(hwndOwner, hwndPage, lpszFile)) return DWF_REFUSED;
  if (DWIsBusy()) {
    Box(hwndOwner, IDS_BUSY, "", dwHelpTopic);
    return DWF_REFUSED;
  }
  BoxText(hwndOwner, "Import Page Not Available", dwHelpTopic);
  return DWF_ERR_NOPAGE;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  // Set before anything else, since Text and the dialog load their resources through it.
  g_instance = hInstance;
  DWPORTIONLAYOUT layout{IDC_FIRSTROW, IDC_LASTROW, IDC_FIRSTCOLUMN, IDC_LASTCOLUMN, 4,
                         IDS_END,      FALSE,       &g_portion,      hInstance};
  DWSetPortionLayout(&layout);
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_instance, IDS_VERSION, "INDIVA.DLL")
