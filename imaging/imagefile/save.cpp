// Saving a packed DIB through the writer kit, its statuses translated into
// message ids.
#include "pictal_internal.h"

namespace {

// The writer's statuses 0 to 13 as message ids; any other passes as it is.
constexpr WORD kWriterMessages[] = {56, 0, 57, 58, 31, 21, 46, 59, 60, 61, 62, 30, 63, 49};

WORD WriterMessage(WORD status) {
  if (status < sizeof kWriterMessages / sizeof kWriterMessages[0]) return kWriterMessages[status];
  return status;
}

}  // namespace

extern "C" WORD WINAPI SAVEBITMAPTOFILE(HGLOBAL hDib, LPCSTR lpszFileName, LPCSTR lpszExtension,
                                        WORD wSaveType, DWORD) {
  if (!hDib) return PICTAL_BADHANDLE;
  if (!GlobalLock(hDib)) return PICTAL_MEMORY;
  GlobalUnlock(hDib);
  const KitEntries& kit = Kit();
  if (!kit.write || !kit.writeStatus) return WriterMessage(IMGXSTATUS_NOWRITERS);
  WORD flags = IMGX_REPLACE;
  if (wSaveType == PICTAL_SAVE_COMPRESSED_TIF) flags |= IMGX_COMPRESS;
  {
    WaitCursor wait;
    kit.write(lpszFileName, lpszExtension, hDib, nullptr, HWND{}, 0, flags);
  }
  return WriterMessage(kit.writeStatus());
}
