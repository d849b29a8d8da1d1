/*
 * Keeps the columns of one matrix together with three things derived from them: the set of used
 * columns, the cell total and the longest length. Each change first does what can fail, the budget
 * check and the allocations, and only then touches cells and totals, so a refusal leaves all of
 * them as they were. Between calls the last table entry holds cells, which TrimColumns restores
 * after a removal or a failed growth.
 */
#include "matrix.h"

#include "store_memory.h"

#include <algorithm>
#include <new>

namespace vorta {

WORD Matrix::Lock(WORD owner) {
  if (LockedByOther(owner)) return VORTA_ERR_LOCKEDBYOTHER;
  lockOwner_ = owner;
  // Nested locks by one owner need as many unlocks. The owner left behind at count 0 is ignored.
  ++lockCount_;
  return VORTA_OK;
}

WORD Matrix::Unlock(WORD owner) {
  if (lockCount_ == 0 || lockOwner_ != owner) return VORTA_ERR_NOTLOCKED;
  --lockCount_;
  return VORTA_OK;
}

size_t Matrix::ColumnLength(unsigned column) const {
  return column < columns_.size() ? columns_[column].length() : 0;
}

size_t Matrix::LongestColumn() const {
  if (longestStale_) {
    longest_ = 0;
    for (auto c = used_.NextFrom(0); c; c = used_.NextFrom(*c + 1))
      longest_ = std::max(longest_, columns_[*c].length());
    longestStale_ = false;
  }
  return longest_;
}

void Matrix::LengthChanged(size_t before, size_t after) {
  if (after >= before) {
    cells_ += after - before;
    if (!longestStale_) longest_ = std::max(longest_, after);
  } else {
    cells_ -= before - after;
    // With lengths 10 and 7, cutting the 10 may lower the maximum, so it is recomputed at the next
    // query; cutting the 7 cannot.
    if (before >= longest_) longestStale_ = true;
  }
}

size_t Matrix::Get(unsigned column, size_t row, size_t count, Cell* out) const {
  if (column >= columns_.size()) return 0;
  return columns_[column].Read(row, count, out);
}

WORD Matrix::Put(unsigned column, size_t row, size_t count, const Cell* in,
                 CellBudgetCounter& budget) {
  if (count == 0) return VORTA_OK;
  size_t before = ColumnLength(column);
  // Overwriting existing rows costs no budget: 4 cells at row 8 of a 10-cell column take only 2.
  size_t after = std::max(before, row + count);
  if (!budget.CanTake(after - before)) return VORTA_ERR_FULL;
  if (column >= columns_.size() && !ResizeColumns(column + 1)) return VORTA_ERR_FULL;
  CellColumn& c = columns_[column];
  if (!c.Reserve(after)) {
    // Drops the empty entries that ResizeColumns may just have added.
    TrimColumns();
    return VORTA_ERR_FULL;
  }
  c.Write(row, count, in);
  budget.Take(after - before);
  used_.Set(column, true);
  LengthChanged(before, after);
  return VORTA_OK;
}

WORD Matrix::SetLength(unsigned column, size_t length, CellBudgetCounter& budget) {
  size_t before = ColumnLength(column);
  if (length == before) return VORTA_OK;
  if (length < before) {
    columns_[column].Resize(length);
    budget.Give(before - length);
    if (length == 0) {
      used_.Set(column, false);
      TrimColumns();
    }
    LengthChanged(before, length);
    return VORTA_OK;
  }
  if (!budget.CanTake(length - before)) return VORTA_ERR_FULL;
  if (column >= columns_.size() && !ResizeColumns(column + 1)) return VORTA_ERR_FULL;
  if (!columns_[column].Reserve(length)) {
    TrimColumns();
    return VORTA_ERR_FULL;
  }
  columns_[column].Resize(length);
  budget.Take(length - before);
  used_.Set(column, true);
  LengthChanged(before, length);
  return VORTA_OK;
}

void Matrix::Clear(CellBudgetCounter& budget) {
  // Must come before cells_ is zeroed. Name, openings and lock survive a clear.
  budget.Give(cells_);
  columns_.clear();
  columns_.shrink_to_fit();
  used_.Clear();
  cells_ = 0;
  longest_ = 0;
  longestStale_ = false;
}

WORD Matrix::InsertColumns(unsigned first, unsigned count) {
  if (count == 0 || first >= columns_.size()) return VORTA_OK;
  if (auto last = used_.Last(); last && *last >= first && *last + count >= UsedColumns::kColumns)
    return VORTA_ERR_COLUMN;
  size_t oldSize = columns_.size();
  if (!ResizeColumns(oldSize + count)) return VORTA_ERR_FULL;
  // Source and target overlap, so the move runs from the back: with 5 entries, first 2 and count
  // 1, entries 2 to 4 land in 3 to 5.
  std::move_backward(columns_.begin() + first, columns_.begin() + oldSize, columns_.end());
  // A moved-from column has lost its storage but still carries its old length and capacity, so the
  // gap needs fresh entries.
  for (unsigned c = first; c < first + count; ++c) columns_[c] = CellColumn();
  used_.InsertGap(first, count);
  return VORTA_OK;
}

void Matrix::DeleteColumns(unsigned first, unsigned count, CellBudgetCounter& budget) {
  if (count == 0 || first >= columns_.size()) return;
  size_t end = std::min<size_t>(columns_.size(), size_t{first} + count);
  size_t removed = 0;
  // Counted before the erase, since the lengths go with the columns.
  for (size_t c = first; c < end; ++c) removed += columns_[c].length();
  columns_.erase(columns_.begin() + first, columns_.begin() + end);
  used_.Remove(first, count);
  TrimColumns();
  budget.Give(removed);
  cells_ -= removed;
  if (removed) longestStale_ = true;
}

bool Matrix::ResizeColumns(size_t n) {
  // Asked only when the vector has to allocate; a resize within its capacity needs no memory.
  if (n > columns_.capacity() && AllocationRefused(n * sizeof(CellColumn))) return false;
  try {
    columns_.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void Matrix::TrimColumns() {
  while (!columns_.empty() && columns_.back().length() == 0) columns_.pop_back();
}

}  // namespace vorta
