// Which columns of a matrix hold cells, one bit each, so that the next and
// the last used column are found by scanning words, not columns.
#ifndef VORTA_USED_COLUMNS_H
#define VORTA_USED_COLUMNS_H

#include <vorta.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vorta {

class UsedColumns {
 public:
  static constexpr unsigned kColumns = VORTA_COLUMN_LIMIT;

  bool Test(unsigned column) const;
  void Set(unsigned column, bool used);
  void Clear() { words_.fill(0); }

  // The first used column at or after column.
  std::optional<unsigned> NextFrom(unsigned column) const;
  std::optional<unsigned> Last() const;

  // Columns from first on move up by count; the ones that would pass the
  // limit are dropped (callers refuse such an insert beforehand).
  void InsertGap(unsigned first, unsigned count);
  // Columns first..first+count-1 go; later ones move down by count.
  void Remove(unsigned first, unsigned count);

 private:
  static constexpr unsigned kWords = (kColumns + 63) / 64;
  using Words = std::array<uint64_t, kWords>;

  // The bits moved up (towards higher columns) or down by n as one number.
  static Words ShiftedUp(const Words& w, unsigned n);
  static Words ShiftedDown(const Words& w, unsigned n);
  // Bits 0..n-1 set.
  static Words Below(unsigned n);
  void TrimToLimit();

  Words words_{};
};

}  // namespace vorta

#endif  // VORTA_USED_COLUMNS_H
