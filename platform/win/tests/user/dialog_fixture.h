// What the dialog and control tests share: template bytes built in the
// test, a recording dialog procedure with a per-test handler, and helpers
// that make dialogs and controls.
#ifndef W16_TESTS_USER_DIALOG_FIXTURE_H
#define W16_TESTS_USER_DIALOG_FIXTURE_H

#include "user_fixture.h"

#include "user/dialog_internal.h"
#include "user/user_system.h"

#include <string>
#include <vector>

namespace dlgtest {

struct Item {
  BYTE cls;  // 0x80 button ... 0x85 combo box; 0 for className
  WORD id;
  DWORD style;
  short x, y, cx, cy;
  std::string text = "";
  std::string className = "";
};

struct Template {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  short x = 10, y = 10, cx = 200, cy = 100;
  std::string caption = "Test";
  bool font = false;
  WORD pointSize = 8;
  std::string face = "Helv";
  std::vector<Item> items;

  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> b;
    auto u8 = [&](BYTE v) { b.push_back(v); };
    auto u16 = [&](WORD v) {
      u8(BYTE(v & 0xFF));
      u8(BYTE(v >> 8));
    };
    auto u32 = [&](DWORD v) {
      u16(WORD(v & 0xFFFF));
      u16(WORD(v >> 16));
    };
    auto sz = [&](const std::string& s) {
      b.insert(b.end(), s.begin(), s.end());
      u8(0);
    };
    u32(style | (font ? DS_SETFONT : 0));
    u8(BYTE(items.size()));
    u16(WORD(x));
    u16(WORD(y));
    u16(WORD(cx));
    u16(WORD(cy));
    u8(0);
    sz("");
    sz(caption);
    if (font) {
      u16(pointSize);
      sz(face);
    }
    for (const Item& it : items) {
      u16(WORD(it.x));
      u16(WORD(it.y));
      u16(WORD(it.cx));
      u16(WORD(it.cy));
      u16(it.id);
      u32(it.style | WS_CHILD | WS_VISIBLE);
      if (it.cls)
        u8(it.cls);
      else
        sz(it.className);
      sz(it.text);
      u8(0);
    }
    return b;
  }
};

using Handler = std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)>;
inline Handler& CurrentHandler() {
  static Handler h;
  return h;
}
inline std::vector<usertest::Record>& DlgRecords() {
  static std::vector<usertest::Record> r;
  return r;
}

// Records every message; ends with the command id for IDOK and IDCANCEL.
inline BOOL TestDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  DlgRecords().push_back(usertest::Record{h, m, w, l});
  if (auto& f = CurrentHandler())
    if (auto r = f(h, m, w, l)) return *r;
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
    EndDialog(h, int(w));
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    DlgRecords().clear();
    CurrentHandler() = nullptr;
  }
  void TearDown() override {
    CurrentHandler() = nullptr;
    UserTest::TearDown();
  }

  HWND Modeless(const Template& t, HWND owner = HWND(), LPARAM param = 0) {
    Template v = t;
    v.style |= WS_VISIBLE;
    auto bytes = v.Bytes();
    HWND d = w16::user::CreateDialogIndirectParam(usertest::TestInstance(), bytes, owner,
                                                  &TestDlgProc, param);
    h.runUntilIdle();
    return d;
  }
  int Modal(const Template& t, HWND owner = HWND(), LPARAM param = 0) {
    auto bytes = t.Bytes();
    return w16::user::DialogBoxIndirectParam(usertest::TestInstance(), bytes, owner, &TestDlgProc,
                                             param);
  }

  // The clicks (BN_CLICKED commands) the dialog procedure got, in order.
  static std::vector<std::pair<WPARAM, int>> Commands() {
    std::vector<std::pair<WPARAM, int>> out;
    for (auto& r : DlgRecords())
      if (r.msg == WM_COMMAND && HIWORD(r.lParam) == BN_CLICKED)
        out.push_back({r.wParam, int(short(HIWORD(r.lParam)))});
    return out;
  }
  // Feeds queued input through IsDialogMessage as an application's loop does.
  static void Pump(HWND dlg) {
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) continue;
      if (!IsWindow(dlg) || !IsDialogMessage(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  }
  // Input queued for a modal loop to take (the harness's own calls would
  // dispatch it past the loop).
  static void QueueKey(WORD vk, char typed = 0) {
    w16::user::System().input.Key(vk, true, typed);
    w16::user::System().input.Key(vk, false);
  }
  static void QueueKeyWith(WORD mod, WORD vk) {
    w16::user::System().input.Key(mod, true);
    QueueKey(vk);
    w16::user::System().input.Key(mod, false);
  }
  // Key presses through the modeless dialog's loop.
  void Key(HWND dlg, WORD vk) {
    w16::user::System().input.Key(vk, true);
    Pump(dlg);
    w16::user::System().input.Key(vk, false);
    Pump(dlg);
  }
  void KeyWith(HWND dlg, WORD mod, WORD vk) {
    w16::user::System().input.Key(mod, true);
    Pump(dlg);
    Key(dlg, vk);
    w16::user::System().input.Key(mod, false);
    Pump(dlg);
  }
  void Type(HWND dlg, const std::string& s) {
    for (char c : s) {
      WORD vk = WORD(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      w16::user::System().input.Key(vk, true, c);
      Pump(dlg);
      w16::user::System().input.Key(vk, false);
      Pump(dlg);
    }
  }
  static std::string Text(HWND w) {
    char buf[512] = {};
    GetWindowText(w, buf, sizeof buf);
    return buf;
  }
  static RECT ClientRectIn(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(w), &p);
    return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
  }
  // The centre of a window in screen coordinates.
  static POINT Centre(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

}  // namespace dlgtest

#endif  // W16_TESTS_USER_DIALOG_FIXTURE_H
