// MessageBox: a dialog made in memory with an icon, the text and the
// buttons of its type, run by the modal loop with the message-box filter.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

#include <algorithm>
#include <string>
#include <vector>

namespace w16::user {
namespace {

// Standard icon ids of the icon slot.
constexpr WORD kIconHand = 32513, kIconQuestion = 32514, kIconExclamation = 32515,
               kIconAsterisk = 32516;
// Both ids lie outside the IDOK to IDNO range that MessageBoxProc accepts, so the icon and text
// cannot be taken for an answer.
constexpr WORD kIconId = 0xFFFF, kTextId = 0xFFFE;

struct ButtonSpec {
  int id;
  const char* text;
};

// The order is the order on screen from left to right, and also what the default-button index
// counts. An unlisted type gets a lone OK.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

WORD IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return kIconHand;
    case MB_ICONQUESTION:
      return kIconQuestion;
    case MB_ICONEXCLAMATION:
      return kIconExclamation;
    case MB_ICONASTERISK:
      return kIconAsterisk;
    default:
      return 0;
  }
}

// Template bytes, little-endian, in the layout the parser reads.
class TemplateWriter {
 public:
  void U8(BYTE v) { b_.push_back(v); }
  // Low byte first: 0x1234 is written as 34 12. U32 builds on this, so its low word comes first
  // too.
  void U16(WORD v) {
    U8(BYTE(v & 0xFF));
    U8(BYTE(v >> 8));
  }
  void U32(DWORD v) {
    U16(WORD(v & 0xFFFF));
    U16(WORD(v >> 16));
  }
  void Sz(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    U8(0);
  }
  // Field order must match the parser: four position words, id, style, class, then the text. An
  // ordinal replaces the text with 0xFF and a word, as the icon needs; the closing zero byte
  // follows in both cases.
  void Item(BYTE cls, WORD id, DWORD style, const std::string& text, bool ordinal = false,
            WORD ord = 0) {
    for (int i = 0; i < 4; ++i) U16(0);  // placed by the box's WM_INITDIALOG
    U16(id);
    U32(style);
    U8(cls);
    if (ordinal) {
      U8(0xFF);
      U16(ord);
    } else {
      Sz(text);
    }
    U8(0);
  }
  std::vector<BYTE>& Bytes() { return b_; }

 private:
  std::vector<BYTE> b_;
};

// The text's size as its static draws it: word-broken at `width` pixels,
// tabs expanded, no prefix.
SIZE TextSize(const std::string& text, int width) {
  // With no device context to measure in, one 16-pixel line of full width stands in for the real
  // size.
  MeasureDc m{HFONT()};
  if (!m.get()) return SIZE{width, 16};
  // Paragraph by paragraph, so the widest line sets the width.
  SIZE out{0, 0};
  size_t pos = 0;
  while (true) {
    // "a\r\n\nb" gives the paragraphs "a", "" and "b". The empty one still adds a line's height,
    // as does a newline at the very end.
    size_t end = text.find('\n', pos);
    std::string para = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    RECT r{0, 0, width, 0};
    if (para.empty())
      r.bottom = m.Height();
    else
      DrawText(m.get(), para.c_str(), int(para.size()), &r,
               DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // A single word too long to break can measure wider than the limit, so the width is capped
    // here.
    out.cx = std::max<LONG>(out.cx, std::min<LONG>(r.right, width));
    out.cy += r.bottom;
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}

// Plan fills this and MessageBoxProc reads it while the dialog is initialised. buttonRects runs
// parallel to buttons, and all rectangles are in client pixels.
struct Layout {
  UINT style = 0;
  std::vector<ButtonSpec> buttons;
  int defIndex = 0;
  RECT icon{}, text{};
  std::vector<RECT> buttonRects;
  SIZE client{};
};

// Works out the whole box before any window exists: the text is measured first, then the button
// row, and the wider of the two sets the client width.
Layout Plan(const std::string& text, UINT style) {
  Layout l;
  l.style = style;
  l.buttons = ButtonsOf(style & MB_TYPEMASK);
  // The default-button bits sit in the third hex digit: 0x200 gives index 2, which a two-button
  // box clamps to 1, its last button.
  l.defIndex = std::min<int>(int((style & MB_DEFMASK) >> 8), int(l.buttons.size()) - 1);
  FontCell c = SystemFontCell();
  int screen = System().metrics.Get(SM_CXSCREEN);
  bool icon = IconOf(style) != 0;
  int margin = c.cx * 2;
  int iconSize = 32;
  int textLeft = margin + (icon ? iconSize + margin : 0);
  // With a 640-pixel screen, 8-pixel cells and an icon, textLeft is 64 and the limit is 400 - 64 -
  // 16 = 320. The floor of eight cells keeps a tiny screen from giving a negative width.
  int maxText = std::max(c.cx * 8, screen * 5 / 8 - textLeft - margin);
  SIZE ts = TextSize(text, maxText);
  int widest = int(ts.cx);
  int textHeight = std::max<int>(int(ts.cy), c.cy);
  int bw = c.cx * 9;
  // All buttons share the width of the widest label, and none is narrower than nine cells.
  for (auto& b : l.buttons) bw = std::max(bw, TextWidth(HFONT(), b.text) + c.cx * 2);
  int bh = c.cy * 14 / 8;
  int gap = c.cx * 2;
  int rowWidth = int(l.buttons.size()) * bw + (int(l.buttons.size()) - 1) * gap;
  int top = margin;
  int block = std::max(textHeight, icon ? iconSize : 0);
  l.icon = RECT{margin, top, margin + iconSize, top + iconSize};
  // The text is centred against a taller icon: 16 pixels of text beside a 32-pixel icon start 8
  // pixels down.
  l.text = RECT{textLeft, top + (block - textHeight) / 2, textLeft + widest,
                top + (block - textHeight) / 2 + textHeight};
  int width = std::max(textLeft + widest + margin, rowWidth + 2 * margin);
  int by = top + block + margin;
  int bx = (width - rowWidth) / 2;
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    int x = bx + int(i) * (bw + gap);
    l.buttonRects.push_back(RECT{x, by, x + bw, by + bh});
  }
  l.client = SIZE{width, by + bh + margin};
  return l;
}

// A missing control is skipped, so the icon's rectangle can be passed even when the box has no
// icon.
void Place(HWND dlg, int id, const RECT& r) {
  if (HWND c = GetDlgItem(dlg, id))
    MoveWindow(c, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

BOOL MessageBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* l = reinterpret_cast<const Layout*>(lParam);
      // The style is kept in the window itself because WM_COMMAND arrives later without the Layout
      // pointer.
      SetWindowLong(dlg, DWL_USER, LONG(l->style));
      RECT frame{0, 0, l->client.cx, l->client.cy};
      // The layout is in client pixels, but MoveWindow takes the outer size, so frame and caption
      // are added before centring.
      AdjustWindowRectEx(&frame, DWORD(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                         DWORD(GetWindowLong(dlg, GWL_EXSTYLE)));
      int w = frame.right - frame.left, h = frame.bottom - frame.top;
      int sw = System().metrics.Get(SM_CXSCREEN), sh = System().metrics.Get(SM_CYSCREEN);
      MoveWindow(dlg, (sw - w) / 2, (sh - h) / 2, w, h, FALSE);
      Place(dlg, kIconId, l->icon);
      Place(dlg, kTextId, l->text);
      for (size_t i = 0; i < l->buttons.size(); ++i)
        Place(dlg, l->buttons[i].id, l->buttonRects[i]);
      int def = l->buttons[size_t(l->defIndex)].id;
      SendMessage(dlg, DM_SETDEFID, WPARAM(def), 0);
      if (!(l->style & MB_NOFOCUS)) DialogSetFocus(dlg, GetDlgItem(dlg, def));
      // FALSE tells the dialog manager to leave the focus alone, as it was set above or
      // deliberately not moved.
      return FALSE;
    }
    case WM_COMMAND: {
      int id = int(wParam);
      if (id < IDOK || id > IDNO) return FALSE;
      // An id with no matching button is swallowed: Esc in a Yes/No box ends nothing.
      if (GetDlgItem(dlg, id)) {
        EndDialog(dlg, id);
      } else if (id == IDCANCEL && (UINT(GetWindowLong(dlg, DWL_USER)) & MB_TYPEMASK) == MB_OK) {
        EndDialog(dlg, IDOK);  // Esc answers OK for a lone OK button
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Writes a dialog template in memory, creates the dialog from it and runs it modally. The result
// is the chosen button's id, or 0 if the dialog could not be created or its loop returned a
// negative value.
int Box(HWND owner, LPCSTR text, LPCSTR title, UINT style) {
  if (owner && !IsWindow(owner)) owner = HWND();
  std::string body = text ? text : "";
  Layout l = Plan(body, style);
  TemplateWriter t;
  WORD icon = IconOf(style);
  DWORD dlgStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.U32(dlgStyle);
  // The item count must equal the Item calls below: Yes/No/Cancel with an icon gives 3 + 1 + 1 =
  // 5.
  t.U8(BYTE(l.buttons.size() + 1 + (icon ? 1 : 0)));
  for (int i = 0; i < 4; ++i) t.U16(0);
  t.U8(0);   // no menu
  t.Sz("");  // the dialog class
  t.Sz(title ? title : "Error");
  if (icon) t.Item(0x82, kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, "", true, icon);
  t.Item(0x82, kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, body);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    // Only the first button starts a group, so the whole row forms one group.
    DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
               (int(i) == l.defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.Item(0x80, WORD(l.buttons[i].id), bs, l.buttons[i].text);
  }
  // Gathered before the dialog is created, so the box can't be in its own list. An owner
  // contributes just its top-level window; without one, only the task and system modal modes list
  // windows, and only those still enabled.
  std::vector<HWND> disable;
  UINT mode = style & MB_MODEMASK;
  if (!owner && (mode == MB_TASKMODAL || mode == MB_SYSTEMMODAL)) {
    for (HWND top : System().windows.TopLevel())
      if (IsWindowEnabled(top)) disable.push_back(top);
  } else if (owner) {
    disable.push_back(System().windows.TopLevelOf(owner));
  }
  HWND dlg = CreateDialogIndirectParam(HINSTANCE(), t.Bytes(), owner, &MessageBoxProc,
                                       reinterpret_cast<LPARAM>(&l));
  if (!dlg) return 0;
  if (DialogState* d = DialogOf(dlg)) d->filterCode = MSGF_MESSAGEBOX;
  int r = RunModalLoop(dlg, owner, &disable);
  return r < 0 ? 0 : r;
}

}  // namespace
}  // namespace w16::user

extern "C" int MessageBox(HWND hwndOwner, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
  return w16::GuardedCall(0,
                          [&] { return w16::user::Box(hwndOwner, lpszText, lpszTitle, fuStyle); });
}
