// A number read from a region by the plot stages.
#ifndef LORVA_REGION_REAL_H
#define LORVA_REGION_REAL_H

#include <gp_model.h>

// Value index of the region as a number, or false for a cell that holds
// none (text, blank, missing or no number).
bool GPReadRegionReal(const GPNumberRegion FAR* region, DWORD index, long double& out);

#endif  // LORVA_REGION_REAL_H
