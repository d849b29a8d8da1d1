// The specification blocks of a plot record: colours, line styles, fills,
// bar widths and function lines, each set on the plot through the import's
// setter.
#ifndef INKOVA_PAGE_PLOT_SPECS_H
#define INKOVA_PAGE_PLOT_SPECS_H

#include "page_import.h"

namespace inkova {

// A colour specification (17 bytes) as the fill of the plot and of its
// symbols.
void SetRWGFill(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
// The same block as the bars' colour and as the line's colour.
void SetRWGBarColour(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
void SetRWGLineColour(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
// A line-style specification (19 bytes).
void SetRWGLineStyle(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
// A fill specification (24 bytes).
void SetRWGFillSpec(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
// A bar-width specification (20 bytes).
void SetRWGBarWidth(const RWGImport& im, HGLOBAL plot, const BYTE* spec);
// A function line block (26 bytes); 1 when it was set, 0 when not enabled.
WORD SetRWGFunctionLine(const RWGImport& im, HGLOBAL plot, const BYTE* block, bool negate);

}  // namespace inkova

#endif
