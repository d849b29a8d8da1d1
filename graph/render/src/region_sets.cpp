// What a region set owns: the blocks of its mode-2 regions and its value
// lists.
#include <gp_render.h>

void GPFreeRegionSet(GPRegionSet FAR* set) {
  if (!set) return;
  for (GPNumberRegion& r : set->regions) {
    if (r.dataMode == 2 && r.dataHandle) {
      GlobalFree(GPHandle(r.dataHandle));
      r.dataHandle = 0;
      r.dataMode = 0;
    }
    if (r.constantIsList && r.valueList) {
      GlobalFree(GPHandle(r.valueList));
      r.valueList = 0;
      r.constantIsList = 0;
    }
  }
}
