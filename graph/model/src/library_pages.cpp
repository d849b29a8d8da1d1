// The library's own pages and tables: the hidden clipboard page, one
// "Defaults" page per client instance holding the objects new drawing
// objects are copied from, the stock colours with the automatic cycle, and
// the scratch worksheet of the statistics.
#include <gp_model.h>
#include <tabrin.h>

#include "testing_seams.h"

namespace {

// One copy for the whole library.
struct LibraryPages {
  WORD clipboard = 0;
  HLOCAL defaults;  // key: instance; data: page, then use count
  short excluded = 0;
  WORD scratch = 0;
  bool worksheetsStarted = false;  // our own INITDATAWS is held
};
LibraryPages g_library;

WORD Key(HINSTANCE instance) { return static_cast<WORD>(instance); }

}  // namespace

// Blue and Dk Blue are the blues their names say.
const COLORREF GPStockColors[17] = {
    0xFF000000, 0x00000000, 0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x0000FFFF,
    0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00C0C0C0, 0x00000080, 0x00008000,
    0x00008080, 0x00800000, 0x00800080, 0x00808000, 0x00808080,
};

// --- Clipboard page -----------------------------------------------------------

BOOL GPCreateLibraryClipboardPage(HINSTANCE) {
  if (g_library.clipboard) return FALSE;
  g_library.clipboard = GPWord(GPCREATEPAGE(HWND(), "Page Clipboard"));
  return g_library.clipboard != 0;
}

// A page that cannot be deleted stays registered.
BOOL GPDestroyLibraryClipboardPage(HINSTANCE) {
  if (g_library.clipboard && GPDeletePage(GPHandle(g_library.clipboard)) != 0) return FALSE;
  g_library.clipboard = 0;
  return TRUE;
}

GPVALUE GPSetClipboardPageAttribute(WORD wAttr, GPVALUE value) {
  return g_library.clipboard ? GPSETPAGEATTRIBUTEDIRECT(GPHandle(g_library.clipboard), wAttr, value)
                             : 0;
}

HGLOBAL GPClipboardPage(void) { return GPHandle(g_library.clipboard); }

BOOL GPEmptyClipboardPage(void) {
  if (!g_library.clipboard) return FALSE;
  GPSETPAGEATTRIBUTEDIRECT(GPHandle(g_library.clipboard), SPA_REMOVEALL, 0);
  return TRUE;
}

// --- Defaults pages -----------------------------------------------------------

extern "C" {

HGLOBAL GPCREATEDEFAULTS(HINSTANCE hInstance) {
  DWORD entry = 0;
  if (ListGetData(g_library.defaults, Key(hInstance), &entry)) {
    ListSetData(g_library.defaults, Key(hInstance), MAKELONG(LOWORD(entry), HIWORD(entry) + 1));
    return GPHandle(LOWORD(entry));
  }
  if (!AppendListElement(&g_library.defaults, Key(hInstance), sizeof(DWORD))) return HGLOBAL();
  HGLOBAL page = GPNewPage(HWND(), "Defaults", HGLOBAL());
  if (!page) {
    DeleteElement(&g_library.defaults, Key(hInstance));
    return HGLOBAL();
  }
  ListSetData(g_library.defaults, Key(hInstance), MAKELONG(GPWord(page), 0));
  for (WORD type : {GPOT_SOLID, GPOT_LINE, GPOT_TEXT}) {
    HGLOBAL child = GPCreateTypedObject(page, type, HGLOBAL(), 0);
    // An object the page cannot take would be nobody's.
    if (child && GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(child))) == GPERR_NOMEMORY)
      GPDELETEOBJECTDIRECT(child);
  }
  return page;
}

WORD GPDESTROYDEFAULTS(HINSTANCE hInstance) {
  DWORD entry = 0;
  if (!ListGetData(g_library.defaults, Key(hInstance), &entry)) return 0;
  if (HIWORD(entry) == 0) {
    DeleteElement(&g_library.defaults, Key(hInstance));
    return GPDeletePage(GPHandle(LOWORD(entry)));
  }
  ListSetData(g_library.defaults, Key(hInstance), MAKELONG(LOWORD(entry), HIWORD(entry) - 1));
  return 0;
}

HGLOBAL GPGETDEFAULTSHANDLE(HINSTANCE hInstance) {
  DWORD entry = 0;
  return ListGetData(g_library.defaults, Key(hInstance), &entry) ? GPHandle(LOWORD(entry))
                                                                 : HGLOBAL();
}

// The page handle doubles as the defaults handle.
HGLOBAL GPDEFAULTSPAGEHANDLE(HGLOBAL hDefaults) { return hDefaults; }

}  // extern "C"

// --- Stock colours ------------------------------------------------------------

short GPStockColorIndex(COLORREF colour) {
  for (short i = 0; i < 17; ++i)
    if (GPStockColors[i] == colour) return i;
  return -1;
}

COLORREF GPAutoColor(short n) {
  if (n <= 0) return GPStockColors[0];
  int m = g_library.excluded ? 15 : 16;
  int k = (n - 1) % m + 1;
  if (g_library.excluded && k >= g_library.excluded) ++k;
  return GPStockColors[k];
}

COLORREF GPExcludeStockColor(COLORREF colour) {
  short previous = g_library.excluded;
  short index = GPStockColorIndex(colour);
  if (index >= 0) g_library.excluded = index;
  return GPStockColors[previous];
}

COLORREF GPStockColorStep(COLORREF colour, short step) {
  if (colour == GPStockColors[0]) return colour;
  return GPAutoColor(short(GPStockColorIndex(colour) + step));
}

// --- Scratch worksheet --------------------------------------------------------

BOOL GPOpenWorksheetSession(HINSTANCE hInstance) {
  if (g_library.scratch) return TRUE;
  if (!INITDATAWS(hInstance)) return FALSE;
  g_library.worksheetsStarted = true;
  g_library.scratch = DWOPENWORKSHEET(nullptr, 0, DWF_EXCLUSIVE | DWF_MUSTBENEW);
  if (!g_library.scratch) {
    SHUTDOWNDATAWS(hInstance);
    g_library.worksheetsStarted = false;
    return FALSE;
  }
  return TRUE;
}

// The worksheet library's use count is the process's: it is stopped only
// when this session started it, never under the program's own worksheets.
void GPCloseWorksheetSession(HINSTANCE hInstance) {
  if (g_library.scratch) DWCLOSEWORKSHEET(g_library.scratch, 0);
  g_library.scratch = 0;
  if (g_library.worksheetsStarted) SHUTDOWNDATAWS(hInstance);
  g_library.worksheetsStarted = false;
}

WORD GPScratchWorksheet(void) { return g_library.scratch; }

namespace lorva::testing {
void ResetLibraryPages() { g_library = LibraryPages(); }
HGLOBAL ClipboardPage() { return GPHandle(g_library.clipboard); }
}  // namespace lorva::testing
