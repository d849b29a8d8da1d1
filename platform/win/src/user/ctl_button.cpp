// The "BUTTON" control: push, default push, check, three-state, radio and
// group-box buttons, and owner-drawn ones.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

namespace w16::user {
namespace {

struct ButtonState : InternalState {
  WORD check = 0;       // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  bool pushed = false;  // drawn pressed
  bool focus = false;
  bool mouseDown = false;  // the press came from the mouse (capture held)
  bool spaceDown = false;
  HFONT font;
};

// Null for a dead window and for one that has not had WM_NCCREATE yet. The cast is unchecked, so h
// must be a button.
ButtonState* StateOf(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? static_cast<ButtonState*>(w->control.get()) : nullptr;
}

// The kind is a number in the low four bits, not a set of flags, so it has to be compared whole;
// BS_LEFTTEXT lies above the mask.
DWORD TypeOf(HWND h) { return StyleOf(h) & 0x0F; }

bool IsCheckType(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE ||
         t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

std::string TextOf(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? w->text : std::string();
}

// The parent does all the drawing; without a parent the button stays blank. di is on this stack
// frame, so the pointer in lParam is good only during the call.
void PaintOwnerDrawn(HWND h, HDC dc, const RECT& r, const ButtonState& s) {
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.CtlID = IdOf(h);
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focus ? ODS_FOCUS : 0) |
                 (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  di.hwndItem = h;
  di.hDC = dc;
  di.rcItem = r;
  if (HWND parent = GetParent(h))
    Send(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// The Windows 3.1 look of each kind; the parent's WM_CTLCOLOR comes first.
void Paint(HWND h, ButtonState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(h, &r);
  DWORD style = StyleOf(h);
  DWORD type = style & 0x0F;
  bool enabled = IsWindowEnabled(h) != FALSE;
  std::string text = TextOf(h);
  HBRUSH bg = ControlColor(h, dc, CTLCOLOR_BTN);
  FontIn font(dc, s.font);
  if (type == BS_OWNERDRAW) {
    PaintOwnerDrawn(h, dc, r, s);
  } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON) {
    // Faces are always the button face, whatever the parent answered.
    DrawPushFace(dc, r, s.pushed, type == BS_DEFPUSHBUTTON, bg);
    RECT t = r;
    // The label moves one pixel right and down with the pressed face.
    if (s.pushed) OffsetRect(&t, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT box = DrawLabel(dc, text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (s.focus && !text.empty()) {
      InflateRect(&box, 1, 1);
      // The focus box is the label's box grown by one pixel, cut back so that a long label cannot
      // push it outside the button.
      IntersectRect(&box, &box, &t);
      DrawFocusRect(dc, &box);
    }
  } else if (type == BS_GROUPBOX) {
    // The frame runs through the middle of the text, which is drawn on the
    // parent's brush; the inside is left to what lies below.
    MeasureDc m(s.font);
    int th = m.Height();
    RECT frame = r;
    // With a text height of 16 the top edge of the frame lies 8 pixels down, level with the middle
    // of the label.
    frame.top += th / 2;
    FrameSys(dc, frame, COLOR_WINDOWFRAME);
    if (!text.empty()) {
      RECT t{r.left + 8, r.top, r.right - 8, r.top + th};
      RECT box = t;
      // DT_CALCRECT only measures: box shrinks to the text, is widened by 2 pixels on each side
      // and then filled, which opens a gap in the frame line before the label is drawn over it.
      DrawText(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_CALCRECT);
      box.left -= 2;
      box.right = std::min(box.right + 2, t.right);
      box.bottom = box.top + th;
      FillRect(dc, &box, bg);
      DrawLabel(dc, text, t, DT_LEFT | DT_SINGLELINE, enabled);
    }
  } else {
    FillRect(dc, &r, bg);
    bool leftText = (style & BS_LEFTTEXT) != 0;
    // Centres the mark vertically: a client height of 20 with a mark of 12 would leave 4 pixels
    // above it. The label starts 4 pixels away from the mark on whichever side it is.
    int y = (r.bottom - r.top - kCheckSize) / 2;
    int x = leftText ? r.right - kCheckSize : r.left;
    if (IsRadio(type))
      DrawRadio(dc, x, y, s.check != 0, s.pushed);
    else
      DrawCheckBox(dc, x, y, s.check, s.pushed);
    RECT t = r;
    if (leftText)
      t.right -= kCheckSize + 4;
    else
      t.left += kCheckSize + 4;
    RECT box = DrawLabel(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (s.focus && !text.empty()) {
      InflateRect(&box, 1, 1);
      IntersectRect(&box, &box, &r);
      DrawFocusRect(dc, &box);
    }
  }
  EndPaint(h, &ps);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Repaints only on a real change, so the stream of mouse moves during a press does not make the
// button flicker.
void SetPushed(HWND h, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(h);
}

// Does nothing for push buttons and group boxes, so their check stays 0. This sets one button
// only; clearing the rest of a radio group is left to ButtonClick through UncheckGroup.
void SetCheck(HWND h, ButtonState& s, WORD check) {
  DWORD t = TypeOf(h);
  if (!IsCheckType(t)) return;
  // Out-of-range values count as checked: 5 becomes 1 for every kind, and 2 becomes 1 unless the
  // button has three states.
  if (check > 2 || (check == 2 && t != BS_3STATE && t != BS_AUTO3STATE)) check = check ? 1 : 0;
  if (IsRadio(t) && s.check != check) {
    // The checked radio button of a group is its tab stop.
    if (Window* w = System().windows.Find(h)) {
      if (check)
        w->style |= WS_TABSTOP;
      else
        w->style &= ~DWORD(WS_TABSTOP);
    }
  }
  if (s.check != check) Redraw(h);
  s.check = check;
}

// Unchecks the other auto radio buttons of the button's group.
void UncheckGroup(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return;
  for (HWND c = GetNextDlgGroupItem(parent, h, FALSE); c && c != h;
       c = GetNextDlgGroupItem(parent, c, FALSE)) {
    if (TypeOf(c) == BS_AUTORADIOBUTTON) Send(c, BM_SETCHECK, 0, 0);
  }
  // GetNextDlgGroupItem skips hidden and disabled buttons: walk them too.
  Window* p = System().windows.Find(parent);
  if (!p) return;
  // Works on a copy, since the messages sent below may change the parent's child list. The group
  // runs from the nearest WS_GROUP child at or before h up to the next one after it: with WS_GROUP
  // on children 0 and 4 and h at 2, children 0 to 3 are visited.
  std::vector<HWND> kids = p->children;
  size_t at = kids.size();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == h) at = i;
  if (at == kids.size()) return;
  size_t first = at;
  while (first > 0 && !(StyleOf(kids[first]) & WS_GROUP)) --first;
  for (size_t i = first; i < kids.size(); ++i) {
    if (i > at && (StyleOf(kids[i]) & WS_GROUP)) break;
    if (kids[i] != h && TypeOf(kids[i]) == BS_AUTORADIOBUTTON) Send(kids[i], BM_SETCHECK, 0, 0);
  }
}

LRESULT Button(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  // The state is made at the first message that needs it; until then, messages fall through to
  // DefWindowProc below.
  if (msg == WM_NCCREATE) {
    w->control = std::make_shared<ButtonState>();
    return DefWindowProc(h, msg, wParam, lParam);
  }
  // Shares ownership of the state for the whole call, so s stays valid even if a handler destroys
  // the window. w has no such protection and must not be used after a call that can do that.
  std::shared_ptr<InternalState> keep = w->control;
  auto* s = static_cast<ButtonState*>(keep.get());
  if (!s) return DefWindowProc(h, msg, wParam, lParam);
  DWORD type = TypeOf(h);
  switch (msg) {
    // The dialog manager reads these codes to move the default border between push buttons and to
    // handle arrow keys in radio groups. A group box answers as static text.
    case WM_GETDLGCODE:
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that lie inside the frame.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(h, msg, wParam, lParam);
    case BM_GETCHECK:
      return IsCheckType(type) ? s->check : 0;
    case BM_SETCHECK:
      SetCheck(h, *s, WORD(wParam));
      return 0;
    case BM_GETSTATE:
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(h, *s, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the low byte, which holds the button's own style bits, is replaced; window styles
      // such as WS_TABSTOP and WS_GROUP survive.
      w->style = (w->style & ~DWORD(0xFF)) | DWORD(wParam & 0xFF);
      if (lParam) Redraw(h);
      return 0;
    case WM_SETFONT:
      s->font = HFONT(WORD(wParam));
      if (lParam) Redraw(h);
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s->font));
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      Redraw(h);
      return r;
    }
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      Redraw(h);
      ControlFocused(h);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      // Losing the focus in mid-press cancels it: the face comes up and no BN_CLICKED is sent.
      if (s->spaceDown || s->mouseDown) {
        s->spaceDown = false;
        if (s->mouseDown && GetCapture() == h) ReleaseCapture();
        s->mouseDown = false;
        SetPushed(h, *s, false);
      }
      Redraw(h);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (IsRadio(type)) {
        Notify(h, BN_DOUBLECLICKED);
        return 0;
      }
      // For other kinds the second click of a double click is a normal press, so quick clicking
      // loses none.
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      SetCapture(h);
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs other windows' handlers, which may have destroyed this button, so the state
      // is looked up again.
      if (!(s = StateOf(h))) return 0;
      s->mouseDown = true;
      SetPushed(h, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->mouseDown && GetCapture() == h) {
        RECT c;
        GetClientRect(h, &c);
        POINT pt = MAKEPOINT(lParam);
        // Dragging off the button lifts it and dragging back presses it again, so pushed also
        // records whether the pointer is inside.
        SetPushed(h, *s, PtInRect(&c, pt) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!s->mouseDown) return 0;
      s->mouseDown = false;
      // Read before SetPushed clears it: releasing outside the button makes no click. ButtonClick
      // comes last because the parent may destroy the button in response.
      bool inside = s->pushed;
      if (GetCapture() == h) ReleaseCapture();
      SetPushed(h, *s, false);
      if (inside) ButtonClick(h);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        // Bit 30 is set when the key was already down, so auto-repeat does not start the press
        // again.
        if (!(lParam & (1L << 30))) {
          s->spaceDown = true;
          SetPushed(h, *s, true);
        }
        return 0;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_KEYUP:
      // The click comes on release, and only if the press began here; a space pressed in another
      // window and released in this one is ignored.
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        SetPushed(h, *s, false);
        ButtonClick(h);
        return 0;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_CANCELMODE:
      if (s->mouseDown) {
        s->mouseDown = false;
        if (GetCapture() == h) ReleaseCapture();
        SetPushed(h, *s, false);
      }
      return 0;
    case WM_PAINT:
      Paint(h, *s);
      return 0;
    // Paint fills what it needs itself; erasing first would only add flicker.
    case WM_ERASEBKGND:
      return TRUE;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

// The automatic kinds change their state before BN_CLICKED goes out, so a parent that asks for
// BM_GETCHECK in its handler gets the new value. Other kinds only notify and leave the check to
// the parent.
void ButtonClick(HWND button) {
  ButtonState* s = StateOf(button);
  if (!s) return;
  switch (TypeOf(button)) {
    case BS_AUTOCHECKBOX:
      Send(button, BM_SETCHECK, s->check ? 0 : 1, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0.
      Send(button, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      Send(button, BM_SETCHECK, 1, 0);
      UncheckGroup(button);
      break;
    case BS_GROUPBOX:
      return;
    default:
      break;
  }
  // The messages above may have ended in the button's destruction.
  if (IsWindow(button)) Notify(button, BN_CLICKED);
}

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Button(h, msg, wParam, lParam); });
}

}  // namespace w16::user
