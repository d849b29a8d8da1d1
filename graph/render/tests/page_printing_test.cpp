// Printing a page window on the default printer (a PDF driver writing into
// a test folder, or the probe printer keeping the pixels) or on a caller's
// DC, and page setup from the printer.
#include <pageprobe.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "page_fixture.h"

namespace {

namespace fs = std::filesystem;

class PagePrinting : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    fs::create_directories(Out());
    WriteProfileString("windows", "device", "PDF Printer,pdfprint,PDF:");
    WriteProfileString(kSection, "OutputFolder", "C:\\OUT");
    WriteProfileString(kSection, "Resolution", "75");
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Out(), ec)) names.push_back(e.path().filename());
    return names;
  }
  static constexpr char kSection[] = "PDF Printer,PDF:";
  std::string Out() const { return cDrive() + "/OUT"; }
};

}  // namespace

TEST_F(PagePrinting, TheDefaultPrinterGetsOneFileNamedAfterTheWindow) {
  HWND w = OpenPage("Plot 1");
  ASSERT_TRUE(w);
  EXPECT_TRUE(GPPrintPage(w, HDC(), "LORVA"));
  EXPECT_EQ(Files(), std::vector<std::string>{"LORVA - Plot 1.pdf"});
  const DWORD flags = DWORD(GPGETPAGEATTRIBUTEDIRECT(PageOf(w), SPA_FLAGS, nullptr));
  EXPECT_EQ(SendMessage(w, 0x1405, 0, 0), 0) << "the message answers 0";
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(PageOf(w), SPA_FLAGS, nullptr)), flags)
      << "the page flags put back";

  // A long title is cut so that the whole name has 78 characters.
  fs::remove_all(Out());
  fs::create_directories(Out());
  const std::string title(100, 'x');
  SetWindowText(w, title.c_str());
  EXPECT_TRUE(GPPrintPage(w, HDC(), "LORVA"));
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0], "LORVA - " + std::string(78 - 8, 'x') + ".pdf");
}

TEST_F(PagePrinting, ACallersDcIsPrintedOnAndLeftOpenAndANonPrinterPrintsNothing) {
  HWND w = OpenPage("Plot 1");
  HDC dc = CreateDC("pdfprint", "PDF Printer", "PDF:", nullptr);
  ASSERT_TRUE(dc);
  const int mode = GetMapMode(dc);
  EXPECT_TRUE(GPPrintPage(w, dc, "LORVA"));
  EXPECT_EQ(GetMapMode(dc), mode) << "its own mapping back";
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES) > 0, true) << "still open";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Files().size(), 1u);

  fs::remove_all(Out());
  fs::create_directories(Out());
  HDC memory = CreateCompatibleDC(HDC());
  EXPECT_FALSE(GPPrintPage(w, memory, "LORVA"));
  DeleteDC(memory);
  // No printer at all.
  WriteProfileString("windows", "device", "");
  EXPECT_FALSE(GPPrintPage(w, HDC(), "LORVA"));
  EXPECT_TRUE(Files().empty());
}

TEST_F(PagePrinting, PageSetupTakesThePrintersOrientation) {
  HWND w = OpenPage("Plot 1");
  HGLOBAL page = PageOf(w);
  WriteProfileString(kSection, "Orientation", "Landscape");
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_PAGESIZE, GPVALUE(MAKELONG(8500, 11000)));
  EXPECT_EQ(GPSetPageSizeFromPrinter(page, 0, 0), 1);
  const DWORD size = DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_PAGESIZE, nullptr));
  EXPECT_EQ(LOWORD(size), 11000);
  EXPECT_EQ(HIWORD(size), 8500);
  const DWORD printable = DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_PRINTABLE, nullptr));
  EXPECT_GT(LOWORD(printable), HIWORD(printable)) << "the printable area, landscape";

  WriteProfileString("windows", "device", "");
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_PAGESIZE, GPVALUE(MAKELONG(8500, 11000)));
  EXPECT_EQ(GPSetPageSizeFromPrinter(page, 0, 0), 0);
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_PAGESIZE, nullptr)), DWORD(MAKELONG(8500, 11000)))
      << "no printer: the size as it was";
}

namespace {

// The page probe printer as the default printer: it keeps each printed
// page's pixels and can refuse a job or a page.
class ProbePrinting : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    module_ = LoadLibrary("pageprobe.drv");
    ASSERT_TRUE(module_);
    auto state = reinterpret_cast<PageProbeStateFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "PAGEPROBESTATE")));
    ASSERT_TRUE(state);
    probe = state();
    *probe = PageProbeState{};
    WriteProfileString("windows", "device", "Page Probe,pageprobe,PROBE:");
  }
  void TearDown() override {
    PageWindowTest::TearDown();
    if (module_) FreeLibrary(module_);
  }
  // A 6 x 8 inch page holding a black square of 2 inches around its centre,
  // selected, so that its handles would show if they were drawn.
  HWND PageWithSquare() {
    HWND w = OpenPage("Plot 1");
    HGLOBAL page = PageOf(w);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_PAGESIZE, GPVALUE(MAKELONG(6000, 8000)));
    HGLOBAL s = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
    const RECT16 e = {-1000, 1000, 1000, -1000};
    GPSETOBJECTATTRIBUTEDIRECT(s, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
    GPSETOBJECTATTRIBUTEDIRECT(s, SOA_COLOR, GPVALUE(RGB(0, 0, 0)));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(s)));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPVALUE(GPWord(s)));
    return w;
  }
  static bool White(const PageProbePage& p, int x, int y) {
    const uint8_t* px = &p.rgb[(size_t(y) * p.width + x) * 3];
    return px[0] == 255 && px[1] == 255 && px[2] == 255;
  }
  PageProbeState* probe{};

 private:
  HINSTANCE module_{};
};

}  // namespace

// At 50 dpi the printable area is 401 x 526 pixels: the page's 300 x 400
// pixels lie in its middle, the square 100 pixels wide around the centre,
// and nothing of the screen's frame, shadow or handles is on paper.
TEST_F(ProbePrinting, ThePageIsPrintedAtRealSizeInTheMiddleWithoutFrameOrHandles) {
  HWND w = PageWithSquare();
  HGLOBAL page = PageOf(w);
  const DWORD flags = DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr));
  ASSERT_TRUE(GPPrintPage(w, HDC(), "LORVA"));
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr)), flags);
  EXPECT_EQ(probe->document, "LORVA - Plot 1");
  ASSERT_EQ(probe->pages.size(), 1u);
  const PageProbePage& p = probe->pages[0];
  ASSERT_EQ(p.width, 401);
  ASSERT_EQ(p.height, 526);
  const int cx = p.width / 2, cy = p.height / 2;
  // The square, inside and just outside each edge.
  for (auto [x, y] : {std::pair{cx, cy}, {cx - 48, cy - 48}, {cx + 48, cy + 48}})
    EXPECT_FALSE(White(p, x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{cx - 53, cy}, {cx + 53, cy}, {cx, cy - 53}, {cx, cy + 53}})
    EXPECT_TRUE(White(p, x, y)) << x << "," << y;
  // Where the page's edges, its shadow and the square's handles would be.
  int marks = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (!White(p, x, y) && (std::abs(x - cx) > 52 || std::abs(y - cy) > 52)) ++marks;
  EXPECT_EQ(marks, 0) << "only the square is on paper";
}

TEST_F(ProbePrinting, ARefusedJobPrintsNothingAndARefusedPageAbortsTheJob) {
  HWND w = PageWithSquare();
  HGLOBAL page = PageOf(w);
  const DWORD flags = DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr));
  probe->refuseStartDoc = true;
  EXPECT_FALSE(GPPrintPage(w, HDC(), "LORVA"));
  EXPECT_EQ(probe->starts, 0);
  EXPECT_TRUE(probe->pages.empty());
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr)), flags);

  // A page the printer refuses: the job is discarded at once, not left open
  // on a caller's DC that stays in use.
  probe->refuseStartDoc = false;
  probe->refusePage = true;
  HDC dc = CreateDC("pageprobe", "Page Probe", "PROBE:", nullptr);
  ASSERT_TRUE(dc);
  EXPECT_FALSE(GPPrintPage(w, dc, "LORVA"));
  EXPECT_EQ(probe->starts, 1);
  EXPECT_FALSE(probe->open) << "no job left open";
  EXPECT_EQ(probe->aborts, 1);
  EXPECT_EQ(probe->ends, 0);
  EXPECT_TRUE(probe->pages.empty());
  EXPECT_EQ(DWORD(GPGETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, nullptr)), flags);
  // The DC can print again.
  probe->refusePage = false;
  EXPECT_TRUE(GPPrintPage(w, dc, "LORVA"));
  EXPECT_EQ(probe->pages.size(), 1u);
  DeleteDC(dc);
}

namespace {

// A printed page's RGB pixels as the packed 8-bit DIB that the screenshot
// comparison reads: its colours in the order first met (a page holds far
// fewer than 256), rows bottom-up.
std::vector<uint8_t> AsDib8(const PageProbePage& p) {
  const size_t stride = (size_t(p.width) + 3) & ~size_t(3);
  std::vector<uint8_t> dib(40 + 256 * 4 + stride * size_t(p.height), 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(p.width));
  put32(8, uint32_t(p.height));
  dib[12] = 1;
  dib[14] = 8;
  put32(20, uint32_t(stride * size_t(p.height)));
  put32(32, 256);
  std::vector<uint32_t> colours;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = &p.rgb[(size_t(y) * p.width + x) * 3];
      const uint32_t c = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
      size_t i = 0;
      while (i < colours.size() && colours[i] != c) ++i;
      if (i == colours.size() && colours.size() < 256) colours.push_back(c);
      if (i >= colours.size()) i = 0;  // more than 256: never on these pages
      dib[40 + 256 * 4 + size_t(p.height - 1 - y) * stride + x] = uint8_t(i);
    }
  for (size_t i = 0; i < colours.size(); ++i) {
    dib[40 + i * 4] = uint8_t(colours[i]);
    dib[40 + i * 4 + 1] = uint8_t(colours[i] >> 8);
    dib[40 + i * 4 + 2] = uint8_t(colours[i] >> 16);
  }
  return dib;
}

}  // namespace

// A page of a 2D graph, a pasted picture and drawn objects as the printer
// gets it at 75 dpi.
TEST_F(ProbePrinting, APrintedPageLooksAsReviewed) {
  *probe = PageProbeState{};
  probe->dpi = 75;
  HWND w = OpenPage("Plot 1");
  HGLOBAL page = PageOf(w);
  auto add = [&](WORD type, RECT16 e, COLORREF colour) {
    HGLOBAL h = GPCreateTypedObject(page, type, HGLOBAL(), 0);
    GPSETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
    if (colour != CLR_INVALID) GPSETOBJECTATTRIBUTEDIRECT(h, SOA_COLOR, GPVALUE(colour));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(h)));
    return h;
  };
  add(GPOT_GRAPH, {-3500, 4500, 3500, 500}, CLR_INVALID);
  add(GPOT_SOLID, {-3500, -500, -1500, -2500}, RGB(0, 0, 255));
  HGLOBAL line = add(GPOT_LINE, {-1000, -500, 1000, -2500}, RGB(255, 0, 0));
  POINT16 ends[2] = {{-1000, -500}, {1000, -2500}};
  GPSETOBJECTATTRIBUTEDIRECT(line, SOA_SETPOINT, reinterpret_cast<GPVALUE>(&ends[0]));
  GPSETOBJECTATTRIBUTEDIRECT(line, SOA_SETCORNER, reinterpret_cast<GPVALUE>(&ends[1]));
  add(GPOT_TEXT, {1500, -1000, 3500, -1500}, CLR_INVALID);
  // A 4 x 4 picture of four colours, pasted.
  const DWORD size = sizeof(BITMAPINFOHEADER) + 4 * 12;
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
  auto info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = 4;
  info->biHeight = 4;
  info->biPlanes = 1;
  info->biBitCount = 24;
  auto bits = reinterpret_cast<uint8_t*>(info + 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* px = bits + y * 12 + x * 3;
      px[0] = x < 2 ? 255 : 0;
      px[1] = y < 2 ? 200 : 0;
      px[2] = (x + y) % 2 ? 255 : 0;
    }
  GlobalUnlock(dib);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  SetClipboardData(CF_DIB, dib);
  CloseClipboard();
  ASSERT_EQ(GPPasteIntoPage(w), 0);
  HGLOBAL picture = GPHandle(Children(page).back());
  const RECT16 pe{-1000, -3000, 1000, -5000};
  GPSETOBJECTATTRIBUTEDIRECT(picture, SOA_EXTENT, reinterpret_cast<GPVALUE>(&pe));
  harness.runUntilIdle();

  ASSERT_TRUE(GPPrintPage(w, HDC(), "LORVA"));
  ASSERT_EQ(probe->pages.size(), 1u);
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      AsDib8(probe->pages[0]), std::string(LORVA_RENDER_TEST_DATA_DIR) + "/printed_page.png", &why))
      << why;
}
