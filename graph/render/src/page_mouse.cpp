// A page window's mouse: presses, moves, releases and double clicks turned
// into tool events (down, double click, drag start, move and end) by the
// key state of each event, the handle under the mouse found on the primary
// selected object, and the cursor of the tool or of that handle. A drag
// keeps the key state of its start for its moves and its end: a key pressed
// or let go midway would end a drag its start never began.
#include <gp_render.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "page_child_handles.h"
#include "testing_seams.h"

namespace {

struct MouseState {
  bool down = false;
  bool dragging = false;
  POINT press{};
  short handle = -1;
  WORD dragKeys = 0;
  POINT16 last{};  // page point of the last dispatched event
};
MouseState g_mouse;

enum Event { kDown, kDoubleClick, kDragStart, kDragMove, kDragEnd };

WORD KeysOf(WPARAM wParam) {
  return WORD((wParam & MK_SHIFT ? 1 : 0) | (wParam & MK_CONTROL ? 2 : 0));
}

POINT PointOf(LPARAM lParam) { return {short(LOWORD(lParam)), short(HIWORD(lParam))}; }

// A drawing context on the window's client DC with the page mapping.
class ViewContext {
 public:
  ViewContext(HWND hwnd, HGLOBAL page) : hwnd_(hwnd), dc_(GPGetPageViewDC(hwnd, page)) {
    c_ = dc_ ? GPCreateDrawContext(dc_, HDC()) : nullptr;
    if (c_) GPSetCallerWindow(c_, hwnd);
  }
  ~ViewContext() {
    if (c_) GPDestroyDrawContext(c_);
    if (dc_) GPReleasePageViewDC(hwnd_, dc_);
  }
  ViewContext(const ViewContext&) = delete;
  ViewContext& operator=(const ViewContext&) = delete;
  GPDrawContext FAR* get() const { return c_; }
  POINT16 ToPage(POINT device) const {
    DPtoLP(dc_, &device, 1);
    return {short(device.x), short(device.y)};
  }

 private:
  HWND hwnd_;
  HDC dc_;
  GPDrawContext FAR* c_ = nullptr;
};

GPVALUE Get(HGLOBAL h, WORD wAttr, LPVOID arg = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, wAttr, arg); }

void Handles(HGLOBAL page, GPDrawContext FAR* c) {
  GPSETOBJECTATTRIBUTEDIRECT(page, SOA_DRAWHANDLES, reinterpret_cast<GPVALUE>(c));
}

WORD Hit(HGLOBAL page, POINT16 pt) { return WORD(Get(page, SOA_HITTEST, &pt)); }

bool Selected(WORD h) { return h && Get(GPHandle(h), SOA_SELECTED) != 0; }

using Handler = WORD (*)(HWND, GPDrawContext FAR*, LPGPPAGEVIEW, POINT16, short);

WORD SelectOnly(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short) {
  Handles(view->hPage, c);
  WORD hit = Hit(view->hPage, pt);
  WORD other = Selected(hit) ? WORD(Get(GPHandle(hit), SOA_SELECTEDHANDLE)) : 0;
  const bool keep = Selected(other) && Get(GPHandle(other), 197) == Get(GPHandle(other), 198);
  if (!keep) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_SELECTONLY, hit);
  Handles(view->hPage, c);
  return 2;
}

WORD SelectToggle(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short) {
  Handles(view->hPage, c);
  if (WORD hit = Hit(view->hPage, pt))
    GPSETPAGEATTRIBUTEDIRECT(view->hPage, Selected(hit) ? SPA_DESELECT : SPA_SELECTADD, hit);
  Handles(view->hPage, c);
  return 2;
}

WORD SelectAdd(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short) {
  Handles(view->hPage, c);
  if (WORD hit = Hit(view->hPage, pt)) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_SELECTADD, hit);
  Handles(view->hPage, c);
  return 2;
}

WORD ObjectRequest(HWND hwnd, GPDrawContext FAR*, LPGPPAGEVIEW view, POINT16, short) {
  GPVALUE answer = GPSETOBJECTATTRIBUTEDIRECT(view->hPage, SOA_NOTIFY, GPVALUE(WORD(hwnd)));
  return answer == 3 ? 1 : 2;
}

GPVALUE Ptr(const void FAR* p) { return reinterpret_cast<GPVALUE>(p); }

void Set(HGLOBAL h, WORD wAttr, GPVALUE value) { GPSETOBJECTATTRIBUTEDIRECT(h, wAttr, value); }

POINT16 Delta(POINT16 pt) {
  return {short(pt.x - g_mouse.last.x), short(pt.y - g_mouse.last.y)};
}

// The device rectangle covering the selected objects, for the record.
void GatherDragRect(GPDrawContext FAR* c, LPGPPAGEVIEW view) {
  SetRectEmpty(&view->rcDrag);
  for (WORD child : GPPageChildHandles(view->hPage, true)) {
    Set(GPHandle(child), SOA_VALIDATE, 0);
    RECT16 e{};
    Get(GPHandle(child), SOA_HITEXTENT, &e);
    POINT corners[2] = {{e.left, e.top}, {e.right, e.bottom}};
    LPtoDP(c->hdc, corners, 2);
    RECT r{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
           std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    UnionRect(&view->rcDrag, &view->rcDrag, &r);
  }
}

WORD SelectDragStart(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short handle) {
  if (handle == -1) {
    // The rubber band is drawn with the default solid; a plain child
    // window has none, so there is no band.
    if (!view->hDefaultSolid) return 2;
    Set(view->hDefaultSolid, SOA_SETPOINT, Ptr(&pt));
    Set(view->hDefaultSolid, SOA_SETCORNER, Ptr(&pt));
    Set(view->hDefaultSolid, SOA_DRAWSHAPE, Ptr(c));
    return 2;
  }
  Handles(view->hPage, c);
  Set(view->hPage, SOA_GRABHANDLE, GPVALUE(4 << handle));
  Set(view->hPage, SOA_DRAWSHAPE, Ptr(c));
  GatherDragRect(c, view);
  return 2;
}

WORD SelectDragMove(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short handle) {
  if (handle == -1) {
    if (!view->hDefaultSolid) return 2;
    Set(view->hDefaultSolid, SOA_DRAWSHAPE, Ptr(c));
    Set(view->hDefaultSolid, SOA_SETCORNER, Ptr(&pt));
    Set(view->hDefaultSolid, SOA_DRAWSHAPE, Ptr(c));
    return 2;
  }
  POINT16 d = Delta(pt);
  Set(view->hPage, SOA_DRAWSHAPE, Ptr(c));
  Set(view->hPage, SOA_DRAG, Ptr(&d));
  Set(view->hPage, SOA_DRAWSHAPE, Ptr(c));
  return 2;
}

WORD SelectDragEnd(HWND, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short handle) {
  WORD result = 2;
  if (handle == -1) {
    if (!view->hDefaultSolid) return 2;
    Set(view->hDefaultSolid, SOA_DRAWSHAPE, Ptr(c));
    Handles(view->hPage, c);
    GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_DESELECT, 0);
    RECT16 band{};
    Get(view->hDefaultSolid, SOA_EXTENT, &band);
    for (WORD child : GPPageChildHandles(view->hPage, false))
      if (Get(GPHandle(child), SOA_INRECT, &band)) GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_SELECTADD, child);
  } else {
    POINT16 d = Delta(pt);
    Set(view->hPage, SOA_DRAWSHAPE, Ptr(c));
    Set(view->hPage, SOA_DRAG, Ptr(&d));
    GatherDragRect(c, view);
    result = 1;
  }
  Handles(view->hPage, c);
  return result;
}

// A new object made from a default one: a copy of its attributes, owned
// by the page, drawn once at once and announced to the subscribers.
void FinishNewObject(HWND hwnd, GPDrawContext FAR* c, LPGPPAGEVIEW view, HGLOBAL model, WORD type) {
  HGLOBAL made = GPCREATEOBJECT(view->hPage, type);
  if (!made) return;
  WORD h = GPWord(made);
  SetBkMode(c->hdc, TRANSPARENT);
  Set(model, SOA_COPYHEADER, GPVALUE(h));
  WORD page = GPWord(view->hPage);
  Set(made, SOA_OWNER, GPVALUE(page));
  Set(made, SOA_PAGE, GPVALUE(page));
  Set(made, SOA_MARK, 0);
  GPRenderRequest request{c, nullptr, nullptr, 0};
  Set(made, SOA_RENDER, Ptr(&request));
  GPSETPAGEATTRIBUTEDIRECT(view->hPage, SPA_ADDCHILD, h);
  GPNotifyPageSubscribersByHandle(view->hPage, GPN_OBJECTCREATED, h, GPVALUE(WORD(hwnd)));
}

// Lines and solids: the default object follows the drag as an XOR figure;
// its end makes the new object. The end answers 1 so that the update the
// new object scheduled is run: dropped, the cached picture would lack it
// and it would vanish at the next repaint.
template <WORD kType>
WORD ShapeDrag(HWND hwnd, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, Event event) {
  HGLOBAL model = kType == GPOT_LINE ? view->hDefaultLine : view->hDefaultSolid;
  if (!model) return 2;
  const WORD xorId = kType == GPOT_LINE ? SOA_DRAWOUTLINE : SOA_DRAWSHAPE;
  if (event == kDragStart) {
    Set(model, SOA_SETPOINT, Ptr(&pt));
    Set(model, SOA_SETCORNER, Ptr(&pt));
    Set(model, xorId, Ptr(c));
    return 2;
  }
  Set(model, xorId, Ptr(c));
  Set(model, SOA_SETCORNER, Ptr(&pt));
  if (event == kDragMove) {
    Set(model, xorId, Ptr(c));
    return 2;
  }
  FinishNewObject(hwnd, c, view, model, kType);
  return 1;
}

template <WORD kType, Event kEvent>
WORD ShapeHandler(HWND hwnd, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short) {
  return ShapeDrag<kType>(hwnd, c, view, pt, kEvent);
}

WORD TextDown(HWND hwnd, GPDrawContext FAR* c, LPGPPAGEVIEW view, POINT16 pt, short) {
  if (!view->hDefaultText) return 2;
  Set(view->hDefaultText, 0x513, Ptr(&pt));
  FinishNewObject(hwnd, c, view, view->hDefaultText, GPOT_TEXT);
  return 1;
}

template <WORD kType>
Handler ShapeEntry(Event event) {
  switch (event) {
    case kDragStart: return &ShapeHandler<kType, kDragStart>;
    case kDragMove: return &ShapeHandler<kType, kDragMove>;
    case kDragEnd: return &ShapeHandler<kType, kDragEnd>;
    default: return nullptr;
  }
}

// [tool][event][key state]; the entries left out do nothing.
Handler Entry(WORD tool, Event event, WORD keys) {
  if (keys != 0 && !(tool == 0 && event == kDown)) return nullptr;
  switch (tool) {
    case 1:
      return ShapeEntry<GPOT_LINE>(event);
    case 2:
    case 3:
      return ShapeEntry<GPOT_SOLID>(event);
    case 4:
      return event == kDown ? &TextDown : nullptr;
    default:
      break;
  }
  if (tool != 0) return nullptr;
  if (event == kDragStart) return &SelectDragStart;
  if (event == kDragMove) return &SelectDragMove;
  if (event == kDragEnd) return &SelectDragEnd;
  if (event == kDown) {
    static constexpr Handler kDownBy[4] = {&SelectOnly, &SelectToggle, &SelectAdd, nullptr};
    return kDownBy[keys & 3];
  }
  if (event == kDoubleClick && keys == 0) return &ObjectRequest;
  return nullptr;
}

void Dispatch(HWND hwnd, LPGPPAGEVIEW view, Event event, POINT device, short handle, WORD keys) {
  HGLOBAL page = view->hPage;
  ViewContext vc(hwnd, page);
  if (!vc.get()) return;
  POINT16 pt = vc.ToPage(device);
  Handler h = Entry(view->wTool, event, keys);
  WORD result = h ? h(hwnd, vc.get(), view, pt, handle) : 2;
  g_mouse.last = pt;
  if (result == 1) {
    GPSchedulePageUpdate(page);
    GPFlushPageUpdates();
  } else if (result == 2) {
    GPCancelPageUpdate(page);
  }
}

void SetCursorFor(LPGPPAGEVIEW view, short code) {
  if (code < -1 || code > 10) return;
  HCURSOR cursor;
  if (view->wTool != 0 || code == -1)
    cursor = view->toolCursors[view->wTool % 5];
  else
    cursor = g_mouse.down ? view->sizeCursors[code] : view->handleCursors[code];
  if (cursor) SetCursor(cursor);
}

}  // namespace

short GPHandleUnderPoint(HWND hwnd, LPGPPAGEVIEW view, POINT device) {
  if (!view || !view->hPage) return -1;
  WORD primary = WORD(GPGETPAGEATTRIBUTEDIRECT(view->hPage, SPA_SELECTION, nullptr));
  if (!primary) return -1;
  ViewContext vc(hwnd, view->hPage);
  if (!vc.get()) return -1;
  POINT16 pt = vc.ToPage(device);
  short hx = 0, hy = 0;
  GPGetHandleSize(&hx, &hy);
  short words[3] = {hx, pt.x, pt.y};
  GPDrawContext FAR* previous = GPSetHandleContext(vc.get());
  short code = short(Get(GPHandle(primary), SOA_HANDLEAT, words));
  GPSetHandleContext(previous);
  return code;
}

void GPPageMouseMessage(HWND hwnd, LPGPPAGEVIEW view, UINT message, WPARAM wParam, LPARAM lParam) {
  lorva::testing::LogRenderCall("GPPageMouseMessage", static_cast<WORD>(hwnd), GPVALUE(message));
  if (!view || !view->hPage) return;
  const POINT p = PointOf(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      g_mouse.dragging = false;
      g_mouse.down = true;
      g_mouse.press = p;
      g_mouse.dragKeys = KeysOf(wParam);
      g_mouse.handle = GPHandleUnderPoint(hwnd, view, p);
      // A press on a resize handle leaves the selection as it is.
      if (g_mouse.handle == -1 || g_mouse.handle == 0) {
        Dispatch(hwnd, view, kDown, p, g_mouse.handle, g_mouse.dragKeys);
        g_mouse.handle = GPHandleUnderPoint(hwnd, view, p);
      }
      break;
    case WM_MOUSEMOVE:
      if (!(wParam & MK_LBUTTON)) {
        g_mouse.handle = GPHandleUnderPoint(hwnd, view, p);
      } else if (g_mouse.dragging) {
        Dispatch(hwnd, view, kDragMove, p, g_mouse.handle, g_mouse.dragKeys);
      } else if (g_mouse.down &&
                 std::max(std::labs(p.x - g_mouse.press.x), std::labs(p.y - g_mouse.press.y)) > 1) {
        g_mouse.dragging = true;
        SetCapture(hwnd);
        Dispatch(hwnd, view, kDragStart, g_mouse.press, g_mouse.handle, g_mouse.dragKeys);
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      g_mouse.down = false;
      if (g_mouse.dragging) {
        g_mouse.dragging = false;
        ReleaseCapture();
        Dispatch(hwnd, view, kDragEnd, p, g_mouse.handle, g_mouse.dragKeys);
      }
      // A drag that another press cut short left the mouse captured: the
      // end of any press lets it go.
      if (GetCapture() == hwnd) ReleaseCapture();
      g_mouse.handle = GPHandleUnderPoint(hwnd, view, p);
      break;
    case WM_LBUTTONDBLCLK:
      Dispatch(hwnd, view, kDoubleClick, p, -1, KeysOf(wParam));
      return;
    default:
      return;
  }
  SetCursorFor(view, g_mouse.handle);
}

namespace lorva::testing {
void ResetMouseState() { g_mouse = {}; }
}  // namespace lorva::testing
