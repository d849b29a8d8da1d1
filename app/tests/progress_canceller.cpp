#include "progress_canceller.h"

namespace {

const int kProgressText = 100, kProgressBar = 101;
const UINT kLook = WM_USER + 7;

struct State {
  HWND self = HWND();
  std::string wanted, cancelled;
  std::function<bool()> when;
  bool riding = false;  // a quit in the queue ends each pump after a look
  bool done = false;
  HWND watched = HWND();
  WNDPROC watchedProc = nullptr;
};
State g_state;

// A box's pump re-posts a quit it takes and stops there; so with the quit
// behind the look, each pump sees the look once.
void LookAgain() { PostMessage(g_state.self, kLook, 0, 0); }

void TakeBackQuit() {
  if (!g_state.riding) return;
  g_state.riding = false;
  MSG msg;
  while (PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

HWND g_found;
BOOL FindBox(HWND w, LPARAM) {
  if (IsWindowVisible(w) && GetDlgItem(w, kProgressBar) && GetDlgItem(w, kProgressText)) {
    g_found = w;
    return FALSE;
  }
  return TRUE;
}

// The box that did not match tells the canceller when it goes.
LRESULT WatchedProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  WNDPROC old = g_state.watchedProc;
  if (m == WM_DESTROY && w == g_state.watched) {
    SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    g_state.watched = HWND();
    if (g_state.when) {
      // The box that was waited on went without being cancelled.
      TakeBackQuit();
    } else if (g_state.self) {
      PostMessage(g_state.self, kLook, 0, 0);
    }
  }
  return CallWindowProc(old, w, m, wp, lp);
}

LRESULT CancellerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != kLook || g_state.done) return DefWindowProc(w, m, wp, lp);
  g_found = HWND();
  EnumWindows(&FindBox, 0);
  if (g_state.when) {
    // Waiting for a moment inside one box's pass.
    if (!g_found) {
      TakeBackQuit();
      return 0;
    }
    if (g_found != g_state.watched) {
      g_state.watched = g_found;
      g_state.watchedProc = reinterpret_cast<WNDPROC>(GetWindowLong(g_found, GWL_WNDPROC));
      SetWindowLong(g_found, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedProc));
    }
    char text[300] = "";
    GetDlgItemText(g_found, kProgressText, text, sizeof text);
    if (std::string(text).rfind(g_state.wanted, 0) != 0 || !g_state.when()) {
      LookAgain();
      return 0;
    }
    g_state.cancelled = text;
    g_state.done = true;
    TakeBackQuit();
    SendMessage(g_found, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  if (!g_found || g_found == g_state.watched) return 0;
  char text[300] = "";
  GetDlgItemText(g_found, kProgressText, text, sizeof text);
  if (std::string(text).rfind(g_state.wanted, 0) == 0) {
    g_state.cancelled = text;
    g_state.done = true;
    SendMessage(g_found, WM_COMMAND, IDCANCEL, 0);
  } else {
    g_state.watched = g_found;
    g_state.watchedProc = reinterpret_cast<WNDPROC>(GetWindowLong(g_found, GWL_WNDPROC));
    SetWindowLong(g_found, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedProc));
  }
  return 0;
}

}  // namespace

ProgressCanceller::ProgressCanceller(std::string text, std::function<bool()> when)
    : ProgressCanceller(std::move(text)) {
  g_state.when = std::move(when);
}

ProgressCanceller::ProgressCanceller(std::string text) {
  // Each test's screen starts without the class; registering twice fails
  // harmlessly.
  WNDCLASS wc{};
  wc.lpfnWndProc = &CancellerProc;
  wc.lpszClassName = "ProgressCanceller";
  RegisterClass(&wc);
  g_state = State{};
  g_state.wanted = std::move(text);
  g_state.self = CreateWindow("ProgressCanceller", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
}

void ProgressCanceller::arm() {
  if (g_state.when && !g_state.riding) {
    PostQuitMessage(0);
    g_state.riding = true;
  }
  PostMessage(g_state.self, kLook, 0, 0);
}

ProgressCanceller::~ProgressCanceller() {
  TakeBackQuit();
  if (g_state.watched && IsWindow(g_state.watched))
    SetWindowLong(g_state.watched, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_state.watchedProc));
  DestroyWindow(g_state.self);
  g_state = State{};
}

bool ProgressCanceller::done() const { return g_state.done; }
const std::string& ProgressCanceller::text() const { return g_state.cancelled; }
