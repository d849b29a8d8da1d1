// The "STATIC" control: texts, icons, rectangles and frames. It never takes
// the mouse: its parent gets it.
#include "user/dialog_internal.h"

#include "kernel/memory_guard.h"
#include "user/ctl_paint.h"
#include "user/user_system.h"

#include <cstdlib>

namespace w16::user {
namespace {

// It holds handles alone: nothing in this control destroys the icon or the font, so both stay with
// whoever made them.
struct StaticState : InternalState {
  HICON icon;
  HFONT font;
};

// The colour of a rectangle or frame kind: black, grey, white.
int KindColor(DWORD kind) {
  // The two white kinds take the default, and Paint asks for no kind beyond the six rectangles and
  // frames.
  switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
      return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
      return COLOR_BACKGROUND;
    default:
      return COLOR_WINDOW;
  }
}

// The low four bits hold one kind as a number, not separate flags, so they are compared as a
// whole. SS_NOPREFIX is a bit of its own and goes with each kind: SS_RIGHT | SS_NOPREFIX gives
// right-aligned, wrapped text whose ampersands are drawn as they stand.
UINT TextFormat(DWORD style) {
  UINT f = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  switch (style & 0x0F) {
    case SS_CENTER:
      return f | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_RIGHT:
      return f | DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_SIMPLE:
      return f | DT_LEFT | DT_SINGLELINE;
    case SS_LEFTNOWORDWRAP:
      return f | DT_LEFT | DT_EXPANDTABS;
    default:
      return f | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
  }
}

void Paint(HWND h, const StaticState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(h, &r);
  // A window that is not found is painted as style 0 with empty text, so the function still
  // reaches EndPaint.
  Window* w = System().windows.Find(h);
  DWORD style = w ? w->style : 0;
  DWORD kind = style & 0x0F;
  switch (kind) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
      FillRect(dc, &r, SysBrush(KindColor(kind)));
      break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
      FrameSys(dc, r, KindColor(kind));
      break;
    case SS_ICON: {
      HBRUSH bg = ControlColor(h, dc, CTLCOLOR_STATIC);
      FillRect(dc, &r, bg);
      if (s.icon) DrawIcon(dc, 0, 0, s.icon);
      break;
    }
    default: {
      HBRUSH bg = ControlColor(h, dc, CTLCOLOR_STATIC);
      // The background has to be filled here because WM_ERASEBKGND draws nothing for this control.
      FillRect(dc, &r, bg);
      // The braces of this case end the life of the font object before EndPaint gives up the DC.
      FontIn font(dc, s.font);
      std::string text = w ? w->text : std::string();
      DrawLabel(dc, text, r, TextFormat(style), IsWindowEnabled(h) != FALSE, false);
      break;
    }
  }
  EndPaint(h, &ps);
}

// An icon static is named by its text, found in its instance, and sized
// to the icon.
void LoadNamedIcon(HWND h, StaticState& s, const CREATESTRUCT* cs) {
  if (!cs || !cs->lpszName || !*cs->lpszName) return;
  const char* name = cs->lpszName;
  LPCSTR id = name;
  // A text of "#32" names the resource with the number 32; other texts are resource names.
  if (name[0] == '#') id = MAKEINTRESOURCE(std::atoi(name + 1));
  s.icon = LoadIcon(cs->hInstance, id);
  // The size asked for at creation gives way to the system's icon size, whether or not an icon was
  // found. Position, z-order and activation are left alone.
  SetWindowPos(h, HWND(), 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Static(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = System().windows.Find(h);
  if (!w) return 0;
  if (msg == WM_NCCREATE) {
    // The state must exist before the later messages, which read it. DefWindowProc still has to
    // run, since it stores the window's text.
    w->control = std::make_shared<StaticState>();
    return DefWindowProc(h, msg, wParam, lParam);
  }
  // This copy keeps the state alive until the message is done, even if the window lets go of its
  // control meanwhile; s is a bare pointer into it.
  std::shared_ptr<InternalState> keep = w->control;
  auto* s = static_cast<StaticState*>(keep.get());
  if (!s) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if ((w->style & 0x0F) == SS_ICON)
        LoadNamedIcon(h, *s, reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ENABLE:
      // Paint draws the label by the enabled state, so a change of that state needs a repaint.
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      if ((w->style & 0x0F) != SS_ICON) return 0;
      HICON old = s->icon;
      s->icon = HICON(WORD(wParam));
      InvalidateRect(h, nullptr, TRUE);
      // The old icon is handed back, not destroyed, so the caller can dispose of it.
      return LRESULT(WORD(old));
    }
    case STM_GETICON:
      return (w->style & 0x0F) == SS_ICON ? LRESULT(WORD(s->icon)) : 0;
    case WM_SETFONT:
      s->font = HFONT(WORD(wParam));
      if (lParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return LRESULT(WORD(s->font));
    case WM_SETTEXT: {
      // The new text is stored first, so that the repaint shows it.
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      Paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      // This reports the background as erased, which leaves the filling to Paint and avoids
      // drawing it twice.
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
