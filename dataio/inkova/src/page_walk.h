// The walk over a page store: the page's list of graphs and drawing
// objects, and each graph's own list.
#ifndef INKOVA_PAGE_WALK_H
#define INKOVA_PAGE_WALK_H

#include "page_import.h"
#include "page_store.h"

namespace inkova {

// The index of a file header's version tag (12 when it names no version
// this import knows).
int RWGVersionIndex(const BYTE* fileHeader);

// Builds the graph of a 484-byte graph record on the page, with the
// drawing objects of its list. 0, or the first failure's code.
WORD ImportRWGGraph(RWGImport& im, RWGStore& store, int version, BYTE* graph);

// Walks the page's object list from its first link, building graphs and
// drawing objects; the first failure ends the walk, and what was built so
// far stays on the page.
WORD WalkRWGPage(RWGImport& im, RWGStore& store, int version, WORD firstLink);

// Rebuilds the page stored in the file in the page window's page, its
// plots' columns looked up in the worksheet window. 0, or the code of the
// first failure: before the walk and the reader's reported to the owner,
// the page import's (which have no texts) returned only.
// A Macintosh file's colours go through the colour tables of tableFolder,
// by default the plug-in's own folder.
WORD ImportRWGPage(HWND owner, HWND pageWindow, HWND worksheet, LPCSTR path,
                   LPCSTR tableFolder = nullptr);

// Where the page is built: a page window (its page asked for, its size
// and updates set through its messages), or a page without a window.
struct RWGPageTarget {
  HWND window;
  HGLOBAL page;
};
// The same over a file already opened (header its file header), which is
// closed on every path.
WORD ImportRWGPageFrom(HWND owner, RWFileHandle* h, const BYTE* header,
                       const RWGPageTarget& target, HWND worksheet, LPCSTR tableFolder);

}  // namespace inkova

#endif
