// One open matrix: its name, openings and lock, and its columns. Columns
// never written cost nothing: the column table reaches only as far as the
// last column that was used, and a column without cells owns no storage.
//
// The operations take arguments already checked against the limits; each
// either succeeds or changes nothing.
#ifndef VORTA_MATRIX_H
#define VORTA_MATRIX_H

#include "cell_budget_counter.h"
#include "cell_column.h"
#include "used_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace vorta {

class Matrix {
 public:
  explicit Matrix(std::string name) : name_(std::move(name)) {}
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;

  const std::string& name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }

  unsigned openings() const { return openings_; }
  void AddOpening() { ++openings_; }
  void DropOpening() { --openings_; }

  // A lock is held by one owner at a time, counted.
  bool LockedByOther(WORD owner) const { return lockCount_ != 0 && lockOwner_ != owner; }
  WORD Lock(WORD owner);
  WORD Unlock(WORD owner);

  size_t cells() const { return cells_; }
  size_t ColumnLength(unsigned column) const;
  std::optional<unsigned> NextUsedFrom(unsigned column) const { return used_.NextFrom(column); }
  std::optional<unsigned> LastUsedColumn() const { return used_.Last(); }
  // The longest column's length; 0 when the matrix is empty.
  size_t LongestColumn() const;

  size_t Get(unsigned column, size_t row, size_t count, Cell* out) const;
  WORD Put(unsigned column, size_t row, size_t count, const Cell* in, CellBudgetCounter& budget);
  WORD SetLength(unsigned column, size_t length, CellBudgetCounter& budget);
  void Clear(CellBudgetCounter& budget);
  WORD InsertColumns(unsigned first, unsigned count);
  void DeleteColumns(unsigned first, unsigned count, CellBudgetCounter& budget);

 private:
  // Lengthens the column table to n entries; false, with nothing changed,
  // when no memory is left.
  bool ResizeColumns(size_t n);
  // Drops empty entries at the end of the column table.
  void TrimColumns();
  void LengthChanged(size_t before, size_t after);

  std::string name_;
  unsigned openings_ = 1;
  WORD lockOwner_ = 0;
  unsigned long lockCount_ = 0;

  std::vector<CellColumn> columns_;
  UsedColumns used_;
  size_t cells_ = 0;
  // The longest length, recomputed on demand once a column that may have
  // been the longest got shorter.
  mutable size_t longest_ = 0;
  mutable bool longestStale_ = false;
};

}  // namespace vorta

#endif  // VORTA_MATRIX_H
