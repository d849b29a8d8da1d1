/*
 * Runs the MDICLIENT window: it creates, activates, arranges and destroys document children and
 * keeps the frame's caption, menu bar and window list in step with them. An MdiClient record holds
 * this state, kept in the user handle table with its handle in the window's extra bytes, and
 * FindMdiClient leads from window to record. ClientProc answers the MDI messages, while the
 * MdiChild functions take in changes to a child's size, text or life. Showing, moving or messaging
 * a window can lead back into these functions, so state is often set before such a call and the
 * record looked up again after it.
 */
#include "user/mdi_client.h"

#include "kernel/memory_guard.h"
#include "kernel/strings_charset.h"
#include "user/menu_object.h"
#include "user/scroll_bar.h"
#include "user/user_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace w16::user {
namespace {

// In pixels. Default sizes leave four steps free, so five windows, at 0, 24, 48, 72 and 96, fit
// before the cascade starts again.
constexpr int kCascadeStep = 24;
constexpr size_t kListedWindows = 9;

int Metric(int i) { return System().metrics.Get(i); }

// Also accepts the 16-bit default value 0x8000 when it arrives as a positive int.
bool IsDefault(int v) { return v == CW_USEDEFAULT || v == 0x8000; }

// Reads back the record's handle that WM_CREATE stored in the extra bytes, low byte first: 0x23,
// 0x01 is handle 0x0123. Gives 0 when the window or its bytes are not there.
WORD ClientHandle(HWND client) {
  Window* w = System().windows.Find(client);
  if (!w || w->extra.size() < 2) return 0;
  return WORD(w->extra[0] | (w->extra[1] << 8));
}

RECT ClientArea(const MdiClient& c) {
  RECT r{};
  GetClientRect(c.self, &r);
  return r;
}

bool Iconic(HWND h) { return IsIconic(h) != FALSE; }
// Windows an MDI child owns (its icon title) are not MDI children.
bool Owned(HWND h) {
  Window* w = System().windows.Find(h);
  return w && w->owner;
}

std::string ChildText(HWND h) {
  Window* w = System().windows.Find(h);
  return w ? w->text : std::string();
}

void SetCaption(MdiClient& c) {
  Window* f = System().windows.Find(c.frame);
  if (!f) return;
  // Built anew from the frame's own text, so child titles do not pile up: "App" with "Doc"
  // maximised gives "App - [Doc]".
  std::string text = c.frameText;
  if (c.maximized) text += " - [" + ChildText(c.maximized) + "]";
  // Straight to the default procedure: the frame's own WM_SETTEXT would take
  // this for its new caption.
  DefWindowProc(c.frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The maximised child's system menu and restore button in the frame's bar.
void AddBarItems(MdiClient& c, HWND child) {
  HMENU bar = GetMenu(c.frame);
  HMENU sys = SystemMenuOf(child, true);
  if (!bar || !sys) return;
  // The system menu goes in at position 0, so the program's own menus move one place to the right
  // until RemoveBarItems takes it out.
  InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, UINT(WORD(sys)), nullptr);
  AppendMenu(bar, MF_BITMAP | MF_HELP, SC_RESTORE, nullptr);
  DrawMenuBar(c.frame);
}

void RemoveBarItems(MdiClient& c, HWND child) {
  HMENU bar = GetMenu(c.frame);
  Menu* m = FindMenu(bar);
  Window* w = System().windows.Find(child);
  if (!m || !w) return;
  // Found by its popup handle and not by position, since the program may have changed the bar
  // meanwhile. Erasing the entry leaves the child's system menu itself in being.
  for (size_t i = 0; i < m->items.size(); ++i)
    if ((m->items[i].flags & MF_POPUP) && m->items[i].popup == w->sysMenu) {
      m->items.erase(m->items.begin() + std::ptrdiff_t(i));
      break;
    }
  // Searched from the end, where AddBarItems put it; the flags and the id together tell it from
  // the program's own items.
  for (size_t i = m->items.size(); i-- > 0;)
    if ((m->items[i].flags & MF_BITMAP) && !(m->items[i].flags & MF_POPUP) &&
        m->items[i].id == SC_RESTORE) {
      m->items.erase(m->items.begin() + std::ptrdiff_t(i));
      break;
    }
  DrawMenuBar(c.frame);
}

void Unmaximize(MdiClient& c) {
  if (!c.maximized) return;
  HWND m = c.maximized;
  RemoveBarItems(c, m);
  // Cleared after the bar items are found through it and before SetCaption, which would otherwise
  // still add the child's title. The child window itself is not resized here; that is left to the
  // callers.
  c.maximized = HWND();
  SetCaption(c);
}

void PlaceMaximized(MdiClient& c, HWND child) {
  Window* w = System().windows.Find(child);
  if (!w) return;
  RECT area = ClientArea(c);
  RECT r = area;
  // The rectangle is grown so that the child's client area fills the MDI client and its frame lies
  // outside. With a 4-pixel border and a 20-pixel caption, an area from 0, 0 would put the window
  // at -4, -24.
  AdjustWindowRect(&r, w->style & ~DWORD(WS_MAXIMIZE | WS_MINIMIZE), FALSE);
  if (!EqualRect(&r, &w->window))
    SetWindowPos(child, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateChild(MdiClient& c, const MDICREATESTRUCT& cs) {
  RECT area = ClientArea(c);
  int cw = area.right, ch = area.bottom;
  int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                WS_MINIMIZEBOX | WS_MAXIMIZEBOX | cs.style;
  if (IsDefault(x) || IsDefault(y) || IsDefault(cx) || IsDefault(cy)) {
    int sx = std::max(cw - 4 * kCascadeStep, Metric(SM_CXMINTRACK));
    int sy = std::max(ch - 4 * kCascadeStep, Metric(SM_CYMINTRACK));
    int at = c.cascade * kCascadeStep;
    // In a client of 640 by 480 the default size is 544 by 384, if the minimum track size is
    // smaller. The sixth window would start at 120, and 120 + 544 is over 640, so it goes back to
    // 0.
    if (at + sx > cw || at + sy > ch) {
      c.cascade = 0;
      at = 0;
    }
    // One default coordinate makes both default, and the same holds for the two sizes below.
    if (IsDefault(x) || IsDefault(y)) {
      x = at;
      y = at;
      c.cascade++;
    }
    if (IsDefault(cx) || IsDefault(cy)) {
      cx = sx;
      cy = sy;
    }
  }
  // A new child also opens maximised when the active child is maximised; a request to open
  // minimised wins over that.
  bool maximize = (style & WS_MAXIMIZE) || (c.maximized && c.maximized == c.active);
  bool minimize = (style & WS_MINIMIZE) != 0;
  // Ids follow the order of creation without gaps; MdiChildGone keeps them so.
  WORD id = WORD(c.firstId + c.children.size());
  // The show, maximise and minimise styles are held back, so that those changes happen once the
  // child is in the list and can be activated.
  HWND h =
      CreateWindow(cs.szClass, cs.szTitle, style & ~DWORD(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
                   x, y, cx, cy, c.self, HMENU(id), cs.hOwner, const_cast<MDICREATESTRUCT*>(&cs));
  MdiClient* cl = FindMdiClient(c.self);
  if (!h || !cl) return h;
  cl->children.push_back(h);
  if (minimize) {
    ShowWindow(h, SW_SHOWMINNOACTIVE);
  } else {
    ShowWindow(h, SW_SHOW);
  }
  if ((cl = FindMdiClient(c.self)) && IsWindow(h)) {
    MdiActivate(*cl, h);
    if (maximize && !minimize && IsWindow(h)) ShowWindow(h, SW_SHOWMAXIMIZED);
  }
  if ((cl = FindMdiClient(c.self))) MdiUpdateWindowMenu(*cl);
  return IsWindow(h) ? h : HWND();
}

// Children to arrange: visible and not iconic, in Z order; with the flag,
// enabled ones only.
std::vector<HWND> Arrangeable(const MdiClient& c, bool skipDisabled) {
  std::vector<HWND> out;
  Window* w = System().windows.Find(c.self);
  if (!w) return out;
  for (HWND h : w->children) {
    Window* k = System().windows.Find(h);
    // Icon titles are visible siblings of the children and not minimised themselves, so Owned has
    // to sort them out.
    if (!k || !k->Visible() || (k->style & WS_MINIMIZE) || Owned(h)) continue;
    if (skipDisabled && !k->Enabled()) continue;
    out.push_back(h);
  }
  return out;
}

bool HasIcons(const MdiClient& c) {
  Window* w = System().windows.Find(c.self);
  if (!w) return false;
  for (HWND h : w->children)
    if (Window* k = System().windows.Find(h); k && k->Visible() && (k->style & WS_MINIMIZE))
      return true;
  return false;
}

void Tile(MdiClient& c, WPARAM how) {
  // Restored first, so that the child takes its tile as a normal window and the frame loses its
  // bar items.
  if (c.maximized) ShowWindow(c.maximized, SW_RESTORE);
  std::vector<HWND> list = Arrangeable(c, how & MDITILE_SKIPDISABLED);
  if (list.empty()) return;
  RECT area = ClientArea(c);
  int W = area.right, H = area.bottom;
  if (HasIcons(c)) H -= Metric(SM_CYICONSPACING);
  int n = int(list.size());
  // The largest r with r * r <= n; the two loops correct a square root that was rounded the wrong
  // way.
  int r = std::max(1, int(std::sqrt(double(n))));
  while ((r + 1) * (r + 1) <= n) ++r;
  while (r * r > n) --r;
  // Seven windows give r = 2, three lines and extra = 1, so the lines hold 2, 2 and 3 windows.
  int cols = n / r;
  int extra = n - r * cols;  // the last `extra` lines get one more window
  bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
  // Vertical: `cols` columns across; horizontal: `cols` rows down.
  int across = horizontal ? H : W, along = horizontal ? W : H;
  size_t k = 0;
  for (int line = 0; line < cols; ++line) {
    int count = r + (line >= cols - extra ? 1 : 0);
    // Whole pixels: 400 across three lines gives 133 each, and the last pixel stays uncovered.
    int lineSize = across / cols;
    for (int j = 0; j < count && k < list.size(); ++j, ++k) {
      int cellSize = along / count;
      int a = line * lineSize, b = j * cellSize;
      if (horizontal)
        SetWindowPos(list[k], HWND(), b, a, cellSize, lineSize, SWP_NOZORDER | SWP_NOACTIVATE);
      else
        SetWindowPos(list[k], HWND(), a, b, lineSize, cellSize, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void Cascade(MdiClient& c, WPARAM how) {
  if (c.maximized) ShowWindow(c.maximized, SW_RESTORE);
  std::vector<HWND> list = Arrangeable(c, how & MDITILE_SKIPDISABLED);
  RECT area = ClientArea(c);
  int W = area.right, H = area.bottom;
  if (HasIcons(c)) H -= Metric(SM_CYICONSPACING);
  int cx = std::max(W - 4 * kCascadeStep, Metric(SM_CXMINTRACK));
  int cy = std::max(H - 4 * kCascadeStep, Metric(SM_CYMINTRACK));
  int step = 0;
  // From the bottom window up, each going to the top in turn, so the windows keep their Z order
  // and the front one ends lowest on the diagonal, unless the cascade wrapped.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    int at = step * kCascadeStep;
    if (at + cx > W || at + cy > H) {
      step = 0;
      at = 0;
    }
    SetWindowPos(*it, HWND_TOP, at, at, cx, cy, SWP_NOACTIVATE);
    ++step;
  }
  // The active child ends in front even if it was not first in the list.
  if (c.active && IsWindow(c.active))
    SetWindowPos(c.active, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& s = System();
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    auto c = std::make_shared<MdiClient>();
    c->self = hwnd;
    c->frame = GetParent(hwnd);
    if (cs && cs->lpCreateParams) {
      auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
      c->windowMenu = ccs->hWindowMenu;
      c->firstId = WORD(ccs->idFirstChild);
    }
    // The frame's text at this moment becomes the base that SetCaption adds the child's title to.
    if (Window* f = s.windows.Find(c->frame)) c->frameText = f->text;
    WORD h = s.table.Add(UserKind::MdiClient, c);
    if (!h) return -1;
    // From here on FindMdiClient can find the record; until then messages go to the default
    // procedure.
    SetWindowWord(hwnd, 0, h);
    scroll::MdiClientCreated(hwnd);
    return 0;
  }
  MdiClient* c = FindMdiClient(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MDICREATE: {
      auto* cs = reinterpret_cast<const MDICREATESTRUCT*>(lParam);
      if (!cs) return 0;
      return LRESULT(WORD(CreateChild(*c, *cs)));
    }
    case WM_MDIDESTROY:
      MdiDestroy(*c, HWND(WORD(wParam)));
      return 0;
    case WM_MDIACTIVATE: {
      HWND child{WORD(wParam)};
      // The parent check keeps a window of some other client from becoming active in this one.
      if (GetParent(child) == hwnd) MdiActivate(*c, child);
      return 0;
    }
    case WM_MDIGETACTIVE:
      // The low word is the active child and the high word is 1 when it is maximised: child 0x0123
      // gives 0x00010123.
      return LRESULT(DWORD(WORD(c->active)) |
                     (DWORD(c->maximized && c->maximized == c->active) << 16));
    case WM_MDINEXT:
      MdiNext(*c, HWND(WORD(wParam)), lParam != 0);
      return 0;
    case WM_MDIMAXIMIZE:
      if (GetParent(HWND(WORD(wParam))) == hwnd) ShowWindow(HWND(WORD(wParam)), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (GetParent(HWND(WORD(wParam))) == hwnd) ShowWindow(HWND(WORD(wParam)), SW_RESTORE);
      return 0;
    case WM_MDITILE:
      Tile(*c, wParam);
      return TRUE;
    case WM_MDICASCADE:
      Cascade(*c, wParam);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(hwnd);
      return 0;
    case WM_MDISETMENU: {
      HMENU old = GetMenu(c->frame);
      if (wParam) {  // refresh only
        MdiUpdateWindowMenu(*c);
        return LRESULT(WORD(old));
      }
      HMENU frameMenu{LOWORD(lParam)}, windowMenu{HIWORD(lParam)};
      if (frameMenu && frameMenu != old) {
        HWND max = c->maximized;
        // The extra items must leave before SetMenu, because RemoveBarItems works on whichever
        // menu the frame has at that moment. They go into the new menu afterwards.
        if (max) RemoveBarItems(*c, max);
        SetMenu(c->frame, frameMenu);
        if ((c = FindMdiClient(hwnd)) && max) AddBarItems(*c, max);
      }
      if (!c) return 0;
      if (windowMenu && windowMenu != c->windowMenu) {
        // The list leaves the old menu before it goes into the new one.
        RemoveWindowList(*c);
        c->windowMenu = windowMenu;
      }
      MdiUpdateWindowMenu(*c);
      return LRESULT(WORD(old));
    }
    case WM_SIZE: {
      // A maximised child follows the client's new size, and icons move along with its bottom
      // edge.
      if (c->maximized) PlaceMaximized(*c, c->maximized);
      ArrangeIcons(hwnd);
      scroll::MdiScheduleBars(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case scroll::kMdiCalcBars:
      scroll::MdiCalcBars(hwnd);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      scroll::MdiScroll(hwnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, WORD(wParam),
                        short(LOWORD(lParam)));
      return 0;
    case WM_SETFOCUS:
      // The client passes the focus on to its active child; an icon does not get it.
      if (c->active && !Iconic(c->active)) SetFocus(c->active);
      return 0;
    case WM_NCDESTROY: {
      // The handle is read while the window still has its extra bytes; after Remove the record
      // must not be used.
      WORD h = ClientHandle(hwnd);
      s.table.Remove(h);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT GuardedClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return ClientProc(hwnd, msg, wParam, lParam); });
}

}  // namespace

void RegisterMdiClass(ClassRegistry& classes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &GuardedClientProc;
  // Two bytes, room for the record's handle at offset 0.
  wc.cbWndExtra = 2;
  wc.lpszClassName = "MDICLIENT";
  wc.hbrBackground = HBRUSH(WORD(COLOR_APPWORKSPACE + 1));
  classes.Register(wc, true);
}

MdiClient* FindMdiClient(HWND client) {
  Window* w = System().windows.Find(client);
  // An MDI client is known by its class's procedure, not by the class name, so the extra bytes of
  // other windows are not read as a handle.
  if (!w || !w->cls || w->cls->proc != &GuardedClientProc) return nullptr;
  return System().table.Peek<MdiClient>(ClientHandle(client), UserKind::MdiClient);
}

MdiClient* MdiClientOf(HWND child) { return FindMdiClient(GetParent(child)); }

void MdiActivate(MdiClient& c, HWND child) {
  HWND client = c.self;
  if (child == c.active) return;
  HWND old = c.active;
  bool wasMax = c.maximized && c.maximized == old;
  // Set before any message goes out: a handler that asks already sees the new child, and a nested
  // call for the same child returns at once.
  c.active = child;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    // Both children get the same lParam, new child low and old child high; wParam tells each
    // whether it gains or loses.
    SendMessage(old, WM_MDIACTIVATE, FALSE, LPARAM(DWORD(WORD(child)) | (DWORD(WORD(old)) << 16)));
  }
  MdiClient* cl = FindMdiClient(client);
  // A handler may have closed the client or activated yet another child, and then that later
  // choice stands.
  if (!cl || cl->active != child) return;
  if (child && IsWindow(child)) {
    if (wasMax) {
      // Activating another child maximises it (an icon too) in the place of
      // the old one.
      ShowWindow(old, SW_RESTORE);
      ShowWindow(child, SW_SHOWMAXIMIZED);
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, TRUE, LPARAM(DWORD(WORD(child)) | (DWORD(WORD(old)) << 16)));
    // The focus moves just when this client's top-level window is the active one, so a change of
    // child in the background takes no keys from another window.
    if (IsWindow(child) && System().windows.Active() == System().windows.TopLevelOf(client) &&
        !Iconic(child))
      SetFocus(child);
  }
  if ((cl = FindMdiClient(client))) MdiUpdateWindowMenu(*cl);
}

void MdiChildSized(HWND child, WPARAM type) {
  MdiClient* c = MdiClientOf(child);
  if (!c) return;
  HWND client = c->self;
  scroll::MdiScheduleBars(client);
  if (type == SIZE_MAXIMIZED) {
    // Also ends the nested call that PlaceMaximized can cause by resizing the child.
    if (c->maximized == child) return;
    if (c->maximized) {
      HWND other = c->maximized;
      // The record is cleared before the other child is restored, so the nested size change does
      // not take the bar items out a second time.
      Unmaximize(*c);
      ShowWindow(other, SW_RESTORE);
      if (!(c = FindMdiClient(client))) return;
    }
    c->maximized = child;
    AddBarItems(*c, child);
    SetCaption(*c);
    PlaceMaximized(*c, child);
    if ((c = FindMdiClient(client)) && c->active != child) MdiActivate(*c, child);
    return;
  }
  if (c->maximized == child) Unmaximize(*c);
  // If every other child is hidden or an icon, the minimised child stays the active one.
  if (type == SIZE_MINIMIZED && (c = FindMdiClient(client)) && c->active == child) {
    // The next child that is not an icon takes over.
    Window* w = System().windows.Find(client);
    for (HWND k : w->children)
      if (k != child && IsWindowVisible(k) && !Iconic(k) && !Owned(k)) {
        // Activation reorders the list being walked, so the loop must end here.
        MdiActivate(*c, k);
        break;
      }
  }
}

void MdiChildTextChanged(HWND child) {
  MdiClient* c = MdiClientOf(child);
  if (!c) return;
  if (c->maximized == child) SetCaption(*c);
  // The window list shows the texts too, so it is rebuilt whether or not the child is maximised.
  MdiUpdateWindowMenu(*c);
}

void MdiChildGone(HWND child) {
  MdiClient* c = MdiClientOf(child);
  if (!c) return;
  auto it = std::find(c->children.begin(), c->children.end(), child);
  // A child already taken out is ignored, so MdiDestroy can call this again after DestroyWindow.
  if (it == c->children.end()) return;
  scroll::MdiScheduleBars(c->self);
  if (c->maximized == child) Unmaximize(*c);
  // No successor is chosen here; MdiDestroy does that before it destroys the window.
  if (c->active == child) c->active = HWND();
  // With ids 100, 101 and 102, removing 101 turns 102 into 101, so the next child created gets 102
  // again.
  it = c->children.erase(it);
  // The ids stay contiguous.
  for (; it != c->children.end(); ++it)
    if (Window* w = System().windows.Find(*it)) w->id--;
  MdiUpdateWindowMenu(*c);
}

void MdiNext(MdiClient& c, HWND from, bool previous) {
  if (!from) from = c.active;
  Window* w = System().windows.Find(c.self);
  if (!w || !from) return;
  std::vector<HWND> z;
  for (HWND k : w->children)
    if (IsWindowVisible(k) && k != from && !Owned(k)) z.push_back(k);
  if (z.empty()) return;
  // The children are in Z order. From A, B, C with A active, next activates B and sends A to the
  // bottom, giving B, C, A; previous takes C from the bottom and gives C, A, B.
  HWND to = previous ? z.back() : z.front();
  MdiActivate(c, to);
  // The window left goes to the bottom, so the next step reaches the others.
  if (!previous && IsWindow(from))
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MdiDestroy(MdiClient& c, HWND child) {
  if (GetParent(child) != c.self) return;
  HWND client = c.self;
  bool wasMax = c.maximized == child;
  if (c.active == child) {
    Window* w = System().windows.Find(client);
    HWND next;
    // Unlike the choice made on minimising, an icon may become the next active child here.
    for (HWND k : w->children)
      if (k != child && IsWindowVisible(k) && !Owned(k)) {
        next = k;
        break;
      }
    // Done before MdiActivate, which would otherwise see the old child as maximised and restore it
    // on screen just before it is destroyed.
    if (wasMax) Unmaximize(c);
    if (next) {
      MdiActivate(c, next);
      // The next child takes over the maximised state, but an icon stays an icon.
      if (wasMax && IsWindow(next) && !Iconic(next)) ShowWindow(next, SW_SHOWMAXIMIZED);
    } else {
      c.active = HWND();
    }
  } else if (wasMax) {
    Unmaximize(c);
  }
  DestroyWindow(child);
  if (MdiClient* cl = FindMdiClient(client)) {
    MdiChildGone(child);  // when the child's procedure did not pass WM_DESTROY on
    // With no child left to take the focus, the client takes it, so keys still have a window to go
    // to.
    if (!cl->active && System().windows.Focus() == HWND()) SetFocus(client);
  }
}

void MdiFrameText(MdiClient& c, const char* text) {
  // Kept apart from the visible caption, so the frame's plain text returns when no child is
  // maximised. A null text counts as empty.
  c.frameText = text ? text : "";
  SetCaption(c);
}

void RemoveWindowList(MdiClient& c) {
  Menu* m = FindMenu(c.windowMenu);
  if (!m || !c.listShown) {
    c.listShown = false;
    return;
  }
  c.listShown = false;
  // The list is the separator before the first child's item and the items
  // after it, wherever the program's own items have put it.
  size_t at = m->items.size();
  // Starts at 1 because the item before is looked at too; an item with the first id but no
  // separator in front is not taken for the list.
  for (size_t i = 1; i < m->items.size(); ++i)
    if (!(m->items[i].flags & (MF_POPUP | MF_SEPARATOR)) && m->items[i].id == c.firstId &&
        m->items[i - 1].IsSeparator()) {
      at = i - 1;
      break;
    }
  if (at == m->items.size()) return;
  // listCount leaves out the separator, hence the one added: a separator at 5 with three items
  // erases 5 to 8. The limit covers a menu that has become shorter meanwhile.
  size_t end = std::min(m->items.size(), at + c.listCount + 1);
  m->items.erase(m->items.begin() + std::ptrdiff_t(at), m->items.begin() + std::ptrdiff_t(end));
}

void MdiUpdateWindowMenu(MdiClient& c) {
  Menu* m = FindMenu(c.windowMenu);
  if (!m) {
    c.listShown = false;
    return;
  }
  // The old list goes first, so calling this repeatedly leaves one list, at the end of the menu.
  RemoveWindowList(c);
  std::vector<HWND> shown;
  for (HWND h : c.children)
    if (IsWindow(h)) shown.push_back(h);
  // Without children there is no separator either, and listShown stays false from the removal.
  if (shown.empty()) return;
  AppendMenu(c.windowMenu, MF_SEPARATOR, 0, nullptr);
  size_t n = std::min(shown.size(), kListedWindows);
  for (size_t i = 0; i < n; ++i) {
    std::string text = "&" + std::to_string(i + 1) + " " + ChildText(shown[i]);
    UINT flags = MF_STRING | (shown[i] == c.active ? MF_CHECKED : 0);
    AppendMenu(c.windowMenu, flags, c.firstId + UINT(i), text.c_str());
  }
  // Ten children give nine numbered items and this one, with id firstId + 9. Adding it to n makes
  // RemoveWindowList take it out as well.
  if (shown.size() > kListedWindows) {
    AppendMenu(c.windowMenu, MF_STRING, c.firstId + UINT(kListedWindows), "&More Windows...");
    ++n;
  }
  c.listShown = true;
  c.listCount = n;
}

UINT ArrangeIcons(HWND parent) {
  auto& wm = System().windows;
  Window* p = wm.Find(parent);
  if (!p) return 0;
  int sx = Metric(SM_CXICONSPACING), sy = Metric(SM_CYICONSPACING);
  int cw = p->client.right - p->client.left, ch = p->client.bottom - p->client.top;
  int perRow = std::max(1, cw / sx);
  int k = 0;
  // A copy, as moving a window sends messages whose handlers may change the list.
  std::vector<HWND> kids = p->children;
  for (HWND h : kids) {
    Window* w = wm.Find(h);
    if (!w || !(w->style & WS_MINIMIZE) || !w->Visible()) continue;
    // The same slots as in NextIconSlot, from the bottom row upwards; a change here has to be made
    // there too, or newly minimised windows will not line up.
    int col = k % perRow, row = k / perRow;
    int x = col * sx + (sx - Metric(SM_CXICON)) / 2;
    int y = ch - (row + 1) * sy + (sy - Metric(SM_CYICON)) / 2;
    SetWindowPos(h, HWND(), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ++k;
  }
  // The height of one icon row, however many rows were filled, or 0 when there was no icon.
  return k ? UINT(sy) : 0;
}

}  // namespace w16::user
