// The MDI default procedures of the frame and the children, and the MDI
// keyboard interface.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/mdi_client.h"
#include "user/mdi_select.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

using namespace w16::user;
using w16::GuardedCall;

namespace {

// The halves are widened to DWORD before the shift, so a high word keeps its bits: Pack(2, 1)
// gives 0x10002.
LPARAM Pack(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

// Handles a frame message through the client's data and passes the rest to DefWindowProc. A handle
// that is no MDI client gets plain default handling, so a frame may call this before its client
// exists.
LRESULT Frame(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  MdiClient* c = FindMdiClient(client);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      WORD id = WORD(wParam);
      // Only the first nine children have a menu id of their own. With firstId 100 and 12
      // children, ids 100 to 108 pick children[0] to children[8], and 109 falls through to the
      // selection dialog below.
      if (id >= c->firstId && id < c->firstId + c->children.size() && id < c->firstId + 9) {
        HWND child = c->children[id - c->firstId];
        if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
        // ShowWindow sends messages to application code, which may destroy the client. The pointer
        // is therefore looked up again rather than reused.
        if ((c = FindMdiClient(client))) MdiActivate(*c, child);
        return 0;
      }
      // "More Windows...": the child picked from the whole list.
      if (id == c->firstId + 9 && c->children.size() > 9) {
        HWND child = SelectMdiWindow(client);
        if (!child) return 0;
        if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
        // The dialog ran a message loop and the restore sent messages, so c may be stale here too.
        if ((c = FindMdiClient(client))) MdiActivate(*c, child);
        return 0;
      }
      // The maximised child's system menu sits in the frame's bar.
      if (id >= 0xF000 && c->maximized)
        return SendMessage(c->maximized, WM_SYSCOMMAND, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCACTIVATE:
      // The active child is told as well, so its caption changes state together with the frame's.
      if (c->active) SendMessage(c->active, WM_NCACTIVATE, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      // Focus given to the frame moves inside it: to the active child, or to the client when there
      // is none or it is an icon.
      SetFocus(c->active && !IsIconic(c->active) ? c->active : client);
      return 0;
    case WM_SIZE:
      // The client fills the whole client area of the frame. A frame that wants room for a toolbar
      // has to handle WM_SIZE itself and not pass it on.
      MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETTEXT:
      // The text does not go to DefWindowProc from here. MdiFrameText takes it as the frame's own
      // part of the caption, to which a child's part may be added.
      MdiFrameText(*c, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_MENUCHAR:
      // Alt+hyphen: the active child's system menu.
      if (LOWORD(wParam) == '-' && c->active) {
        // With the child maximised its system menu is item 0 of the frame's bar, so the answer
        // selects that position.
        if (c->maximized == c->active) return Pack(0, MC_SELECT);
        // Posted rather than sent: MC_ABORT first ends the frame's menu mode, and only then does
        // the child open its own menu.
        PostMessage(c->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return Pack(0, MC_ABORT);
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Default handling for a child window, falling back to DefWindowProc when the window has no MDI
// client. Several cases run the default first and then bring the MDI state up to date, keeping the
// default's result to return.
LRESULT Child(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MdiClient* c = MdiClientOf(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Copied out of c because the calls below can run application code, after which c need not be
  // valid.
  HWND client = c->self;
  switch (msg) {
    case WM_CHILDACTIVATE:
      MdiActivate(*c, hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_MOUSEACTIVATE:
      // The test keeps a child that is already active from being activated again on each click or
      // focus change.
      if (c->active != hwnd) MdiActivate(*c, hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system itself, so they are masked
      // off before comparing.
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
          // The last argument is the direction: nonzero steps to the previous child, zero to the
          // next.
          SendMessage(client, WM_MDINEXT, WPARAM(WORD(hwnd)), (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_CLOSE:
          // Closing goes through WM_CLOSE so the child's own procedure can refuse or ask first. If
          // it passes the message on, the WM_CLOSE case below has the client destroy the child.
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_KEYMENU:
          // A letter with the child's menu open goes on to the frame's bar;
          // the child keeps its own system menu.
          if (lParam != '-' && lParam != ' ') {
            HWND frame = GetParent(client);
            return SendMessage(frame, WM_SYSCOMMAND, wParam, lParam);
          }
          return DefWindowProc(hwnd, msg, wParam, lParam);
        default:
          return DefWindowProc(hwnd, msg, wParam, lParam);
      }
    case WM_CLOSE:
      SendMessage(client, WM_MDIDESTROY, WPARAM(WORD(hwnd)), 0);
      return 0;
    case WM_GETMINMAXINFO: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam)) {
        RECT area{};
        GetClientRect(client, &area);
        LONG style = LONG(GetWindowLong(hwnd, GWL_STYLE));
        // Grows the client area by the child's frame and caption, so that these fall outside the
        // visible area when maximised. With a 400 by 300 client, a 4 pixel frame and a 20 pixel
        // caption, the size becomes 408 by 328 at (-4, -24).
        AdjustWindowRect(&area, DWORD(style) & ~DWORD(WS_MAXIMIZE | WS_MINIMIZE), FALSE);
        mmi->ptMaxSize = POINT{area.right - area.left, area.bottom - area.top};
        mmi->ptMaxPosition = POINT{area.left, area.top};
      }
      return r;
    }
    case WM_MOVE:
      scroll::MdiScheduleBars(client);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      MdiChildSized(hwnd, wParam);
      return r;
    }
    case WM_SETTEXT: {
      // The default stores the new text first, so MdiChildTextChanged runs with the title already
      // in place.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      MdiChildTextChanged(hwnd);
      return r;
    }
    case WM_MENUCHAR:
      // A letter that matches nothing in the child's menu is retried on the frame's bar, posted so
      // that the child's menu mode ends first.
      PostMessage(GetParent(client), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(LOWORD(wParam)));
      return Pack(0, MC_ABORT);
    case WM_DESTROY:
      MdiChildGone(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

extern "C" {

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Frame(hwnd, hwndMDIClient, uMsg, wParam, lParam); });
}

LRESULT DefMDIChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Child(hwnd, uMsg, wParam, lParam); });
}

// Turns Ctrl+F4 into closing the active child, and Ctrl+F6 or Ctrl+Tab into a step to the next
// one, or the previous one with Shift. TRUE means the key is used up and the message loop must not
// translate or dispatch it.
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* lpmsg) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    MdiClient* c = FindMdiClient(hwndClient);
    if (!c || !c->active || !IsWindowEnabled(c->active)) return FALSE;
    if (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN) return FALSE;
    // The high bit of GetKeyState means the key is down. Ctrl must be held and Alt must not be,
    // which leaves Alt combinations to the menus.
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
    UINT cmd;
    switch (lpmsg->wParam) {
      case VK_F4:
        cmd = SC_CLOSE;
        break;
      case VK_F6:
      case VK_TAB:
        cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
      default:
        return FALSE;
    }
    SendMessage(c->active, WM_SYSCOMMAND, cmd, Pack(WORD(lpmsg->wParam), 0));
    return TRUE;
  });
}

UINT ArrangeIconicWindows(HWND hwnd) {
  return GuardedCall(UINT(0), [&] { return ArrangeIcons(hwnd); });
}

}  // extern "C"
