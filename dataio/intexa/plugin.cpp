// INTEXA's entry points, its signals and the load into the worksheet.
#include <dwfilter.h>
#include <percio.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <algorithm>

#include "intexa_internal.h"
#include "resource.h"

namespace intexa {
namespace {

// Set once in LibMain, then used by Text to find the module's strings.
HINSTANCE g_instance;
// One job for the whole module: _IMPORTDATA resets it on entry, and the busy hold there keeps a
// second import from overwriting it while the dialog is up.
Job g_job;
DWPORTION g_portion{1, 1, 65535, 32767};

// The worksheet's limits and where the cells go.
struct Sink {
  // Rows and columns here count from 0 and the limits are inclusive; column and row name the cell
  // that takes the portion's first field.
  HWND owner, worksheet;
  HDW hdw;
  WORD lastColumn, lastRow;
  WORD column, row;
};

// Called by the loaders with row and column relative to the portion. A nonzero return ends the
// load at once and comes back as the loader's own result.
WORD PutField(void* context, DWORD row, DWORD column, const char* text) {
  Sink& s = *static_cast<Sink*>(context);
  std::string t = text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
  // A field of blanks leaves its cell as it was.
  if (t.empty()) return 0;
  // Added as DWORDs so that a start near the end of the WORD range cannot wrap: 65535 + 1 gives
  // 65536 and fails the limit check.
  const DWORD r = DWORD(s.row) + row, c = DWORD(s.column) + column;
  if (r > s.lastRow || c > s.lastColumn) {
    // Either answer stops the load; what was put stays.
    MessageBox(s.owner, r > s.lastRow ? "Too Many ROWS" : "Too Many COLUMNS",
               "IMPORTING ASCII DATA", MB_OKCANCEL | MB_ICONEXCLAMATION);
    // LoadIntoWorksheet turns this code into 0, so the user sees no second message.
    return kCancelled;
  }
  DWCell cell;
  DATAWSPARSESTRING(s.worksheet, &cell, t.c_str());
  if (WORD e = DWPUTN(s.hdw, &cell, WORD(c), WORD(r), 1)) {
    char why[128] = "";
    DATAWSERRORSTRING(e, why, sizeof why);
    return Signal(s.owner, 0x8885, why);
  }
  return 0;
}

}  // namespace

HINSTANCE Instance() { return g_instance; }
Job& CurrentJob() { return g_job; }

// At most 255 characters; an id without a string gives an empty text.
std::string Text(UINT id) {
  char text[256] = "";
  LoadString(g_instance, id, text, sizeof text);
  return text;
}

WORD Signal(HWND owner, WORD code, const std::string& extra) {
  QZSignalError(owner, code, extra.c_str(), 0, 0, "");
  return code;
}

ProgressBox::ProgressBox(HWND owner, LPCSTR title) {
  WORD error = 0;
  INITPROGRESS(0);
  box_ = CREATEPROGRESSBOX(owner, title, 59, &error);
  if (!box_) Signal(owner, 0x880A);
}

// SHUTDOWNPROGRESS balances the constructor's INITPROGRESS even when no box was made.
ProgressBox::~ProgressBox() {
  if (box_) DESTROYPROGRESSBOX(box_);
  SHUTDOWNPROGRESS(0);
}

bool ProgressBox::Update(WORD percent, LPCSTR text) {
  if (!box_) return false;
  WORD error = 0;
  return UPDATEPROGRESSBOX(box_, short(std::min<WORD>(percent, 100)), 100, text, &error) != FALSE;
}

// The format is kept as a pointer, so its text must outlive the box, and the result must fit in 64
// characters.
bool ProgressBox::Callback(void* self, DWORD done, WORD percent) {
  ProgressBox& p = *static_cast<ProgressBox*>(self);
  char text[64];
  wsprintf(text, p.format_ ? p.format_ : "", int(done));
  return p.Update(percent, text);
}

WORD LoadIntoWorksheet(HWND owner) {
  Job& j = g_job;
  FileSource in(j.file.c_str());
  if (!in.ok()) return Signal(owner, 0x8802, j.file);
  const DWORD limits = DWORD(SendMessage(j.worksheet, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
  Sink sink{owner, j.worksheet, HDW(SendMessage(j.worksheet, DWM_DATAWS, DWM_MATRIXHANDLE, 0)),
            LOWORD(limits), HIWORD(limits), j.column, j.row};
  ProgressBox box(owner, "Importing");
  box.SetText("Processing... Please Wait");
  WORD e;
  if (j.format == Format::Fixed) {
    e = LoadFixed(in, j.model, j.portion, &PutField, &sink, &ProgressBox::Callback, &box);
  } else {
    // One space is enough for white-spaced files: the loader drops spaces before a field opens, so
    // "1  2" gives two fields.
    const std::string delimiters = j.format == Format::WhiteSpaced ? " "
                                   : j.format == Format::Tab       ? "\t"
                                                                   : j.delimiters;
    // LoadDelimited refuses an empty set, hence the comma.
    e = LoadDelimited(in, delimiters.empty() ? std::string(",") : delimiters, j.portion,
                      &PutField, &sink, &ProgressBox::Callback, &box);
  }
  // Only a read failure is signalled here, as PutField has already reported its own errors.
  if (e == kReadFailed) return Signal(owner, 0x8887);
  return e == kCancelled ? WORD(0) : e;
}

}  // namespace intexa

using namespace intexa;

extern "C" WORD WINAPI _ISIMPORTABLEDATA(LPCSTR) { return 1; }
extern "C" WORD WINAPI _ISIMPORTABLEPAGE(LPCSTR) { return 0; }

extern "C" WORD WINAPI _IMPORTPAGE(HINSTANCE, HWND hwndOwner, HWND, HWND, WORD, LPCSTR, LPCSTR,
                                   DWORD, DWORD) {
  if (DWIsBusy()) return Signal(hwndOwner, DWF_ERR_BUSY);
  return Signal(hwndOwner, DWF_ERR_NOPAGE);
}

extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                                   WORD wColumn, WORD wRow, LPCSTR lpszFile, LPCSTR lpszProfile,
                                   DWORD dwFlags, DWORD dwHelpTopic) {
  // Checked before the busy hold is taken.
  if (!hHost || !hwndOwner || !hwndWorksheet || !lpszFile || !*lpszFile)
    return Signal(hwndOwner, DWF_ERR_BADPARAMS, "_ImportData");
  DWBusyHold busy;
  if (!busy) return Signal(hwndOwner, DWF_ERR_BUSY);
  HINSTANCE spin = LoadLibrary("MUSCROLL.DLL");
  // On Win16 a LoadLibrary result below 32 is an error number, not a handle.
  if (WORD(spin) < 32) {
    // The box shows its text as it stands: the load's number goes in as
    // the extra text.
    char number[16];
    wsprintf(number, "%u", unsigned(WORD(spin)));
    return Signal(hwndOwner, 0x8884, number);
  }
  if (lpszProfile && *lpszProfile) QZSetProfileFile(lpszProfile);
  // The reset clears the last import's format, model and portion; it must come before Take, which
  // fills in the host's values.
  g_job = Job{};
  g_job.Take(hHost, hwndOwner, hwndWorksheet, wColumn, wRow, lpszFile, dwFlags, dwHelpTopic);
  const int answer = RunDialog();
  WORD result = DWF_DIALOG_CANCELLED;
  if (answer == IDOK) {
    // The load's code is not passed on: once the dialog is accepted the host gets DWF_OK, and
    // failures have been shown by then.
    LoadIntoWorksheet(hwndOwner);
    result = DWF_OK;
  }
  FreeLibrary(spin);
  return result;
}

extern "C" int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  g_instance = hInstance;
  DWPORTIONLAYOUT layout{IDC_FIRSTROW, IDC_LASTROW, IDC_FIRSTCOLUMN, IDC_LASTCOLUMN, 1,
                         IDS_END,      TRUE,        &g_portion,      hInstance};
  DWSetPortionLayout(&layout);
  QZInitSignalError(hInstance, hInstance, 0x0800, IDS_SIGNALBASE, IDS_SIGNALBASE, IDS_NOMEMORY,
                    DWF_HELPTOPIC);
  return 1;
}

extern "C" int WEP(int) { return 1; }

QZ_IDENTIFYDLLVERSION(intexa::Instance(), IDS_VERSION, "INTEXA.DLL")
