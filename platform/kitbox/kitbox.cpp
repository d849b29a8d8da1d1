// KITBOX: tool windows of bitmap buttons. Each tool record, with its
// buttons, lives in a global block named by the tool handle; a button is a
// child window of the tool window that remembers its handle and id.
#include <kitbox.h>

#include <map>

namespace {

// KBADDBUTTON refuses a button beyond this count, and KBBUILD sizes its layout array by the same
// number, so the two stay in step.
constexpr int kMaxButtons = 32;
// Room for 31 characters and the terminator; lstrcpyn cuts a longer name to fit.
constexpr int kNameChars = 32;
const char kToolClass[] = "KitboxTool";
const char kButtonClass[] = "KitboxButton";

// One button of a tool. The record owns hbm, which is deleted when it is replaced or when the tool
// goes; hwnd is null until KBBUILD makes the window. The down field is the lasting state, while a
// mouse press in progress is held in the button window's own extra bytes.
struct Button {
  WORD id;
  WORD style;
  char bitmap[kNameChars];
  HBITMAP hbm;
  HWND hwnd;
  BOOL down;
  BOOL enabled;
  BOOL exclusive;
  // Counted from 0; KBBUILD sets it and WM_SIZE reads it to move the bar's rows.
  int row;
};

// Lives in zero-filled global memory and no constructor runs on it, so it must stay plain data for
// which all zeros is a valid start: no buttons, no callbacks, no spacing.
struct Tool {
  HWND owner;
  HWND hwnd;
  HINSTANCE resources;
  KBCOMMANDPROC command;
  KBPAINTPROC paint;
  KBCLOSEPROC close;
  BOOL bar;
  // At least 1, since KBCREATE replaces 0; KBBUILD divides by it.
  WORD perRow;
  WORD spacing;
  // Both stay non-zero: KBCREATE starts them at 24 and KBSETBUTTONSIZE refuses 0. KBBUILD divides
  // by cy.
  WORD cx, cy;
  COLORREF background;
  int count;
  // Filled in the order of the KBADDBUTTON calls, which is also the layout order.
  Button buttons[kMaxButtons];
};

// A handle is live exactly while it has an entry here.
std::map<DWORD, HGLOBAL> g_tools;
// Counts upward from 1, which leaves 0 to mean failure.
DWORD g_nextHandle = 1;
HICON g_boxIcon;

// Window classes are registered and looked up under this module, not under the instance passed to
// KBCREATE, which is ignored.
HINSTANCE Module() { return GetModuleHandle("KITBOX"); }

// The locked record of a live handle, unlocked when the guard goes.
class ToolLock {
 public:
  // An unknown handle or a failed lock leaves tool_ null, and the guard then tests false. Guards
  // on the same tool may nest, because GlobalLock counts its locks: KBBUILD holds one while its
  // resize brings in WM_SIZE, which takes another.
  explicit ToolLock(DWORD h) {
    auto it = g_tools.find(h);
    if (it == g_tools.end()) return;
    block_ = it->second;
    tool_ = static_cast<Tool*>(GlobalLock(block_));
  }
  ~ToolLock() {
    if (tool_) GlobalUnlock(block_);
  }
  // A copy would unlock the block a second time.
  ToolLock(const ToolLock&) = delete;
  ToolLock& operator=(const ToolLock&) = delete;
  Tool* operator->() const { return tool_; }
  explicit operator bool() const { return tool_ != nullptr; }
  // Yields null for a dead handle as well as for an unknown id, so callers can search first and
  // test just the result.
  Button* Find(WORD id) const {
    if (!tool_) return nullptr;
    for (int i = 0; i < tool_->count; ++i)
      if (tool_->buttons[i].id == id) return &tool_->buttons[i];
    return nullptr;
  }

 private:
  HGLOBAL block_{};
  Tool* tool_ = nullptr;
};

// Both window classes keep the tool handle at offset 0. It reads 0 until it is stored, and 0 is no
// live handle, so messages sent during creation find no tool.
DWORD ToolOf(HWND hwnd) { return DWORD(GetWindowLong(hwnd, 0)); }

void Redraw(const Button& b) {
  // A button has no window before KBBUILD, and InvalidateRect with a null window would repaint
  // every window on the screen.
  if (b.hwnd) InvalidateRect(b.hwnd, nullptr, TRUE);
}

// A button of the exclusive set goes down and raises the others.
void SetDown(Tool* t, Button* b, BOOL down) {
  // Raising a button skips this loop, so the set may end with no button down.
  if (down && b->exclusive)
    for (int i = 0; i < t->count; ++i) {
      Button& o = t->buttons[i];
      if (&o != b && o.exclusive && o.down) {
        o.down = FALSE;
        Redraw(o);
      }
    }
  b->down = down;
  Redraw(*b);
}

HPEN Pen(COLORREF c) { return CreatePen(PS_SOLID, 1, c); }

// The first pen goes up the left side and along the top, the second down the right side and back
// along the bottom. LineTo leaves out its end point: in a 32 by 32 rectangle the corner (31,0) is
// drawn by the second pen and (0,31) keeps the first pen's colour.
void Edge(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  HPEN a = Pen(topLeft), b = Pen(bottomRight);
  HGDIOBJ old = SelectObject(dc, a);
  MoveTo(dc, r.left, r.bottom - 1);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, b);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  // The pens must be out of the DC before they are deleted.
  SelectObject(dc, old);
  DeleteObject(a);
  DeleteObject(b);
}

// The bitmap centred; a disabled one embossed in grey: its pixels that
// differ from the face become dark grey with a white shadow.
void DrawBitmap(HDC dc, const RECT& r, HBITMAP hbm, BOOL shifted, BOOL enabled, COLORREF face) {
  BITMAP bm{};
  if (!hbm || !GetObject(hbm, sizeof bm, &bm)) return;
  // In an inner rectangle from 1 to 31, a bitmap 16 wide starts at (1 + 31 - 16) / 2 = 8, or at 9
  // when the button is sunken.
  const int x = (r.left + r.right - bm.bmWidth) / 2 + (shifted ? 1 : 0);
  const int y = (r.top + r.bottom - bm.bmHeight) / 2 + (shifted ? 1 : 0);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, hbm);
  if (enabled) {
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  } else {
    // The top left pixel gives the bitmap's own background colour, which is left undrawn.
    const COLORREF key = GetPixel(mem, 0, 0);
    // The shadow, one pixel right and down, goes first so that the grey pass covers it where they
    // overlap.
    for (int j = 0; j < bm.bmHeight; ++j)
      for (int i = 0; i < bm.bmWidth; ++i)
        if (GetPixel(mem, i, j) != key && GetPixel(mem, i, j) != face)
          SetPixel(dc, x + i + 1, y + j + 1, RGB(255, 255, 255));
    for (int j = 0; j < bm.bmHeight; ++j)
      for (int i = 0; i < bm.bmWidth; ++i)
        if (GetPixel(mem, i, j) != key && GetPixel(mem, i, j) != face)
          SetPixel(dc, x + i, y + j, RGB(128, 128, 128));
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

void PaintButton(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint comes before the lookup so that the update region is cleared even when no tool is
  // found; otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(hwnd, &ps);
  ToolLock t(ToolOf(hwnd));
  Button* b = t ? t.Find(WORD(GetWindowWord(hwnd, 4))) : nullptr;
  if (b) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH face = CreateSolidBrush(t->background);
    FillRect(dc, &r, face);
    DeleteObject(face);
    // Sunken while latched down or while the mouse holds it: word 6 is the press flag.
    const BOOL sunken = b->down || GetWindowWord(hwnd, 6);
    Edge(dc, r, RGB(0, 0, 0), RGB(0, 0, 0));
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // The lower right edge of a sunken button takes the face colour and so disappears.
    if (sunken) Edge(dc, in, RGB(128, 128, 128), t->background);
    else Edge(dc, in, RGB(255, 255, 255), RGB(128, 128, 128));
    // A disabled tool window greys all its buttons, whatever their own state.
    DrawBitmap(dc, in, b->hbm, sunken, b->enabled && IsWindowEnabled(t->hwnd), t->background);
  }
  EndPaint(hwnd, &ps);
}

// The press ends: inside an enabled button the owner hears of it, and an
// exclusive button goes down only when the owner agrees.
void Release(HWND hwnd, POINT pt) {
  const DWORD handle = ToolOf(hwnd);
  const WORD id = WORD(GetWindowWord(hwnd, 4));
  // The flag is cleared before any return, so a release outside the button also redraws it without
  // the press.
  SetWindowWord(hwnd, 6, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  RECT r;
  GetClientRect(hwnd, &r);
  if (!PtInRect(&r, pt)) return;
  KBCOMMANDPROC command = nullptr;
  {
    ToolLock t(handle);
    Button* b = t.Find(id);
    // Checked again here, because the button or the window may have been disabled since the press.
    if (!b || !b->enabled || !IsWindowEnabled(t->hwnd)) return;
    command = t->command;
  }
  // The callback may destroy the tool window: look it up again after.
  const BOOL agreed = command ? command(handle, id) : FALSE;
  ToolLock t(handle);
  Button* b = t.Find(id);
  // The answer matters for the exclusive set alone; a plain button ignores it.
  if (b && b->exclusive && agreed) SetDown(t.operator->(), b, TRUE);
}

LRESULT ButtonProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT:
      PaintButton(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // PaintButton fills the whole client area, so a separate erase would just flicker.
      return 1;
    case WM_LBUTTONDOWN: {
      ToolLock t(ToolOf(hwnd));
      Button* b = t.Find(WORD(GetWindowWord(hwnd, 4)));
      // Without the capture, the matching WM_LBUTTONUP does nothing either.
      if (!b || !b->enabled) return 0;
      // Capture brings the release here even when the mouse has left the button.
      SetCapture(hwnd);
      SetWindowWord(hwnd, 6, 1);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;
      // Let go before Release, so the owner's callback does not run with the mouse still captured.
      ReleaseCapture();
      // The signed casts matter under capture: left of the button, a low word of 0xFFFB means -5,
      // and PtInRect must see it as outside.
      Release(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 0;
  }
  return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

// Ends a tool's life. The entry leaves the map first, so messages sent by DestroyWindow find no
// tool and cannot lock a block about to be freed. The button windows go with their parent.
void Forget(DWORD handle) {
  auto it = g_tools.find(handle);
  if (it == g_tools.end()) return;
  HGLOBAL block = it->second;
  g_tools.erase(it);
  auto* t = static_cast<Tool*>(GlobalLock(block));
  if (t) {
    for (int i = 0; i < t->count; ++i)
      if (t->buttons[i].hbm) DeleteObject(t->buttons[i].hbm);
    HWND w = t->hwnd;
    t->hwnd = HWND();
    GlobalUnlock(block);
    // The window may already be gone, destroyed together with its owner.
    if (w && IsWindow(w)) DestroyWindow(w);
  }
  GlobalFree(block);
}

LRESULT ToolProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_ERASEBKGND:
      // WM_PAINT fills the background, by the callback or by the brush.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const DWORD handle = ToolOf(hwnd);
      // Copied out so that the lock is released before the callback runs, which may itself destroy
      // the tool.
      KBPAINTPROC paint = nullptr;
      COLORREF background = RGB(192, 192, 192);
      {
        ToolLock t(handle);
        if (t) {
          paint = t->paint;
          background = t->background;
        }
      }
      KBPAINT p{dc, {}};
      GetClientRect(hwnd, &p.rc);
      // Exactly 1 counts as painted; any other answer gets the plain fill.
      if (!paint || paint(handle, &p) != 1) {
        HBRUSH b = CreateSolidBrush(background);
        FillRect(dc, &p.rc, b);
        DeleteObject(b);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE: {
      // A bar keeps its rows in the middle of whatever height its owner
      // gives it; at the built height that is the margin.
      ToolLock t(ToolOf(hwnd));
      if (!t || !t->bar || !t->count) break;
      // KBBUILD fills rows in order, so the last button is in the last row.
      const int rows = t->buttons[t->count - 1].row + 1;
      // Two rows of 32 in a height of 84 start at (84 - 64) / 2 = 10; in a height of 100 they
      // start at 18. A bar too short for its rows starts them at 0.
      int top = (short(HIWORD(lParam)) - rows * t->cy) / 2;
      if (top < 0) top = 0;
      for (int i = 0; i < t->count; ++i) {
        const Button& b = t->buttons[i];
        if (!b.hwnd) continue;
        RECT r;
        GetWindowRect(b.hwnd, &r);
        POINT p{r.left, r.top};
        ScreenToClient(hwnd, &p);
        // The horizontal place is read back and kept; the height alone is worked out anew.
        SetWindowPos(b.hwnd, HWND(), p.x, top + b.row * t->cy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case WM_CLOSE: {
      const DWORD handle = ToolOf(hwnd);
      KBCLOSEPROC close = nullptr;
      {
        ToolLock t(handle);
        if (t) close = t->close;
      }
      // Returning here keeps the message from DefWindowProc, which would destroy the window.
      if (!close) return 0;
      close(handle);
      // If the callback has already called KBDESTROY, the handle is unknown and Forget does
      // nothing.
      Forget(handle);
      return 0;
    }
  }
  return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

bool RegisterClasses() {
  WNDCLASS wc{};
  // Every KBCREATE comes through here; once the tool class exists there is nothing to register.
  if (GetClassInfo(Module(), kToolClass, &wc)) return true;
  wc.lpfnWndProc = &ToolProc;
  wc.cbWndExtra = 4;
  wc.hInstance = Module();
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.lpszClassName = kToolClass;
  if (!RegisterClass(&wc)) return false;
  wc.lpfnWndProc = &ButtonProc;
  // Handle at 0 (four bytes), button id at 4, press flag at 6 (a word each).
  wc.cbWndExtra = 8;
  wc.lpszClassName = kButtonClass;
  return RegisterClass(&wc) != 0;
}

}  // namespace

extern "C" DWORD KBCREATE(HINSTANCE, HWND hwndOwner, LPCSTR lpszTitle, KBCOMMANDPROC lpCommand,
                          LONG, LONG, WORD wLayoutA, LONG, WORD) {
  if (!RegisterClasses()) return 0;
  // GHND zero-fills the block, which the record relies on.
  HGLOBAL block = GlobalAlloc(GHND, sizeof(Tool));
  if (!block) return 0;
  auto* t = static_cast<Tool*>(GlobalLock(block));
  if (!t) {
    GlobalFree(block);
    return 0;
  }
  const bool bar = !lpszTitle || !*lpszTitle;
  // Neither style has WS_VISIBLE, so the window stays hidden until KBSHOW. Its size is provisional
  // until KBBUILD.
  const DWORD style = bar ? WS_CHILD | WS_CLIPCHILDREN
                          : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  HWND w = CreateWindow(kToolClass, bar ? "" : lpszTitle, style, 0, 0, 100, 40, hwndOwner, HMENU(),
                        Module(), nullptr);
  if (!w) {
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
  }
  const DWORD handle = g_nextHandle++;
  SetWindowLong(w, 0, LONG(handle));
  // This sets the icon of the class, so tool windows made earlier share it.
  if (!bar && g_boxIcon) SetClassWord(w, GCW_HICON, WORD(g_boxIcon));
  t->owner = hwndOwner;
  t->hwnd = w;
  t->command = lpCommand;
  t->bar = bar;
  t->perRow = wLayoutA ? wLayoutA : 1;
  t->cx = t->cy = 24;
  t->background = RGB(192, 192, 192);
  GlobalUnlock(block);
  g_tools[handle] = block;
  return handle;
}

extern "C" BOOL KBSETRESOURCES(DWORD dwTool, HINSTANCE hInstance) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  // Must be set before KBBUILD loads the bitmaps; those already loaded are kept.
  t->resources = hInstance;
  return TRUE;
}

extern "C" BOOL KBDESTROY(DWORD dwTool) {
  if (!g_tools.count(dwTool)) return FALSE;
  Forget(dwTool);
  return TRUE;
}

extern "C" BOOL KBADDBUTTON(DWORD dwTool, WORD wButton, LONG, LONG, WORD wStyle,
                            LPCSTR lpszBitmap) {
  ToolLock t(dwTool);
  // A duplicate id is refused, since Find would never reach the second one. The new button gets
  // its window at the next KBBUILD.
  if (!t || t->count >= kMaxButtons || t.Find(wButton)) return FALSE;
  Button& b = t->buttons[t->count++];
  b = Button{};
  b.id = wButton;
  b.style = wStyle;
  b.enabled = TRUE;
  if (lpszBitmap) lstrcpyn(b.bitmap, lpszBitmap, kNameChars);
  return TRUE;
}

// May be called again: existing windows and bitmaps are kept, missing ones are tried once more,
// and every button is placed afresh. FALSE with a live handle can still leave a usable window, as
// when one bitmap is missing.
extern "C" BOOL KBBUILD(DWORD dwTool) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  // The layout is worked out in a block of its own: a build can run short
  // of memory like any other.
  HGLOBAL layout = GlobalAlloc(GHND, DWORD(sizeof(POINT)) * kMaxButtons);
  auto* at = layout ? static_cast<POINT*>(GlobalLock(layout)) : nullptr;
  if (!at) {
    if (layout) GlobalFree(layout);
    return FALSE;
  }
  const int m = t->spacing;
  int x = m, y = m, right = 0;
  for (int i = 0; i < t->count; ++i) {
    // With 3 a row, size 32 and spacing 10, the first row starts at 10 and 42, and a group third
    // at 74 + 10 = 84. The fourth button returns to x = 10 with y = 42. A group at the start of a
    // row gets no extra gap, as the margin is already there.
    if (i > 0 && i % t->perRow == 0) {
      x = m;
      y += t->cy;
    } else if (i > 0 && (t->buttons[i].style & (KB_GROUP | KB_GROUP2))) {
      x += m;
    }
    at[i] = POINT{x, y};
    t->buttons[i].row = (y - m) / t->cy;
    x += t->cx;
    if (x > right) right = x;
  }
  BOOL all = TRUE;
  for (int i = 0; i < t->count; ++i) {
    Button& b = t->buttons[i];
    if (!b.hbm && b.bitmap[0]) b.hbm = LoadBitmap(t->resources, b.bitmap);
    if (!b.hbm) all = FALSE;
    if (!b.hwnd)
      b.hwnd = CreateWindow(kButtonClass, "", WS_CHILD | WS_VISIBLE, 0, 0, t->cx, t->cy, t->hwnd,
                            HMENU(WORD(b.id)), Module(), nullptr);
    if (!b.hwnd) {
      all = FALSE;
      continue;
    }
    // The button's window procedure finds its record through these two values.
    SetWindowLong(b.hwnd, 0, LONG(dwTool));
    SetWindowWord(b.hwnd, 4, b.id);
    MoveWindow(b.hwnd, at[i].x, at[i].y, t->cx, t->cy, TRUE);
  }
  // Rounded up: 5 buttons at 3 a row give (5 + 2) / 3 = 2 rows.
  const int rows = t->count ? (t->count + t->perRow - 1) / t->perRow : 0;
  RECT rc{0, 0, right + m, m + rows * t->cy + m};
  GlobalUnlock(layout);
  GlobalFree(layout);
  // A box needs room for its caption around the client area; a bar has no frame.
  if (!t->bar) AdjustWindowRect(&rc, GetWindowLong(t->hwnd, GWL_STYLE), FALSE);
  SetWindowPos(t->hwnd, HWND(), 0, 0, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return all;
}

extern "C" HWND KBBUTTONWINDOW(DWORD dwTool, WORD wButton) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  return b ? b->hwnd : HWND();
}

extern "C" BOOL KBSETSPACING(DWORD dwTool, WORD wSpacing) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  t->spacing = wSpacing;
  return TRUE;
}

extern "C" BOOL KBSETBUTTONSIZE(DWORD dwTool, WORD cx, WORD cy) {
  ToolLock t(dwTool);
  // A zero height would make KBBUILD divide by zero.
  if (!t || !cx || !cy) return FALSE;
  t->cx = cx;
  t->cy = cy;
  return TRUE;
}

extern "C" BOOL KBSETBACKGROUND(DWORD dwTool, COLORREF rgb) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  t->background = rgb;
  InvalidateRect(t->hwnd, nullptr, TRUE);
  return TRUE;
}

extern "C" BOOL KBTOGGLEBUTTON(DWORD dwTool, WORD wButton) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  if (!b) return FALSE;
  SetDown(t.operator->(), b, !b->down);
  return TRUE;
}

extern "C" BOOL KBGETBUTTONSTATE(DWORD dwTool, WORD wWhat, WORD wButton) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  if (!b) return FALSE;
  return wWhat == 2 ? b->down : wWhat == 1 ? b->enabled : FALSE;
}

extern "C" WORD KBSETBUTTONATTRIBUTE(DWORD dwTool, WORD wButton, WORD wAttribute, DWORD dwValue,
                                     LPCSTR lpszText) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  if (!b) return 1;
  if (wAttribute == KB_ATTR_DOWN) {
    SetDown(t.operator->(), b, dwValue != 0);
    return 0;
  }
  if (wAttribute == KB_ATTR_BITMAP && dwValue == 16) {
    // The new bitmap is loaded before the old one is deleted, so a failure leaves the button as it
    // was.
    HBITMAP hbm = lpszText ? LoadBitmap(t->resources, lpszText) : HBITMAP();
    if (!hbm) return 1;
    if (b->hbm) DeleteObject(b->hbm);
    b->hbm = hbm;
    lstrcpyn(b->bitmap, lpszText, kNameChars);
    Redraw(*b);
    return 0;
  }
  return 1;
}

extern "C" BOOL KBSETOPTION(DWORD dwTool, WORD) { return g_tools.count(dwTool) != 0; }

extern "C" BOOL KBSETMODULEOPTION(WORD wOption, DWORD dwValue, LONG, LONG) {
  if (wOption == KB_MODOPT_ICON) g_boxIcon = HICON(WORD(dwValue));
  return TRUE;
}

extern "C" BOOL KBSETPAINTPROC(DWORD dwTool, KBPAINTPROC lpPaint) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  t->paint = lpPaint;
  // Repaints at once with the new callback; null goes back to the plain fill.
  InvalidateRect(t->hwnd, nullptr, TRUE);
  return TRUE;
}

extern "C" BOOL KBSETCLOSEPROC(DWORD dwTool, KBCLOSEPROC lpClose) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  // Null makes the box ignore Close again.
  t->close = lpClose;
  return TRUE;
}

extern "C" BOOL KBSHOW(DWORD dwTool, BOOL fShow) {
  HWND w;
  {
    ToolLock t(dwTool);
    if (!t) return FALSE;
    w = t->hwnd;
  }
  // Shown without activation, so the owner keeps the focus.
  ShowWindow(w, fShow ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

extern "C" BOOL KBMOVE(DWORD dwTool, int x, int y) {
  ToolLock t(dwTool);
  if (!t) return FALSE;
  SetWindowPos(t->hwnd, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

extern "C" BOOL KBENABLEBUTTON(DWORD dwTool, WORD wButton, BOOL fEnable, LONG, LONG, LONG) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  if (!b) return FALSE;
  // The down state is left alone.
  b->enabled = fEnable ? TRUE : FALSE;
  Redraw(*b);
  return TRUE;
}

extern "C" HWND KBWINDOW(DWORD dwTool) {
  ToolLock t(dwTool);
  return t ? t->hwnd : HWND();
}

extern "C" BOOL KBSETBUTTONGROUP(DWORD dwTool, WORD wButton, WORD, WORD, WORD) {
  ToolLock t(dwTool);
  Button* b = t.Find(wButton);
  if (!b) return FALSE;
  // The other arguments are ignored, so a tool has a single exclusive set, and joining it neither
  // presses nor raises the button.
  b->exclusive = TRUE;
  return TRUE;
}
