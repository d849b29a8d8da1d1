// The pixel information of the status bar: the average over the cursor
// window, the position and intensity texts, and fixed-point numbers.
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "settings.h"
#include "status.h"
#include "task_modes.h"

#include <analysis.h>
#include <calibration.h>
#include <pixor.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Turns a mouse position over an image window into the status bar's pixel text. ShowPixelInfo
// locks the window's record, maps the client point to an image pixel and has AveragePixelWindow
// average the cursor window around it. It then picks a text by bit depth, calibration flags and
// settings, and builds it through Append and FormatFixedPoint. AveragePixelWindow takes its own
// lock on the same record while ShowPixelInfo still holds one, so the two locks nest.
#define IDS_NOLOCKWINDOW_TEXT "Can't lock active window structure"

// Indexed by |dx| and |dy|; bit k tells whether that offset belongs to the round window of half
// size k. For example, [3][3] is 1008, bits 4 to 9, so the pixel three across and three down is
// left out at k = 3 and counted at k = 4.
extern "C" const WORD RoundCursorMask[10][10] = {
    {1023, 1022, 1020, 1016, 1008, 992, 960, 896, 768, 256},
    {1022, 1022, 1020, 1016, 1008, 992, 960, 896, 768, 256},
    {1020, 1020, 1016, 1008, 992, 992, 960, 896, 768, 256},
    {1016, 1016, 1008, 1008, 992, 960, 896, 768, 256, 0},
    {1008, 1008, 992, 992, 960, 960, 896, 768, 256, 0},
    {992, 992, 992, 960, 960, 896, 768, 256, 256, 0},
    {960, 960, 960, 896, 896, 768, 768, 256, 0, 0},
    {896, 896, 896, 768, 768, 256, 256, 0, 0, 0},
    {768, 768, 768, 256, 256, 256, 0, 0, 0, 0},
    {256, 256, 256, 0, 0, 0, 0, 0, 0, 0},
};

// Returns the unrounded mean of the calibrated intensities. The two lock failures return before
// any output is written, so callers must preset what the pointers refer to.
extern "C" double AveragePixelWindow(HWND hwnd, int x, int y, BYTE FAR* lpRed, BYTE FAR* lpGreen,
                                     BYTE FAR* lpBlue, short FAR* lpInside) {
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, IDS_NOLOCKWINDOW_TEXT, HWND(), 0);
    return 0.0;
  }
  const void FAR* dib = p->hdib ? GlobalLock(p->hdib) : nullptr;
  if (!dib) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    UnlockImageRecord(hwnd);
    return 0.0;
  }
  // A table shorter than the values its pixels reach must not make the sums
  // read entries that were never fetched: those count as black.
  PALETTEENTRY entries[256] = {};
  DWORD colours = DIBNUMCOLORS(dib);
  if (colours > 256) colours = 256;
  if (p->hpal && colours) GetPaletteEntries(p->hpal, 0, UINT(colours), entries);

  // The clamp keeps |dx| and |dy| inside the 10 by 10 mask. The window is 2k + 1 pixels wide: k =
  // 0 reads one pixel, k = 2 up to 25.
  const int k = CursorWindowHalfSize < 0 ? 0 : CursorWindowHalfSize > 9 ? 9 : CursorWindowHalfSize;
  const bool round = GetWordSetting(SettingCursorWindowShape) != 0;
  // At most 19 * 19 = 361 pixels of 255 are added, 92055 in all, so even the doubled sums below
  // fit a DWORD.
  DWORD sumRed = 0, sumGreen = 0, sumBlue = 0, count = 0;
  double sumCalibrated = 0.0;
  for (int dy = -k; dy <= k; ++dy) {
    const int py = y + dy;
    if (py < 0 || py >= p->height) continue;
    for (int dx = -k; dx <= k; ++dx) {
      const int px = x + dx;
      if (px < 0 || px >= p->width) continue;
      if (round && !(RoundCursorMask[std::abs(dx)][std::abs(dy)] & (1u << k))) continue;
      const LONG value = GETLOCKEDDIBPIXEL(dib, px, py);
      if (value < 0) continue;
      // A value past 255 would index beyond entries, so it is reported and left out of both the
      // sums and the count.
      if (value > 255) {
        SHOW_ERROR(IDS_UNEXPECTED, HWND(), 0);
        continue;
      }
      const PALETTEENTRY& e = entries[value];
      sumRed += e.peRed;
      sumGreen += e.peGreen;
      sumBlue += e.peBlue;
      double calibrated = e.peRed;
      // Each pixel is calibrated before averaging, because a curved calibration of the mean would
      // give another result. Red stands for the intensity, which is exact for grey entries.
      CalibratedIntensity(double(e.peRed), &calibrated, &p->calibration);
      sumCalibrated += calibrated;
      ++count;
    }
  }
  GlobalUnlock(p->hdib);
  UnlockImageRecord(hwnd);

  const bool colour = lpRed && lpGreen && lpBlue;
  // Nothing was counted, as when the window misses the image. Leaving here also avoids dividing by
  // zero. A window that partly overlaps an edge is averaged over the pixels it does cover.
  if (count == 0) {
    if (colour) *lpRed = *lpGreen = *lpBlue = 0;
    if (lpInside) *lpInside = 0;
    return 0.0;
  }
  // With a sum of 5 over 2 pixels: 10 / 2 + 1 = 6, halved to 3.
  if (colour) {
    // The mean rounded half up.
    *lpRed = BYTE((2 * sumRed / count + 1) / 2);
    *lpGreen = BYTE((2 * sumGreen / count + 1) / 2);
    *lpBlue = BYTE((2 * sumBlue / count + 1) / 2);
  }
  if (lpInside) *lpInside = 1;
  return sumCalibrated / double(count);
}

// Writes at least four integer digits and three decimals, so 3.14159 becomes "0003.142". Returning
// the buffer lets the call stand inside an argument list.
extern "C" LPSTR FormatFixedPoint(double value, LPSTR lpszBuffer) {
  double whole = 0.0;
  long fraction = long(std::modf(std::fabs(value), &whole) * 1000.0 + 0.5);
  // For 2.9996 the fraction comes to 1000, so the value moves away from zero to 3 and prints as
  // "0003.000".
  if (fraction >= 1000) {
    // The rounding carried into the integer part.
    value = value >= 0.0 ? std::ceil(value) : std::floor(value);
    fraction = 0;
  }
  const long integer = long(std::fabs(value));
  // The sign is taken from value, since the integer part of -0.25 is 0 and would lose it.
  wsprintf(lpszBuffer, value < 0.0 ? "-%4.4ld.%3.3ld" : "%4.4ld.%3.3ld", integer, fraction);
  return lpszBuffer;
}

namespace {

// Appends the formatted piece; the pieces stay far below the buffer.
template <class... Args>
void Append(char (&text)[STATUS_TEXT_CHARS + 1], UINT id, Args... args) {
  const int used = lstrlen(text);
  char piece[STATUS_TEXT_CHARS + 1];
  wsprintf(piece, LoadStringRotating(id), args...);
  // The limit counts the terminator, so a text that is too long is cut and still ends in a null.
  lstrcpyn(text + used, piece, STATUS_TEXT_CHARS + 1 - used);
}

}  // namespace

extern "C" void ShowPixelInfo(HWND hwnd, POINT pt) {
  if (!IsImageWindow(hwnd)) return;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return;
  }
  BITMAPINFOHEADER bi{};
  if (!DIBINFO(p->hbi, &bi)) {
    SetStatusText(LoadStringRotating(IDS_PIXEL_NOINFO));
    UnlockImageRecord(hwnd);
    return;
  }
  const int bits = bi.biBitCount ? bi.biBitCount : 24;
  POINT pixel{0, 0};
  ClientToImagePixel(hwnd, pt, &pixel);
  BYTE red = 0, green = 0, blue = 0;
  // Stays 0 if AveragePixelWindow fails early, which then selects the outside text.
  short inside = 0;
  const double intensity = AveragePixelWindow(hwnd, pixel.x, pixel.y, &red, &green, &blue, &inside);
  const CalibrationPoint pixelXY{short(pixel.x), short(pixel.y)};
  double xy[2] = {0.0, 0.0};
  // A reference into the locked record, so the unlock must come after its last use.
  const CalibrationData& cal = p->calibration;
  PixelToCalibratedPoint(&pixelXY, xy, cal.spatialFlag, cal.matrix);

  char text[STATUS_TEXT_CHARS + 1] = "";
  if (!inside) {
    wsprintf(text, LoadStringRotating(IDS_PIXEL_OUTSIDE), int(pixel.x), int(pixel.y),
             int(p->width), int(p->height));
  } else if (bits == 24) {
    // wsprintf has no floating point.
    std::snprintf(text, sizeof text, "24 Bits/Pixel, RGB: (%d,%d,%d)  Loc: (%5.3lf,%5.3lf) [%d,%d]",
                  red, green, blue, xy[0], xy[1], int(pixel.x), int(pixel.y));
  } else {
    const bool uncal = GetWordSetting(SettingDisplayUnCal) != 0;
    const bool spatial = cal.spatialFlag != 0, calibrated = cal.intensityFlag != 0;
    // Two buffers, because both numbers must exist at once when Append formats them.
    char x[32], y[32];
    if (!spatial || uncal) Append(text, IDS_PIXEL_UNCALXY, int(pixel.x), int(pixel.y));
    if (spatial)
      Append(text, IDS_PIXEL_CALXY, LPCSTR(FormatFixedPoint(xy[0], x)),
             LPCSTR(FormatFixedPoint(xy[1], y)));
    // Depths other than 8 and 24 show the position alone.
    if (bits == 8) {
      const bool grey = ISDIBMONO(p->hbi) != 0;
      if (!calibrated || uncal) {
        if (grey) Append(text, IDS_PIXEL_UNCALINTEN, int(red));
        else Append(text, IDS_PIXEL_UNCALRGB, int(red), int(green), int(blue));
      }
      if (calibrated) {
        char value[32];
        if (grey) Append(text, IDS_PIXEL_CALINTEN, LPCSTR(FormatFixedPoint(intensity, value)));
        else Append(text, IDS_PIXEL_CALRGB, int(red), int(green), int(blue));
      }
    }
  }
  UnlockImageRecord(hwnd);
  // Built only from numbers and the program's own texts: it holds no "%".
  SetStatusInfoText(text);
}
