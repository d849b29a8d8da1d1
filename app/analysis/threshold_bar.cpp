// The threshold editor's pairs: the list of the current plane, its bar
// under the histogram with the bounds as labels, the two bound fields, and
// dragging a bound with the mouse.
#include <algorithm>
#include <climits>
#include <cstdio>

#include <dib_lock.h>

#include "errors.h"
#include "histogram.h"
#include "resource.h"
#include "state.h"
#include "threshold.h"

namespace {

// The same two ids stand in threshold_dialog.cpp, whose WM_COMMAND case hands them to
// OnBoundEdited, so both sets must agree.
constexpr int kLowerField = 172;
constexpr int kUpperField = 173;

// A mouse drag of one bound; one dialog at a time.
struct Drag {
  // While set, OnBarMouse treats each move as a drag step and does no hit test.
  bool active = false;
  // An index into the current plane's list, checked against the block again at each move; -1
  // without a drag.
  short pair = -1;
  bool upper = false;
};
// Set by a button press on a label, and reset on button up, on a failed store and by EndBoundDrag.
Drag g_drag;

// The typed bounds show a lower bound above the upper one: nothing was
// stored, and OK must not pass over it.
bool g_boundsInverted = false;

// A pair list locked for the life of the object.
class PairLock {
 public:
  explicit PairLock(HGLOBAL h) : lock_(h) {}
  ThresholdPair* get() const { return reinterpret_cast<ThresholdPair*>(lock_.bytes()); }
  // How many of the pairs the block holds: never more are read.
  short room(short count) const {
    const DWORD held = lock_.size() / sizeof(ThresholdPair);
    // This must come before the cast below: a negative count would turn into a huge DWORD and
    // yield all that the block holds.
    if (count < 0) return 0;
    // With room for 3 pairs, a count of 5 gives 3 and a count of 2 gives 2.
    return DWORD(count) > held ? short(held) : count;
  }

 private:
  BlockLock lock_;
};

// A reference into the state, so writes through it change the plane itself; s->current must be a
// valid index of edits.
ThresholdEdit& Current(ThresholdDialogState* s) { return s->edits[s->current]; }

// Needs maxValue of 0 or more, as std::clamp requires ordered limits. With maxValue 255, 300
// becomes 255 and -5 becomes 0.
short Clip(int v, short maxValue) { return short(std::clamp(v, 0, int(maxValue))); }

// Saturating, so that a long run of digits stays a large number.
long ReadUnsigned(const char* text, bool* empty) {
  while (*text == ' ') ++text;
  *empty = *text == '\0';
  long v = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), long(INT_MAX));
  while (*p == ' ') ++p;
  // Anything but digits is no number: 0, as an empty field.
  return *p || p == text ? 0 : v;
}

// Shows the value unsigned and repaints the field at once, so the number keeps up with a drag.
void WriteField(HWND hDlg, int id, short value) {
  SetDlgItemInt(hDlg, id, UINT(WORD(value)), FALSE);
  if (HWND field = GetDlgItem(hDlg, id)) UpdateWindow(field);
}

// GetTextExtent packs the width into the low word. Without a DC the width is 0, which makes the
// label boxes of HitBoundLabel empty, so nothing is hit.
int LabelWidth(HDC hdc, int value) {
  char text[8];
  const int n = wsprintf(text, "%d", value);
  return hdc ? LOWORD(GetTextExtent(hdc, text, n)) : 0;
}

}  // namespace

namespace overlay {

// Tests pt, in bar coordinates, against the boxes where RedrawPairs puts the labels: the lower
// bound's starts at the pair's left end, the upper bound's ends at its right end. Changing the
// label layout in one means changing it in the other.
int HitBoundLabel(const ThresholdPair* pairs, short count, int originX, int barHeight, POINT pt,
                  const std::function<int(int)>& width, bool* upper) {
  const int h = barHeight;
  for (short i = 0; i < count; ++i) {
    const ThresholdPair& p = pairs[i];
    const int w1 = width(p.first), w2 = width(p.last);
    // By default the lower label has the bottom half and the upper label the top half, because the
    // two may overlap sideways. With height 20, origin 0, pair 10 to 20 and labels 14 wide, the
    // lower box covers x 10 to 23 and y 10 to 19, the upper one x 6 to 19 and y -1 to 8.
    RECT lower{originX + p.first, h / 2, originX + p.first + w1, h};
    RECT higher{originX + p.last - w2, -1, originX + p.last, h - h / 2 - 1};
    // A pair wide enough for both labels side by side takes the bar's
    // whole height for each.
    if (unsigned(WORD(p.last - p.first)) >= unsigned(w1 + w2)) {
      lower.top = 0;
      higher.bottom = h;
    }
    if (PtInRect(&lower, pt)) {
      *upper = false;
      // Where labels of different pairs overlap, the one earlier in the list wins.
      return i;
    }
    if (PtInRect(&higher, pt)) {
      *upper = true;
      return i;
    }
  }
  // On a miss *upper keeps the caller's value.
  return -1;
}

// A dragged bound stops at its partner and cannot cross it: for the pair 50 to 100, a lower bound
// pulled to 130 stays at 100 and an upper one pulled to 20 stays at 50.
short ClampDraggedBound(const ThresholdPair& pair, bool upper, int value, short maxValue) {
  value = upper ? std::max(value, int(pair.first)) : std::min(value, int(pair.last));
  return Clip(value, maxValue);
}

TypedBounds ReadTypedBounds(const char* lower, const char* upper, short maxValue) {
  bool lowerEmpty = true, upperEmpty = true;
  const long first = ReadUnsigned(lower, &lowerEmpty);
  const long last = ReadUnsigned(upper, &upperEmpty);
  // Only two blank fields mean deletion. One blank field counts as 0, so a blank lower field and
  // 80 give the pair 0 to 80.
  if (lowerEmpty && upperEmpty) return {TypedBoundsKind::DeletePair, 0, 0};
  const short f = Clip(int(first), maxValue), l = Clip(int(last), maxValue);
  // The order is judged after clipping: with maxValue 255, typed bounds 300 and 260 both become
  // 255 and are stored as 255 to 255.
  if (f > l) return {TypedBoundsKind::Inverted, f, l};
  return {TypedBoundsKind::StorePair, f, l};
}

// OnOk asks this before it applies anything. The flag falls with the next edit that is in order,
// when the fields are refilled, and in EndBoundDrag.
bool TypedBoundsInverted() { return g_boundsInverted; }

}  // namespace overlay

extern "C" WORD AddPair(ThresholdDialogState FAR* s, short nPlane, short nFirst, short nLast) {
  ThresholdEdit& e = s->edits[nPlane];
  const short count = short(e.pairCount + 1);
  const DWORD size = DWORD(count) * sizeof(ThresholdPair);
  HGLOBAL h = e.pairs ? GlobalReAlloc(e.pairs, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                      : GlobalAlloc(GHND, size);
  if (!h) return SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOMEMORY), HWND(), 0);
  // A failed GlobalReAlloc leaves the old block valid, so the handle is replaced only once the new
  // one is known to exist.
  e.pairs = h;
  {
    PairLock pairs(h);
    if (!pairs.get()) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    // Count and selection move only after the lock has succeeded; a failed lock leaves spare room
    // in the block but no unfilled pair in the list.
    e.pairCount = count;
    e.currentPair = short(count - 1);
    const short first = Clip(nFirst, s->maxValue);
    // A last value below the first is raised to it: 80 and 20 give the pair 80 to 80.
    pairs.get()[e.currentPair] = ThresholdPair{first, std::max(first, Clip(nLast, s->maxValue))};
  }
  // ApplyThresholds rebuilds just the planes whose flag is exactly 1.
  e.changed = 1;
  RefreshThresholdDisplay(s);
  return RedrawPairs(s, TRUE);
}

// Fills the gap with the list's last pair instead of shifting the rest, so the order of pairs is
// not kept: deleting the first of 10-20, 30-40, 50-60 leaves 50-60, 30-40. Without a selected pair
// it does nothing and returns 0.
extern "C" WORD DeleteCurrentPair(ThresholdDialogState FAR* s, short nPlane) {
  ThresholdEdit& e = s->edits[nPlane];
  if (e.currentPair < 0 || !e.pairs) return 0;
  const short count = short(e.pairCount - 1);
  if (count < 0) return SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOMEMORY), HWND(), 0);
  {
    // The braces end this lock before the block is freed or resized below.
    PairLock pairs(e.pairs);
    if (!pairs.get()) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    if (e.currentPair < pairs.room(e.pairCount) && count < pairs.room(e.pairCount))
      pairs.get()[e.currentPair] = pairs.get()[count];
  }
  e.pairCount = count;
  if (count == 0) {
    // A block that someone still has locked is not freed; its handle stays, with a count of 0.
    if (!(GlobalFlags(e.pairs) & GMEM_LOCKCOUNT)) {
      GlobalFree(e.pairs);
      e.pairs = HGLOBAL();
    }
  } else if (HGLOBAL h = GlobalReAlloc(e.pairs, DWORD(count) * sizeof(ThresholdPair), GMEM_MOVEABLE)) {
    e.pairs = h;
  } else {
    // The deletion stands even so: the old, larger block is still valid and the count already
    // excludes the last entry.
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOMEMORY), HWND(), 0);
  }
  // The last remaining pair becomes current, or -1 when the list is empty.
  e.currentPair = short(count - 1);
  e.changed = 1;
  RefreshThresholdDisplay(s);
  return RedrawPairs(s, TRUE);
}

// Stores the value as given, with no clipping or order check, so callers must do both first.
// lpPairs must be the locked list of the current plane, since that plane is the one marked as
// changed.
extern "C" WORD SetPairBound(ThresholdDialogState FAR* s, ThresholdPair FAR* lpPairs, short nPair,
                             BOOL fUpper, short nValue) {
  if (fUpper)
    lpPairs[nPair].last = nValue;
  else
    lpPairs[nPair].first = nValue;
  Current(s).changed = 1;
  // Both displays are refreshed even if the first fails; the bar's error takes precedence in the
  // result.
  const WORD drawn = RedrawPairs(s, TRUE);
  const WORD shown = RefreshThresholdDisplay(s);
  return drawn ? drawn : shown;
}

// Reads both fields whichever one changed, and leaves their text as typed, even where the stored
// value was clipped.
extern "C" WORD OnBoundEdited(HWND hDlg, int idControl, ThresholdDialogState FAR* s) {
  char lower[32] = "", upper[32] = "";
  GetDlgItemText(hDlg, kLowerField, lower, sizeof lower);
  GetDlgItemText(hDlg, kUpperField, upper, sizeof upper);
  const overlay::TypedBounds t = overlay::ReadTypedBounds(lower, upper, s->maxValue);
  g_boundsInverted = false;
  ThresholdEdit& e = Current(s);
  switch (t.kind) {
    case overlay::TypedBoundsKind::DeletePair:
      return DeleteCurrentPair(s, s->current);
    case overlay::TypedBoundsKind::Inverted:
      // The user may be half way through typing: no pair, and no box.
      g_boundsInverted = true;
      return 0;
    case overlay::TypedBoundsKind::StorePair:
      break;
  }
  if (!e.pairs || e.pairCount <= 0 || e.currentPair < 0)
    return AddPair(s, s->current, t.first, t.last);
  PairLock pairs(e.pairs);
  if (!pairs.get() || e.currentPair >= pairs.room(e.pairCount))
    return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  ThresholdPair& p = pairs.get()[e.currentPair];
  // Both bounds are stored, not just the edited one, because an inverted state stores nothing. If
  // 90 is typed over an upper bound of 50 and the upper one is then changed to 95, the 90 must be
  // stored now too.
  p.first = t.first;
  p.last = t.last;
  const bool upperEdited = idControl == kUpperField;
  return SetPairBound(s, pairs.get(), e.currentPair, upperEdited, upperEdited ? t.last : t.first);
}

extern "C" void ShowCurrentPairInEdits(ThresholdDialogState FAR* s) {
  // Writing a field raises EN_CHANGE, which would run OnBoundEdited with one new and one old
  // bound. The former value is put back instead of 1, so a call during opening leaves the fields
  // dead.
  const short live = s->editsLive;
  s->editsLive = 0;
  g_boundsInverted = false;
  const ThresholdEdit& e = Current(s);
  bool shown = false;
  if (e.pairs && e.currentPair >= 0) {
    PairLock pairs(e.pairs);
    if (pairs.get() && e.currentPair < pairs.room(e.pairCount)) {
      WriteField(s->dialog, kLowerField, pairs.get()[e.currentPair].first);
      WriteField(s->dialog, kUpperField, pairs.get()[e.currentPair].last);
      shown = true;
    }
  }
  if (!shown) {
    // If the fields were live, two blanks would read as a request to delete the pair.
    SetDlgItemText(s->dialog, kLowerField, "");
    SetDlgItemText(s->dialog, kUpperField, "");
  }
  s->editsLive = live;
}

// The index is not checked here; the two calls below treat one out of range as no selection.
extern "C" WORD SelectPair(ThresholdDialogState FAR* s, short nIndex) {
  Current(s).currentPair = nIndex;
  ShowCurrentPairInEdits(s);
  return RedrawPairs(s, FALSE);
}

extern "C" WORD RedrawPairs(ThresholdDialogState FAR* s, BOOL fErase) {
  if (!s->bar) return 0;
  if (fErase) {
    // The bar's own painting is forced out first, as it would otherwise come later and cover the
    // pairs.
    InvalidateRect(s->bar, nullptr, TRUE);
    UpdateWindow(s->bar);
  }
  HDC hdc = GetDC(s->bar);
  if (!hdc) return SHOW_ERROR(IDS_OVERLAYNODC, HWND(), 0);
  const ThresholdEdit& e = Current(s);
  WORD result = 0;
  HBRUSH brush = CreateSolidBrush(e.fillColor);
  HPEN pen = brush ? CreatePen(PS_NULL, 0, 0) : HPEN();
  HGDIOBJ oldBrush = brush ? SelectObject(hdc, brush) : HGDIOBJ();
  HGDIOBJ oldPen = oldBrush && pen ? SelectObject(hdc, pen) : HGDIOBJ();
  // Each step above ran only if those before it succeeded, so the first null found here names the
  // step that failed.
  if (!brush)
    result = SHOW_ERROR(IDS_FILLNOBRUSH, HWND(), 0);
  else if (!oldBrush)
    result = SHOW_ERROR(IDS_FILLNOSELECT, HWND(), 0);
  else if (!pen)
    result = SHOW_ERROR(IDS_NOPAIRPEN, HWND(), 0);
  else if (!oldPen)
    result = SHOW_ERROR(IDS_NOPAIRPENSELECT, HWND(), 0);
  if (!result) {
    const RECT& r = s->barRect;
    const int h = r.bottom - r.top;
    // Four pixels of margin take in the focus frame, which reaches three beyond the pairs.
    // DrawFocusRect inverts pixels, so an old frame left standing would be cancelled by drawing it
    // again.
    RECT wide{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4};
    if (HBRUSH back = CreateSolidBrush(GetBkColor(hdc))) {
      FillRect(hdc, &wide, back);
      DeleteObject(back);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, e.labelColor);
    PairLock pairs(e.pairs);
    const short count = pairs.room(e.pairCount);
    if (e.pairs && !pairs.get()) {
      result = SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    } else if (count > 0) {
      auto draw = [&](const ThresholdPair& p) {
        // FillRect leaves out the right edge, hence the 1: a pair 10 to 10 still shows one column.
        RECT fill{s->originX + p.first, 0, s->originX + p.last + 1, h};
        FillRect(hdc, &fill, brush);
        char text[8];
        SetTextAlign(hdc, TA_LEFT | TA_BOTTOM);
        // The wsprintf argument fills text before TextOut is entered and supplies its length.
        TextOut(hdc, s->originX + p.first + 2, h, text, wsprintf(text, "%d", p.first));
        SetTextAlign(hdc, TA_RIGHT | TA_TOP);
        TextOut(hdc, s->originX + p.last - 2, 0, text, wsprintf(text, "%d", p.last));
      };
      // The current pair last, over any it overlaps.
      const short current = e.currentPair >= 0 && e.currentPair < count ? e.currentPair : -1;
      for (short i = 0; i < count; ++i)
        if (i != current) draw(pairs.get()[i]);
      if (current >= 0) {
        const ThresholdPair& p = pairs.get()[current];
        draw(p);
        RECT focus{s->originX + p.first - 3, -3, s->originX + p.last + 1 + 3, h + 3};
        DrawFocusRect(hdc, &focus);
      }
      SetTextAlign(hdc, TA_LEFT | TA_TOP);
    }
  }
  // The old objects go back first, because a brush or pen must not be deleted while selected into
  // a DC.
  if (oldPen) SelectObject(hdc, oldPen);
  if (oldBrush) SelectObject(hdc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
  ReleaseDC(s->bar, hdc);
  return result;
}

// Returns 0 when the message was handled, 1 when it was not used, and otherwise an error id. pt is
// in bar coordinates and may lie outside the bar during a drag.
extern "C" WORD OnBarMouse(UINT uMsg, HWND hDlg, POINT pt, ThresholdDialogState FAR* s) {
  ThresholdEdit& e = Current(s);
  if (!g_drag.active) {
    if (uMsg != WM_MOUSEMOVE && uMsg != WM_LBUTTONDOWN) return 1;
    bool upper = false;
    int hit = -1;
    {
      PairLock pairs(e.pairs);
      if (pairs.get()) {
        HDC hdc = GetDC(s->bar);
        hit = overlay::HitBoundLabel(pairs.get(), pairs.room(e.pairCount), s->originX,
                                     s->barRect.bottom - s->barRect.top, pt,
                                     [&](int v) { return LabelWidth(hdc, v); }, &upper);
        if (hdc) ReleaseDC(s->bar, hdc);
      }
    }
    if (uMsg == WM_MOUSEMOVE) {
      HCURSOR cursor = LoadCursor(HINSTANCE(), hit >= 0 ? IDC_SIZEWE : IDC_ARROW);
      // Windows restores the class cursor as the mouse moves, so SetCursor alone would not last.
      // CloseThresholdDialog puts the arrow back.
      SetClassWord(hDlg, GCW_HCURSOR, WORD(cursor));
      SetCursor(cursor);
      return 0;
    }
    if (hit < 0) return 1;
    // Selection comes before the capture, so a failure here leaves no drag half begun.
    if (WORD selected = SelectPair(s, short(hit))) return selected;
    SetCapture(hDlg);
    g_drag = Drag{true, short(hit), upper};
    return 0;
  }
  if (uMsg == WM_LBUTTONUP) {
    ReleaseCapture();
    g_drag = Drag{};
    if (s->histogram) {
      if (auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(s->histogram))) {
        if (HDC hdc = GetDC(g->graphWindow)) {
          DrawHistogramColorBar(g, hdc);
          ReleaseDC(g->graphWindow, hdc);
        }
        GlobalUnlock(s->histogram);
      }
    }
    return 0;
  }
  if (uMsg != WM_MOUSEMOVE) return 1;
  WORD result = 0;
  short value = 0;
  {
    PairLock pairs(e.pairs);
    if (!pairs.get() || g_drag.pair >= pairs.room(e.pairCount)) {
      result = SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    } else {
      ThresholdPair& p = pairs.get()[g_drag.pair];
      value = overlay::ClampDraggedBound(p, g_drag.upper, pt.x - s->originX, s->maxValue);
      // Moves that leave the clamped value as it was cost no redraw. With originX 12, a mouse at x
      // 112 means the value 100.
      if (value != (g_drag.upper ? p.last : p.first))
        result = SetPairBound(s, pairs.get(), g_drag.pair, g_drag.upper, value);
    }
  }
  if (result) {
    // The drag ends on an error; otherwise each further move would raise the message again.
    ReleaseCapture();
    g_drag = Drag{};
    return result;
  }
  const short live = s->editsLive;
  // The pair already holds the value, so the field's EN_CHANGE must not come back through
  // OnBoundEdited.
  s->editsLive = 0;
  WriteField(hDlg, g_drag.upper ? kUpperField : kLowerField, value);
  s->editsLive = live;
  return 0;
}

namespace overlay {

// Lets go of the capture only if a drag holds it, so it may be called at any time.
void EndBoundDrag() {
  if (g_drag.active) ReleaseCapture();
  g_drag = Drag{};
  g_boundsInverted = false;
}

}  // namespace overlay
