// Bar geometry of bar, stacked-bar and box plots, computed during plot
// validation into three number regions the plot owns: the widths (value 0
// the smallest gap, value r + 1 the width of point r's bar), the order of
// the positions (value i the point number of the i-th smallest position)
// and the stacks (row r: the positive and the negative running sum of
// point r).
#ifndef GP_VALIDATE_BARS_H
#define GP_VALIDATE_BARS_H

#include <gp_graph.h>
#include <gp_render.h>

#include <vector>

namespace gpvalidate {

// The value ranges plot validation gathers, per dimension.
struct PlotRanges {
  long double dataMin[3], dataMax[3], extMin[3], extMax[3];
};

// The plot's bar regions released and its region set cleared.
void ReleaseBarRegions(GPPlotRecord FAR* plot);

// The three regions for count points, every value the number 0. 0, or
// 0x8D05 with the set cleared.
WORD AllocateBarRegions(GPPlotRecord FAR* plot, DWORD count);

// Every tuple's stacked coordinate raised by the values of the tuples
// before it at the same point number; the tuples' accumulators, ranges and
// fits follow the stacked values. 0 or an error, with the regions released.
WORD StackTuples(GPPlotRecord FAR* plot, const std::vector<WORD>& tuples);

// The order and the widths from the reference tuple (0: none) with count
// points, widening the ranges of the position coordinate. Failures are
// reported on the plot; 0 or the error, with the regions released.
WORD ComputeBarGeometry(LPGPOBJECT plotRecord, WORD referenceTuple, DWORD count, PlotRanges& ranges);

}  // namespace gpvalidate

// The stacking variant of a validated tuple's accumulation (in the tuple
// validation): each point's value adds to the sums of its point number in
// the stacks region and takes the new sum. 0 or the error reported.
WORD GPStackTuple(LPGPOBJECT tuple, GPRegionSet FAR* stacks);

#endif  // GP_VALIDATE_BARS_H
