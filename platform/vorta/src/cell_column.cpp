/*
 * Grows, reads and writes the storage of one column. Reserve is the only step that can fail, so a
 * caller reserves the final length first, and Write and Resize then work in that room without
 * checking it.
 */
#include "cell_column.h"

#include "store_memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorta {

namespace {

constexpr size_t kFirstCapacity = 8;

}  // namespace

bool CellColumn::Reserve(size_t n) noexcept {
  if (n <= capacity_) return true;
  size_t grown = std::max({n, capacity_ * 2, kFirstCapacity});
  // Doubling stops at the row capacity: from 8, a need of 9 gives 16; from 40000, a need of 40001
  // gives 65508, not 80000.
  grown = std::min<size_t>(grown, std::max<size_t>(n, VORTA_ROW_CAPACITY));
  if (AllocationRefused(grown * sizeof(Cell))) return false;
  std::unique_ptr<Cell[]> cells(new (std::nothrow) Cell[grown]);
  if (!cells) return false;
  if (length_) std::memcpy(cells.get(), cells_.get(), length_ * sizeof(Cell));
  cells_ = std::move(cells);
  capacity_ = grown;
  return true;
}

size_t CellColumn::Read(size_t row, size_t count, Cell* out) const noexcept {
  if (row >= length_) return 0;
  size_t n = std::min(count, length_ - row);
  std::memcpy(out, cells_.get() + row, n * sizeof(Cell));
  return n;
}

void CellColumn::Write(size_t row, size_t count, const Cell* in) noexcept {
  // Writing at row 5 of a 2-cell column first blanks rows 2 to 4.
  if (row > length_) Resize(row);
  // Rows are often written one cell per call; a plain copy saves the call.
  if (count == 1)
    cells_[row] = *in;
  else
    std::memmove(cells_.get() + row, in, count * sizeof(Cell));
  length_ = std::max(length_, row + count);
}

void CellColumn::Resize(size_t n) noexcept {
  if (n == 0) {
    cells_.reset();
    length_ = capacity_ = 0;
    return;
  }
  if (n > length_) std::fill(cells_.get() + length_, cells_.get() + n, kBlankCell);
  length_ = n;
}

}  // namespace vorta
