// ScrollWindow: moves what is visible of a client area on the screen and
// repaints only what no visible pixel came to.
#include <windows.h>

#include "gdi/screen.h"
#include "kernel/memory_guard.h"
#include "user/paint_update.h"
#include "user/user_system.h"
#include "user/windowdc_registry.h"

#include <cstring>
#include <vector>

using w16::gdi::Rect;
using w16::gdi::Region;
using w16::user::System;
using w16::user::Window;
namespace paint = w16::user::paint;

namespace {

// Copies the pixels of `from` to the same places offset by (dx, dy), for the
// parts that land in `to`. The source is read whole before any write, so
// overlapping moves come out right.
void MovePixels(const Region& from, int dx, int dy, const Region& to) {
  auto& screen = w16::gdi::Screen::Instance();
  w16::gdi::Surface& s = screen.surface();
  Region dest = from;
  dest.offset(dx, dy);
  dest = dest.intersected(to).intersected(s.bounds());
  if (dest.empty()) return;
  Rect box = dest.bounds();
  Rect src{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
  std::vector<uint8_t> copy(size_t(box.width()) * size_t(box.height()));
  for (int y = 0; y < box.height(); ++y)
    std::memcpy(&copy[size_t(y) * size_t(box.width())], s.row(src.top + y) + src.left,
                size_t(box.width()));
  dest.forEachRect([&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(s.row(y) + r.left,
                  &copy[size_t(y - box.top) * size_t(box.width()) + size_t(r.left - box.left)],
                  size_t(r.width()));
    screen.addDirty(r);
  });
}

}  // namespace

extern "C" void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* lprcScroll,
                             const RECT* lprcClip) {
  w16::GuardedCall(0, [&] {
    auto& wm = System().windows;
    Window* w = wm.Find(hwnd);
    if (!w || (dx == 0 && dy == 0)) return 0;
    Rect client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    Rect scroll = lprcScroll ? Rect(*lprcScroll).normalized().intersected(client) : client;
    Rect clip = lprcClip ? Rect(*lprcClip).normalized().intersected(client) : client;
    POINT o = wm.ClientOrigin(hwnd);

    // On the screen: only pixels that are visible move, and only into the
    // visible part of the clip rectangle.
    Region vis = w16::user::VisibleRegion(hwnd, true);
    Region source = vis.intersected(
        Rect{scroll.left + o.x, scroll.top + o.y, scroll.right + o.x, scroll.bottom + o.y});
    Region target =
        vis.intersected(Rect{clip.left + o.x, clip.top + o.y, clip.right + o.x, clip.bottom + o.y});
    // The caret is drawn by inverting: it leaves before the pixels move and
    // comes back where they went.
    const auto& caret = paint::Caret();
    if (caret.hide) caret.hide(hwnd);
    MovePixels(source, dx, dy, target);
    if (caret.scroll) caret.scroll(hwnd, dx, dy);
    if (caret.show) caret.show(hwnd);
    if (!(w = wm.Find(hwnd))) return 0;

    // What the scrolled area covers now, less what got valid pixels.
    Region moved = source;
    moved.offset(dx, dy);
    moved = moved.intersected(target);
    moved.offset(-o.x, -o.y);
    Region exposed = Region(scroll.intersected(clip)).subtracted(moved);
    // A pending update moves with the pixels it belongs to.
    Region pending = paint::ClientUpdate(*w).intersected(scroll);
    if (!pending.empty()) {
      paint::ValidateClient(hwnd, &pending);
      --w->validations;  // not the handler's own validation
      pending.offset(dx, dy);
      exposed = exposed.united(pending.intersected(clip));
    }
    if (!exposed.empty()) {
      exposed.offset(o.x, o.y);
      paint::InvalidateScreenArea(hwnd, exposed, true, false, false);
    }

    if (!lprcScroll) {
      std::vector<HWND> kids = w->children;
      for (HWND c : kids) {
        Window* cw = wm.Find(c);
        if (!cw) continue;
        wm.SetPos(c, HWND(), cw->window.left + dx, cw->window.top + dy, 0, 0,
                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    return 0;
  });
}
