// Ranges: the values the evaluator computes, held in nodes as a value kind
// and eight 16-bit words, read and written value by value.
#ifndef FORMIQ_RANGES_H
#define FORMIQ_RANGES_H

#include "expression.h"

#include <cmath>
#include <cstring>

// Value kinds.
#define EVR_PENDING (-1)
#define EVR_SCALAR 0
#define EVR_COLUMN 1
#define EVR_TEMPCOLUMN 2
#define EVR_BLOCK 3
#define EVR_TEMPBLOCK 4

namespace formiq {

// The words of a column range (kinds 1 and 2) and of a block (3 and 4).
enum : int { kColumn = 0, kStartRow = 1, kEndRow = 2, kReadRow = 3 };
enum : int {
  kStartCol = 0,
  kBlockStartRow = 1,
  kEndCol = 2,
  kBlockEndRow = 3,
  kWriteCol = 4,
  kWriteRow = 5,
  kReadCol = 6,
  kBlockReadRow = 7
};

inline WORD* Words(EVNode* n) { return reinterpret_cast<WORD*>(n->value); }
inline const WORD* Words(const EVNode* n) { return reinterpret_cast<const WORD*>(n->value); }
inline DWCell* CellOf(EVNode* n) { return reinterpret_cast<DWCell*>(n->value); }

bool IsBlock(const EVNode* n);
bool IsColumn(const EVNode* n);

// The temporary worksheet's columns: the library's column count.
constexpr DWORD kTempColumnLimit = 16300;

// The cell readers answer the library's shared result cell, valid until
// the next read: callers copy it.
const DWCell* EVGetNextValue(EVNode* range, WORD heightOverride);
WORD EVPutNextValue(const DWCell& cell, EVNode* range);
BOOL EVRangeHasMore(EVNode* range);
BOOL EVEitherHasMore(EVNode* first, EVNode* second);
void EVResetRange(EVNode* range);
void EVClearRange(EVNode* range);
const DWCell* EVIndexedGet(EVNode* range, DWORD columnOffset, DWORD rowOffset);
const DWCell* EVElementAt(EVNode* range, long double index);
// The first of n new temporary columns; 36106 when they would pass the
// temporary worksheet's columns.
WORD EVAllocTempColumns(DWORD n, WORD* first);
// The number of values, in 32 bits.
DWORD RangeSize(const EVNode* range);
// Copies a range (value kind and words) into another node.
void CopyRange(EVNode* to, const EVNode* from);

// The runs of cells: every pending write written out (the first failure is
// kept for TakeWriteError), that failure taken, and every read forgotten
// (after anything may have changed the worksheets).
WORD FlushWrites();
// A cell written through the owner's run (null: at once).
WORD WriteTargetCell(EVNode* owner, DWORD column, DWORD row, const DWCell& cell);
// The same into the temporary worksheet.
WORD WriteTempCell(EVNode* owner, DWORD column, DWORD row, const DWCell& cell);
WORD TakeWriteError();
void DropAllReads();
// Forgets the cells a node's run holds: its reader has finished.
void DropNodeReads(EVNode* node);

// Conversions between reals and cells, once per value and node: the
// worksheet library's rules without the round trips through QZREAL. A
// finite number is its ten bytes with no infinity mark; the others are
// built by the worksheet library.
inline bool IsNumber(const DWCell& cell) { return cell.tag == DWT_NUMBER; }
inline long double CellNumber(const DWCell& cell) {
  if (cell.tag != DWT_NUMBER) return MissingValue();
  long double value = 0;
  std::memcpy(&value, cell.value, sizeof(QZREAL));
  return value;
}
DWCell SpecialNumberCell(long double value);
inline DWCell NumberCell(long double value) {
  if (!std::isfinite(value)) return SpecialNumberCell(value);
  DWCell cell;
  std::memcpy(cell.value, &value, sizeof(QZREAL));
  cell.tag = DWT_NUMBER;
  return cell;
}
const DWCell& MissingCell();

}  // namespace formiq

#endif  // FORMIQ_RANGES_H
