// The histogram window: the active grey image's counts as a graph, stored
// on request into a worksheet column.
#include "commands.h"
#include "errors.h"
#include "histogram.h"
#include "image_record.h"
#include "state.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <pixor.h>
#include <qz_box.h>
#include <qz_real.h>

namespace {

// One graph for the whole program, null while there is none; the handlers test it before use, as
// messages can arrive when no graph exists.
HGLOBAL g_graph;
// FALSE until the first update succeeds; OnPaint draws nothing before that.
BOOL g_ready;

HGLOBAL ActiveHbi() { return HGLOBAL(WORD(GetImageWindowInfo(ActiveImageWindow, IWI_HBI))); }

// The dialog ends with 2 here as it does on cancel, so its result does not tell a failure from a
// normal close.
void Fail(HWND hDlg) {
  SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
  DestroyHistogramGraph(&g_graph);
  EndDialog(hDlg, 2);
}

BOOL OnInitDialog(HWND hDlg) {
  g_graph = HGLOBAL();
  g_ready = FALSE;
  if (!FIS8BPPMONODIB(ActiveHbi())) {
    SHOW_ERROR(IDS_NEED8BITMONO, HWND(), 0);
    EndDialog(hDlg, 2);
    return TRUE;
  }
  // Making the graph is no change of the image.
  const DWORD modified = GetImageWindowInfo(ActiveImageWindow, IWI_MODIFIED);
  LPIMAGEPRIVDATA image = LockImageRecord(ActiveImageWindow);
  if (!image) {
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    EndDialog(hDlg, 2);
    return TRUE;
  }
  const short created = CreateHistogramGraph(&g_graph, HISTOGRAM_MODE_WINDOW, hDlg,
                                             IDD_HISTOGRAM_GRAPH, image->histogram, 0);
  UnlockImageRecord(ActiveImageWindow);
  // The flag is put back before the result is looked at, so a failed creation leaves it as it was
  // too.
  SetImageWindowInfo(ActiveImageWindow, modified, IWI_MODIFIED);
  if (created) {
    Fail(hDlg);
    return TRUE;
  }
  // Posted, not sent: the update then starts after the dialog has finished initialising, through
  // the same IDOK path as a later one.
  PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  QZInstallHelpHook(hInst, hDlg, IDD_HISTOGRAM_HELP);
  return TRUE;
}

void OnPaint(HWND hDlg) {
  PAINTSTRUCT ps;
  // The empty paint pair marks the window as painted; without it Windows would keep sending
  // WM_PAINT. The graph is drawn afterwards, outside this pair.
  BeginPaint(hDlg, &ps);
  EndPaint(hDlg, &ps);
  if (!g_graph) return;
  auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(g_graph));
  if (!g) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    DestroyHistogramGraph(&g_graph);
    EndDialog(hDlg, 2);
    return;
  }
  // The "To Column:" field is the user's from the start on: a typed column
  // survives repaints.
  const short drawn = g_ready ? RedrawHistogramGraph(g) : 0;
  // The lock goes before Fail, which destroys the block.
  GlobalUnlock(g_graph);
  if (drawn < 0) Fail(hDlg);
}

}  // namespace

extern "C" WORD StoreHistogramColumn(HGLOBAL hGraph) {
  auto* g = static_cast<LPHISTOGRAMGRAPH>(GlobalLock(hGraph));
  if (!g) {
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return 0;
  }
  struct Unlock {
    HGLOBAL h;
    ~Unlock() { GlobalUnlock(h); }
  } unlock{hGraph};
  // The column is checked before the worksheet is asked for, so a bad entry stops here with the
  // focus back in its field.
  if (!ValidateColumnField(g->dialog, IDD_HISTOGRAM_COLUMN, IDS_BADHISTCOLUMN)) {
    SetFocus(GetDlgItem(g->dialog, IDD_HISTOGRAM_COLUMN));
    return 0;
  }
  const UINT column = GetDlgItemInt(g->dialog, IDD_HISTOGRAM_COLUMN, nullptr, FALSE);
  if (!EnsureDataWorksheet()) return 0;
  const WORD n = WORD(g->entries > 0 && g->entries <= HISTOGRAM_BINS ? g->entries : 0);
  // With n at 0 one element is still allocated, since a movable block of zero bytes cannot be
  // locked and would look like a failure.
  HGLOBAL hValues = GlobalAlloc(GMEM_MOVEABLE, DWORD(n ? n : 1) * sizeof(QZREAL));
  auto* values = hValues ? static_cast<QZREAL*>(GlobalLock(hValues)) : nullptr;
  if (!values) {
    if (hValues) GlobalFree(hValues);
    SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
    return 0;
  }
  for (WORD i = 0; i < n; ++i) values[i] = QZRealFromLongDouble(g->counts[i]);
  // The field counts columns from 1 and the call from 0: column 3 is passed as 2.
  const WORD written = WORD(WriteColumnValues(WORD(column - 1), values, n, "Histogram"));
  GlobalUnlock(hValues);
  GlobalFree(hValues);
  return written;
}

extern "C" BOOL HISTOGRAMDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg);
    case WM_PAINT:
      OnPaint(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          if (!g_graph) return TRUE;
          BeginWaitCursor();
          // A failed update leaves the dialog open and g_ready as it was, so OnPaint goes on
          // redrawing if an earlier update succeeded.
          const short updated = UpdateHistogramGraph(g_graph, ActiveHbi());
          if (updated < 0)
            SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
          else
            g_ready = TRUE;
          EndWaitCursor();
          SetFocus(hDlg);
          return TRUE;
        }
        case IDD_HISTOGRAM_STORE:
          if (g_graph) StoreHistogramColumn(g_graph);
          return TRUE;
        case IDD_HISTOGRAM_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, HELP_HISTOGRAM);
          return TRUE;
        case IDCANCEL:
          DestroyHistogramGraph(&g_graph);
          EndDialog(hDlg, 2);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      DestroyHistogramGraph(&g_graph);
      return FALSE;
  }
  return FALSE;
}
