// The histogram graph: a logarithmic bar graph of an image's counts drawn
// into a static control, with the colour bar of the image palette below it.
// One record type serves the histogram window, the threshold dialog and the
// contrast dialog.
#include "errors.h"
#include "histogram.h"
#include "image_record.h"
#include "pixel_passes.h"
#include "state.h"
#include "utilities.h"

#include <dib_lock.h>
#include <palette.h>
#include <pixor.h>

#include <cmath>
#include <cstdint>

namespace {

// The 40 pixels below the baseline hold the colour bar and its axis: gap 3, bar 16 and tick 5 take
// 24, which leaves 16 for the numbers. Raising the bar height or tick length eats into the text's
// room.
const int kTopMargin = 20;
const int kBottomMargin = 40;
const int kRightGap = 2;
// The upper contrast strip is drawn inside the top margin, so this must stay below kTopMargin: 19
// of 20 pixels leaves one free row at the control's top edge.
const int kStripHeight = 19;

// The display value of a count: one unit for the first pixel, then a decade
// of units per factor of ten.
DWORD DisplayValue(const HistogramGraph& g, DWORD count) {
  // An empty bin leaves here because log10 of 0 is not finite. With 1000 units and an offset of 1,
  // a count of 1 gives 1, 10 gives 1001 and 100 gives 2001.
  if (!count) return 0;
  const double units = g.unitsPerDecade ? double(g.unitsPerDecade) : 1.0;
  return DWORD(units * std::log10(double(count)) + g.logOffset);
}

// The format takes exactly one int and its result must fit 66 characters. The alignment stays set
// in the DC, so each call passes its own.
void DrawText66(HDC hdc, int x, int y, UINT align, const char* format, int value) {
  char text[66];
  wsprintf(text, format, value);
  SetTextAlign(hdc, align);
  TextOut(hdc, x, y, text, lstrlen(text));
}

void FillFramed(HDC hdc, COLORREF colour, int left, int top, int right, int bottom) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(hdc, brush);
  // Rectangle leaves out its right and bottom edges, so the added 1 makes the given bounds
  // inclusive. The frame is drawn with whatever pen the DC holds.
  Rectangle(hdc, left, top, right + 1, bottom + 1);
  SelectObject(hdc, old);
  DeleteObject(brush);
}

// The image palette of the active image, or 0.
HPALETTE ActivePalette() {
  return HPALETTE(WORD(GetImageWindowInfo(ActiveImageWindow, IWI_HPAL)));
}

}  // namespace

// Returns 0 and stores the handle, or returns -1 and leaves *lphGraph as it was. The record keeps
// only the pointer to lpCounts: the array needs HISTOGRAM_BINS entries and must outlive the graph,
// since UpdateHistogramGraph writes into it and DestroyHistogramGraph does not free it.
extern "C" short CreateHistogramGraph(HGLOBAL FAR* lphGraph, short nMode, HWND hDlg,
                                      int idControl, DWORD FAR* lpCounts,
                                      DWORD dwLightnessSplit) {
  // GHND zero-fills the block, so colourBar starts as 0 and the first layout finds no old bar to
  // free.
  HGLOBAL h = GlobalAlloc(GHND, sizeof(HistogramGraph));
  if (!h) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return -1;
  }
  auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(h));
  if (!g) {
    GlobalFree(h);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return -1;
  }
  const HGLOBAL hbi = HGLOBAL(WORD(GetImageWindowInfo(ActiveImageWindow, IWI_HBI)));
  HWND control = GetDlgItem(hDlg, idControl);
  if (!hbi || !control) {
    GlobalUnlock(h);
    GlobalFree(h);
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return -1;
  }
  g->isMono = ISDIBMONO(hbi) ? 1 : 0;
  g->bins = HISTOGRAM_BINS;
  g->mode = nMode;
  g->entries = HISTOGRAM_BINS;
  g->counts = lpCounts;
  g->lightnessSplit = nMode == HISTOGRAM_MODE_THRESHOLD ? dwLightnessSplit : 0;
  // A thousand units per decade keep three decimals of the logarithm when DisplayValue cuts its
  // result to a whole number.
  g->unitsPerDecade = 1000;
  g->logOffset = 1;
  g->dialog = hDlg;
  g->graphWindow = control;
  g->scale = 0.0;
  g->axisLabelStep = 64;
  g->axisLabelCount = g->bins / 64 + 1;
  g->axisTickLength = 5;
  g->decadeTickLength = 5;
  g->decadeTickGap = 3;
  g->colourBarGap = 3;
  g->colourBarHeight = 16;
  g->decadeLabelDrop = 3;
  g->column = 1;
  GlobalUnlock(h);
  *lphGraph = h;
  if (nMode == HISTOGRAM_MODE_WINDOW) SetDlgItemInt(hDlg, IDD_HISTOGRAM_COLUMN, 1, FALSE);
  PlaceDialogBesideImage(hDlg);
  return 0;
}

// Accepts a null pointer or an empty handle, and clears the caller's handle at the end so that a
// second call does nothing.
extern "C" void DestroyHistogramGraph(HGLOBAL FAR* lphGraph) {
  if (!lphGraph || !*lphGraph) return;
  if (auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(*lphGraph))) {
    if (g->colourBar) GlobalFree(g->colourBar);
    g->colourBar = HGLOBAL();
    GlobalUnlock(*lphGraph);
  }
  GlobalFree(*lphGraph);
  *lphGraph = HGLOBAL();
}

// Counts the image again, sorts the counts into palette order, converts them to display values,
// then lays out and draws. The order matters: the layout takes its scale from the values, and
// drawing takes its positions from the layout. Returns 0, or a negative code on failure.
extern "C" short UpdateHistogramGraph(HGLOBAL hGraph, HGLOBAL hbi) {
  auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(hGraph));
  if (!g) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return -IDS_CANTLOCK;
  }
  // Releases the record's lock on each return below, including the final one that has drawn the
  // graph.
  struct Unlock {
    HGLOBAL h;
    ~Unlock() { GlobalUnlock(h); }
  } unlock{hGraph};
  short error = 0;
  if (BITSPERPIXEL(hbi, &error) != 8 || error) {
    SHOW_ERROR(IDS_NEED8BIT, HWND(), 0);
    return -1;
  }
  HGLOBAL hCounts = HGLOBAL();
  short entries = 0;
  const short counted = CountDibPixelValues(hbi, &hCounts, &entries);
  // Positive codes are negated so that callers can treat anything below 0 as failure.
  if (counted) return counted > 0 ? short(-counted) : counted;
  g->entries = entries;
  const DWORD* counts = static_cast<const DWORD*>(GlobalLock(hCounts));
  if (!counts) {
    GlobalFree(hCounts);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return -IDS_CANTLOCK;
  }
  short result = 0;
  if (g->isMono) {
    for (int v = 0; v < HISTOGRAM_BINS; ++v) g->counts[v] = counts[v];
  } else {
    HGLOBAL hLog = ActivePalette() ? LOGPALFROMDIB(hbi) : HGLOBAL();
    if (!ActivePalette()) {
      SHOW_ERROR(IDS_NOPALETTE, HWND(), 0);
      result = -IDS_NOPALETTE;
    } else if (!hLog) {
      SHOW_ERROR(IDS_INTERNALERROR, HWND(), 0);
      result = -IDS_INTERNALERROR;
    } else {
      // Fills both directions of the ordering: indexToPosition places the counts here, and
      // positionToIndex later gives CreateHistogramColorBar the palette entry under each bar.
      const WORD built =
          BuildPaletteOrderMaps(hLog, g->indexToPosition, g->positionToIndex, g->lightnessSplit);
      if (built) {
        result = short(-built);
      } else {
        // Cleared first because the next loop adds: palette indices that share a position have
        // their counts summed in one bar.
        for (int v = 0; v < HISTOGRAM_BINS; ++v) g->counts[v] = 0;
        for (int i = 0; i < HISTOGRAM_BINS; ++i) g->counts[g->indexToPosition[i] & 0xFF] += counts[i];
      }
    }
    if (hLog) GlobalFree(hLog);
  }
  // The counts are released before the result is tested, so a palette failure does not leak them.
  GlobalUnlock(hCounts);
  GlobalFree(hCounts);
  if (result) return result;
  for (int v = 0; v < g->entries && v < HISTOGRAM_BINS; ++v)
    g->values[v] = DisplayValue(*g, g->counts[v]);
  const short laid = LayoutHistogramGraph(g);
  if (laid < 0) return laid;
  return RedrawHistogramGraph(g);
}

// Works out the plot rectangle, the scale and the colour bar for the control's present size. Call
// it after the values are filled and before DrawHistogramGraph, which reads all of these without
// checking them.
extern "C" short LayoutHistogramGraph(LPHISTOGRAMGRAPH g) {
  // The wider margin holds the decade ticks and labels, which contrast mode does not draw.
  const int leftMargin = g->mode == HISTOGRAM_MODE_CONTRAST ? 20 : 40;
  GetClientRect(g->graphWindow, &g->client);
  int bottom = g->client.bottom - kBottomMargin;
  const int top = g->client.top + kTopMargin;
  // A control lower than its margins gets a flat graph on its baseline.
  if (bottom < top) bottom = top;
  g->plotBottom = short(bottom);
  g->plotTop = short(top);
  // A control narrower than the bins and margins clips the bins on the
  // right instead of moving them off its left edge.
  const int w = g->client.right - g->client.left - (leftMargin + kRightGap);
  // For 256 bins in a control 318 wide, w is 318 - 42 = 276, so half of the spare 20 goes to the
  // left: plotLeft is 50 and plotRight 306.
  g->plotLeft = short(w >= g->bins ? leftMargin + (w - g->bins) / 2 : leftMargin);
  g->plotRight = short(g->plotLeft + g->bins);
  g->colourBarHeight = 16;
  DWORD maxValue = 0, maxCount = 0;
  for (int v = 0; v < g->entries && v < HISTOGRAM_BINS; ++v) {
    if (g->values[v] > maxValue) maxValue = g->values[v];
    if (g->counts && g->counts[v] > maxCount) maxCount = g->counts[v];
  }
  g->maxValue = maxValue;
  if (!maxValue) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return -IDS_INTERNALERROR;
  }
  short decades = 0;
  // Rounds the decades up: a largest count of 1 gives 0, 1000 gives 3 and 1001 gives 4. The 64-bit
  // power can pass the largest DWORD without wrapping, which would keep the loop running.
  for (uint64_t p = 1; p < maxCount; p *= 10) ++decades;
  g->decades = decades;
  // The offset adds one decade of height for the first pixel. Three decades make 4 * 1000 units,
  // so a plot 200 high gets a scale of 0.05 pixels per unit, or 50 pixels per decade.
  const double divisor = double(g->logOffset ? decades + 1 : decades) * double(g->unitsPerDecade);
  if (divisor == 0.0) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    g->scale = 0.0;
  } else {
    g->scale = double(g->plotBottom - g->plotTop) / divisor;
  }
  // The old bar is replaced at each layout because the palette order may have changed. A new bar
  // that cannot be made does not fail the layout; the graph is then drawn without one.
  if (g->colourBar) GlobalFree(g->colourBar);
  g->colourBar = HGLOBAL();
  if (g->mode != HISTOGRAM_MODE_CONTRAST) g->colourBar = CreateHistogramColorBar(g, g->entries);
  return 0;
}

// Builds a DIB one row high with a pixel per bin, which drawing stretches to colourBarHeight. The
// caller owns the result and must free it; 0 means failure.
extern "C" HGLOBAL CreateHistogramColorBar(LPHISTOGRAMGRAPH g, short) {
  HPALETTE hpal = ActivePalette();
  if (!hpal) {
    SHOW_ERROR(IDS_NOPALETTE, HWND(), 0);
    return HGLOBAL();
  }
  HGLOBAL bar = NewGreyDib(g->bins, 1, 8, IDS_UNSPECIFIED);
  if (!bar) return HGLOBAL();
  for (int i = 0; i < g->bins; ++i) {
    // A mono image was counted in plain index order, so its pixels are simply 0 upwards. Otherwise
    // pixel i takes the palette entry whose count stands in bar i.
    const LONG code = PUTDIBPIXEL(bar, i, 0, g->isMono ? DWORD(i) : DWORD(g->positionToIndex[i]));
    if (code < 0) {
      SHOW_ERROR_TEXT(IDS_PIXELACCESS, PSTRDIBERRORMSG(code), HWND(), 0);
      GlobalFree(bar);
      return HGLOBAL();
    }
  }
  // Pixel v shows entry v of the image palette, as the image itself does.
  if (!SETDIBUSAGE(bar, hpal, DIB_PAL_COLORS)) {
    if (!g->isMono) SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    GlobalFree(bar);
    return HGLOBAL();
  }
  return bar;
}

extern "C" short DrawHistogramColorBar(LPHISTOGRAMGRAPH g, HDC hdc) {
  // A missing bar counts as success, since contrast mode has none.
  if (!g->colourBar) return 1;
  return DISPLAYDIBINDC(g->colourBar, hdc, ActivePalette(), g->plotLeft,
                        g->plotBottom + g->colourBarGap, g->bins, g->colourBarHeight)
             ? 1
             : -1;
}

// Draws straight into the control outside its paint cycle, from the values and geometry left by
// the last layout. Returns 0 or -IDS_NOHISTDISPLAY.
extern "C" short DrawHistogramGraph(LPHISTOGRAMGRAPH g) {
  HDC hdc = GetDC(g->graphWindow);
  if (!hdc) {
    SHOW_ERROR(IDS_NOHISTDISPLAY, HWND(), 0);
    return -IDS_NOHISTDISPLAY;
  }
  const RECT& c = g->client;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  FillFramed(hdc, RGB(255, 255, 255), c.left, c.top, c.right, c.bottom);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(hdc, pen);

  // Height of the part that stands for the first pixel, a whole decade: at a scale of 0.05 it is
  // 50 + 1 = 51. LineTo omits its end point, so the added 1 keeps even the lowest bar visible.
  const int first = g->logOffset ? int(g->unitsPerDecade * g->scale) + 1 : 0;
  for (int i = 0; i < g->bins && i < HISTOGRAM_BINS; ++i) {
    const int x = g->plotLeft + i;
    MoveTo(hdc, x, g->plotBottom);
    const DWORD value = g->values[i];
    if (!value) continue;
    int y = g->plotBottom;
    if (g->logOffset) {
      y -= first;
      LineTo(hdc, x, y);
    }
    // The rest of the bar goes on top of the first part. A count of 1 has the value 1 and ends
    // before this; a count of 10 has 1001 and adds another 51 pixels.
    if (value - DWORD(g->logOffset) != 0) {
      y -= int(double(value - DWORD(g->logOffset)) * g->scale) + 1;
      LineTo(hdc, x, y);
    }
  }

  // Inverting makes the ticks black on the white ground. The old mode must be back before the
  // contrast strips, because Rectangle obeys it too and would invert instead of filling.
  const int oldRop = SetROP2(hdc, R2_NOT);
  if (g->mode != HISTOGRAM_MODE_CONTRAST) {
    // One tick for zero, one for a count of 1 and one per decade. Three decades give 0, 10e0,
    // 10e1, 10e2 and 10e3, the last at the very top of the plot.
    const int count = g->logOffset ? g->decades + 2 : g->decades + 1;
    const int tickRight = g->plotLeft - g->decadeTickGap;
    const int tickLeft = tickRight - g->decadeTickLength;
    SIZE text{};
    GetTextExtentPoint(hdc, "10e", 3, &text);
    const int height = g->plotBottom - g->plotTop;
    // The label step grows until the labels fit, and never past the last
    // tick, so the divisor stays at least 1.
    int step = 1;
    while (step < count - 1 && height / ((count - 1) / step) < text.cy) ++step;
    for (int k = 0; k < count; ++k) {
      const int y = g->plotBottom - int(g->unitsPerDecade * g->scale * k);
      MoveTo(hdc, tickRight, y);
      LineTo(hdc, tickLeft, y);
      // Only the labels are thinned, not the ticks. With 5 ticks in 40 pixels and text 16 high,
      // step 1 leaves 10 pixels and step 2 leaves 20, so ticks 0, 2 and 4 get labels.
      if (k % step) continue;
      DrawText66(hdc, tickLeft - g->decadeLabelShift, y + g->decadeLabelDrop,
                 TA_RIGHT | TA_BASELINE, k ? "10e%d" : "%d", k ? k - 1 : 0);
    }
    DrawHistogramColorBar(g, hdc);
    const int y1 = g->plotBottom + g->colourBarHeight + g->colourBarGap;
    const int y2 = y1 + g->axisTickLength;
    // Stops one label early because the last multiple lies past the last bin. With 256 bins the
    // loop writes 0, 64, 128 and 192, and the code below it writes 255.
    for (int i = 0; i <= g->axisLabelCount - 2; ++i) {
      const int x = g->plotLeft + i * g->axisLabelStep;
      MoveTo(hdc, x, y1);
      LineTo(hdc, x, y2);
      DrawText66(hdc, x, y2, TA_CENTER | TA_TOP, "%d", i * g->axisLabelStep);
    }
    const int x = g->plotLeft + g->bins - 1;
    MoveTo(hdc, x, y1);
    LineTo(hdc, x, y2);
    DrawText66(hdc, x, y2, TA_CENTER | TA_TOP, "%d", g->bins - 1);
  }
  SetROP2(hdc, oldRop);
  if (g->mode == HISTOGRAM_MODE_CONTRAST) {
    FillFramed(hdc, RGB(127, 127, 127), g->plotLeft - 4, g->plotBottom, g->plotRight + 4,
               g->plotBottom + kStripHeight);
    FillFramed(hdc, RGB(127, 127, 127), g->plotLeft - 4, g->plotTop - kStripHeight,
               g->plotRight + 4, g->plotTop);
  }
  // The pen must leave the DC before it is deleted, and the DC is released even if that deletion
  // fails.
  SelectObject(hdc, oldPen);
  const BOOL deleted = DeleteObject(pen);
  const int released = ReleaseDC(g->graphWindow, hdc);
  if (!deleted || !released) {
    SHOW_ERROR(IDS_NOHISTDISPLAY, HWND(), 0);
    return -IDS_NOHISTDISPLAY;
  }
  return 0;
}

// UpdateWindow makes the control paint itself first, so that its pending repaint does not wipe out
// the graph drawn afterwards. The values and layout are used as they stand.
extern "C" short RedrawHistogramGraph(LPHISTOGRAMGRAPH g) {
  InvalidateRect(g->graphWindow, nullptr, TRUE);
  UpdateWindow(g->graphWindow);
  return DrawHistogramGraph(g);
}
