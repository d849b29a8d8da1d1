// The image job on a 24-bit memory DC: the band drawing checked by pixels,
// and the job's escapes through a fake printer that bands, fails and
// cancels where a test says.
#include "printout_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// Differs from both overlay colours, so a pixel that was not drawn can be recognised.
constexpr COLORREF kBackground = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// A 16 x 8 image drawn twice its size at (10, 10).
constexpr LONG kW = 16, kH = 8;
// The right and bottom sides are exclusive: 10 + 16 * 2 = 42 and 10 + 8 * 2 = 26.
constexpr RECT kDest{10, 10, 42, 26};

// What image pixel a destination pixel of kDest shows.
COLORREF ImageAt(int x, int y) { return PatternColour((x - 10) / 2, (y - 10) / 2, kW); }
// Left and top belong to the rectangle, right and bottom do not, as GDI counts them.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class BandDrawTest : public PrintoutTest {
 protected:
  // Larger than kDest on every side, so drawing outside the rectangle shows up as well.
  MemoryDc page{64, 40, kBackground};
};

TEST_F(BandDrawTest, AnImageIsCopiedIntoThePartOfItsRectangleTheBandCovers) {
  HGLOBAL image = PatternDib(kW, kH);
  struct Case {
    const char* what;
    RECT band;
  } cases[] = {
      {"a band cutting the image between its rows 4 and 6", {0, 18, 64, 22}},
      {"a band cutting its columns and rows", {18, 12, 30, 20}},
      {"the whole rectangle", kDest},
  };
  for (const Case& c : cases) {
    // A new page for each case, so pixels from an earlier band cannot hide one that is missing.
    MemoryDc fresh(64, 40, kBackground);
    ASSERT_EQ(printout::DrawDibInBand(fresh.dc, kDest, c.band, TRUE, image, false), 0) << c.what;
    RECT cut;
    IntersectRect(&cut, &kDest, &c.band);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) {
        // The image has to stay aligned to kDest whatever the band. For the band from 18 to 22,
        // page row 18 shows image row (18 - 10) / 2 = 4 and row 21 shows row 5. Stretching the
        // whole image into the band would fail here.
        const COLORREF want = Inside(cut, x, y) ? ImageAt(x, y) : kBackground;
        ASSERT_EQ(GetPixel(fresh.dc, x, y), want) << c.what << " at " << x << "," << y;
      }
  }
  GlobalFree(image);
}

TEST_F(BandDrawTest, NothingIsDrawnWithoutGraphicsOrOutsideTheRectangle) {
  HGLOBAL image = PatternDib(kW, kH);
  EXPECT_EQ(printout::DrawDibInBand(page.dc, kDest, kDest, FALSE, image, false), 0);
  // This band starts at x = 50, to the right of the image's edge at 42. Having nothing to draw is
  // a success, not an error.
  EXPECT_EQ(printout::DrawDibInBand(page.dc, kDest, RECT{50, 0, 64, 40}, TRUE, image, false), 0);
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 64; x += 3) ASSERT_EQ(GetPixel(page.dc, x, y), kBackground);
  GlobalFree(image);
}

TEST_F(BandDrawTest, AnOverlayPaintsItsColourOverItsPixelsAndLeavesTheRest) {
  HGLOBAL image = PatternDib(kW, kH);
  // Set pixels on a diagonal band of the overlay.
  auto on = [](int x, int y) { return (x + y) % 5 == 0; };
  HGLOBAL overlay = OverlayDib(kW, kH, kRed, on);
  const std::vector<BYTE> before = BytesOf(overlay);
  // The image has to be drawn first; the overlay then changes only the pixels set in it, two by
  // two on the page.
  ASSERT_EQ(printout::DrawDibInBand(page.dc, kDest, kDest, TRUE, image, false), 0);
  ASSERT_EQ(printout::DrawDibInBand(page.dc, kDest, kDest, TRUE, overlay, true), 0);
  for (int y = kDest.top; y < kDest.bottom; ++y)
    for (int x = kDest.left; x < kDest.right; ++x) {
      const COLORREF want = on((x - 10) / 2, (y - 10) / 2) ? kRed : ImageAt(x, y);
      ASSERT_EQ(GetPixel(page.dc, x, y), want) << x << "," << y;
    }
  // Drawing must leave the borrowed block byte for byte as it was, because its owner goes on using
  // it.
  EXPECT_EQ(BytesOf(overlay), before) << "the overlay is the image record's, only lent";
  GlobalFree(overlay);
  GlobalFree(image);
}

TEST_F(BandDrawTest, UnsoundDibsAndFailedDrawsLeaveTheOverlayAsItWas) {
  HGLOBAL overlay = OverlayDib(kW, kH, kRed, [](int x, int) { return x < 4; });
  const std::vector<BYTE> before = BytesOf(overlay);
  // The overlay itself is sound and only the drawing fails, which gives 9. Blocks that are refused
  // before drawing give 3.
  EXPECT_EQ(printout::DrawDibInBand(HDC(), kDest, kDest, TRUE, overlay, true), 9)
      << "StretchDIBits fails on no DC";
  EXPECT_EQ(BytesOf(overlay), before);

  DibSpec tooShort;  // the header claims more rows than the block holds
  tooShort.width = 100;
  tooShort.height = 100;
  // The block holds the header but none of the 100 rows it announces, so reading the pixels would
  // run past its end.
  HGLOBAL broken = BlockOf(HeaderBytes(tooShort));
  HGLOBAL eightBit = PatternDib(4, 4);
  struct Case {
    const char* what;
    HGLOBAL dib;
    bool overlay;
  } cases[] = {{"pixels past the block", broken, false},
               {"an overlay that is not one bit", eightBit, true},
               {"no DIB", HGLOBAL(), false}};
  for (const Case& c : cases)
    EXPECT_EQ(printout::DrawDibInBand(page.dc, kDest, kDest, TRUE, c.dib, c.overlay), 3) << c.what;
  EXPECT_EQ(GetPixel(page.dc, 20, 20), kBackground);
  GlobalFree(broken);
  GlobalFree(eightBit);
  GlobalFree(overlay);
}

// A printer that runs on the memory DC and records every escape.
struct FakePrinter {
  bool banding = false;
  bool bandInfo = true;
  std::vector<RECT> bands;
  // Indexed by band; a band with no entry here is allowed graphics.
  std::vector<BOOL> graphics;  // the BANDINFO answer of each band
  int failing = 0;             // the escape that fails
  // SIZE_MAX stands for no band, since the counter never gets that far in a test.
  size_t failAtBand = SIZE_MAX;
  size_t cancelAtBand = SIZE_MAX;  // the user presses Cancel while this band is asked
  bool cancelAtNewFrame = false;
  std::function<void()> pressCancel;

  std::vector<std::string> calls;
  std::vector<RECT> bandInfoIn;
  std::string documentName;
  // Counts the NEXTBAND calls made so far. It has already moved on when BANDINFO arrives, so the
  // current band is next - 1.
  size_t next = 0;
  // Kept from SETABORTPROC so that the fake can call it in the middle of an escape, as a real
  // driver does.
  ABORTPROC abort = nullptr;

  int Escape(HDC dc, int escape, const void* in, void* out) {
    static const std::map<int, const char*> names = {
        {NEWFRAME, "NEWFRAME"},   {ABORTDOC, "ABORTDOC"}, {NEXTBAND, "NEXTBAND"},
        {SETABORTPROC, "SETABORTPROC"}, {STARTDOC, "STARTDOC"}, {ENDDOC, "ENDDOC"},
        {BANDINFO, "BANDINFO"}};
    if (escape == QUERYESCSUPPORT) {
      // The escape being asked about arrives through an untyped pointer as a 16-bit number. These
      // queries return before the recording below, so they do not appear in calls.
      short asked;
      std::memcpy(&asked, in, 2);
      if (asked == NEXTBAND) return banding;
      if (asked == BANDINFO) return bandInfo;
      return 1;
    }
    if (escape == GETPHYSPAGESIZE) return 0;
    // Recorded before the failure check, so an escape that fails still shows in the list.
    calls.push_back(names.count(escape) ? names.at(escape) : std::to_string(escape));
    if (escape == failing) return -1;
    switch (escape) {
      case SETABORTPROC:
        abort = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
        return 1;
      case STARTDOC:
        documentName = static_cast<const char*>(in);
        return 1;
      case NEXTBAND: {
        const size_t n = next++;
        if (n == failAtBand) return -1;
        if (n == cancelAtBand) {
          // The button only sets the job's cancelled state. The job learns of it when the abort
          // procedure returns FALSE and the escape fails in turn.
          pressCancel();
          // The driver asks the abort procedure and gives up.
          if (!abort(dc, 0)) return -2;
        }
        *static_cast<RECT*>(out) = n < bands.size() ? bands[n] : RECT{};
        return 1;
      }
      case BANDINFO: {
        auto* info = static_cast<BANDINFOSTRUCT*>(out);
        bandInfoIn.push_back(info->rcGraphics);
        info->fGraphics = next - 1 < graphics.size() ? graphics[next - 1] : TRUE;
        return 1;
      }
      case NEWFRAME:
        // Here the cancel comes while the page is being sent, so NEWFRAME itself fails with -2.
        if (cancelAtNewFrame) {
          pressCancel();
          if (!abort(dc, 0)) return -2;
        }
        return 1;
      default:
        return 1;
    }
  }
};

// The escape hook is a plain function pointer and cannot carry an object, so the fixture publishes
// its printer here and withdraws it in TearDown.
FakePrinter* g_printer = nullptr;
int FakeEscape(HDC dc, int escape, int, const void* in, void* out) {
  return g_printer->Escape(dc, escape, in, out);
}

class ImageJobTest : public PrintoutTest {
 protected:
  void SetUp() override {
    PrintoutTest::SetUp();
    g_printer = &printer;
    printout::testing::SetEscapeProc(&FakeEscape);
    // Finds the job's box by caption and clicks its Cancel button, so the route through the dialog
    // procedure is tested too. Setting the printer to a new FakePrinter also clears this handler.
    printer.pressCancel = [this] {
      HWND box = harness().find({.text = "Printing"});
      ASSERT_TRUE(box) << "the Printing box is up while the job runs";
      harness().pressButton(box, IDCANCEL);
    };
    printout::SetLayoutDefaults(layout);
    // Stretch uses the margin rectangle as it stands, so the image lands exactly on kDest and the
    // resolution of the memory DC does not matter.
    layout.fitMode = printout::kStretch;
    layout.marginRect = kDest;
    // Longer than the 31 characters a document name may have, so each job also shows where the
    // title is cut.
    lstrcpy(layout.title, "An image window whose title is rather long");
    image = PatternDib(kW, kH);
  }
  void TearDown() override {
    GlobalFree(image);
    g_printer = nullptr;
    PrintoutTest::TearDown();
  }
  short Print(const HGLOBAL overlays[4] = nullptr) {
    // Four empty slots, for a job that draws the image alone.
    static const HGLOBAL none[4] = {};
    return printout::PrintBitmaps(page.dc, image, overlays ? overlays : none, layout);
  }
  bool BoxLeft() { return harness().find({.text = "Printing"}) != HWND(); }

  FakePrinter printer;
  MemoryDc page{64, 40, kBackground};
  printout::ImageLayoutSettings layout;
  HGLOBAL image;
};

using Calls = std::vector<std::string>;

TEST_F(ImageJobTest, WithoutBandingThePageIsDrawnWholeAndSent) {
  HGLOBAL red = OverlayDib(kW, kH, kRed, [](int x, int) { return x < 4; });
  HGLOBAL green = OverlayDib(kW, kH, kGreen, [](int x, int) { return x >= 2 && x < 6; });
  // An unused slot between used ones is skipped; slot order is kept.
  const HGLOBAL overlays[4] = {HGLOBAL(), red, HGLOBAL(), green};
  EXPECT_EQ(Print(overlays), 0);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "NEWFRAME", "ENDDOC"}));
  EXPECT_EQ(printer.documentName, "An image window whose title is ");
  EXPECT_EQ(printer.documentName.size(), 31u);
  // Column 11 shows image column 0, which only red covers. Column 15 shows image column 2, covered
  // by both overlays, and column 21 shows image column 5, covered by green alone. Column 30 shows
  // image column 10, where no overlay reaches.
  EXPECT_EQ(GetPixel(page.dc, 11, 11), kRed);
  EXPECT_EQ(GetPixel(page.dc, 15, 11), kGreen) << "the later slot is drawn over the earlier";
  EXPECT_EQ(GetPixel(page.dc, 21, 11), kGreen);
  EXPECT_EQ(GetPixel(page.dc, 30, 20), ImageAt(30, 20));
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(BoxLeft());
  GlobalFree(red);
  GlobalFree(green);
}

TEST_F(ImageJobTest, BandsAreDrawnOneByOneAsBandInfoAllows) {
  printer.banding = true;
  // The second band refuses graphics, so page rows 14 to 19 must keep the background. Three bands
  // take four NEXTBAND calls, because the last one returns the empty rectangle that ends the page.
  // No NEWFRAME is sent when banding.
  printer.bands = {{0, 0, 64, 14}, {0, 14, 64, 20}, {0, 20, 64, 40}};
  printer.graphics = {TRUE, FALSE, TRUE};
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "NEXTBAND", "BANDINFO", "NEXTBAND",
                            "BANDINFO", "NEXTBAND", "BANDINFO", "NEXTBAND", "ENDDOC"}));
  ASSERT_EQ(printer.bandInfoIn.size(), 3u);
  EXPECT_TRUE(EqualRect(&printer.bandInfoIn[0], &kDest)) << "BANDINFO is told the image's place";
  for (int y = kDest.top; y < kDest.bottom; ++y) {
    const COLORREF want = (y >= 14 && y < 20) ? kBackground : ImageAt(20, y);
    ASSERT_EQ(GetPixel(page.dc, 20, y), want) << "row " << y;
  }
  // Without BANDINFO every band takes graphics.
  printer = FakePrinter{};
  printer.banding = true;
  printer.bandInfo = false;
  printer.bands = {{0, 0, 64, 40}};
  // Needed because the first job has already drawn on the shared page, and its pixels would
  // satisfy the check below.
  MemoryDc fresh(64, 40, kBackground);
  static const HGLOBAL none[4] = {};
  EXPECT_EQ(printout::PrintBitmaps(fresh.dc, image, none, layout), 0);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "NEXTBAND", "NEXTBAND", "ENDDOC"}));
  EXPECT_EQ(GetPixel(fresh.dc, 20, 20), ImageAt(20, 20));
  EXPECT_FALSE(BoxLeft());
}

TEST_F(ImageJobTest, TheBoxCountsTheBands) {
  printer.banding = true;
  printer.bands = {{0, 0, 64, 20}, {0, 20, 64, 40}};
  std::vector<std::string> shown;
  // Band index 2 is the third request, made after both real bands were drawn, so the box should
  // show number 2. The handler only reads the box, the abort procedure lets the job go on, and the
  // request returns the empty rectangle.
  printer.cancelAtBand = 2;  // looked at, not pressed: see below
  printer.pressCancel = [&] {
    HWND box = harness().find({.text = "Printing"});
    char a[64] = "", b[64] = "";
    GetDlgItemText(box, IDC_PRINTING, a, sizeof a);
    GetDlgItemText(box, IDC_PRINTSTATE, b, sizeof b);
    shown = {a, b};
    // Lets the box paint its latest texts before the picture is taken.
    harness().runUntilIdle();
    EXPECT_TRUE(w16::testing::Harness::savePng(harness().windowImage(box),
                                                PRINTOUT_SCREENSHOT_DIR "/printing_box.png"));
  };
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Printing 'An image window whose title is '",
                                             "Printing Band Number 2"}));
}

TEST_F(ImageJobTest, ACancelInABandEndsTheJobSilentlyWithoutEndDoc) {
  printer.banding = true;
  printer.bands = {{0, 0, 64, 20}, {0, 20, 64, 40}};
  // The cancel arrives while the second band is requested, after the first has been drawn. The job
  // returns 22 and sends ABORTDOC in place of ENDDOC, with no error box.
  printer.cancelAtBand = 1;
  EXPECT_EQ(Print(), 22);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "NEXTBAND", "BANDINFO", "NEXTBAND",
                                  "ABORTDOC"}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(BoxLeft());
}

TEST_F(ImageJobTest, ACancelThatFailsNewFrameIsACancelNotAnError) {
  printer.cancelAtNewFrame = true;
  // The failing NEWFRAME would normally give 15 and a box. The job has to look at the cancel state
  // before it treats the failure as an error.
  EXPECT_EQ(Print(), 22);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "NEWFRAME", "ABORTDOC"}));
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(BoxLeft());
}

TEST_F(ImageJobTest, FailuresEndTheJobWithTheirResultAndOneBox) {
  // ABORTDOC is expected only where a document is open: not when SETABORTPROC or STARTDOC fails,
  // since none was started, and not after a failed ENDDOC. A failed band gives 15, the same result
  // as a failed NEWFRAME.
  struct Case {
    const char* what;
    bool banding;
    int failing;
    size_t failAtBand;
    short result;
    Calls calls;
  } cases[] = {
      {"SETABORTPROC", false, SETABORTPROC, SIZE_MAX, 13, {"SETABORTPROC"}},
      {"STARTDOC", false, STARTDOC, SIZE_MAX, 11, {"SETABORTPROC", "STARTDOC"}},
      {"NEWFRAME", false, NEWFRAME, SIZE_MAX, 15,
       {"SETABORTPROC", "STARTDOC", "NEWFRAME", "ABORTDOC"}},
      {"ENDDOC", false, ENDDOC, SIZE_MAX, 17, {"SETABORTPROC", "STARTDOC", "NEWFRAME", "ENDDOC"}},
      {"the second band: the page is not whole", true, 0, 1, 15,
       {"SETABORTPROC", "STARTDOC", "NEXTBAND", "BANDINFO", "NEXTBAND", "ABORTDOC"}},
  };
  for (const Case& c : cases) {
    // Clears the call list, the band counter and the switches of the previous case. Without this
    // the recorded calls would pile up.
    printer = FakePrinter{};
    printer.banding = c.banding;
    printer.bands = {{0, 0, 64, 20}, {0, 20, 64, 40}};
    printer.failing = c.failing;
    printer.failAtBand = c.failAtBand;
    clearBoxes();
    EXPECT_EQ(Print(), c.result) << c.what;
    EXPECT_EQ(printer.calls, c.calls) << c.what;
    ASSERT_EQ(boxes().size(), 1u) << c.what;
    // The line number is matched by pattern so that edits to the source do not break the test,
    // while the result and the file name must be exact.
    const std::regex text("Error: Internal error: Printing routine error #" +
                          std::to_string(c.result) +
                          "\\.  Detected at line [0-9]+, file print_job\\.cpp");
    EXPECT_TRUE(std::regex_match(boxes()[0], text)) << boxes()[0];
    EXPECT_FALSE(BoxLeft()) << c.what;
  }
}

TEST_F(ImageJobTest, MissingOrUnsoundImagesAreRefusedBeforeTheJob) {
  static const HGLOBAL none[4] = {};
  EXPECT_EQ(printout::PrintBitmaps(page.dc, HGLOBAL(), none, layout), 5);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Error...: Internal error: Null bitmap in PrintBitmaps."}));
  clearBoxes();
  HGLOBAL broken = BlockOf(HeaderBytes(DibSpec{.width = 50, .height = 50}));
  // The image is checked before the printer is touched, so no escape is recorded and there is
  // nothing to abort.
  EXPECT_EQ(printout::PrintBitmaps(page.dc, broken, none, layout), 3);
  EXPECT_TRUE(printer.calls.empty()) << "no job is started";
  EXPECT_EQ(boxes().size(), 1u);
  // The remaining slots are empty. An unsound overlay is noticed only after STARTDOC, so this job
  // has a document to abort, unlike the one with an unsound image.
  const HGLOBAL badOverlay[4] = {broken};
  clearBoxes();
  EXPECT_EQ(Print(badOverlay), 3);
  EXPECT_EQ(printer.calls, (Calls{"SETABORTPROC", "STARTDOC", "ABORTDOC"}));
  GlobalFree(broken);
  const HGLOBAL empty[1] = {HGLOBAL()};
  // A list without a single image gets a result of its own, 20.
  EXPECT_EQ(printout::PrintDibList(page.dc, empty, layout), 20);
}

}  // namespace
