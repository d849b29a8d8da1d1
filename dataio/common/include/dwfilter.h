// The filter plug-in protocol: the entry points a plug-in exports (found by
// name at run time), the flags and result codes that cross the boundary,
// and the pieces the import dialogs share: the portion-to-read fields with
// their spin steps, the location text, the busy flag and the progress
// percentage.
#ifndef DWFILTER_H
#define DWFILTER_H

#include <windows.h>

// The worksheet handle, as the worksheet library defines it.
typedef WORD HDW;

// The names the hosts bind.
#define DWF_ISIMPORTABLEDATA "_IsImportableData"
#define DWF_IMPORTDATA "_ImportData"
#define DWF_ISIMPORTABLEPAGE "_IsImportablePage"
#define DWF_IMPORTPAGE "_ImportPage"
#define DWF_EXPORTDATA "_ExportData"
#define DWF_EXPORTPAGE "_ExportPage"

// Flags a host passes (it passes 0).
#define DWF_NOINTERACTION 0x00000001L  // confirm the dialog with its defaults
#define DWF_NOPROGRESS 0x00000004L     // show no progress box

// The help topic the host passes: no particular topic.
#define DWF_HELPTOPIC ((DWORD)-2)

// Results. 0 is done (or already reported by the plug-in); 1 bad arguments
// or busy; the family from 0x8801 for the plug-ins' own faults.
#define DWF_OK 0
#define DWF_REFUSED 1
#define DWF_ERR_BADPARAMS 0x8801
#define DWF_ERR_FILE 0x8802
#define DWF_ERR_NOMEMORY 0x8803
#define DWF_ERR_FORMAT 0x8804
#define DWF_ERR_BUSY 0x8805
#define DWF_ERR_NOPAGE 0x8806
#define DWF_ERR_CANCELLED 0x8808
// A dialog closed with Cancel (the signalling plug-ins' code).
#define DWF_DIALOG_CANCELLED 0x0801

extern "C" {

typedef WORD(CALLBACK* DWISIMPORTABLEDATAPROC)(LPCSTR lpszFile);
typedef WORD(CALLBACK* DWIMPORTDATAPROC)(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                         WORD wColumn, WORD wRow, LPCSTR lpszFile,
                                         LPCSTR lpszProfile, DWORD dwFlags, DWORD dwHelpTopic);
typedef WORD(CALLBACK* DWISIMPORTABLEPAGEPROC)(LPCSTR lpszFile);
typedef WORD(CALLBACK* DWIMPORTPAGEPROC)(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage,
                                         HWND hwndWorksheet, WORD wReserved, LPCSTR lpszFile,
                                         LPCSTR lpszProfile, DWORD dwFlags, DWORD dwHelpTopic);
typedef WORD(CALLBACK* DWEXPORTDATAPROC)(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                         HDW hdw, WORD wFirstColumn, WORD wFirstRow,
                                         WORD wLastColumn, WORD wLastRow, LPCSTR lpszFile,
                                         LPCSTR lpszType, LPCSTR lpszProfile, DWORD dwFlags,
                                         DWORD dwHelpTopic);
typedef WORD(CALLBACK* DWEXPORTPAGEPROC)(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage,
                                         LPCSTR lpszFile, LPCSTR lpszType, LPCSTR lpszProfile,
                                         DWORD dwFlags, DWORD dwHelpTopic);

// The whole extent found in the file, 1-based: it bounds what the portion
// fields accept.
typedef struct tagDWPORTION {
  WORD firstRow;
  WORD firstColumn;
  WORD lastRow;
  WORD lastColumn;
} DWPORTION, FAR* LPDWPORTION;

// How one plug-in's dialog lays out its portion fields; set once at load.
typedef struct tagDWPORTIONLAYOUT {
  int idFirstRow, idLastRow, idFirstColumn, idLastColumn;
  int spinOffset;      // a spin control's field is the control this many ids below
  UINT idEndText;      // the word a "last" field shows for "to the end"
  BOOL zeroRules;      // a spin leaves a field reading 0; a last row of 0 shows the word
  LPDWPORTION portion; // the plug-in's descriptor
  HINSTANCE hStrings;  // where the texts are loaded from
} DWPORTIONLAYOUT;

void DWSetPortionLayout(const DWPORTIONLAYOUT FAR* lpLayout);

// Reads a portion field: a "first" field as a plain number; a "last" field
// as the end word (the descriptor's last row or column) or a number, which
// is capped at that last one. Any other field gives 0.
int GetRowColDlgItemInt(HWND hDlg, int idField, BOOL FAR* lpTranslated, BOOL fSigned);
// Writes a portion field: a "first" field at least 1 and at most the last
// one; a "last" field the end word from the last one on.
void SetRowColDlgItemInt(HWND hDlg, int idField, int nValue, BOOL fSigned);
// A spin control's WM_VSCROLL: SB_LINEUP adds 1 to its field, SB_LINEDOWN
// subtracts 1. TRUE when the message was a step of one of the fields.
BOOL DWPortionSpin(HWND hDlg, WPARAM wCode, LPARAM lParam);

// Sets "Insert at ..." or "Overwrite at ..." (the worksheet window's insert
// mode decides), formatted with the target row + 1 and column + 1, into the
// dialog's control.
void DWSetLocationText(HWND hDlg, int idControl, HWND hwndWorksheet, WORD wColumn, WORD wRow,
                       UINT idInsert, UINT idOverwrite);

// The plug-in's one job at a time.
BOOL DWTakeBusy(void);
void DWReleaseBusy(void);
BOOL DWIsBusy(void);

// Hands the progress box done of total as a percentage, computed in 64
// bits; non-zero when the user has cancelled (or the box failed).
BOOL DWUpdateProgress(HWND hwndBox, DWORD dwDone, DWORD dwTotal, LPCSTR lpszText,
                      WORD FAR* lpwError);
// The percentage itself: 0 to 100, 0 for no total.
WORD DWPercent(DWORD dwDone, DWORD dwTotal);

}  // extern "C"

// Holds the busy flag for a job's scope, when it was free.
class DWBusyHold {
 public:
  DWBusyHold() : taken_(DWTakeBusy()) {}
  ~DWBusyHold() {
    if (taken_) DWReleaseBusy();
  }
  DWBusyHold(const DWBusyHold&) = delete;
  DWBusyHold& operator=(const DWBusyHold&) = delete;
  explicit operator bool() const { return taken_ != FALSE; }

 private:
  BOOL taken_;
};

#endif  // DWFILTER_H
