// The message calls: sending, posting, retrieval, dispatch, timers and the
// message-filter hooks.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "user/paint_update.h"
#include "user/user_system.h"

#include <w16/clock.h>
#include <w16/diag.h>

using w16::GuardedCall;
using w16::user::System;
using w16::user::Window;

namespace {

// Moves messages between the program and its window procedures. Sent messages go straight through
// Send, while posted ones are stamped with the time and cursor position and wait in the queue
// until PeekMessage or GetMessage takes them. A message loop then passes each one to
// TranslateMessage, which may post a character message for a key, and to DispatchMessage, which
// calls the timer callback or window procedure. The hook calls share one chain, which serves the
// message filter alone. Queue, timers, hooks and input state live in System().
MSG Make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = w16::clock::Now();
  m.pt = System().input.Cursor();
  return m;
}

// The character a key makes on a US keyboard, 0 for none.
char UsCharacter(WORD vk, bool shift, bool ctrl, bool caps) {
  // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3. Digits and
  // punctuation make no character while Ctrl is down.
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return char(vk - 'A' + 1);
    if (vk == VK_RETURN) return 10;
    if (vk == VK_BACK) return 127;
    if (vk == VK_ESCAPE) return 27;
    return 0;
  }
  // Shift and Caps Lock cancel each other: with both on, the test is false and 'A' becomes 'a'.
  // Caps Lock has no effect on the keys further down.
  if (vk >= 'A' && vk <= 'Z') return char((shift != caps) ? vk : vk - 'A' + 'a');
  // The string is indexed by the digit, so Shift+2 takes the character at index 2, which is '@'.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return 13;
    case VK_TAB:
      return 9;
    case VK_BACK:
      return 8;
    case VK_ESCAPE:
      return 27;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case 0xBA:
      return shift ? ':' : ';';
    case 0xBB:
      return shift ? '+' : '=';
    case 0xBC:
      return shift ? '<' : ',';
    case 0xBD:
      return shift ? '_' : '-';
    case 0xBE:
      return shift ? '>' : '.';
    case 0xBF:
      return shift ? '?' : '/';
    case 0xC0:
      return shift ? '~' : '`';
    case 0xDB:
      return shift ? '{' : '[';
    case 0xDC:
      return shift ? '|' : '\\';
    case 0xDD:
      return shift ? '}' : ']';
    case 0xDE:
      return shift ? '"' : '\'';
    default:
      return 0;
  }
}

}  // namespace

extern "C" {

LRESULT SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&]() -> LRESULT {
    if (hwnd == HWND_BROADCAST) {
      // The handles are collected first because a receiver may create or destroy windows during
      // the loop. The single results are dropped and a broadcast answers 0.
      std::vector<HWND> top = System().windows.TopLevel();
      for (HWND h : top) w16::user::Send(h, uMsg, wParam, lParam);
      return 0;
    }
    return w16::user::Send(hwnd, uMsg, wParam, lParam);
  });
}

BOOL PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(FALSE, [&] {
    auto& s = System();
    if (hwnd == HWND_BROADCAST) {
      std::vector<HWND> top = s.windows.TopLevel();
      // One refused post does not stop the broadcast: the other windows still get the message, and
      // the result is FALSE to report the failure.
      BOOL all = TRUE;
      for (HWND h : top)
        if (!s.queue.Post(Make(h, uMsg, wParam, lParam))) all = FALSE;
      return all;
    }
    // A null window is accepted and makes a message that belongs to no window; a handle that is
    // not null must name an existing one.
    if (hwnd && !s.windows.Find(hwnd)) return FALSE;
    return s.queue.Post(Make(hwnd, uMsg, wParam, lParam)) ? TRUE : FALSE;
  });
}

void PostQuitMessage(int nExitCode) {
  GuardedCall(0, [&] {
    System().queue.Post(Make(HWND(), WM_QUIT, WPARAM(nExitCode), 0));
    return 0;
  });
}

BOOL PeekMessage(MSG* lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast, UINT fuRemove) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    // Of the flags, PM_REMOVE alone is looked at; without it the message stays in the queue for a
    // later call.
    auto m = System().queue.Peek(hwnd, uFilterFirst, uFilterLast, (fuRemove & PM_REMOVE) != 0);
    if (!m) return FALSE;
    *lpmsg = *m;
    return TRUE;
  });
}

BOOL GetMessage(MSG* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    auto& q = System().queue;
    while (true) {
      // Waking from Wait does not promise a message that passes the filter, so the queue is tried
      // again after each wait.
      if (auto m = q.Peek(hwnd, uMsgFilterMin, uMsgFilterMax, true)) {
        *lpmsg = *m;
        return m->message == WM_QUIT ? FALSE : TRUE;
      }
      if (!q.Wait()) {
        // Nothing can ever come: end the loop as a quit would.
        *lpmsg = Make(HWND(), WM_QUIT, 0, 0);
        return FALSE;
      }
    }
  });
}

BOOL TranslateMessage(const MSG* lpmsg) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    UINT msg = lpmsg->message;
    if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) {
      // A key release makes no character but still counts as a translated key message.
      return msg == WM_KEYUP || msg == WM_SYSKEYUP ? TRUE : FALSE;
    }
    auto& in = System().input;
    // A character the input state holds for this very message comes first. The US keyboard table
    // is the fallback when there is none.
    char c = in.TypedFor(*lpmsg);
    if (!c) {
      bool shift = (in.SyncState(VK_SHIFT) & 0x80) != 0;
      bool ctrl = (in.SyncState(VK_CONTROL) & 0x80) != 0;
      // Caps Lock is read from the toggle bit 0x01, not from the held bit 0x80 used for Shift and
      // Ctrl.
      bool caps = (in.SyncState(VK_CAPITAL) & 0x01) != 0;
      c = UsCharacter(WORD(lpmsg->wParam), shift, ctrl, caps);
    }
    if (!c) return TRUE;
    // The copy keeps the window, lParam, time and position of the key press. The BYTE cast stops
    // sign extension, so a character 0xE9 arrives as 0x00E9.
    MSG out = *lpmsg;
    out.message = msg == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    out.wParam = BYTE(c);
    System().queue.Post(out);
    return TRUE;
  });
}

LRESULT DispatchMessage(const MSG* lpmsg) {
  if (!lpmsg) return 0;
  return GuardedCall(LRESULT(0), [&]() -> LRESULT {
    auto& s = System();
    // A timer set with a callback carries its address in lParam. It is called without looking up
    // the window, so it also works for a timer that has none.
    if (lpmsg->message == WM_TIMER && lpmsg->lParam) {
      auto proc = reinterpret_cast<TIMERPROC>(lpmsg->lParam);
      proc(lpmsg->hwnd, WM_TIMER, lpmsg->wParam, w16::clock::Now());
      return 0;
    }
    Window* w = s.windows.Find(lpmsg->hwnd);
    if (!w) return 0;
    // Taken before the call because the procedure may destroy the window and leave w dangling. For
    // WM_PAINT the old count is handed on with the handle, not with the pointer.
    unsigned validations = w->validations;
    LRESULT r =
        w16::user::CallProc(w->proc, lpmsg->hwnd, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
    if (lpmsg->message == WM_PAINT) w16::user::paint::CheckValidated(lpmsg->hwnd, validations);
    return r;
  });
}

void WaitMessage(void) {
  GuardedCall(0, [] { return System().queue.Wait() ? 1 : 0; });
}

BOOL InSendMessage(void) {
  // One task: no message ever comes from another.
  return FALSE;
}

LONG GetMessageTime(void) { return LONG(System().queue.Last().time); }

DWORD GetMessagePos(void) {
  const MSG& m = System().queue.Last();
  return DWORD(w16::user::PackPoint(m.pt.x, m.pt.y));
}

LPARAM GetMessageExtraInfo(void) { return 0; }

UINT RegisterWindowMessage(LPCSTR lpsz) {
  if (!lpsz || !*lpsz) return 0;
  // The message number is a global atom, so the same string gives the same number wherever it is
  // registered.
  return GlobalAddAtom(lpsz);
}

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc) {
  return GuardedCall(UINT(0), [&]() -> UINT {
    auto& s = System();
    if (hwnd && !s.windows.Find(hwnd)) return 0;
    UINT id = s.timers.Set(hwnd, idTimer, uTimeout, tmprc, w16::clock::Now());
    if (!id) w16::Log("SetTimer: all %zu timers are in use", s.timers.Count());
    return id;
  });
}

BOOL KillTimer(HWND hwnd, UINT idTimer) {
  return GuardedCall(FALSE, [&] { return System().timers.Kill(hwnd, idTimer) ? TRUE : FALSE; });
}

HOOKPROC SetWindowsHook(int idHook, HOOKPROC hkprc) {
  if (idHook != WH_MSGFILTER || !hkprc) return nullptr;
  return GuardedCall(HOOKPROC(nullptr), [&] {
    auto& hooks = System().hooks;
    // Read before the new hook is added, so the caller receives the hook that was at the head
    // until now.
    HOOKPROC next = hooks.Head();
    hooks.Add(hkprc, HINSTANCE());
    return next;
  });
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC hkprc) {
  if (idHook != WH_MSGFILTER) return FALSE;
  return System().hooks.RemoveProc(hkprc) ? TRUE : FALSE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC*) {
  // The chain knows which hook is running: the next one after it is called.
  return GuardedCall(LRESULT(0), [&] { return System().hooks.CallNext(0, code, wParam, lParam); });
}

// Hook types other than WH_MSGFILTER are refused with an empty handle. The task argument is
// ignored.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC hkprc, HINSTANCE hinst, HTASK) {
  if (idHook != WH_MSGFILTER || !hkprc) return HHOOK();
  return GuardedCall(HHOOK(), [&] { return HHOOK(System().hooks.Add(hkprc, hinst)); });
}

BOOL UnhookWindowsHookEx(HHOOK hhook) { return System().hooks.Remove(WORD(hhook)) ? TRUE : FALSE; }

LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam) {
  if (!hhook) return 0;
  return GuardedCall(LRESULT(0),
                     [&] { return System().hooks.CallNext(WORD(hhook), code, wParam, lParam); });
}

BOOL CallMsgFilter(MSG* lpmsg, int nCode) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    // The hooks receive the address of the caller's message in lParam. A result other than zero
    // becomes TRUE, which tells the caller that a hook has dealt with the message.
    return System().hooks.Call(nCode, 0, reinterpret_cast<LPARAM>(lpmsg)) ? TRUE : FALSE;
  });
}

}  // extern "C"
