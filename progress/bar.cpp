// The percentage bar: a filled part and an empty part, each painted with the
// label clipped to it in the other part's colour, so the label reads across
// the boundary.
#include "percio_internal.h"
#include "percio.h"

namespace {

// Bit 0x08 picks the level and the low three bits the channels: 0x0C gives RGB(255, 0, 0), 0x04
// gives RGB(127, 0, 0).
COLORREF LabelColourOf(WORD style) {
  BYTE level = (style & 0x08) ? 255 : 127;
  return RGB((style & 0x04) ? level : 0, (style & 0x02) ? level : 0, (style & 0x01) ? level : 0);
}

void PaintPart(HDC hdc, const RECT& part, int x, int y, LPCSTR label, int length, COLORREF fill,
               COLORREF ink) {
  if (part.left >= part.right || part.top >= part.bottom) return;
  SetBkColor(hdc, fill);
  SetTextColor(hdc, ink);
  // Opaque output fills the whole part even where no letter falls, and both calls use the same x
  // and y, so the two halves of a letter meet.
  ExtTextOut(hdc, x, y, ETO_OPAQUE | ETO_CLIPPED, &part, label, UINT(length), nullptr);
}

}  // namespace

WORD PaintProgressBar(HDC hdc, const RECT& rect, WORD percent, COLORREF background, COLORREF bar,
                      WORD style) {
  WORD result = 0;
  if (percent > 100) {
    percent = 100;
    result = PROGRESS_FAILED;
  }
  char label[8];
  int length = wsprintf(label, "%u%%", unsigned(percent));

  COLORREF oldText = GetTextColor(hdc);
  COLORREF oldBack = GetBkColor(hdc);
  RECT inner = rect;
  if (!(style & PBS_NOOUTLINE)) {
    // The hollow brush leaves the inside untouched; shrinking by one then keeps both parts off the
    // outline.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(hdc, oldBrush);
    InflateRect(&inner, -1, -1);
  }
  int width = inner.right - inner.left;
  int height = inner.bottom - inner.top;
  DWORD extent = GetTextExtent(hdc, label, length);
  int x = inner.left + (width - int(LOWORD(extent))) / 2;
  int y = inner.top + (height - int(HIWORD(extent))) / 2;

  RECT filled = inner, empty = inner;
  if (style & PBS_VERTICAL) {
    // Grows from the bottom: 30 percent of height 50 puts the top 15 above it.
    filled.top = inner.bottom - int(percent) * height / 100;
    empty.bottom = filled.top;
  } else {
    // Multiplied before dividing, which rounds down: 33 percent of 50 is 16. The parts share this
    // edge, leaving no gap.
    filled.right = inner.left + int(percent) * width / 100;
    empty.left = filled.right;
  }
  COLORREF onEmpty = bar, onFilled = background;
  if (style & PBS_ONECOLOUR) onEmpty = onFilled = LabelColourOf(style);
  PaintPart(hdc, empty, x, y, label, length, background, onEmpty);
  PaintPart(hdc, filled, x, y, label, length, bar, onFilled);

  // PaintPart changed the caller's device context, so its colours are put back.
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
  return result;
}
