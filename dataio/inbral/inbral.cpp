// INBRAL: the KWB import plug-in. Its dialog lets the user choose the
// portion of the file's worksheet to read and shows where it lands; the
// read itself is the KWB library's.
#include <dwfilter.h>
#include <kwb.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <cstring>
#include <string>

#include "resource.h"

namespace {

// Set once in LibMain; the texts and the dialog template are loaded from it, so nothing here can
// run before LibMain has.
HINSTANCE g_instance;
// 1-based limits of what the open dialog may choose. InitDialog resets them for each dialog,
// Choose clamps against them, and the spin layout holds their address.
DWPORTION g_portion;

// One dialog's job.
struct Job {
  HINSTANCE host;
  HWND owner, worksheet;
  WORD column, row;
  // A copy of the caller's path.
  std::string file;
  DWORD flags;
  DWORD helpTopic;
  KWBRegion source;  // chosen on Import, 0-based
  WORD probeError;
};
// The dialog procedure finds its job here, not through its lParam, so one dialog at a time is the
// rule. _IMPORTDATA keeps it with its busy hold.
Job g_job;

// An id without a string gives an empty text, since the buffer starts empty; a longer one is cut
// at 255 characters.
std::string Text(UINT id) {
  char text[256] = "";
  LoadString(g_instance, id, text, sizeof text);
  return text;
}

// A box titled "Analyzing KWB file" with one of the plug-in's texts, its
// "%s" filled with the argument.
void Box(HWND owner, UINT id, const char* argument = "") {
  char text[600];
  wsprintf(text, Text(id).c_str(), argument);
  // The finished text goes in as the argument of "%s", so a percent sign in a path is not taken
  // for a format.
  QZMessageBox(owner, Text(IDS_ANALYZING).c_str(), 255, MB_OK | MB_ICONEXCLAMATION,
               g_job.helpTopic, "%s", text);
}

// A read that failed, in words: the cells put so far stay.
void ReportReadError(HWND owner, WORD code) {
  // Success and the user's own cancel need no box.
  if (code == 0 || code == KWB_CANCELLED) return;
  if (code == KWBERR_READ)
    Box(owner, IDS_NOTKWB);
  else if (code == KWBERR_EOF || code == KWBERR_BADDATA)
    Box(owner, IDS_UNEXPECTEDEOF);
  else if (code == KWBERR_NOMEMORY)
    Box(owner, IDS_NOMEMORY);
  else
    Box(owner, IDS_READERROR);
}

bool FileExists(const std::string& file) {
  OFSTRUCT of{};
  // OF_EXIST opens the file and closes it again, so no handle is left to release.
  return OpenFile(file.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

// Both failures end the dialog with IDCANCEL, which keeps FSIMPORTKWBDATADIALOG from going on to
// the read and showing a second box for the same file.
BOOL InitDialog(HWND dlg) {
  if (!FileExists(g_job.file)) {
    Box(dlg, IDS_CANNOTOPEN, g_job.file.c_str());
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  QZSetWindowCaption(dlg, g_job.file.c_str(), 0x6000);
  // The widest limits, which stay in force when the probe below is skipped; they also wipe out
  // those of the previous file.
  g_portion = DWPORTION{1, 1, 0xFFFF, 0xFFFF};
  // Without interaction nobody looks at the extent, so the file is not probed, and a bad one is
  // reported by the read after the dialog.
  if (!(g_job.flags & DWF_NOINTERACTION)) {
    KWBRequest r{};
    r.flags = KWBF_EXTENTPROBE;
    WORD e = KWBREADFROMFILE(g_job.host, dlg, g_job.worksheet, HWND(), g_job.file.c_str(), nullptr,
                             0, &r);
    if (e) {
      // The worksheet was cleared for this import: the user is told why
      // nothing comes.
      ReportReadError(dlg, e);
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    // The library counts from 0, the dialog from 1: in a file of 100 rows the last row comes as 99
    // and is kept as 100.
    g_portion.firstRow = WORD(r.source.firstRow + 1);
    g_portion.firstColumn = WORD(r.source.firstColumn + 1);
    g_portion.lastRow = WORD(r.source.lastRow + 1);
    g_portion.lastColumn = WORD(r.source.lastColumn + 1);
  }
  SetRowColDlgItemInt(dlg, IDC_FIRSTROW, 1, FALSE);
  SetRowColDlgItemInt(dlg, IDC_LASTROW, g_portion.lastRow, FALSE);
  SetRowColDlgItemInt(dlg, IDC_FIRSTCOLUMN, 1, FALSE);
  SetRowColDlgItemInt(dlg, IDC_LASTCOLUMN, g_portion.lastColumn, FALSE);
  DWSetLocationText(dlg, IDC_LOCATION, g_job.worksheet, g_job.column, g_job.row, IDS_INSERTAT,
                    IDS_OVERWRITEAT);
  // Posted, so that OK is handled once the initialisation is over and takes the same path through
  // Choose as a pressed button.
  if (g_job.flags & DWF_NOINTERACTION) PostMessage(dlg, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// Clamps the four fields to the limits and turns them 0-based. With 100 rows and 6 columns, first
// row 3 and last column 2 give rows 2 to 99 and columns 0 to 1.
void Choose(HWND dlg) {
  BOOL t = FALSE;
  auto field = [&](int id) { return GetRowColDlgItemInt(dlg, id, &t, FALSE); };
  const int firstRow = std::max(field(IDC_FIRSTROW), 1);
  const int lastRow = std::min(field(IDC_LASTROW), int(g_portion.lastRow));
  const int firstColumn = std::max(field(IDC_FIRSTCOLUMN), 1);
  const int lastColumn = std::min(field(IDC_LASTCOLUMN), int(g_portion.lastColumn));
  g_job.source = KWBRegion{"", WORD(firstColumn - 1), WORD(firstRow - 1),
                           WORD(lastColumn < 1 ? 0 : lastColumn - 1),
                           WORD(lastRow < 1 ? 0 : lastRow - 1)};
  // A last row or column below 1 was raised to index 0 above, which would name a real cell; first
  // row 1 after last row 0 marks the portion as empty instead.
  if (lastRow < 1 || lastColumn < 1) {
    // Nothing to read: an empty portion.
    g_job.source.firstRow = 1;
    g_job.source.lastRow = 0;
  }
  // Comes last: the caller reads g_job.source as soon as the dialog has returned IDOK.
  EndDialog(dlg, IDOK);
}

}  // namespace

extern "C" BOOL CALLBACK FSIMPORTKWBDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return InitDialog(dlg);
    case WM_VSCROLL:
      // Works on the fields and limits that LibMain registered in the portion layout.
      return DWPortionSpin(dlg, wParam, lParam);
    case WM_COMMAND:
      if (wParam == IDOK) {
        Choose(dlg);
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

// Runs the dialog, then reads the chosen portion to wColumn, wRow. 0 means only that the call was
// accepted: a cancel and a read error already shown to the user return it too.
extern "C" WORD WINAPI FSIMPORTKWBDATADIALOG(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                             WORD wColumn, WORD wRow, LPCSTR lpszFile,
                                             DWORD dwHelpTopic, DWORD dwFlags) {
  if (!hHost || !hwndOwner || !hwndWorksheet || !lpszFile || !*lpszFile) {
    QZReportBadParameters("FSImportKWBDataDialog");
    return DWF_REFUSED;
  }
  // Must be complete before the dialog starts, because WM_INITDIALOG already works from it.
  g_job = Job{hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwFlags, dwHelpTopic, {}, 0};
  const int answer = QZDialogBox(g_instance, "FSIMPKWB", hwndOwner, DLGPROC(&FSIMPORTKWBDLGPROC),
                                 LPARAM(WORD(hwndWorksheet)), dwHelpTopic);
  if (answer != IDOK) return 0;
  KWBRequest r{};
  r.source = g_job.source;
  r.target.firstColumn = wColumn;
  r.target.firstRow = wRow;
  r.flags = KWBF_READCELLS | ((dwFlags & DWF_NOPROGRESS) ? 0 : KWBF_PROGRESS);
  WORD e = KWBREADFROMFILE(hHost, hwndOwner, hwndWorksheet, HWND(), lpszFile, nullptr, 0, &r);
  ReportReadError(hwndOwner, e);
  return 0;
}

// Needs no window. Only KWB_PROBEYES counts, so a file that gives an error is answered with 0 and
// no box.
extern "C" WORD WINAPI _ISIMPORTABLEDATA(LPCSTR lpszFile) {
  KWBRequest r{};
  r.flags = KWBF_PROBEDW;
  return KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), lpszFile, nullptr, 0, &r) ==
                 KWB_PROBEYES
             ? 1
             : 0;
}

extern "C" WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR lpszFile) {
  KWBRequest r{};
  r.flags = KWBF_PROBEPAGE;
  return KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), lpszFile, nullptr, 0, &r) ==
                 KWB_PROBEYES
             ? 1
             : 0;
}

extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                   WORD wColumn, WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile,
                                   DWORD dwFlags, DWORD dwHelpTopic) {
  if (!hHost || !hwndOwner || !hwndWorksheet || !lpszFile || !*lpszFile || !lpszProfile ||
      !*lpszProfile) {
    QZReportBadParameters("_ImportData");
    return DWF_REFUSED;
  }
  // Held until the return, thus for as long as the dialog is up; a second call made meanwhile is
  // refused.
  DWBusyHold busy;
  if (!busy) {
    Box(hwndOwner, IDS_BUSY);
    return DWF_REFUSED;
  }
  // Set only after the busy test, so a refused call leaves the running import's profile alone.
  QZSetProfileFile(lpszProfile);
  // The help topic goes before the flags here, the reverse of this entry's own order. Its answer
  // can be dropped: the arguments it would refuse were refused above.
  FSIMPORTKWBDATADIALOG(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwHelpTopic,
                        dwFlags);
  return DWF_OK;
}

// Has no dialog and returns the library's code as it is, unlike _IMPORTDATA. The host instance is
// not checked, and the profile is not used.
extern "C" WORD WINAPI _IMPORTPAGE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, HWND, WORD,
                                   LPCSTR lpszFile, LPCSTR, DWORD dwFlags, DWORD) {
  if (!hwndOwner || !hwndPage || !lpszFile) {
    QZReportBadParameters("_ImportPage");
    return DWF_REFUSED;
  }
  DWBusyHold busy;
  if (!busy) {
    Box(hwndOwner, IDS_BUSY);
    return DWF_REFUSED;
  }
  return KWBREADGPFROMFILE(hHost, hwndOwner, hwndPage, lpszFile, 0, nullptr, 0, 0,
                           (dwFlags & DWF_NOPROGRESS) ? 0 : KWBF_PROGRESS);
}

extern "C" WORD WINAPI KWBINITIMPORTDLL(HINSTANCE) { return 0; }

// Registers the dialog's four fields and the address of g_portion, so that the spin buttons follow
// the limits InitDialog sets later. A return of 0 would make the load fail.
extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  static const DWPORTIONLAYOUT layout{IDC_FIRSTROW, IDC_LASTROW, IDC_FIRSTCOLUMN, IDC_LASTCOLUMN,
                                      4,            IDS_END,     FALSE,        &g_portion,
                                      hInstance};
  DWPORTIONLAYOUT l = layout;
  l.hStrings = hInstance;
  DWSetPortionLayout(&l);
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(g_instance, IDS_VERSION, nullptr)
