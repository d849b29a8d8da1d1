// Number regions: a plot's values are asked of the region one at a time,
// by index or by position in its range, from the page's worksheet or from a
// block of cells the region owns. The geometry comes from the tuple's
// attributes and from files, so every position is computed wide and checked
// against the worksheet's and the block's bounds before a cell is touched.
#include <gp_render.h>

#include <cstdint>
#include <cstring>

namespace {

// Turns a request for value i, or for a column and row of the range, into one cell. Walk splits
// the index into offsets, At turns these into a worksheet position, and ReadCell or WriteCell goes
// to the worksheet or the owned block according to the data mode. Kinds other than 8 and 10 are
// computed from the geometry or a constant and touch no cell. The storage functions create, copy
// and release the owned blocks, and the set functions at the end address the first three regions
// of a set.
constexpr DWORD kCellBytes = sizeof(DWCell);

// A count of 0 is taken as 1, which keeps the divisions in Walk from dividing by zero.
WORD Rows(const GPNumberRegion FAR* r) { return r->rowCount ? r->rowCount : 1; }
WORD Columns(const GPNumberRegion FAR* r) { return r->columnCount ? r->columnCount : 1; }

void Number(LPDWCELL cell, long double value) {
  QZREAL real = QZRealFromLongDouble(value);
  DWBUILDNUMERIC(cell, &real);
}

// A worksheet position of the range, computed in 64 bits: a reversed step
// walks back from the last row or column.
struct Position {
  int64_t column;
  int64_t row;
};

// With rows 10 to 14 and a step of -2, offsets 0, 1 and 2 give rows 14, 12 and 10; with a step of
// 2 they give 10, 12 and 14. The sign of each step is judged separately for rows and columns.
Position At(const GPNumberRegion FAR* r, int64_t columnOffset, int64_t rowOffset) {
  Position p;
  p.row = r->rowStep < 0 ? int64_t(r->lastRow) + int64_t(r->rowStep) * rowOffset
                         : int64_t(r->firstRow) + int64_t(r->rowStep) * rowOffset;
  p.column = r->columnStep < 0 ? int64_t(r->lastColumn) + int64_t(r->columnStep) * columnOffset
                               : int64_t(r->firstColumn) + int64_t(r->columnStep) * columnOffset;
  return p;
}

// These are the limits of a WORD, so a position that passes can be narrowed for the worksheet
// calls without wrapping to another cell.
bool InSheet(const Position& p) {
  return p.row >= 0 && p.row <= 0xFFFF && p.column >= 0 && p.column <= 0xFFFF;
}

// The offsets of value i in the walk.
void Walk(const GPNumberRegion FAR* r, DWORD i, BOOL byRows, int64_t& columnOffset,
          int64_t& rowOffset) {
  // In a range of 3 rows and 2 columns, value 4 lies at row offset 2, column offset 0 when walked
  // by rows, and at row offset 1, column offset 1 when walked down the columns.
  if (byRows) {
    rowOffset = i / Columns(r);
    columnOffset = i % Columns(r);
  } else {
    rowOffset = i % Rows(r);
    columnOffset = i / Rows(r);
  }
}

// The owned block's cell of a position, checked against the block's size.
// Returns 0, 0x8D06 outside the block, 0xFFFF when it cannot be locked.
template <typename Access>
WORD OwnedCell(const GPNumberRegion FAR* r, const Position& p, Access access) {
  // The block is stored column by column, counted from the range's first column and row. With 5
  // rows, the cell 2 columns and 3 rows in has index 2 * 5 + 3 = 13, so the block must hold at
  // least 14 cells. A null handle has size 0 and fails the same test.
  int64_t index = (p.column - r->firstColumn) * int64_t(Rows(r)) + (p.row - r->firstRow);
  HGLOBAL block = GPHandle(r->dataHandle);
  DWORD size = block ? GlobalSize(block) : 0;
  if (index < 0 || (index + 1) * int64_t(kCellBytes) > int64_t(size)) return GPERR_CORRUPT;
  auto* bytes = static_cast<BYTE FAR*>(GlobalLock(block));
  if (!bytes) return 0xFFFF;
  access(reinterpret_cast<DWCell FAR*>(bytes + index * kCellBytes));
  GlobalUnlock(block);
  return 0;
}

WORD ReadCell(const GPNumberRegion FAR* r, LPDWCELL cell, const Position& p) {
  // Reading past the worksheet gives a blank and succeeds, as does a cell the worksheet cannot
  // deliver, so a range may overhang the data. WriteCell treats both cases as errors, because a
  // value would be lost.
  if (!InSheet(p)) {
    DWBUILDBLANK(cell);
    return 0;
  }
  switch (r->dataMode) {
    case 1:
      if (DWGETN(r->dataHandle, cell, WORD(p.column), WORD(p.row), 1) != 0) DWBUILDBLANK(cell);
      return 0;
    case 2:
      return OwnedCell(r, p, [&](DWCell FAR* c) { *cell = *c; });
    default:
      DWBUILDBLANK(cell);
      return GPERR_CORRUPT;
  }
}

WORD WriteCell(GPNumberRegion FAR* r, LPCDWCELL cell, const Position& p) {
  if (!InSheet(p)) return GPERR_CORRUPT;
  switch (r->dataMode) {
    case 1:
      return DWPUTN(r->dataHandle, cell, WORD(p.column), WORD(p.row), 1) == 0 ? 0 : GPERR_CORRUPT;
    case 2:
      return OwnedCell(r, p, [&](DWCell FAR* c) { *c = *cell; });
    default:
      return GPERR_CORRUPT;
  }
}

// A first column of -1 marks a region whose values are its own row numbers, counted from 1. It has
// no cells behind it, so it can be read but not written.
bool RowNumbers(const GPNumberRegion FAR* r) { return r->firstColumn == -1; }

}  // namespace

WORD GPRegionRead(const GPNumberRegion FAR* r, LPDWCELL cell, DWORD i, BOOL byRows) {
  if (!r || !cell) return GPERR_CORRUPT;
  int64_t columnOffset, rowOffset;
  Walk(r, i, byRows, columnOffset, rowOffset);
  // Only kind 8 checks the index against the value count; the other kinds answer for any index.
  switch (r->kind) {
    case 8:
      if (i >= r->valueCount) {
        DWBUILDBLANK(cell);
        return GPERR_CORRUPT;
      }
      if (RowNumbers(r)) {
        Number(cell, static_cast<long double>(i) + 1);
        return 0;
      }
      return ReadCell(r, cell, At(r, columnOffset, rowOffset));
    case 2:
      // Kinds 2 and 3 give the position offset by the range's first row or column, while kinds 4
      // and 5 count from 1 within the range. Down the columns of a 3 by 2 range starting at row
      // 10, value 4 gives 11 for kind 2, and 2 for both kind 4 and kind 5.
      Number(cell, static_cast<long double>(rowOffset + r->firstRow));
      return 0;
    case 3:
      Number(cell, static_cast<long double>(columnOffset + r->firstColumn));
      return 0;
    case 4:
      Number(cell, static_cast<long double>(byRows ? i / Columns(r) : i % Rows(r)) + 1);
      return 0;
    case 5:
      Number(cell, static_cast<long double>(byRows ? i % Columns(r) : i / Rows(r)) + 1);
      return 0;
    case 7:
      // A statistic region that holds a box block has no single value.
      if (r->constantIsList) {
        DWBUILDMISSING(cell);
      } else {
        DWBUILDNUMERIC(cell, &r->constant);
      }
      return 0;
    case 10:
      // Kind 10 gives the same value for every i: the one at the fixed index, which is counted
      // down the columns whatever byRows says.
      if (RowNumbers(r)) {
        Number(cell, static_cast<long double>(r->fixedIndex) + 1);
        return 0;
      }
      Walk(r, r->fixedIndex, FALSE, columnOffset, rowOffset);
      return ReadCell(r, cell, At(r, columnOffset, rowOffset));
    default:
      DWBUILDBLANK(cell);
      return GPERR_CORRUPT;
  }
}

WORD GPRegionWrite(GPNumberRegion FAR* r, LPCDWCELL cell, DWORD i, BOOL byRows) {
  if (!r || !cell || r->kind != 8 || RowNumbers(r) || i >= r->valueCount) return GPERR_CORRUPT;
  int64_t columnOffset, rowOffset;
  Walk(r, i, byRows, columnOffset, rowOffset);
  return WriteCell(r, cell, At(r, columnOffset, rowOffset));
}

WORD GPRegionReadAt(const GPNumberRegion FAR* r, LPDWCELL cell, WORD column, WORD row) {
  if (!r || !cell) return GPERR_CORRUPT;
  if (column >= Columns(r) || row >= Rows(r)) {
    DWBUILDBLANK(cell);
    return GPERR_CORRUPT;
  }
  // Column times rows plus row is the inverse of Walk down the columns, so GPRegionRead finds the
  // same place again. The cast comes before the product because two WORDs would be multiplied as
  // int and could overflow.
  if (r->kind != 8 || RowNumbers(r))
    return GPRegionRead(r, cell, DWORD(column) * Rows(r) + row, FALSE);
  return ReadCell(r, cell, At(r, column, row));
}

WORD GPRegionWriteAt(GPNumberRegion FAR* r, LPCDWCELL cell, WORD column, WORD row) {
  if (!r || !cell || r->kind != 8 || RowNumbers(r)) return GPERR_CORRUPT;
  if (column >= Columns(r) || row >= Rows(r)) return GPERR_CORRUPT;
  return WriteCell(r, cell, At(r, column, row));
}

// --- Storage -----------------------------------------------------------------

WORD GPClearNumberRegion(GPNumberRegion FAR* r) {
  if (!r) return GPERR_CORRUPT;
  WORD result = 0;
  // Only mode 2 owns its handle. A worksheet link is just forgotten, since the worksheet belongs
  // to the page. An unknown mode is reported, but the value list below is still released.
  switch (r->dataMode) {
    case 0:
      break;
    case 1:
      r->dataHandle = 0;
      r->dataMode = 0;
      break;
    case 2:
      if (r->dataHandle) GlobalFree(GPHandle(r->dataHandle));
      r->dataHandle = 0;
      r->dataMode = 0;
      break;
    default:
      result = GPERR_CORRUPT;
      break;
  }
  if (r->constantIsList) {
    if (r->valueList) GlobalFree(GPHandle(r->valueList));
    r->valueList = 0;
    r->constantIsList = 0;
  }
  return result;
}

WORD GPAllocRegionData(GPNumberRegion FAR* r) {
  if (!r) return GPERR_CORRUPT;
  // An open region's count follows its column: no block can hold it.
  if (r->regionFlags & 0x3) return GPERR_CORRUPT;
  // Old storage goes first, so if the allocation then fails the region is left empty, without its
  // former data.
  GPClearNumberRegion(r);
  r->dataMode = 0;
  uint64_t bytes = uint64_t(r->valueCount) * kCellBytes;
  if (bytes > 0xFFFFFFF0u) return GPERR_NOMEMORY;
  // A region of no values still gets one cell, because a movable GlobalAlloc of zero bytes returns
  // a block marked as discarded, which cannot be locked. The mode is set to 2 only once the block
  // exists.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(bytes ? bytes : kCellBytes));
  if (!block) return GPERR_NOMEMORY;
  r->dataMode = 2;
  r->dataHandle = GPWord(block);
  return 0;
}

// The target must already have its own block, and the source's value count decides how much is
// copied. Both block sizes are checked against it, and 0xFFFF tells that one of the locks failed.
WORD GPCopyRegionData(GPNumberRegion FAR* target, const GPNumberRegion FAR* source) {
  if (!target || !source || target->dataMode != 2 || source->dataMode != 2) return GPERR_CORRUPT;
  HGLOBAL from = GPHandle(source->dataHandle), to = GPHandle(target->dataHandle);
  uint64_t bytes = uint64_t(source->valueCount) * kCellBytes;
  if (!from || !to || bytes > GlobalSize(from) || bytes > GlobalSize(to)) return GPERR_CORRUPT;
  if (bytes == 0) return 0;
  const void FAR* src = GlobalLock(from);
  void FAR* dst = src ? GlobalLock(to) : nullptr;
  if (dst) std::memcpy(dst, src, size_t(bytes));
  if (dst) GlobalUnlock(to);
  if (src) GlobalUnlock(from);
  return dst ? 0 : 0xFFFF;
}

// Every region that holds storage is released, whatever the set's format
// says now: a format changed after the blocks were made leaks nothing.
void GPFreeRegionSet(GPRegionSet FAR* set) {
  if (!set) return;
  for (GPNumberRegion& r : set->regions) {
    // Unlike GPClearNumberRegion, this leaves a worksheet link in place and releases only owned
    // blocks and value lists. Handles are zeroed, so a second call finds nothing to free.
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

// --- The plot's bar regions -------------------------------------------------

WORD GPRegionSetReadX(const GPRegionSet FAR* set, long i, LPDWCELL cell) {
  // The X region has one entry ahead of the first: i = -1 reads value 0 and i = 0 reads value 1. Y
  // has no such entry, so there i is the value's own index.
  if (!set || i < -1) return GPERR_CORRUPT;
  return GPRegionRead(&set->regions[0], cell, DWORD(i + 1), FALSE);
}

WORD GPRegionSetWriteX(GPRegionSet FAR* set, long i, LPCDWCELL cell) {
  if (!set || i < -1) return GPERR_CORRUPT;
  return GPRegionWrite(&set->regions[0], cell, DWORD(i + 1), FALSE);
}

WORD GPRegionSetReadY(const GPRegionSet FAR* set, long i, LPDWCELL cell) {
  if (!set || i < 0) return GPERR_CORRUPT;
  return GPRegionRead(&set->regions[1], cell, DWORD(i), FALSE);
}

WORD GPRegionSetWriteY(GPRegionSet FAR* set, long i, LPCDWCELL cell) {
  if (!set || i < 0) return GPERR_CORRUPT;
  return GPRegionWrite(&set->regions[1], cell, DWORD(i), FALSE);
}

WORD GPRegionSetReadZAt(const GPRegionSet FAR* set, WORD column, WORD row, LPDWCELL cell) {
  if (!set) return GPERR_CORRUPT;
  return GPRegionReadAt(&set->regions[2], cell, column, row);
}

WORD GPRegionSetWriteZAt(GPRegionSet FAR* set, WORD column, WORD row, LPCDWCELL cell) {
  if (!set) return GPERR_CORRUPT;
  return GPRegionWriteAt(&set->regions[2], cell, column, row);
}
