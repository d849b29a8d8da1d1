/*
 * Tells each top-level window which window changed the palette, counting how deep such broadcasts
 * nest and queueing those past the limit. The queue drains only at depth zero, oldest first, so a
 * nested call leaves its entries to the outermost one.
 */
#include "user/paint_palette.h"

#include "gdi/gdi_seams.h"
#include "user/user_system.h"

#include <w16/diag.h>

namespace w16::user::paint {
namespace {

bool InForeground(HWND hwnd) {
  WindowManager& wm = System().windows;
  HWND active = wm.Active();
  return active && wm.TopLevelOf(hwnd) == active;
}

void Broadcast(HWND cause) {
  std::vector<HWND> top = System().windows.TopLevel();
  for (HWND t : top) Send(t, WM_PALETTECHANGED, WPARAM(WORD(cause)), 0);
}

}  // namespace

void SystemPaletteChanged(HWND cause) {
  UserSystem& s = System();
  if (s.paletteDepth >= kPaletteNesting) {
    Log("WM_PALETTECHANGED nested %d deep: the change from window 0x%04X waits", kPaletteNesting,
        unsigned(WORD(cause)));
    s.palettePending.push_back(cause);
    return;
  }
  ++s.paletteDepth;
  Broadcast(cause);
  --s.paletteDepth;
  if (s.paletteDepth) return;
  while (!s.palettePending.empty()) {
    HWND next = s.palettePending.front();
    s.palettePending.erase(s.palettePending.begin());
    // Held at 1 while draining, so a change made by a handler cannot start a second drain inside
    // this one.
    ++s.paletteDepth;
    Broadcast(next);
    --s.paletteDepth;
  }
}

void InstallScreenHooks() {
  gdi::SetForegroundQuery(&InForeground);
  gdi::OnSystemPaletteChanged(&SystemPaletteChanged);
}

}  // namespace w16::user::paint
