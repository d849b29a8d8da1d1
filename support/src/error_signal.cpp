// QZSignalError: a library's 16-bit error code shown as a stop box with the
// message from the library's string table and the place it happened.
#include <qz_build.h>
#include <qz_diag.h>
#include <qz_string.h>

#include <w16/diag.h>

#include "box_seam.h"
#include "state_reset.h"
#include "string_seam.h"

namespace {

// What QZInitSignalError records for QZSignalError to use. There is one set for the whole module,
// so a second successful setup replaces the first.
struct SignalState {
  bool initialised = false;
  HMODULE module;
  HINSTANCE strings;
  WORD signature = 0;
  UINT captionId = 0;
  UINT baseId = 0;
  DWORD helpTopic = 0;
  char noMemory[128] = "Insufficient memory to perform operation requested.";
  char baseName[16] = "";
};

SignalState g_signal;

void DebugLine(LPCSTR text) {
  OutputDebugString(text);
  OutputDebugString("\r\n");
}

}  // namespace

extern "C" {

BOOL QZInitSignalError(HMODULE hModule, HINSTANCE hStrings, WORD wSignature, UINT idCaption,
                       UINT idBase, UINT idNoMemory, DWORD dwHelpTopic) {
  if (!hModule || !hStrings || !idCaption || !idBase || !idNoMemory) return FALSE;
  char noMemory[128];
  // The out-of-memory text is loaded now, so that showing it later doesn't depend on another load.
  // Failures return before g_signal is touched, and an earlier setup stays in force.
  if (!qz::LoadText(hStrings, idNoMemory, noMemory, sizeof noMemory)) return FALSE;
  SignalState s;
  s.initialised = true;
  s.module = hModule;
  s.strings = hStrings;
  s.signature = wSignature;
  s.captionId = idCaption;
  s.baseId = idBase;
  s.helpTopic = dwHelpTopic;
  lstrcpy(s.noMemory, noMemory);
  char path[260];
  // Only the part after the last backslash is kept, cut to 15 characters: "C:\APP\LIB.DLL" gives
  // "LIB.DLL". If the path can't be had, the name stays empty and the setup still succeeds.
  if (GetModuleFileName(hModule, path, sizeof path) > 0) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p; ++p)
      if (*p == '\\') name = p + 1;
    lstrcpyn(s.baseName, name, sizeof s.baseName);
  }
  g_signal = s;
  return TRUE;
}

// Leaves g_signal alone, so errors can still be signalled afterwards.
BOOL QZShutdownSignalError(HMODULE) { return TRUE; }

int QZSignalError(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD, UINT uStyle,
                  LPCSTR lpszLocation) {
  if (!g_signal.initialised) {
    static constexpr char kFirst[] = "QZInitSignalError must be called first!";
    qz::ShowBox(HWND(), HINSTANCE(), "MSGBOX", 255, MB_OK, HELP_NULL, kFirst);
    DebugLine(kFirst);
    return -1;
  }
  // The caller chooses buttons, default button and modality; the icon is
  // always the stop sign.
  UINT style = (uStyle & ~static_cast<UINT>(MB_ICONMASK)) | MB_TASKMODAL | MB_ICONHAND;

  char message[128];
  // The low byte of a code selects the message, the next seven bits must equal the signature, and
  // the top bit is ignored. With signature 0x0500, code 0x8503 loads string baseId + 3. A
  // signature with bits outside 0x7F00 would match no code.
  if ((wCode & 0x7F00) == g_signal.signature) {
    if (!qz::LoadText(g_signal.strings, g_signal.baseId + (wCode & 0xFF), message, sizeof message))
      lstrcpy(message, g_signal.noMemory);
  } else {
    wsprintf(message, "/* Unrecognized signature on error %04x; expect %04x */", wCode,
             g_signal.signature);
    DebugLine(message);
  }

  // wsprintf cuts the text at 1023 characters however long the extra text.
  char text[1024];
  wsprintf(text, "%s\n%s%s\n\n%s %s %04x", message, lpszExtra ? lpszExtra : "",
           lpszExtra ? "\n" : "", g_signal.baseName, lpszLocation ? lpszLocation : "", wCode);
  int answer = qz::ShowBox(hwndOwner, g_signal.strings, QZ_TEXTID(g_signal.captionId), 255, style,
                           g_signal.helpTopic, text);

  if constexpr (qz::kBuild.errorHistory)
    QZAppendErrorHistory(wCode, g_signal.baseName, lpszLocation ? lpszLocation : "", message,
                         lpszExtra);
  // MB_OK is 0 in the type bits, so a box with just that button returns the error code. Other
  // button sets, such as MB_YESNO, return the user's answer.
  return (uStyle & MB_TYPEMASK) ? answer : wCode;
}

int QZSignalErrorFileLine(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD wReserved, UINT uStyle,
                          LPCSTR lpszFile, DWORD dwLine) {
  char location[1024];
  // The place reads like "LIST.C(120)". wsprintf stops at 1023 characters, so a long file name
  // can't overrun the buffer.
  wsprintf(location, "%s(%lu)", lpszFile ? lpszFile : "", dwLine);
  return QZSignalError(hwndOwner, wCode, lpszExtra, wReserved, uStyle, location);
}

int QZSignalErrorAt(HWND hwndOwner, WORD wCode, LPCSTR lpszExtra, WORD wReserved, UINT uStyle,
                    LPCVOID lpAddress) {
  // The address is shown as two words of four hex digits, which with the colon and the zero take
  // 10 of the 16 characters.
  DWORD place = QZLogicalAddress(lpAddress);
  char location[16];
  wsprintf(location, "%04x:%04x", HIWORD(place), LOWORD(place));
  return QZSignalError(hwndOwner, wCode, lpszExtra, wReserved, uStyle, location);
}

// Not inlined: the address read is this function's own return point.
[[gnu::noinline]] LPCVOID QZGetCallerAddress(void) { return w16::CallerAddress(); }

DWORD QZLogicalAddress(LPCVOID lpAddress) { return w16::LogicalCodeAddress(lpAddress); }

// Works without QZInitSignalError, since it uses nothing from g_signal.
int QZReportBadParameters(LPCSTR lpszFunctionName) {
  char text[1024];
  wsprintf(text, "BAD PARAMETER(S) PASSED TO %s", lpszFunctionName ? lpszFunctionName : "");
  return qz::ShowBox(HWND(), HINSTANCE(), "MSGBOX", 255, MB_OK, HELP_NULL, text);
}

}  // extern "C"

#ifdef QZ_TESTING
void qz::detail::ResetSignalState() { g_signal = SignalState{}; }
#endif
