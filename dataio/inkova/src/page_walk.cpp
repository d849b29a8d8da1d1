// The page import's walk: the page record, the page's graphs and drawing
// objects, and the lists inside each graph.
#include "page_walk.h"

#include <lorva.h>
#include <rwtranslate.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "inkova_internal.h"
#include "page_plot.h"

namespace inkova {
namespace {

constexpr WORD kBadArguments = 0x8801, kCannotOpen = 0x8802;
constexpr UINT kSetPageAttribute = 0x0501;
constexpr size_t kVersionAt = 34, kVersionBytes = 7;

using GraphRecord = std::array<BYTE, kRWGraphSize>;
using DrawingRecord = std::array<BYTE, kRWDrawingSize>;

// The store's records are read raw; a Macintosh record is translated from
// a copy of it into the PC layout, then brought to the current version.
WORD ReadGraph(RWGStore& store, int version, WORD slot, GraphRecord& g) {
  // A failed read returns its code before either translation, so g may be used only when the
  // result is 0.
  if (WORD r = ReadRWGSlot(store, kRWGClassGraph, slot, g.data(), g.size())) return r;
  if (store.mac) {
    const GraphRecord mac = g;
    TranslateMacGraph(g, mac);
  }
  TranslateOldGraph(version, g);
  return 0;
}

WORD ReadDrawing(RWGStore& store, int version, WORD slot, DrawingRecord& d) {
  if (WORD r = ReadRWGSlot(store, kRWGClassDrawing, slot, d.data(), d.size())) return r;
  if (store.mac) {
    const DrawingRecord mac = d;
    TranslateMacDrawing(d, mac, version);
  }
  TranslateOldDrawing(version, d);
  return 0;
}

void SetArea(const RWGImport& im, HGLOBAL graph, const RECT16& r) {
  im.set(graph, SOA_EXTENT, RWGPointer(&r));
}

// Sets the area first, then what belongs to the type. ImportRWGGraph has already refused types
// other than 0, 1 and 2, so the last branch is type 2.
void SetGraphArea(const RWGImport& im, HGLOBAL graph, WORD type, const BYTE* g) {
  // The origin is widened to LONG so that adding the extent cannot wrap before RWGPosition
  // converts it: 30000 plus 10000 stays 40000.
  const LONG x = RWGShort(g + 30), y = RWGShort(g + 32);
  const POINT16 c1 = RWGPosition(im.size, x, y);
  const POINT16 c2 = RWGPosition(im.size, x + RWGShort(g + 34), y + RWGShort(g + 36));
  const RECT16 area = {c1.x, c2.y, c2.x, c1.y};
  if (type == 0) {
    SetArea(im, graph, area);
    im.set(graph, 0x230, g[44]);
    im.set(graph, 0x210, RWGColourBlock(g + 50));
  } else if (type == 1) {
    // A pie fills a square a little inside the smaller half of its area.
    const LONG hw = (LONG(area.right) - area.left) / 2, hh = (LONG(area.top) - area.bottom) / 2;
    // With half sizes 1000 and 600, s starts at 600 and loses 120, leaving 480. Around a centre of
    // (1000, 600) the square then runs from 520 to 1480 across and from 120 to 1080 upwards.
    LONG s = std::min(hw, hh);
    s -= s / 5;
    const LONG cx = area.left + hw, cy = area.bottom + hh;
    const RECT16 square = {RWGHold16(cx - s), RWGHold16(cy + s), RWGHold16(cx + s),
                           RWGHold16(cy - s)};
    SetArea(im, graph, square);
  } else {
    SetArea(im, graph, area);
    im.set(graph, 0x204, RWGSigned(RWGWholeNumber(RWGDouble(g + 64) * 10)));
    im.set(graph, 0x205, RWGSigned(RWGWholeNumber(RWGDouble(g + 48) * 10)));
    im.set(graph, 0x206, RWGSigned(RWGWholeNumber(RWGDouble(g + 88) * 10)));
    const WORD bits = RWGWord(g + 46);
    im.set(graph, 0x230, (bits & 0x03) != 0);
    im.set(graph, 0x210, RWGColourBlock(g + 184));
    im.set(graph, 0x231, (bits & 0x30) != 0);
    im.set(graph, 0x212, RWGColourBlock(g + 156));
    im.set(graph, 0x232, (bits & 0x06) != 0);
    im.set(graph, 0x214, RWGColourBlock(g + 128));
    // The bytes at 213 and 214 go to one of two attribute pairs, and the other pair is cleared.
    // With byte 212 at 0 they land in 0x242 and 0x243 while 0x240 and 0x241 become 0; with another
    // value the pairs change places.
    const bool second = g[212] == 0;
    im.set(graph, second ? 0x240 : 0x242, 0);
    im.set(graph, second ? 0x241 : 0x243, 0);
    im.set(graph, second ? 0x242 : 0x240, g[213]);
    im.set(graph, second ? 0x243 : 0x241, g[214]);
  }
}

// Sets two lines of one axis, each from its own flag byte, part, bit and block. The size_t
// arguments are offsets into g, and a null axis is passed over, so callers need not check for one.
void SetAxisLines(const RWGImport& im, HGLOBAL axis, const BYTE* g, size_t flagA, size_t flagB,
                  WORD partA, WORD bitA, size_t blockA, WORD partB, WORD bitB, size_t blockB) {
  if (!axis) return;
  SetRWGAxisLine(im, axis, g[flagA], partA, bitA, g + blockA);
  SetRWGAxisLine(im, axis, g[flagB], partB, bitB, g + blockB);
}

// The word at 46 is an axis number here but a set of bits in a type 2 record, so this must run for
// type 0 only. A number that finds no axis node leaves that axis alone and fails nothing.
void Set2DAxisLines(const RWGImport& im, const BYTE* g) {
  const RWGAxisNode* first = FindRWGAxis(im, RWGWord(g + 46));
  const RWGAxisNode* second = FindRWGAxis(im, RWGWord(g + 48));
  if (first) SetAxisLines(im, first->axis, g, 51, 53, 4, 16, 56, 5, 32, 60);
  if (second) SetAxisLines(im, second->axis, g, 52, 54, 4, 16, 64, 5, 32, 68);
}

void Set3DAxisLines(const RWGImport& im, HGLOBAL graph, const BYTE* g) {
  const HGLOBAL plot = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(graph, 0x24B, nullptr));
  if (!plot) return;
  HGLOBAL axes[3];
  for (WORD n = 0; n < 3; ++n) {
    // The graph's attribute 0x308 selects the axis that the plot's 0x309 then answers with, so
    // each read must follow its own selection. The selection counts from 1: n = 0 asks for axis 1.
    im.set(graph, 0x308, n + 1);
    axes[n] = HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(plot, 0x309, nullptr));
  }
  const HGLOBAL x = axes[0], y = axes[1], z = axes[2];
  SetAxisLines(im, x, g, 185, 187, 4, 16, 190, 5, 32, 194);
  SetAxisLines(im, y, g, 186, 188, 4, 16, 198, 5, 32, 202);
  SetAxisLines(im, x, g, 185, 187, 7, 64, 190, 8, 128, 194);
  SetAxisLines(im, z, g, 186, 188, 4, 16, 198, 5, 32, 202);
  SetAxisLines(im, y, g, 185, 187, 7, 64, 190, 8, 128, 194);
  SetAxisLines(im, y, g, 186, 188, 7, 64, 198, 8, 128, 202);
}

}  // namespace

// Compares the tag as a whole string; the extra zero byte in the buffer ends it even when all
// seven bytes are used. RW410 gives 2 and RW500 gives 10. The translators take this index, so the
// order of the tags must not change.
int RWGVersionIndex(const BYTE* header) {
  static constexpr const char* kTags[] = {"",      "RW400", "RW410", "RW411",  "RW490", "RW491",
                                          "RW492", "RW493", "RW494", "RW50B1", "RW500", ""};
  char tag[kVersionBytes + 1] = {};
  std::memcpy(tag, header + kVersionAt, kVersionBytes);
  for (int i = 0; i < int(std::size(kTags)); ++i)
    if (std::strcmp(tag, kTags[i]) == 0) return i;
  return 12;
}

WORD ImportRWGGraph(RWGImport& im, RWGStore& store, int version, BYTE* g) {
  const WORD type = RWGWord(g + 40);
  WORD modelType;
  // The type is mapped before anything is created, so an unknown one leaves no graph on the page.
  // The two numberings differ: stored type 1 becomes 3, while stored type 2 stays 2.
  switch (type) {
    case 0: modelType = 1; break;
    case 1: modelType = 3; break;
    case 2: modelType = 2; break;
    default: return kRWGUnknownGraphType;
  }
  HGLOBAL graph = GPCREATEGRAPH(im.page);
  if (!graph) return kRWGGraphNotCreated;
  // Until the page accepts the graph as its child, this function alone holds it, so a refusal has
  // to delete it here.
  if (im.set(im.page, SPA_ADDCHILD, GPVALUE(WORD(graph))) != 0) {
    GPDELETEOBJECTDIRECT(graph);
    return kRWGGraphNotAdded;
  }
  im.graph = graph;
  // The same im serves the whole page, so the plot handle of an earlier graph must not carry over
  // into this one.
  im.plot = HGLOBAL();
  im.set(graph, 0x201, modelType);
  // The graph's name is the text the record starts with; it ends before
  // the list link at the latest.
  char name[27] = {};
  std::memcpy(name, g, 26);
  im.set(graph, 0x200, RWGPointer(name));
  im.set(graph, 0x207, 0);
  im.set(graph, SOA_COLOR, kRWGNoColour);
  SetGraphArea(im, graph, type, g);

  DrawingRecord d;
  // Links of other classes return 0 and are skipped. A failure ends the walk and also skips the
  // axis lines below, but the graph stays on the page with what it has so far.
  const WORD r = WalkRWGLinks(store, RWGWord(g + 26), [&](const RWGLink& link) -> WORD {
    if (link.objectClass == kRWGClassPlot || link.objectClass == kRWGClassOldPie)
      return ImportRWGPlotSlot(im, store, version, link.slot, g);
    if (link.objectClass != kRWGClassDrawing) return 0;
    if (WORD e = ReadDrawing(store, version, link.slot, d)) return e;
    return ImportRWGDrawing(im, d.data(), g);
  });
  if (r) return r;
  if (type == 0) Set2DAxisLines(im, g);
  else if (type == 2) Set3DAxisLines(im, graph, g);
  return 0;
}

WORD WalkRWGPage(RWGImport& im, RWGStore& store, int version, WORD firstLink) {
  GraphRecord g;
  DrawingRecord d;
  return WalkRWGLinks(store, firstLink, [&](const RWGLink& link) -> WORD {
    if (link.objectClass == kRWGClassGraph) {
      if (WORD e = ReadGraph(store, version, link.slot, g)) return e;
      return ImportRWGGraph(im, store, version, g.data());
    }
    if (link.objectClass == kRWGClassDrawing) {
      if (WORD e = ReadDrawing(store, version, link.slot, d)) return e;
      // The null record marks an object that lies on the page itself; for one inside a graph,
      // ImportRWGGraph passes the graph's record.
      return ImportRWGDrawing(im, d.data(), nullptr);
    }
    return 0;
  });
}

WORD ImportRWGPage(HWND owner, HWND pageWindow, HWND worksheet, LPCSTR path,
                   LPCSTR tableFolder) {
  if (!pageWindow || !worksheet)
    return ReportRWGError(owner ? owner : pageWindow ? pageWindow : worksheet, kBadArguments,
                          nullptr);
  RWFileHandle* h = nullptr;
  BYTE header[RW_HEADER_SIZE];
  if (!path || RWOpen(&h, path, header, 0)) return ReportRWGError(owner, kCannotOpen, nullptr);
  return ImportRWGPageFrom(owner, h, header, {pageWindow, HGLOBAL()}, worksheet, tableFolder);
}

WORD ImportRWGPageFrom(HWND owner, RWFileHandle* h, const BYTE* header,
                       const RWGPageTarget& target, HWND worksheet, LPCSTR tableFolder) {
  RWGStore store;
  std::array<BYTE, kRWPageSize> page{};
  // ReportRWGError closes the handle it is given, so these early returns must not call RWClose as
  // well.
  if (WORD r = OpenRWGStore(store, h)) return ReportRWGError(owner, r, h);
  if (WORD r = ReadRWGSlot(store, kRWGClassPage, 0, page.data(), page.size()))
    return ReportRWGError(owner, r, h);
  // A Macintosh page's colours are mapped through the tables beside the
  // plug-in, held for this call only.
  struct Tables {
    bool loaded = false;
    ~Tables() {
      if (loaded) RWFreeColourTables();
    }
  } tables;
  if (store.mac) {
    char folder[260] = "";
    if (tableFolder) {
      lstrcpyn(folder, tableFolder, sizeof folder);
    } else if (GetModuleFileName(g_inkovaInstance, folder, sizeof folder) > 0) {
      if (char* slash = std::strrchr(folder, '\\')) *slash = 0;
    }
    RWLoadColourTables(folder);
    tables.loaded = true;
  }
  const int version = RWGVersionIndex(header);
  TranslateOldPage(version, page);
  if (store.mac) {
    // Turns the words at 0 and 2 from high byte first to low byte first: bytes 01 02, meaning 258,
    // become 02 01. The walk starts from the first of them. The size and colour words are not
    // swapped, so the next block has to leave a Macintosh page out.
    std::swap(page[0], page[1]);
    std::swap(page[2], page[3]);
  }

  RWGImport im;
  im.worksheet = worksheet;
  im.page = target.page;
  const HWND window = target.window;
  // The page's own attributes, through its window when it has one.
  const auto setPage = [&](WORD id, GPVALUE value) {
    if (window) SendMessage(window, kSetPageAttribute, id, LPARAM(value));
    else GPSETOBJECTATTRIBUTEDIRECT(im.page, id, value);
  };
  const WORD width = RWGWord(page.data() + 10), height = RWGWord(page.data() + 12);
  if (width && height && !store.mac) {
    im.size = {LONG(width), LONG(height)};
    setPage(0x101, RWGSigned(RWGLength(width)));
    setPage(0x102, RWGSigned(RWGLength(height)));
    setPage(SOA_COLOR, RWGColour(RWGWord(page.data() + 4)));
  }
  // From here on the window's page replaces target.page; a target without a window must have
  // brought its own.
  if (window) im.page = HGLOBAL(SendMessage(window, GPM_PAGEHANDLE, 0, 0));
  if (!im.page) {
    RWClose(h);
    return kRWGNoPage;
  }
  // The page redraws once, when the walk is over. A failure inside the walk
  // leaves what was built and is returned, so a damaged page is not taken
  // for a whole one; the reader's failures have texts and are shown.
  if (window) SendMessage(window, GPM_HOLDUPDATE, 1, 1);
  const WORD r = WalkRWGPage(im, store, version, RWGWord(page.data()));
  if (window) SendMessage(window, GPM_HOLDUPDATE, 0, 1);
  FreeRWGAxes(im);
  // The handle is closed once on either path: for the reader's codes through ReportRWGError, for
  // other results, success included, through RWClose.
  if (r >= RWG_CANT_OPEN && r <= RWG_MAC_ONLY) return ReportRWGError(owner, r, h);
  RWClose(h);
  return r;
}

}  // namespace inkova
