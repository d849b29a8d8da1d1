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
