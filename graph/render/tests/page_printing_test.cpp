// Printing a page window on the default printer (a PDF driver writing into
// a test folder) or on a caller's DC, and page setup from the printer.
#include <filesystem>
#include <string>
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
