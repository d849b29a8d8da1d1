// The owner's colour table: one colour, free while it holds RTF_FREECOLOR.
#include <texlo.h>

namespace {

bool InUse(const RTFColorTable* table) { return table->color != RTF_FREECOLOR; }

}  // namespace

extern "C" {

// Resetting mergeIndex along with the colour lets RTFADDCOLORTOBEMERGED claim the entry again.
short RTFCLEARCOLORTABLE(RTFColorTable* table) {
  if (!table) return 0;
  table->color = RTF_FREECOLOR;
  table->mergeIndex = RTF_NOMERGE;
  return 0;
}

// Returns 0, the index of the only entry, or -1. A free table matches no colour, not even
// RTF_FREECOLOR itself.
short RTFLOOKUPCOLOR(RTFColorTable* table, COLORREF color) {
  return table && InUse(table) && table->color == color ? 0 : -1;
}

short RTFADDCOLOR(RTFColorTable* table, COLORREF color) {
  if (!table || InUse(table)) return -1;
  table->color = color;
  return 0;
}

short RTFLOOKUPORADDCOLOR(RTFColorTable* table, COLORREF color) {
  return RTFLOOKUPCOLOR(table, color) == 0 ? 0 : RTFADDCOLOR(table, color);
}

// The entry stands for one incoming number only: once mergeIndex is set, a further call returns
// -1, even for the same colour, until the table is cleared.
short RTFADDCOLORTOBEMERGED(RTFColorTable* table, COLORREF color, short mergeIndex) {
  if (RTFLOOKUPORADDCOLOR(table, color) != 0 || table->mergeIndex != RTF_NOMERGE) return -1;
  table->mergeIndex = mergeIndex;
  return 0;
}

short RTFLOOKUPCOLORINDEX(RTFColorTable* table, short mergeIndex) {
  return table && table->mergeIndex == mergeIndex ? 0 : -1;
}

}  // extern "C"
