// The module's exports.
#include "session_core.h"

#include <ver.h>

#include <cstdint>
#include <vector>

extern "C" DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength) {
  // The version is the one in the module's own version resource.
  WORD major = 0, minor = 0;
  char file[SESSION_PATH_CHARS];
  DWORD handle = 0;
  if (GetModuleFileName(GetModuleHandle("SESSION"), file, sizeof file) > 0) {
    std::vector<BYTE> info(GetFileVersionInfoSize(file, &handle));
    void* root = nullptr;
    UINT size = 0;
    if (!info.empty() && GetFileVersionInfo(file, handle, DWORD(info.size()), info.data()) &&
        VerQueryValue(info.data(), "\\", &root, &size) && size >= sizeof(VS_FIXEDFILEINFO)) {
      const DWORD ms = static_cast<const VS_FIXEDFILEINFO*>(root)->dwFileVersionMS;
      major = HIWORD(ms);
      minor = LOWORD(ms);
    }
  }
  char text[256];
  const int n = wsprintf(text, "Session module version %u.%02u", major, minor);
  // A destination below 0x10000 would name a window; there is none to take it.
  if (reinterpret_cast<uintptr_t>(lpszDestination) >= 0x10000) lstrcpy(lpszDestination, text);
  if (lpwLength) *lpwLength = WORD(n);
  return MAKELONG(minor, major);
}

extern "C" short SESSIONRESTORE(SessionRecord FAR* lpRecord) { return session::Restore(lpRecord); }

extern "C" short SESSIONSAVE(SessionRecord FAR* lpRecord) { return session::Save(lpRecord); }

extern "C" LPCSTR SESSIONERRORTEXT(short nCode, short) { return session::SessionErrorText(nCode); }
