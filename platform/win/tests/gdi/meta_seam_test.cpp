// The metafile seam: on a metafile DC the state and drawing calls go to the
// recorder with the application's arguments, and nothing is drawn.
#include "gdi/meta_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kept apart from the Recorder because the DC takes ownership of the recorder, while the test
// still has to read the calls.
struct Log {
  std::vector<std::string> calls;
};

// Stands in for the real metafile writer: each override appends its name to the log and returns a
// plausible success value. Arguments are kept just for SetWindowExt and LineTo, the two calls the
// test makes with values beyond 16 bits.
class Recorder final : public w16::gdi::MetaRecorder {
 public:
  explicit Recorder(Log& log) : log_(log) {}
  void SetBkColor(COLORREF) override { add("SetBkColor"); }
  void SetTextColor(COLORREF) override { add("SetTextColor"); }
  void SetBkMode(int) override { add("SetBkMode"); }
  void SetROP2(int) override { add("SetROP2"); }
  void SetPolyFillMode(int) override { add("SetPolyFillMode"); }
  void SetStretchBltMode(int) override { add("SetStretchBltMode"); }
  void SetTextAlign(UINT) override { add("SetTextAlign"); }
  void SetMapMode(int) override { add("SetMapMode"); }
  void SetWindowOrg(int, int) override { add("SetWindowOrg"); }
  // The numbers are logged so that the test sees 40000 arrive whole; any narrowing to 16 bits
  // would have to happen behind this interface, not before it.
  void SetWindowExt(int x, int y) override {
    add("SetWindowExt " + std::to_string(x) + " " + std::to_string(y));
  }
  void SetViewportOrg(int, int) override { add("SetViewportOrg"); }
  void SetViewportExt(int, int) override { add("SetViewportExt"); }
  void OffsetWindowOrg(int, int) override { add("OffsetWindowOrg"); }
  void SaveDC() override { add("SaveDC"); }
  void RestoreDC(int) override { add("RestoreDC"); }
  void IntersectClipRect(int, int, int, int) override { add("IntersectClipRect"); }
  void ExcludeClipRect(int, int, int, int) override { add("ExcludeClipRect"); }
  void SelectClipRgn(HRGN) override { add("SelectClipRgn"); }
  // Hands back its own argument instead of the previously selected object, which is enough here
  // because the test ignores the result.
  HGDIOBJ SelectObject(HGDIOBJ o) override {
    add("SelectObject");
    return o;
  }
  void DeleteObject(HGDIOBJ) override { add("DeleteObject"); }
  HPALETTE SelectPalette(HPALETTE p, BOOL) override {
    add("SelectPalette");
    return p;
  }
  UINT RealizePalette() override {
    add("RealizePalette");
    return 0;
  }
  void SetPaletteEntries(HPALETTE, UINT, UINT, const PALETTEENTRY*) override {
    add("SetPaletteEntries");
  }
  void MoveTo(int, int) override { add("MoveTo"); }
  BOOL LineTo(int x, int y) override {
    return add("LineTo " + std::to_string(x) + " " + std::to_string(y));
  }
  BOOL Polyline(const POINT*, int) override { return add("Polyline"); }
  BOOL Polygon(const POINT*, int) override { return add("Polygon"); }
  BOOL Rectangle(int, int, int, int) override { return add("Rectangle"); }
  BOOL Ellipse(int, int, int, int) override { return add("Ellipse"); }
  BOOL Arc(int, int, int, int, int, int, int, int) override { return add("Arc"); }
  BOOL Pie(int, int, int, int, int, int, int, int) override { return add("Pie"); }
  COLORREF SetPixel(int, int, COLORREF c) override {
    add("SetPixel");
    return c;
  }
  BOOL FloodFill(int, int, COLORREF) override { return add("FloodFill"); }
  BOOL PatBlt(int, int, int, int, DWORD) override { return add("PatBlt"); }
  BOOL TextOut(int, int, LPCSTR, int) override { return add("TextOut"); }
  BOOL ExtTextOut(int, int, UINT, const RECT*, LPCSTR, UINT, const int*) override {
    return add("ExtTextOut");
  }
  BOOL FillRgn(HRGN, HBRUSH) override { return add("FillRgn"); }
  BOOL PaintRgn(HRGN) override { return add("PaintRgn"); }
  // The TRUE from add becomes the int result 1, so calls that return int can share the helper with
  // those that return BOOL.
  int FillRect(const RECT*, HBRUSH) override { return add("FillRect"); }
  int FrameRect(const RECT*, HBRUSH) override { return add("FrameRect"); }
  void InvertRect(const RECT*) override { add("InvertRect"); }
  void DrawFocusRect(const RECT*) override { add("DrawFocusRect"); }
  BOOL BitBlt(int, int, int, int, HDC, int, int, DWORD) override { return add("BitBlt"); }
  BOOL StretchBlt(int, int, int, int, HDC, int, int, int, int, DWORD) override {
    return add("StretchBlt");
  }
  int StretchDIBits(int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                    DWORD) override {
    return add("StretchDIBits");
  }
  int SetDIBitsToDevice(int, int, int, int, int, int, UINT, UINT, const void*, const BITMAPINFO*,
                        UINT) override {
    return add("SetDIBitsToDevice");
  }
  // Writes to the log while being destroyed, so the Log must outlive the recorder. In the test,
  // log is declared before anything that owns the recorder and is therefore destroyed after it.
  ~Recorder() override { log_.calls.push_back("gone"); }

 private:
  // Returns TRUE so that an override can log and report success in one statement.
  BOOL add(std::string s) {
    log_.calls.push_back(std::move(s));
    return TRUE;
  }
  Log& log_;
};

TEST(MetaSeam, CallsOnAMetafileDCGoToTheRecorder) {
  Log log;
  // The unique_ptr moves into the DC, which owns the recorder until TakeMetaRecorder hands it
  // back.
  HDC dc = w16::gdi::CreateMetafileDC(std::make_unique<Recorder>(log));
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0) << "queries answer 0";
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 40000, 3, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  SelectObject(dc, pen);
  MoveTo(dc, 1, 2);
  // 70000 does not fit in 16 bits and must still reach the recorder unchanged.
  LineTo(dc, 70000, 5);
  RECT r{0, 0, 5, 5};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  DrawFocusRect(dc, &r);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 3, 3, BLACKNESS));
  // DeleteObject takes no DC, yet the call has to reach the recorder of the metafile DC the pen
  // was selected into.
  DeleteObject(pen);
  SaveDC(dc);
  RestoreDC(dc, -1);
  // Compared while the recorder is still alive, so "gone" is not in the list. The GetDeviceCaps
  // queries, CreatePen and GetStockObject leave no entry either: only calls that change or draw on
  // the DC, and the deletion of a selected object, are recorded.
  std::vector<std::string> want = {
      "SetMapMode", "SetWindowExt 40000 3", "SelectObject", "MoveTo",       "LineTo 70000 5",
      "FillRect",   "DrawFocusRect",        "PatBlt",       "DeleteObject", "SaveDC",
      "RestoreDC"};
  EXPECT_EQ(log.calls, want);
  // Ownership returns to the test and the DC ends with it, so the handle answers 0 from here on,
  // even for TECHNOLOGY.
  std::unique_ptr<w16::gdi::MetaRecorder> back = w16::gdi::TakeMetaRecorder(dc);
  EXPECT_TRUE(back);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), 0) << "the DC is gone";
}

}  // namespace
