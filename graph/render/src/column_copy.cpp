// Worksheet columns copied between worksheets when an object joins a page
// bound to another worksheet: each source column is copied once, behind the
// target's last used column, and the map remembers where it went.
#include <gp_render.h>
#include <qz_diag.h>
#include <qz_list.h>

#include "testing_seams.h"

namespace {

// Errors of the worksheet library start here; a column number never does.
constexpr WORD kFirstWorksheetError = DWERR_NOTEMPWS;

bool Applies(const GPColumnMap FAR* map, WORD hdwSource, short column) {
  return map && map->hdwTarget && hdwSource && hdwSource != map->hdwTarget && column != -1;
}

// The target recorded for the source column, when there is one.
bool Recorded(const GPColumnMap FAR* map, short column, short* target) {
  HLOCAL node{};
  if (!FindListElement(map->hPairs, &node, WORD(column), 0) || !node) return false;
  WORD w = 0;
  if (!ListReadData(node, &w, sizeof w)) return false;
  *target = short(w);
  return true;
}

bool Record(GPColumnMap FAR* map, short column, short target) {
  if (!AppendListElement(&map->hPairs, WORD(column), sizeof(WORD))) return false;
  HLOCAL node{};
  if (!FindListElement(map->hPairs, &node, WORD(column), 0) || !node) return false;
  WORD w = WORD(target);
  return ListWriteData(node, &w, sizeof w) != 0;
}

}  // namespace

void GPImportColumns(GPColumnMap FAR* map, WORD hdwSource, short first, short last) {
  lorva::testing::LogRenderCall("GPImportColumns", hdwSource, first, last);
  if (!Applies(map, hdwSource, first)) return;
  const int end = last == -1 ? first : last;
  for (int column = first; column <= end; ++column) {
    short target = 0;
    if (Recorded(map, short(column), &target)) continue;
    WORD lastUsed = DWLASTCOLUMN(HDW(map->hdwTarget));
    if (lastUsed >= kFirstWorksheetError) return;
    target = short(lastUsed + 1);
    if (!Record(map, short(column), target)) return;
    GPCopyWorksheetColumn(HDW(map->hdwTarget), target, HDW(hdwSource), short(column));
  }
}

short GPRemapColumn(GPColumnMap FAR* map, WORD hdwSource, short column) {
  // Tests of the object model may shift every column instead.
  if (short offset = lorva::testing::RemapOffset())
    return column == -1 ? column : short(column + offset);
  short target = column;
  if (Applies(map, hdwSource, column) && Recorded(map, column, &target)) return target;
  return column;
}

WORD GPCopyWorksheetColumn(HDW target, short targetColumn, HDW source, short sourceColumn) {
  DWSETCOLUMNSIZEABSOLUTE(target, WORD(targetColumn), 0);
  if (sourceColumn == -1) return 1;
  WORD rows = DWGETCOLUMNSIZE(source, WORD(sourceColumn));
  if (rows == 0) return 1;
  DWBlock block{};
  WORD e = DWCREATEMEMORYBLOCK(&block, DWB_MEMORY, 0, WORD(sourceColumn), 0, WORD(sourceColumn),
                               WORD(rows - 1), 0);
  if (e) {
    AUXprintf(0, "Create memory block squawked (%d).", int(e));
    return GPERR_NOMEMORY;
  }
  DWBLOCKREF ref = reinterpret_cast<DWBLOCKREF>(&block);
  // A source that cannot be read (its size was an error code) leaves the
  // target empty rather than filled with an unread block. A target that
  // takes the block only in part would pass for the column: that fails
  // whole, the target emptied.
  WORD failure = 0;
  if (DWCOPYDWTOBLOCK(source, ref, 0) == 0) {
    failure = DWOFFSETBLOCK(ref, WORD(targetColumn), 0);
    if (failure == 0) failure = DWCOPYBLOCKTODW(target, ref, 0);
  }
  DWDESTROYBLOCK(ref);
  if (failure) {
    DWSETCOLUMNSIZEABSOLUTE(target, WORD(targetColumn), 0);
    return GPERR_NOMEMORY;
  }
  return 1;
}
