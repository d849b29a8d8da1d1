// The library's load, its counted start and stop with the recomputation
// timer, its texts, the window records' holds and the version export.
#include "statlo_internal.h"

#include "../resource.h"

#include <qzsupport.h>

#include <algorithm>

namespace statlo {

namespace {

// Records released while a hold was in force, freed when the last one ends.
int g_holdDepth = 0;
// A local static is built on first use, so the list is ready whatever the order of static
// initialisation.
std::vector<HLOCAL>& Released() {
  static std::vector<HLOCAL> released;
  return released;
}

}  // namespace

LibraryState& State() {
  static LibraryState state;
  return state;
}

// Falls back on the module's name when LibMain has not stored an instance.
HINSTANCE OwnInstance() {
  if (State().instance) return State().instance;
  return GetModuleHandle("STATLO");
}

int LoadText(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // A failed load thus leaves an empty string in the buffer.
  buffer[0] = '\0';
  HINSTANCE instance = OwnInstance();
  return instance ? LoadString(instance, id, buffer, size) : 0;
}

void ShowError(HWND owner, UINT textId) {
  QZSetMessageBoxInstance(OwnInstance());
  QZMessageBox(owner, QZ_TEXTID(IDS_CAPTION), 0x00FF, MB_OK | MB_ICONSTOP, 0x0C00FFFEUL,
               QZ_TEXTID(textId));
}

// Every failure leaves rec null, so callers must test it before use.
RecordLock::RecordLock(HWND window) {
  if (!ISHANDLECOLSTATWINDOW(window)) return;
  // The application long holds the record's local handle.
  const DWORD value = static_cast<DWORD>(SendMessage(window, DWM_DATAWS, DWM_GETAPPLONG, 0));
  // A local handle fits in 16 bits, so a value with a high word cannot be one.
  if (!value || HIWORD(value)) return;
  HLOCAL h = HLOCAL(LOWORD(value));
  // A released record still has its memory during a hold, so it has to be refused explicitly.
  if (RecordGone(h) || LocalSize(h) < sizeof(ColStatRecord)) return;
  rec = static_cast<ColStatRecord*>(LocalLock(h));
  if (rec) handle_ = h;
}

RecordLock::~RecordLock() {
  if (rec) LocalUnlock(handle_);
}

RecordHold::RecordHold() { ++g_holdDepth; }

// Holds nest, and only the end of the outermost one frees anything.
RecordHold::~RecordHold() {
  if (--g_holdDepth > 0) return;
  std::vector<HLOCAL> freed;
  // The list is emptied before the handles are freed, since a freed handle may be given out again
  // and must not be reported as gone.
  freed.swap(Released());
  for (HLOCAL h : freed) LocalFree(h);
}

void ReleaseRecord(HLOCAL record) {
  if (!record) return;
  if (g_holdDepth > 0) {
    Released().push_back(record);
    return;
  }
  LocalFree(record);
}

// Meaningful only under a hold; a record released outside one is freed at once and never listed.
bool RecordGone(HLOCAL record) {
  const std::vector<HLOCAL>& r = Released();
  return std::find(r.begin(), r.end(), record) != r.end();
}

}  // namespace statlo

using statlo::State;

extern "C" {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  statlo::LibraryState& s = State();
  s.instance = instance;
  s.dataUpdate = reinterpret_cast<DWSUBSCRIBERPROC>(
      MakeProcInstance(reinterpret_cast<FARPROC>(&COLSTATDATAWSUPDATEFUNC), instance));
  s.internalUpdate = reinterpret_cast<DWSUBSCRIBERPROC>(
      MakeProcInstance(reinterpret_cast<FARPROC>(&COLSTATINTERNALUPDATEFUNC), instance));
  s.rowFunc = reinterpret_cast<DWROWPROC>(
      MakeProcInstance(reinterpret_cast<FARPROC>(&COLSTATROWFUNC), instance));
  s.timerProc = reinterpret_cast<TIMERPROC>(
      MakeProcInstance(reinterpret_cast<FARPROC>(&COLSTATTIMERPROC), instance));
  s.icon = LoadIcon(instance, "ColStatIcon");
  // Returning 0 makes the load fail, so a missing thunk or icon stops the library here.
  return s.dataUpdate && s.internalUpdate && s.rowFunc && s.timerProc && s.icon ? 1 : 0;
}

int WEP(int) { return 1; }

}  // extern "C"

QZ_IDENTIFYDLLVERSION(statlo::OwnInstance(), IDS_DESCRIBEVERSION, NULL)

extern "C" {

// Calls are counted and must be paired with SHUTDOWNCOLSTAT; the first starts the timer that all
// windows share.
BOOL INITCOLSTAT(HINSTANCE) {
  if (!QZRequireLibraryVersion(statlo::OwnInstance(), "TABRIN", 942, IDS_CAPTION, IDS_WRONGVERSION,
                               0x0C00FFFEUL, 0))
    return FALSE;
  statlo::LibraryState& s = State();
  if (s.useCount == 0) {
    TIMERPROC proc = s.timerProc ? s.timerProc : &COLSTATTIMERPROC;
    // If no timer can be had, the value is 0 and UPDATECOLSTATCOLUMN computes columns immediately.
    s.timer = SetTimer(HWND(), 0, 100, proc);
  }
  ++s.useCount;
  return TRUE;
}

BOOL SHUTDOWNCOLSTAT(HINSTANCE) {
  statlo::LibraryState& s = State();
  // A surplus shutdown does nothing, so the count cannot fall below zero.
  if (s.useCount == 0) return TRUE;
  if (--s.useCount == 0 && s.timer) {
    KillTimer(HWND(), s.timer);
    s.timer = 0;
  }
  return TRUE;
}

}  // extern "C"
