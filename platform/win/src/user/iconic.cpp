/*
 * Keeps a small text window beneath each minimised window and finds free places for icons along
 * the bottom of their parent. SyncIconTitle compares a window's state with the title it has, then
 * creates, moves, repaints or destroys the title to match. The link between the two is the title's
 * owner field: IconTitleOf follows it from icon to title, painting and mouse presses follow it
 * back. The title stores nothing of its own to draw; PaintTitle reads the icon's current text and
 * active state each time.
 */
#include "user/iconic.h"

#include "user/nc_paint.h"
#include "user/user_system.h"

#include <algorithm>
#include <cstring>

namespace w16::user {

namespace {

constexpr const char* kTitleClass = "#32772";

int Metric(int i) { return System().metrics.Get(i); }

bool IsTitle(const Window& w) { return w.cls && w.cls->name == kTitleClass; }

Window* IconOfTitle(HWND title) {
  Window* t = System().windows.Find(title);
  return t ? System().windows.Find(t->owner) : nullptr;
}

// The title shows the icon's text in the caption colours while the icon is
// active, on what lies behind it otherwise.
void PaintTitle(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Window* t = System().windows.Find(hwnd);
  Window* icon = IconOfTitle(hwnd);
  if (dc && t && icon) {
    RECT rc{0, 0, t->client.right - t->client.left, t->client.bottom - t->client.top};
    Window* p = System().windows.Find(t->parent);
    if (icon->ncActive)
      FillRect(dc, &rc, HBRUSH(COLOR_ACTIVECAPTION + 1));
    else if (p && p->cls->background)
      FillRect(dc, &rc, p->cls->background);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, GetSysColor(icon->ncActive ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    const std::string& text = icon->text;
    DWORD ext = GetTextExtent(dc, text.c_str(), int(text.size()));
    // Text wider than the title starts at 0, so its beginning shows and the end is cut off: 100
    // pixels of text in a width of 71 would otherwise start at -14.
    int x = std::max(0, (int(rc.right) - int(LOWORD(ext))) / 2);
    int y = (int(rc.bottom) - int(HIWORD(ext))) / 2;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &rc, text.c_str(), UINT(text.size()), nullptr);
    SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

// Presses on the title are presses on its icon's caption.
void ForwardPress(HWND title, UINT msg, LPARAM lParam) {
  Window* t = System().windows.Find(title);
  if (!t) return;
  HWND icon = t->owner;
  Window* i = System().windows.Find(icon);
  if (!i) return;
  // The casts to short keep the sign, since client coordinates can be negative.
  POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
  // Non-client messages carry screen coordinates, so the point is converted before it is sent on.
  ClientToScreen(title, &pt);
  // The title answered WM_MOUSEACTIVATE with MA_NOACTIVATE, so the icon has to be activated here,
  // before it sees the press.
  if (i->IsChild())
    Send(icon, WM_CHILDACTIVATE, 0, 0);
  else
    System().windows.SetActive(icon, WA_CLICKACTIVE);
  Send(icon, msg == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCLBUTTONDBLCLK, HTCAPTION,
       PackPoint(pt.x, pt.y));
}

LRESULT IconTitleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ForwardPress(hwnd, msg, lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills it all
    case WM_PAINT:
      PaintTitle(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool EnsureTitleClass() {
  ClassRegistry& classes = System().windows.Classes();
  if (classes.Find(kTitleClass, HINSTANCE())) return true;
  WNDCLASS wc{};
  // Without CS_DBLCLKS, Input::RouteMouse would deliver a second press on the title as a plain
  // WM_LBUTTONDOWN and ForwardPress could not pass on a double click.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &IconTitleProc;
  wc.hCursor = System().icons.Standard(IDC_ARROW);
  wc.lpszClassName = kTitleClass;
  return classes.Register(wc, true) != 0;
}

// The title's size for the icon's text, one line, no wider than a slot.
SIZE TitleSize(const std::string& text) {
  HDC dc = GetDC(HWND());
  SIZE s{0, 0};
  if (!dc) return s;
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // Empty text is measured as one space, so the title keeps the height of a line.
  DWORD ext =
      GetTextExtent(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : int(text.size()));
  SelectObject(dc, old);
  ReleaseDC(HWND(), dc);
  // Text of 40 by 16 pixels gives a title of 44 by 18; with an icon spacing of 75 the width stops
  // at 71.
  s.cx = std::min(int(LOWORD(ext)) + 4, Metric(SM_CXICONSPACING) - 4);
  s.cy = HIWORD(ext) + 2;
  return s;
}

}  // namespace

void TextChanged(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  if (!w) return;
  // WS_CAPTION is made of two bits, so it is compared as a whole: a window with just a border has
  // one of them and no caption to redraw.
  if (w->style & WS_MINIMIZE)
    SyncIconTitle(hwnd);
  else if ((w->style & WS_CAPTION) == WS_CAPTION)
    nc::RedrawFrame(hwnd);
}

POINT NextIconSlot(HWND parent, HWND minimising) {
  WindowManager& wm = System().windows;
  Window* p = wm.Find(parent);
  if (!p) return POINT{0, 0};
  const int sx = Metric(SM_CXICONSPACING), sy = Metric(SM_CYICONSPACING);
  const int cx = Metric(SM_CXICON), cy = Metric(SM_CYICON);
  const int width = p->client.right - p->client.left, height = p->client.bottom - p->client.top;
  // At least one column, as slotAt divides by this number when the parent is narrower than a slot.
  const int perRow = std::max(1, width / sx);
  // Slots run left to right and rows go upwards from the bottom. With spacing 75, icons of 32 and
  // a client area of 300 by 200, slot 5 is column 1 of row 1, at x = 75 + 21 = 96 and y = 200 -
  // 150 + 21 = 71.
  auto slotAt = [&](int k) {
    int col = k % perRow, row = k / perRow;
    return POINT{col * sx + (sx - cx) / 2, height - (row + 1) * sy + (sy - cy) / 2};
  };
  auto taken = [&](POINT at) {
    for (HWND c : p->children) {
      Window* o = wm.Find(c);
      // The window being minimised does not block a slot with its own rectangle. Icon titles lack
      // WS_MINIMIZE, so they do not count either.
      if (!o || c == minimising || !(o->style & WS_MINIMIZE) || !o->Visible()) continue;
      RECT slot{at.x, at.y, at.x + cx, at.y + cy}, in{};
      if (IntersectRect(&in, &slot, &o->window)) return true;
    }
    return false;
  };
  // Every icon can take at most one slot, so one more than there are
  // children is always enough.
  for (int k = 0; k <= int(p->children.size()); ++k)
    if (!taken(slotAt(k))) return slotAt(k);
  return slotAt(0);
}

bool IsIconTitle(const Window& w) { return IsTitle(w); }

HWND IconTitleOf(HWND icon) {
  WindowManager& wm = System().windows;
  Window* i = wm.Find(icon);
  Window* p = i ? wm.Find(i->parent) : nullptr;
  if (!p) return HWND();
  // The class is checked as well as the owner, because an icon may own other windows among its
  // siblings.
  for (HWND c : p->children)
    if (Window* t = wm.Find(c); t && t->owner == icon && IsTitle(*t)) return c;
  return HWND();
}

void SyncIconTitle(HWND hwnd) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(hwnd);
  if (!w || hwnd == wm.Desktop() || IsTitle(*w)) return;
  HWND title = IconTitleOf(hwnd);
  const bool wanted = (w->style & WS_MINIMIZE) && w->Visible() && !w->destroying;
  if (!wanted) {
    if (title) DestroyWindow(title);
    return;
  }
  SIZE size = TitleSize(w->text);
  if (!(w = wm.Find(hwnd))) return;
  // Centred under the icon: an icon from 96 to 128 with a title 44 wide gives x = 112 - 22 = 90.
  const int x = (w->window.left + w->window.right) / 2 - size.cx / 2;
  const int y = w->window.bottom + 2;
  if (!title) {
    if (!EnsureTitleClass()) return;
    const bool child = w->IsChild();
    title =
        CreateWindow(kTitleClass, w->text.c_str(), child ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP, x,
                     y, size.cx, size.cy, child ? w->parent : hwnd, HMENU(), HINSTANCE(), nullptr);
    // The owner is set by hand because a WS_CHILD window gets a parent from CreateWindow, not an
    // owner. The title is created hidden and shown after this, so that its painting can already
    // find the icon.
    Window* t = wm.Find(title);
    if (!t) return;
    t->owner = hwnd;
    SetWindowPos(title, HWND(), x, y, size.cx, size.cy,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    return;
  }
  Window* t = wm.Find(title);
  // The title is moved when its place or size differs, but repainted in either case, since new
  // text can have the same size.
  if (t->window.left != x || t->window.top != y || t->window.right - t->window.left != size.cx ||
      t->window.bottom - t->window.top != size.cy)
    SetWindowPos(title, HWND(), x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
  InvalidateRect(title, nullptr, TRUE);
}

bool PaintClassIcon(HWND hwnd) {
  Window* w = System().windows.Find(hwnd);
  // This test comes before BeginPaint, so that on false the update region is still there for the
  // caller's own painting.
  if (!w || !(w->style & WS_MINIMIZE) || !System().icons.Find(w->cls->icon)) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // BeginPaint can send messages to the window, so the window and its icon are looked up again
  // before drawing.
  if (dc && (w = System().windows.Find(hwnd)))
    if (const CursorIcon* icon = System().icons.Find(w->cls->icon)) DrawCursorIcon(dc, 0, 0, *icon);
  EndPaint(hwnd, &ps);
  return true;
}

}  // namespace w16::user
