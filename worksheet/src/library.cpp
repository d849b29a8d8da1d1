// The library's state and lifetime: load, the counted start and stop of its
// clients, the worksheet records' validation, and the version export.
#include "testing_seams.h"
#include "window_internal.h"

#include "../resource.h"

#include <qzsupport.h>
#include <ver.h>
#include <vorta.h>

#include <cstdint>

namespace tabrin {

namespace {

// The oldest store this library works with: 0.36.
constexpr WORD kVortaMinor = 36;

// The version word of a module, through its "IdentifyDLLVersion" entry; 0
// when it cannot be loaded or has none.
DWORD ModuleVersion(LPCSTR module) {
  HINSTANCE h = LoadLibrary(module);
  if (static_cast<WORD>(h) < 32) return 0;
  using IdentifyProc = DWORD (*)(LPSTR, WORD FAR*);
  DWORD version = 0;
  if (auto proc = reinterpret_cast<IdentifyProc>(GetProcAddress(h, "IdentifyDLLVersion")))
    version = proc(nullptr, nullptr);
  FreeLibrary(h);
  return version;
}

DWORD DefaultVortaVersion() { return ModuleVersion("VORTA"); }
DWORD (*g_vortaVersion)() = DefaultVortaVersion;

void ShowWrongVersion(DWORD found) {
  char format[256];
  char text[512];
  char caption[64];
  LoadTabrinText(IDS_WRONGVERSION, format, sizeof format);
  LoadTabrinText(IDS_CAPTION, caption, sizeof caption);
  wsprintf(text, format, (LPCSTR) "VORTA", static_cast<int>(HIWORD(found)),
           static_cast<int>(LOWORD(found)), 0, static_cast<int>(kVortaMinor));
  MessageBox(HWND(), text, caption, MB_OK | MB_ICONSTOP);
}

// Frees every record left at the last stop, so that old handles are refused.
void FreeAllRecords() {
  WORD h = State().openList;
  while (h) {
    WORD next = 0;
    DWFreeUndo(h);
    {
      RecordLock lock(h);
      if (!lock.rec) break;
      next = lock.rec->next;
      lock.rec->checkHead = lock.rec->checkTail = kCheckClosed;
    }
    LocalFree(HLOCAL(h));
    h = next;
  }
  State().openList = 0;
}

}  // namespace

LibraryState& State() {
  static LibraryState state;
  return state;
}

RecordLock::RecordLock(HDW hdw) : handle_(hdw) {
  if (!hdw) return;
  if (LocalSize(handle_) < sizeof(WorksheetRecord)) return;
  auto* p = static_cast<WorksheetRecord*>(LocalLock(handle_));
  if (!p) return;
  if (p->checkHead != kCheckHead || p->checkTail != kCheckTail) {
    LocalUnlock(handle_);
    return;
  }
  rec = p;
}

RecordLock::~RecordLock() {
  if (rec) LocalUnlock(handle_);
}

bool GetSheet(HDW hdw, Sheet& sheet) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount != 0) return false;
  sheet.hdw = hdw;
  sheet.matrix = lock.rec->matrix;
  sheet.owner = lock.rec->owner;
  sheet.reserved = lock.rec->reservedRows;
  sheet.insertMode = lock.rec->insertMode;
  return true;
}

void MarkChanged(HDW hdw) {
  RecordLock lock(hdw);
  if (lock.rec) lock.rec->flags |= DWF_CHANGED;
}

namespace testing {
void SetVortaVersionSource(DWORD (*source)()) {
  g_vortaVersion = source ? source : DefaultVortaVersion;
}
}  // namespace testing

}  // namespace tabrin

using tabrin::State;

extern "C" {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  State().instance = instance;
  DWBUILDBLANK(&State().blank);
  DWBUILDMISSING(&State().missing);
  return QZInitSignalError(instance, instance, 0x0D00, IDS_CAPTION, 0x8D00, DWERR_NOMEMORY,
                           HELP_NULL)
             ? 1
             : 0;
}

int WEP(int) { return 1; }

}  // extern "C"

// The version word from the module file's version resource, described with
// string 1.
QZ_IDENTIFYDLLVERSION(tabrin::OwnInstance(), IDS_DESCRIBEVERSION, NULL)

extern "C" {

WORD DWINITSYSTEM(HINSTANCE) {
  DWBUILDBLANK(&State().blank);
  DWBUILDMISSING(&State().missing);
  return VORTASTART(0, 0, nullptr, 1);
}

WORD DWSHUTDOWN(HINSTANCE) { return VORTASTOP(0, 0); }

BOOL INITDATAWS(HINSTANCE client) {
  DWORD found = tabrin::g_vortaVersion();
  if (HIWORD(found) == 0 && LOWORD(found) < tabrin::kVortaMinor) {
    tabrin::ShowWrongVersion(found);
    return FALSE;
  }
  if (State().useCount == 0 && !tabrin::LoadWindowing()) return FALSE;
  if (State().useCount++ == 0) {
    DWINITSYSTEM(State().instance);
    ListInit(client);
  }
  return TRUE;
}

BOOL SHUTDOWNDATAWS(HINSTANCE client) {
  if (State().useCount == 0) return FALSE;
  if (--State().useCount == 0) {
    tabrin::FreeAllRecords();
    tabrin::UnloadWindowing();
    DWSHUTDOWN(State().instance);
    ListShutdown(client);
  }
  return TRUE;
}

}  // extern "C"
