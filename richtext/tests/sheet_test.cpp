// What a user sees: a sheet of rich texts drawn into a plain window mapped
// 1000 units per inch with y up, compared with the reviewed picture
// data/rich_text_sheet.png. W16_UPDATE_REFERENCES=1 writes the picture after
// a deliberate change of the look; it is looked at before it is committed.
#include "texlo_fixture.h"

#include <testing_seams.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Sheet {
  RTFFontTable fonts;
  RTFColorTable colors;
  RTFTextState ts;
};

Sheet& TheSheet() {
  static Sheet sheet;
  return sheet;
}

void Cross(HDC dc, POINT p) {
  MoveTo(dc, p.x - 60, p.y);
  LineTo(dc, p.x + 61, p.y);
  MoveTo(dc, p.x, p.y - 60);
  LineTo(dc, p.x, p.y + 61);
}

void Frame(HDC dc, const RECT& r) {
  const POINT corners[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                            {r.left, r.bottom}, {r.left, r.top}};
  Polyline(dc, corners, 5);
}

// One text at a reference point: the point marked, the text drawn, its
// bounding rectangle framed.
void Text(HDC dc, HPEN framePen, POINT at, const char* text, WORD alignment, short angle) {
  RTFTextState ts = TheSheet().ts;
  ts.orientation = angle;
  RECT rect;
  RTFRENDEREX(dc, HDC(), at, text, alignment, &ts, nullptr, &rect, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, framePen);
  Frame(dc, rect);
  SelectObject(dc, old);
  Cross(dc, at);
}

void PaintSheet(HDC dc) {
  SetMapMode(dc, MM_HIENGLISH);
  SetBkMode(dc, TRANSPARENT);
  HPEN framePen = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  // Turned by 0, 45, 90, 180 and 270 degrees.
  const short angles[] = {0, 450, 900, 1800, 2700};
  for (int i = 0; i < 5; ++i)
    Text(dc, framePen, POINT{800 + 1250 * i, -1300}, "Turned", 0x0300, angles[i]);
  // Aligned on the left end at the bottom, the middle at the top, the
  // decimal point on the baseline and the exponent mark on the baseline.
  const WORD alignments[] = {0x0000, 0x0201, 0x0303, 0x0304};
  for (int i = 0; i < 4; ++i)
    Text(dc, framePen, POINT{900 + 1600 * i, -2700}, "-12.5e3", alignments[i], 0);
  // Super- and subscripts made by the library.
  char power[512] = "E=mc2", water[512] = "H2O", tick[512] = "1.5x103";
  RTFAPPLYSCRIPT(power, 511, 4, 5, &TheSheet().ts, 1, 1, 3, 2, 3, 1, 3, 2, 3, 0);
  RTFAPPLYSCRIPT(water, 511, 1, 2, &TheSheet().ts, -1, 1, 3, 2, 3, 1, 3, 2, 3, 0);
  RTFAPPLYSCRIPT(tick, 511, 6, 7, &TheSheet().ts, 1, 1, 3, 2, 3, 1, 3, 2, 3, 0);
  Text(dc, framePen, POINT{600, -3700}, power, 0x0300, 0);
  Text(dc, framePen, POINT{2600, -3700}, water, 0x0300, 0);
  Text(dc, framePen, POINT{4400, -3700}, tick, 0x0300, 0);
  // Styles, two faces and a colour.
  Text(dc, framePen, POINT{400, -4500},
       "{\\b Bold} {\\i Italic} {\\ul Under} {\\f0 Times} {\\cf0 Red} {\\fs36 Big}", 0x0300, 0);
  DeleteObject(framePen);
}

LRESULT CALLBACK SheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintSheet(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class SampleSheet : public TexloTest {};

TEST_F(SampleSheet, RichTextsLookAsReviewed) {
  w16::testing::Harness h;
  texlo::testing::ResetFontCache();
  Sheet& sheet = TheSheet();
  RTFCLEARFONTTABLE(&sheet.fonts);
  RTFCLEARCOLORTABLE(&sheet.colors);
  RTFRESETTEXTSTATE(&sheet.ts);
  RTFSETTEXTSTATEFONTTABLE(&sheet.ts, &sheet.fonts);
  RTFSETTEXTSTATECOLORTABLE(&sheet.ts, &sheet.colors);
  RTFSETTEXTSTATEFONT(&sheet.ts, 16, "Times New Roman");
  RTFSETTEXTSTATEFONT(&sheet.ts, 32, "Arial");
  RTFADDCOLOR(&sheet.colors, RGB(255, 0, 0));
  RTFSETTEXTSTATEFONTSIZE(&sheet.ts, 28);

  WNDCLASS wc{};
  wc.lpfnWndProc = SheetProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "RichTextSheet";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hwnd = CreateWindow("RichTextSheet", "Sheet", WS_POPUP | WS_VISIBLE, 0, 0, 680, 480, HWND(),
                           HMENU(), wc.hInstance, nullptr);
  ASSERT_TRUE(hwnd);
  h.runUntilIdle();
  const std::vector<uint8_t> image = h.windowImage(hwnd);
  w16::testing::Harness::savePng(image, std::string(TEXLO_ARTIFACT_DIR) + "/rich_text_sheet.png");
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      image, std::string(TEXLO_TEST_DATA_DIR) + "/rich_text_sheet.png", &why))
      << why;
  DestroyWindow(hwnd);
  UnregisterClass("RichTextSheet", wc.hInstance);
  EXPECT_EQ(texlo::testing::FontCacheLevels(), 0);
  EXPECT_EQ(texlo::testing::SelectedCachedFonts(), 0);
}

}  // namespace
