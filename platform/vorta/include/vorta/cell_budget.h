// The store's cell budget: how many cells all open matrices together may
// hold. A change that would pass it is refused as VORTA_ERR_FULL with nothing
// changed, the same answer as a failed allocation, so tests can reach that
// path without exhausting the machine.
#ifndef VORTA_CELL_BUDGET_H
#define VORTA_CELL_BUDGET_H

#include <cstddef>

namespace vorta {

inline constexpr size_t kDefaultCellBudget = size_t{1} << 26;

size_t CellBudget();
// Cells already held stay; only growth is measured against the new budget.
void SetCellBudget(size_t cells);
// Cells held by all open matrices.
size_t CellsInUse();

// Sets the budget for its lifetime and restores the one before.
class ScopedCellBudget {
 public:
  explicit ScopedCellBudget(size_t cells) : previous_(CellBudget()) { SetCellBudget(cells); }
  ~ScopedCellBudget() { SetCellBudget(previous_); }
  ScopedCellBudget(const ScopedCellBudget&) = delete;
  ScopedCellBudget& operator=(const ScopedCellBudget&) = delete;

 private:
  size_t previous_;
};

}  // namespace vorta

#endif  // VORTA_CELL_BUDGET_H
