// The "COMBOBOX" control: an edit (id 1001) over a list (id 1000), the list
// always shown (simple) or dropped below as a popup (drop-down, drop-down
// list), and its face and drop button.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

#include <algorithm>
#include <cstring>

namespace w16::user {
namespace {

constexpr WORD kListId = 1000;
constexpr WORD kEditId = 1001;

// Lives as long as the window's control pointer or a running Combo call holds it. A null edit
// marks a drop-down list, and much of the code below tests that instead of the style.
struct ComboState : InternalState {
  HWND edit;
  HWND list;
  // Taken from the height given at creation, since the window itself shrinks to editHeight when it
  // is not simple.
  int droppedHeight = 0;  // the whole height with the list dropped
  int editHeight = 0;
  bool dropped = false;
  // True while the combo, its edit or its list has the focus, so that moving between them is not
  // reported to the parent.
  bool focused = false;
  HFONT font;
  WNDPROC editProc = nullptr;  // the edit's own procedure under ours
};

ComboState* StateOf(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? static_cast<ComboState*>(w->control.get()) : nullptr;
}

// The low two bits hold a number from 1 to 3, CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST, so
// they are compared and not tested as flags.
DWORD TypeOf(HWND h) { return StyleOf(h) & 3; }

std::string SelectedText(const ComboState& s);

// The face of a drop-down list shows the selection (highlighted while the
// combo has the focus); drop-down types have the arrow button on the right.
void Paint(HWND h, ComboState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(h, &r);
  DWORD type = TypeOf(h);
  HBRUSH bg = ControlColor(h, dc, CTLCOLOR_EDIT);
  // The edit and the list cover a simple combo; only the background around them is left to fill.
  if (type == CBS_SIMPLE) {
    FillRect(dc, &r, bg);
    EndPaint(h, &ps);
    return;
  }
  int bw = System().metrics.Get(SM_CXVSCROLL);
  int height = std::min<int>(r.bottom, s.editHeight);
  RECT button{r.right - bw, 0, r.right, height};
  if (type == CBS_DROPDOWNLIST) {
    // The face reaches one pixel into the button so that their borders share a line: with a width
    // of 100 and a button of 17, the face ends at 84 and the button starts at 83.
    RECT face{0, 0, r.right - bw + 1, height};
    FillRect(dc, &face, bg);
    FrameSys(dc, face, COLOR_WINDOWFRAME);
    RECT in = face;
    InflateRect(&in, -2, -2);
    std::string text = SelectedText(s);
    bool owner = (StyleOf(h) & CBS_OWNERDRAWFIXED) != 0;
    LRESULT cur = SendMessage(s.list, LB_GETCURSEL, 0, 0);
    // With nothing selected there is no item for the parent to draw, so an owner-drawn combo takes
    // the text branch with an empty string.
    if (owner && cur >= 0) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_COMBOBOX;
      di.CtlID = IdOf(h);
      di.itemID = UINT(cur);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState =
          (s.focused ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
      di.hwndItem = h;
      di.hDC = dc;
      di.rcItem = in;
      di.itemData = DWORD(SendMessage(s.list, LB_GETITEMDATA, WPARAM(cur), 0));
      if (HWND parent = GetParent(h))
        Send(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    } else {
      FontIn font(dc, s.font);
      // While the list is down it shows the highlight itself, so the face goes back to plain
      // colours.
      if (s.focused && !s.dropped) {
        FillRect(dc, &in, SysBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
      RECT t = in;
      t.left += 1;
      DrawLabel(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                IsWindowEnabled(h) != FALSE);
      if (s.focused && !s.dropped) DrawFocusRect(dc, &in);
    }
  } else {
    RECT gap{r.right - bw - 2, 0, r.right - bw, height};
    FillRect(dc, &gap, bg);
  }
  DrawDropButton(dc, button, false);
  EndPaint(h, &ps);
}

// Empty when nothing is selected or the list reports an error. The buffer has one byte more than
// the reported length for the NUL that LB_GETTEXT writes, and is then cut to the text really
// received.
std::string SelectedText(const ComboState& s) {
  LRESULT i = SendMessage(s.list, LB_GETCURSEL, 0, 0);
  if (i < 0) return {};
  LRESULT n = SendMessage(s.list, LB_GETTEXTLEN, WPARAM(i), 0);
  if (n < 0) return {};
  std::string t(size_t(n) + 1, '\0');
  SendMessage(s.list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(std::strlen(t.c_str()));
  return t;
}

// The edit shows the list's selection.
void SyncEdit(HWND h, ComboState& s) {
  if (s.edit) {
    std::string t = SelectedText(s);
    // With no selection the text is empty, so this also clears the edit.
    SetWindowText(s.edit, t.c_str());
    // The start is in the low word and the end in the high word; 0 to 0xFFFF selects the whole
    // text.
    SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  } else {
    InvalidateRect(h, nullptr, TRUE);
  }
}

// Does nothing when the list is already up. ok changes only the final notification, CBN_SELENDOK
// or CBN_SELENDCANCEL.
void CloseUp(HWND h, ComboState& s, bool ok) {
  if (!s.dropped) return;
  // Cleared before the capture and the window change, so a call that comes back here through their
  // messages returns at once.
  s.dropped = false;
  if (GetCapture() == s.list) ReleaseCapture();
  InvalidateRect(h, nullptr, TRUE);
  // The flags leave position, size and order alone; only visibility changes.
  SetWindowPos(s.list, HWND(), 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Notify(h, CBN_CLOSEUP);
  if (IsWindow(h)) Notify(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void DropDown(HWND h, ComboState& s) {
  if (s.dropped || TypeOf(h) == CBS_SIMPLE) return;
  // Sent before anything is measured or shown, so the parent can still fill the list. It may also
  // destroy the combo, hence the check that follows.
  Notify(h, CBN_DROPDOWN);
  if (!IsWindow(h)) return;
  RECT r;
  GetWindowRect(h, &r);
  // At least one row and its borders, even when the template gave no height for the list.
  int height = std::max(s.droppedHeight - s.editHeight, CellOf(s.font).cy + 2);
  int y = r.bottom;
  int screen = System().metrics.Get(SM_CYSCREEN);
  // On a screen 480 high, a combo from 408 to 430 with a list of 78 would reach 508, so the list
  // opens at 330 instead. If it does not fit above either, it stays below.
  if (y + height > screen && r.top - height >= 0) y = r.top - height;  // above without room
  s.dropped = true;
  InvalidateRect(h, nullptr, TRUE);
  SetWindowPos(s.list, HWND_TOP, r.left, y, r.right - r.left, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  LRESULT cur = SendMessage(s.list, LB_GETCURSEL, 0, 0);
  // Brings the current item into view at the top of the list.
  if (cur >= 0) SendMessage(s.list, LB_SETTOPINDEX, WPARAM(cur), 0);
  // With the capture, the list also gets clicks made elsewhere; its kListClickOutside notice then
  // leads to CloseUp in ListNotice.
  SetCapture(s.list);
}

void Toggle(HWND h, ComboState& s) {
  if (s.dropped)
    CloseUp(h, s, true);
  else
    DropDown(h, s);
}

// The keys a combo takes whether the edit or the combo has the focus; true
// when the key was used.
bool ComboKey(HWND h, ComboState& s, UINT msg, WPARAM vk, LPARAM lParam) {
  // Bit 29 of lParam is set while Alt is held.
  bool alt = (lParam & (1L << 29)) != 0;
  if (msg == WM_SYSKEYDOWN) {
    if (alt && (vk == VK_DOWN || vk == VK_UP)) {
      Toggle(h, s);
      return true;
    }
    return false;
  }
  if (msg != WM_KEYDOWN) return false;
  switch (vk) {
    case VK_F4:
      Toggle(h, s);
      return true;
    case VK_RETURN:
      // Enter and Escape are used only while the list is down; otherwise they stay free for the
      // edit or the dialog.
      if (!s.dropped) return false;
      CloseUp(h, s, true);
      return true;
    case VK_ESCAPE:
      if (!s.dropped) return false;
      CloseUp(h, s, false);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      // In a closed combo with an edit, Home and End move the caret, so they are left to the edit.
      if (s.edit && !s.dropped && (vk == VK_HOME || vk == VK_END)) return false;
      // Goes to the list even when it is hidden, so arrows change the selection without dropping
      // it; ListNotice updates the edit or the face when the list reports LBN_SELCHANGE.
      SendMessage(s.list, WM_KEYDOWN, vk, lParam);
      return true;
    default:
      return false;
  }
}

// Sits in front of the edit's own procedure. Keys that ComboKey uses stop here; the rest goes on
// to the saved procedure.
LRESULT ComboEdit(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(e);
  ComboState* s = StateOf(combo);
  if (!s || !s->editProc) return DefWindowProc(e, msg, wParam, lParam);
  // Copied first, because ComboKey notifies the parent, and the edit's procedure is still needed
  // afterwards.
  WNDPROC base = s->editProc;
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
    if (ComboKey(combo, *s, msg, wParam, lParam)) return 0;
  }
  if (msg == WM_GETDLGCODE) {
    LRESULT code = CallWindowProc(base, e, msg, wParam, lParam);
    // Without this the dialog manager would take Enter and Escape for its own buttons before they
    // could close the list.
    if (s->dropped) code |= DLGC_WANTALLKEYS;
    return code;
  }
  return CallWindowProc(base, e, msg, wParam, lParam);
}

LRESULT ComboEditProc(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return ComboEdit(e, msg, wParam, lParam); });
}

bool FocusInside(HWND h, const ComboState& s, HWND f) {
  return f && (f == h || f == s.edit || f == s.list);
}

// Reached from EN_SETFOCUS when there is an edit and from WM_SETFOCUS when there is none. The flag
// makes CBN_SETFOCUS go out once for each stay of the focus in the combo.
void GotFocus(HWND h, ComboState& s) {
  if (s.focused) return;
  s.focused = true;
  if (!s.edit) InvalidateRect(h, nullptr, TRUE);
  ControlFocused(h);
  Notify(h, CBN_SETFOCUS);
}

// to is the window that gains the focus. A move to the combo's own edit or list is ignored; a real
// loss cancels a dropped list before CBN_KILLFOCUS is sent.
void LostFocus(HWND h, ComboState& s, HWND to) {
  if (!s.focused || FocusInside(h, s, to)) return;
  s.focused = false;
  if (!s.edit) InvalidateRect(h, nullptr, TRUE);
  CloseUp(h, s, false);
  if (IsWindow(h)) Notify(h, CBN_KILLFOCUS);
}

// Returns -1 when a child cannot be made, which makes the creation of the combo fail. With a
// height of 100 and a font cell of 16, the edit gets 22 and the list 78; unless it is simple, the
// combo is then reduced to 22.
LRESULT Create(HWND h, ComboState& s, const CREATESTRUCT* cs) {
  DWORD style = StyleOf(h);
  DWORD type = style & 3;
  HINSTANCE inst(WORD(GetWindowWord(h, GWW_HINSTANCE)));
  int width = cs ? cs->cx : 0;
  s.droppedHeight = cs ? cs->cy : 0;
  s.editHeight = CellOf(s.font).cy + 6;
  DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0) |
                    ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0) |
                    ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                    ((style & CBS_NOINTEGRALHEIGHT) ? LBS_NOINTEGRALHEIGHT : 0);
  int buttonWidth = type == CBS_SIMPLE ? 0 : System().metrics.Get(SM_CXVSCROLL);
  if (type != CBS_DROPDOWNLIST) {
    DWORD es = WS_CHILD | WS_VISIBLE | WS_BORDER | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    s.edit = CreateWindow("EDIT", "", es, 0, 0, width - buttonWidth, s.editHeight, h,
                          HMENU(kEditId), inst, nullptr);
    if (!s.edit) return -1;
    // The old procedure has to be saved before ours goes in, since ComboEdit passes messages on
    // through it.
    s.editProc = reinterpret_cast<WNDPROC>(GetWindowLong(s.edit, GWL_WNDPROC));
    SetWindowLong(s.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
  }
  if (type == CBS_SIMPLE) {
    s.list =
        CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | listStyle, 0, s.editHeight, width,
                     std::max(0, s.droppedHeight - s.editHeight), h, HMENU(kListId), inst, nullptr);
  } else {
    // A popup, because a child would be clipped to the closed combo. It has no WS_VISIBLE, so it
    // stays hidden until DropDown, and no id of its own: that is given to AttachListToCombo below.
    s.list = CreateWindow("LISTBOX", "", WS_POPUP | listStyle, 0, 0, width,
                          std::max(0, s.droppedHeight - s.editHeight), h, HMENU(), inst, nullptr);
  }
  if (!s.list) return -1;
  AttachListToCombo(s.list, h, kListId);
  if (type != CBS_SIMPLE) {
    // Closed, the combo is as high as its edit; the template's height is
    // the dropped height.
    SetWindowPos(h, HWND(), 0, 0, width, s.editHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

// Turns the list's notices into the combo's. The edit or face is updated before CBN_SELCHANGE goes
// out.
LRESULT ListNotice(HWND h, ComboState& s, int code) {
  switch (code) {
    case LBN_SELCHANGE:
      SyncEdit(h, s);
      Notify(h, CBN_SELCHANGE);
      return 0;
    case LBN_DBLCLK:
      Notify(h, CBN_DBLCLK);
      return 0;
    case LBN_ERRSPACE:
      Notify(h, CBN_ERRSPACE);
      return 0;
    case kListMouseUp:
      if (s.dropped) CloseUp(h, s, true);
      return 0;
    case kListClickOutside:
      CloseUp(h, s, false);
      return 0;
    default:
      return 0;
  }
}

LRESULT EditNotice(HWND h, ComboState& s, int code) {
  switch (code) {
    case EN_CHANGE:
      Notify(h, CBN_EDITCHANGE);
      return 0;
    case EN_UPDATE:
      Notify(h, CBN_EDITUPDATE);
      return 0;
    case EN_SETFOCUS:
      GotFocus(h, s);
      return 0;
    case EN_KILLFOCUS:
      // EN_KILLFOCUS does not say where the focus went, so it is asked for here.
      LostFocus(h, s, GetFocus());
      return 0;
    case EN_ERRSPACE:
      Notify(h, CBN_ERRSPACE);
      return 0;
    default:
      return 0;
  }
}

LRESULT Combo(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  if (msg == WM_NCCREATE) {
    w->control = std::make_shared<ComboState>();
    // The scroll bar a template asks for is the list's; the combo has none.
    w->style &= ~DWORD(WS_VSCROLL | WS_HSCROLL);
    return DefWindowProc(h, msg, wParam, lParam);
  }
  // Keeps the state alive through this call, since the parent may destroy the combo while it
  // handles a notification.
  std::shared_ptr<InternalState> keep = w->control;
  auto* sp = static_cast<ComboState*>(keep.get());
  if (!sp) return DefWindowProc(h, msg, wParam, lParam);
  ComboState& s = *sp;
  auto toList = [&](UINT m) { return SendMessage(s.list, m, wParam, lParam); };
  switch (msg) {
    case WM_CREATE:
      return Create(h, s, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      // A simple combo's list is a child and goes with its parent; the popup list has to be
      // destroyed here.
      if (s.list && IsWindow(s.list) && !(StyleOf(s.list) & WS_CHILD)) DestroyWindow(s.list);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_COMMAND: {
      // The 16-bit layout has the sender's handle in the low word and the code in the high word.
      // The code is read as signed, so 0xFFFE gives -2, which is LBN_ERRSPACE.
      int code = short(HIWORD(lParam));
      if (HWND(LOWORD(lParam)) == s.list) return ListNotice(h, s, code);
      if (HWND(LOWORD(lParam)) == s.edit) return EditNotice(h, s, code);
      return 0;
    }
    case WM_SETFOCUS:
      if (s.edit) {
        // The edit takes the focus in place of the combo; its EN_SETFOCUS then leads to GotFocus.
        SetFocus(s.edit);
        SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      } else {
        GotFocus(h, s);
      }
      return 0;
    case WM_KILLFOCUS:
      LostFocus(h, s, HWND(WORD(wParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(h, s, msg, wParam, lParam)) return 0;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_CHAR:
      if (!s.edit) SendMessage(s.list, WM_CHAR, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != h && !FocusInside(h, s, GetFocus())) SetFocus(h);
      // Setting the focus runs the parent's handlers, so the combo may be gone by now.
      if (TypeOf(h) != CBS_SIMPLE && IsWindow(h)) Toggle(h, s);
      return 0;
    case WM_SETTEXT: {
      if (s.edit) return SendMessage(s.edit, WM_SETTEXT, wParam, lParam);
      // A drop-down list has no text of its own: setting it selects the item that matches exactly,
      // searching from the start, and fails when there is none.
      LRESULT i = SendMessage(s.list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam);
      if (i < 0) return CB_ERR;
      SendMessage(s.list, LB_SETCURSEL, WPARAM(i), 0);
      SyncEdit(h, s);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (s.edit) return SendMessage(s.edit, WM_GETTEXT, wParam, lParam);
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      std::string t = SelectedText(s);
      // wParam counts the NUL too: "Hello" into a buffer of 4 gives "Hel" and returns 3.
      size_t n = std::min(t.size(), size_t(wParam) - 1);
      std::memcpy(out, t.data(), n);
      out[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessage(s.edit, WM_GETTEXTLENGTH, 0, 0);
      return LRESULT(SelectedText(s).size());
    case WM_SETFONT:
      s.font = HFONT(WORD(wParam));
      if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
      SendMessage(s.list, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s.font));
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, wParam != 0);
      EnableWindow(s.list, wParam != 0);
      // A disabled combo could no longer be used to close its list.
      if (!wParam) CloseUp(h, s, false);
      return 0;
    case CB_ADDSTRING:
      return toList(LB_ADDSTRING);
    case CB_INSERTSTRING:
      return toList(LB_INSERTSTRING);
    case CB_DELETESTRING:
      return toList(LB_DELETESTRING);
    case CB_DIR:
      return toList(LB_DIR);
    case CB_GETCOUNT:
      return toList(LB_GETCOUNT);
    case CB_GETCURSEL:
      return toList(LB_GETCURSEL);
    case CB_GETLBTEXT:
      return toList(LB_GETTEXT);
    case CB_GETLBTEXTLEN:
      return toList(LB_GETTEXTLEN);
    case CB_FINDSTRING:
      return toList(LB_FINDSTRING);
    case CB_FINDSTRINGEXACT:
      return toList(LB_FINDSTRINGEXACT);
    case CB_GETITEMDATA:
      return toList(LB_GETITEMDATA);
    case CB_SETITEMDATA:
      return toList(LB_SETITEMDATA);
    case CB_RESETCONTENT:
      toList(LB_RESETCONTENT);
      if (s.edit) SetWindowText(s.edit, "");
      SyncEdit(h, s);
      return CB_OKAY;
    case CB_SETCURSEL: {
      LRESULT r = toList(LB_SETCURSEL);
      // Done whatever the list returns, because an index of -1 clears the selection and yet gives
      // LB_ERR.
      SyncEdit(h, s);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = toList(LB_SELECTSTRING);
      // When no item matches, the text in the edit is left as it was.
      if (r >= 0) SyncEdit(h, s);
      return r;
    }
    case CB_LIMITTEXT:
      if (!s.edit) return CB_ERR;
      SendMessage(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s.edit) return CB_ERR;
      return SendMessage(s.edit, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // The range passes through unchanged, start in the low word and end in the high word, as
      // EM_SETSEL takes it.
      SendMessage(s.edit, EM_SETSEL, 0, lParam);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wParam)
        DropDown(h, s);
      else
        CloseUp(h, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.dropped;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        GetWindowRect(h, r);
        // Gives the height with the list dropped, even while it is closed.
        r->bottom = r->top + s.droppedHeight;
      }
      return CB_OKAY;
    case WM_PAINT:
      Paint(h, s);
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_CTLCOLOR:
      // The edit and the list ask their combo; the combo asks its parent.
      if (HWND parent = GetParent(h)) return SendMessage(parent, WM_CTLCOLOR, wParam, lParam);
      return 0;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

// A null handle when the combo has no state. The cast in StateOf is unchecked, so the handle must
// belong to a combo.
HWND ComboListOf(HWND combo) {
  ComboState* s = StateOf(combo);
  return s ? s->list : HWND();
}

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Combo(h, msg, wParam, lParam); });
}

}  // namespace w16::user
