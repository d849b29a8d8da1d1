// Binary filters: the tables at spot codes, the filters on real image
// windows (lone pixels, a disc's boundary, small planes, in place, cancel),
// and the dialog's limits, greying and checks.
#include "dialog_helpers.h"
#include "fast_slots.h"
#include "pexal_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <percio.h>

#include <pixor.h>

#include "binary_filter.h"
#include "image_windows.h"
#include "overlay.h"
#include "overlay_test_support.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// Each code has nine bits: bit 8 is the pixel itself and the low eight are its neighbours in order
// round the ring. 0x100 is thus a set pixel with nothing around it, and 0x0FF a clear pixel with
// all eight neighbours set. 0x111 has two neighbours in two separate runs and is kept by the
// limits 5 and 3 that remove a lone pixel, so both the number of neighbours and their arrangement
// count.
TEST(FilterTableTest, SpotCodesFollowTheRulesOfEachFilter) {
  struct Case {
    const char* filter;
    bool dilation;
    // The neighbour limit and the transition limit, in the order the table builders and RunFilter
    // take them.
    int a, b;
    // Goes to the erosion table; the dilation branch below has no use for it.
    bool keepResidues;
    int code;
    BYTE value;
  };
  const Case cases[] = {
      {"normal erosion, lone pixel", false, 5, 3, false, 0x100, 0},
      {"keep residues, lone pixel", false, 6, 3, true, 0x100, 255},
      {"keep residues, one neighbour", false, 6, 3, true, 0x101, 0},
      {"normal erosion, a clear pixel stays", false, 5, 3, false, 0x0FF, 0},
      {"split objects, inside", false, 7, 8, false, 0x1FF, 255},
      {"split objects, one clear neighbour", false, 7, 8, false, 0x1FE, 0},
      {"normal erosion, two runs", false, 5, 3, false, 0x111, 255},
      {"delete residues, lone pixel", false, 0, 0, false, 0x100, 0},
      {"delete residues, one neighbour", false, 0, 0, false, 0x180, 255},
      {"boundary, all set around", false, 9, 0, false, 0x1FF, 0},
      {"boundary, all clear around", false, 9, 0, false, 0x100, 0},
      {"boundary, an edge pixel", false, 9, 0, false, 0x10F, 255},
      {"dilate residues, one set neighbour", true, 7, 8, false, 0x001, 255},
      {"dilate residues, none", true, 7, 8, false, 0x000, 0},
      {"dilation keeps set pixels", true, 5, 8, false, 0x100, 255},
      {"don't merge, two runs", true, 6, 3, false, 0x011, 0},
      {"don't merge, one run", true, 6, 3, false, 0x003, 255},
  };
  for (const Case& c : cases) {
    // Left without initial values, because the builder has to fill the entry that is then read.
    // The entries expected are 0 or 255, not 0 or 1.
    BYTE table[512];
    if (c.dilation)
      overlay::DilationTable(c.a, c.b, table);
    else
      overlay::ErosionTable(c.a, c.b, c.keepResidues, table);
    EXPECT_EQ(table[c.code], c.value) << c.filter;
  }
}

// Opens an 8-bit image whose pixels all hold 1, so that a test's shapes live in the overlay planes
// alone. Gives a null window when the image window cannot be created.
HWND OpenImage(int width, int height) {
  HWND w = HWND();
  HGLOBAL dib = NewTestDib(width, height, 8, 16, [](int, int) { return 1; });
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\IMAGES\\filter.tif", &w)) return HWND();
  return w;
}

using Pixels = std::function<bool(int, int)>;

// The plane is created without naming a window and then written through the record of w, so w must
// be the image that CreateOverlayPlane acts on. The slot is reset first so that nothing from an
// earlier case remains. A failed ASSERT here leaves this helper, not the calling test.
void Paint(HWND w, int n, int width, int height, const Pixels& set) {
  ResetOverlaySlot(short(n));
  ASSERT_EQ(CreateOverlayPlane(short(n)), 0);
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PUTDIBPIXEL(p->Ovl[n].plane, x, y, set(x, y) ? 1 : 0);
  UnlockImageRecord(w);
}

// Copies the plane row by row, so pixel (x, y) is at index y * width + x. A slot without a plane
// gives -1 for each pixel, which keeps "no plane" apart from "a clear plane"; the cancel test
// relies on that.
std::vector<int> PlaneBits(HWND w, int n, int width, int height) {
  std::vector<int> bits;
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits.push_back(p->Ovl[n].plane ? int(GETDIBPIXEL(p->Ovl[n].plane, x, y)) : -1);
  UnlockImageRecord(w);
  return bits;
}

// Runs filter f as Apply would, without the dialog.
WORD RunFilter(WORD filter, WORD source, WORD dest, WORD iterations, int a, int b) {
  // The settings are global. They have to be filled before a table is built, because the builders
  // also set up the work area, including the backup of the destination named here.
  FilterSettings& s = BinaryFilterSettings;
  s.filter = filter;
  s.source = source;
  s.destination = dest;
  s.iterations = iterations;
  s.neighbourLimit = WORD(a);
  s.transitionLimit = WORD(b);
  // Filters 4 to 7 use the dilation table and the others the erosion table. Independently of that,
  // 1 and 6 run in subfields and the rest as plain neighbourhood passes, so 1 pairs erosion with
  // subfields and 6 pairs dilation with them.
  const bool dilation = filter >= 4 && filter <= 7;
  const bool subfield = filter == 1 || filter == 6;
  // Has to come before the table is built, since the lone pixel's entry depends on it: 255 with
  // residues kept, 0 without.
  if (filter == 1) s.keepResidues = 1;
  if (filter == 3 || filter == 7) s.preserveShape = 1;
  // A nonzero result means the table or its work area could not be had. The filter is then skipped
  // and that code is returned as it is.
  WORD r = dilation ? BuildDilationTable(short(a), short(b)) : BuildErosionTable(short(a), short(b));
  if (!r)
    r = subfield ? RunSubfieldFilter(short(source), short(dest), short(iterations))
                 : RunNeighbourhoodFilter(short(source), short(dest), short(iterations));
  // The flags are set for certain filters and nowhere cleared at the start, so without this the
  // next case would inherit them. The filter number, planes and limits stay as set.
  s.keepResidues = s.preserveShape = s.dontMerge = 0;
  return r;
}

// After each case no fast overlay slot is left held.
class BinaryFilterTest : public PexalTest {
 protected:
  // Counted before the base class takes its environment down. A filter that returns early, on a
  // cancel or an error, must give its slots back too.
  void TearDown() override {
    EXPECT_EQ(FreeFastOverlaySlots(), FAST_OVERLAY_SLOTS) << "a fast overlay slot left open";
    PexalTest::TearDown();
  }
};

TEST_F(BinaryFilterTest, FiltersOnPlanesKeepTheirBordersAndTheirRules) {
  constexpr int W = 24, H = 20;
  struct Case {
    const char* name;
    WORD filter;
    int a, b;
    Pixels source;
    Pixels expected;  // in the destination, a new plane
  };
  // One pixel well away from the borders, where a pass examines it and the eight around it.
  auto lone = [](int x, int y) { return x == 10 && y == 9; };
  // Radius 5 about (12, 10), so it spans x 7 to 17 and y 5 to 15 and stays clear of the borders of
  // the 24 by 20 plane.
  auto disc = [](int x, int y) { return (x - 12) * (x - 12) + (y - 10) * (y - 10) <= 25; };
  // A disc pixel belongs to the edge if one of its eight neighbours is outside, diagonals
  // included. (16, 10) is an edge pixel because (17, 11) gives 25 + 1 = 26, above 25. (15, 10) is
  // not, as its farthest neighbour (16, 11) gives 16 + 1 = 17.
  auto discEdge = [&](int x, int y) {
    if (!disc(x, y)) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!disc(x + dx, y + dy)) return true;
    return false;
  };
  auto none = [](int, int) { return false; };
  const Case cases[] = {
      {"keep residues keeps a lone pixel", 1, 6, 3, lone, lone},
      {"normal erosion removes it", 0, 5, 3, lone, none},
      {"delete residues removes it", 8, 0, 0, lone, none},
      {"boundary of a disc", 9, 9, 0, disc, discEdge},
      {"dilate residues grows the lone pixel", 5, 7, 8,
       lone, [](int x, int y) { return std::abs(x - 10) <= 1 && std::abs(y - 9) <= 1; }},
  };
  // The planes go away with the image inside Run, so their bits and the results are copied out
  // here and compared afterwards.
  std::vector<std::vector<int>> got;
  std::vector<WORD> results;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage(W, H);
              for (const Case& c : cases) {
                Paint(w, 0, W, H, c.source);
                // Takes away the previous case's result, so that each filter has to make its
                // destination plane anew.
                ResetOverlaySlot(2);
                results.push_back(RunFilter(c.filter, 0, 2, 1, c.a, c.b));
                got.push_back(PlaneBits(w, 2, W, H));
              }
              CloseImages();
            }),
            0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(results[i], 0);
    // Wrong pixels are counted instead of checked one by one, so a bad filter gives one failure
    // per case and not up to 480.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) wrong += got[i][size_t(y * W + x)] != int(cases[i].expected(x, y));
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BinaryFilterTest, SmallPlanesInPlaceRunsAndACancelBehaveAsTheRowsSay) {
  std::vector<int> lowBefore, lowAfter, narrowAfter, inPlace;
  WORD noSource = 1;
  ASSERT_EQ(Run("", [&] {
              // Four rows: none is examined, none written.
              HWND low = OpenImage(12, 4);
              Paint(low, 0, 12, 4, [](int x, int) { return x % 2 == 0; });
              // A pattern unlike the source's, so that both a copied source and a cleared
              // destination would show.
              Paint(low, 1, 12, 4, [](int x, int y) { return (x + y) % 3 == 0; });
              lowBefore = PlaneBits(low, 1, 12, 4);
              RunFilter(2, 0, 1, 1, 7, 8);
              lowAfter = PlaneBits(low, 1, 12, 4);
              CloseImages();
              // Four columns: rows 2 .. H - 3 are copied unchanged.
              HWND narrow = OpenImage(4, 9);
              Paint(narrow, 0, 4, 9, [](int x, int y) { return (x + y) % 2 == 0; });
              RunFilter(2, 0, 1, 1, 7, 8);
              narrowAfter = PlaneBits(narrow, 1, 4, 9);
              CloseImages();
              // Split Objects in place on a block: one ring comes off.
              HWND w = OpenImage(16, 16);
              // An 8 by 8 block, x and y from 4 to 11. After one pass 5 to 10 should remain.
              Paint(w, 3, 16, 16, [](int x, int y) { return x >= 4 && x <= 11 && y >= 4 && y <= 11; });
              RunFilter(2, 3, 3, 1, 7, 8);
              inPlace = PlaneBits(w, 3, 16, 16);
              // With its slot reset, plane 0 is no longer there to serve as the source of the next
              // run.
              ResetOverlaySlot(0);
              noSource = RunFilter(0, 0, 2, 1, 5, 3);
              CloseImages();
            }),
            0);
  EXPECT_EQ(lowAfter, lowBefore);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 4; ++x) {
      // With nine rows, H - 3 is 6. Rows 2 to 6 carry the source's chequer pattern, while rows 0,
      // 1, 7 and 8 of the new plane stay clear.
      const int want = (y >= 2 && y <= 6) ? (x + y) % 2 == 0 : 0;
      EXPECT_EQ(narrowAfter[size_t(y * 4 + x)], want) << x << "," << y;
    }
  int wrong = 0;
  // Source and destination are the same plane here. If the pass read pixels it had already
  // changed, clearing (4, 4) would give (5, 5) a clear neighbour and remove it too, and the
  // erosion would run on through the block.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      wrong += inPlace[size_t(y * 16 + x)] != int(x >= 5 && x <= 10 && y >= 5 && y <= 10);
  EXPECT_EQ(wrong, 0) << "each pixel decided from the plane before the pass";
  EXPECT_EQ(noSource, 18060);
  // The one box belongs to the missing source, so the runs on the low and narrow planes showed
  // none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "One of more source overlays chosen for this operation does not exist.");
}

TEST_F(BinaryFilterTest, ACancelInALaterPassRestoresThePlaneFromBeforeApply) {
  constexpr int W = 16, H = 40;
  std::vector<int> before, after;
  WORD result = 1, noBackup = 1;
  HGLOBAL created = HGLOBAL(1);
  ASSERT_EQ(Run("", [&] {
              auto cancelling = std::make_unique<CancellingOwner>();
              HWND owner = cancelling->get();
              HWND w = OpenImage(W, H);
              Paint(w, 0, W, H, [](int x, int y) { return x > 2 && x < 13 && y > 2 && y < 37; });
              // A pattern that no erosion of the block in plane 0 would give, so the restored
              // plane cannot be mistaken for a filter result.
              Paint(w, 2, W, H, [](int x, int y) { return (x * y) % 5 == 0; });
              before = PlaneBits(w, 2, W, H);
              WORD error = 0;
              HWND box = CREATEPROGRESSBOX(owner, "Binary Filter", 27, &error);
              overlay::SetFilterProgressBox(box);
              result = RunFilter(0, 0, 2, 3, 5, 3);
              after = PlaneBits(w, 2, W, H);
              // Slot 3 starts without a plane, so the run makes one itself. This is the other half
              // of the cancel: a destination that did not exist before must not exist afterwards.
              ResetOverlaySlot(3);
              RunFilter(0, 0, 3, 3, 5, 3);
              created = PlaneBits(w, 3, W, H)[0] == -1 ? HGLOBAL() : HGLOBAL(1);
              // The filter must let go of the progress box before it is destroyed, and the owner
              // window goes after the box it owns.
              overlay::SetFilterProgressBox(HWND());
              DESTROYPROGRESSBOX(box);
              cancelling.reset();
              {
                // The destination's backup is the second block the work
                // area asks for.
                BinaryFilterSettings.destination = 2;
                // The previous run left slot 3 as the destination, which has no plane by now.
                // Plane 2 does exist, so there is something to back up and a second block to fail
                // on.
                w16::testing::MemoryFaults faults;
                faults.FailNth(2, w16::testing::FaultHeap::Global);
                noBackup = BuildErosionTable(5, 3);
              }
              CloseImages();
            }),
            0);
  EXPECT_EQ(result, 16735);
  EXPECT_EQ(after, before) << "as before Apply, not after the first pass";
  EXPECT_FALSE(created) << "a plane made for the run goes again";
  EXPECT_EQ(noBackup, 16290);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Operation canceled at your request");
  EXPECT_EQ(boxes[1].text, "Operation canceled at your request");
  EXPECT_EQ(boxes[2].text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
}

TEST_F(BinaryFilterTest, AWorkAreaOrADestinationThatCannotBeHadRunsNothing) {
  // The results start at values the test does not expect, so a step that never ran cannot pass as
  // one that gave the right answer.
  WORD noRows = 1, noDest = 1;
  HGLOBAL dest = HGLOBAL(1);
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenImage(16, 16);
              Paint(w, 0, 16, 16, [](int x, int) { return x > 4; });
              // Slot 3 has no plane, so the filter run below has to allocate one.
              BinaryFilterSettings.destination = 3;
              {
                w16::testing::MemoryFaults faults;
                faults.FailNth(1, w16::testing::FaultHeap::Global);
                noRows = BuildErosionTable(5, 3);
              }
              // The fault ended with its block, so the same call now succeeds. The work area is
              // then in place, and the next faults strike the filter run instead of the table.
              ASSERT_EQ(BuildErosionTable(5, 3), 0);
              {
                w16::testing::MemoryFaults faults;
                // From the first allocation on they all fail, so trying again would not help. The
                // filter is called directly because RunFilter would build its table first and stop
                // there with 16290.
                faults.FailFrom(1, w16::testing::FaultHeap::Global);
                noDest = RunNeighbourhoodFilter(0, 3, 1);
              }
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              dest = p->Ovl[3].plane;
              UnlockImageRecord(w);
              CloseImages();
            }),
            0);
  EXPECT_EQ(noRows, 16290);
  EXPECT_EQ(noDest, 16100);
  EXPECT_FALSE(dest);
  // PIXOR may add boxes of its own between the two, so the first and the last are compared and the
  // number in between is left open.
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes.front().text,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
  EXPECT_EQ(boxes.back().text, "Internal Error: Unable to allocate overlay.")
      << "after PIXOR's own words about the memory";
}

// The condition under which the queued dialog steps run. With no active window the text stays
// empty and the answer is false, so the harness goes on waiting.
bool FilterDialogUp() {
  HWND w = GetActiveWindow();
  char text[64] = "";
  if (w) GetWindowText(w, text, sizeof text);
  return std::string(text) == "Binary Filters";
}

TEST_F(BinaryFilterTest, TheDialogSetsLimitsGreysFieldsAndChecksThem) {
  struct Case {
    int radio;
    WORD a, b, iterations;
    bool iterationsOn, edgeOn;
  };
  // Edge speed 3 from the start: Normal gives A = 5.
  const Case cases[] = {
      {536, 5, 3, 1, true, true},   {537, 6, 3, 1, true, false},  {538, 7, 8, 1, true, false},
      {539, 7, 3, 6, true, false},  {540, 5, 8, 6, true, true},   {541, 7, 8, 6, true, false},
      {542, 6, 3, 6, true, false},  {543, 6, 3, 6, true, false},  {544, 0, 0, 6, false, false},
      {545, 9, 0, 6, false, false},
  };
  std::vector<std::array<int, 5>> seen;
  std::string shownIterations, shownEdge;
  w16::testing::DebugCapture log;
  bool helped = false;
  // The settings are global and other tests leave their own values in them, so the starting state
  // is written out. Its 1 iteration and edge speed 3 are what the dialog must show first.
  BinaryFilterSettings = {0, 2, 0, 1, 3, 5, 3, 0, 0, 0};
  // Both steps are queued before the menu opens the dialog, and they are used up in order: the
  // first plays the cases and has its 101 refused, the second cancels the dialog that is up after
  // that.
  harness.whenIdle(FilterDialogUp, [&] {
    HWND dlg = GetActiveWindow();
    SendMessage(dlg, WM_COMMAND, 524, 0);
    for (const std::string& line : log.lines())
      if (line.find("data 57349") != std::string::npos) helped = true;
    char text[16] = "";
    GetDlgItemText(dlg, 527, text, sizeof text);
    shownIterations = text;
    GetDlgItemText(dlg, 531, text, sizeof text);
    shownEdge = text;
    // The rows go to one and the same dialog in table order, so what one choice leaves behind is
    // there for the next.
    for (const Case& c : cases) {
      SendMessage(dlg, WM_COMMAND, WPARAM(c.radio), 0);
      // Read right after the click: the limits reach the global settings as soon as a filter is
      // chosen, before button 517 is pressed.
      const FilterSettings& f = BinaryFilterSettings;
      seen.push_back({f.neighbourLimit, f.transitionLimit, f.iterations,
                      IsWindowEnabled(GetDlgItem(dlg, 527)) != 0,
                      IsWindowEnabled(GetDlgItem(dlg, 531)) != 0});
    }
    // The last case, 545, leaves the iterations field greyed. Going back to 536 enables it, so
    // that the typed 101, one above the range, is checked.
    SendMessage(dlg, WM_COMMAND, 536, 0);
    SetDlgItemText(dlg, 527, "101");
    harness.pressButton(dlg, 517);
  });
  harness.whenIdle(FilterDialogUp, [&] { harness.pressButton(GetActiveWindow(), IDCANCEL); });
  ASSERT_EQ(Run("", [&] {
              OpenImage(16, 16);
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Overlays", "Binary Filters..."}));
              CloseImages();
            }),
            0);
  EXPECT_TRUE(helped) << "Help asks for the dialog's topic";
  EXPECT_EQ(shownIterations, "1");
  EXPECT_EQ(shownEdge, "3");
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].radio);
    EXPECT_EQ(seen[i][0], cases[i].a);
    EXPECT_EQ(seen[i][1], cases[i].b);
    EXPECT_EQ(seen[i][2], cases[i].iterations);
    EXPECT_EQ(seen[i][3] != 0, cases[i].iterationsOn);
    EXPECT_EQ(seen[i][4] != 0, cases[i].edgeOn);
  }
  // Where no help pages are installed, Help says so in a box of its own.
  std::erase_if(boxes, [](const ShownBox& b) { return b.caption == "Help"; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Number of binary filter iterations must be in the range 1 to 100.");
  EXPECT_EQ(BinaryFilterSettings.iterations, 101) << "kept as typed for the next opening";
}

// "Binary Filters" beside a grey image with Preserve Shape chosen; the
// digits without a device context; the Boundary of plane 1's discs into
// plane 3.
TEST_F(BinaryFilterTest, TheDialogBesideAnImageAndTheBoundaryOfDiscs) {
  constexpr int kSide = 256;
  std::vector<uint8_t> dialogScreen, resultScreen;
  std::string digitsBox;
  // Three separate discs with their rims included: for the first, (110, 80) is 40 from the centre
  // and inside, (111, 80) is outside.
  auto disc = [](int x, int y) {
    auto in = [&](int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    return in(70, 80, 40) || in(180, 90, 30) || in(120, 190, 45);
  };
  BinaryFilterSettings = {0, 2, 0, 1, 3, 5, 3, 0, 0, 0};
  harness.whenIdle(FilterDialogUp, [&] {
    HWND dlg = GetActiveWindow();
    harness.check(dlg, 539);  // Preserve Shape
    harness.runUntilIdle();
    // Taken before the digits are made to fail, so the message box is not in the picture.
    dialogScreen = harness.screenshot();
    // Without a device context the digits say so once.
    const size_t before = boxes.size();
    harness.failNextGetDC();
    SendMessage(dlg, WM_COMMAND, 12150, 0);
    // Filled when exactly one box was added. With none or with two the string stays empty and the
    // comparison at the end fails.
    if (boxes.size() == before + 1) digitsBox = boxes.back().text;
    harness.check(dlg, 545);  // Boundary
    harness.pressButton(dlg, 517);
  });
  harness.whenIdle(FilterDialogUp, [&] { harness.pressButton(GetActiveWindow(), IDCANCEL); });
  ASSERT_EQ(Run("", [&] {
              HWND w = HWND();
              ASSERT_TRUE(CreateImageWindowFromDib(NewGreyDib(kSide, kSide, [](int, int) { return 150; }),
                                                   0, 1.0, nullptr, "C:\\IMAGES\\discs.tif", &w));
              Paint(w, 0, kSide, kSide, disc);
              // The caption is set to a fixed text before the screenshot, which is compared with a
              // stored picture.
              SetWindowText(hWndDW, "Data 1");
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Overlays", "Binary Filters..."}));
              // Lets the pending painting finish, so that the window's image holds the boundary
              // just made.
              harness.runUntilIdle();
              resultScreen = harness.windowImage(w);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // Closing then finds no overlay marked as changed.
              for (OverlaySlot& o : p->Ovl) o.modified = 0;
              UnlockImageRecord(w);
              CloseImages();
            }),
            0);
  EXPECT_EQ(digitsBox,
            "There is insufficient memory or resources for this operation.  Please close one or "
            "more applications and try again.");
  const std::string data = ANALYSIS_TEST_DATA;
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(dialogScreen, data + "/binary_filters.png", &why)) << why;
  EXPECT_TRUE(Harness::matchesPng(resultScreen, data + "/binary_result.png", &why)) << why;
}

}  // namespace
