// One used column: a contiguous run of cells from row 0 to its length - 1.
#ifndef VORTA_CELL_COLUMN_H
#define VORTA_CELL_COLUMN_H

#include "cell.h"

#include <cstddef>
#include <memory>

namespace vorta {

class CellColumn {
 public:
  CellColumn() = default;
  CellColumn(CellColumn&&) noexcept = default;
  CellColumn& operator=(CellColumn&&) noexcept = default;

  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }

  // Room for at least n cells; false, with nothing changed, when no memory
  // is left. Growth is geometric up to the row capacity, so a column written
  // one row at a time is copied only a logarithmic number of times.
  bool Reserve(size_t n) noexcept;

  // Copies up to count cells from row on into out; returns how many.
  size_t Read(size_t row, size_t count, Cell* out) const noexcept;
  // Writes count cells at row, lengthening the column (gaps blank). The
  // room must have been reserved.
  void Write(size_t row, size_t count, const Cell* in) noexcept;
  // Cuts the column to n cells, or lengthens it with blank cells into
  // reserved room. A column cut to 0 gives its storage back.
  void Resize(size_t n) noexcept;

 private:
  std::unique_ptr<Cell[]> cells_;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

}  // namespace vorta

#endif  // VORTA_CELL_COLUMN_H
