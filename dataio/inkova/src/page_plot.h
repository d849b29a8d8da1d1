// Plots of the page's graphs: the dispatch by graph type and plot kind,
// the two-dimensional, three-dimensional and pie plots, their columns, and
// the axes their lists name.
#ifndef INKOVA_PAGE_PLOT_H
#define INKOVA_PAGE_PLOT_H

#include "page_import.h"
#include "page_store.h"

namespace inkova {

// What a two-dimensional plot's data shares, from its column block's
// format: bit 0 one x column for all tuples (formats 5 and 8), bit 1 one y
// column (formats 6 and 7).
WORD RWGPlotFlags(const BYTE* plot);

// The tuples of a two-dimensional plot from its column block.
void SetRWGColumns(const RWGImport& im, HGLOBAL plot, const BYTE* record, WORD flags);

// Builds the plot of a 536-byte plot record (current PC layout) on the
// current graph, whose record is graph, with the axes its list names. 0, or
// a page import code or reader code; a plot the graph refuses is deleted.
WORD ImportRWGPlot(RWGImport& im, RWGStore& store, int version, const BYTE* plot, BYTE* graph);

// Reads the plot in a slot (an old pie graph's from its own class),
// brings it into the current PC layout and builds it.
WORD ImportRWGPlotSlot(RWGImport& im, RWGStore& store, int version, WORD slot, BYTE* graph);

}  // namespace inkova

#endif
