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

constexpr WORD kRWGNoAxisNode = 0x8803;

// The axes built in this import, newest first, so that plots naming one
// axis slot share its axis.
struct RWGAxisNode {
  RWGAxisNode* next;
  HGLOBAL axis;
  WORD slot;
  WORD orientation;
};

struct RWGImport {
  RWGSetProc set = GPSETOBJECTATTRIBUTEDIRECT;
  HGLOBAL page = HGLOBAL();
  RWGPageSize size;
  HGLOBAL graph = HGLOBAL();  // the graph being built
  HGLOBAL plot = HGLOBAL();   // the plot being built, which its axes join
  HWND worksheet = HWND();    // where the plots' columns are looked up
  RWGAxisNode* axes = nullptr;
};

// The column of a stored column title (at most fieldSize bytes): the low
// word of the worksheet's answer, 0 without a title or a worksheet.
WORD RWGColumnReference(const RWGImport& im, const BYTE* field, size_t fieldSize);

// The axis node of a slot, or null.
RWGAxisNode* FindRWGAxis(const RWGImport& im, WORD slot);
// Frees the axis list (the axes stay on their graphs).
void FreeRWGAxes(RWGImport& im);

// Builds the axis of a 360-byte axis record on the current graph and lists
// it under its slot. 0, or a page import code; 0x8803 when the axis was
// built but could not be listed.
WORD ImportRWGAxis(RWGImport& im, const BYTE* record, WORD slot);

// Shows or hides one line part of an axis; a shown part gets its line block.
void SetRWGAxisLine(const RWGImport& im, HGLOBAL axis, BYTE flag, WORD part, WORD bit,
                    const BYTE* block);

// Sets a line's style, width and colour from a 4-byte line block.
void SetRWGLineBlock(const RWGImport& im, HGLOBAL object, const BYTE* block);

// Builds one drawing object (text, line or shape) of a 280-byte record on
// the page; graph is the parent graph's record, or null for the page's own.
// The anchor, with the graph's corner added, is stored back into the record.
// 0, or a page import code with nothing left behind.
WORD ImportRWGDrawing(const RWGImport& im, BYTE* record, const BYTE* graph);

}  // namespace inkova

#endif
