// The histogram window, the contrast dialog, the LUT Setup dialog and Colour
// to Mono on real image windows of the running program, driven through
// their dialogs.
#include "fault_runs.h"
#include "pexal_fixture.h"
#include "progress_canceller.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <analysis.h>
#include <dib_lock.h>
#include <pixor.h>
#include <qz_real.h>

#include <array>
#include <cstring>

namespace {

using w16::testing::Harness;

// The DIB's colour table becomes these colours (the rest black).
HGLOBAL WithColours(HGLOBAL dib, const std::vector<COLORREF>& colours) {
  // Returns the handle it was given, so the call can be wrapped around NewTestDib inside the
  // OpenDibWindow call and the colours are in place before the window first sees the DIB.
  DibLock d(dib);
  for (uint64_t i = 0; i < d.layout().numColors; ++i) {
    const COLORREF c = i < colours.size() ? colours[i] : 0;
    // The colour table follows the header directly, four bytes an entry in the order blue, green,
    // red. The fourth byte is left as it was. Entry 2, for example, begins 8 bytes after the
    // header.
    BYTE* e = d.bytes() + d.layout().headerSize + 4 * i;
    e[0] = GetBValue(c);
    e[1] = GetGValue(c);
    e[2] = GetRValue(c);
  }
  return dib;
}

// With this ramp as the table, a pixel's value is also its grey level, so a test can compare shown
// colours with pixel values without a lookup.
std::vector<COLORREF> Greys() {
  std::vector<COLORREF> g;
  for (int i = 0; i < 256; ++i) g.push_back(RGB(i, i, i));
  return g;
}


// The handle is the low word of the value the window returns. It is the window's live palette and
// not a copy, so callers leave it undeleted and read it again after a change.
HPALETTE Palette(HWND w) { return HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL))); }

// Takes a snapshot that later palette changes don't touch, which is what lets the tests compare
// before and after. For a palette, GetObject writes the entry count as one WORD; n starts at 0, so
// a failed call gives an empty vector.
std::vector<PALETTEENTRY> Entries(HPALETTE hpal) {
  WORD n = 0;
  GetObject(hpal, sizeof n, &n);
  std::vector<PALETTEENTRY> e(n);
  GetPaletteEntries(hpal, 0, n, e.data());
  return e;
}

// The sizes are compared first so that memcmp stays inside both vectors. Four bytes an entry takes
// in peFlags too, so two palettes with equal colours but different flags count as different.
bool SameEntries(const std::vector<PALETTEENTRY>& a, const std::vector<PALETTEENTRY>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 4) == 0;
}

// Pixel (x, y) of an 8-bit DIB, y from the top.
int PixelAt(HGLOBAL dib, int x, int y) {
  // The rows of the DIB are stored bottom up and rowBytes is the full stride with its padding. In
  // an image 2 high, y = 0 reads stored row 1 and y = 1 reads stored row 0. Both x and y must lie
  // inside the image, as nothing here checks them.
  DibLock d(dib);
  return d.bits()[(d.layout().height - 1 - y) * d.layout().rowBytes + x];
}

// Reads back what WithColours writes: the bytes lie blue, green, red, so the red for RGB comes
// from e[2].
COLORREF TableColour(HGLOBAL dib, int i) {
  DibLock d(dib);
  const BYTE* e = d.bytes() + d.layout().headerSize + 4 * i;
  return RGB(e[2], e[1], e[0]);
}

// The graph control's plot, worked out as the graph lays it out.
struct Plot {
  // All three are client coordinates of graph control 6270. Across the plot one pixel stands for
  // one grey value, so value v lies at left + v.
  int left, top, bottom;
};
// Repeats the layout of the graph control and has to change together with it, or the drags would
// miss the markers. A control wide enough for 256 columns centres the plot: a client width of 300
// gives w = 278 and left = 20 + 22 / 2 = 31. A narrower one starts at 20.
Plot ContrastPlot(HWND dlg) {
  RECT rc;
  GetClientRect(GetDlgItem(dlg, 6270), &rc);
  const int w = rc.right - 22;
  return Plot{w >= 256 ? 20 + (w - 256) / 2 : 20, 20, rc.bottom - 40};
}
// A point of the graph control in screen coordinates.
POINT GraphScreen(HWND dlg, int x, int y) {
  // The harness moves the mouse in screen coordinates, while Plot is in client coordinates of the
  // control, so every drag goes through this conversion.
  POINT pt{x, y};
  ClientToScreen(GetDlgItem(dlg, 6270), &pt);
  return pt;
}

// Drags the Old Start marker from 0 to 50 and the Old End marker from 255
// to 100 along the lower strip.
void DragOldRangeTo50And100(Harness& harness, HWND dlg) {
  const Plot plot = ContrastPlot(dlg);
  // The Old markers sit in a strip below the plot; 9 pixels under its bottom edge hits them.
  const int strip = plot.bottom + 9;
  // The markers are grabbed a little beside their positions 0 and 255. The marker is expected to
  // take the pointer's place, not to move by the distance dragged: going from 250 to 100 must give
  // 100, where a relative move from 255 would give 105.
  const std::pair<int, int> drags[] = {{2, 50}, {250, 100}};
  for (auto [fromValue, toValue] : drags) {
    const POINT from = GraphScreen(dlg, plot.left + fromValue, strip);
    const POINT to = GraphScreen(dlg, plot.left + toValue, strip);
    harness.mouseDown(from.x, from.y);
    harness.mouseMove(to.x, to.y);
    harness.mouseUp(to.x, to.y);
  }
}

class HistogramLutProgramTest : public PexalTest {};

TEST_F(HistogramLutProgramTest, ColourToMonoWeighsTheColoursAndKeepsTheWindowsPlaceAndCalibration) {
  // The results are kept out here because the body runs inside Run and they are checked after it
  // returns. A failed ASSERT in the body leaves just the lambda, so the zero greys, zero zoom and
  // false flags make the later checks fail too.
  std::array<int, 4> greys{};
  std::string title, oldTitle;
  double zoom = 0;
  RECT before{}, after{};
  bool oldGone = false, modified = false, mono = false;
  char ident[35] = "";
  ASSERT_EQ(Run("", [&] {
              // Columns 0 to 3 hold the values 0 to 3, which the table makes red, green, blue and
              // white. Row 0 then shows the weight of each primary and their sum.
              HGLOBAL dib = WithColours(NewTestDib(4, 2, 8, 256, [](int x, int) { return x; }),
                                        {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                         RGB(255, 255, 255)});
              HWND w = OpenDibWindow(dib, "C:\\IMAGES\\cells.tif", 2.0);
              ASSERT_TRUE(w);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // The calibration gets a recognisable name before the conversion, so the same name
              // in the new window shows that the record was carried over and not started afresh.
              lstrcpy(p->calibration.ident, "calibrated");
              UnlockImageRecord(w);
              char text[100];
              GetWindowText(w, text, sizeof text);
              oldTitle = text;
              GetWindowRect(w, &before);
              ASSERT_EQ(ConvertColorToMono(w), 0);
              Pump();
              oldGone = !IsWindow(w);
              // The conversion replaces the window instead of changing it, so from here on w is
              // dead and the result is found through ActiveImageWindow.
              HWND fresh = ActiveImageWindow;
              ASSERT_TRUE(IsImageWindow(fresh));
              for (int x = 0; x < 4; ++x) greys[x] = PixelAt(ProcessingDib(fresh), x, 0);
              mono = FIS8BPPMONODIB(ProcessingDib(fresh));
              GetWindowText(fresh, text, sizeof text);
              title = text;
              GetWindowRect(fresh, &after);
              zoom = *GetZoom(fresh);
              answers = {IDNO};
              modified = GetImageWindowInfo(fresh, IWI_MODIFIED) != 0;
              // The record is locked just long enough to copy the string out, and unlocked again
              // before the body ends.
              p = LockImageRecord(fresh);
              lstrcpy(ident, p->calibration.ident);
              UnlockImageRecord(fresh);
            }),
            0);
  // Full red, green and blue weigh 67, 88 and 99. These add up to 254 while white gives 255, which
  // fits weights that sum to one with the fraction dropped after the weighing: a primary alone
  // loses its fraction, white does not.
  EXPECT_EQ(greys, (std::array<int, 4>{67, 88, 99, 255}));
  EXPECT_TRUE(mono);
  EXPECT_TRUE(oldGone);
  EXPECT_EQ(title, oldTitle);
  EXPECT_EQ(zoom, 2.0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_TRUE(modified);
  EXPECT_STREQ(ident, "calibrated");
}

TEST_F(HistogramLutProgramTest, TheHistogramIsStoredInTheChosenColumnAndRefusesColumnZero) {
  int result = 0;
  std::string fieldAfterRepaint;
  std::vector<long double> stored;
  bool titleRowIsText = false;
  size_t boxesBefore = 0;
  ASSERT_EQ(Run("", [&] {
              // The value x * 16 + y takes every number from 0 to 255 exactly once over the 16 by
              // 16 pixels, so each count in the histogram must be 1.
              HWND w = OpenDibWindow(WithColours(NewTestDib(16, 16, 8, 256, [](int x, int y) { return x * 16 + y; }),
                                        Greys()));
              ASSERT_TRUE(w);
              boxesBefore = boxes.size();
              // The steps are queued before RunModalDialog, which doesn't return until the dialog
              // closes. They run in this order, one at a time, whenever the program is idle and
              // the named dialog is on top.
              harness.whenIdle([] { return TopDialogIs("Histogram"); }, [&] {
                HWND dlg = TopDialog();
                harness.setText(harness.item(dlg, 2599), "0");
                harness.pressButton(dlg, 2597);
              });
              harness.whenIdle([] { return TopDialogIs("Histogram"); }, [&] {
                HWND dlg = TopDialog();
                // One past the end: together with column 0 this tries both sides of the allowed
                // range, and both refusals must leave the dialog open for the next step.
                harness.setText(harness.item(dlg, 2599), "16301");
                harness.pressButton(dlg, 2597);
              });
              harness.whenIdle([] { return TopDialogIs("Histogram"); }, [&] {
                HWND dlg = TopDialog();
                // The typing has a step of its own because the keys are queued; the field is read
                // in the next step, when they have arrived.
                harness.setText(harness.item(dlg, 2599), "3");
              });
              harness.whenIdle([] { return TopDialogIs("Histogram"); }, [&] {
                HWND dlg = TopDialog();
                InvalidateRect(dlg, nullptr, TRUE);
                // Forces the paint at once, so the field is read after the dialog has redrawn
                // itself and not before.
                UpdateWindow(dlg);
                char text[20] = "";
                GetDlgItemText(dlg, 2599, text, sizeof text);
                fieldAfterRepaint = text;
                harness.pressButton(dlg, 2597);
              });
              harness.whenIdle([] { return TopDialogIs("Histogram"); },
                               [&] { harness.pressButton(TopDialog(), IDCANCEL); });
              result = RunModalDialog(hInst, "HISTOGRAM", hWndMDIClient, HISTOGRAMDLGPROC, 0);
              BOOL isNumber = FALSE;
              // Columns and rows count from 0 here, while the dialog counts columns from 1: the
              // typed 3 is index 2. Row 0 carries the title and the count of value v stands in row
              // v + 1, hence rows 1 to 256 below.
              GetWorksheetNumber(0, 2, &isNumber);
              titleRowIsText = !isNumber;
              for (WORD row = 1; row <= 256; ++row)
                stored.push_back(QZRealToLongDouble(GetWorksheetNumber(row, 2, &isNumber)));
            }),
            0);
  EXPECT_EQ(result, 2);
  // Counted from boxesBefore, so boxes from opening the window don't disturb the result.
  ASSERT_EQ(boxes.size(), boxesBefore + 2) << "column 0 and a column past the last";
  EXPECT_NE(boxes[boxesBefore].text.find("invalid data worksheet column"), std::string::npos);
  EXPECT_EQ(boxes[boxesBefore + 1].text, boxes[boxesBefore].text);
  EXPECT_EQ(fieldAfterRepaint, "3") << "a typed column survives a repaint";
  EXPECT_TRUE(titleRowIsText);
  ASSERT_EQ(stored.size(), 256u);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(stored[v], 1.0L) << v;
}

TEST_F(HistogramLutProgramTest, DraggingTheOldMarkersStretchesTheGreysAndCancelRestoresTheLut) {
  std::vector<PALETTEENTRY> beforeDialog, preview, afterCancel;
  std::string oldStart, oldEnd;
  int result = 0;
  bool defaultEnabled = false, defaultEnabledAtStart = true;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(NewTestDib(256, 4, 8, 256, [](int x, int) { return x; }),
                                        Greys()));
              ASSERT_TRUE(w);
              // The palette must not be grey before the dialog opens. With a plain grey ramp, a
              // Cancel that merely reset to grey would look the same as one that restores the
              // former entries.
              ASSERT_EQ(ApplyRectangleLut(w, 8, TRUE), 0) << "a pseudocolour LUT before";
              beforeDialog = Entries(Palette(w));
              harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                HWND dlg = TopDialog();
                // Button 6240 is Default Contrast. It is read once before the drag and once after,
                // as it should become enabled when the range leaves 0 to 255.
                defaultEnabledAtStart = IsWindowEnabled(GetDlgItem(dlg, 6240));
                DragOldRangeTo50And100(harness, dlg);
              });
              harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                HWND dlg = TopDialog();
                char text[20];
                GetDlgItemText(dlg, 6290, text, sizeof text);
                oldStart = text;
                GetDlgItemText(dlg, 6310, text, sizeof text);
                oldEnd = text;
                defaultEnabled = IsWindowEnabled(GetDlgItem(dlg, 6240));
                // The preview is written into the window's own palette while the dialog is still
                // open, so it has to be read before Cancel is pressed.
                preview = Entries(Palette(ActiveImageWindow));
                harness.pressButton(dlg, IDCANCEL);
              });
              result = RunModalDialog(hInst, "CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC, 0);
              afterCancel = Entries(Palette(w));
            }),
            0);
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(defaultEnabledAtStart) << "the identity needs no default";
  EXPECT_EQ(oldStart, "50");
  EXPECT_EQ(oldEnd, "100");
  EXPECT_TRUE(defaultEnabled);
  ASSERT_EQ(preview.size(), 256u);
  // The old range 50 to 100 is spread over 0 to 255. Value 75 lies halfway: 25 * 255 / 50 = 127.5,
  // cut to 127. Value 49 is below the range and black. The end value 100 itself gives 254, and
  // 101, just past it, gives 255.
  const std::pair<int, int> expected[] = {{0, 0}, {49, 0}, {75, 127}, {100, 254}, {101, 255}, {255, 255}};
  for (auto [v, grey] : expected) {
    EXPECT_EQ(preview[v].peRed, grey) << v;
    EXPECT_EQ(preview[v].peBlue, grey) << v;
  }
  EXPECT_TRUE(SameEntries(afterCancel, beforeDialog)) << "Cancel brings the pseudocolour LUT back";
}

TEST_F(HistogramLutProgramTest, TypedValuesRemapTheLutOrThePixelsOnOk) {
  // The defaults can't be mistaken for a result: no pixel is -1 and no dialog button returns 0
  // here, so a body that ended early shows up in the checks.
  struct Outcome {
    int result = 0;
    int pixel75 = -1;
    COLORREF rgb75 = 0;
    COLORREF entry75 = 0;
    bool modified = false;
    std::string fields;
    bool checked = false;
  };
  // One whole program run for one method button, 101 for Remap LUT or 102 for Remap Pixels, with
  // the same image and the same typed range, so the two outcomes differ by the method alone.
  auto run = [&](int method) {
    Outcome o;
    // EXPECT and not ASSERT, because this lambda returns an Outcome and a failed ASSERT needs a
    // function that returns void.
    EXPECT_EQ(Run("", [&] {
                HWND w = OpenDibWindow(WithColours(NewTestDib(256, 2, 8, 256, [](int x, int) { return x; }),
                                          Greys()));
                harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                  // One typed field a step: the focus moves at once, the keys
                  // are queued.
                  harness.setText(harness.item(TopDialog(), 6290), "50");
                });
                harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                  harness.setText(harness.item(TopDialog(), 6310), "100");
                  harness.check(TopDialog(), method);
                });
                harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                  HWND dlg = TopDialog();
                  char a[20], b[20];
                  GetDlgItemText(dlg, 6290, a, sizeof a);
                  GetDlgItemText(dlg, 6310, b, sizeof b);
                  o.fields = std::string(a) + "-" + b;
                  o.checked = IsDlgButtonChecked(dlg, method) != 0;
                  harness.pressButton(dlg, IDOK);
                });
                o.result = RunModalDialog(hInst, "CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC, 0);
                // Reads the image's own DIB, to tell the methods apart: Remap LUT leaves 75 there,
                // Remap Pixels writes 127.
                o.pixel75 = PixelAt(HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB))), 75, 0);
                // Goes through pixel and table of the processing DIB, so it gives the colour seen
                // whichever of the two was changed. Both methods must end at the same grey, 127.
                o.rgb75 = TableColour(ProcessingDib(w), PixelAt(ProcessingDib(w), 75, 0));
                const auto e = Entries(Palette(w));
                o.entry75 = RGB(e[75].peRed, e[75].peGreen, e[75].peBlue);
                o.modified = GetImageWindowInfo(w, IWI_MODIFIED) != 0;
                answers = {IDNO};
              }),
              0);
    return o;
  };
  const Outcome lut = run(101);
  EXPECT_EQ(lut.fields, "50-100");
  EXPECT_TRUE(lut.checked);
  EXPECT_EQ(lut.result, 1);
  EXPECT_EQ(lut.pixel75, 75) << "Remap LUT keeps the pixels";
  EXPECT_EQ(lut.entry75, RGB(127, 127, 127));
  EXPECT_EQ(lut.rgb75, RGB(127, 127, 127)) << "the processing DIB shows the new colours";
  EXPECT_TRUE(lut.modified);
  const Outcome pixels = run(102);
  EXPECT_EQ(pixels.result, 1);
  EXPECT_EQ(pixels.pixel75, 127) << "Remap Pixels rewrites them";
  EXPECT_EQ(pixels.entry75, RGB(75, 75, 75)) << "over a grey ramp";
  EXPECT_EQ(pixels.rgb75, RGB(127, 127, 127));
  EXPECT_TRUE(pixels.modified);
}

TEST_F(HistogramLutProgramTest, MaximizeUsesTheImagesRangeEvenForOneValue) {
  // The two ends of the scale force the range to widen in opposite directions. An image of 255
  // alone can't go up and becomes 254 to 255; one of 0 alone can't go down and becomes 0 to 1.
  // Start and end thus stay different.
  for (int value : {255, 0}) {
    std::string oldStart, oldEnd;
    bool maximizeEnabled = true;
    ASSERT_EQ(Run("", [&] {
                OpenDibWindow(WithColours(NewTestDib(8, 8, 8, 256, [&](int, int) { return value; }), Greys()));
                harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                  harness.pressButton(TopDialog(), 6250);
                });
                harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                  HWND dlg = TopDialog();
                  char text[20];
                  GetDlgItemText(dlg, 6290, text, sizeof text);
                  oldStart = text;
                  GetDlgItemText(dlg, 6310, text, sizeof text);
                  oldEnd = text;
                  // Read in a later step than the press, when the button's state has been brought
                  // up to date.
                  maximizeEnabled = IsWindowEnabled(GetDlgItem(dlg, 6250));
                  harness.pressButton(dlg, IDCANCEL);
                });
                RunModalDialog(hInst, "CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC, 0);
              }),
              0);
    EXPECT_EQ(oldStart, value == 255 ? "254" : "0");
    EXPECT_EQ(oldEnd, value == 255 ? "255" : "1");
    EXPECT_TRUE(maximizeEnabled) << "one value never reaches the maximal state";
  }
}

TEST_F(HistogramLutProgramTest, LutPreviewsAreUndoneByCancelAndKeptByOk) {
  std::vector<PALETTEENTRY> before, afterCancel, afterOk;
  COLORREF rgbEntry20 = 0;
  int cancelResult = 0, okResult = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(NewTestDib(256, 2, 8, 256, [](int x, int) { return x; }),
                                        Greys()));
              before = Entries(Palette(w));
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                HWND dlg = TopDialog();
                // Three changes in one step, each with its own preview. Cancel must go back to the
                // palette from before the first of them, not to the one before the last.
                harness.check(dlg, 203);
                harness.setText(harness.item(dlg, 154), "5");
                harness.check(dlg, 211);
              });
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); },
                               [&] { harness.pressButton(TopDialog(), IDCANCEL); });
              cancelResult = RunModalDialog(hInst, "SET_LUTS", hWndMDIClient, SETLUTDLGPROC, 0);
              afterCancel = Entries(Palette(w));
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                HWND dlg = TopDialog();
                // The second opening starts from the restored palette. Just the number of colours
                // is typed here and no method is checked before OK.
                harness.setText(harness.item(dlg, 155), "17");
                harness.pressButton(dlg, IDOK);
              });
              okResult = RunModalDialog(hInst, "SET_LUTS", hWndMDIClient, SETLUTDLGPROC, 0);
              afterOk = Entries(Palette(w));
              answers = {IDNO};
              // The window's palette and the processing DIB's table are separate copies of the
              // colours, so both are checked after OK. Pixel (20, 0) holds the value 20.
              rgbEntry20 = TableColour(ProcessingDib(w), PixelAt(ProcessingDib(w), 20, 0));
            }),
            0);
  EXPECT_EQ(cancelResult, 2);
  EXPECT_TRUE(SameEntries(afterCancel, before)) << "byte for byte after three previews";
  EXPECT_EQ(okResult, 1);
  ASSERT_EQ(afterOk.size(), 256u);
  // With 17 bands over 256 entries, entry 20 falls in band 20 * 17 / 256 = 1, counting from 0.
  EXPECT_EQ(RGB(afterOk[20].peRed, afterOk[20].peGreen, afterOk[20].peBlue), RGB(0, 0, 127))
      << "17 colours: entry 20 lies in band 1";
  EXPECT_EQ(rgbEntry20, RGB(0, 0, 127)) << "OK rebuilds the processing DIB";
}

TEST_F(HistogramLutProgramTest, AShortWorksheetColumnPreviewsBlackAndIsRefusedAtOk) {
  std::vector<PALETTEENTRY> preview;
  std::string refusal;
  int result = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(NewTestDib(16, 2, 8, 256, [](int x, int) { return x; }),
                                        Greys()));
              ASSERT_TRUE(EnsureDataWorksheet());
              // One value that fits a byte, one too large with a fraction, and one below zero. The
              // other 253 rows a full LUT would need stay empty.
              const QZREAL values[3] = {QZRealFromLongDouble(10), QZRealFromLongDouble(300.7L),
                                        QZRealFromLongDouble(-1)};
              // Column index 4 is the column the dialog calls 5, as typed below.
              ASSERT_TRUE(WriteColumnValues(4, values, 3, nullptr));
              answers = {IDOK};
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                HWND dlg = TopDialog();
                harness.setText(harness.item(dlg, 215), "5");
                harness.check(dlg, 206);
              });
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                // The preview is taken before OK is pressed: the preview accepts these values, and
                // the refusal comes with OK.
                preview = Entries(Palette(ActiveImageWindow));
                harness.pressButton(TopDialog(), IDOK);
              });
              // A refused OK leaves the dialog open, so it needs this further step to close;
              // without it RunModalDialog would not return.
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              result = RunModalDialog(hInst, "SET_LUTS", hWndMDIClient, SETLUTDLGPROC, 0);
              (void)w;
            }),
            0);
  EXPECT_EQ(result, 2);
  ASSERT_EQ(preview.size(), 256u);
  EXPECT_EQ(preview[0].peRed, 10);
  // 300.7 is cut to 300, and 300 - 256 = 44 is what is left in a byte.
  EXPECT_EQ(preview[1].peGreen, 300 % 256) << "the low byte of the truncated value";
  EXPECT_EQ(preview[2].peBlue, 255) << "-1 as a byte";
  EXPECT_EQ(preview[3].peRed + preview[3].peGreen + preview[3].peBlue, 0) << "no value: black";
  ASSERT_FALSE(boxes.empty());
  // The message names the first value outside a byte, the 300.7 in row 2, though row 3 with -1 is
  // wrong as well. Both numbers are given as the user counts them, so the column is 5 and not 4.
  EXPECT_NE(boxes.back().text.find("row 2, column 5"), std::string::npos) << boxes.back().text;
}

}  // namespace

namespace {

TEST_F(HistogramLutProgramTest, TheMenusReachTheDialogsAndColourToMono) {
  std::vector<std::string> captions;
  bool grey = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(NewTestDib(8, 8, 8, 256, [](int x, int) { return x; }),
                                        {RGB(255, 0, 0), RGB(0, 0, 255)}));
              ASSERT_TRUE(w);
              SetWordSetting(SettingNoviceWarnings, 0);
              // Two steps for the two menu items that open a dialog. The condition takes whatever
              // dialog is on top and records its caption, so a menu item leading to the wrong
              // dialog shows in the captions and doesn't leave the run waiting.
              for (int i = 0; i < 2; ++i)
                harness.whenIdle([] { return TopDialog() && TopDialog() != hWndFrame; }, [&] {
                  char text[100] = "";
                  GetWindowText(TopDialog(), text, sizeof text);
                  captions.push_back(text);
                  harness.pressButton(TopDialog(), IDCANCEL);
                });
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Image", "Set LUTs..."}));
              Pump();
              // Opens no dialog, so it uses up neither queued step. It also replaces the window,
              // which is why the next check looks at ActiveImageWindow and not at w.
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"Image", "Color to Mono Image"}));
              Pump();
              grey = FIS8BPPMONODIB(ProcessingDib(ActiveImageWindow));
              EXPECT_TRUE(harness.chooseMenu(hWndFrame, {"IP", "Histogram Stretch..."}));
              Pump();
              answers = {IDNO};
            }),
            0);
  EXPECT_EQ(captions, (std::vector<std::string>{"LUT Setup", "Linear Histogram Remapping"}));
  EXPECT_TRUE(grey);
}

}  // namespace

namespace {

std::string DataPath(const char* name) { return std::string(PEXAL_TEST_DATA) + "/" + name; }

TEST_F(HistogramLutProgramTest, TheHistogramWindowAndTheStretchedContrastLookAsReviewed) {
  // The texts tell a dialog that was never reached from a picture that differs, as matchesPng is
  // handed the address to say why.
  std::string histogramWhy = "not shot", contrastWhy = "not shot";
  bool histogramMatches = false, contrastMatches = false;
  std::vector<COLORREF> stretched;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(
                  NewTestDib(256, 96, 8, 256, [](int x, int y) { return x * y / 96; }),
                  Greys()));
              ASSERT_TRUE(w);
              harness.whenIdle([] { return TopDialogIs("Histogram"); }, [&] {
                histogramMatches = Harness::matchesPng(harness.windowImage(TopDialog()),
                                                       DataPath("histogram_dialog.png"), &histogramWhy);
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              RunModalDialog(hInst, "HISTOGRAM", hWndMDIClient, HISTOGRAMDLGPROC, 0);
              // Saved for looking at; nothing is compared with it. The same goes for the LUT Setup
              // screenshot further down.
              Harness::savePng(harness.windowImage(w), std::string(PEXAL_SCREENSHOT_DIR) + "/colour_to_mono_before.png");

              harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                HWND dlg = TopDialog();
                // The method is kept between openings: the same one every run.
                harness.check(dlg, 101);
                DragOldRangeTo50And100(harness, dlg);
              });
              harness.whenIdle([] { return TopDialogIs("Linear Histogram Remapping"); }, [&] {
                // Row 95 of the picture holds about 0..255 left to right: below 50
                // black, above 100 white, 75 half grey. The bottom row holds
                // x * 95 / 96.
                for (int x : {10, 76, 200}) stretched.push_back(ShownPixel(harness, w, x, 95));
                // The graph with its markers; the buttons' looks depend on the
                // method kept from earlier openings.
                contrastMatches =
                    Harness::matchesPng(harness.windowImage(GetDlgItem(TopDialog(), 6270)),
                                        DataPath("contrast_graph.png"), &contrastWhy);
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              RunModalDialog(hInst, "CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC, 0);

              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                // The method is checked one step ahead of the screenshot, so its preview is on the
                // screen when the picture is taken.
                harness.check(TopDialog(), 205);
              });
              harness.whenIdle([] { return TopDialogIs("LUT Setup"); }, [&] {
                Harness::savePng(harness.screenshot(), std::string(PEXAL_SCREENSHOT_DIR) + "/set_luts.png");
                harness.pressButton(TopDialog(), IDCANCEL);
              });
              RunModalDialog(hInst, "SET_LUTS", hWndMDIClient, SETLUTDLGPROC, 0);
              answers = {IDNO};
            }),
            0);
  EXPECT_TRUE(histogramMatches) << histogramWhy;
  EXPECT_TRUE(contrastMatches) << contrastWhy;
  EXPECT_EQ(stretched, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(127, 127, 127), RGB(255, 255, 255)}));
}

// Writes a picture of the image before and after the conversion. What it checks is that the window
// opens and the conversion succeeds; the looks are left to the eye.
TEST_F(HistogramLutProgramTest, AColourImageBeforeAndAfterColourToMono) {
  ASSERT_EQ(Run("", [&] {
              // Cells 4 wide and 12 high, whose values run from 0 to 14 and start again, so
              // neighbouring cells differ and entry 15 of the table stays unused.
              HWND w = OpenDibWindow(NewTestDib(64, 48, 8, 16, [](int x, int y) { return (x / 4 + y / 12) % 15; }),
                            "C:\\IMAGES\\cells.tif", 2.0);
              ASSERT_TRUE(w);
              UpdateWindow(w);
              Harness::savePng(harness.windowImage(w), std::string(PEXAL_SCREENSHOT_DIR) + "/colour_to_mono_colour.png");
              ASSERT_EQ(ConvertColorToMono(w), 0);
              Pump();
              // Paints what is still pending before the picture is taken, in the new window, as w
              // is gone after the conversion.
              UpdateWindow(ActiveImageWindow);
              Harness::savePng(harness.windowImage(ActiveImageWindow), std::string(PEXAL_SCREENSHOT_DIR) + "/colour_to_mono_grey.png");
              answers = {IDNO};
            }),
            0);
}

}  // namespace

namespace {

TEST_F(HistogramLutProgramTest, DraggedMarkersStopAtTheOtherOldMarkerAndAtThePlotsEnds) {
  std::vector<std::string> fields;
  ASSERT_EQ(Run("", [&] {
              OpenDibWindow(WithColours(NewTestDib(64, 4, 8, 256, [](int x, int) { return x * 4; }), Greys()));
              // The start is a value on the plot but the target is a raw client x of the control,
              // so a drag can end outside the plot or, when negative, outside the control. The
              // strip above the plot belongs to the New markers, the one below to the Old ones.
              auto drag = [&](int fromValue, int toX, bool upper) {
                HWND dlg = TopDialog();
                const Plot plot = ContrastPlot(dlg);
                const int y = upper ? plot.top - 9 : plot.bottom + 9;
                const POINT from = GraphScreen(dlg, plot.left + fromValue, y);
                const POINT to = GraphScreen(dlg, toX, y);
                harness.mouseDown(from.x, from.y);
                harness.mouseMove(to.x, to.y);
                harness.mouseUp(to.x, to.y);
              };
              auto read = [&] {
                HWND dlg = TopDialog();
                std::string all;
                // The order is Old Start, Old End, New Start, New End, which is how the expected
                // strings are to be read.
                for (int id : {6290, 6310, 6280, 6300}) {
                  char text[20];
                  GetDlgItemText(dlg, id, text, sizeof text);
                  all += std::string(text) + " ";
                }
                fields.push_back(all);
              };
              auto when = [] { return TopDialogIs("Linear Histogram Remapping"); };
              // Old Start past Old End; Old End past Old Start; New End past
              // the left end; New Start past the right end. Default Contrast
              // between them.
              harness.whenIdle(when, [&] { drag(2, 400, false); });
              harness.whenIdle(when, [&] { read(); harness.pressButton(TopDialog(), 6240); });
              harness.whenIdle(when, [&] { drag(250, -50, false); });
              harness.whenIdle(when, [&] { read(); harness.pressButton(TopDialog(), 6240); });
              harness.whenIdle(when, [&] { drag(250, -80, true); });
              harness.whenIdle(when, [&] { read(); harness.pressButton(TopDialog(), 6240); });
              harness.whenIdle(when, [&] { drag(2, 600, true); });
              harness.whenIdle(when, [&] { read(); harness.pressButton(TopDialog(), IDCANCEL); });
              RunModalDialog(hInst, "CONTRAST_ENHANCE", hWndMDIClient, CONENHDLGPROC, 0);
            }),
            0);
  // The Old markers keep one value between them, 254 to 255 or 0 to 1, so the old range can't
  // shrink to nothing. The New markers may meet: 0 and 0, or 255 and 255, where the whole image
  // gets one grey.
  EXPECT_EQ(fields, (std::vector<std::string>{"254 255 0 255 ", "0 1 0 255 ", "0 255 0 0 ",
                                              "0 255 255 255 "}));
}

}  // namespace

namespace {

class HistogramLutFaultTest : public FaultRunTest {};

// Eight colours in bands.
HWND OpenColourBands() {
  return OpenDibWindow(WithColours(NewTestDib(32, 16, 8, 256, [](int x, int) { return x / 4; }),
                                   {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                    RGB(0, 255, 255), RGB(255, 0, 255), RGB(90, 60, 30), RGB(255, 255, 255)}));
}

TEST_F(HistogramLutFaultTest, TheHistogramWithoutMemorySaysSoOnceAndChangesNothing) {
  std::vector<FaultOutcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              // The callback sorts one attempt into Done, Refused or Partly, and ExpectClean
              // judges the list afterwards. It is handed a window opened by OpenColourBands.
              outcomes = FailEachAllocation(&OpenColourBands, [&](HWND w) {
                const auto before = StateOf(w);
                harness.whenIdle([] { return TopDialogIs("Histogram"); },
                                 [&] { harness.pressButton(TopDialog(), IDCANCEL); });
                const int result = RunModalDialog(hInst, "HISTOGRAM", hWndMDIClient, HISTOGRAMDLGPROC, 0);
                // The state is compared before the result is looked at, so an attempt that altered
                // the window counts as Partly even when the dialog was closed in the normal way.
                if (StateOf(w) != before) return Ended::Partly;
                // IDCANCEL can come only from the queued button press, so it shows that the dialog
                // did open. Another result means it did not get that far.
                return result == IDCANCEL ? Ended::Done : Ended::Refused;
              });
            }),
            0);
  ExpectClean(outcomes);
}

TEST_F(HistogramLutFaultTest, ColourToMonoWithoutMemoryKeepsTheColourImage) {
  std::vector<FaultOutcome> outcomes;
  ASSERT_EQ(Run("", [&] {
              outcomes = FailEachAllocation(&OpenColourBands, [](HWND w) {
                SetImageWindowInfo(w, 0, IWI_MODIFIED);
                const WORD result = ConvertColorToMono(w);
                Pump();
                // While the old window lives, the call must have reported an error; a zero result
                // with the colour image still there would be a false success.
                if (IsWindow(w)) return result ? Ended::Refused : Ended::Partly;
                // Once the old window is gone there is no way back, so the result must be zero and
                // the active image a grey one; otherwise the image was lost halfway.
                return result == 0 && FIS8BPPMONODIB(ProcessingDib(ActiveImageWindow)) ? Ended::Done
                                                                                         : Ended::Partly;
              });
            }),
            0);
  ExpectClean(outcomes);
}

TEST_F(HistogramLutProgramTest, ACancelledBurnKeepsPixelsTableAndPalette) {
  bool cancelled = false, kept = false, paletteKept = false;
  WORD result = 0;
  size_t shown = 0;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenDibWindow(WithColours(NewTestDib(64, 32, 8, 256, [](int x, int y) { return x + y; }),
                                                 Greys()));
              std::vector<PALETTEENTRY> lut;
              // Clearly not grey, and no two entries are alike since the red runs from 255 down to
              // 0. A grey palette set too early or a single changed entry would therefore be
              // noticed.
              for (int i = 0; i < 256; ++i) lut.push_back({BYTE(255 - i), BYTE(i / 2), 7, 0});
              SetPaletteEntries(Palette(w), 0, 256, lut.data());
              // Copies header, colour table and pixels into one vector, so a single comparison
              // covers all three.
              auto bytes = [](HGLOBAL h) {
                DibLock d(h);
                return std::vector<BYTE>(d.bytes(), d.bytes() + d.layout().headerSize + d.layout().tableBytes +
                                                        d.layout().imageBytes);
              };
              const HGLOBAL hdib = HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB)));
              // Taken after the palette was set and before the canceller is armed, so the burn is
              // the one thing that can make a difference. Both the image's own DIB and the
              // processing DIB are kept.
              const auto dibBefore = bytes(hdib), rgbBefore = bytes(ProcessingDib(w));
              ProgressCanceller canceller;
              shown = boxes.size();
              canceller.arm();
              result = BurnPaletteIntoPixels(w);
              cancelled = canceller.done();
              // Here shown changes from the number of boxes before the burn to the number that the
              // burn itself brought up.
              shown = boxes.size() - shown;
              kept = bytes(hdib) == dibBefore && bytes(ProcessingDib(w)) == rgbBefore;
              paletteKept = SameEntries(Entries(Palette(w)), lut);
              answers = {IDNO};
            }),
            0);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(result, 16735);
  EXPECT_EQ(shown, 1u) << "the cancel message";
  EXPECT_TRUE(kept) << "pixels, table and the RGB copy";
  EXPECT_TRUE(paletteKept) << "no grey palette after a cancel";
}

}  // namespace
