// Pictures on the clipboard come from any program: only a layout that
// painting and row access can rely on is taken.
#include "clipboard_dib.h"

#include <cstdint>
#include <cstring>

extern "C" BOOL IsAcceptableDibBytes(const void FAR* lpBytes, DWORD dwSize) {
  if (!lpBytes || dwSize < sizeof(BITMAPINFOHEADER)) return FALSE;
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, lpBytes, sizeof bi);
  if (bi.biSize != sizeof(BITMAPINFOHEADER) || bi.biWidth <= 0 || bi.biHeight <= 0 ||
      bi.biPlanes != 1 || bi.biCompression != BI_RGB)
    return FALSE;
  const uint64_t bits = bi.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return FALSE;
  uint64_t colours = bi.biClrUsed;
  if (bits <= 8) {
    if (colours == 0) colours = uint64_t(1) << bits;
    if (colours > (uint64_t(1) << bits)) return FALSE;
  } else if (colours > 256) {
    return FALSE;
  }
  const uint64_t rowBytes = (uint64_t(bi.biWidth) * bits + 31) / 32 * 4;
  const uint64_t needed =
      sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + rowBytes * uint64_t(bi.biHeight);
  return needed <= dwSize ? TRUE : FALSE;
}
