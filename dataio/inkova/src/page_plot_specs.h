// The setting blocks of a plot record: colours, line styles, fills,
// bar widths and function lines, each set on the plot through the import's
// setter.
#ifndef INKOVA_PAGE_PLOT_SPECS_H
#define INKOVA_PAGE_PLOT_SPECS_H

#include "page_import.h"

namespace inkova {

// A colour setting block (17 bytes) as the fill of the plot and of its
// symbols.
void SetRWGFill(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// The same block as the bars' colour and as the line's colour.
void SetRWGBarColour(const RWGImport& im, HGLOBAL plot, const BYTE* block);
void SetRWGLineColour(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// A line-style setting block (19 bytes).
void SetRWGLineStyle(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// A fill setting block (24 bytes).
void SetRWGFillBlock(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// A bar-width setting block (20 bytes).
void SetRWGBarWidth(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// A function line block (26 bytes); 1 when it was set, 0 when not enabled.
WORD SetRWGFunctionLine(const RWGImport& im, HGLOBAL plot, const BYTE* block, bool negate);
// A mean line block (16 bytes); 1 when it was set, 0 when not enabled.
WORD SetRWGMeanLine(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// A symbol setting block (26 bytes). A symbol code the model has no shape
// for is written as a one-character text into row 0 of a new worksheet
// column, from which the symbols are then taken.
void SetRWGSymbol(const RWGImport& im, HGLOBAL plot, const BYTE* block);
// An error setting block (40 bytes) for dimension 1 (x) or 2 (y); flags
// bit 0 and bit 1 say which dimensions the plot's data shares (see
// RWGPlotFlags). The bars are set on every tuple the plot has.
void SetRWGErrorBars(const RWGImport& im, HGLOBAL plot, const BYTE* block, WORD dimension,
                     WORD flags);

}  // namespace inkova

#endif
