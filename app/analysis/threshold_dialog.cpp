// "Threshold Image": each overlay plane's intervals of grey values (or
// colour ranks) edited over the image's histogram, shown live in the image
// palette, and built into the changed planes at OK.
#include <palette.h>
#include <pixor.h>
#include <qz_box.h>

#include "commands.h"
#include "errors.h"
#include "histogram.h"
#include "luts.h"
#include "overlay_internal.h"
#include "resource.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "threshold.h"
#include "utilities.h"

namespace {

constexpr int kHistogram = 153;
constexpr int kBar = 154;
constexpr int kPlanes = 171;
constexpr int kLowerField = 172;
constexpr int kUpperField = 173;
constexpr int kAdd = 163;
constexpr int kDelete = 167;
constexpr int kLoad = 101;
constexpr int kSave = 102;
constexpr int kHelp = 158;
constexpr WPARAM kHelpTopic = 0xC000;

// The dialog procedure uses this single state for every message, so just one threshold dialog can
// be open at a time.
ThresholdDialogState g_state;
// Set once all parts of the state have been prepared and cleared when they are freed; messages
// arriving outside that span are left to the default handling.
bool g_open = false;
// Slots 0 to 3 are hidden while the dialog is open: a preparation that
// fails after that must show them again.
bool g_slotsSaved = false;

// The histogram record locked for the life of the object.
class GraphLock {
 public:
  explicit GraphLock(HGLOBAL h) : h_(h), g_(h ? static_cast<LPHISTOGRAMGRAPH>(GlobalLock(h)) : nullptr) {}
  ~GraphLock() {
    // Unlocks only what was really locked, so the lock count stays balanced after a failure.
    if (g_) GlobalUnlock(h_);
  }
  GraphLock(const GraphLock&) = delete;
  GraphLock& operator=(const GraphLock&) = delete;
  LPHISTOGRAMGRAPH operator->() const { return g_; }
  explicit operator bool() const { return g_ != nullptr; }

 private:
  HGLOBAL h_;
  LPHISTOGRAMGRAPH g_;
};

// A COLORREF holds red in its lowest byte, so the four defaults are red, green, blue and yellow.
COLORREF DefaultFill(int i) {
  static const COLORREF kFills[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF};
  if (i < 4) return kFills[i];
  return DefaultFill(i - 1) + 100;
}

// Green for plane 0 and dark red for plane 2 stand out from the red and blue default fills of
// those planes; the others get black.
COLORREF LabelColor(int i) {
  switch (i) {
    case 0:
      return 0x0000FF00;
    case 2:
      return 0x000000C8;
    default:
      return 0;
  }
}

void RedrawColorBar(const ThresholdDialogState& s) {
  GraphLock g(s.histogram);
  if (!g || !g->colourBar) return;
  if (HDC hdc = GetDC(g->graphWindow)) {
    DrawHistogramColorBar(g.operator->(), hdc);
    ReleaseDC(g->graphWindow, hdc);
  }
}

// The histogram and the pairs, after the dialog itself has painted.
void PaintGraphAndBar(ThresholdDialogState& s) {
  {
    GraphLock g(s.histogram);
    if (!g) return;
    // The window is made to paint itself now, so that its background does not later wipe out the
    // graph drawn next.
    InvalidateRect(g->graphWindow, nullptr, TRUE);
    UpdateWindow(g->graphWindow);
    DrawHistogramGraph(g.operator->());
  }
  RedrawPairs(&s, TRUE);
}

// Does nothing unless the slots are hidden, and clears the flag once they are back, so it can be
// called on any way out. If the record cannot be locked the flag stays set.
void RestoreSavedSlots(ThresholdDialogState& s) {
  if (!g_slotsSaved) return;
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  for (int i = 0; i < THRESHOLD_EDITS; ++i) rec->Ovl[i] = s.savedSlots[i];
  g_slotsSaved = false;
}

void ChangePlane(HWND hDlg, ThresholdDialogState& s) {
  const LRESULT picked = SendDlgItemMessage(hDlg, kPlanes, CB_GETCURSEL, 0, 0);
  // CB_ERR is negative and falls out here, as does picking the plane that is already shown.
  if (picked < 0 || picked >= THRESHOLD_EDITS || picked == s.current) return;
  const short previous = s.current;
  s.edits[previous].selected = 0;
  s.current = short(picked);
  s.edits[s.current].selected = 1;
  ShowCurrentPairInEdits(&s);
  RedrawPairs(&s, TRUE);
  // If the palette cannot show the new plane, everything done above is undone in the same order:
  // the selected flags, the current index, the fields and the bar.
  if (RefreshThresholdDisplay(&s)) {
    SHOW_ERROR(IDS_NOOVERLAYCHANGE, HWND(), 0);
    s.edits[s.current].selected = 0;
    s.current = previous;
    s.edits[previous].selected = 1;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call ChangePlane again.
    SendDlgItemMessage(hDlg, kPlanes, CB_SETCURSEL, WPARAM(previous), 0);
    ShowCurrentPairInEdits(&s);
    RedrawPairs(&s, TRUE);
    RefreshThresholdDisplay(&s);
  }
}

void LoadPairs(HWND hDlg, ThresholdDialogState& s) {
  ThresholdEdit& e = s.edits[s.current];
  WORD loaded = 0;
  {
    GraphLock g(s.histogram);
    if (!g) {
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return;
    }
    loaded = LoadThresholdDialog(hDlg, &e.pairCount, &e.pairs, s.paletteCopy,
                                 g->positionToIndex, g->isMono);
  }
  // A nonzero result ends the load here, before the plane is marked as changed or its selection
  // moved.
  if (loaded) return;
  e.changed = 1;
  // The last loaded pair is selected; an empty list gives -1, which blanks the fields.
  e.currentPair = short(e.pairCount - 1);
  ShowCurrentPairInEdits(&s);
  RedrawPairs(&s, TRUE);
  RefreshThresholdDisplay(&s);
}

void SavePairs(HWND hDlg, ThresholdDialogState& s) {
  ThresholdEdit& e = s.edits[s.current];
  if (e.pairCount <= 0 || !e.pairs) {
    WarningBox(IDS_NOTHRESHOLDPAIR, nullptr);
    return;
  }
  GraphLock g(s.histogram);
  if (!g) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return;
  }
  // The palette as the image had it: the live display has recoloured the
  // image's own.
  SaveThresholdDialog(hDlg, &e.pairCount, &e.pairs, s.paletteCopy, g->positionToIndex,
                      g->isMono);
}

void EndWith(HWND hDlg, ThresholdDialogState& s, int result) {
  // Closing comes before EndDialog because it still uses the dialog window to reset the class
  // cursor. It also clears g_open, so late messages no longer reach the freed state.
  CloseThresholdDialog(&s);
  EndDialog(hDlg, result);
}

void OnOk(HWND hDlg, ThresholdDialogState& s) {
  // The fields show bounds that were never stored, so going on would apply something other than
  // what the user sees.
  if (overlay::TypedBoundsInverted()) {
    WarningBox(IDS_BOUNDSINVERTED, nullptr);
    SetFocus(GetDlgItem(hDlg, kLowerField));
    return;
  }
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return;
  }
  const short applied = ApplyThresholds(&s, rec->Ovl);
  rec.Unlock();
  // A plane the user chose not to overwrite is no loss and gets no warning. Whatever the result,
  // the dialog closes.
  if (applied && applied != IDS_THRESHOLDINUSE) WarningBox(IDS_OVERLAYINFOLOST, nullptr);
  EndWith(hDlg, s, IDOK);
  InvalidateRect(ActiveImageWindow, nullptr, FALSE);
}

void OnCancel(HWND hDlg, ThresholdDialogState& s) {
  // No plane has been built before OK, so putting the slots back and closing, which returns the
  // palette, undoes the session.
  RestoreSavedSlots(s);
  EndWith(hDlg, s, IDCANCEL);
  InvalidateRect(ActiveImageWindow, nullptr, FALSE);
}

}  // namespace

namespace overlay {

ThresholdDialogState* OpenThresholdEditor() { return g_open ? &g_state : nullptr; }

}  // namespace overlay

// Turns each slot's value set, 256 bits in eight DWORDs, into a list of pairs. Failures leave the
// loop by break, not return, so that the DC is still released.
extern "C" short LoadThresholdsFromOverlays(HGLOBAL hHistogram, BOOL fMono, short nCount,
                                            ThresholdEdit FAR* lpEdits,
                                            const OverlaySlot FAR* lpSlots,
                                            ThresholdDialogState FAR* lpState) {
  HDC hdc = GetDC(lpState->bar);
  if (!hdc) {
    SHOW_ERROR(IDS_OVERLAYNODC, HWND(), 0);
    return -1;
  }
  short result = 0;
  for (short i = 0; i < nCount && i < THRESHOLD_EDITS; ++i) {
    ThresholdEdit& e = lpEdits[i];
    const OverlaySlot& slot = lpSlots[i];
    e.planeAtOpen = slot.plane;
    e.changed = 0;
    // A slot colour of 0 counts as unset and takes the plane's default.
    e.fillColor = GetNearestColor(hdc, slot.color ? slot.color : DefaultFill(i));
    e.pairCount = 0;
    // Count and handle are cleared before anything can fail, so closing after an error does not
    // free a stale handle.
    e.pairs = HGLOBAL();
    if (slot.plane) {
      DWORD set[8];
      for (int k = 0; k < 8; ++k) set[k] = slot.valueSet[k];
      // Grey images use their values directly. For others, neighbouring palette indices need not
      // be neighbours on the histogram, so the set is reordered by rank before runs are sought.
      if (!fMono) {
        GraphLock g(hHistogram);
        if (!g) {
          SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
          result = -1;
          break;
        }
        // Palette indices to ranks: the editor works on ranks.
        DWORD byRank[8];
        MapValueSet(g->indexToPosition, set, byRank);
        for (int k = 0; k < 8; ++k) set[k] = byRank[k];
      }
      if (ValueSetToPairs(set, &e.pairCount, &e.pairs)) {
        result = -1;
        break;
      }
    }
    // A slot without a plane has no pairs and so gets -1, no selection.
    e.currentPair = short(e.pairCount - 1);
  }
  ReleaseDC(lpState->bar, hdc);
  return result;
}

// Returns 0, or a negated message id after the error has been shown. It frees nothing on failure:
// WM_INITDIALOG then restores the slots and closes, which releases whatever had been made.
extern "C" short OpenThresholdDialog(ThresholdDialogState FAR* s, HWND hDlg) {
  SetStatusText("");
  *s = ThresholdDialogState{};
  g_slotsSaved = false;
  s->editsLive = 0;
  s->dialog = hDlg;
  s->editCount = THRESHOLD_EDITS;
  s->current = 0;
  for (short k = 0; k < THRESHOLD_EDITS; ++k) {
    const LRESULT added = SendDlgItemMessage(hDlg, kPlanes, CB_ADDSTRING, 0,
                                             LPARAM(reinterpret_cast<uintptr_t>(OverlayNames(k))));
    if (added == CB_ERR || added == CB_ERRSPACE) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOMEMORY), HWND(), 0);
      return -IDS_INTERNALERROR;
    }
  }
  SendDlgItemMessage(hDlg, kPlanes, CB_SETCURSEL, 0, 0);
  s->histogramControl = GetDlgItem(hDlg, kHistogram);
  s->bar = GetDlgItem(hDlg, kBar);
  if (!s->histogramControl || !s->bar) {
    SHOW_ERROR(IDS_NODIALOGCONTROL, HWND(), 0);
    return -IDS_NODIALOGCONTROL;
  }
  GetClientRect(s->bar, &s->barRect);
  HWND w = ActiveImageWindow;
  overlay::RecordLock rec(w);
  if (!rec) {
    overlay::ShowRecordLockFailure();
    return -IDS_NOLOCKIMAGE;
  }
  // The graph's counts point into the record: it stays locked meanwhile.
  short made = CreateHistogramGraph(&s->histogram, HISTOGRAM_MODE_THRESHOLD, hDlg, kHistogram,
                                    rec->histogram, 0);
  if (made >= 0) made = UpdateHistogramGraph(s->histogram, rec->hbi);
  if (made < 0) return made;
  BOOL mono = TRUE;
  {
    GraphLock g(s->histogram);
    if (!g) {
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return -IDS_CANTLOCK;
    }
    mono = g->isMono;
  }
  if (LoadThresholdsFromOverlays(s->histogram, mono, THRESHOLD_EDITS, s->edits, rec->Ovl, s) < 0)
    return -IDS_INTERNALERROR;
  short error = 0;
  // The live display recolours the image's own palette, so this copy is what gives the colours
  // back at closing and what loading and saving pairs work with.
  s->paletteCopy = rec->hpal ? COPYGDIPALETTE(rec->hpal, &error) : HPALETTE();
  if (!s->paletteCopy) {
    SHOW_ERROR(IDS_NOPALETTECOPY, HWND(), 0);
    return -IDS_NOPALETTECOPY;
  }
  s->logPalette = LOGPALFROMDIB(rec->hbi);
  if (!s->logPalette) {
    SHOW_ERROR(IDS_NOLOGPALETTE, HWND(), 0);
    return -IDS_NOLOGPALETTE;
  }
  {
    GraphLock g(s->histogram);
    if (!g) {
      SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
      return -IDS_CANTLOCK;
    }
    s->colorBar = CreateHistogramColorBar(g.operator->(), g->entries);
    if (!s->colorBar) {
      SHOW_ERROR(IDS_NULLDIB, HWND(), 0);
      return -IDS_NULLDIB;
    }
    // The highest value a bound may take: 256 entries give 255. Clipping in the bar code relies on
    // it.
    s->maxValue = short(g->entries - 1);
  }
  for (int i = 0; i < THRESHOLD_EDITS; ++i) {
    // The slot is saved before its visible flag is cleared, so the copy keeps the state the user
    // had.
    s->savedSlots[i] = rec->Ovl[i];
    rec->Ovl[i].visible = 0;
  }
  g_slotsSaved = true;
  for (int i = 0; i < THRESHOLD_EDITS; ++i) s->edits[i].selected = i == s->current;
  rec.Unlock();
  // From here on messages are handled, including those that arrive while the notice below is up.
  g_open = true;
  InvalidateRect(w, nullptr, FALSE);
  if (GetWordSetting(SettingNoviceWarnings))
    MessageBox(hDlg, LoadStringRotating(IDS_THRESHOLDNOVICE), szCaption,
               MB_OK | MB_ICONINFORMATION);
  ShowCurrentPairInEdits(s);
  RefreshThresholdDisplay(s);
  RedrawColorBar(*s);
  {
    GraphLock g(s->histogram);
    POINT origin{g ? g->plotLeft : 0, 0};
    // Converts the plot's left edge from the histogram control to the bar, so that value 0 lies
    // under the same column in both. With plotLeft 20 and the bar starting 10 pixels further left,
    // originX is 30.
    MapWindowPoints(s->histogramControl, s->bar, &origin, 1);
    s->originX = short(origin.x);
  }
  for (int i = 0; i < THRESHOLD_EDITS; ++i) s->edits[i].labelColor = LabelColor(i);
  PlaceDialogBesideImage(hDlg);
  RedrawPairs(s, TRUE);
  // Last, so that filling the fields during preparation is not taken for typing.
  s->editsLive = 1;
  QZInstallHelpHook(hInst, hDlg, kHelp);
  return 0;
}

extern "C" WORD RefreshThresholdDisplay(ThresholdDialogState FAR* s) {
  GraphLock g(s->histogram);
  if (!g) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  // ShowThresholdInPalette returning false becomes an error id here, with no message from this
  // function; ChangePlane uses it to go back to the former plane.
  if (!ShowThresholdInPalette(g->positionToIndex, g->isMono, s)) return IDS_INTERNALERROR;
  return 0;
}

// lpSlots must be the slots of the active image's record, because MakeThresholdOverlay reads the
// value set from there. Returns 0, -1 if a lock failed, or the id of what went wrong.
extern "C" short ApplyThresholds(ThresholdDialogState FAR* s, OverlaySlot FAR* lpSlots) {
  GraphLock g(s->histogram);
  if (!g) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return -1;
  }
  // Held across the loop, as MakeThresholdOverlay gives up its own lock while it asks whether to
  // overwrite.
  overlay::RecordLock rec(ActiveImageWindow);
  if (!rec) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return -1;
  }
  // The slots return to their state at opening first, so planes that were not edited keep their
  // visibility. With the flag cleared, a later RestoreSavedSlots cannot undo the new planes.
  for (int i = 0; i < THRESHOLD_EDITS; ++i) lpSlots[i] = s->savedSlots[i];
  g_slotsSaved = false;
  short result = 0;
  for (short i = 0; i < THRESHOLD_EDITS; ++i) {
    const ThresholdEdit& e = s->edits[i];
    if (e.changed != 1) continue;
    DWORD kept[8];
    // The new value set has to be in the slot before the build, so the old one is kept here to go
    // back if no plane comes of it.
    for (int k = 0; k < 8; ++k) kept[k] = lpSlots[i].valueSet[k];
    // Pairs hold ranks on images that are not mono, and must be mapped back to palette indices
    // before pixels are compared.
    const short written =
        g->isMono ? short(PairsToValueSet(lpSlots[i].valueSet, e.pairCount, e.pairs))
                  : PairsToMappedValueSet(lpSlots[i].valueSet, e.pairCount, e.pairs,
                                          g->positionToIndex);
    if (written) {
      result = written;
      break;
    }
    result = short(MakeThresholdOverlay(i, s->dialog));
    if (result) {
      for (int k = 0; k < 8; ++k) lpSlots[i].valueSet[k] = kept[k];
      // A refusal skips this plane alone, while other failures stop the loop and leave planes
      // already built in place. If planes 0 and 2 were edited and plane 0 is refused, plane 2 is
      // still built and, on success, the result is 0.
      if (result == IDS_THRESHOLDINUSE) continue;
      break;
    }
    lpSlots[i].visible = 1;
  }
  return result;
}

// Also runs after a failed opening, so handles are tested before they are freed, then cleared so
// that a second call does not free them twice.
extern "C" void CloseThresholdDialog(ThresholdDialogState FAR* s) {
  s->editsLive = 0;
  overlay::EndBoundDrag();
  if (s->paletteCopy) {
    // The image's own colours back; what the live display left goes.
    SetImageWindowInfo(ActiveImageWindow, DWORD(WORD(s->paletteCopy)), IWI_HPAL);
    s->paletteCopy = HPALETTE();
    InvalidateRect(ActiveImageWindow, nullptr, FALSE);
  }
  DestroyHistogramGraph(&s->histogram);
  for (ThresholdEdit& e : s->edits) {
    if (e.pairs) GlobalFree(e.pairs);
    e.pairs = HGLOBAL();
    e.pairCount = 0;
    e.currentPair = -1;
  }
  if (s->logPalette) GlobalFree(s->logPalette);
  if (s->colorBar) GlobalFree(s->colorBar);
  s->logPalette = s->colorBar = HGLOBAL();
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  // The cursor belongs to the window class, so a resize cursor left by the bar would otherwise
  // outlast this dialog.
  if (s->dialog) SetClassWord(s->dialog, GCW_HCURSOR, WORD(arrow));
  SetCursor(arrow);
  g_open = false;
}

extern "C" BOOL MAKEBINARYDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ThresholdDialogState& s = g_state;
  switch (uMsg) {
    case WM_INITDIALOG:
      if (OpenThresholdDialog(&s, hDlg) < 0) {
        // Opening may fail before or after the slots were hidden; the call sorts that out by its
        // own flag.
        RestoreSavedSlots(s);
        EndWith(hDlg, s, IDCANCEL);
        InvalidateRect(ActiveImageWindow, nullptr, FALSE);
      }
      return TRUE;
    case WM_PAINT: {
      if (!g_open) break;
      PAINTSTRUCT ps;
      // The empty pair marks the dialog's area as painted, without which WM_PAINT would keep
      // coming; the drawing then goes to the child windows.
      BeginPaint(hDlg, &ps);
      EndPaint(hDlg, &ps);
      PaintGraphAndBar(s);
      return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      if (!g_open) break;
      // The casts keep the sign, as a captured mouse can be left of or above the dialog: 0xFFF6
      // must be -10, not 65526.
      POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
      MapWindowPoints(hDlg, s.bar, &pt, 1);
      OnBarMouse(uMsg, hDlg, pt, &s);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!g_open) break;
      const int id = LOWORD(wParam);
      // In the 16-bit form of WM_COMMAND the notification code is the high word of lParam.
      const WORD code = HIWORD(lParam);
      switch (id) {
        case kLowerField:
        case kUpperField:
          // editsLive tells the user's typing from text the program has written itself.
          if (code == EN_CHANGE && s.editsLive) OnBoundEdited(hDlg, id, &s);
          return TRUE;
        case kPlanes:
          if (code == CBN_SELCHANGE) ChangePlane(hDlg, s);
          return TRUE;
        case kAdd:
          // A new pair spans the whole range, to be narrowed by typing or dragging.
          AddPair(&s, s.current, 0, s.maxValue);
          ShowCurrentPairInEdits(&s);
          return TRUE;
        case kDelete:
          DeleteCurrentPair(&s, s.current);
          ShowCurrentPairInEdits(&s);
          return TRUE;
        case kLoad:
          LoadPairs(hDlg, s);
          return TRUE;
        case kSave:
          SavePairs(hDlg, s);
          return TRUE;
        case IDOK:
          OnOk(hDlg, s);
          return TRUE;
        case IDCANCEL:
          OnCancel(hDlg, s);
          return TRUE;
        case kHelp:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      break;
    }
    case WM_CLOSE:
      if (!g_open) break;
      OnCancel(hDlg, s);
      return TRUE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      break;
  }
  return FALSE;
}
