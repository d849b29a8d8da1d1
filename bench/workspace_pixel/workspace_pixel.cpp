// The status bar's pixel information on a mouse move: the 19 x 19 round
// cursor window averaged over an 8-bit grey 1024 x 1024 image, the texts
// built and the bar redrawn, on the headless 1024 x 768 screen.
#include <workspace.h>
#include <w16/testing/harness.h>

#include <benchmark/benchmark.h>
#include <pixor.h>

#include <cstdlib>

namespace {

struct ModulePath {
  ModulePath() { setenv("PEXAL_MODULE_PATH", PIXEL_BENCH_MODULES, 0); }
} g_modulePath;

constexpr int kSide = 1024;

// A packed 8-bit DIB of kSide x kSide with a grey ramp; with fIndices its
// table names palette entries, else it holds grey colours.
HGLOBAL NewGreyDib(bool fIndices) {
  const DWORD header = sizeof(BITMAPINFOHEADER) + 256 * 4;
  HGLOBAL h = GlobalAlloc(GHND, header + DWORD(kSide) * kSide);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(p);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = kSide;
  bi->biHeight = kSide;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biClrUsed = 256;
  for (int i = 0; i < 256; ++i) {
    BYTE* e = p + sizeof(BITMAPINFOHEADER) + 4 * i;
    if (fIndices) {
      e[0] = BYTE(i);
      e[1] = 0;
    } else {
      e[0] = e[1] = e[2] = BYTE(i);
    }
  }
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p[header + DWORD(y) * kSide + DWORD(x)] = BYTE((x + y) & 255);
  GlobalUnlock(h);
  return h;
}

// A frame with its status bar across the bottom and one image window.
class Workspace {
 public:
  Workspace() {
    hInst = GetModuleHandle("PEXAL");
    TheErrorDisplay().Init(hInst, HWND(), IDS_PROGRAMTITLE, FALSE);
    WNDCLASS wc{};
    wc.hInstance = hInst;
    wc.lpfnWndProc = &DefWindowProc;
    wc.cbWndExtra = 4;
    wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "ImageWindow";
    RegisterClass(&wc);
    wc.cbWndExtra = 0;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = &STATUSWNDPROC;
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "StatusWindow";
    RegisterClass(&wc);
    hWndFrame = CreateWindow("BenchFrame", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                             HWND(), HMENU(), hInst, nullptr);
    hWndStatus = CreateWindow("StatusWindow", "", WS_CHILD | WS_VISIBLE, 0, 736, 1024, 32,
                              hWndFrame, HMENU(), hInst, nullptr);
    image_ = CreateWindow("ImageWindow", "GREY.TIF", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                          700, 700, HWND(), HMENU(), hInst, nullptr);
    HGLOBAL h = GlobalAlloc(GHND, sizeof(ImagePrivData));
    auto* p = static_cast<LPIMAGEPRIVDATA>(GlobalLock(h));
    InitImageRecord(p);
    p->hdib = NewGreyDib(true);
    p->hbi = NewGreyDib(false);
    p->hpal = CREATEDIBPALETTE(p->hbi);
    p->width = p->height = kSide;
    GlobalUnlock(h);
    SetWindowWord(image_, CBHPRIVDATA, WORD(h));
    ResetSettings();
    SetWordSetting(SettingCursorWindowShape, 1);
    CursorWindowHalfSize = 9;
    harness_.runUntilIdle();
  }
  HWND image() const { return image_; }

 private:
  w16::testing::Harness harness_;
  HWND image_{};
};

void BM_ShowPixelInfoRound19(benchmark::State& state) {
  Workspace ws;
  int x = 100;
  for (auto _ : state) {
    ShowPixelInfo(ws.image(), POINT{x, 300});
    x = x == 600 ? 100 : x + 1;
  }
  state.counters["text"] = double(lstrlen(szStatusText));
}
BENCHMARK(BM_ShowPixelInfoRound19)->Unit(benchmark::kMicrosecond);

}  // namespace
