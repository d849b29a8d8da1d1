// What one page import carries from object to object: the setter every
// builder goes through, the page the objects hang from and its size.
#ifndef INKOVA_PAGE_IMPORT_H
#define INKOVA_PAGE_IMPORT_H

#include "page_convert.h"
#include "page_text.h"

namespace inkova {

// Page import codes; they have no texts and are never shown.
constexpr WORD kRWGUnknownGraphType = 0x8881;
constexpr WORD kRWGGraphNotCreated = 0x8882;
constexpr WORD kRWGGraphNotAdded = 0x8883;
constexpr WORD kRWGNoPage = 0x8884;
constexpr WORD kRWGAxisNotCreated = 0x8885;
constexpr WORD kRWGAxisNotAdded = 0x8886;
constexpr WORD kRWGUnknownKind = 0x8887;
constexpr WORD kRWGPlotNotCreated = 0x8888;
constexpr WORD kRWGDrawingNotCreated = 0x8889;
constexpr WORD kRWGNotAdded = 0x888A;

struct RWGImport {
  RWGSetProc set = GPSETOBJECTATTRIBUTEDIRECT;
  HGLOBAL page = HGLOBAL();
  RWGPageSize size;
};

// Sets a line's style, width and colour from a 4-byte line block.
void SetRWGLineBlock(const RWGImport& im, HGLOBAL object, const BYTE* block);

// Builds one drawing object (text, line or shape) of a 280-byte record on
// the page; graph is the parent graph's record, or null for the page's own.
// The anchor, with the graph's corner added, is stored back into the record.
// 0, or a page import code with nothing left behind.
WORD ImportRWGDrawing(const RWGImport& im, BYTE* record, const BYTE* graph);

}  // namespace inkova

#endif
