// Keyboard navigation in dialogs: IsDialogMessage and the tab and group
// walks.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "kernel/strings_charset.h"
#include "user/user_system.h"

#include <vector>

using w16::GuardedCall;

namespace w16::user {
namespace {

// Translates keyboard messages into focus moves, button clicks and commands for a dialog.
// DialogMessage, reached from IsDialogMessage or the modal loop, first offers the message to the
// filter hook, then asks the receiving control which keys it wants, and handles the rest as Tab,
// arrows, Enter, Escape or mnemonics. Whatever is left it translates and dispatches itself. The
// tab and group walks work on copies of the dialog's child list, whose order is the navigation
// order.
std::vector<HWND> Children(HWND dlg) {
  Window* w = System().windows.Find(dlg);
  return w ? w->children : std::vector<HWND>{};
}

bool Usable(HWND h) {
  DWORD s = StyleOf(h);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// The dialog's direct child that holds h (h itself when it is one).
HWND DirectChild(HWND dlg, HWND h) {
  // Climbs from a nested window, such as a control's inner edit, to the child the walks can find
  // in their list. Reaching a window that is not a child means h lies outside the dialog, and the
  // result is null.
  while (h && GetParent(h) != dlg) {
    Window* w = System().windows.Find(h);
    if (!w || !w->IsChild()) return HWND();
    h = w->parent;
  }
  return h;
}

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The character after the single '&' of a text, 0 when there is none.
unsigned char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // Skips the second half of "&&", which stands for a literal ampersand: "Save && E&xit"
      // yields 'X'. A lone '&' at the end is ignored by the loop bound.
      ++i;
      continue;
    }
    return cp1252::ToUpper(static_cast<unsigned char>(text[i + 1]));
  }
  return 0;
}

bool IsStaticLike(HWND h) { return (Send(h, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0; }

// Acts on the control whose mnemonic is c; false when none has it.
bool DoMnemonic(HWND dlg, HWND focus, unsigned char c) {
  c = cp1252::ToUpper(c);
  std::vector<HWND> kids = Children(dlg);
  if (kids.empty()) return false;
  size_t start = 0;
  HWND from = DirectChild(dlg, focus);
  // The search begins just after the focused control and wraps around, so pressing a shared letter
  // repeatedly cycles through its owners. With five children and the focus at index 3 the order is
  // 4, 0, 1, 2, 3.
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == from) start = i + 1;
  for (size_t n = 0; n < kids.size(); ++n) {
    HWND k = kids[(start + n) % kids.size()];
    Window* w = System().windows.Find(k);
    if (!w || !Usable(k)) continue;
    UINT code = UINT(Send(k, WM_GETDLGCODE, 0, 0));
    // A label with SS_NOPREFIX shows '&' as text and has no mnemonic. Group boxes are exempt from
    // the test because they are buttons, for which that style bit does not have this meaning.
    if ((code & DLGC_STATIC) && (StyleOf(k) & 0x0F) != BS_GROUPBOX && (StyleOf(k) & SS_NOPREFIX))
      continue;
    if (Mnemonic(w->text) != c) continue;
    if (code & DLGC_STATIC) {
      // A label passes the focus to the next control that takes it.
      std::vector<HWND> all = Children(dlg);
      size_t at = 0;
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == k) at = i;
      for (size_t i = at + 1; i < all.size(); ++i) {
        if (Usable(all[i]) && (StyleOf(all[i]) & WS_TABSTOP) && !IsStaticLike(all[i])) {
          DialogSetFocus(dlg, all[i]);
          return true;
        }
      }
      // The label matched but no control after it takes the focus; the key still counts as used.
      // This search does not wrap to the top.
      return true;
    }
    if (code & DLGC_BUTTON) {
      // A push button is clicked without receiving the focus here; check boxes and radio buttons
      // get it first.
      if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) DialogSetFocus(dlg, k);
      ButtonClick(k);
      return true;
    }
    DialogSetFocus(dlg, k);
    return true;
  }
  return false;
}

void PressEnter(HWND dlg, HWND focus, UINT focusCode) {
  WORD id = 0;
  HWND button;
  // A focused push button wins over the default id. Otherwise the dialog names its default, or
  // IDOK if it has none.
  if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
      GetParent(focus) == dlg) {
    button = focus;
    id = IdOf(focus);
  } else {
    LRESULT def = Send(dlg, DM_GETDEFID, 0, 0);
    id = (HIWORD(def) == DC_HASDEFID) ? LOWORD(def) : WORD(IDOK);
    button = GetDlgItem(dlg, id);
  }
  // A disabled button blocks the command with a beep. A missing one does not: the command goes out
  // with a null handle.
  if (button && !IsWindowEnabled(button)) {
    Beep(0);
    return;
  }
  Send(dlg, WM_COMMAND, id, MAKELPARAM(WORD(button), BN_CLICKED));
}

}  // namespace

// True means the message is finished with, by navigation, the filter or dispatch here, and the
// caller must not dispatch it again. False leaves it to the caller.
bool DialogMessage(HWND dlg, MSG& m, int filterCode) {
  if (!dlg || !IsWindow(dlg)) return false;
  if (m.hwnd != dlg && !IsChild(dlg, m.hwnd)) return false;
  if (CallMsgFilter(&m, filterCode)) return true;
  // The filter hook may have destroyed the dialog, in which case nothing is left to deliver.
  if (!IsWindow(dlg)) return true;
  HWND focus = GetFocus();
  UINT code = 0;
  bool key = m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_SYSCHAR;
  // The control gets the message itself through lParam, so its answer can depend on the particular
  // key.
  if (key && m.hwnd) code = UINT(Send(m.hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&m)));
  if (key) {
    if (m.message == WM_KEYDOWN) {
      switch (m.wParam) {
        case VK_TAB:
          // A break in this switch leads to the ordinary dispatch at the end, which hands the key
          // to the control.
          if (code & DLGC_WANTTAB) break;
          if (KeyDown(VK_CONTROL)) break;  // Ctrl+Tab is the control's
          if (HWND next = GetNextDlgTabItem(dlg, focus, KeyDown(VK_SHIFT)))
            DialogSetFocus(dlg, next);
          return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dlg, focus, back);
          if (next && next != focus) {
            DialogSetFocus(dlg, next);
            UINT nc = UINT(Send(next, WM_GETDLGCODE, 0, 0));
            // Moving by arrow onto an auto radio button also selects it; other controls just get
            // the focus.
            if ((nc & DLGC_RADIOBUTTON) && (StyleOf(next) & 0x0F) == BS_AUTORADIOBUTTON)
              ButtonClick(next);
          }
          return true;
        }
        case VK_RETURN:
          if (code & DLGC_WANTALLKEYS) break;
          PressEnter(dlg, focus, code);
          return true;
        case VK_ESCAPE:
          if (code & DLGC_WANTALLKEYS) break;
          // Sent whether or not a Cancel control exists; its handle is null if there is none.
          Send(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(GetDlgItem(dlg, IDCANCEL)), BN_CLICKED));
          return true;
        default:
          break;
      }
    } else if (m.message == WM_SYSCHAR) {
      if (DoMnemonic(dlg, focus, static_cast<unsigned char>(m.wParam))) return true;
    } else if (m.message == WM_CHAR && !(code & DLGC_WANTCHARS)) {
      unsigned char c = static_cast<unsigned char>(m.wParam);
      // Plain letters act as mnemonics when the control does not want characters. Space and
      // control characters are excluded, so space still reaches a button.
      if (c > ' ' && DoMnemonic(dlg, focus, c)) return true;
    }
  }
  TranslateMessage(&m);
  DispatchMessage(&m);
  return true;
}

}  // namespace w16::user

using namespace w16::user;

extern "C" {

BOOL IsDialogMessage(HWND hwndDlg, MSG* lpmsg) {
  if (!lpmsg) return FALSE;
  return GuardedCall(FALSE, [&] {
    DialogState* d = DialogOf(hwndDlg);
    // A window without dialog state is accepted too, so ordinary windows with controls can use
    // this navigation.
    return DialogMessage(hwndDlg, *lpmsg, d ? d->filterCode : MSGF_DIALOGBOX) ? TRUE : FALSE;
  });
}

HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  return GuardedCall(HWND(), [&] {
    std::vector<HWND> kids = Children(hwndDlg);
    if (kids.empty()) return HWND();
    HWND from = DirectChild(hwndDlg, hwndCtrl);
    size_t n = kids.size();
    size_t at = fPrevious ? 0 : n - 1;  // none: start from the top (or the bottom going back)
    for (size_t i = 0; i < n; ++i)
      if (kids[i] == from) at = i;
    for (size_t step = 1; step <= n; ++step) {
      // Adding n before subtracting keeps the unsigned index from going below zero: with four
      // children, going back from 0 gives (0 + 4 - 1) % 4 = 3. The last step returns to the start,
      // so a lone tab stop finds itself.
      size_t i = fPrevious ? (at + n - step % n) % n : (at + step) % n;
      HWND k = kids[i];
      if (Usable(k) && (StyleOf(k) & WS_TABSTOP)) return k;
    }
    return from;
  });
}

HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  return GuardedCall(HWND(), [&] {
    std::vector<HWND> kids = Children(hwndDlg);
    HWND from = DirectChild(hwndDlg, hwndCtrl);
    size_t n = kids.size(), at = n;
    for (size_t i = 0; i < n; ++i)
      if (kids[i] == from) at = i;
    // A control that is not in the dialog has no group, and the result is then null.
    if (at == n) return from;
    // The group runs from the item with WS_GROUP at or before `at` to the
    // item before the next WS_GROUP.
    size_t first = at;
    while (first > 0 && !(StyleOf(kids[first]) & WS_GROUP)) --first;
    size_t last = at;
    while (last + 1 < n && !(StyleOf(kids[last + 1]) & WS_GROUP)) ++last;
    size_t size = last - first + 1;
    for (size_t step = 1; step <= size; ++step) {
      size_t off = at - first;
      // Wraps inside the group. With WS_GROUP on items 0 and 3, items 0 to 2 form one group:
      // forward from 2 gives 0, and back from 0 gives 2. WS_TABSTOP plays no part here.
      size_t i = first + (fPrevious ? (off + size - step % size) % size : (off + step) % size);
      if (Usable(kids[i])) return kids[i];
    }
    return from;
  });
}

}  // extern "C"
