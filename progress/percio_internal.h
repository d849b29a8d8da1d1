// What the library's sources share: the progress record and the bar painter.
#ifndef PERCIO_INTERNAL_H
#define PERCIO_INTERNAL_H

#include <windows.h>

// The record of one box, a movable block of the local heap whose handle is
// the box's property "ProgDlgInfo".
struct ProgressInfo {
  HWND owner;  // disabled while the box exists
  WORD cancelled;
  DWORD flags;
  char text[1025];  // the text line last shown, at most 1023 characters
  WORD percent;     // the percentage last painted
  short range;      // width of the scaling interval
  short base;       // its start
  COLORREF barColour;
};

constexpr int kMaxProgressText = 1023;
constexpr char kProgressProp[] = "ProgDlgInfo";
constexpr char kModelessProp[] = "IsModeless";

// Bar painter styles: no outline, vertical bar, one label colour (from the
// colour bits 0x01 blue, 0x02 green, 0x04 red, 0x08 full intensity).
#define PBS_NOOUTLINE 0x8000
#define PBS_VERTICAL 0x4000
#define PBS_ONECOLOUR 0x0010

// Paints percent into the rectangle: the filled part in the bar colour, the
// rest in the background colour, the label "n%" centred and readable in both.
// A percent above 100 is painted as 100 and answered with 33288, else 0.
WORD PaintProgressBar(HDC hdc, const RECT& rect, WORD percent, COLORREF background, COLORREF bar,
                      WORD style);

HINSTANCE PercioInstance();
// The library's warnings go to the system's message box, with no owner.
void PercioInternalError(LPCSTR lpszText);

#endif  // PERCIO_INTERNAL_H
