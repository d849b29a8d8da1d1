/*
 * Works out which part of the screen a window may draw on and hands out GDI DCs that carry that
 * origin and clip. Get records an entry for each DC it creates, Release deletes the DC with its
 * entry, and Refresh recomputes the geometry of those still held. Window positions are read only
 * at those moments, so a held DC keeps its old origin and clip after a move until Refresh runs.
 */
#include "user/windowdc_registry.h"

#include "gdi/gdi_seams.h"
#include "user/user_system.h"

#include <algorithm>

namespace w16::user {
namespace {

gdi::Rect R(const RECT& r) { return gdi::Rect(r); }

gdi::Rect ScreenRect() {
  Window* d = System().windows.DesktopWindow();
  return R(d->window);
}

// Takes away the visible siblings that lie above `h` in its parent's list.
void SubtractSiblingsAbove(gdi::Region& vis, HWND h, const Window& parent) {
  WindowManager& wm = System().windows;
  for (HWND s : parent.children) {
    // The list runs topmost first, so the windows after this one lie below it and cover nothing.
    if (s == h) break;
    Window* sw = wm.Find(s);
    if (sw && sw->Visible()) vis = vis.subtracted(gdi::Region(R(wm.ScreenWindowRect(s))));
  }
}

}  // namespace

gdi::Region VisibleRegion(HWND h, bool client) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(h);
  if (!w || !wm.ReallyVisible(h)) return {};
  gdi::Rect own = R(client ? wm.ScreenClientRect(h) : wm.ScreenWindowRect(h));
  gdi::Region vis(own.intersected(ScreenRect()));
  // Climbs one level at a time, so a window lying over an ancestor also cuts into the region of
  // the descendant being asked about.
  for (Window* a = w; a && a->parent; a = wm.Find(a->parent)) {
    Window* p = wm.Find(a->parent);
    if (!p) break;
    // An icon shows its class icon or what it paints itself: the children it
    // had when restored keep their places but draw nothing until it is.
    if (p->style & WS_MINIMIZE) return {};
    vis = vis.intersected(R(wm.ScreenClientRect(p->self)));
    if (!a->IsChild() || (a->style & WS_CLIPSIBLINGS)) SubtractSiblingsAbove(vis, a->self, *p);
    if (vis.empty()) return vis;
  }
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* cw = wm.Find(c);
      if (cw && cw->Visible()) vis = vis.subtracted(gdi::Region(R(wm.ScreenWindowRect(c))));
    }
  }
  return vis;
}

WindowDcs::~WindowDcs() {
  for (const Entry& e : dcs_) DeleteDC(e.hdc);
}

void WindowDcs::Geometry(const Entry& e, POINT& origin, gdi::Region& vis) {
  WindowManager& wm = System().windows;
  switch (e.kind) {
    case Kind::Screen:
      origin = POINT{0, 0};
      vis = gdi::Region(ScreenRect());
      return;
    case Kind::Window: {
      RECT r = wm.ScreenWindowRect(e.hwnd);
      origin = POINT{r.left, r.top};
      vis = VisibleRegion(e.hwnd, false);
      break;
    }
    case Kind::Client:
      origin = wm.ClientOrigin(e.hwnd);
      vis = VisibleRegion(e.hwnd, true);
      break;
  }
  if (e.limit) {
    gdi::Region l = *e.limit;
    POINT o = wm.ClientOrigin(e.hwnd);
    // The limit stays stored in client coordinates and only this copy is moved, so a later Refresh
    // can place it afresh. With the client origin at (100, 50), a limit of 0,0 to 10,10 becomes
    // 100,50 to 110,60.
    l.offset(o.x, o.y);
    vis = vis.intersected(l);
  }
}

HDC WindowDcs::GetForCaller(HWND h, Kind kind, std::optional<gdi::Region> limit) {
  if (failNext_) {
    failNext_ = false;
    return HDC();
  }
  return Get(h, kind, std::move(limit));
}

HDC WindowDcs::Get(HWND h, Kind kind, std::optional<gdi::Region> limit) {
  Entry e{HDC(), h, kind, std::move(limit)};
  POINT origin{};
  gdi::Region vis;
  Geometry(e, origin, vis);
  e.hdc = gdi::CreateWindowDC(origin, vis, kind == Kind::Screen ? HWND() : h);
  // A failed creation is not recorded, so Refresh and the destructor meet no null handle.
  if (!e.hdc) return HDC();
  dcs_.push_back(std::move(e));
  return dcs_.back().hdc;
}

bool WindowDcs::Release(HDC hdc) {
  auto it = std::find_if(dcs_.begin(), dcs_.end(), [&](const Entry& e) { return e.hdc == hdc; });
  if (it == dcs_.end()) return false;
  DeleteDC(hdc);
  dcs_.erase(it);
  return true;
}

void WindowDcs::Refresh() {
  for (const Entry& e : dcs_) {
    POINT origin{};
    gdi::Region vis;
    Geometry(e, origin, vis);
    gdi::SetWindowDCGeometry(e.hdc, origin, vis);
  }
}

}  // namespace w16::user
