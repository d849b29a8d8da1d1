/*
 * Keeps the tree of windows and takes them through creation, placement, activation, focus and
 * destruction. The tree is made of handles: a window names its parent, the parent lists its
 * children in Z order, and the desktop is the root. Messages are sent synchronously, and a handler
 * may destroy the very window being worked on, so a Window pointer has to be looked up again from
 * its handle after a Send. Show turns a command into a rectangle and flags for SetPos, which does
 * the moving, ordering, repainting and activating. Destroy announces the end through SendDestroy
 * and then releases the subtree through Free.
 */
#include "user/window_manager.h"

#include "user/iconic.h"
#include "user/mdi_client.h"
#include "user/menu_object.h"
#include "user/menu_popup.h"
#include "user/paint_palette.h"
#include "user/paint_update.h"
#include "user/user_system.h"

#include <w16/diag.h>

#include <algorithm>

namespace w16::user {
namespace {

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) return 0;  // the desktop is never closed
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

int Metric(int index) { return System().metrics.Get(index); }

// Takes the plain 16-bit pattern 0x8000, 32768 as an int, as well as the header's own constant.
bool IsDefault(int v) { return v == CW_USEDEFAULT || v == 0x8000; }

// The order of the tests matters. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the masked
// comparison picks a dialog frame without a border, and a captioned window falls through to the
// thin border. The horizontal metric serves all four sides.
int FrameThickness(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return Metric(SM_CXFRAME);
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
    return Metric(SM_CXDLGFRAME);
  if (style & WS_BORDER) return Metric(SM_CXBORDER);
  return 0;
}

WPARAM SizeType(const Window& w) {
  if (w.style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (w.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

void SendSizeMove(HWND h) {
  Window* w = System().windows.Find(h);
  if (!w) return;
  // Both sizes and positions are packed before the first Send, so WM_MOVE carries the position
  // from before the WM_SIZE handler ran. If that handler destroys the window, the second Send
  // finds nothing and returns 0.
  WPARAM type = SizeType(*w);
  LPARAM size = PackPoint(w->client.right - w->client.left, w->client.bottom - w->client.top);
  LPARAM pos = PackPoint(w->client.left, w->client.top);
  Send(h, WM_SIZE, type, size);
  Send(h, WM_MOVE, 0, pos);
}

// Tells the ancestors about a child's creation or destruction, up to a
// top-level window or one that asked not to hear of it.
void NotifyParents(HWND h, UINT event) {
  WindowManager& wm = System().windows;
  HWND child = h;
  while (true) {
    Window* c = wm.Find(child);
    if (!c || !c->IsChild() || (c->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    HWND parent = c->parent;
    // Looked up again on each round, since an ancestor's handler may have destroyed h; the id is
    // then 0. Handle 0x1234 with id 5 is sent as 0x00051234.
    WORD id = wm.Find(h) ? wm.Find(h)->id : 0;
    Send(parent, WM_PARENTNOTIFY, event, LPARAM(DWORD(WORD(h)) | (DWORD(id) << 16)));
    child = parent;
  }
}

}  // namespace

// Runs while the UserSystem is still being built, so nothing here may call System(): Get would
// find no instance yet and start building another. The desktop is therefore put together by hand
// instead of through Create.
WindowManager::WindowManager(UserTable& table, int width, int height) : table_(table) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DesktopProc;
  wc.lpszClassName = "#32769";
  wc.hbrBackground = HBRUSH(COLOR_BACKGROUND + 1);
  classes_.Register(wc, true);
  RegisterMdiClass(classes_);
  RegisterMenuClasses(classes_);
  auto d = std::make_shared<Window>();
  d->cls = classes_.Find("#32769", HINSTANCE());
  d->cls->windows++;
  d->proc = &DesktopProc;
  d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
  d->window = d->client = RECT{0, 0, width, height};
  desktop_ = HWND(table_.Add(UserKind::Window, d));
  d->self = desktop_;
  // The screen starts unpainted: the desktop's background goes first.
  d->update = gdi::Region(gdi::Rect{0, 0, width, height});
  d->eraseNeeded = true;
  paint::InstallScreenHooks();
}

WindowManager::~WindowManager() {
  // Whatever is left goes without messages: the program is ending.
  for (HWND h : AllWindows()) {
    // Needs no null test: AllWindows lists only handles it could find, and no message is sent here
    // that could remove one in between.
    Window* w = Find(h);
    for (auto& p : w->props)
      if (p.ownsAtom) GlobalDeleteAtom(p.atom);
    table_.Remove(WORD(h));
  }
}

// Only the desktop's rectangles change; top-level windows stay where they are and hear nothing.
// UserSystem::SetScreen invalidates the desktop afterwards.
void WindowManager::SetScreen(int width, int height) {
  Window* d = DesktopWindow();
  d->window = d->client = RECT{0, 0, width, height};
}

// A window without WS_CHILD is its own answer, the desktop included. A handle that is not a
// window, or a chain that breaks on the way up, gives null.
HWND WindowManager::TopLevelOf(HWND h) const {
  Window* w = Find(h);
  while (w && w->IsChild()) {
    h = w->parent;
    w = Find(h);
  }
  return w ? h : HWND();
}

// Strict: a window is not its own descendant. Parents are followed, not owners, so an owned popup
// is no descendant of its owner.
bool WindowManager::IsDescendant(HWND ancestor, HWND h) const {
  Window* w = Find(h);
  while (w && w->parent) {
    if (w->parent == ancestor) return true;
    w = Find(w->parent);
  }
  return false;
}

bool WindowManager::ReallyVisible(HWND h) const {
  for (Window* w = Find(h); w; w = Find(w->parent))
    if (!w->Visible()) return false;
  // The loop does not run at all for an unknown handle, so this lookup is what makes the answer
  // false for one.
  return Find(h) != nullptr;
}

bool WindowManager::ReallyEnabled(HWND h) const {
  for (Window* w = Find(h); w; w = Find(w->parent))
    if (!w->Enabled()) return false;
  return Find(h) != nullptr;
}

// Lists parents before their children, in Z order. Children are pushed in reverse so that the
// topmost is popped first: a desktop holding A over B gives desktop, A, A's children, B. The
// result is a snapshot, so callers that send messages must find each handle again.
std::vector<HWND> WindowManager::AllWindows() const {
  std::vector<HWND> out;
  std::vector<HWND> stack{desktop_};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    Window* w = Find(h);
    if (!w) continue;
    out.push_back(h);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void WindowManager::DestroyAll() {
  // The list can go stale as it is worked through: destroying an owner takes its owned windows
  // along, and their own turn then finds no window and does nothing.
  std::vector<HWND> top = TopLevel();
  for (HWND h : top) Destroy(h);
}

// Takes the non-client parts off a window rectangle. With a 4-pixel frame and a 20-pixel caption,
// 0,0,200,100 becomes 4,24,196,96. A minimised window has no such parts and keeps the whole
// rectangle.
RECT WindowManager::ClientFromFrame(RECT r, DWORD style, DWORD exStyle, bool menu) {
  if (style & WS_MINIMIZE) return r;
  int b = FrameThickness(style, exStyle);
  r.left += b;
  r.top += b;
  r.right -= b;
  r.bottom -= b;
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += Metric(SM_CYCAPTION);
  if (menu) r.top += Metric(SM_CYMENU);
  if (style & WS_VSCROLL) r.right -= Metric(SM_CXVSCROLL);
  if (style & WS_HSCROLL) r.bottom -= Metric(SM_CYHSCROLL);
  // A frame too small for its parts gives an empty client area, not an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void WindowManager::RecalcFrame(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  RECT r = w->window;
  // In the FALSE form lParam is a single RECT: the window rectangle goes in and the client
  // rectangle comes back in its place.
  Send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if ((w = Find(h))) w->client = r;
}

// Adds up the client offsets on the way to the desktop, since rectangles are relative to the
// parent's client area. A child client at 10,10 in a top-level client at 104,124 starts at 114,134
// on the screen.
POINT WindowManager::ClientOrigin(HWND h) const {
  POINT p{0, 0};
  for (Window* w = Find(h); w && w->parent; w = Find(w->parent)) {
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

RECT WindowManager::ScreenWindowRect(HWND h) const {
  Window* w = Find(h);
  if (!w) return {};
  // The window rectangle is relative to the parent's client area, so the parent's origin is the
  // one to add, not the window's own.
  POINT o = ClientOrigin(w->parent);
  RECT r = w->window;
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT WindowManager::ScreenClientRect(HWND h) const {
  Window* w = Find(h);
  if (!w) return {};
  POINT o = ClientOrigin(h);
  return RECT{o.x, o.y, o.x + (w->client.right - w->client.left),
              o.y + (w->client.bottom - w->client.top)};
}

void WindowManager::ComputeDefaultPlacement(DWORD style, HWND parent, int& x, int& y, int& cx,
                                            int& cy, bool defaultPos, bool defaultSize) {
  bool topLevel = !(style & WS_CHILD);
  if (!topLevel || parent != desktop_) {
    // Children (and windows of other parents) get nothing from CW_USEDEFAULT.
    if (defaultPos) x = y = 0;
    if (defaultSize) cx = cy = 0;
    return;
  }
  Window* d = DesktopWindow();
  int sw = d->client.right, sh = d->client.bottom;
  if (defaultPos) {
    // Cascade: each default window a caption lower and to the right, back
    // to the corner when the next would leave a quarter of the screen.
    int step = Metric(SM_CYCAPTION) + Metric(SM_CYFRAME);
    // With a step of 24 on a screen 480 high the limit is 120: five windows go to 0, 24, 48, 72
    // and 96, and the sixth, which would need 144, starts again at 0.
    if ((cascade_ + 1) * step > sh / 4) cascade_ = 0;
    x = y = cascade_ * step;
    ++cascade_;
  }
  if (defaultSize) {
    // Three quarters of the screen each way: 640 by 480 gives 480 by 360.
    cx = sw * 3 / 4;
    cy = sh * 3 / 4;
  }
}

// Returns null when the class, the parent or a free handle is lacking, when WM_NCCREATE answers 0
// or WM_CREATE answers -1, and when a handler destroys the window on the way. The window is in the
// table and in its parent's list before the first message, so handlers can already use its handle.
HWND WindowManager::Create(DWORD exStyle, const char* className, const char* text, DWORD style,
                           int x, int y, int cx, int cy, HWND parent, HMENU menu,
                           HINSTANCE instance, void* param) {
  WindowClass* cls = classes_.Find(className, instance);
  if (!cls) {
    Log("CreateWindow: no window class \"%s\"", ClassNameOf(className).c_str());
    return HWND();
  }
  HWND parentH = desktop_;
  HWND owner;
  if (style & WS_CHILD) {
    if (!Find(parent) || parent == desktop_) return HWND();
    parentH = parent;
  } else if (parent) {
    if (!Find(parent)) return HWND();
    // An owner given as a child stands for its top-level window.
    owner = TopLevelOf(parent);
    if (owner == desktop_) owner = HWND();
  }
  bool defaultPos = IsDefault(x), defaultSize = IsDefault(cx);
  ComputeDefaultPlacement(style, parentH, x, y, cx, cy, defaultPos, defaultSize);
  // Covers a real x with a defaulted y. When x was defaulted too, the placement has already
  // replaced y.
  if (!defaultPos && IsDefault(y)) y = 0;
  if (!defaultSize && IsDefault(cy)) cy = 0;

  auto sp = std::make_shared<Window>();
  WORD value = table_.Add(UserKind::Window, sp);
  // Nothing has to be undone here: the class has not counted the window, no parent lists it, and
  // sp frees the object.
  if (!value) return HWND();
  HWND h(value);
  // sp keeps the object alive until Create returns, even after the table has dropped it. Whether
  // the window still exists is therefore asked of the handle, not of this reference.
  Window& w = *sp;
  w.self = h;
  w.cls = cls;
  cls->windows++;
  w.proc = cls->proc;
  // The show state is held back until the end. Show compares against these bits, and a window
  // already marked maximised would count as unchanged and not be given its new size.
  w.style = style & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w.exStyle = exStyle;
  w.parent = parentH;
  w.owner = owner;
  w.id = WORD(menu);
  w.instance = instance;
  w.extra.assign(size_t(cls->wndExtra), 0);
  w.serial = ++serial_;
  if (!(style & WS_CHILD)) w.style |= WS_CLIPSIBLINGS;
  InsertZ(*Find(parentH), h, HWND_TOP);

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = (style & WS_CHILD) ? parentH : owner;
  // Handlers see the style as the caller gave it, with the visible, minimise and maximise bits
  // that w.style lacks for now.
  cs.style = LONG(style);
  cs.lpszName = text;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi{};
    Window* pw = Find(parentH);
    int pw_ = pw->client.right - pw->client.left, ph = pw->client.bottom - pw->client.top;
    int b = FrameThickness(style, exStyle);
    // Sized so that the frame falls just outside the parent's client area: a 4-pixel frame in 640
    // by 480 gives 648 by 488, placed at -4,-4.
    mmi.ptMaxSize = POINT{pw_ + 2 * b, ph + 2 * b};
    mmi.ptMaxPosition = POINT{-b, -b};
    mmi.ptMinTrackSize = POINT{Metric(SM_CXMINTRACK), Metric(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{Metric(SM_CXSCREEN) + 2 * b, Metric(SM_CYSCREEN) + 2 * b};
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // std::clamp needs its lower bound to be no higher than its upper one, and a handler may have
    // broken that. The maximum wins then: a minimum of 100 with a maximum of 60 gives 60.
    cx = std::clamp(cx, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x), mmi.ptMaxTrackSize.x);
    cy = std::clamp(cy, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y), mmi.ptMaxTrackSize.y);
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  cs.x = x;
  cs.y = y;
  cs.cx = cx;
  cs.cy = cy;
  if (Window* pw = Find(h)) {
    pw->window = RECT{x, y, x + cx, y + cy};
    pw->client = pw->window;
    pw->normal = pw->window;
  }

  if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A window refused at this stage gets no WM_DESTROY, only the WM_NCDESTROY that Free sends.
    // The handler may also have destroyed it already.
    if (Find(h)) {
      Find(h)->destroying = true;
      Free(h);
    }
    return HWND();
  }
  if (!Find(h)) return HWND();
  RecalcFrame(h);
  if (!Find(h)) return HWND();
  // By now the window counts as created, so a refusal takes the full Destroy path, WM_DESTROY
  // included.
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    Destroy(h);
    return HWND();
  }
  if (!Find(h)) return HWND();
  SendSizeMove(h);
  NotifyParents(h, WM_CREATE);
  if (!Find(h)) return HWND();
  if (style & WS_VISIBLE) {
    // Maximise wins when both bits are given.
    int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                      : SW_SHOW;
    Show(h, cmd);
  } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    Find(h)->style |= style & (WS_MAXIMIZE | WS_MINIMIZE);
  }
  return Find(h) ? h : HWND();
}

// Returns false for an unknown window, the desktop or a window already being destroyed. If a
// handler finishes the job on the way, the answer is still true. The order is: notify the parents,
// hide, destroy owned windows, pass on activation and focus, then SendDestroy and Free.
bool WindowManager::Destroy(HWND h) {
  Window* w = Find(h);
  if (!w || h == desktop_ || w->destroying) return false;
  NotifyParents(h, WM_DESTROY);
  if ((w = Find(h)) && w->Visible() && !w->destroying)
    SetPos(h, HWND(), 0, 0, 0, 0,
           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Owned windows go first, whole.
  std::vector<HWND> owned;
  for (HWND t : TopLevel())
    if (Find(t) && Find(t)->owner == h) owned.push_back(t);
  for (HWND o : owned) Destroy(o);
  w = Find(h);
  if (!w || w->destroying) return true;
  if (active_ == h) ActivateNextAfter(h);
  if (focus_ && (focus_ == h || IsDescendant(h, focus_))) {
    // Focus goes to a parent that is staying. Otherwise it is simply cleared, without a
    // WM_KILLFOCUS.
    if (w->IsChild() && Find(w->parent) && !Find(w->parent)->destroying)
      SetFocus(w->parent);
    else
      focus_ = HWND();
  }
  if (!Find(h)) return true;
  SendDestroy(h);
  if (Find(h)) Free(h);
  return true;
}

// Runs from the top down, so a parent gets WM_DESTROY while its children still exist. The flag is
// set before the message, so a handler that calls Destroy on the same window is turned away.
void WindowManager::SendDestroy(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  w->destroying = true;
  if (capture_ == h) capture_ = HWND();
  Send(h, WM_DESTROY, 0, 0);
  w = Find(h);
  if (!w) return;
  // A copy, because handlers may create or destroy children while the list is walked.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) SendDestroy(c);
}

// Runs from the bottom up, unlike SendDestroy: children are released before their parent gets
// WM_NCDESTROY. Each child unlinks itself from the parent's list, so the loop needs its own copy.
void WindowManager::Free(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  w->destroying = true;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) Free(c);
  UserSystem& s = System();
  if (capture_ == h) capture_ = HWND();
  if (focus_ == h) focus_ = HWND();
  if (active_ == h) active_ = HWND();
  s.caret.WindowGone(h);
  s.timers.KillWindow(h);
  s.queue.DropWindow(h);
  // The handle is still valid during this message; the table entry goes only at the end.
  Send(h, WM_NCDESTROY, 0, 0);
  FreeWindowMenus(h);
  w = Find(h);
  if (!w) return;
  for (auto& p : w->props)
    if (p.ownsAtom) GlobalDeleteAtom(p.atom);
  w->props.clear();
  // Windows it owned but that outlived it (created during its destruction)
  // lose their owner.
  for (HWND t : TopLevel())
    if (Window* o = Find(t); o && o->owner == h) o->owner = HWND();
  Unlink(h);
  w->cls->windows--;
  // Must stay last: it drops the table's share of the Window, and w may point at freed memory
  // afterwards.
  table_.Remove(WORD(h));
}

// Only the parent's list changes. The window's own parent field is left for the caller to set, as
// SetParent does.
void WindowManager::Unlink(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  if (Window* p = Find(w->parent)) std::erase(p->children, h);
}

void WindowManager::InsertZ(Window& parent, HWND h, HWND after) {
  auto& list = parent.children;
  // Taken out first, so that the same call inserts a new window or moves one already listed.
  // Moving C behind A in A, B, C gives A, C, B. An unknown position means the top, and the topmost
  // values are treated as plain HWND_TOP.
  std::erase(list, h);
  if (after == HWND_BOTTOM && after != h) {
    list.push_back(h);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == list.end())
      list.insert(list.begin(), h);
    else
      list.insert(it + 1, h);
  }
  if (parent.self != desktop_) return;
  // Owned windows stay above their owner.
  std::vector<HWND> owned;
  for (HWND t : list)
    if (Window* o = Find(t); o && o->owner == h) owned.push_back(t);
  if (owned.empty()) return;
  // The owned windows are lifted out and put back directly before h in their old order: with P and
  // Q owned by O, the list O, P, Q, X becomes P, Q, O, X.
  for (HWND o : owned) std::erase(list, o);
  auto pos = std::find(list.begin(), list.end(), h);
  list.insert(pos, owned.begin(), owned.end());
}

void WindowManager::MarkNeedsPaint(HWND h) { paint::InvalidateWhole(h); }

namespace {
size_t ZIndex(const Window* parent, HWND h) {
  if (!parent) return 0;
  auto it = std::find(parent->children.begin(), parent->children.end(), h);
  // A window missing from the list gives the number of children; callers only compare the values
  // before and after a change.
  return size_t(it - parent->children.begin());
}
}  // namespace

// Returns false if the window is unknown, is the desktop or disappears under one of the messages.
// The WM_WINDOWPOSCHANGING handler may rewrite wp, so everything after it reads wp and not the
// arguments.
bool WindowManager::SetPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(h);
  if (!w || h == desktop_) return false;
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->window.left;
    wp.y = w->window.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->window.right - w->window.left;
    wp.cy = w->window.bottom - w->window.top;
  }
  // Drops a request to show what is shown or hide what is hidden, so that such a flag counts as a
  // change only when the state really flips.
  if (w->Visible())
    wp.flags &= ~UINT(SWP_SHOWWINDOW);
  else
    wp.flags &= ~UINT(SWP_HIDEWINDOW);
  if (w->IsChild()) wp.flags |= SWP_NOACTIVATE;
  Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(w = Find(h))) return false;
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  const RECT oldScreen = ScreenWindowRect(h);
  const bool wasVisible = ReallyVisible(h);
  const size_t oldZ = ZIndex(Find(w->parent), h);
  RECT old = w->window;
  RECT oldClient = w->client;
  RECT now{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = (now.right - now.left) != (old.right - old.left) ||
               (now.bottom - now.top) != (old.bottom - old.top);
  // The flags now tell what really happened, for the handler of WM_WINDOWPOSCHANGED.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  w->window = now;
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // In the TRUE form the handler gets the new window, old window and old client rectangles, and
    // returns the new client rectangle in the first slot.
    p.rgrc[0] = now;
    p.rgrc[1] = old;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    Send(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = Find(h))) return false;
    w->client = p.rgrc[0];
  } else if (moved) {
    // A pure move needs no WM_NCCALCSIZE: the client area shifts with the window, by 15 when the
    // left edge goes from 10 to 25.
    OffsetRect(&w->client, now.left - old.left, now.top - old.top);
  }
  if (!(wp.flags & SWP_NOZORDER)) {
    if (Window* p = Find(w->parent)) InsertZ(*p, h, wp.hwndInsertAfter);
  }
  const bool zChanged = ZIndex(Find(w->parent), h) != oldZ;
  if (wp.flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
  } else if (wp.flags & SWP_HIDEWINDOW) {
    // Cleared before activation and focus move on, so that the handlers this runs already see the
    // window as hidden.
    w->style &= ~DWORD(WS_VISIBLE);
    if (active_ == h) ActivateNextAfter(h);
    if (focus_ && (focus_ == h || IsDescendant(h, focus_))) {
      Window* cur = Find(h);
      if (cur && cur->IsChild() && Find(cur->parent))
        SetFocus(cur->parent);
      else
        SetFocus(HWND());
    }
    if (!(w = Find(h))) return false;
  }
  const bool changed = moved || sized || zChanged ||
                       (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
  if (changed && !(wp.flags & SWP_NOREDRAW))
    paint::AfterPosChange(h, oldScreen, wasVisible);
  else
    System().dcs.Refresh();
  if (!(wp.flags & SWP_NOACTIVATE) && Find(h)->Visible() && !(Find(h)->style & WS_DISABLED))
    SetActive(h);
  if (!Find(h)) return false;
  Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  SyncIconTitle(h);
  return Find(h) != nullptr;
}

// Returns whether the window was visible before, not whether the command succeeded.
bool WindowManager::Show(HWND h, int cmd) {
  Window* w = Find(h);
  if (!w || h == desktop_) return false;
  bool wasVisible = w->Visible();
  bool topLevel = !w->IsChild();
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  RECT target = w->window;
  bool change = false;
  bool show = true;
  bool activate = false;
  auto saveNormal = [&] {
    // Saved only from the ordinary state; otherwise the maximised or icon rectangle would replace
    // the one to restore to.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->window;
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return false;
      show = false;
      break;
    case SW_SHOWMAXIMIZED: {
      saveNormal();
      Window* p = Find(w->parent);
      int b = FrameThickness(w->style, w->exStyle);
      target =
          RECT{-b, -b, p->client.right - p->client.left + b, p->client.bottom - p->client.top + b};
      // A maxPos of -1,-1 means not set. Adding b cancels the overhang, so with b at 4 a maxPos of
      // 10,20 moves the corner from -4,-4 to exactly 10,20.
      if (w->maxPos.x != -1 || w->maxPos.y != -1)
        OffsetRect(&target, w->maxPos.x + b, w->maxPos.y + b);
      if ((w->style & WS_MINIMIZE) || !(w->style & WS_MAXIMIZE)) change = true;
      w->style = (w->style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE;
      activate = topLevel;
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      // A window that is already an icon keeps its place. For a new one, a stored minPos takes
      // precedence over the next free slot.
      if (!(w->style & WS_MINIMIZE)) {
        saveNormal();
        w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
        POINT at = NextIconSlot(w->parent, h);
        if (w->minPos.x != -1 || w->minPos.y != -1) at = w->minPos;
        target = RECT{at.x, at.y, at.x + Metric(SM_CXICON), at.y + Metric(SM_CYICON)};
        w->style = (w->style & ~DWORD(WS_MAXIMIZE)) | WS_MINIMIZE;
        change = true;
      }
      activate = topLevel && cmd == SW_SHOWMINIMIZED;
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
      if (w->style & WS_MINIMIZE) {
        w->style &= ~DWORD(WS_MINIMIZE);
        if (w->restoreToMaximized && cmd == SW_RESTORE) {
          w->restoreToMaximized = false;
          return Show(h, SW_SHOWMAXIMIZED), wasVisible;
        }
        target = w->normal;
        change = true;
      } else if (w->style & WS_MAXIMIZE) {
        w->style &= ~DWORD(WS_MAXIMIZE);
        target = w->normal;
        change = true;
      }
      activate = topLevel && cmd != SW_SHOWNOACTIVATE;
      break;
    case SW_SHOW:
      activate = topLevel;
      break;
    case SW_SHOWNA:
      break;
    default:
      return wasVisible;
  }
  if (show != wasVisible) {
    Send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(w = Find(h))) return wasVisible;
  }
  flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  // A changed state can alter the frame even when the rectangle stays the same, so WM_NCCALCSIZE
  // is forced. Without one, target is ignored and the window stays where it is.
  if (change)
    flags |= SWP_FRAMECHANGED;
  else
    flags |= SWP_NOMOVE | SWP_NOSIZE;
  // Without these two flags SetPos brings the window to the top and activates it.
  if (activate) flags &= ~UINT(SWP_NOACTIVATE | SWP_NOZORDER);
  SetPos(h, HWND_TOP, target.left, target.top, target.right - target.left,
         target.bottom - target.top, flags);
  if (cmd == SW_MINIMIZE && active_ == h) {
    // The only window stays active as an icon, without the focus.
    if (HWND next = NextToActivate(h))
      SetActive(next);
    else if (focus_ && (focus_ == h || IsDescendant(h, focus_)))
      SetFocus(HWND());
  }
  return wasVisible;
}

bool WindowManager::SetParent(HWND h, HWND parent) {
  Window* w = Find(h);
  if (!w || h == desktop_) return false;
  if (!parent) parent = desktop_;
  // A window cannot go under itself or its own descendant: the tree would become a loop, and the
  // walks up the parents would not end.
  if (!Find(parent) || parent == h || IsDescendant(h, parent)) return false;
  const RECT oldScreen = ScreenWindowRect(h);
  const bool wasVisible = ReallyVisible(h);
  HWND oldParent = w->parent;
  Unlink(h);
  // The rectangles keep their numbers but now count from the new parent. A window at 10,10 in a
  // client area at 100,100 jumps from 110,110 to 10,10 when given to the desktop, hence the
  // repainting of its old place.
  w->parent = parent;
  InsertZ(*Find(parent), h, HWND_TOP);
  if (wasVisible)
    paint::InvalidateScreenArea(oldParent, gdi::Region(gdi::Rect(oldScreen)), true, false, true);
  if (ReallyVisible(h)) MarkNeedsPaint(h);
  System().dcs.Refresh();
  return true;
}

HWND WindowManager::NextToActivate(HWND leaving) const {
  // The owner first, then the topmost other window that can take it.
  Window* l = Find(leaving);
  if (l && l->owner) {
    Window* o = Find(l->owner);
    if (o && !o->destroying && o->Visible() && o->Enabled() && !(o->style & WS_MINIMIZE))
      return l->owner;
  }
  // Unlike the owner, a minimised window is accepted here. Popups owned by the leaving window are
  // passed over.
  for (HWND t : TopLevel()) {
    Window* c = Find(t);
    if (t == leaving || !c || c->destroying || !c->Visible() || !c->Enabled()) continue;
    if (c->owner == leaving || IsIconTitle(*c)) continue;
    return t;
  }
  return HWND();
}

// If no window qualifies, SetActive gets a null handle and the application as a whole goes
// inactive.
void WindowManager::ActivateNextAfter(HWND leaving) { SetActive(NextToActivate(leaving)); }

// Returns the window that was active before, or null if h cannot be activated. The old window is
// told while it still counts as active; only then does active_ change, and the new window hears of
// it.
HWND WindowManager::SetActive(HWND h, UINT how) {
  if (h) {
    Window* w = Find(h);
    if (!w || w->IsChild() || h == desktop_ || w->destroying || IsIconTitle(*w)) return HWND();
  }
  HWND old = active_;
  if (old == h) return old;
  if (Find(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, WA_INACTIVE,
         LPARAM(DWORD(WORD(h)) |
                (DWORD((Find(old) && (Find(old)->style & WS_MINIMIZE)) ? 1 : 0) << 16)));
  }
  active_ = h;
  // Reached with a null h, or when the old window's handlers destroyed h. WM_ACTIVATEAPP goes out
  // only when appActive_ flips, not on a switch between two windows.
  if (!h || !Find(h)) {
    active_ = HWND();
    if (appActive_) {
      appActive_ = false;
      std::vector<HWND> top = TopLevel();
      for (HWND t : top) Send(t, WM_ACTIVATEAPP, FALSE, 0);
    }
    if (focus_ && TopLevelOf(focus_) == old) SetFocus(HWND());
    return old;
  }
  if (Window* p = Find(DesktopWindow()->self)) {
    const size_t oldZ = ZIndex(p, h);
    gdi::Region before = VisibleRegion(h, false);
    InsertZ(*p, h, HWND_TOP);
    if (ZIndex(p, h) != oldZ) {
      // Coming to the top uncovers what others hid of it.
      gdi::Region gained = VisibleRegion(h, false).subtracted(before);
      paint::InvalidateScreenArea(h, gained, true, true, true);
      System().dcs.Refresh();
    }
  }
  if (!appActive_) {
    appActive_ = true;
    std::vector<HWND> top = TopLevel();
    for (HWND t : top) Send(t, WM_ACTIVATEAPP, TRUE, 0);
  }
  // A handler of the messages above may have activated another window or destroyed h. The nested
  // call has then done its own work, and going on would announce an activation that no longer
  // holds.
  if (active_ != h || !Find(h)) return old;
  // Every owner up the chain remembers the popup, so that a box can be put
  // over whatever the owner's user last worked in.
  for (HWND o = Find(h)->owner; o; ) {
    Window* ow = Find(o);
    if (!ow) break;
    ow->lastActivePopup = h;
    o = ow->owner;
  }
  Send(h, WM_NCACTIVATE, TRUE, 0);
  if (active_ != h || !Find(h)) return old;
  Send(h, WM_ACTIVATE, how,
       LPARAM(DWORD(WORD(old)) | (DWORD((Find(h)->style & WS_MINIMIZE) ? 1 : 0) << 16)));
  // Its palette may come to the foreground now.
  if (active_ == h && Find(h)) Send(h, WM_QUERYNEWPALETTE, 0, 0);
  return old;
}

HWND WindowManager::SetFocus(HWND h) {
  // The caller gets the focus it saw, even when activating moved it first.
  HWND entry = focus_;
  if (h) {
    Window* w = Find(h);
    if (!w || h == desktop_) return HWND();
    HWND top = TopLevelOf(h);
    if (top != active_) {
      SetActive(top);
      if (!Find(h)) return HWND();
    }
  }
  // Read again, because activating the top-level window can itself have moved the focus.
  HWND old = focus_;
  if (old != h) {
    // Set before the messages, so that the WM_KILLFOCUS handler already sees the new focus. If it
    // moves the focus elsewhere, the test below keeps h from getting a stale WM_SETFOCUS.
    focus_ = h;
    if (Find(old)) Send(old, WM_KILLFOCUS, WPARAM(WORD(h)), 0);
    if (h && focus_ == h && Find(h)) Send(h, WM_SETFOCUS, WPARAM(WORD(old)), 0);
  }
  return Find(entry) ? entry : HWND();
}

// Returns whether the window was disabled before the call. Nothing is sent when the state stays
// the same.
bool WindowManager::Enable(HWND h, bool enable) {
  Window* w = Find(h);
  if (!w) return false;
  bool wasDisabled = !w->Enabled();
  if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that a mode in progress can end before the style
    // bit changes.
    Send(h, WM_CANCELMODE, 0, 0);
    if (!(w = Find(h))) return false;
    w->style |= WS_DISABLED;
    if (focus_ && (focus_ == h || IsDescendant(h, focus_))) SetFocus(HWND());
    Send(h, WM_ENABLE, FALSE, 0);
  } else if (enable && wasDisabled) {
    w->style &= ~DWORD(WS_DISABLED);
    Send(h, WM_ENABLE, TRUE, 0);
  }
  return wasDisabled;
}

void WindowManager::UnloadModule(HINSTANCE module) {
  for (HWND h : AllWindows()) {
    Window* w = Find(h);
    // The class's module decides, not the window's own instance. Handles may be dead by their
    // turn, as destroying one window takes its children and owned windows along.
    if (!w || h == desktop_ || w->destroying || w->cls->instance != module) continue;
    Log("module 0x%04X is unloaded while window 0x%04X of its class \"%s\" exists: destroyed",
        unsigned(WORD(module)), unsigned(WORD(h)), w->cls->name.c_str());
    Destroy(h);
  }
  // Only after the windows: they point at their class, and Free still counts them down on it.
  classes_.DropModule(module);
}

}  // namespace w16::user
