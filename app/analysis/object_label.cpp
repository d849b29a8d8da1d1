// The label workspace of object counting and measurement: one 16-bit label
// per image pixel, rows from the bottom.
#include "objects.h"

#include "errors.h"

#include <cstdint>

extern "C" {

HGLOBAL AllocLabelWorkspace(HGLOBAL hOld, DWORD dwColumns, DWORD dwRows, WORD* pError) {
  if (hOld) GlobalFree(hOld);
  // Sized in 64 bits: a large image's product does not fit 32.
  const uint64_t bytes = uint64_t(dwColumns) * uint64_t(dwRows) * sizeof(WORD);
  HGLOBAL h = bytes <= 0xFFFFFFFFull ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(bytes))
                                     : HGLOBAL();
  if (!h) {
    if (pError) *pError = IDS_NOMEMORY;
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
  }
  return h;
}

WORD GetLabelAt(HGLOBAL hBlock, WORD wRowWidth, DWORD x, DWORD y) {
  if (!hBlock) return 0;
  const uint64_t index = uint64_t(x) + uint64_t(y) * wRowWidth;
  if (index >= GlobalSize(hBlock) / sizeof(WORD)) return 0;
  const auto* labels = static_cast<const WORD*>(GlobalLock(hBlock));
  if (!labels) return 0;
  const WORD v = labels[index];
  GlobalUnlock(hBlock);
  return v;
}

}  // extern "C"
