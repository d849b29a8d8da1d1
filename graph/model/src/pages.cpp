// Pages: the root of every object tree. A page is a sheet of a given size
// with margins, a label that carries its name, its children in drawing
// order, the page windows that show it, the worksheet its graphs read, and
// the bookkeeping for redrawing (an update region and a cached picture).
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Used by every page made afterwards without a template.
struct PageDefaults {
  short width = 8500;
  short height = 11000;
};
PageDefaults g_defaults;

LPGPPAGE Page(LPGPOBJECT rec) { return reinterpret_cast<LPGPPAGE>(rec); }
HGLOBAL Self(LPGPPAGE page) { return GPHandle(page->header.hEgo); }

inline GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }

// |16-bit value| in 16 bits: -32768 stays what it is.
short Abs16(GPVALUE value) {
  short v = short(LOWORD(static_cast<DWORD>(value)));
  return short(v < 0 ? -v : v);
}

WORD AbsSpan(short a, short b) {
  int d = int(a) - int(b);
  return WORD(d < 0 ? -d : d);
}

DWORD PackAbsSize(const RECT16& r) {
  return MAKELONG(AbsSpan(r.right, r.left), AbsSpan(r.top, r.bottom));
}

// The rectangle of width w and height h centred on the origin, the halves
// taken unsigned.
RECT16 Centred(WORD w, WORD h) {
  return {short(-(w / 2)), short(h / 2), short(w / 2), short(-(h / 2))};
}

void InsetByMargins(LPGPPAGE page) {
  const RECT16& e = page->header.rcExtent;
  const short* m = page->margins;
  page->rcMargins = {short(e.left + m[0]), short(e.top - m[1]), short(e.right - m[2]),
                     short(e.bottom + m[3])};
}

// One Set on every Graph and Bag child.
void SetAllGraphs(LPGPPAGE page, WORD wAttr, GPVALUE value) {
  GPSETALLGRAPHS set = {wAttr, value};
  ListEnum(page->hChildren, _GPSETALLGRAPHS, reinterpret_cast<LONG_PTR>(&set));
}

// The copy's selected object, current graph and current object are the
// children at the positions the template's had.
WORD SamePosition(HLOCAL templateList, WORD templateChild, HLOCAL copyList) {
  if (!templateChild) return 0;
  LONG at = GPIndexOfChild(templateList, templateChild);
  return at < 0 ? 0 : GPChildAt(copyList, at);
}

BOOL InitFromTemplate(LPGPPAGE rec, HGLOBAL hOwn, HGLOBAL hTemplate) {
  {
    GPObjectLock templ(hTemplate);
    if (!templ || templ->type != GPOT_PAGE || GlobalSize(hTemplate) < sizeof(GPPageRecord))
      return FALSE;
    std::memcpy(static_cast<void*>(rec), templ.get(), sizeof(GPPageRecord));
  }
  // Nothing of the template's is the copy's until made again below.
  const WORD templateLabel = rec->hLabel;
  const HLOCAL templateChildren = rec->hChildren;
  const WORD templateSelected = rec->hSelected;
  const WORD templateGraph = rec->hCurrentGraph;
  const WORD templateObject = rec->hCurrentObject;
  rec->hLabel = 0;
  rec->hChildren = HLOCAL();
  rec->hSelected = rec->hCurrentGraph = rec->hCurrentObject = 0;
  rec->hUpdateRgn = 0;
  rec->hPicture = 0;
  rec->header.hPolygon = 0;

  GPSETOBJECTATTRIBUTEDIRECT(hTemplate, SOA_COPYHEADER, GPVALUE(GPWord(hOwn)));
  rec->header.hEgo = GPWord(hOwn);
  rec->header.hPage = rec->header.hOwner = GPWord(hOwn);
  rec->wWindowCount = 0;
  std::memset(rec->hWindows, 0, sizeof rec->hWindows);

  if (HGLOBAL label = GPCreateTypedObject(hOwn, GPOT_TEXT, GPHandle(templateLabel), 0)) {
    rec->hLabel = GPWord(label);
    GPSETOBJECTATTRIBUTEDIRECT(label, SOA_OWNER, GPVALUE(GPWord(hOwn)));
  }
  // A child that cannot be copied stops the copying; the page keeps the
  // children copied before it.
  rec->hChildren = templateChildren;
  GPCopyChildListPartly(&rec->header, &rec->hChildren, hOwn);
  rec->hSelected = SamePosition(templateChildren, templateSelected, rec->hChildren);
  rec->hCurrentGraph = SamePosition(templateChildren, templateGraph, rec->hChildren);
  rec->hCurrentObject = SamePosition(templateChildren, templateObject, rec->hChildren);
  rec->header.wFlags |= GPF_NEEDSREDRAW;
  return TRUE;
}

void InitNew(LPGPPAGE rec, HGLOBAL hOwn) {
  GPObjectHeader& h = rec->header;
  h.type = GPOT_PAGE;
  h.hEgo = h.hPage = h.hOwner = GPWord(hOwn);
  h.wShape = GPSHAPE_RECT;
  h.rcExtent = Centred(WORD(g_defaults.width), WORD(g_defaults.height));
  h.crColor = 0x00FFFFFF;
  if (HGLOBAL label = GPCreateTypedObject(hOwn, GPOT_TEXT, HGLOBAL(), 0)) {
    rec->hLabel = GPWord(label);
    GPSETOBJECTATTRIBUTEDIRECT(label, SOA_OWNER, GPVALUE(GPWord(hOwn)));
  }
  h.wFlags |= GPF_NEEDSREDRAW;
  rec->wWindowCount = 1;
  rec->dwPageFlags = 4;
  rec->dwStatus = 0;
  rec->wExtra = 1;
  for (short& m : rec->margins) m = 250;
  InsetByMargins(rec);
  rec->rcPlacement = {-2500, 2500, 2500, -2500};
  rec->ptCascade = {250, -250};
}

// The page's name is its label's text.
GPVALUE GetName(LPGPPAGE page, LPSTR buffer) {
  HGLOBAL label = GPHandle(page->hLabel);
  if (!buffer) return page->hLabel ? GPGETOBJECTATTRIBUTEDIRECT(label, 0x501, nullptr) + 1 : 0;
  buffer[0] = 0;
  if (!page->hLabel) return 0;
  char text[512] = {};
  GPVALUE result = GPGETOBJECTATTRIBUTEDIRECT(label, 0x500, text);
  text[sizeof text - 1] = 0;
  std::strcpy(buffer, text);
  return result;
}

GPVALUE SetName(LPGPPAGE page, GPVALUE text) {
  if (!page->hLabel) page->hLabel = GPWord(GPCreateTypedObject(Self(page), GPOT_TEXT, HGLOBAL(), 0));
  if (!page->hLabel) return 0;
  HGLOBAL label = GPHandle(page->hLabel);
  GPSETOBJECTATTRIBUTEDIRECT(label, 0x503, 400);
  GPSETOBJECTATTRIBUTEDIRECT(label, SOA_OWNER, GPVALUE(page->header.hEgo));
  return GPSETOBJECTATTRIBUTEDIRECT(label, 0x500, text);
}

// With 0 the page is brought up to date at once: a new picture of the whole
// page, then every window showing it repaints the update region. The busy
// answer tells the caller to try again later.
//
// While its picture is drawn a page is not brought up to date again inside
// that drawing: a change made meanwhile (by a subscriber told of the
// drawing, say) asks for the page's update, which is drawn at once when
// every deferred-update slot is taken; that drawing would ask again, without
// end, and its picture would be lost under the outer one. The nested request
// answers busy and draws nothing; the change stays pending.
std::vector<WORD>& PagesBeingDrawn() {
  static std::vector<WORD> pages;
  return pages;
}

bool BeingDrawn(LPGPPAGE page) {
  const auto& pages = PagesBeingDrawn();
  return std::find(pages.begin(), pages.end(), page->header.hEgo) != pages.end();
}

HGLOBAL DrawPicture(LPGPPAGE page) {
  PagesBeingDrawn().push_back(page->header.hEgo);
  HGLOBAL pict = GPMakePageMetafilePictFlags(HWND(page->hWindows[0]), Self(page), 0x0801);
  PagesBeingDrawn().pop_back();
  return pict;
}

GPVALUE Update(LPGPPAGE page, GPVALUE value) {
  if (value == 0 && BeingDrawn(page)) {
    page->wUpdatePending = 1;
    return GPERR_BUSY;
  }
  if (value == 0) {
    GPFreeMetafilePict(GPHandle(page->hPicture));
    page->hPicture = 0;
    HGLOBAL pict = DrawPicture(page);
    if (pict) {
      page->hPicture = GPWord(pict);
      HRGN rgn = HRGN(page->hUpdateRgn);
      for (WORD slot : page->hWindows) {
        HWND hwnd = HWND(slot);
        if (!slot || !IsWindow(hwnd)) continue;
        if (rgn)
          InvalidateRgn(hwnd, rgn, TRUE);
        else
          InvalidateRect(hwnd, nullptr, TRUE);
      }
      if (rgn) SetRectRgn(rgn, 0, 0, 0, 0);
    }
  }
  page->wUpdatePending = 1;
  return page->header.wFlags & GPF_BUSY ? GPERR_BUSY : 0;
}

GPVALUE NewGraph(LPGPPAGE page, GPVALUE value) {
  RECT16 rect = page->rcPlacement;
  RECT16& p = page->rcPlacement;
  p = {short(p.left + page->ptCascade.x), short(p.top + page->ptCascade.y),
       short(p.right + page->ptCascade.x), short(p.bottom + page->ptCascade.y)};
  WORD plotType = HIWORD(static_cast<DWORD>(value));
  switch (LOWORD(static_cast<DWORD>(value))) {
    case 1:
      return GPMake2DGraph(Self(page), &rect, plotType);
    case 2:
      return GPMake3DGraph(Self(page), &rect, plotType);
    case 3:
      return GPMakePieGraph(Self(page), &rect, plotType);
    default:
      return GPERR_BADVALUE;
  }
}

// A graph that joins the page copies the worksheet columns it uses into the
// page's worksheet and is bound to it.
void AdoptChild(LPGPPAGE page, WORD child) {
  if (GPGETOBJECTTYPE(GPHandle(child)) != GPOT_GRAPH) return;
  GPColumnMap map = {page->hWorksheet, HLOCAL()};
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), SOA_ADOPTCOLUMNS, reinterpret_cast<GPVALUE>(&map));
  ListFreeAll(&map.hPairs);
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(child), 0x2A1, GPVALUE(page->hWorksheet));
}

// Ids of other types go to the current graph or object.
bool RoutedToGraph(WORD wAttr) { return wAttr >= 0x200 && wAttr < 0x500; }

WORD DeleteParts(LPGPOBJECT rec) {
  GPCancelPageUpdate(GPHandle(rec->hEgo));
  if (rec->hPolygon) GlobalFree(GPHandle(rec->hPolygon));
  rec->hPolygon = 0;
  return GPCLEANPAGE(GPHandle(rec->hEgo));
}

HLOCAL FAR* Children(LPGPOBJECT rec) { return &Page(rec)->hChildren; }
WORD CurrentObject(LPGPOBJECT rec) { return Page(rec)->hCurrentObject; }
WORD CurrentGraph(LPGPOBJECT rec) { return Page(rec)->hCurrentGraph; }

constexpr DWORD P = GPDF_PERSISTENT;
constexpr GPAttributeDescriptor kPageTable[] = {
    {SPA_NAME, GPVK_TEXT, 0},
    {SPA_LABEL, GPVK_SUBOBJECT, P},
    {SPA_WIDTH, GPVK_LENGTH, P},
    {SPA_HEIGHT, GPVK_LENGTH, P},
    {SPA_MARGINLEFT, GPVK_LENGTH, P},
    {SPA_MARGINTOP, GPVK_LENGTH, P},
    {SPA_MARGINRIGHT, GPVK_LENGTH, P},
    {SPA_MARGINBOTTOM, GPVK_LENGTH, P},
    {SPA_FLAGS, GPVK_FLAGS, P},
    {SPA_EXTRAWORD, GPVK_LONG, P},
    {SPA_ADDCHILD, GPVK_REFERENCE, 0x09000000},
    {SPA_DELETECHILD, GPVK_SHORT, 0x09000000},
    {0x10D, GPVK_REFERENCE, 0x08000000},
    {0x10E, GPVK_REFERENCE, 0x08000000},
    {SPA_STATUS, GPVK_FLAGS, 0},
    {SPA_CURRENT, GPVK_REFERENCE, 0},
    {SPA_WORKSHEET, GPVK_REFERENCE, P},
    {SPA_COLUMNCHANGED, GPVK_SHORT, 0x08000000},
    {SPA_NEWGRAPH, GPVK_SHORT, 0x08000000},
    {SPA_CHILDREN, GPVK_CHILDLIST, 0x09800000},
};

}  // namespace

// So a stored page carries its label, size, margins, flags, extra word,
// worksheet binding and its children.
const GPTypeEntry kGPPageType = {
    .type = GPOT_PAGE,
    .recordSize = sizeof(GPPageRecord),
    .reportAllocFailure = TRUE,
    .ownGet = GPPageOwnGet,
    .ownSet = GPPageOwnSet,
    .table = kPageTable,
    .tableRows = sizeof kPageTable / sizeof kPageTable[0],
    .deleteParts = DeleteParts,
    .onPartFailure = GPDEL_KEEPMARKED,
    .childList = Children,
    .currentObject = CurrentObject,
    .currentGraph = CurrentGraph,
    .validate = GPValidatePage,
};

DWORD GPApplyFlagCommand(DWORD FAR* word, DWORD v) {
  DWORD old = *word;
  DWORD bits = v & ~DWORD(3);
  if (v & 1)
    *word |= bits;
  else if (v & 2)
    *word &= ~bits;
  else
    *word = v;
  return old & v;
}

// --- Creation and deletion --------------------------------------------------

BOOL GPInitPage(LPGPPAGE rec, HGLOBAL hOwn, HGLOBAL hTemplate) {
  if (!rec || !hOwn) return FALSE;
  if (hTemplate) return InitFromTemplate(rec, hOwn, hTemplate);
  InitNew(rec, hOwn);
  return TRUE;
}

HGLOBAL GPNewPage(HWND hwnd, LPCSTR lpszName, HGLOBAL hTemplate) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPPageRecord));
  if (!h) {
    GPReportError(0, 0, GPERR_NOMEMORY, GPOP_CREATE | GPOT_PAGE);
    return HGLOBAL();
  }
  BOOL made;
  {
    GPObjectLock rec(h);
    made = rec && GPInitPage(rec.as<GPPageRecord>(), h, hTemplate);
  }
  if (!made) {
    GlobalFree(h);
    return HGLOBAL();
  }
  if (lpszName) GPSETPAGEATTRIBUTEDIRECT(h, SPA_NAME, reinterpret_cast<GPVALUE>(lpszName));
  if (hwnd) {
    GPObjectLock rec(h);
    rec.as<GPPageRecord>()->hWindows[0] = static_cast<WORD>(hwnd);
  }
  return h;
}

WORD GPDeletePage(HGLOBAL hPage) { return GPDeleteTypedObject(hPage, GPOT_PAGE); }

extern "C" {

HGLOBAL GPCREATEPAGE(HWND hwnd, LPCSTR lpszName) { return GPNewPage(hwnd, lpszName, HGLOBAL()); }

void GPSETDEFAULTPAGESIZE(short width, short height) {
  g_defaults.width = width;
  g_defaults.height = height;
}

WORD GPCLEANPAGE(HGLOBAL hPage) {
  GPObjectLock rec(hPage);
  if (!rec) return GPReportError(0, 0, GPERR_CORRUPT, GPOP_DESTROY | GPOT_PAGE);
  if (rec->type != GPOT_PAGE || GlobalSize(hPage) < sizeof(GPPageRecord))
    return GPReportError(0, 0, GPERR_BADTYPE, GPOP_DESTROY | GPOT_PAGE);
  LPGPPAGE page = rec.as<GPPageRecord>();
  WORD result = GPDeleteChildList(&page->hChildren);
  WORD labelResult = page->hLabel ? GPDELETEOBJECTDIRECT(GPHandle(page->hLabel)) : 0;
  page->hLabel = 0;
  if (page->hUpdateRgn) DeleteObject(HRGN(page->hUpdateRgn));
  page->hUpdateRgn = 0;
  GPFreeMetafilePict(GPHandle(page->hPicture));
  page->hPicture = 0;
  page->hSelected = page->hCurrentGraph = page->hCurrentObject = 0;
  return result ? result : labelResult;
}

WORD CALLBACK _GPSETALLGRAPHS(LPLISTNODE node, LONG_PTR lpSet) {
  auto* set = reinterpret_cast<const GPSETALLGRAPHS*>(lpSet);
  WORD type = GPGETOBJECTTYPE(GPHandle(node->key));
  if (set && (type == GPOT_GRAPH || type == GPOT_BAG))
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(node->key), set->wAttr, set->value);
  return 0;
}

GPVALUE GPGETPAGEATTRIBUTEDIRECT(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  return GPGetTypedAttribute(hPage, GPOT_PAGE, wAttr, lpArg, GPPageOwnGet);
}

GPVALUE GPSETPAGEATTRIBUTEDIRECT(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  return GPSetTypedAttribute(hPage, GPOT_PAGE, wAttr, value, GPPageOwnSet);
}

GPVALUE GPGETPAGEATTRIBUTE(HGLOBAL hPage, WORD wAttr, LPVOID lpArg) {
  return GPGETPAGEATTRIBUTEDIRECT(hPage, wAttr, lpArg);
}

GPVALUE GPSETPAGEATTRIBUTE(HGLOBAL hPage, WORD wAttr, GPVALUE value) {
  return GPSETPAGEATTRIBUTEDIRECT(hPage, wAttr, value);
}

}  // extern "C"

// --- The page's Get and Set -------------------------------------------------

BOOL GPPageOwnGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPPAGE page = Page(rec);
  const RECT16& e = rec->rcExtent;
  switch (wAttr) {
    case SOA_HITTEST:
      *result = GPHitTestPage(page, static_cast<const POINT16 FAR*>(lpArg));
      return TRUE;
    case SPA_NAME:
      *result = GetName(page, static_cast<LPSTR>(lpArg));
      return TRUE;
    case SPA_WIDTH:
      *result = AbsSpan(e.right, e.left);
      return TRUE;
    case SPA_HEIGHT:
      *result = AbsSpan(e.top, e.bottom);
      return TRUE;
    case SPA_MARGINLEFT:
    case SPA_MARGINTOP:
    case SPA_MARGINRIGHT:
    case SPA_MARGINBOTTOM:
      *result = Number(DWORD(LONG(page->margins[wAttr - SPA_MARGINLEFT])));
      return TRUE;
    case SPA_FLAGS:
      *result = Number(page->dwPageFlags);
      return TRUE;
    case SPA_EXTRAWORD:
      *result = page->wExtra;
      return TRUE;
    case SPA_ADDCHILD:
      *result = 0;
      return TRUE;
    case SPA_STATUS:
      *result = Number(page->dwStatus);
      return TRUE;
    case SPA_CURRENT:
      *result = GPWord(GPResolveCurrent(Self(page), LOWORD(reinterpret_cast<std::uintptr_t>(lpArg))));
      return TRUE;
    case SPA_WORKSHEET:
      *result = page->hWorksheet;
      return TRUE;
    case SPA_LABEL:
      *result = page->hLabel;
      return TRUE;
    case SPA_UPDATEPENDING:
      *result = page->wUpdatePending;
      return TRUE;
    case SPA_PRINTABLE:
      *result = Number(PackAbsSize(page->rcMargins));
      return TRUE;
    case SPA_PAGESIZE:
      AUXprintf(0, "Get using obsolete SPA_PAGESIZE; use SPA_WIDTH and SPA_HEIGHT");
      *result = Number(PackAbsSize(e));
      return TRUE;
    case SPA_PICTURE:
      *result = page->hPicture;
      return TRUE;
    default:
      break;
  }
  if (GPPageChildGet(page, wAttr, lpArg, result)) return TRUE;
  if (RoutedToGraph(wAttr)) {
    *result = page->hCurrentGraph
                  ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(page->hCurrentGraph), wAttr, lpArg)
                  : 0;
    return TRUE;
  }
  WORD family = wAttr & 0xFF00;
  if (family == 0x500 || family == 0x600 || family == 0x800) {
    *result = page->hCurrentObject
                  ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(page->hCurrentObject), wAttr, lpArg)
                  : 0;
    return TRUE;
  }
  return FALSE;
}

BOOL GPPageOwnSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                  WORD FAR* request) {
  LPGPPAGE page = Page(rec);
  RECT16& e = rec->rcExtent;
  const WORD low = LOWORD(static_cast<DWORD>(value));
  *result = 0;
  switch (wAttr) {
    case SOA_OFFSET:
      // The graphs and bags move with the page; the generic Set then moves
      // the page's own extent.
      SetAllGraphs(page, SOA_OFFSET, value);
      return FALSE;
    case SOA_VALIDATE:
      if (rec->wFlags & GPF_NEEDSVALIDATION) {
        GPCheckObject(rec);
        InsetByMargins(page);
      }
      GPSetOnList(page->hChildren, SOA_VALIDATE, 0);
      *request = 0;
      return TRUE;
    case SOA_RENDER:
      if (value) *result = Number(GPRenderPageBody(page, value));
      *request = 0;
      return TRUE;
    case SOA_ADDCHILD:
      AdoptChild(page, low);
      *request = 0;
      return TRUE;
    case SOA_REMOVECHILD:
      // A child that another owner takes leaves the page's list, so that it
      // is never in two lists (and never deleted twice).
      if (GPIndexOfChild(page->hChildren, low) >= 0) GPRemovePageChild(page, low);
      *request = 0;
      return TRUE;
    case SPA_NAME:
      *result = SetName(page, value);
      *request = 0;
      return TRUE;
    case SPA_WIDTH: {
      short w = Abs16(value);
      e.left = short(-(w / 2));
      e.right = short(w / 2);
      return TRUE;
    }
    case SPA_HEIGHT: {
      short h = Abs16(value);
      e.top = short(h / 2);
      e.bottom = short(-(h / 2));
      return TRUE;
    }
    case SPA_MARGINLEFT:
    case SPA_MARGINTOP:
    case SPA_MARGINRIGHT:
    case SPA_MARGINBOTTOM:
      page->margins[wAttr - SPA_MARGINLEFT] = Abs16(value);
      return TRUE;
    case SPA_FLAGS:
      *result = Number(GPApplyFlagCommand(&page->dwPageFlags, DWORD(value)));
      *request = 0;
      return TRUE;
    case SPA_STATUS:
      *result = Number(GPApplyFlagCommand(&page->dwStatus, DWORD(value)));
      *request = 0;
      return TRUE;
    case SPA_EXTRAWORD:
      *result = page->wExtra;
      page->wExtra = low;
      return TRUE;
    case SPA_WORKSHEET:
      if (low) page->hWorksheet = low;
      SetAllGraphs(page, 0x2A1, value);
      return TRUE;
    case SPA_COLUMNCHANGED:
      SetAllGraphs(page, SOA_COLUMNCHANGED, value);
      *request = 0;
      return TRUE;
    case SPA_NEWGRAPH:
      *result = NewGraph(page, value);
      return TRUE;
    case SPA_UPDATEPENDING:
      page->wUpdatePending = value ? 1 : 0;
      *request = 0;
      return TRUE;
    case SPA_PRINTABLE:
      *result = Number(PackAbsSize(page->rcMargins));
      page->rcMargins = Centred(low, HIWORD(static_cast<DWORD>(value)));
      return TRUE;
    case SPA_PAGESIZE:
      AUXprintf(0, "Using obsolete SPA_PAGESIZE; use SPA_HEIGHT, SPA_WIDTH");
      *result = Number(PackAbsSize(e));
      e = Centred(low, HIWORD(static_cast<DWORD>(value)));
      return TRUE;
    case SPA_UPDATE:
      *result = Update(page, value);
      *request = 0;
      return TRUE;
    case SPA_DRAWN: {
      if (auto* drawn = reinterpret_cast<LPGPOBJECT>(value)) drawn->wFlags &= WORD(~GPF_NEEDSREDRAW);
      if (page->hUpdateRgn)
        SetRectRgn(HRGN(page->hUpdateRgn), 0, 0, 0, 0);
      else
        page->hUpdateRgn = static_cast<WORD>(CreateRectRgn(0, 0, 0, 0));
      *request = 0;
      return TRUE;
    }
    default:
      break;
  }
  if (GPPageChildSet(page, wAttr, value, result, request)) return TRUE;
  if (RoutedToGraph(wAttr)) {
    if (page->hCurrentGraph)
      *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(page->hCurrentGraph), wAttr, value);
    return TRUE;
  }
  WORD family = wAttr & 0xFF00;
  if (family == 0x600 || family == 0x800) {
    if (page->hCurrentObject)
      *result = GPSETOBJECTATTRIBUTEDIRECT(GPHandle(page->hCurrentObject), wAttr, value);
    return TRUE;
  }
  return FALSE;
}

namespace lorva::testing {
void ResetPageDefaults() { g_defaults = PageDefaults(); }
}  // namespace lorva::testing
