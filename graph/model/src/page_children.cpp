// A page's children: adding, removing, deleting, duplicating, enumerating
// and looking them up; the current graph, the current object and the
// selected object, kept naming children or 0; the selection, with its
// notification to the page windows; and the selection-drawing ids the page
// hands to its selected children.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_diag.h>

#include <cstring>

#include "list_keys.h"

namespace {

inline GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
HGLOBAL H(WORD w) { return GPHandle(w); }
HGLOBAL Self(LPGPPAGE page) { return H(page->header.hEgo); }
WORD TypeOf(WORD h) { return GPGETOBJECTTYPE(H(h)); }

GPVALUE Set(WORD h, WORD wAttr, GPVALUE value) { return GPSETOBJECTATTRIBUTEDIRECT(H(h), wAttr, value); }
GPVALUE Get(WORD h, WORD wAttr, LPVOID arg = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(H(h), wAttr, arg); }

// --- Lookups: list walks with their state in the caller's frame -------------

struct Position {
  WORD child;
  LONG index;  // counts up to the child or down to the wanted one
  bool graphsOnly;
  WORD found;
};

WORD CALLBACK FindIndex(LPLISTNODE node, LONG_PTR user) {
  auto* p = reinterpret_cast<Position*>(user);
  if (node->key == p->child) return 1;
  ++p->index;
  return 0;
}

WORD CALLBACK FindAt(LPLISTNODE node, LONG_PTR user) {
  auto* p = reinterpret_cast<Position*>(user);
  if (p->graphsOnly && TypeOf(node->key) != GPOT_GRAPH) return 0;
  if (p->index-- == 0) {
    p->found = node->key;
    return 1;
  }
  return 0;
}

WORD GraphAt(LPGPPAGE page, LONG index) {
  if (index < 0) return 0;
  Position p = {0, index, true, 0};
  ListEnum(page->hChildren, FindAt, reinterpret_cast<LONG_PTR>(&p));
  return p.found;
}

struct NameSearch {
  LPCSTR name;
  WORD found;
};

WORD CALLBACK FindName(LPLISTNODE node, LONG_PTR user) {
  auto* s = reinterpret_cast<NameSearch*>(user);
  if (TypeOf(node->key) != GPOT_GRAPH) return 0;
  char name[514] = {};
  Get(node->key, 0x200, name);
  name[sizeof name - 1] = 0;
  if (std::strcmp(name, s->name) != 0) return 0;
  s->found = node->key;
  return 1;
}

WORD GraphByName(LPGPPAGE page, LPCSTR name) {
  NameSearch s = {name, 0};
  ListEnum(page->hChildren, FindName, reinterpret_cast<LONG_PTR>(&s));
  return s.found;
}

struct Selection {
  WORD attr;  // SOA_SELECTED or SOA_SELECTEDHANDLE
  WORD found;
};

WORD CALLBACK FindSelected(LPLISTNODE node, LONG_PTR user) {
  auto* s = reinterpret_cast<Selection*>(user);
  if (!Get(node->key, s->attr)) return 0;
  s->found = node->key;
  return 1;
}

WORD FirstAnswering(LPGPPAGE page, WORD wAttr) {
  Selection s = {wAttr, 0};
  ListEnum(page->hChildren, FindSelected, reinterpret_cast<LONG_PTR>(&s));
  return s.found;
}

bool IsChild(LPGPPAGE page, WORD h) { return h && GPIndexOfChild(page->hChildren, h) >= 0; }
bool IsGraphChild(LPGPPAGE page, WORD h) { return IsChild(page, h) && TypeOf(h) == GPOT_GRAPH; }

void RepairSelected(LPGPPAGE page) { page->hSelected = FirstAnswering(page, SOA_SELECTED); }

void Notify(LPGPPAGE page, WORD h) { GPNotifyPageSubscribers(page, GPN_SELECTION, h, 0); }

// Appends a child in one walk: refused when it is in the list already.
struct Append {
  WORD key;
  WORD result;
};

WORD CALLBACK AppendAtEnd(LPLISTNODE node, LONG_PTR user) {
  auto* a = reinterpret_cast<Append*>(user);
  if (node->key == a->key) {
    a->result = GPERR_BADVALUE;
    return 1;
  }
  if (node->next) return 0;
  // The last node is locked while the walk looks at it, so its link word
  // stays put for the new node.
  a->result = ListPush(&node->next, a->key, 0) ? 0 : GPERR_NOMEMORY;
  return 1;
}

WORD AppendIfNew(LPGPPAGE page, WORD h) {
  if (!page->hChildren) return ListPush(&page->hChildren, h, 0) ? 0 : GPERR_NOMEMORY;
  Append a = {h, GPERR_NOMEMORY};
  ListEnum(page->hChildren, AppendAtEnd, reinterpret_cast<LONG_PTR>(&a));
  return a.result;
}

// --- Current objects ----------------------------------------------------------

GPVALUE MakeCurrent(LPGPPAGE page, WORD h, bool knownChild = false) {
  if (!h) return 0;
  const bool child = knownChild || IsChild(page, h);
  switch (TypeOf(h)) {
    case GPOT_GRAPH:
      if (child) page->hCurrentGraph = h;
      break;
    case GPOT_PLOT:
      if (page->hCurrentGraph) Set(page->hCurrentGraph, 0x24B, h);
      break;
    case GPOT_AXIS:
      if (page->hCurrentGraph) Set(page->hCurrentGraph, 0x24C, h);
      break;
    default:
      // Only a child: the current object must never name an object that the
      // page does not hold (its label, or one that has left it).
      if (child && Get(h, SOA_PAGE) == page->header.hEgo) page->hCurrentObject = h;
      break;
  }
  return 0;
}

// The first graph child becomes current, or there is none.
GPVALUE GraphByIndex(LPGPPAGE page, LONG index) {
  if (WORD graph = GraphAt(page, index)) return MakeCurrent(page, graph);
  if (index == 0) page->hCurrentGraph = 0;
  return GPERR_BADVALUE;
}

// --- Adding and removing ------------------------------------------------------

GPVALUE AddChild(LPGPPAGE page, WORD h) {
  if (!h) return 0;
  WORD type = TypeOf(h);
  // No dead member and no page below a page: cleaning would never end.
  if (!GPIsObjectType(type)) return GPERR_BADTYPE;
  if (type == GPOT_PAGE) return GPERR_BADVALUE;
  if (WORD refused = AppendIfNew(page, h)) {
    if (refused != GPERR_NOMEMORY) return refused;
    return GPReportError(reinterpret_cast<LONG_PTR>(page), SPA_ADDCHILD, GPERR_NOMEMORY,
                         GPOP_SET | GPOT_PAGE);
  }
  Set(h, SOA_OWNER, page->header.hEgo);
  Set(h, SOA_PAGE, page->header.hEgo);
  if (page->hCurrentGraph && type == GPOT_PLOT) Set(page->hCurrentGraph, 0x202, h);
  if (page->hCurrentGraph && type == GPOT_AXIS) Set(page->hCurrentGraph, 0x20E, h);
  // Still a child unless its new owner took it (a plot joining a graph).
  return MakeCurrent(page, h, type != GPOT_PLOT && type != GPOT_AXIS);
}

WORD DefaultChild(LPGPPAGE page, WORD h) {
  if (h) return h;
  return page->hCurrentObject ? page->hCurrentObject : page->hCurrentGraph;
}

GPVALUE RemoveGraph(LPGPPAGE page, WORD h) {
  if (!h) h = page->hCurrentGraph;
  if (!IsGraphChild(page, h)) return GPERR_BADVALUE;
  Set(h, SOA_MARK, 0);
  DeleteElement(&page->hChildren, h);
  if (h == page->hCurrentGraph) {
    AUXprintf(0, "Deleting current graph; must select another graph");
    GraphByIndex(page, 0);
  }
  if (h == page->hSelected) RepairSelected(page);
  return 0;
}

GPVALUE DeleteChild(LPGPPAGE page, WORD h) {
  h = DefaultChild(page, h);
  GPVALUE r = GPRemovePageChild(page, h);
  return r ? r : GPDELETEOBJECTDIRECT(H(h));
}

GPVALUE DeleteGraph(LPGPPAGE page, WORD h, WORD FAR* request) {
  if (!h) h = page->hCurrentGraph;
  if (!h) {
    *request = 0;
    return GPERR_BADVALUE;
  }
  GPVALUE r = RemoveGraph(page, h);
  return r ? r : GPDELETEGRAPHDIRECT(H(h));
}

// Each round takes one child out or stops; the list's length bounds it.
GPVALUE RemoveAll(LPGPPAGE page, GPVALUE value) {
  WORD ignored = 0;
  for (DWORD rounds = ListLength(page->hChildren) + 1; rounds; --rounds) {
    GPVALUE r = value == 2 ? DeleteGraph(page, 0, &ignored) : DeleteChild(page, 0);
    if (r) break;
  }
  return 0;
}

GPVALUE Duplicate(LPGPPAGE page, WORD h) {
  if (!h) return 0;
  WORD type = TypeOf(h);
  if (type == GPOT_DELETED) return GPERR_BADTYPE;
  HGLOBAL copy = GPCreateTypedObject(Self(page), type, H(h), 0);
  if (!copy) return GPERR_CORRUPT;
  GPVALUE r = AddChild(page, GPWord(copy));
  // A copy the page cannot take would be nobody's.
  if (r == GPERR_NOMEMORY) GPDELETEOBJECTDIRECT(copy);
  return r;
}

GPVALUE Discard(LPGPPAGE page, WORD h) {
  if (!h) return 0;
  // Objects say whether they may be deleted through the Set of the id.
  if (Set(h, SOA_DELETABLE, 0)) {
    GPVALUE r = GPRemovePageChild(page, h);
    return r ? r : GPDELETEOBJECTDIRECT(H(h));
  }
  Set(h, SOA_SELECTED, 0);
  RepairSelected(page);
  return 0;
}

// --- Selection ----------------------------------------------------------------

void DeselectAll(LPGPPAGE page) {
  for (WORD child : GPListKeys(page->hChildren))
    if (Get(child, SOA_SELECTED)) Set(child, SOA_SELECTED, 0);
}

GPVALUE SelectOnly(LPGPPAGE page, WORD h) {
  DeselectAll(page);
  Notify(page, 0);
  // Only a child is selected: a handle the page does not hold would stay
  // named after it is deleted elsewhere.
  page->hSelected = 0;
  if (!h) return 0;
  if (!IsChild(page, h)) return GPERR_BADVALUE;
  page->hSelected = h;
  Set(h, SOA_SELECTED, 1);
  Notify(page, h);
  if (TypeOf(h) == GPOT_GRAPH) {
    WORD inner = WORD(Get(h, SOA_SELECTEDHANDLE));
    if (inner && TypeOf(inner) != GPOT_GRAPH) Notify(page, h);
  }
  return 0;
}

GPVALUE Deselect(LPGPPAGE page, WORD h) {
  if (!h) {
    DeselectAll(page);
    Notify(page, 0);
    page->hSelected = 0;
    return 0;
  }
  Set(h, SOA_SELECTED, 0);
  if (h == page->hSelected) page->hSelected = FirstAnswering(page, SOA_SELECTEDHANDLE);
  return 0;
}

GPVALUE Align(LPGPPAGE page, GPVALUE value, bool toPage) {
  WORD id;
  switch (static_cast<DWORD>(value)) {
    case 1: id = SOA_ALIGNLEFT; break;
    case 2: id = SOA_ALIGNCENTER; break;
    case 3: id = SOA_ALIGNRIGHT; break;
    case 0x10: id = SOA_ALIGNTOP; break;
    case 0x20: id = SOA_ALIGNMIDDLE; break;
    case 0x30: id = SOA_ALIGNBOTTOM; break;
    default: return 0;
  }
  RECT16 reference = page->header.rcExtent;
  if (!toPage) GPSelectionExtent(page, &reference);
  return GPSetOnSelection(&page->header, id, reinterpret_cast<GPVALUE>(&reference));
}

// Calls the callback with (child, 0, 0, the page's user value) for every
// child, or every graph child, in list order.
GPVALUE Enumerate(LPGPPAGE page, GPCHILDLISTPROC lpfn, bool graphsOnly) {
  if (!lpfn) return 0;
  for (WORD child : GPListKeys(page->hChildren)) {
    if (graphsOnly && TypeOf(child) != GPOT_GRAPH) continue;
    if (GPVALUE r = lpfn(H(child), 0, 0, page->header.dwUser)) return r;
  }
  return 0;
}

}  // namespace

LONG GPIndexOfChild(HLOCAL list, WORD child) {
  Position p = {child, 0, false, 0};
  return ListEnum(list, FindIndex, reinterpret_cast<LONG_PTR>(&p)) ? p.index : -1;
}

WORD GPChildAt(HLOCAL list, LONG index) {
  if (index < 0) return 0;
  Position p = {0, index, false, 0};
  ListEnum(list, FindAt, reinterpret_cast<LONG_PTR>(&p));
  return p.found;
}

WORD GPRemovePageChild(LPGPPAGE page, WORD h) {
  h = DefaultChild(page, h);
  if (!IsChild(page, h)) return GPERR_BADVALUE;
  Set(h, SOA_MARK, 0);
  DeleteElement(&page->hChildren, h);
  if (h == page->hCurrentGraph) {
    GraphByIndex(page, 0);
  } else if (h == page->hCurrentObject) {
    page->hCurrentObject = 0;
    WORD first = GPChildAt(page->hChildren, 0);
    MakeCurrent(page, first ? first : page->hCurrentGraph);
  }
  if (h == page->hSelected) RepairSelected(page);
  return 0;
}

BOOL GPPageChildGet(LPGPPAGE page, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  const auto number = reinterpret_cast<std::uintptr_t>(lpArg);
  switch (wAttr) {
    case SPA_ENUMGRAPHS:
      *result = Enumerate(page, reinterpret_cast<GPCHILDLISTPROC>(lpArg), true);
      return TRUE;
    case SPA_SELECTONLY:
      *result = page->hSelected ? Get(page->hSelected, SOA_SELECTEDHANDLE) : 0;
      return TRUE;
    case SPA_GRAPHBYINDEX:
      *result = GraphAt(page, LONG(number));
      return TRUE;
    case SPA_GRAPHBYNAME:
      *result = lpArg ? GraphByName(page, static_cast<LPCSTR>(lpArg)) : GPERR_BADVALUE;
      return TRUE;
    case SPA_SELECTEDCOUNT:
      *result = GPCountSelectedChildren(page->hChildren);
      return TRUE;
    case SPA_CHILDBYINDEX:
      *result = GPChildAt(page->hChildren, LONG(short(LOWORD(number))));
      return TRUE;
    case SPA_INDEXOFCHILD:
      *result = Number(DWORD(GPIndexOfChild(page->hChildren, WORD(number))));
      return TRUE;
    case SPA_SELECTION:
      *result = page->hSelected;
      return TRUE;
    case SPA_CHILDLIST:
      *result = static_cast<WORD>(page->hChildren);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL GPPageChildSet(LPGPPAGE page, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                    WORD FAR* request) {
  const WORD low = LOWORD(static_cast<DWORD>(value));
  bool redraw = true;
  switch (wAttr) {
    case SPA_ADDCHILD:
      *result = AddChild(page, low);
      break;
    case SPA_DELETECHILD:
      *result = DeleteChild(page, low);
      break;
    case SPA_CURRENT:
      *result = MakeCurrent(page, low);
      redraw = false;
      break;
    case SPA_ENUMGRAPHS:
    case SPA_CHILDREN:
      *result = Enumerate(page, reinterpret_cast<GPCHILDLISTPROC>(value), wAttr == SPA_ENUMGRAPHS);
      redraw = false;
      break;
    case SPA_SELECTADD:
      // As with a single selection, only the page's own children.
      if (low && !IsChild(page, low)) {
        *result = GPERR_BADVALUE;
      } else if (low) {
        Set(low, SOA_SELECTED, 1);
        Notify(page, low);
        page->hSelected = low;
      }
      redraw = false;
      break;
    case SPA_DESELECT:
      *result = Deselect(page, low);
      redraw = false;
      break;
    case SPA_SELECTONLY:
      *result = SelectOnly(page, low);
      redraw = false;
      break;
    case SPA_GRAPHBYINDEX:
      *result = GraphByIndex(page, LONG(static_cast<DWORD>(value)));
      break;
    case SPA_GRAPHBYNAME: {
      WORD graph = value ? GraphByName(page, reinterpret_cast<LPCSTR>(value)) : 0;
      *result = graph ? MakeCurrent(page, graph) : GPERR_BADVALUE;
      break;
    }
    case SPA_GROUP:
      GPGroupSelection(page);
      break;
    case SPA_UNGROUP:
      GPUngroupSelection(page);
      break;
    case SPA_TOFRONT:
      GPBringSelectionToFront(page);
      break;
    case SPA_TOBACK:
      GPSendSelectionToBack(page);
      break;
    case SPA_REMOVEALL:
      *result = RemoveAll(page, value);
      break;
    case SPA_REMOVECHILD:
      *result = GPRemovePageChild(page, low);
      break;
    case SPA_REMOVEGRAPH:
      *result = RemoveGraph(page, low);
      break;
    case SPA_DELETEGRAPH:
      *result = DeleteGraph(page, low, request);
      return TRUE;
    case SPA_ALIGNSELECTION:
    case SPA_ALIGNTOPAGE:
      *result = Align(page, value, wAttr == SPA_ALIGNTOPAGE);
      break;
    case SPA_DUPLICATE:
      *result = Duplicate(page, low);
      break;
    case SPA_SELECTION:
      // Checked, so that the selected object is always a child or 0.
      if (!low || IsChild(page, low)) page->hSelected = low;
      redraw = false;
      break;
    case SPA_DISCARD:
      *result = Discard(page, low);
      break;
    // The selection-drawing ids go to the selected children.
    case SOA_DRAWOUTLINE:
    case SOA_DRAG:
    case SOA_DRAWSHAPE:
      GPSetOnSelection(&page->header, wAttr, value);
      redraw = false;
      break;
    case SOA_DRAWHANDLES:
      // Handles are drawn inverting: the selected object's second drawing
      // and its filled set leave it with filled handles, the others hollow.
      if (page->hSelected) {
        GPSetOnSelection(&page->header, SOA_DRAWHANDLES, value);
        Set(page->hSelected, SOA_DRAWHANDLES, value);
        Set(page->hSelected, SOA_FILLHANDLES, value);
      }
      redraw = false;
      break;
    case SOA_GRABHANDLE: {
      GPVALUE code = value;
      if (page->hSelected)
        code |= Get(page->hSelected, SOA_GRABHANDLE, reinterpret_cast<LPVOID>(value));
      GPSetOnSelection(&page->header, SOA_GRABHANDLE, code);
      redraw = false;
      break;
    }
    case SOA_NOTIFY:
      if (page->hSelected) *result = Set(page->hSelected, SOA_NOTIFY, value);
      redraw = false;
      break;
    default:
      return FALSE;
  }
  if (!redraw) *request = 0;
  return TRUE;
}
