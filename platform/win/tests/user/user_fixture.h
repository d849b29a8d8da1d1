// What the window tests share: a procedure that records every message it
// gets, a per-test override of its answers, and a harness.
#ifndef W16_TESTS_USER_FIXTURE_H
#define W16_TESTS_USER_FIXTURE_H

#include <windows.h>
#include <w16/testing/harness.h>

#include "user/menu_track.h"
#include "user/movesize.h"
#include "user/user_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace usertest {

struct Record {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Record>& Records() {
  static std::vector<Record> r;
  return r;
}

// Answers a message instead of DefWindowProc when it returns a value.
using Override = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
inline Override& CurrentOverride() {
  static Override o;
  return o;
}

inline LRESULT RecordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Records().push_back(Record{h, m, w, l});
  if (auto& o = CurrentOverride())
    if (auto r = o(h, m, w, l)) return *r;
  return DefWindowProc(h, m, w, l);
}

inline HINSTANCE TestInstance() { return HINSTANCE(WORD(0x55)); }

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Records().clear();
    CurrentOverride() = nullptr;
    Register("Rec", 0);
    Register("RecDbl", CS_DBLCLKS);
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecordProc;
    wc.cbWndExtra = 6;
    wc.cbClsExtra = 4;
    wc.hInstance = TestInstance();
    wc.lpszClassName = "RecExtra";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override { CurrentOverride() = nullptr; }

  static void Register(const char* name, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = &RecordProc;
    wc.hInstance = TestInstance();
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0) << name;
  }

  // A visible overlapped window with a caption and sizing frame.
  HWND Frame(int x, int y, int cx, int cy, const char* text = "frame", HWND owner = HWND(),
             DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, const char* cls = "Rec") {
    return CreateWindow(cls, text, style, x, y, cx, cy, owner, HMENU(), TestInstance(), nullptr);
  }
  HWND Child(HWND parent, int id, int x, int y, int cx, int cy, DWORD style = WS_CHILD | WS_VISIBLE,
             const char* cls = "Rec") {
    return CreateWindow(cls, "", style, x, y, cx, cy, parent, HMENU(WORD(id)), TestInstance(),
                        nullptr);
  }

  // The messages recorded, in order, keeping only those in `keep` (all when
  // empty) and, when hwnd is given, only that window's.
  static std::vector<UINT> Messages(std::vector<UINT> keep = {}, HWND hwnd = HWND()) {
    std::vector<UINT> out;
    for (auto& r : Records()) {
      if (hwnd && r.hwnd != hwnd) continue;
      if (!keep.empty() && std::find(keep.begin(), keep.end(), r.msg) == keep.end()) continue;
      out.push_back(r.msg);
    }
    return out;
  }
  static std::vector<Record> Of(UINT msg) {
    std::vector<Record> out;
    for (auto& r : Records())
      if (r.msg == msg) out.push_back(r);
    return out;
  }

  // Every time a menu's loop (or a move or size drag) waits for input, an
  // Esc is typed, so tests whose input opens one by the way are not stuck.
  void EscapeMenus() {
    h.whenIdle([] { return w16::user::InMenuLoop() || w16::user::InMoveSizeLoop(); },
               [this] {
                 w16::user::System().input.Key(VK_ESCAPE, true);
                 w16::user::System().input.Key(VK_ESCAPE, false);
                 EscapeMenus();
               });
  }

  w16::testing::Harness h;
};

}  // namespace usertest

#endif  // W16_TESTS_USER_FIXTURE_H
