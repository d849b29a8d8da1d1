// The panes of a worksheet window, the edit line's replacement procedure and
// the "BmpButton" control. The panes forward mouse messages through the
// window's mask and pass the focus to the cell matrix; their painting, keys
// and mouse handling come with the drawing work.
#include "window_internal.h"

#include <qz_window.h>

namespace tabrin {

namespace {

// A pane's common handling: true when the message was dealt with.
bool PaneCommon(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, bool isMatrix,
                LRESULT& result) {
  WindowRecord* r = FindRecord(GetParent(pane));
  if (!r) return false;
  if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
    // Each mouse message maps to one mask bit: 1 for movement, 2 for the left button, 4 for the
    // right, 8 for the middle. A mask of 6 therefore forwards left and right button messages but
    // no movement.
    DWORD bit = message == WM_MOUSEMOVE                                      ? 1
                : (message >= WM_LBUTTONDOWN && message <= WM_LBUTTONDBLCLK) ? 2
                : (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK) ? 4
                                                                             : 8;
    if ((r->mouseMask & bit) && r->notify && IsWindow(r->notify)) {
      // The halves are read as signed, since a captured mouse can be left of or above the pane:
      // 0xFFFF must become -1, not 65535, before the conversion to the notify window's
      // coordinates.
      POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(pane, &pt);
      ScreenToClient(r->notify, &pt);
      SendMessage(r->notify, message, wParam, MAKELONG(WORD(pt.x), WORD(pt.y)));
      // The mask's top bit lets the pane act on the message as well; without it a forwarded
      // message stops here.
      if (!(r->mouseMask & 0x80000000UL)) {
        result = 0;
        return true;
      }
    }
    return false;
  }
  // The matrix is excluded because it keeps the focus itself; its WM_SETFOCUS goes on to Pane,
  // which refreshes the modifier flags.
  if (message == WM_SETFOCUS && !isMatrix && r->matrix) {
    SetFocus(r->matrix);
    result = 0;
    return true;
  }
  return false;
}

LRESULT Pane(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, bool isMatrix) {
  try {
    const RecordHold hold;
    LRESULT result = 0;
    if (PaneCommon(pane, message, wParam, lParam, isMatrix, result)) return result;
    // The record is looked up again because PaneCommon may have sent a message to another window,
    // whose handler can run arbitrary code in between.
    WindowRecord* r = FindRecord(GetParent(pane));
    if (r) {
      if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
        // A mouse message that PaneMouse declines matches no case below and ends in DefWindowProc.
        if (PaneMouse(*r, pane, message, wParam, lParam)) return 0;
      }
      switch (message) {
        case WM_PAINT:
          if (pane == r->matrix)
            PaintMatrix(*r, pane);
          else if (pane == r->rows)
            PaintRowLabels(*r, pane);
          else
            PaintColumnStrip(*r, pane, pane == r->footer);
          return 0;
        case WM_TIMER:
          PaneTimer(*r, pane);
          return 0;
        default:
          break;
      }
      if (isMatrix) {
        switch (message) {
          case WM_KEYDOWN:
            return MatrixKeyDown(*r, wParam, lParam);
          case WM_KEYUP:
            if (wParam == 16) r->shiftDown = 0;
            if (wParam == 17) r->ctrlDown = 0;
            return 0;
          case WM_CHAR:
            return MatrixChar(*r, wParam);
          case WM_SETFOCUS:
            // Shift or Ctrl may have changed while another window had the focus, and this pane saw
            // no key message for it, so both flags are read afresh from the high bit of the key
            // state.
            r->shiftDown = (GetKeyState(16) & 0x8000) ? 1 : 0;
            r->ctrlDown = (GetKeyState(17) & 0x8000) ? 1 : 0;
            return 0;
          default:
            break;
        }
      }
    }
    return DefWindowProc(pane, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// The pressed look belongs to the one button being pressed.
bool g_tracking = false;
// Holds the look last drawn during a press, so that mouse moves redraw only when the pointer
// crosses the button's edge.
bool g_pressedLook = false;

// Byte offsets into the window's extra words: the bitmap handle, then the colour bits, which share
// their word with the disabled flag.
constexpr int kBitmapWord = 0;
constexpr int kColourWord = 2;
constexpr WORD kDisabled = 0x8000;

void DrawButton(HWND button, bool pressed) {
  // Drawing goes through GetDC rather than a paint cycle. If no DC can be had, the button stays
  // invalid and is painted later; otherwise the ValidateRect at the end cancels the pending paint.
  InvalidateRect(button, nullptr, TRUE);
  HDC dc = GetDC(button);
  if (!dc) return;
  RECT rc;
  GetClientRect(button, &rc);
  SendMessage(button, WM_ERASEBKGND, static_cast<WPARAM>(WORD(dc)), 0);
  const int style = QZGetDisplayStyle();
  HPEN pen = CreatePen(PS_SOLID, 1,
                       GetSysColor(style == 1 || style == 2 ? COLOR_BTNFACE : COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (pressed) {
    MoveTo(dc, rc.left, rc.bottom - 1);
    LineTo(dc, rc.left, rc.top);
    LineTo(dc, rc.right, rc.top);
  } else {
    // LineTo leaves out its end point, hence the left - 1. On a 20 by 20 button this fills columns
    // 19 and 18, then rows 19 and 18.
    for (int i = 1; i <= 2; ++i) {
      MoveTo(dc, rc.right - i, rc.top);
      LineTo(dc, rc.right - i, rc.bottom - i);
      LineTo(dc, rc.left - 1, rc.bottom - i);
    }
    // The white edge stops short of the two shadow lines: on a 20 by 20 button it covers rows 17
    // to 0 on the left and columns 0 to 17 on top.
    if (style > 2) {
      SelectObject(dc, GetStockObject(WHITE_PEN));
      MoveTo(dc, rc.left, rc.bottom - 3);
      LineTo(dc, rc.left, rc.top);
      LineTo(dc, rc.right - 2, rc.top);
    }
  }
  // The pen has to leave the DC before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  HBITMAP bitmap(GetWindowWord(button, kBitmapWord));
  if (bitmap) {
    RECT inner{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
    if (pressed && style > 2) OffsetRect(&inner, 1, 1);
    const WORD bits = GetWindowWord(button, kColourWord);
    COLORREF text = RGB(0, 0, 0);
    // Bits 0x02, 0x08 and 0x20 switch on half-strength red, green and blue, so 0x0A gives RGB(128,
    // 128, 0).
    if (style > 2)
      text = RGB((bits & 0x02) ? 0x80 : 0, (bits & 0x08) ? 0x80 : 0, (bits & 0x20) ? 0x80 : 0);
    // These colours matter for a monochrome bitmap: BitBlt turns its 0 bits into the text colour
    // and its 1 bits into the background colour.
    COLORREF oldText = SetTextColor(dc, text);
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      const int x = inner.left + (inner.right - inner.left - bm.bmWidth) / 2;
      const int y = inner.top + (inner.bottom - inner.top - bm.bmHeight) / 2;
      BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    // Styles below 3 show the press by inverting the whole client area, edges included, instead of
    // shifting the bitmap.
    if (pressed && style < 3) InvertRect(dc, &rc);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
  }
  ReleaseDC(button, dc);
  ValidateRect(button, nullptr);
}

bool Inside(HWND button, LPARAM lParam) {
  RECT rc;
  GetClientRect(button, &rc);
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

LRESULT Button(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool enabled = !(GetWindowWord(button, kColourWord) & kDisabled);
  switch (message) {
    case WM_CREATE:
      g_tracking = false;
      return 0;
    // The button owns its bitmap and deletes it here, so whoever set it must not delete it too.
    case WM_DESTROY: {
      HBITMAP bitmap(GetWindowWord(button, kBitmapWord));
      if (bitmap) DeleteObject(bitmap);
      SetWindowWord(button, kBitmapWord, 0);
      return 0;
    }
    case WM_USER:
      // Only the low 15 bits come from the sender: 0x0008 sent to a button holding 0x8002 leaves
      // 0x8008, still disabled.
      SetWindowWord(
          button, kColourWord,
          static_cast<WORD>((wParam & 0x7FFF) | (GetWindowWord(button, kColourWord) & kDisabled)));
      return 0;
    case WM_USER + 1:
      SetWindowWord(button, kBitmapWord, static_cast<WORD>(wParam));
      return 0;
    case WM_ENABLE: {
      WORD bits = GetWindowWord(button, kColourWord);
      bits = wParam ? (bits & ~kDisabled) : (bits | kDisabled);
      SetWindowWord(button, kColourWord, bits);
      LONG_PTR style = GetWindowLong(button, GWL_STYLE);
      // The border lies outside the client area, so InvalidateRect alone would not refresh it; the
      // WM_NCPAINT below does.
      SetWindowLong(button, GWL_STYLE, wParam ? (style | WS_BORDER) : (style & ~WS_BORDER));
      InvalidateRect(button, nullptr, TRUE);
      SendMessage(button, WM_NCPAINT, 1, 0);
      UpdateWindow(button);
      return 0;
    }
    case WM_PAINT:
      if (!enabled) return DefWindowProc(button, message, wParam, lParam);
      {
        PAINTSTRUCT ps;
        // The pair only consumes the update region; DrawButton then paints the whole client area
        // through its own DC.
        BeginPaint(button, &ps);
        EndPaint(button, &ps);
      }
      DrawButton(button, false);
      return 0;
    case WM_ERASEBKGND: {
      HDC dc(static_cast<WORD>(wParam));
      RECT rc;
      GetClientRect(button, &rc);
      if (QZGetDisplayStyle() == 3) {
        FillRect(dc, &rc, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
      } else {
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
      }
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (!enabled) return 0;
      DrawButton(button, true);
      // Capture brings moves and the release here even when the pointer has left the button.
      SetCapture(button);
      g_tracking = true;
      g_pressedLook = true;
      return 0;
    case WM_MOUSEMOVE:
      if (g_tracking) {
        const bool in = Inside(button, lParam);
        if (in != g_pressedLook) {
          g_pressedLook = in;
          DrawButton(button, in);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (!enabled) return 0;
      {
        // Tracking, capture and look are all settled before the parent is told, since its handler
        // may run long or destroy the button. A press released outside sends no command.
        const bool wasTracking = g_tracking;
        ReleaseCapture();
        g_tracking = false;
        g_pressedLook = false;
        DrawButton(button, false);
        if (wasTracking && Inside(button, lParam))
          SendMessage(GetParent(button), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(button)),
                      MAKELONG(WORD(button), 0));
      }
      return 0;
    default:
      return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace tabrin

extern "C" {

LRESULT DATAWSMATRIXWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return tabrin::Pane(w, m, wp, lp, true);
}
// The column title, row and footer procedures differ from the matrix only in passing false, which
// hands their focus to the matrix and skips the key handling.
LRESULT DATAWSCOLTITLEWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return tabrin::Pane(w, m, wp, lp, false);
}
LRESULT DATAWSROWWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return tabrin::Pane(w, m, wp, lp, false);
}
LRESULT DATAWSFOOTERWNDPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return tabrin::Pane(w, m, wp, lp, false);
}

LRESULT DATAWSEDITSUBCLASSWNDPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    const tabrin::RecordHold hold;
    tabrin::WindowRecord* r = tabrin::FindRecord(GetParent(edit));
    if (r) return tabrin::EditLine(*r, edit, message, wParam, lParam);
    return DefWindowProc(edit, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// Exceptions stop here, as in the other procedures, because they must not unwind into the
// windowing code that calls it.
LRESULT BMPBUTTONWNDPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return tabrin::Button(button, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
