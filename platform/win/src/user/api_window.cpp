// The window calls: classes, creation, words and longs, properties, the
// tree, text and geometry.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "kernel/strings_charset.h"
#include "user/dialog_internal.h"
#include "user/user_system.h"

#include <cstdint>
#include <cstring>

using w16::GuardedCall;
using w16::user::System;
using w16::user::Window;
using w16::user::WindowClass;
using w16::user::WindowManager;

namespace {

// Implements the window and class calls on top of the window manager in System(). Handles are
// turned into Window objects by Find at the start of a call, and an unknown handle usually ends it
// with zero, FALSE or an empty handle. Creation, moving, showing and destroying are passed on to
// the manager, while words, longs, properties and placement are read and written directly in the
// Window or its shared WindowClass. Code that calls back into the program works on handles and
// looks them up again, because a callback may destroy windows.
Window* Find(HWND h) { return System().windows.Find(h); }

// Little-endian access to the extra bytes; false when the field does not fit.
bool ReadExtra(const std::vector<BYTE>& bytes, int offset, int size, DWORD& value) {
  // The sign is tested first because the cast would wrap: offset -1 with size 2 would add up to 1
  // and pass the size check.
  if (offset < 0 || size_t(offset) + size_t(size) > bytes.size()) return false;
  value = 0;
  // The lowest byte comes first: the bytes 0x34, 0x12 read with size 2 give 0x1234.
  for (int i = 0; i < size; ++i) value |= DWORD(bytes[size_t(offset + i)]) << (8 * i);
  return true;
}

// The counterpart of ReadExtra, with the same bounds. The whole field is checked before the first
// byte is stored, so a field that does not fit changes nothing.
bool WriteExtra(std::vector<BYTE>& bytes, int offset, int size, DWORD value) {
  if (offset < 0 || size_t(offset) + size_t(size) > bytes.size()) return false;
  for (int i = 0; i < size; ++i) bytes[size_t(offset + i)] = BYTE(value >> (8 * i));
  return true;
}

// Windows passes an atom in place of a string as a pointer value below 0x10000. Null passes this
// test too, so the callers rule it out beforehand.
bool IsIntAtom(LPCSTR s) { return reinterpret_cast<uintptr_t>(s) < 0x10000; }

// The atom a property name stands for, 0 when there is none.
ATOM PropAtom(LPCSTR name) {
  if (!name) return 0;
  if (IsIntAtom(name)) return ATOM(reinterpret_cast<uintptr_t>(name));
  // Finding a name adds no reference to it, so asking for a property nobody has set leaves the
  // atom table as it was.
  return GlobalFindAtom(name);
}

// Lists each child directly before its own descendants: for children B and C, where B has a child
// D, the result is B, D, C. An unknown parent gives an empty list.
std::vector<HWND> Descendants(HWND parent) {
  std::vector<HWND> out;
  Window* p = Find(parent);
  if (!p) return out;
  for (HWND c : p->children) {
    out.push_back(c);
    auto sub = Descendants(c);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

// Calls proc for each window of a list gathered beforehand, so callbacks may change the window
// tree. The first zero answer ends the run with FALSE; a list that runs out, or is empty, gives
// TRUE.
BOOL Enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (HWND h : list) {
    if (!Find(h)) continue;  // destroyed by an earlier callback
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

bool SameText(const std::string& a, LPCSTR b) { return w16::cp1252::CompareNoCase(a, b) == 0; }

}  // namespace

extern "C" {

ATOM RegisterClass(const WNDCLASS* lpwc) {
  if (!lpwc) return 0;
  return GuardedCall(ATOM(0), [&] { return System().windows.Classes().Register(*lpwc); });
}

BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance) {
  return GuardedCall(FALSE, [&] {
    return System().windows.Classes().Unregister(lpszClassName, hInstance) ? TRUE : FALSE;
  });
}

BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, WNDCLASS* lpwc) {
  if (!lpwc) return FALSE;
  return GuardedCall(FALSE, [&] {
    WindowClass* c = System().windows.Classes().Find(lpszClassName, hInstance);
    if (!c) return FALSE;
    lpwc->style = c->style;
    lpwc->lpfnWndProc = c->proc;
    lpwc->cbClsExtra = c->clsExtra;
    lpwc->cbWndExtra = c->wndExtra;
    lpwc->hInstance = c->instance;
    lpwc->hIcon = c->icon;
    lpwc->hCursor = c->cursor;
    lpwc->hbrBackground = c->background;
    // A menu given by number goes back as a resource id, and one given by name as a string. Both
    // this string and the class name point into the class itself, so they must not be used after
    // the class is gone.
    lpwc->lpszMenuName = c->menuId             ? MAKEINTRESOURCE(c->menuId)
                         : c->menuName.empty() ? nullptr
                                               : c->menuName.c_str();
    lpwc->lpszClassName = c->name.c_str();
    return TRUE;
  });
}

int GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName) {
  Window* w = Find(hwnd);
  if (!w || !lpszClassName || cchClassName <= 0) return 0;
  // One place is kept for the terminating zero: "Button" with a buffer of 4 is cut to "But" and
  // the result is 3.
  size_t n = std::min(w->cls->name.size(), size_t(cchClassName - 1));
  std::memcpy(lpszClassName, w->cls->name.data(), n);
  lpszClassName[n] = '\0';
  return int(n);
}

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hwndParent, HMENU hmenu,
                    HINSTANCE hinst, void* lpvParam) {
  return GuardedCall(HWND(), [&] {
    return System().windows.Create(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                   nHeight, hwndParent, hmenu, hinst, lpvParam);
  });
}

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                  void* lpvParam) {
  return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                        hwndParent, hmenu, hinst, lpvParam);
}

BOOL DestroyWindow(HWND hwnd) {
  return GuardedCall(FALSE, [&] { return System().windows.Destroy(hwnd) ? TRUE : FALSE; });
}

WORD GetWindowWord(HWND hwnd, int nOffset) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWW_HINSTANCE:
      return WORD(w->instance);
    case GWW_HWNDPARENT:
      // One offset serves two relations: a child answers with its parent, another window with its
      // owner.
      return WORD(w->IsChild() ? w->parent : w->owner);
    case GWW_ID:
      return w->id;
  }
  DWORD v = 0;
  // An offset that is not one of the named ones addresses the window's extra bytes, and one
  // outside them reads as 0.
  return ReadExtra(w->extra, nOffset, 2, v) ? WORD(v) : WORD(0);
}

WORD SetWindowWord(HWND hwnd, int nOffset, WORD wNewWord) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // The old value is fetched through the matching read call before anything changes, since it is
  // the result of a successful write.
  WORD old = GetWindowWord(hwnd, nOffset);
  switch (nOffset) {
    case GWW_HINSTANCE:
      w->instance = HINSTANCE(wNewWord);
      return old;
    case GWW_ID:
      w->id = wNewWord;
      return old;
    case GWW_HWNDPARENT:
      if (w->IsChild()) return 0;  // SetParent moves children
      // The owner becomes the top-level window above the given one, so naming a control makes its
      // main window the owner. A handle that names no window clears the owner.
      w->owner = Find(HWND(wNewWord)) ? System().windows.TopLevelOf(HWND(wNewWord)) : HWND();
      return old;
  }
  return WriteExtra(w->extra, nOffset, 2, wNewWord) ? old : WORD(0);
}

LONG_PTR GetWindowLong(HWND hwnd, int nOffset) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
      return LONG(w->style);
    case GWL_EXSTYLE:
      return LONG(w->exStyle);
  }
  // Just windows with dialog state treat this offset specially; for others it falls through to the
  // extra bytes.
  if (nOffset == DWL_DLGPROC && w->dialog)  // the whole pointer, kept outside the bytes
    return reinterpret_cast<LONG_PTR>(static_cast<w16::user::DialogState*>(w->dialog.get())->proc);
  DWORD v = 0;
  // The value goes through LONG so that its sign survives where LONG_PTR is wider: a stored
  // 0xFFFFFFFF reads back as -1.
  return ReadExtra(w->extra, nOffset, 4, v) ? LONG_PTR(LONG(v)) : 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int nOffset, LONG_PTR nVal) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(hwnd, nOffset);
  switch (nOffset) {
    case GWL_WNDPROC:
      // A null procedure is refused, so the window keeps one that can be called. A new one
      // replaces it for this window and leaves the class unchanged.
      if (!nVal) return 0;
      w->proc = reinterpret_cast<WNDPROC>(nVal);
      return old;
    case GWL_STYLE:
      // The bits are just stored: nothing is moved, shown or repainted here.
      w->style = DWORD(nVal);
      return old;
    case GWL_EXSTYLE:
      w->exStyle = DWORD(nVal);
      return old;
  }
  if (nOffset == DWL_DLGPROC && w->dialog) {
    static_cast<w16::user::DialogState*>(w->dialog.get())->proc = reinterpret_cast<DLGPROC>(nVal);
    return old;
  }
  // Extra bytes hold 32 bits for each long, so the upper half of a wider value is not kept.
  return WriteExtra(w->extra, nOffset, 4, DWORD(nVal)) ? old : 0;
}

WORD GetClassWord(HWND hwnd, int nOffset) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  switch (nOffset) {
    case GCW_HBRBACKGROUND:
      return WORD(c.background);
    case GCW_HCURSOR:
      return WORD(c.cursor);
    case GCW_HICON:
      return WORD(c.icon);
    case GCW_HMODULE:
      return WORD(c.instance);
    case GCW_CBWNDEXTRA:
      return WORD(c.wndExtra);
    case GCW_CBCLSEXTRA:
      return WORD(c.clsExtra);
    case GCW_STYLE:
      return WORD(c.style);
    case GCW_ATOM:
      return c.atom;
  }
  DWORD v = 0;
  return ReadExtra(c.extra, nOffset, 2, v) ? WORD(v) : WORD(0);
}

WORD SetClassWord(HWND hwnd, int nOffset, WORD wNewWord) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  WORD old = GetClassWord(hwnd, nOffset);
  // The class is shared: a new cursor or background holds for every window
  // of it.
  switch (nOffset) {
    case GCW_HBRBACKGROUND:
      c.background = HBRUSH(wNewWord);
      return old;
    case GCW_HCURSOR:
      c.cursor = HCURSOR(wNewWord);
      return old;
    case GCW_HICON:
      c.icon = HICON(wNewWord);
      return old;
    case GCW_STYLE:
      c.style = wNewWord;
      return old;
    case GCW_HMODULE:
    // These words can be read but not replaced, and the answer is 0 instead of the old value.
    case GCW_CBWNDEXTRA:
    case GCW_CBCLSEXTRA:
    case GCW_ATOM:
      return 0;
  }
  return WriteExtra(c.extra, nOffset, 2, wNewWord) ? old : WORD(0);
}

LONG_PTR GetClassLong(HWND hwnd, int nOffset) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  switch (nOffset) {
    case GCL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_MENUNAME:
      // A menu id is a small number and a menu name is a pointer, so the caller tells them apart
      // by size, as with other resource names.
      if (c.menuId) return LONG_PTR(c.menuId);
      return c.menuName.empty() ? 0 : reinterpret_cast<LONG_PTR>(c.menuName.c_str());
  }
  DWORD v = 0;
  return ReadExtra(c.extra, nOffset, 4, v) ? LONG_PTR(LONG(v)) : 0;
}

LONG_PTR SetClassLong(HWND hwnd, int nOffset, LONG_PTR nVal) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  LONG_PTR old = GetClassLong(hwnd, nOffset);
  switch (nOffset) {
    case GCL_WNDPROC:
      if (!nVal) return 0;
      c.proc = reinterpret_cast<WNDPROC>(nVal);  // windows made from now on
      return old;
    case GCL_MENUNAME:
      return 0;
  }
  return WriteExtra(c.extra, nOffset, 4, DWORD(nVal)) ? old : 0;
}

LRESULT CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!wndprcPrev) return 0;
  // Calls exactly the procedure it is given and does not consult the window's current one. A
  // replacement procedure can therefore hand a message to its predecessor without calling itself
  // again.
  return w16::user::CallProc(wndprcPrev, hwnd, uMsg, wParam, lParam);
}

BOOL SetProp(HWND hwnd, LPCSTR lpsz, HANDLE hData) {
  Window* w = Find(hwnd);
  if (!w || !lpsz) return FALSE;
  return GuardedCall(FALSE, [&] {
    ATOM atom = PropAtom(lpsz);
    // An existing property just gets new data. No further atom reference is taken, so the single
    // delete in RemoveProp still balances the single add below.
    for (auto& p : w->props)
      if (atom && p.atom == atom) {
        p.data = hData;
        return TRUE;
      }
    w16::user::Prop p;
    // A number is the caller's own atom and is stored as it is. A string gets a global atom that
    // the property owns and RemoveProp releases.
    if (IsIntAtom(lpsz)) {
      p.atom = atom;
    } else {
      p.atom = GlobalAddAtom(lpsz);
      p.ownsAtom = true;
    }
    if (!p.atom) return FALSE;
    p.data = hData;
    w->props.push_back(p);
    return TRUE;
  });
}

HANDLE GetProp(HWND hwnd, LPCSTR lpsz) {
  Window* w = Find(hwnd);
  ATOM atom = PropAtom(lpsz);
  if (!w || !atom) return HANDLE();
  for (auto& p : w->props)
    if (p.atom == atom) return p.data;
  return HANDLE();
}

HANDLE RemoveProp(HWND hwnd, LPCSTR lpsz) {
  Window* w = Find(hwnd);
  ATOM atom = PropAtom(lpsz);
  if (!w || !atom) return HANDLE();
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->atom == atom) {
      // Copied out first, because erasing the entry destroys it.
      HANDLE data = it->data;
      if (it->ownsAtom) GlobalDeleteAtom(it->atom);
      w->props.erase(it);
      return data;
    }
  return HANDLE();
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND hwnd) { return System().windows.ReallyVisible(hwnd) ? TRUE : FALSE; }
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->Enabled() ? TRUE : FALSE;
}
// Climbs from hwnd towards the top, so a descendant at any depth counts. The first comparison is
// with the parent, so a window is not its own child.
BOOL IsChild(HWND hwndParent, HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !Find(hwndParent)) return FALSE;
  // Only the chain of WS_CHILD windows counts: an owned window is no child.
  while (w && w->IsChild()) {
    if (w->parent == hwndParent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}
BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || hwnd == System().windows.Desktop()) return HWND();
  return w->IsChild() ? w->parent : w->owner;
}

HWND SetParent(HWND hwndChild, HWND hwndNewParent) {
  return GuardedCall(HWND(), [&] {
    Window* w = Find(hwndChild);
    if (!w) return HWND();
    // Remembered before the move, which overwrites it. An empty result can mean a failed move as
    // well as a window that had no parent.
    HWND old = w->parent;
    if (!System().windows.SetParent(hwndChild, hwndNewParent)) return HWND();
    return old;
  });
}

// Owner and first child are answered from the window itself. The sibling relations need a parent,
// whose child list runs from the topmost window at the front to the lowest at the back, so the
// next window is the one below.
HWND GetWindow(HWND hwnd, UINT fuRel) {
  WindowManager& wm = System().windows;
  Window* w = Find(hwnd);
  if (!w) return HWND();
  if (fuRel == GW_OWNER) return w->owner;
  if (fuRel == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
  Window* p = Find(w->parent);
  if (!p) return HWND();
  auto& list = p->children;
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (fuRel) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return it + 1 < list.end() ? *(it + 1) : HWND();
    case GW_HWNDPREV:
      return it != list.begin() ? *(it - 1) : HWND();
  }
  (void)wm;
  return HWND();
}

HWND GetTopWindow(HWND hwnd) {
  // Without a window the desktop is used, which gives the topmost top-level window.
  Window* w = Find(hwnd ? hwnd : System().windows.Desktop());
  return w && !w->children.empty() ? w->children.front() : HWND();
}

HWND GetNextWindow(HWND hwnd, UINT uFlag) {
  if (uFlag != GW_HWNDNEXT && uFlag != GW_HWNDPREV) return HWND();
  return GetWindow(hwnd, uFlag);
}

HWND GetDesktopWindow(void) { return System().windows.Desktop(); }

HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindow) {
  return GuardedCall(HWND(), [&] {
    std::string cls = w16::user::ClassNameOf(lpszClassName);
    // A class was asked for but its name came out empty, so no window can match. A null class or
    // title, by contrast, matches everything.
    if (lpszClassName && cls.empty()) return HWND();
    std::vector<HWND> top = System().windows.TopLevel();
    for (HWND h : top) {
      Window* w = Find(h);
      if (!w) continue;
      if (lpszClassName && !SameText(w->cls->name, cls.c_str())) continue;
      if (lpszWindow && !SameText(w->text, lpszWindow)) continue;
      return h;
    }
    return HWND();
  });
}

BOOL BringWindowToTop(HWND hwnd) {
  // The zeros for position and size are ignored because of the flags. SWP_NOACTIVATE is left out,
  // so activation is not suppressed.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  return GuardedCall(FALSE, [&] {
    std::vector<HWND> snapshot = System().windows.TopLevel();
    return Enumerate(snapshot, lpEnumFunc, lParam);
  });
}

BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  return GuardedCall(FALSE, [&] {
    if (!Find(hwndParent)) return FALSE;
    return Enumerate(Descendants(hwndParent), lpEnumFunc, lParam);
  });
}

BOOL EnumTaskWindows(HTASK, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  // One task: every top-level window is its.
  return EnumWindows(lpEnumFunc, lParam);
}

// A live window gets the same fixed task value, since there is one task; an unknown handle gets an
// empty one.
HTASK GetWindowTask(HWND hwnd) { return Find(hwnd) ? HTASK(WORD(1)) : HTASK(); }

// Starts at the desktop and goes down one level at a time, taking the first child in the list
// whose window rectangle holds the point. Hidden windows and disabled children are passed over, so
// the point falls to a sibling behind them or to the parent. A disabled top-level window is still
// found.
HWND WindowFromPoint(POINT pt) {
  WindowManager& wm = System().windows;
  HWND at = wm.Desktop();
  while (true) {
    Window* p = Find(at);
    HWND next;
    RECT pc = wm.ScreenClientRect(at);
    // Children are searched when the point is in the client area, so a point on a title bar or
    // border ends at the window itself. The desktop is exempt from this test.
    if (at == wm.Desktop() || (PtInRect(&pc, pt) && !(p->style & WS_MINIMIZE))) {
      for (HWND c : p->children) {
        Window* w = Find(c);
        if (!w->Visible() || (w->IsChild() && !w->Enabled())) continue;
        RECT r = wm.ScreenWindowRect(c);
        if (PtInRect(&r, pt)) {
          next = c;
          break;
        }
      }
    }
    // No child was hit, so the search ends here. If it never left the desktop, the answer is no
    // window.
    if (!next) return at == wm.Desktop() ? HWND() : at;
    at = next;
  }
}

// Looks at direct children alone and, unlike WindowFromPoint, does not skip hidden or disabled
// ones. The point is in the parent's client coordinates: outside the client area the result is
// empty, and inside it with no child hit the result is the parent.
HWND ChildWindowFromPoint(HWND hwndParent, POINT pt) {
  WindowManager& wm = System().windows;
  Window* p = Find(hwndParent);
  if (!p) return HWND();
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, pt)) return HWND();
  POINT o = wm.ClientOrigin(hwndParent);
  // The child rectangles are in screen coordinates, so the point is moved there: a client point of
  // 5 under an origin of 100 is compared as 105.
  POINT s{pt.x + o.x, pt.y + o.y};
  for (HWND c : p->children) {
    RECT r = wm.ScreenWindowRect(c);
    if (PtInRect(&r, s)) return c;
  }
  return hwndParent;
}

void SetWindowText(HWND hwnd, LPCSTR lpsz) {
  // Goes through a message so that the window procedure decides what its text is.
  w16::user::Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz));
}

int GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) {
  if (!lpsz || cbMax <= 0) return 0;
  // The buffer is emptied first, so a window that does not answer WM_GETTEXT still leaves a valid,
  // empty string.
  lpsz[0] = '\0';
  return int(w16::user::Send(hwnd, WM_GETTEXT, WPARAM(cbMax), reinterpret_cast<LPARAM>(lpsz)));
}

int GetWindowTextLength(HWND hwnd) { return int(w16::user::Send(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint) {
  // SWP_NOZORDER makes the empty insert-after handle passed below irrelevant, and the window keeps
  // its place among its siblings.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(hwnd, HWND(), nLeft, nTop, nWidth, nHeight, flags);
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags) {
  return GuardedCall(FALSE, [&] {
    return System().windows.SetPos(hwnd, hwndInsertAfter, x, y, cx, cy, fuFlags) ? TRUE : FALSE;
  });
}

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
  return GuardedCall(FALSE, [&] { return System().windows.Show(hwnd, nCmdShow) ? TRUE : FALSE; });
}

void GetWindowRect(HWND hwnd, LPRECT lprc) {
  if (!lprc) return;
  if (!Find(hwnd)) {
    *lprc = RECT{};
    return;
  }
  *lprc = System().windows.ScreenWindowRect(hwnd);
}

void GetClientRect(HWND hwnd, LPRECT lprc) {
  if (!lprc) return;
  Window* w = Find(hwnd);
  *lprc =
      w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top} : RECT{};
}

void ClientToScreen(HWND hwnd, LPPOINT lppt) {
  // For an unknown window the point is left unchanged, and the caller gets no sign of it.
  if (!lppt || !Find(hwnd)) return;
  POINT o = System().windows.ClientOrigin(hwnd);
  lppt->x += o.x;
  lppt->y += o.y;
}

void ScreenToClient(HWND hwnd, LPPOINT lppt) {
  if (!lppt || !Find(hwnd)) return;
  POINT o = System().windows.ClientOrigin(hwnd);
  lppt->x -= o.x;
  lppt->y -= o.y;
}

void MapWindowPoints(HWND hwndFrom, HWND hwndTo, LPPOINT lppt, UINT cPoints) {
  if (!lppt) return;
  // Both handles are checked before the first point is touched, so a bad one leaves the whole
  // array unchanged.
  if ((hwndFrom && !Find(hwndFrom)) || (hwndTo && !Find(hwndTo))) return;
  WindowManager& wm = System().windows;
  // A null window stands for the screen, whose origin is 0,0. With origins of 100 for the source
  // and 30 for the target, an x of 5 becomes 5 + 100 - 30 = 75.
  POINT from = hwndFrom ? wm.ClientOrigin(hwndFrom) : POINT{0, 0};
  POINT to = hwndTo ? wm.ClientOrigin(hwndTo) : POINT{0, 0};
  for (UINT i = 0; i < cPoints; ++i) {
    lppt[i].x += from.x - to.x;
    lppt[i].y += from.y - to.y;
  }
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* lpwndpl) {
  Window* w = Find(hwnd);
  if (!w || !lpwndpl) return FALSE;
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
  lpwndpl->flags = iconic && w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  lpwndpl->showCmd = iconic ? SW_SHOWMINIMIZED : zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // While the window is minimized its current corner is the icon position; otherwise the last
  // remembered one is reported.
  lpwndpl->ptMinPosition = iconic ? POINT{w->window.left, w->window.top} : w->minPos;
  lpwndpl->ptMaxPosition = w->maxPos;
  // A minimized or maximized window's current rectangle is not its normal one, so the saved
  // rectangle is reported instead.
  lpwndpl->rcNormalPosition = (iconic || zoomed) ? w->normal : w->window;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* lpwndpl) {
  Window* w = Find(hwnd);
  if (!w || !lpwndpl) return FALSE;
  return GuardedCall(FALSE, [&] {
    // The minimized position is taken just when its flag is set. The maximized position and the
    // normal rectangle are stored regardless.
    if (lpwndpl->flags & WPF_SETMINPOSITION) w->minPos = lpwndpl->ptMinPosition;
    w->maxPos = lpwndpl->ptMaxPosition;
    w->restoreToMaximized = (lpwndpl->flags & WPF_RESTORETOMAXIMIZED) != 0;
    const RECT& r = lpwndpl->rcNormalPosition;
    w->normal = r;
    // A minimized or maximized window is not moved now: the rectangle stored above waits in
    // w->normal. Otherwise it is applied at once, with the edges turned into a width and height.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
      System().windows.SetPos(hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                              SWP_NOZORDER | SWP_NOACTIVATE);
    // Moving and showing can run the window's own code, which may destroy it. From here on the
    // handle is looked up afresh and w is not used.
    if (Find(hwnd)) System().windows.Show(hwnd, int(lpwndpl->showCmd));
    return Find(hwnd) ? TRUE : FALSE;
  });
}

void AdjustWindowRectEx(LPRECT lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle) {
  if (!lprc) return;
  // The frame is the same on every side of a large enough rectangle: measure
  // it once and grow the client rectangle by it.
  RECT probe{0, 0, 1000, 1000};
  // If the probe's client area came back as 4, 23, 996, 996, the rectangle would grow by 4 on the
  // left, right and bottom and by 23 at the top. Scroll bars are masked out, so a caller who wants
  // them must add their size.
  RECT client = WindowManager::ClientFromFrame(
      probe, dwStyle & ~DWORD(WS_MINIMIZE | WS_VSCROLL | WS_HSCROLL), dwExStyle, fMenu != FALSE);
  lprc->left -= client.left;
  lprc->top -= client.top;
  lprc->right += probe.right - client.right;
  lprc->bottom += probe.bottom - client.bottom;
}

void AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu) {
  AdjustWindowRectEx(lprc, dwStyle, fMenu, 0);
}

}  // extern "C"
