// The "STATIC" control: texts, icons, rectangles and frames. It never takes
// the mouse: its parent gets it.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "user/user_system.h"

namespace w16::user {
namespace {

struct StaticState : InternalState {
  HICON icon;
  HFONT font;
};

void Paint(HWND) {
  // Drawn once device contexts exist: text with DrawText, the icon, or the
  // rectangle or frame in its colour.
}

LRESULT Static(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  if (msg == WM_NCCREATE) {
    w->control = std::make_shared<StaticState>();
    LRESULT r = DefWindowProc(h, msg, wParam, lParam);
    // An icon is named by the text; the icon comes with the resource API.
    return r;
  }
  std::shared_ptr<InternalState> keep = w->control;
  auto* s = static_cast<StaticState*>(keep.get());
  if (!s) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      if ((w->style & 0x0F) != SS_ICON) return 0;
      HICON old = s->icon;
      s->icon = HICON(WORD(wParam));
      InvalidateRect(h, nullptr, TRUE);
      return LRESULT(WORD(old));
    }
    case STM_GETICON:
      return (w->style & 0x0F) == SS_ICON ? LRESULT(WORD(s->icon)) : 0;
    case WM_SETFONT:
      s->font = HFONT(WORD(wParam));
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s->font));
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      Paint(h);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return TRUE;
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return GuardedCall(LRESULT(0), [&] { return Static(h, msg, wParam, lParam); });
}

}  // namespace w16::user
