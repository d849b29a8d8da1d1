// The threshold editor: its bar's labels, dragging and typed bounds without
// windows, and "Threshold Image" with its Save and Load dialogs in the
// running program.
#include "pexal_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <qz_real.h>
#include <tabrin.h>

#include "image_windows.h"
#include "overlay.h"
#include "overlay_test_support.h"
#include "settings.h"
#include "state.h"
#include "threshold.h"
#include "worksheet_glue.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using w16::testing::Harness;

// Labels as wide as 6 pixels a digit.
int Width(int v) { return 6 * int(std::to_string(v).size()); }

// With bins from x = 40, pair 0 lies around x = 50 to 52 and pair 1 around 140 to 240. Two labels
// of 12 pixels do not fit side by side in the first, so they are split into a top and a bottom
// half. The second has ample room for two labels of 18, and each takes the full height.
TEST(ThresholdBarTest, ALabelHitNamesThePairAndItsBound) {
  // Bar 20 high, bins from x = 40. Pair 0 is narrow (its labels share the
  // height), pair 1 wide.
  const ThresholdPair pairs[2] = {{10, 12}, {100, 200}};
  struct Case {
    const char* name;
    POINT pt;
    int pair;
    bool upper;
  };
  const Case cases[] = {
      {"narrow pair, lower label in the bottom half", {51, 15}, 0, false},
      {"narrow pair, top half is the upper label", {51, 5}, 0, true},
      {"narrow pair, lower label not in the top half", {49, 9}, -1, false},
      {"wide pair, lower label over the whole height", {141, 0}, 1, false},
      {"wide pair, upper label over the whole height", {239, 19}, 1, true},
      {"wide pair, between its labels", {180, 10}, -1, false},
      {"right of the upper label", {240, 5}, -1, false},
      {"the bar's bottom edge is outside", {141, 20}, -1, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a hit that forgets to write the flag fails
    // the check.
    bool upper = !c.upper;
    const int hit = overlay::HitBoundLabel(pairs, 2, 40, 20, c.pt, Width, &upper);
    EXPECT_EQ(hit, c.pair) << c.name;
    if (hit >= 0) {
      EXPECT_EQ(upper, c.upper) << c.name;
    }
  }
  // Overlapping labels: the earlier pair, and its lower label before its
  // upper one.
  const ThresholdPair same[2] = {{50, 50}, {50, 50}};
  bool upper = true;
  // Four labels compete for this point, the lower and upper one of two equal pairs. Pair 0 wins by
  // its index and the bottom half gives its lower bound.
  EXPECT_EQ(overlay::HitBoundLabel(same, 2, 0, 20, POINT{50, 15}, Width, &upper), 0);
  EXPECT_FALSE(upper) << "a one-value pair: first before last";
}

// The pair is 20 to 60. The lower bound may move within 0 to 60 and the upper within 20 to 255, so
// bounds can meet but never cross: dragging the upper one to 10 leaves it at 20.
TEST(ThresholdBarTest, ADraggedBoundStopsAtTheOtherBoundAndTheEnds) {
  const ThresholdPair p{20, 60};
  struct Case {
    bool upper;
    int value;
    short kept;
  };
  const Case cases[] = {{false, 100, 60}, {false, -5, 0},   {false, 30, 30}, {true, 10, 20},
                        {true, 300, 255}, {true, 255, 255}, {true, 61, 61}};
  for (const Case& c : cases)
    EXPECT_EQ(overlay::ClampDraggedBound(p, c.upper, c.value, 255), c.kept)
        << (c.upper ? "upper " : "lower ") << c.value;
  EXPECT_EQ(overlay::ClampDraggedBound(p, true, 200, 99), 99) << "a palette of 100 colours";
}

// An empty or unreadable field counts as 0, and only two empty fields ask for a deletion. Clipping
// comes before the comparison: 99999999999 becomes 255 and is then inverted against 4. The value
// 70000 does not fit a short, so it also has to be clipped before it is stored.
TEST(ThresholdBarTest, TypedBoundsAreClippedAndAnInvertedPairIsNotStored) {
  using K = overlay::TypedBoundsKind;
  struct Case {
    const char *lower, *upper;
    K kind;
    short first, last;
  };
  const Case cases[] = {
      {"", "", K::DeletePair, 0, 0},          {"5", "20", K::StorePair, 5, 20},
      {"", "20", K::StorePair, 0, 20},        {"5", "", K::Inverted, 5, 0},
      {"5", "999", K::StorePair, 5, 255},     {"99999999999", "4", K::Inverted, 255, 4},
      {"70000", "70000", K::StorePair, 255, 255}, {"-3", "7", K::StorePair, 0, 7},
      {"abc", "12", K::StorePair, 0, 12},     {" 8 ", "9", K::StorePair, 8, 9},
  };
  for (const Case& c : cases) {
    const overlay::TypedBounds t = overlay::ReadTypedBounds(c.lower, c.upper, 255);
    EXPECT_EQ(t.kind, c.kind) << '"' << c.lower << "\", \"" << c.upper << '"';
    // A deletion has no meaningful bounds, so only the other kinds are compared.
    if (t.kind != K::DeletePair) {
      EXPECT_EQ(t.first, c.first) << c.lower;
      EXPECT_EQ(t.last, c.last) << c.upper;
    }
  }
}

// A 64 x 48 grey image (a grey ramp palette) whose pixel (x, y) is x + y.
HWND OpenGreyImage(double zoom = 1.0) {
  // The largest value is 63 + 47 = 110, so bins 111 to 255 are empty, though a pair may still
  // cover them.
  HGLOBAL dib = NewTestDib(64, 48, 8, 256, [](int x, int y) { return (x + y) & 255; });
  auto* b = static_cast<BYTE*>(GlobalLock(dib));
  auto* table = reinterpret_cast<RGBQUAD*>(b + sizeof(BITMAPINFOHEADER));
  // Entry i has red, green and blue all equal to i, so a test can read a value straight from a
  // palette colour and see at once when the dialog has recoloured it. The table is taken to follow
  // the plain header directly.
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  GlobalUnlock(dib);
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, 0, zoom, nullptr, "C:\\IMAGES\\grey.tif", &w)) return HWND();
  return w;
}

// One bit per grey value, 32 to a DWORD: value 40 is bit 8 of element 1. Both ends are included
// and bits already set are kept, so two calls build a set with a gap between them.
void SetValues(OverlaySlot& s, int from, int to) {
  for (int v = from; v <= to; ++v) s.valueSet[v / 32] |= DWORD(1) << (v % 32);
}

bool InSet(const OverlaySlot& s, int v) { return (s.valueSet[v / 32] >> (v % 32)) & 1; }

// Runs the function with the record locked, so pointers into the record should not be kept once it
// returns. The window must be a live image window; the lock's result is not checked.
template <class F>
void WithRecord(HWND w, F&& f) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  f(*p);
  UnlockImageRecord(w);
}

// Reads the image's current palette rather than the file's colours, so recolouring by the open
// dialog is visible here.
PALETTEENTRY ImageEntry(HWND w, int i) {
  PALETTEENTRY e{};
  WithRecord(w, [&](ImagePrivData& p) { GetPaletteEntries(p.hpal, UINT(i), 1, &e); });
  return e;
}

std::string Field(HWND d, int id) {
  char text[32] = "";
  GetDlgItemText(d, id, text, sizeof text);
  return text;
}

// Works only while the dialog is up, as the editor is used unchecked. A plane without a pair
// block, or an index past its count, gives (-1, -1), which no real pair can equal, so a missing
// pair fails a comparison instead of reading past the block.
ThresholdPair PairOf(int plane, int k) {
  const ThresholdEdit& e = overlay::OpenThresholdEditor()->edits[plane];
  auto* p = e.pairs && k < e.pairCount ? static_cast<ThresholdPair*>(GlobalLock(e.pairs)) : nullptr;
  if (!p) return ThresholdPair{-1, -1};
  const ThresholdPair pair = p[k];
  GlobalUnlock(e.pairs);
  return pair;
}

// The dialogs are modal, so a test cannot simply carry on after opening one. Each step is
// registered to run when the program is idle with the right caption in front, and a step that
// leads to another dialog registers the next with Then. Input is followed by Pump, so its effect
// can be checked on the next line.
class ThresholdDialogTest : public PexalTest {
 protected:
  // The bar's client point as a screen point.
  static POINT OnBar(HWND d, int x, int y) {
    // The harness takes mouse positions on the screen, while tests count from the bar's own
    // corner.
    POINT pt{x, y};
    ClientToScreen(GetDlgItem(d, 154), &pt);
    return pt;
  }
  // Chooses the plane in the dialog's list: the selection and the
  // notification the list sends for it, at once.
  static void SelectPlane(HWND d, int k) {
    HWND list = GetDlgItem(d, 171);
    // CB_SETCURSEL does not send CBN_SELCHANGE by itself, so the notification is sent by hand
    // afterwards. Its lParam packs the list's handle and the code into one value, as 16-bit
    // Windows does.
    SendMessage(list, CB_SETCURSEL, WPARAM(k), 0);
    SendMessage(d, WM_COMMAND, 171, MAKELPARAM(WORD(list), CBN_SELCHANGE));
    ASSERT_EQ(overlay::OpenThresholdEditor()->current, k);
  }
  // Typing into a field, taken by the dialog at once.
  void Type(HWND d, int id, const std::string& text) {
    harness.setText(GetDlgItem(d, id), text);
    Pump();
  }
  void MouseMove(POINT p) {
    harness.mouseMove(p.x, p.y);
    Pump();
  }
  void MouseDown(POINT p) {
    harness.mouseDown(p.x, p.y);
    Pump();
  }
  void MouseUp(POINT p) {
    harness.mouseUp(p.x, p.y);
    Pump();
  }
  // The bar's x of grey value 0. Value v lies v pixels to the right, so a test reaches the label
  // of bound 20 just past OriginX() + 20.
  static int OriginX() { return overlay::OpenThresholdEditor()->originX; }
  static int BarHeight() {
    const RECT& r = overlay::OpenThresholdEditor()->barRect;
    return r.bottom - r.top;
  }
  // Chooses Overlays > Threshold... for the image and runs `step` once
  // "Threshold Image" is up; returns when the dialog has ended.
  void WithThresholdDialog(HWND w, std::function<void(HWND)> step) {
    // Registered before the menu is chosen, because that call does not come back until the dialog
    // has ended. This is also why steps may capture the test's local variables by reference.
    harness.whenIdle([] { return TopDialogIs("Threshold Image"); },
                     [this, step] { step(harness.activeDialog()); });
    // The menu works on the active image, so the test would edit another window's planes if this
    // did not hold.
    ASSERT_EQ(ActiveImageWindow, w);
    EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Overlays", "Threshold..."}));
  }
  // The next step once the dialog of that caption is in front.
  void Then(const char* caption, std::function<void(HWND)> step) {
    // The lambda keeps its own copy of the caption, as it runs long after this call has returned.
    const std::string c = caption;
    harness.whenIdle([c] { return TopDialogIs(c.c_str()); },
                     [this, step] { step(harness.activeDialog()); });
  }
};

TEST_F(ThresholdDialogTest, OpeningShowsThePlanesPairsLiveAndCancelPutsEverythingBack) {
  std::string lower, upper;
  short count = -1, current = -1;
  WORD visibleDuring[4] = {9, 9, 9, 9}, visibleAfter[4] = {};
  PALETTEENTRY live{}, untouched{}, after{};
  HGLOBAL before = HGLOBAL(), afterPlane = HGLOBAL();
  bool help = false, closed = false;
  std::vector<uint8_t> screen;
  w16::testing::DebugCapture log;
  ASSERT_EQ(Run("", [&] {
              // This setting brings up the one box checked at the end; it is switched off again
              // before the windows are closed.
              SetWordSetting(SettingNoviceWarnings, 1);
              HWND w = OpenGreyImage();
              ASSERT_TRUE(w);
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              ASSERT_EQ(CreateOverlayPlane(2), 0);
              WithRecord(w, [&](ImagePrivData& p) {
                // The two calls leave out 10 to 19, so the dialog has to rebuild exactly two pairs
                // from the bits. Value 25 then lies in the second and 15 in the gap, which the
                // palette checks below rely on.
                SetValues(p.Ovl[0], 0, 9);
                SetValues(p.Ovl[0], 20, 255);
                before = p.Ovl[0].plane;
              });
              WithThresholdDialog(w, [&](HWND d) {
                lower = Field(d, 172);
                upper = Field(d, 173);
                count = overlay::OpenThresholdEditor()->edits[0].pairCount;
                current = overlay::OpenThresholdEditor()->edits[0].currentPair;
                // The array started at 9, so a 0 read here means the record really was looked at
                // and the plane is hidden.
                WithRecord(w, [&](ImagePrivData& p) {
                  for (int k = 0; k < 4; ++k) visibleDuring[k] = p.Ovl[k].visible;
                });
                live = ImageEntry(w, 25);
                untouched = ImageEntry(w, 15);
                // The worksheet's icon shows what earlier work left in it.
                ShowWindow(hWndDW, SW_HIDE);
                // Lets the windows beneath repaint after the worksheet is hidden; the picture
                // would otherwise still show its icon.
                harness.runUntilIdle();
                screen = harness.screenshot();
                ShowWindow(hWndDW, SW_SHOWMINNOACTIVE);
                // Emptied just before Help is chosen, so the search below sees only what that
                // command logged.
                log.clear();
                SendMessage(d, WM_COMMAND, 158, 0);
                for (const std::string& line : log.lines())
                  help = help || line.find("command 1 data 49152") != std::string::npos;
                harness.pressButton(d, IDCANCEL);
              });
              closed = !TopDialogIs("Threshold Image");
              // Read after the dialog has ended and before CloseImages, so it shows what Cancel
              // itself restored.
              WithRecord(w, [&](ImagePrivData& p) {
                for (int k = 0; k < 4; ++k) visibleAfter[k] = p.Ovl[k].visible;
                afterPlane = p.Ovl[0].plane;
              });
              after = ImageEntry(w, 25);
              SetWordSetting(SettingNoviceWarnings, 0);
              CloseImages();
            }),
            0);
  std::string why;
  if (getenv("PEXAL_WRITE_PNG")) Harness::savePng(screen, "/tmp/threshold_dialog.png");
  EXPECT_TRUE(Harness::matchesPng(screen, std::string(ANALYSIS_TEST_DATA) + "/threshold_dialog.png",
                                  &why))
      << why;
  EXPECT_EQ(count, 2) << "(0, 9) and (20, 255)";
  EXPECT_EQ(current, 1) << "the second is current";
  EXPECT_EQ(lower, "20");
  EXPECT_EQ(upper, "255");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(visibleDuring[k], 0) << "plane " << k << " hidden";
  EXPECT_EQ(live.peRed, 255) << "value 25 is in the current plane: shown in its red";
  EXPECT_EQ(live.peGreen, 0);
  EXPECT_EQ(untouched.peRed, 15) << "value 15 is not";
  EXPECT_TRUE(help) << "Help asks for its topic";
  EXPECT_TRUE(closed);
  EXPECT_EQ(visibleAfter[0], 1);
  EXPECT_EQ(visibleAfter[2], 1);
  EXPECT_EQ(afterPlane, before) << "Cancel builds nothing";
  EXPECT_EQ(after.peRed, 25) << "the image's own colours come back";
  EXPECT_EQ(after.peGreen, 25);
  // Where no help pages are installed the help viewer says so in a box of its own.
  std::erase_if(boxes, [](const ShownBox& b) { return b.text.rfind("Help is not installed", 0) == 0; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "While the Threshold dialog is up, only the currently selected overlay will be "
            "displayed, and it will display only thresholding information.");
}

TEST_F(ThresholdDialogTest, TypedBoundsMakeClippedPairsAndAnInvertedPairKeepsTheDialogAtOk) {
  short afterLower = -1, afterBoth = -1, afterInverted = -1, afterEmptied = -1;
  ThresholdPair added{}, kept{}, moved{};
  bool stillOpen = false;
  size_t boxesWhileTyping = 99;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGreyImage();
              ASSERT_TRUE(w);
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              WithRecord(w, [&](ImagePrivData& p) {
                SetValues(p.Ovl[0], 0, 9);
                SetValues(p.Ovl[0], 20, 255);
              });
              WithThresholdDialog(w, [&](HWND d) {
                // Plane 2 has no pair: typing makes one once both bounds
                // make sense.
                SelectPlane(d, 1);
                // A reference into the live editor, so each later read of the count shows the
                // state after the latest typing. It must not be used once the dialog has closed.
                ThresholdEdit& e = overlay::OpenThresholdEditor()->edits[1];
                Type(d, 172, "40");
                afterLower = e.pairCount;
                // 999 is clipped to 255, and 40 to 255 is the first valid combination, so the pair
                // appears only now.
                Type(d, 173, "999");
                afterBoth = e.pairCount;
                added = PairOf(1, 0);
                // 7 lies below the lower bound 40. The field keeps the 7 while the stored pair
                // stays as it was, and this mismatch is what OK must refuse.
                Type(d, 173, "7");
                afterInverted = e.pairCount;
                kept = PairOf(1, 0);
                // Taken before OK, which is where the message about the bounds is due.
                boxesWhileTyping = boxes.size();
                harness.pressButton(d, IDOK);
                Then("Threshold Image", [&](HWND d) {
                  stillOpen = true;
                  // Plane 1: make its first pair current through its label,
                  // then empty both fields.
                  SelectPlane(d, 0);
                  // One pixel right of value 0 and near the bottom. The pair 0 to 9 is too narrow
                  // for two labels side by side, so its lower label sits in the bottom half.
                  const POINT at = OnBar(d, OriginX() + 1, BarHeight() - 2);
                  MouseDown(at);
                  MouseUp(at);
                  Type(d, 172, "");
                  // After the first field is emptied the bounds still read as 0 and 9. Only with
                  // this one empty too is the pair deleted, and (20, 255) moves from index 1 to 0.
                  Type(d, 173, "");
                  afterEmptied = overlay::OpenThresholdEditor()->edits[0].pairCount;
                  moved = PairOf(0, 0);
                  harness.pressButton(d, IDCANCEL);
                });
              });
              CloseImages();
            }),
            0);
  EXPECT_EQ(afterLower, 0) << "40 over an empty upper bound (0) stores nothing";
  EXPECT_EQ(afterBoth, 1);
  EXPECT_EQ(added, (ThresholdPair{40, 255})) << "the upper bound clipped to the largest value";
  EXPECT_EQ(afterInverted, 1);
  EXPECT_EQ(kept, (ThresholdPair{40, 255})) << "an inverted pair is not stored";
  EXPECT_EQ(boxesWhileTyping, 0u) << "no box while the user types";
  EXPECT_TRUE(stillOpen) << "OK over inverted bounds keeps the dialog";
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "The lower threshold must be less than or equal to the upper threshold.\n\nPlease "
            "type in valid numbers or adjust the values with the mouse.");
  EXPECT_EQ(afterEmptied, 1) << "emptying both fields deletes the current pair";
  EXPECT_EQ(moved, (ThresholdPair{20, 255})) << "the last pair takes its place";
}

// Plane 0 is dragged, plane 1 is left alone, plane 2 does not exist, and plane 3 is given a pair
// that is deleted again. OK must rebuild the first and last, keep plane 1's very handle, and make
// nothing for plane 2.
TEST_F(ThresholdDialogTest, DraggingABoundStopsAtTheOtherAndOkBuildsOnlyChangedPlanes) {
  HCURSOR overLabel = HCURSOR(), elsewhere = HCURSOR();
  std::string pastUpper, belowZero;
  ThresholdPair dragged{};
  HGLOBAL plane1Before = HGLOBAL(), plane1After = HGLOBAL();
  bool set0[256] = {};
  WORD visible[4] = {};
  HGLOBAL planes[4] = {};
  int bits3 = -1, bits0 = -1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGreyImage();
              ASSERT_TRUE(w);
              ASSERT_EQ(CreateOverlayPlane(0), 0);
              ASSERT_EQ(CreateOverlayPlane(1), 0);
              WithRecord(w, [&](ImagePrivData& p) {
                SetValues(p.Ovl[0], 20, 60);
                p.Ovl[0].modified = 0;
                SetValues(p.Ovl[1], 5, 6);
                p.Ovl[1].modified = 0;
                plane1Before = p.Ovl[1].plane;
              });
              WithThresholdDialog(w, [&](HWND d) {
                const int h = BarHeight();
                POINT at = OnBar(d, OriginX() + 21, h - 2);
                MouseMove(at);
                // The dialog shows its cursor by changing that of its window class, so the class
                // is where a test can read it.
                overLabel = HCURSOR(GetClassWord(d, GCW_HCURSOR));
                POINT away = OnBar(d, OriginX() + 200, h / 2);
                MouseMove(away);
                elsewhere = HCURSOR(GetClassWord(d, GCW_HCURSOR));
                // Pressed on the lower label of 20 although the pointer was last moved elsewhere;
                // the hit is decided by the press position.
                MouseDown(at);
                // 120 lies beyond the upper bound 60, so the dragged lower bound has to stop at
                // 60. The next move goes 15 pixels left of value 0 and has to stop at 0, which
                // becomes the pair's final lower bound.
                POINT past = OnBar(d, OriginX() + 120, h / 2);
                MouseMove(past);
                pastUpper = Field(d, 172);
                POINT below = OnBar(d, OriginX() - 15, h / 2);
                MouseMove(below);
                belowZero = Field(d, 172);
                MouseUp(below);
                dragged = PairOf(0, 0);
                // Plane 4 gets a pair and loses it: changed, covering
                // nothing.
                SelectPlane(d, 3);
                // Adds a pair and deletes it at once. The plane ends with no pairs but counts as
                // changed, so OK still has to build an empty one.
                SendMessage(d, WM_COMMAND, 163, 0);
                SendMessage(d, WM_COMMAND, 167, 0);
                harness.pressButton(d, IDOK);
              });
              WithRecord(w, [&](ImagePrivData& p) {
                for (int v = 0; v < 256; ++v) set0[v] = InSet(p.Ovl[0], v);
                for (int k = 0; k < 4; ++k) {
                  visible[k] = p.Ovl[k].visible;
                  planes[k] = p.Ovl[k].plane;
                }
                plane1After = p.Ovl[1].plane;
              });
              // Counted before CloseImages, after which the planes' handles must not be used.
              bits0 = planes[0] ? CountBits(planes[0]) : -1;
              bits3 = planes[3] ? CountBits(planes[3]) : -1;
              CloseImages();
            }),
            0);
  EXPECT_EQ(overLabel, LoadCursor(HINSTANCE(), IDC_SIZEWE)) << "over a bound's label";
  EXPECT_EQ(elsewhere, LoadCursor(HINSTANCE(), IDC_ARROW));
  EXPECT_EQ(pastUpper, "60") << "a lower bound dragged past the upper stops there";
  EXPECT_EQ(belowZero, "0");
  EXPECT_EQ(dragged, (ThresholdPair{0, 60}));
  int wrongValues = 0;
  for (int v = 0; v < 256; ++v) wrongValues += set0[v] != (v <= 60);
  EXPECT_EQ(wrongValues, 0) << "plane 1 holds 0 to 60";
  // Values 0 to 60 of x + y over 64 x 48: the pixels with x + y <= 60.
  int expected = 0;
  // Row y contributes 61 - y pixels, from 61 in the first row to 14 in the last, 1800 in all.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) expected += x + y <= 60;
  EXPECT_EQ(bits0, expected);
  EXPECT_EQ(visible[0], 1);
  EXPECT_EQ(plane1After, plane1Before) << "an unchanged plane is not rebuilt";
  EXPECT_EQ(visible[1], 1);
  EXPECT_EQ(visible[2], 0) << "no plane";
  ASSERT_TRUE(planes[3]) << "a changed plane covering nothing";
  EXPECT_EQ(bits3, 0);
  EXPECT_EQ(visible[3], 1);
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
}

TEST_F(ThresholdDialogTest, AfterOkThePlanesShowOverTheImageInTheirColours) {
  std::vector<uint8_t> image;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGreyImage(2.0);
              ASSERT_TRUE(w);
              // A fixed size keeps the captured window comparable with the stored picture.
              MoveWindow(w, 0, 0, 180, 150, TRUE);
              WithThresholdDialog(w, [&](HWND d) {
                // Goes to plane 0, which is current when the dialog opens on an image without
                // planes. Plane 2 gets 30 to 45 further down; there the lower bound alone stores
                // nothing, as the empty upper one counts as 0.
                Type(d, 172, "0");
                Type(d, 173, "20");
                SelectPlane(d, 2);
                Type(d, 172, "30");
                Type(d, 173, "45");
                harness.pressButton(d, IDOK);
              });
              // Lets the painting caused by OK finish before the window is captured.
              harness.runUntilIdle();
              image = harness.windowImage(w);
              CloseImages();
            }),
            0);
  if (getenv("PEXAL_WRITE_PNG")) Harness::savePng(image, "/tmp/threshold_planes.png");
  std::string why;
  EXPECT_TRUE(Harness::matchesPng(image, std::string(ANALYSIS_TEST_DATA) + "/threshold_planes.png",
                                  &why))
      << why;
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
}

// Reads a worksheet cell back as a long double, which holds the grey values 0 to 255 exactly, so
// the tests may compare with plain equality. Rows and columns count from 0.
long double Cell(WORD row, WORD column, bool* number = nullptr) {
  BOOL isNumber = FALSE;
  const long double v = QZRealToLongDouble(GetWorksheetNumber(row, column, &isNumber));
  if (number) *number = isNumber != FALSE;
  return v;
}

// One plane's pair goes out to the worksheet, is deleted in the editor and is loaded again from
// the same columns. The worksheet's cells are checked as well, so a save and a load that share the
// same mistake cannot cancel out.
TEST_F(ThresholdDialogTest, SavingWritesTheColumnsAndLoadingBringsThePairsBack) {
  int wrongState = -1, wrongRed = -1;
  std::string titles[4];
  short afterDelete = -1, afterLoad = -1;
  ThresholdPair loaded{};
  short changed = 0;
  size_t questions = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGreyImage();
              ASSERT_TRUE(w);
              ASSERT_TRUE(EnsureDataWorksheet());
              // Column 2 is in use: the one question names it.
              ASSERT_EQ(PutWorksheetNumber(300, 1, QZRealFromLongDouble(5.0L)), 0);
              // A second occupied column within the range to be written, so that a question per
              // column would be noticed. Row 300 lies below the 256 rows of threshold data: one
              // cell anywhere makes a column count as occupied.
              ASSERT_EQ(PutWorksheetNumber(300, 2, QZRealFromLongDouble(5.0L)), 0);
              WithThresholdDialog(w, [&](HWND d) {
                // Without a pair there is nothing to save.
                SendMessage(d, WM_COMMAND, 102, 0);
                Type(d, 172, "100");
                Type(d, 173, "150");
                harness.pressButton(d, 102);
                Then("Save Threshold to Data Worksheet", [&](HWND s) {
                  // The dialog counts columns from 1, so this means worksheet columns 0 to 3.
                  // Control 102 is the column field in this dialog and the Save button in the main
                  // one.
                  Type(s, 102, "1");
                  harness.pressButton(s, IDOK);
                  Then("Threshold Image", [&](HWND d) {
                    // The pair is removed and the changed flag cleared below, so that both can
                    // only come back through the load.
                    SendMessage(d, WM_COMMAND, 167, 0);
                    afterDelete = overlay::OpenThresholdEditor()->edits[0].pairCount;
                    overlay::OpenThresholdEditor()->edits[0].changed = 0;
                    harness.pressButton(d, 101);
                    Then("Load Threshold from Data Worksheet", [&](HWND l) {
                      Type(l, 102, "1");
                      harness.pressButton(l, IDOK);
                      Then("Threshold Image", [&](HWND d) {
                        const ThresholdEdit& e = overlay::OpenThresholdEditor()->edits[0];
                        afterLoad = e.pairCount;
                        changed = e.changed;
                        // Looked up only when the load brought a pair, while the dialog that owns
                        // the block is still open.
                        if (afterLoad > 0) loaded = PairOf(0, 0);
                        harness.pressButton(d, IDCANCEL);
                      });
                    });
                  });
                });
              });
              wrongState = wrongRed = 0;
              for (WORD r = 0; r < 256; ++r) {
                // Columns 0 to 2 hold the palette's red, green and blue for value r, and column 3
                // is 1 for the values the pair covers, both ends included.
                wrongState += Cell(r, 3) != ((r >= 100 && r <= 150) ? 1.0L : 0.0L);
                wrongRed += Cell(r, 0) != r || Cell(r, 1) != r || Cell(r, 2) != r;
              }
              HDW hdw = HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
              for (WORD c = 0; c < 4; ++c) {
                char title[256] = "";
                DWGETCOLUMNTITLE(hdw, c, title);
                titles[c] = title;
              }
              CloseImages();
            }),
            0);
  // Counts the questions by their wording, apart from the total, so an extra box of another kind
  // is told from a repeated question.
  for (const ShownBox& b : boxes) questions += b.text.find("is occupied") != std::string::npos;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have not yet defined a threshold.  Please add at least one threshold pair "
            "before attempting to save.");
  EXPECT_EQ(boxes[1].text,
            "At least one of the columns (column 2) that are to receive the threshold data is "
            "occupied.\n\nSelect 'OK' to overwrite the data, or 'Cancel' to specify a new set "
            "of columns.");
  EXPECT_EQ(questions, 1u) << "asked once, for the first occupied column";
  EXPECT_EQ(boxes.size(), 2u) << boxes.back().text;
  EXPECT_EQ(wrongState, 0) << "State 1 in rows 100 to 150";
  EXPECT_EQ(wrongRed, 0) << "a grey ramp";
  EXPECT_EQ(titles[0], "Red");
  EXPECT_EQ(titles[1], "Green");
  EXPECT_EQ(titles[2], "Blue");
  EXPECT_EQ(titles[3], "State");
  EXPECT_EQ(afterDelete, 0);
  EXPECT_EQ(afterLoad, 1);
  EXPECT_EQ(loaded, (ThresholdPair{100, 150}));
  EXPECT_EQ(changed, 1) << "a loaded plane is rebuilt at OK";
}

// Memory is made to fail at chosen moments. In the dialogs a failed save and a failed load must
// each leave their dialog open and the pair 10 to 20 untouched. A loop then calls the save
// function directly and lets each of its first eight store allocations fail in turn.
TEST_F(ThresholdDialogTest, AFailedWriteOrListKeepsTheDialogAndThePairs) {
  bool saveStillOpen = false, loadStillOpen = false;
  short pairsAfterFailedLoad = -1;
  ThresholdPair keptPair{};
  size_t boxesAfterSave = 0;
  int badStops = -1;
  bool laterWriteFailed = false;
  std::string saveBox, loadBox;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenGreyImage();
              ASSERT_TRUE(w);
              ASSERT_TRUE(EnsureDataWorksheet());
              // Set from -1 to 0 here, so a run that breaks off before this point cannot pass the
              // final check for 0.
              badStops = 0;
              WithThresholdDialog(w, [&](HWND d) {
                Type(d, 172, "10");
                Type(d, 173, "20");
                harness.pressButton(d, 102);
                Then("Save Threshold to Data Worksheet", [&](HWND s) {
                  Type(s, 102, "5");
                  {
                    // The worksheet's store has no room for any cell.
                    w16::testing::MemoryFaults faults;
                    faults.FailFrom(1, w16::testing::FaultHeap::Store);
                    // Sent, not posted, so the whole save runs before the block ends and the fault
                    // object goes out of scope. The message box is then counted with memory
                    // working again.
                    SendMessage(s, WM_COMMAND, IDOK, 0);
                  }
                  boxesAfterSave = boxes.size();
                  if (!boxes.empty()) saveBox = boxes.back().text;
                  // Only a dialog still open is in front for the next step.
                  Then("Save Threshold to Data Worksheet", [&](HWND s) {
                    saveStillOpen = true;
                    harness.pressButton(s, IDCANCEL);
                    Then("Threshold Image", [&](HWND d) {
                      harness.pressButton(d, 101);
                      Then("Load Threshold from Data Worksheet", [&](HWND l) {
                        // Columns 1 to 4 hold a valid grey threshold (all 0).
                        for (WORD r = 0; r < 256; ++r)
                          for (WORD c = 0; c < 4; ++c)
                            PutWorksheetNumber(r, c, QZRealFromLongDouble(c < 3 ? r : 0));
                        Type(l, 102, "1");
                        {
                          // No block for the loaded pairs.
                          w16::testing::MemoryFaults faults;
                          // Fails only global blocks above 500 bytes, so small allocations still
                          // succeed and the load gets as far as its block for the pairs.
                          faults.FailAbove(500, w16::testing::FaultHeap::Global);
                          SendMessage(l, WM_COMMAND, IDOK, 0);
                        }
                        if (!boxes.empty()) loadBox = boxes.back().text;
                        pairsAfterFailedLoad = overlay::OpenThresholdEditor()->edits[0].pairCount;
                        if (pairsAfterFailedLoad > 0) keptPair = PairOf(0, 0);
                        // Registered after the failed load. It can run only if the dialog is still
                        // in front, so reaching it proves that the dialog stayed open.
                        Then("Load Threshold from Data Worksheet", [&](HWND l) {
                          loadStillOpen = true;
                          harness.pressButton(l, IDCANCEL);
                          Then("Threshold Image", [&](HWND d) { harness.pressButton(d, IDCANCEL); });
                        });
                      });
                    });
                  });
                });
              });
              // Every write is checked: whichever cell the store fails
              // on, the save stops there, within one row, and says so once.
              ThresholdPair pair{1, 2};
              // The transfer takes pointers to the count and the pair, so both locals must outlive
              // every call in the loop.
              short count = 1;
              ThresholdTransfer t{&count, &pair, HPALETTE(), nullptr, 1, nullptr};
              HDW hdw = HDW(SendMessage(hWndDW, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
              for (unsigned n = 1; n <= 8; ++n) {
                // Each round gets four fresh columns, 24 to 27 for n = 1 and 52 to 55 for n = 8,
                // so the sizes read afterwards come from this round's save alone.
                const WORD at = WORD(20 + 4 * n);
                const size_t before = boxes.size();
                WORD result = 0;
                {
                  w16::testing::MemoryFaults faults;
                  faults.FailNth(n, w16::testing::FaultHeap::Store);
                  result = SaveThresholdToColumns(HWND(), &t, at);
                }
                WORD sizes[4];
                for (WORD c = 0; c < 4; ++c) sizes[c] = DWGETCOLUMNSIZE(hdw, WORD(at + c));
                if (!result) {
                  // A zero result means the save got through in spite of the fault, so the last
                  // column must hold all 256 rows.
                  badStops += sizes[3] != 256;
                  continue;
                }
                // Cells are written from left to right within a row, so on a stop no column may be
                // longer than the one to its left and the first may lead the last by one row at
                // most. Sizes 5, 5, 4, 4 fit that pattern; 5, 4, 5, 4 do not. One new box is
                // allowed.
                badStops += boxes.size() - before != 1 || sizes[0] - sizes[3] > 1 ||
                            sizes[0] < sizes[1] || sizes[1] < sizes[2] || sizes[2] < sizes[3];
                // Holds when the failing row got its second cell but not its fourth. It guards
                // against a loop in which each failure fell on the start of a row, where the
                // checks above would prove little.
                laterWriteFailed = laterWriteFailed || sizes[1] > sizes[3];
              }
              CloseImages();
            }),
            0);
  EXPECT_EQ(badStops, 0);
  EXPECT_TRUE(laterWriteFailed) << "a Green, Blue or State write failed too";
  EXPECT_TRUE(saveStillOpen) << "a failed write keeps the Save dialog open";
  EXPECT_EQ(boxesAfterSave, 1u) << "the failed write is shown once";
  EXPECT_FALSE(saveBox.empty());
  EXPECT_TRUE(loadStillOpen);
  EXPECT_EQ(loadBox,
            "There is insufficient memory for this operation.  Please close one or more "
            "applications and try again.");
  EXPECT_EQ(pairsAfterFailedLoad, 1) << "the plane keeps its pairs";
  EXPECT_EQ(keptPair, (ThresholdPair{10, 20}));
}

}  // namespace
