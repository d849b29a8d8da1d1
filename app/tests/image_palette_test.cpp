// Image windows and the system palette: the active image takes its colours
// back when another took them, and the others realise in the background
// once for each change, never for their own.
#include "pexal_fixture.h"

#include <w16/testing/harness.h>

#include <map>

namespace {

using w16::testing::Harness;

// Entry i of palette set s; distinct within a set and between sets.
COLORREF SetColour(int s, int i) { return RGB(i, 17 + 80 * s, (i * 7) & 255); }

// A 32 x 16 image of n colours of set s, pixel (x, y) of colour (x + 32 y) % n.
HGLOBAL PaletteDib(int s, int n) {
  HGLOBAL dib = NewTestDib(32, 16, 8, n, [n](int x, int y) { return (x + 32 * y) % n; });
  auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
  auto* table = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < n; ++i) {
    const COLORREF c = SetColour(s, i);
    table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  GlobalUnlock(dib);
  return dib;
}

HWND Open(HGLOBAL dib, const char* path) {
  HWND w = HWND();
  return CreateImageWindowFromDib(dib, 0, 1.0, nullptr, path, &w) ? w : HWND();
}

bool HasUpdate(HWND w) {
  RECT r;
  return GetUpdateRect(w, &r, FALSE) != FALSE;
}

// Pixels of the window's client area that do not show their image colour.
int WrongPixels(const Harness& harness, HWND w, int s, int n) {
  const std::vector<uint8_t> image = harness.windowImage(w);
  RECT wr;
  GetWindowRect(w, &wr);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      if (Harness::pixel(image, x + origin.x - wr.left, y + origin.y - wr.top) !=
          SetColour(s, (x + 32 * y) % n))
        ++wrong;
  return wrong;
}

class ImagePaletteTest : public PexalTest {};

TEST_F(ImagePaletteTest, TheForegroundMessageAnswersWhetherEntriesChanged) {
  struct Step {
    const char* what;
    LRESULT changed;
    bool invalidated;
  };
  std::vector<Step> steps;
  int wrongBefore = -1, wrongAfter = -1;
  ASSERT_EQ(Run("", [&] {
              // Together the two palettes need more than the free entries.
              HWND a = Open(PaletteDib(0, 200), "C:\\A.BMP");
              UpdateWindow(a);
              auto step = [&](const char* what, HWND w) {
                ValidateRect(w, nullptr);
                const LRESULT changed = SendMessage(w, 1034, 0, 0);
                steps.push_back({what, changed, HasUpdate(w)});
              };
              step("realised already", a);
              HWND b = Open(PaletteDib(1, 200), "C:\\B.BMP");
              MoveWindow(b, 300, 0, 100, 80, TRUE);
              UpdateWindow(b);
              UpdateWindow(a);
              wrongBefore = WrongPixels(harness, a, 0, 200);
              step("after the other took the entries", a);
              UpdateWindow(a);
              wrongAfter = WrongPixels(harness, a, 0, 200);
              step("taken back", a);
            }),
            0);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].changed, 0) << steps[0].what;
  EXPECT_FALSE(steps[0].invalidated) << steps[0].what;
  EXPECT_NE(steps[1].changed, 0) << steps[1].what;
  EXPECT_TRUE(steps[1].invalidated) << steps[1].what;
  EXPECT_EQ(steps[2].changed, 0) << steps[2].what;
  EXPECT_FALSE(steps[2].invalidated) << steps[2].what;
  EXPECT_GT(wrongBefore, 0) << "in the background the image shows near colours";
  EXPECT_EQ(wrongAfter, 0) << "in the foreground it shows its own";
}

// Which image windows realised for a palette change: each call that left
// the window invalid realised (realising invalidates without erasing).
std::map<HWND, int> g_realised;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PALETTECHANGED) return ImageWindowProc(hwnd, msg, wParam, lParam);
  ValidateRect(hwnd, nullptr);
  const LRESULT result = ImageWindowProc(hwnd, msg, wParam, lParam);
  if (HasUpdate(hwnd)) ++g_realised[hwnd];
  return result;
}

TEST_F(ImagePaletteTest, APaletteChangeRealisesEveryOtherImageInTheBackgroundOnce) {
  std::vector<std::map<HWND, int>> rounds;
  std::vector<HWND> windows;
  ASSERT_EQ(Run("", [&] {
              for (int s = 0; s < 3; ++s) {
                char path[16];
                wsprintf(path, "C:\\%d.BMP", s);
                HWND w = Open(PaletteDib(s, 100), path);
                ASSERT_TRUE(w);
                UpdateWindow(w);
                SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
                windows.push_back(w);
              }
              // A new image of few colours takes the foreground and frees
              // the others' entries: realising in the background they take
              // free entries again, which changes the system palette while
              // the first change is still being told.
              g_realised.clear();
              HWND fresh = Open(PaletteDib(3, 20), "C:\\3.BMP");
              ASSERT_TRUE(fresh);
              rounds.push_back(g_realised);
              for (HWND w : windows) UpdateWindow(w);
              // A change window 0 made itself.
              g_realised.clear();
              SendMessage(hWndFrame, WM_PALETTECHANGED, WPARAM(WORD(windows[0])), 0);
              rounds.push_back(g_realised);
            }),
            0);
  ASSERT_EQ(rounds.size(), 2u);
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rounds[0][windows[i]], 1) << "another image took the foreground";
    EXPECT_EQ(rounds[1][windows[i]], i == 0 ? 0 : 1) << "window 0 changed the palette";
  }
}

}  // namespace
