// Drawing a whole page: the background with its frame, shadow and margin,
// the children in list order with the subscribers asked between them, and
// the selection handles; the entries printing and the picture draw through.
#include <qz_diag.h>
#include <qz_list.h>

#include <unordered_set>
#include <vector>

#include <gp_render.h>

#include "testing_seams.h"

namespace {

struct Brushed {
  GPDrawContext FAR* c;
  HBRUSH previous;
  Brushed(GPDrawContext FAR* context, HBRUSH brush) : c(context), previous(GPSelectBrush(context, brush)) {}
  ~Brushed() { GPSelectBrush(c, previous); }
};

struct Penned {
  GPDrawContext FAR* c;
  HPEN previous;
  Penned(GPDrawContext FAR* context, HPEN pen) : c(context), previous(GPSelectPen(context, pen)) {}
  ~Penned() { GPSelectPen(c, previous); }
};

HBRUSH Stock(int which) { return HBRUSH(GetStockObject(which)); }

void Background(LPGPPAGE page, GPDrawContext FAR* c) {
  const RECT16& e = page->header.rcExtent;
  {
    HBRUSH fill = page->header.crColor != GP_CLEAR_COLOR ? CreateSolidBrush(page->header.crColor)
                                                          : HBRUSH();
    {
      Penned pen(c, HPEN(GetStockObject(NULL_PEN)));
      Brushed brush(c, fill ? fill : Stock(NULL_BRUSH));
      GPRectangle(c, e.left, e.top, e.right, e.bottom);
    }
    if (fill) DeleteObject(fill);
  }
  if (!(page->dwPageFlags & 0x40)) {
    {
      Brushed brush(c, Stock(NULL_BRUSH));
      GPRectangle(c, e.left, e.top, e.right, e.bottom);
    }
    Brushed brush(c, Stock(BLACK_BRUSH));
    GPRectangle(c, short(e.left + 100), e.bottom, short(e.right + 100), short(e.bottom - 100));
    GPRectangle(c, e.right, short(e.top - 100), short(e.right + 100), e.bottom);
  }
  if (page->dwPageFlags & 0x10) {
    HPEN dotted = CreatePen(PS_DOT, 1, 0x808080);
    {
      Penned pen(c, dotted);
      Brushed brush(c, Stock(NULL_BRUSH));
      const RECT16& m = page->rcMargins;
      GPRectangle(c, m.left, m.top, m.right, m.bottom);
    }
    if (dotted) DeleteObject(dotted);
  }
}

bool Renders(WORD type) {
  switch (type) {
    case GPOT_GRAPH: case GPOT_TEXT: case GPOT_LINE: case GPOT_SOLID: case GPOT_EXTERNAL:
    case GPOT_BAG:
      return true;
    default:
      return false;
  }
}

// A key of 0 ends the children, as it does for the index lookups.
WORD CALLBACK CollectChild(LPLISTNODE node, LONG_PTR user) {
  if (!node->key) return 1;
  reinterpret_cast<std::vector<WORD>*>(user)->push_back(node->key);
  return 0;
}

// The page's children as they stand, and a set of them for the lookups.
struct ChildList {
  std::vector<WORD> keys;
  std::unordered_set<WORD> members;
  HLOCAL head = HLOCAL();
  DWORD changeCount = 0;

  bool Stale(HLOCAL now) const { return now != head || ListChangeCount() != changeCount; }
  void Take(HLOCAL now) {
    head = now;
    keys.clear();
    ListEnum(now, CollectChild, reinterpret_cast<LONG_PTR>(&keys));
    members.clear();
    members.insert(keys.begin(), keys.end());
    changeCount = ListChangeCount();
  }
};

// The children are taken from a snapshot: subscribers asked between them may
// change the page, and a child no longer the page's is passed over. The list
// is read again only when some list has changed since, so that a page that
// stays put is walked once rather than once per child.
short Children(LPGPPAGE page, GPDrawContext FAR* c) {
  GPRenderRequest request{c, HWND(), page, 0};
  if (page->dwPageFlags & 0x10000) {
    if (!page->hCurrentGraph) return short(GPERR_BADTYPE);
    return short(GPSETOBJECTATTRIBUTEDIRECT(GPHandle(page->hCurrentGraph), SOA_RENDER,
                                            reinterpret_cast<GPVALUE>(&request)));
  }
  ChildList current;
  current.Take(page->hChildren);
  const std::vector<WORD> children = current.keys;
  for (WORD child : children) {
    if (GPNotifyPageSubscribers(page, GPN_RENDEROBJECT, page->header.hEgo, 0)) return short(GPERR_STOPPED);
    if (current.Stale(page->hChildren)) current.Take(page->hChildren);
    if (!current.members.count(child)) continue;
    if (!Renders(GPGETOBJECTTYPE(GPHandle(child)))) {
      AUXprintf(0, "Unhandled object type in RenderAllObjects");
      continue;
    }
    short r = short(GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_RENDER,
                                               reinterpret_cast<GPVALUE>(&request)));
    if (!request.result) request.result = r;
  }
  return request.result;
}

}  // namespace

WORD GPRenderPageBody(LPGPPAGE page, GPVALUE value) {
  lorva::testing::LogRenderCall("GPRenderPageBody", page ? page->header.hEgo : 0, value);
  auto* request = reinterpret_cast<GPRenderRequest FAR*>(value);
  if (!page || !request || !request->context) return 0;
  GPDrawContext FAR* c = request->context;
  GPNotifyPageSubscribers(page, GPN_BEGINRENDER, page->header.hEgo, 0);
  GPSetBackMode(c, OPAQUE);
  c->renderMode = GetProfileInt("Quorel Works", "SmartHardcopy", 0) && c->hdc &&
                          GetDeviceCaps(c->hdc, TECHNOLOGY) == DT_PLOTTER
                      ? 2
                      : 1;
  page->dwStatus = 0;
  Background(page, c);
  short result = short(GPERR_CORRUPT);
  RECT16 e = page->header.rcExtent;
  GPNormalizeRect(&e);
  RECT visible{e.left, e.top, e.right, e.bottom};
  if (page->hWorksheet && (c->separateInfo || (c->hdc && RectVisible(c->hdc, &visible)))) {
    page->header.wFlags |= GPF_BUSY;
    result = Children(page, c);
    page->header.wFlags &= WORD(~GPF_BUSY);
    page->dwPageFlags &= ~DWORD(0x2000);
    if (!(page->dwPageFlags & 0x800))
      GPSETOBJECTATTRIBUTEDIRECT(GPHandle(page->header.hEgo), SOA_DRAWHANDLES,
                                 reinterpret_cast<GPVALUE>(c));
  }
  GPNotifyPageSubscribers(page, GPN_ENDRENDER, page->header.hEgo, 0);
  return WORD(result);
}

// A context that cannot be made is a failure, not a drawing.
WORD GPRenderPageEx(HGLOBAL hPage, HDC hdc, HDC hdcInfo, HWND hwndCaller) {
  GPDrawContext FAR* c = GPCreateDrawContext(hdc, hdcInfo);
  if (!c) return GPERR_NOMEMORY;
  GPSetCallerWindow(c, hwndCaller);
  GPRenderRequest request{c, hwndCaller, nullptr, 0};
  WORD result = WORD(GPSETOBJECTATTRIBUTEDIRECT(hPage, SOA_RENDER, reinterpret_cast<GPVALUE>(&request)));
  if (result) AUXprintf(0, "GPRenderPageEx returns nonzero %04x", result);
  GPDestroyDrawContext(c);
  return result;
}

WORD GPRenderPageDirect(HGLOBAL hPage, HDC hdc, HWND hwndCaller) {
  return GPRenderPageEx(hPage, hdc, HDC(), hwndCaller);
}
