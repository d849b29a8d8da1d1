// Version, mode flags, the tick count, debugging output and the system
// heaps' free share.
#include <windows.h>
#include <toolhelp.h>
#include <w16/clock.h>
#include <w16/diag.h>

#include "kernel/system_heaps.h"

#include <cstdlib>

extern "C" {

// The low word is the Windows version with the major number in its low byte, so 0x0A03 reads as
// 3.10. The high word is the DOS version with the major number in its high byte, here 6.0.
DWORD GetVersion(void) { return 0x06000A03; }

DWORD GetWinFlags(void) { return WF_PMODE | WF_CPU386 | WF_ENHANCED | WF_80x87; }

DWORD GetTickCount(void) { return w16::clock::Now(); }

DWORD GetCurrentTime(void) { return w16::clock::Now(); }

void OutputDebugString(LPCSTR text) {
  if (text) w16::WriteDebug(text);
}

void FatalExit(int code) {
  // Logged first, because abort does not return.
  w16::Log("FatalExit(%d): the program ends", code);
  std::abort();
}

BOOL SystemHeapInfo(SYSHEAPINFO* info) {
  // The caller must set dwSize beforehand; on a mismatch nothing is written.
  if (!info || info->dwSize != sizeof(SYSHEAPINFO)) return FALSE;
  info->wUserFreePercent = static_cast<WORD>(w16::HeapFreePercent(w16::SystemHeap::User));
  info->wGDIFreePercent = static_cast<WORD>(w16::HeapFreePercent(w16::SystemHeap::Gdi));
  info->hUserSegment = nullptr;
  info->hGDISegment = nullptr;
  return TRUE;
}

}  // extern "C"
