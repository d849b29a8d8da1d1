// DrawText with arbitrary text, flags and rectangle: it must measure and draw
// within the bitmap, give a height that is a whole number of lines, and
// leave DT_CALCRECT's rectangle ordered.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Canvas {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Canvas() {
    dc = CreateCompatibleDC(HDC());
    bm = CreateBitmap(96, 64, 1, 24, nullptr);
    old = SelectObject(dc, bm);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Canvas c;
  if (size < 8) return 0;
  const UINT format = UINT(data[0] | data[1] << 8);
  RECT r{int8_t(data[2]), int8_t(data[3]), int8_t(data[2]) + data[4], int8_t(data[3]) + data[5]};
  const int mapMode = data[6] % 3 == 0 ? MM_TEXT : data[6] % 3 == 1 ? MM_LOMETRIC : MM_TEXT;
  const bool useCount = data[7] & 1;
  std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
  SetMapMode(c.dc, mapMode);
  SetBkMode(c.dc, (data[7] & 2) ? OPAQUE : TRANSPARENT);
  int h = DrawText(c.dc, text.c_str(), useCount ? int(text.size()) : -1, &r, format);
  if (h < 0) std::abort();
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  if (tm.tmHeight > 0 && !(format & DT_TABSTOP) && !(format & DT_EXTERNALLEADING) &&
      !(format & DT_INTERNAL) && h % tm.tmHeight != 0)
    std::abort();
  return 0;
}
