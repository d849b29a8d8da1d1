// The "Binary Filters" dialog: source and destination planes, the ten
// filters with their limits, iterations and edge speed, Apply with a
// progress box.
#include <percio.h>
#include <qz_box.h>

#include "binary_filter.h"
#include "errors.h"
#include "overlay_dialogs.h"
#include "overlay_internal.h"
#include "resource.h"
#include "state.h"
#include "utilities.h"
#include "workspace.h"

namespace {

// Arrives as the wParam of a WM_COMMAND and is compared after the control ids, so it must differ
// from all of them.
constexpr WPARAM kPaintDigits = overlay::kPaintPlaneDigits;
// The source, destination and filter ids each start a run of consecutive radio buttons, and a
// button's offset is the stored value: 511 - 509 makes the destination 2.
constexpr int kSource = 501, kDest = 509, kFilters = 536, kIterations = 527, kEdgeSpeed = 531;

// The fields are written when the dialog opens: those are no user edits.
bool g_filling = false;

// The digits over the labels 550 to 553, on patches shifted 3 pixels left
// and 3 down.
void PaintDigits(HWND hDlg) {
  RECT patches[4];
  POINT at[4];
  for (int i = 0; i < 4; ++i) {
    RECT r;
    GetWindowRect(GetDlgItem(hDlg, 550 + i), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(hDlg, &tl);
    ScreenToClient(hDlg, &br);
    // The top edge stays level with the label and only the bottom moves down: a label at (10,
    // 20)-(30, 40) gets the patch (7, 20)-(27, 43). The digit itself keeps the label's unshifted
    // corner.
    patches[i] = RECT{tl.x - 3, tl.y, br.x - 3, br.y + 3};
    at[i] = tl;
  }
  overlay::PaintPlaneDigits(hDlg, patches, at);
}

// The limits each filter radio sets: A (-1: edge speed + 2, 0xFFFF: left),
// B and whether it sets six iterations.
struct FilterChoice {
  // Held as int so that -1 and 0xFFFF stay distinct; in a WORD they would be the same value.
  int neighbourLimit, transitionLimit;
  bool sixPasses;
};
constexpr FilterChoice kChoices[10] = {
    {-1, 3, false}, {6, 3, false}, {7, 8, false}, {0xFFFF, 3, true}, {-1, 8, false},
    {7, 8, false},  {6, 3, false}, {0xFFFF, 3, true}, {0, 0, false}, {9, 0, false},
};

// Builds the table for the chosen filter, then runs the pass only if the build returned 0. The
// mode flags go up before the build, so both calls run with them set, and come down even after a
// failed build; one left at 1 would carry over into the next filter.
WORD RunChosenFilter() {
  FilterSettings& f = BinaryFilterSettings;
  const short a = short(f.neighbourLimit), b = short(f.transitionLimit);
  const short s = short(f.source), d = short(f.destination), n = short(f.iterations);
  WORD result = 0;
  switch (f.filter) {
    case 1:
      f.keepResidues = 1;
      result = BuildErosionTable(a, b);
      if (!result) result = RunSubfieldFilter(s, d, n);
      f.keepResidues = 0;
      break;
    case 3:
    case 7:
      f.preserveShape = 1;
      result = f.filter == 3 ? BuildErosionTable(a, b) : BuildDilationTable(a, b);
      if (!result) result = RunNeighbourhoodFilter(s, d, n);
      f.preserveShape = 0;
      break;
    case 4:
    case 5:
      result = BuildDilationTable(a, b);
      if (!result) result = RunNeighbourhoodFilter(s, d, n);
      break;
    case 6:
      f.dontMerge = 1;
      result = BuildDilationTable(a, b);
      if (!result) result = RunSubfieldFilter(s, d, n);
      f.dontMerge = 0;
      break;
    default:  // 0, 2, 8 and 9
      // Filter 9 passes 9 and 0 whatever limits are stored.
      result = BuildErosionTable(f.filter == 9 ? 9 : a, f.filter == 9 ? 0 : b);
      if (!result) result = RunNeighbourhoodFilter(s, d, n);
      break;
  }
  return result;
}

void Apply(HWND hDlg) {
  if (!ValidateDlgIntRange(hDlg, kIterations, 1, 100, IDS_BADITERATIONS)) return;
  if (!ValidateDlgIntRange(hDlg, kEdgeSpeed, 1, 5, IDS_BADEDGESPEED)) return;
  WORD error = 0;
  HWND box = CREATEPROGRESSBOX(hDlg, LoadStringRotating(IDS_FILTERTITLE), 27, &error);
  overlay::SetFilterProgressBox(box);
  RunChosenFilter();
  // Cleared before the box is destroyed, so the filter code is not left with a dead window handle.
  overlay::SetFilterProgressBox(HWND());
  if (box) DESTROYPROGRESSBOX(box);
}

}  // namespace

// Enables all four controls first, so that leaving filter 8 or 9 brings them back. Filters 0 and 4
// keep the edge speed because their neighbour limit is derived from it.
extern "C" void EnableFilterFields(HWND hDlg) {
  for (int id : {kIterations, kEdgeSpeed, 518, 530}) EnableWindow(GetDlgItem(hDlg, id), TRUE);
  const WORD filter = BinaryFilterSettings.filter;
  if (filter == 8 || filter == 9) {
    for (int id : {kIterations, kEdgeSpeed, 518, 530}) EnableWindow(GetDlgItem(hDlg, id), FALSE);
  } else if (filter != 0 && filter != 4) {
    EnableWindow(GetDlgItem(hDlg, kEdgeSpeed), FALSE);
    EnableWindow(GetDlgItem(hDlg, 530), FALSE);
  }
}

extern "C" BOOL BINFILTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  FilterSettings& f = BinaryFilterSettings;
  BOOL answer = FALSE;
  if (overlay::HandleDialogFrame(hDlg, uMsg, wParam, &answer)) return answer;
  switch (uMsg) {
    case WM_INITDIALOG: {
      ActivateLastImageWindow();
      {
        // The lock lives only in this block: it tests that the record can be locked before the
        // fields are filled.
        overlay::RecordLock rec(ActiveImageWindow);
        if (!rec) {
          overlay::ShowRecordLockFailure();
          return TRUE;
        }
      }
      g_filling = true;
      // The remainder keeps the id inside the group: a stored 12 checks button 538. The masks
      // below do the same for the four planes.
      CheckRadioButton(hDlg, kFilters, kFilters + 9, kFilters + (f.filter % 10));
      SetDlgItemInt(hDlg, kEdgeSpeed, f.edgeSpeed, FALSE);
      SetDlgItemInt(hDlg, kIterations, f.iterations, FALSE);
      CheckRadioButton(hDlg, kSource, kSource + 3, kSource + (f.source & 3));
      CheckRadioButton(hDlg, kDest, kDest + 3, kDest + (f.destination & 3));
      g_filling = false;
      EnableFilterFields(hDlg);
      PlaceDialogBesideImage(hDlg);
      QZInstallHelpHook(hInst, hDlg, 524);
      return TRUE;
    }
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  const int id = int(wParam);
  if (id >= kSource && id < kSource + 4) {
    f.source = WORD(id - kSource);
  } else if (id >= kDest && id < kDest + 4) {
    f.destination = WORD(id - kDest);
  } else if (id == kIterations) {
    // Text that is not a number reads as 0 and is stored as such; the lower bound of 1 in Apply is
    // there to stop it.
    if (!g_filling) f.iterations = WORD(GetDlgItemInt(hDlg, kIterations, nullptr, FALSE));
  } else if (id == kEdgeSpeed) {
    if (!g_filling) {
      f.edgeSpeed = WORD(GetDlgItemInt(hDlg, kEdgeSpeed, nullptr, FALSE));
      // The limit follows the speed for these two filters: speed 3 gives 5.
      if (f.filter == 0 || f.filter == 4) f.neighbourLimit = WORD(f.edgeSpeed + 2);
    }
  } else if (id >= kFilters && id < kFilters + 10) {
    const FilterChoice& c = kChoices[id - kFilters];
    f.filter = WORD(id - kFilters);
    // With edge speed 3, filters 0 and 4 get 5 and filter 1 gets 6, while 3 and 7 keep whatever
    // limit was stored before.
    if (c.neighbourLimit == -1)
      f.neighbourLimit = WORD(f.edgeSpeed + 2);
    else if (c.neighbourLimit != 0xFFFF)
      f.neighbourLimit = WORD(c.neighbourLimit);
    f.transitionLimit = WORD(c.transitionLimit);
    if (c.sixPasses) {
      f.iterations = 6;
      SetDlgItemInt(hDlg, kIterations, 6, FALSE);
    }
    EnableFilterFields(hDlg);
  } else if (id == 517) {
    Apply(hDlg);
  } else if (id == IDOK) {
    // SendMessage returns only once Apply has finished, so the dialog is still there as the
    // progress box's parent.
    SendMessage(hDlg, WM_COMMAND, 517, 0);
    EndDialog(hDlg, 1);
  } else if (id == IDCANCEL) {
    EndDialog(hDlg, 2);
  } else if (id == 524) {
    SendMessage(hWndFrame, 1044, 0, 57349);
  } else if (id == int(kPaintDigits)) {
    PaintDigits(hDlg);
  } else {
    return FALSE;
  }
  return TRUE;
}
