// A started library on the headless screen with an owner window that keeps
// every update message, parent notification and callback it receives.
#ifndef TABRIN_TESTS_WINDOW_FIXTURE_H
#define TABRIN_TESTS_WINDOW_FIXTURE_H

#include "worksheet_fixture.h"

#include <window_internal.h>

#include <string>
#include <vector>

// One thing an owner heard: a message (kind 'm'), a callback ('c') or a
// parent notification ('p').
struct Heard {
  char kind;
  HWND to;
  WORD wParam;  // messages: wParam; callbacks: the code
  WORD low;
  WORD high;
  LPARAM extra = 0;  // callbacks: the long; messages: DATAWSUPDATEINFO's long
  bool operator==(const Heard&) const = default;
};

class WindowTest : public WorksheetTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A plain worksheet window, owned by the owner window.
  HWND OpenPlain(const char* title, DWORD options = 0, short width = 500, short height = 360);
  LRESULT Send(HWND ws, WPARAM code, LPARAM lParam = 0) {
    return SendMessage(ws, DWM_DATAWS, code, lParam);
  }
  tabrin::WindowRecord& Rec(HWND ws) { return *tabrin::FindRecord(ws); }
  // A fresh owner-like window that records what it hears.
  HWND NewListener();
  // Subscribes the window (a fresh listener without one) to the worksheet
  // window, Callback recording what it is told when callback; the listener.
  HWND Subscribe(HWND ws, DWORD flags, bool callback, HWND window = HWND());
  std::string Caption(HWND w);

  static LRESULT ListenerProc(HWND, UINT, WPARAM, LPARAM);
  static WORD Callback(HWND ws, HWND sub, WORD code, WORD value, LPARAM lparam);
  static std::vector<Heard> heard_;
  static WORD answerCode_;  // the code a listener answers non-zero to
  static WORD answerValue_;

  w16::testing::Harness harness;
  HWND owner;
};

#endif  // TABRIN_TESTS_WINDOW_FIXTURE_H
