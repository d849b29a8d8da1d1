// What the analysis dialog tests read of windows: captions, control texts,
// and whether a message box is up.
#ifndef PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H
#define PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H

#include <windows.h>

#include <image_windows.h>

#include "measurement.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>

inline std::string Caption(HWND w) {
  char text[128] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

inline std::string Text(HWND dlg, int id) {
  char text[128] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// A message box of the program: its text is control 0xFFFE.
inline bool BoxShowing() {
  HWND w = GetActiveWindow();
  return w && GetDlgItem(w, 0xFFFE);
}

// An 8-bit grey DIB whose pixel (x, y), y from the top, is value(x, y).
inline HGLOBAL NewGreyDib(int width, int height, std::function<int(int, int)> value) {
  const DWORD stride = DWORD(width + 3) & ~3u;
  const DWORD header = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  HGLOBAL h = GlobalAlloc(GHND, header + stride * DWORD(height));
  auto* bytes = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biSizeImage = stride * DWORD(height);
  bi->biClrUsed = 256;
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bytes[header + stride * DWORD(height - 1 - y) + DWORD(x)] = BYTE(value(x, y));
  GlobalUnlock(h);
  return h;
}

// The client point of image pixel (x, y), y from the bottom, packed as the
// mouse messages carry it.
inline LPARAM AtPixel(HWND w, int x, int y) {
  POINT pt{0, 0};
  ImagePixelToClient(w, POINT{x, y}, &pt);
  return MAKELPARAM(pt.x, pt.y);
}

// Runs the action on the dialog with that caption once it is the active
// dialog and no message box shows over it.
inline void WhenDialog(w16::testing::Harness& harness, const char* caption,
                       std::function<void(HWND)> action) {
  const std::string want = caption;
  harness.whenIdle(
      [want] {
        HWND d = w16::testing::activeDialog();
        return d && Caption(d) == want && !BoxShowing();
      },
      [action] { action(w16::testing::activeDialog()); });
}

// Keeps a copy of the "Manual" measurement set for the life of a test and
// puts it back afterwards, so that a test's selections do not reach the next.
class SavedManualSet {
 public:
  SavedManualSet() : saved_(*ManualMeasurementSet) {}
  ~SavedManualSet() { *ManualMeasurementSet = saved_; }
  SavedManualSet(const SavedManualSet&) = delete;
  SavedManualSet& operator=(const SavedManualSet&) = delete;

 private:
  MeasurementSet saved_;
};

#endif  // PEXAL_ANALYSIS_TESTS_DIALOG_HELPERS_H
