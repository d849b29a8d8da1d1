// What the plot's sources share: the record's tuple list and data format,
// the preparation of children, and the style, fit and statistics ids.
#ifndef GP_PLOT_PARTS_H
#define GP_PLOT_PARTS_H

#include <gp_model.h>

inline LPGPPLOT GPPlot(LPGPOBJECT rec) { return reinterpret_cast<LPGPPLOT>(rec); }
inline GPVALUE GPPlotSetOn(WORD h, WORD id, GPVALUE v) {
  return h ? GPSETOBJECTATTRIBUTEDIRECT(GPHandle(h), id, v) : 0;
}
inline GPVALUE GPPlotGetOn(WORD h, WORD id, LPVOID p = nullptr) {
  return h ? GPGETOBJECTATTRIBUTEDIRECT(GPHandle(h), id, p) : 0;
}

// Tuples: 0x306 (0 makes one), 0x307, the positions and count renumbered,
// and the current tuple's coordinate put on the plot's dimension.
GPVALUE GPPlotAddTuple(LPGPOBJECT rec, WORD tuple);
GPVALUE GPPlotDeleteCurrentTuple(LPGPOBJECT rec);
// A tuple another owner took leaves the list.
void GPPlotReleaseTuple(LPGPOBJECT rec, WORD tuple);
void GPPlotRenumberTuples(LPGPOBJECT rec);
void GPPlotSelectCoordinate(LPGPOBJECT rec);
// The data format's source kinds written into the tuple.
void GPPlotApplyFormat(LPGPOBJECT rec, WORD tuple);
// 0x340: 0, 0x8D04 for a format the type refuses (nothing changes).
GPVALUE GPPlotSetDataFormat(LPGPOBJECT rec, WORD format, WORD FAR* request);
// Generic 189 on a plot.
void GPPlotPrepareChild(LPGPOBJECT rec, WORD child);

// The fit and band functions of a plot made without a template: 0, or
// 0x8D05 with those made left in the record for the caller to delete.
WORD GPPlotCreateFunctions(LPGPOBJECT rec);
// The style, fit, band, bounds and automatic-symbol ids: TRUE when handled.
BOOL GPPlotStyleSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                    WORD FAR* request);
BOOL GPPlotStyleGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result);

// The plot's own Get and Set (the type's switches).
BOOL GPPlotGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result);
BOOL GPPlotSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request);

#endif  // GP_PLOT_PARTS_H
