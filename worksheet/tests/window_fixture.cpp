/*
 * Records what listener windows and a subscriber callback are told in one shared list, and lets a
 * test choose the answer to a single code. SetUp starts the base fixture, clears that state,
 * registers the listener class and creates the owner, which OpenPlain passes to the worksheet
 * windows it opens. The list and the answers are static because window procedures and callbacks
 * receive no fixture pointer.
 */
#include "window_fixture.h"

#include <gtest/gtest.h>

std::vector<Heard> WindowTest::heard_;
WORD WindowTest::answerCode_ = 0;
WORD WindowTest::answerValue_ = 0;

LRESULT WindowTest::ListenerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // A message number of 0 is WM_NULL; the second test keeps it from being taken for an update
  // while updateMessage is still 0.
  if (m == tabrin::Windows().updateMessage && m) {
    LPARAM info = 0;
    DATAWSUPDATEINFO(nullptr, &info);
    heard_.push_back({'m', w, static_cast<WORD>(wp), LOWORD(lp), HIWORD(lp), info});
    // While answerCode_ is 0 each update is answered with 0, even one whose low word is 0.
    return answerCode_ && LOWORD(lp) == answerCode_ ? answerValue_ : 0;
  }
  if (m == WM_PARENTNOTIFY) {
    heard_.push_back({'p', w, static_cast<WORD>(wp), LOWORD(lp), HIWORD(lp)});
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

WORD WindowTest::Callback(HWND, HWND sub, WORD code, WORD value, LPARAM lparam) {
  heard_.push_back({'c', sub, code, value, 0, lparam});
  return answerCode_ && code == answerCode_ ? answerValue_ : 0;
}

void WindowTest::SetUp() {
  WorksheetTest::SetUp();
  heard_.clear();
  answerCode_ = answerValue_ = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = &ListenerProc;
  wc.hInstance = HINSTANCE(WORD(0x55));
  wc.lpszClassName = "Listener";
  ASSERT_NE(RegisterClass(&wc), 0);
  owner = NewListener();
  ASSERT_TRUE(owner);
}

HWND WindowTest::NewListener() {
  return CreateWindow("Listener", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 620, 460, HWND(),
                      HMENU(), HINSTANCE(WORD(0x55)), nullptr);
}

HWND WindowTest::Subscribe(HWND ws, DWORD flags, bool callback, HWND window) {
  HWND sub = window ? window : NewListener();
  DWSubscriber s{};
  s.window = WORD(sub);
  s.flags = flags;
  s.callback = callback ? &WindowTest::Callback : nullptr;
  EXPECT_EQ(Send(ws, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s)), 0);
  return sub;
}

void WindowTest::TearDown() {
  for (HWND w : harness.findAll({.cls = "Listener"}))
    if (IsWindow(w)) DestroyWindow(w);
  // Drains the queue before the base fixture is torn down.
  harness.runUntilIdle();
  WorksheetTest::TearDown();
}

HWND WindowTest::OpenPlain(const char* title, DWORD options, short width, short height) {
  HWND ws = OPENDATAWSWINDOWEXTRA(HWND(), title, 0, 0, width, height, owner, options);
  harness.runUntilIdle();
  return ws;
}

std::string WindowTest::Caption(HWND w) {
  char text[160] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
