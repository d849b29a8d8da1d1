// Printer DCs over pdfprint.drv: loading the driver by bare name, the page
// geometry, the device capabilities, the job escapes and their aborts.
#include <windows.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::ReadHostFile;
using w16::testing::TempDir;

// The error_code overload keeps a missing folder from throwing; the list is then empty, just as
// for an empty folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  return names;
}

// An abort procedure takes no user data, so its answer and call count are globals. Each case must
// set both before it starts a job.
bool abortAnswer = TRUE;
int abortCalls = 0;
BOOL Abort(HDC, int code) {
  EXPECT_EQ(code, 0);
  ++abortCalls;
  return abortAnswer;
}

class PrinterDcTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Settings(std::vector<const char*>{});
  }
  void Settings(std::initializer_list<const char*> lines) {
    Settings(std::vector<const char*>(lines));
  }
  // The settings go in through the profile calls, as the set-up dialog
  // writes them.
  void Settings(const std::vector<const char*>& lines, const char* folder = "C:\\OUT") {
    fs::create_directories(Out());
    // A null key deletes the whole section, so nothing from an earlier Settings() call survives
    // into the next case.
    WriteProfileString(kSection, nullptr, nullptr);
    WriteProfileString(kSection, "OutputFolder", folder);
    for (const char* l : lines) {
      std::string line = l;
      // Splits at the first '=': "Resolution=75" gives the key Resolution and the value 75. Each
      // line must contain one.
      const size_t eq = line.find('=');
      WriteProfileString(kSection, line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
    }
  }
  // The device and port names that Printer() passes to CreateDC, joined by a comma.
  static constexpr char kSection[] = "PDF Printer,PDF:";
  std::string Out() const { return cDrive() + "/OUT"; }
  HDC Printer(const DEVMODE* dm = nullptr) {
    return CreateDC("PDFPRINT", "PDF Printer", "PDF:", dm);
  }
};

TEST_F(PrinterDcTest, ATwoPageJobIsAValidPdfWithItsPagesAndImages) {
  Settings({"Resolution=75"});
  HDC dc = Printer();
  ASSERT_TRUE(dc);
  const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  // Letter paper is 8.5 by 11 inches; a quarter inch off each side leaves 8 by 10.5, which at 75
  // dots per inch is 600 by 787.5, cut to 787.
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 787);
  const char name[] = "Two pages";
  // The count leaves out the terminating null: 9 for "Two pages". The job name becomes the file
  // name.
  EXPECT_GT(Escape(dc, STARTDOC, int(sizeof name - 1), name, nullptr), 0);
  Rectangle(dc, 10, 10, 200, 100);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  // (50, 10) is on the top edge of the first page's rectangle, so it would not be white had that
  // page been carried over.
  EXPECT_EQ(GetPixel(dc, 50, 10), RGB(255, 255, 255)) << "each page starts white";
  TextOut(dc, 20, 20, "Page 2", 6);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  EXPECT_TRUE(DeleteDC(dc));

  ASSERT_EQ(FilesIn(Out()), std::vector<std::string>{"Two pages.pdf"});
  const std::string path = Out() + "/Two pages.pdf";
  TempDir tmp;
  const std::string log = tmp.path() + "/check.txt", pages = tmp.path() + "/pages.txt";
  // qpdf must be on the path. Its output goes to a file so that a failure can show it.
  EXPECT_EQ(std::system(("qpdf --check '" + path + "' > '" + log + "' 2>&1").c_str()), 0)
      << ReadHostFile(log);
  std::system(("qpdf --show-npages '" + path + "' > '" + pages + "' 2>&1").c_str());
  EXPECT_EQ(std::atoi(ReadHostFile(pages).c_str()), 2);
  const std::string pdf = ReadHostFile(path);
  // Counts matches in the raw bytes of the file, so it finds only what is written uncompressed.
  auto count = [&](const std::string& pattern) {
    std::regex re(pattern);
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), re), std::sregex_iterator());
  };
  // Points, not pixels: 8.5 and 11 inches times 72, whatever the resolution. One page box and one
  // image of the printable area are expected per page.
  EXPECT_EQ(count(R"(/MediaBox \[0 0 612 792\])"), 2);
  EXPECT_EQ(count("/Width " + std::to_string(w) + " /Height " + std::to_string(h)), 2);
}

TEST_F(PrinterDcTest, AbortsLeaveNoFile) {
  Settings({"Resolution=75"});
  struct {
    const char* name;
    int how;  // 0: the abort procedure says no, 1: ABORTDOC, 2: DeleteDC with the job open
  } cases[] = {{"abort procedure", 0}, {"ABORTDOC", 1}, {"DeleteDC", 2}};
  for (const auto& k : cases) {
    HDC dc = Printer();
    ASSERT_TRUE(dc);
    // Only case 0 lets the procedure refuse; the other two need NEWFRAME to succeed.
    abortAnswer = k.how != 0;
    abortCalls = 0;
    EXPECT_EQ(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(&Abort), nullptr), 1);
    EXPECT_GT(Escape(dc, STARTDOC, 3, "Job", nullptr), 0);
    Rectangle(dc, 0, 0, 50, 50);
    if (k.how == 0) {
      EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
      EXPECT_EQ(abortCalls, 1);
      // The refusal sticks: NEWFRAME and ENDDOC go on answering SP_APPABORT until STARTDOC begins
      // another job. In the ABORTDOC case the job is closed instead, so ENDDOC there gives
      // SP_ERROR.
      EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
      EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_APPABORT);
      // A new job may start after the abort.
      abortAnswer = TRUE;
      EXPECT_GT(Escape(dc, STARTDOC, 4, "Next", nullptr), 0);
      // Ends the second job too, so that the folder check after DeleteDC sees nothing from either.
      EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
    } else if (k.how == 1) {
      EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
      EXPECT_EQ(abortCalls, 1);
      EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
      EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR) << "no job is open";
    } else {
      // One page is finished and the job is still open; DeleteDC below must discard it.
      EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(FilesIn(Out()).empty()) << k.name;
  }
}

TEST_F(PrinterDcTest, GeometryFollowsPaperOrientationAndResolution) {
  struct Case {
    std::vector<const char*> lines;
    // A DEVMODE's fields override the settings; all 0 passes no DEVMODE.
    short dmOrientation, dmPaper, dmQuality;
    int physW, physH, offset, dpi;
  } cases[] = {
      {{}, 0, 0, 0, 2550, 3300, 75, 300},
      {{"Orientation=Landscape"}, 0, 0, 0, 3300, 2550, 75, 300},
      {{"Paper=Legal", "Resolution=150"}, 0, 0, 0, 1275, 2100, 37, 150},
      {{"Resolution=600"}, 0, 0, 0, 5100, 6600, 150, 600},
      {{"Resolution=75"}, DMORIENT_LANDSCAPE, 0, 0, 825, 637, 18, 75},
      {{"Paper=Legal"}, 0, DMPAPER_A4, 150, 1240, 1754, 37, 150},
      {{"Orientation=Landscape"}, DMORIENT_PORTRAIT, DMPAPER_LETTER, 75, 637, 825, 18, 75},
  };
  for (const Case& k : cases) {
    Settings(k.lines);
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmSpecVersion = DM_SPECVERSION;
    // All three fields are flagged, yet one left at 0 falls back to the setting: the fifth case
    // gives only an orientation and still expects 75 dots per inch, so 11 * 75 = 825 by 8.5 * 75 =
    // 637.5.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
    dm.dmOrientation = k.dmOrientation;
    dm.dmPaperSize = k.dmPaper;
    dm.dmPrintQuality = k.dmQuality;
    const bool given = k.dmOrientation || k.dmPaper || k.dmQuality;
    HDC ic = CreateIC("PDFPRINT", "PDF Printer", "PDF:", given ? &dm : nullptr);
    ASSERT_TRUE(ic);
    POINT phys{}, off{};
    EXPECT_EQ(Escape(ic, GETPHYSPAGESIZE, 0, nullptr, &phys), 1);
    EXPECT_EQ(Escape(ic, GETPRINTINGOFFSET, 0, nullptr, &off), 1);
    // One pixel of tolerance covers halves such as 637.5, or 37.5 for a quarter inch at 150.
    EXPECT_NEAR(phys.x, k.physW, 1);
    EXPECT_NEAR(phys.y, k.physH, 1);
    EXPECT_NEAR(off.x, k.offset, 1);
    EXPECT_NEAR(off.y, k.offset, 1);
    EXPECT_NEAR(GetDeviceCaps(ic, HORZRES), phys.x - 2 * off.x, 1);
    EXPECT_NEAR(GetDeviceCaps(ic, VERTRES), phys.y - 2 * off.y, 1);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), k.dpi);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), k.dpi);
    EXPECT_NEAR(GetDeviceCaps(ic, HORZSIZE), GetDeviceCaps(ic, HORZRES) * 254 / (10 * k.dpi), 1);
    DeleteDC(ic);
  }
}

TEST_F(PrinterDcTest, CapabilitiesAndTheEscapesOffered) {
  HDC ic = CreateIC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(ic, SIZEPALETTE), 0);
  const int rc = GetDeviceCaps(ic, RASTERCAPS);
  // Compared whole, so a capability added fails as well as one lost. RC_BANDING is absent, in line
  // with NEXTBAND and BANDINFO being refused below.
  EXPECT_EQ(rc, RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                    RC_STRETCHDIB | RC_BIGFONT);
  struct {
    int escape;
    int answer;
  } asks[] = {
      {NEWFRAME, 1}, {ABORTDOC, 1},        {QUERYESCSUPPORT, 1},   {SETABORTPROC, 1}, {STARTDOC, 1},
      {ENDDOC, 1},   {GETPHYSPAGESIZE, 1}, {GETPRINTINGOFFSET, 1}, {NEXTBAND, 0},     {BANDINFO, 0},
      {999, 0}};
  for (const auto& a : asks) {
    // The byte count tells the call how wide the escape number is: 2 for a short, 4 for an int.
    short s = short(a.escape);
    int i = a.escape;
    EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, 2, &s, nullptr), a.answer) << a.escape;
    EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, 4, &i, nullptr), a.answer) << a.escape;
  }
  EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, 3, &asks[0].escape, nullptr), 0) << "neither 2 nor 4 bytes";
  RECT band{};
  EXPECT_EQ(Escape(ic, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_EQ(Escape(ic, STARTDOC, 1, "x", nullptr), SP_ERROR) << "an IC prints nothing";
  EXPECT_FALSE(TextOut(ic, 0, 0, "x", 1));
  // Fonts follow the printer's resolution: 12 points at 300 dots per inch.
  HFONT f = CreateFont(-50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(ic, f);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(ic, &tm));
  // A negative height asks for the character height without internal leading: 12 / 72 * 300 = 50.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 50);
  // Takes f out of the DC before it is deleted.
  SelectObject(ic, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(ic);
  // This call only has to return; the answer for a null DC is not checked.
  Escape(HDC(), QUERYESCSUPPORT, 0, nullptr, nullptr);

  Settings({"Technology=Plotter"});
  HDC plotter = CreateIC("PDFPRINT", "PDF Printer", "PDF:", nullptr);
  EXPECT_EQ(GetDeviceCaps(plotter, TECHNOLOGY), DT_PLOTTER);
  DeleteDC(plotter);
}

TEST_F(PrinterDcTest, DriversLoadOnlyByBareName) {
  // An unknown name, then a path with a drive, a parent folder, a forward slash, a drive letter
  // alone, and the empty name.
  const char* refused[] = {"NOSUCHDRV",    "C:\\PDFPRINT", "..\\PDFPRINT",
                           "bin/PDFPRINT", "Z:PDFPRINT",   ""};
  for (const char* name : refused) {
    EXPECT_FALSE(CreateDC(name, "PDF Printer", "PDF:", nullptr)) << name;
    EXPECT_FALSE(CreateIC(name, "PDF Printer", "PDF:", nullptr)) << name;
  }
  HDC dc = CreateDC("pdfprint", "PDF Printer", "PDF:", nullptr);
  EXPECT_TRUE(dc) << "names compare without case";
  DeleteDC(dc);
}

TEST_F(PrinterDcTest, AMissingOutputFolderFailsTheJob) {
  // Settings() creates only C:\OUT, so this folder does not exist. The DC still opens; the failure
  // shows at STARTDOC, and NEWFRAME then has no job to work on.
  Settings({}, "C:\\NOWHERE");
  HDC dc = Printer();
  ASSERT_TRUE(dc);
  EXPECT_EQ(Escape(dc, STARTDOC, 3, "Job", nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  DeleteDC(dc);
}

}  // namespace
