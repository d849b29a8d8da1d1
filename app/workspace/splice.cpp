// Image splicing: the pair dialog, the collection of the two registration
// points through a mouse handler and a modeless point box, and the join.
#include "splice.h"

#include "commands.h"
#include "errors.h"
#include "files_ids.h"
#include "frame.h"
#include "image_ops.h"
#include "image_record.h"
#include "image_windows.h"
#include "pixel_passes.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"

#include <dib_lock.h>
#include <palette.h>
#include <pixor.h>
#include <qz_box.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Joins two 8-bit images so that a point picked in one falls on a point picked in the other.
// RunSplice shows the pair dialog, whose OK stores both windows in g_request; CollectSplicePoint
// then opens a modeless box and takes over the mouse handler for one click. EndSplicePointStep
// closes that step and starts the second, after which Splice builds the result and puts it in
// place of the bottom window. The steps share the file's globals, so only one splice can be under
// way. Cancelling a point step returns to the pair dialog.
const long kHelpTopic = 55302L;
const LONG kLargestSide = 32767;

// The pair and the two points, from the pair dialog to the join.
struct SpliceRequest {
  HWND windows[2];  // top, bottom
  POINT points[2];  // in image pixels, y from the bottom row
};

SpliceRequest g_request;
// 0 while the top point is wanted, 1 for the bottom point and 2 when both steps are over. A
// cancelled step is counted too, so g_cancelled must be read with it.
int g_pointsTaken;
BOOL g_cancelled;
HWND g_pointBox;
MouseHandler g_previousHandler;

HGLOBAL DisplayDib(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB))); }
HGLOBAL ProcessingDib(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))); }

bool IsClientChild(HWND w) { return w && IsWindow(w) && GetParent(w) == hWndMDIClient; }

void AxisLayout(LONG p0, LONG p1, LONG topSize, LONG bottomSize, LONG* topOffset, LONG* bottomOffset,
                LONG* size) {
  // Shifts both images so that the smaller origin is 0 and the points coincide. With p0 = 10, p1 =
  // 30 and both sizes 100, d is -20, the offsets are 20 and 0, both points land on 30 and the size
  // is 99 + 20 + 1 = 120.
  const LONG d = p0 < p1 ? p0 - p1 : 0;
  *topOffset = -d;
  *bottomOffset = p0 - p1 - d;
  // The far edge is the top image's unless the bottom reaches further past its point: p0 = 90, p1
  // = 10 and sizes of 100 give 99 + (90 - 10) = 179, so a size of 180.
  LONG far = topSize - 1;
  if (bottomSize - p1 > topSize - p0) far += (bottomSize - p1) - (topSize - p0);
  *size = far - d + 1;
}

// Back to the pair dialog after a cancel or a closed window.
void BackToPairDialog() {
  // Must be set before the step ends, or EndSplicePointStep would go on to the second point. The
  // command is posted, so it runs only after the current dialog or mouse message has been dealt
  // with.
  g_cancelled = TRUE;
  EndSplicePointStep();
  PostMessage(hWndFrame, WM_COMMAND, 3012, 0);
}

void EnableTools(BOOL enable) {
  EnableToolbar(enable, TRUE);
  EnableToolbox(enable, TRUE);
  EnableAnnotationToolButtons(enable);
  EnableMenuBar(hWndFrame, enable, FALSE, FALSE);
}

void ShowPosition(LONG x, LONG y) { SetStatusText(LoadStringRotating(IDS_SPLICEPOSITION), int(x), int(y)); }

void Splice() {
  HWND top = g_request.windows[0], bottom = g_request.windows[1];
  // The point box is modeless, so either window may have been closed since its click. The step has
  // already ended here, which is why BackToPairDialog is not used: it would end it a second time.
  if (!IsClientChild(top) || !IsClientChild(bottom)) {
    SHOW_ERROR(IDS_SPLICECLOSED, HWND(), 0);
    g_cancelled = TRUE;
    PostMessage(hWndFrame, WM_COMMAND, 3012, 0);
    return;
  }
  HWND before = ActiveImageWindow;
  HGLOBAL result = SpliceDibs(DisplayDib(top), g_request.points[0], DisplayDib(bottom), g_request.points[1],
                              HPALETTE(WORD(GetImageWindowInfo(bottom, IWI_HPAL))));
  if (!result) return;
  std::vector<HWND> earlier;
  for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) earlier.push_back(w);
  // A non-zero answer leaves the result with this function to free; after success it is no longer
  // freed here.
  if (ReplaceImageWindow(bottom, result) != 0) {
    GlobalFree(result);
    ActiveImageWindow = before;
    return;
  }
  // The new window holds the result; closing the old one may have made
  // another window active.
  for (HWND w = GetWindow(hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (IsImageWindow(w) && std::find(earlier.begin(), earlier.end(), w) == earlier.end()) {
      SendMessage(w, WM_SYSCOMMAND, IDM_OPTIMIZESIZE, 0);
      break;
    }
}

}  // namespace

BOOL ComputeSpliceLayout(POINT top, POINT bottom, LONG tw, LONG th, LONG bw, LONG bh,
                         SpliceLayout* layout) {
  // Worked out in 32 bits: the sides of two wide images pass 16 bits.
  SpliceLayout l{};
  AxisLayout(top.x, bottom.x, tw, bw, &l.topX, &l.bottomX, &l.width);
  AxisLayout(top.y, bottom.y, th, bh, &l.topY, &l.bottomY, &l.height);
  // Two images 20000 wide that share one column would make 39999 and are refused; the caller's
  // layout is then left untouched.
  if (l.width < 1 || l.height < 1 || l.width > kLargestSide || l.height > kLargestSide) return FALSE;
  *layout = l;
  return TRUE;
}

// The caller owns the returned DIB, and the inputs are not freed here. The top's pixel values are
// copied unchanged and take their colours from the bottom's table.
extern "C" HGLOBAL SpliceDibs(HGLOBAL hTop, POINT top, HGLOBAL hBottom, POINT bottom, HPALETTE hpalBottom) {
  BITMAPINFOHEADER bt{}, bb{};
  if (!DIBINFO(hBottom, &bb)) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_DIBCORRUPTED), HWND(), 0);
    return HGLOBAL();
  }
  if (!DIBINFO(hTop, &bt) || bt.biBitCount != 8 || bb.biBitCount != 8) {
    SHOW_ERROR(IDS_SPLICE8BITS, HWND(), 0);
    return HGLOBAL();
  }
  SpliceLayout l{};
  if (!ComputeSpliceLayout(top, bottom, bt.biWidth, bt.biHeight, bb.biWidth, bb.biHeight, &l)) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HGLOBAL();
  }
  // Made after the bottom DIB, so that its table has the bottom's number of
  // entries: a bottom of fewer than 256 would otherwise leave entries that
  // are no palette index for the conversion below.
  HGLOBAL result = CREATEDIB(hBottom, l.width, l.height);
  if (!result) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return HGLOBAL();
  }
  if (CopyColorTable(hBottom, result) != 0) {
    GlobalFree(result);
    return HGLOBAL();
  }
  SetStatusText("%s", LoadStringRotating(IDS_SPLICING));
  bool filled = false;
  {
    WaitCursor wait;
    DibLock t(hTop), b(hBottom), r(result);
    if (!t.ok() || !b.ok() || !r.ok()) {
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, PSTRDIBERRORMSG(DIBERR_MEMACCESS), HWND(), 0);
      SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    } else {
      for (LONG i = 0; i < l.height; ++i) {
        BYTE* row = r.bits() + uint64_t(i) * r.layout().rowBytes;
        // Areas that neither image covers keep index 0, the first colour of the bottom's table.
        std::memset(row, 0, size_t(l.width));
        if (i >= l.bottomY && i < l.bottomY + bb.biHeight)
          std::memcpy(row + l.bottomX, b.bits() + uint64_t(i - l.bottomY) * b.layout().rowBytes,
                      size_t(bb.biWidth));
        // Copied second, so the top image wins where the two overlap.
        if (i >= l.topY && i < l.topY + bt.biHeight)
          std::memcpy(row + l.topX, t.bits() + uint64_t(i - l.topY) * t.layout().rowBytes, size_t(bt.biWidth));
      }
      filled = true;
    }
  }
  SetStatusText("");
  if (!filled) {
    GlobalFree(result);
    return HGLOBAL();
  }
  // The table holds the bottom image's palette indices.
  if (PALTORGBCOLORS(result, hpalBottom) != 0) {
    GlobalFree(result);
    return HGLOBAL();
  }
  return result;
}

extern "C" void CollectSplicePoint(void) {
  EnableTools(FALSE);
  if (g_pointBox) {
    SHOW_ERROR(IDS_SPLICEBOXOPEN, HWND(), 0);
    return;
  }
  HWND w = g_request.windows[g_pointsTaken];
  if (!IsClientChild(w)) {
    SHOW_ERROR(IDS_SPLICECLOSED, HWND(), 0);
    BackToPairDialog();
    return;
  }
  // SpliceMouseHandler takes a point only in ActiveImageWindow, so the wanted window is brought
  // forward first.
  SendMessage(hWndMDIClient, WM_MDIACTIVATE, WPARAM(w), 0);
  g_pointBox = CreateDialog(hInst, "SplicePt", hWndFrame, SPLICEPTDLGPROC);
  if (!g_pointBox) {
    SHOW_ERROR(IDS_DIALOGFAILED, HWND(), 0);
    EnableTools(TRUE);
    return;
  }
  SetToolCursor("SplicePt");
  g_previousHandler = SetMouseHandler(&SpliceMouseHandler);
  ShowPosition(0, 0);
}

extern "C" void EndSplicePointStep(void) {
  EnableTools(TRUE);
  if (g_pointBox) {
    HWND box = g_pointBox;
    // Cleared before the next step, since CollectSplicePoint refuses to start while a box is
    // recorded as open.
    g_pointBox = HWND();
    DestroyWindow(box);
    RestoreImageCursor();
    SetMouseHandler(g_previousHandler);
  }
  ++g_pointsTaken;
  // Calls back into CollectSplicePoint for the bottom point. If that window has gone, the nested
  // call cancels and raises the count to 2 before control returns.
  if (g_pointsTaken == 1 && !g_cancelled) CollectSplicePoint();
}

extern "C" short SpliceMouseHandler(HWND hwnd, UINT uMsg, WPARAM, LPARAM lParam) {
  const bool mouse = uMsg == WM_MOUSEMOVE || uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONUP ||
                     uMsg == WM_LBUTTONDBLCLK || uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONUP;
  if (hwnd != ActiveImageWindow) return mouse ? 0 : 1;
  // The casts keep the sign: a low word of 0xFFFF is -1, not 65535.
  const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  POINT pixel{0, 0};
  switch (uMsg) {
    case WM_MOUSEMOVE:
      ClientToImagePixel(hwnd, pt, &pixel);
      ShowPosition(pixel.x, pixel.y);
      return 0;
    case WM_LBUTTONDOWN: {
      // Kept because EndSplicePointStep raises the count; the point has to be stored before that
      // call.
      const int k = g_pointsTaken;
      HWND expected = k < 2 ? g_request.windows[k] : HWND();
      if (hwnd == expected) {
        ClientToImagePixel(hwnd, pt, &pixel);
        g_request.points[k] = pixel;
        EndSplicePointStep();
        // The count alone is not enough: it also reaches 2 when the second window was found closed
        // and the splice was cancelled.
        if (g_pointsTaken == 2 && !g_cancelled) Splice();
      } else {
        char title[IMAGE_PATH_CHARS] = "";
        GetWindowText(expected, title, sizeof title);
        char text[IMAGE_PATH_CHARS + 100];
        wsprintf(text, LoadStringRotating(IDS_SPLICEWRONGWINDOW), static_cast<LPSTR>(title));
        MessageBox(hWndFrame, text, szCaption, MB_OK | MB_ICONINFORMATION);
      }
      return 0;
    }
  }
  return 1;
}

extern "C" BOOL SPLICEPTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      SetDlgItemText(hDlg, SPLICEPT_TEXT,
                     LoadStringRotating(g_pointsTaken == 0 ? IDS_SPLICETOPPOINT : IDS_SPLICEBOTTOMPOINT));
      PlaceDialogBesideImage(hDlg);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDCANCEL:
          // The box is modeless and is closed by DestroyWindow in EndSplicePointStep, not by
          // EndDialog.
          BackToPairDialog();
          return TRUE;
        case SPLICEPT_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

namespace {

void OnPairOk(HWND hDlg) {
  HWND bottom = ListedImageWindow(hDlg, SPLICE_BOTTOMLIST), top = ListedImageWindow(hDlg, SPLICE_TOPLIST);
  BITMAPINFOHEADER bt{}, bb{};
  // Returning without EndDialog keeps the pair dialog open for another choice, here and when the
  // confirmation is declined.
  if (!top || !bottom || !DIBINFO(DisplayDib(top), &bt) || !DIBINFO(DisplayDib(bottom), &bb) ||
      bt.biBitCount != 8 || bb.biBitCount != 8) {
    SHOW_ERROR(IDS_SPLICE8BITS, HWND(), 0);
    return;
  }
  if (GetWordSetting(SettingNoviceWarnings) &&
      (!FIS8BPPMONODIB(ProcessingDib(top)) || !FIS8BPPMONODIB(ProcessingDib(bottom))))
    SHOW_ERROR(IDS_SPLICECOLOURS, HWND(), 0);
  // The join replaces the bottom window, so changes made in it would go with it.
  if (GetImageWindowInfo(bottom, IWI_MODIFIED) && GetWordSetting(SettingConfirmModifications) &&
      MessageBox(hDlg, LoadStringRotating(IDS_SPLICECONFIRM), szCaption, MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  g_request = SpliceRequest{{top, bottom}, {}};
  g_pointsTaken = 0;
  g_cancelled = FALSE;
  EndDialog(hDlg, 1);
}

}  // namespace

extern "C" BOOL SPLICEDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_INITDIALOG:
      PlaceDialogBesideImage(hDlg);
      FillImageWindowList(hWndMDIClient, hDlg, SPLICE_TOPLIST);
      if (!FillImageWindowList(hWndMDIClient, hDlg, SPLICE_BOTTOMLIST)) {
        SHOW_ERROR(IDS_SPLICENOIMAGE, HWND(), 0);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      if (SendDlgItemMessage(hDlg, SPLICE_BOTTOMLIST, CB_GETCOUNT, 0, 0) > 1)
        SendDlgItemMessage(hDlg, SPLICE_BOTTOMLIST, CB_SETCURSEL, 1, 0);
      QZInstallHelpHook(hInst, hDlg, SPLICE_HELP);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          OnPairOk(hDlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, 0);
          return TRUE;
        case SPLICE_HELP:
          SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, kHelpTopic);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      QZReleaseHelpHook();
      return FALSE;
  }
  return FALSE;
}

// Returns before any point is taken; the rest is driven by mouse messages. A cancelled dialog also
// gives 0, so 0 does not mean that a splice was made.
extern "C" WORD RunSplice(void) {
  const int result = RunModalDialog(hInst, "SPLICE", hWndMDIClient, SPLICEDLGPROC, LPARAM(WORD(hWndMDIClient)));
  if (result < 0) return IDS_INTERNALERROR;  // shown by the dialog runner
  if (result == 1) CollectSplicePoint();
  return 0;
}
