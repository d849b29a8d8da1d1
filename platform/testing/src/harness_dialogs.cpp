// The harness's dialog helpers: finding dialogs and their items, and
// working their controls with queued mouse and keyboard input.
#include <w16/testing/harness.h>

#include "user/dialog_internal.h"
#include "user/user_system.h"

#include <gtest/gtest.h>

#include <cctype>

namespace w16::testing {
namespace {

bool IsDialog(HWND h) { return h && user::DialogOf(h) != nullptr; }

// A message box is a dialog too; its filter code tells it from the others.
bool IsMessageBox(HWND h) {
  user::DialogState* d = user::DialogOf(h);
  return d && d->filterCode == MSGF_MESSAGEBOX && IsWindowVisible(h);
}

HWND TopmostWhere(bool (*pred)(HWND)) {
  for (HWND h : user::System().windows.TopLevel())
    if (IsWindowVisible(h) && pred(h)) return h;
  return HWND();
}

POINT Centre(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool IsClass(HWND h, const char* cls) {
  // A longer class name is cut to 15 characters, which is enough to tell it from the short names
  // compared here.
  char name[16] = {};
  GetClassName(h, name, sizeof name);
  return lstrcmpi(name, cls) == 0;
}

// A key for a character: letters and digits their own, the rest a key with
// no meaning of its own to a control, the character carried with it.
WORD KeyOf(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return WORD(std::toupper(u));
  if (std::isdigit(u) || c == ' ') return WORD(u);
  return 0xBA;
}

constexpr WORD kTextId = 0xFFFE;  // a message box's text

}  // namespace

// Inside a step a modal loop is waiting for the queued input and will handle it once the step
// returns, so nothing is drained here. Outside a step no such loop is counted on, and the queue is
// drained at once.
void Harness::settle() {
  if (!inStep_) runUntilIdle();
}

// Unlike click, this only queues the input, which lets a step use it without running messages
// itself.
void Harness::queueClick(int x, int y) {
  auto& in = user::System().input;
  in.MouseMove(x, y);
  in.MouseButton(user::MouseButton::Left, true, x, y);
  in.MouseButton(user::MouseButton::Left, false, x, y);
}

// Prefers the active window; when that is no visible dialog, the first visible one among the
// top-level windows is taken, or null if there is none.
HWND Harness::activeDialog() const {
  HWND a = GetActiveWindow();
  if (IsDialog(a) && IsWindowVisible(a)) return a;
  return TopmostWhere(&IsDialog);
}

HWND Harness::item(HWND dialog, int id) const { return GetDlgItem(dialog, id); }

void Harness::setText(HWND control, const std::string& text) {
  if (!IsWindow(control)) {
    ADD_FAILURE() << "setText: no such control";
    return;
  }
  SetFocus(control);
  // The focus may end up on another window than the one asked, such as the edit field inside a
  // combo box, and the selection must be made where the keys will go.
  HWND target = GetFocus();
  if (!target) target = control;
  // Everything is selected, so the first typed character replaces the old text. Empty text types
  // nothing, hence the Delete key below.
  SendMessage(target, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  auto& in = user::System().input;
  if (text.empty()) {
    in.Key(VK_DELETE, true);
    in.Key(VK_DELETE, false);
  }
  for (char c : text) {
    WORD vk = KeyOf(c);
    in.Key(vk, true, c);
    in.Key(vk, false);
  }
  settle();
}

void Harness::pressButton(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  if (!b || !IsWindowVisible(b)) {
    ADD_FAILURE() << "pressButton: no visible control " << id << "\n" << describeWindows();
    return;
  }
  POINT p = Centre(b);
  queueClick(p.x, p.y);
  settle();
}

void Harness::check(HWND dialog, int id) { pressButton(dialog, id); }

bool Harness::selectItem(HWND control, const std::string& text) {
  HWND list = control;
  bool combo = IsClass(control, "COMBOBOX");
  if (combo) {
    // Looked up before the list is dropped, so a missing text returns false without leaving the
    // combo open.
    if (SendMessage(control, CB_FINDSTRINGEXACT, WPARAM(-1),
                    reinterpret_cast<LPARAM>(text.c_str())) < 0)
      return false;
    // The list of a CBS_SIMPLE combo is always shown; the other styles must drop theirs before it
    // can be clicked.
    if ((GetWindowLong(control, GWL_STYLE) & 3) != CBS_SIMPLE)
      SendMessage(control, CB_SHOWDROPDOWN, TRUE, 0);
    list = user::ComboListOf(control);
    if (!list) return false;
  }
  LRESULT i =
      SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (i < 0) return false;
  // Scrolls the item into view. Near the end of a list it may not reach the top row, so the loop
  // below searches downwards for where it really is.
  SendMessage(list, LB_SETTOPINDEX, WPARAM(i), 0);
  RECT r;
  GetClientRect(list, &r);
  for (int y = 0; y < r.bottom; ++y) {
    if (user::ListItemAt(list, POINT{r.right / 2, y}) != int(i)) continue;
    // One pixel below the first row that hits the item: found at y 32, it is clicked at 33.
    POINT p{r.right / 2, y + 1};
    ClientToScreen(list, &p);
    queueClick(p.x, p.y);
    settle();
    return true;
  }
  return false;
}

// Only registers a step and returns, so it must be called before the code that opens the box.
void Harness::answerMessageBox(int id) {
  whenIdle([] { return TopmostWhere(&IsMessageBox) != HWND(); },
           [this, id] {
             HWND box = TopmostWhere(&IsMessageBox);
             char buf[1024] = {};
             GetDlgItemText(box, kTextId, buf, sizeof buf);
             // Kept now because the box is gone once answered; messageBoxText falls back on it.
             boxText_ = buf;
             HWND b = GetDlgItem(box, id);
             if (b && IsWindowVisible(b)) {
               POINT p = Centre(b);
               queueClick(p.x, p.y);
             } else if (id == IDCANCEL || id == IDOK) {
               user::System().input.Key(VK_ESCAPE, true);
               user::System().input.Key(VK_ESCAPE, false);
             } else {
               ADD_FAILURE() << "the message box has no button " << id << "\n" << describeWindows();
               PostMessage(box, WM_COMMAND, IDCANCEL, 0);
             }
           });
}

std::string Harness::messageBoxText() const {
  if (HWND box = TopmostWhere(&IsMessageBox)) {
    char buf[1024] = {};
    GetDlgItemText(box, kTextId, buf, sizeof buf);
    return buf;
  }
  return boxText_;
}

}  // namespace w16::testing
