/*
 * Keeps track of which parts of each window still need painting, as a region relative to its
 * window rectangle, and takes parts away as they are validated. Damage comes in as screen areas
 * through InvalidateScreenArea, which hands it down the children. ValidateClient takes client
 * coordinates and counts its calls. SendPaint compares that count across WM_PAINT to tell whether
 * the handler validated anything.
 */
#include "user/paint_update.h"

#include "user/user_system.h"

#include <w16/diag.h>

namespace w16::user::paint {
namespace {

gdi::Rect R(const RECT& r) { return gdi::Rect(r); }

CaretHooks gCaret;

}  // namespace

void SetCaretHooks(const CaretHooks& hooks) { gCaret = hooks; }
const CaretHooks& Caret() { return gCaret; }

POINT ClientOffset(const Window& w) {
  return POINT{w.client.left - w.window.left, w.client.top - w.window.top};
}

gdi::Region ClientUpdate(const Window& w) {
  gdi::Region r = w.update;
  POINT o = ClientOffset(w);
  r.offset(-o.x, -o.y);
  return r.intersected(
      gdi::Rect{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top});
}

void InvalidateScreenArea(HWND h, const gdi::Region& screen, bool erase, bool frame,
                          bool allChildren) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(h);
  if (!w || !wm.ReallyVisible(h) || screen.empty()) return;
  gdi::Rect wr = R(wm.ScreenWindowRect(h));
  gdi::Rect cr = R(wm.ScreenClientRect(h));
  gdi::Region part = screen.intersected(frame ? wr : cr);
  if (!part.empty()) {
    // Damage wholly inside the client area leaves the frame alone; one pixel outside it asks for
    // WM_NCPAINT.
    if (frame && !part.subtracted(gdi::Region(cr)).empty()) w->frameNeeded = true;
    // With the window at 100,50 on the screen, damage at 110,60 is stored as 10,10.
    part.offset(-wr.left, -wr.top);
    w->update = w->update.united(part);
    if (erase) w->eraseNeeded = true;
  }
  if (!allChildren && (w->style & WS_CLIPCHILDREN)) return;
  gdi::Region inside = screen.intersected(cr);
  if (inside.empty()) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) InvalidateScreenArea(c, inside, erase, true, allChildren);
}

void InvalidateWhole(HWND h) {
  WindowManager& wm = System().windows;
  if (!wm.Find(h)) return;
  InvalidateScreenArea(h, gdi::Region(R(wm.ScreenWindowRect(h))), true, true, true);
  // Needed even after the call above, which sets no flag for a window whose client area fills its
  // whole rectangle.
  if (Window* w = wm.Find(h); w && wm.ReallyVisible(h)) w->frameNeeded = true;
}

void ValidateClient(HWND h, const gdi::Region* client) {
  Window* w = System().windows.Find(h);
  if (!w) return;
  // Counted even if nothing is removed, since CheckValidated takes any change as the handler's own
  // validation.
  ++w->validations;
  if (!client) {
    w->update = gdi::Region();
    w->eraseNeeded = false;
    return;
  }
  gdi::Region r = *client;
  POINT o = ClientOffset(*w);
  r.offset(o.x, o.y);
  w->update = w->update.subtracted(r);
  if (w->update.empty()) w->eraseNeeded = false;
}

void AfterPosChange(HWND h, const RECT& oldScreen, bool wasVisible) {
  WindowManager& wm = System().windows;
  Window* w = wm.Find(h);
  if (!w) return;
  if (wasVisible) {
    // Whatever lay below the old place shows now, siblings and their
    // children included whatever the parent's clipping.
    InvalidateScreenArea(w->parent, gdi::Region(R(oldScreen)), true, false, true);
  }
  if (wm.ReallyVisible(h)) InvalidateWhole(h);
  System().dcs.Refresh();
}

void PaintFrameIfNeeded(HWND h) {
  Window* w = System().windows.Find(h);
  if (!w || !w->frameNeeded) return;
  // Cleared before sending, so a nested call does not send again and a request made by the handler
  // is kept.
  w->frameNeeded = false;
  if (System().windows.ReallyVisible(h)) Send(h, WM_NCPAINT, 1, 0);
}

void CheckValidated(HWND h, unsigned validationsBefore) {
  // Looked up afresh, as the handler may have destroyed the window.
  Window* w = System().windows.Find(h);
  if (!w || w->validations != validationsBefore || !w->NeedsPaint()) return;
  Log("window 0x%04X returned from WM_PAINT without validating its update region: validated",
      unsigned(WORD(h)));
  PaintFrameIfNeeded(h);
  ValidateClient(h, nullptr);
}

void SendPaint(HWND h) {
  Window* w = System().windows.Find(h);
  if (!w) return;
  unsigned before = w->validations;
  Send(h, WM_PAINT, 0, 0);
  CheckValidated(h, before);
}

}  // namespace w16::user::paint
