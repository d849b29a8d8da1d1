// The cells all matrices hold, against the budget they may hold.
#ifndef VORTA_CELL_BUDGET_COUNTER_H
#define VORTA_CELL_BUDGET_COUNTER_H

#include <vorta/cell_budget.h>

#include <cstddef>

namespace vorta {

class CellBudgetCounter {
 public:
  size_t limit() const { return limit_; }
  size_t used() const { return used_; }
  void SetLimit(size_t cells) { limit_ = cells; }

  bool CanTake(size_t cells) const { return used_ <= limit_ && cells <= limit_ - used_; }
  void Take(size_t cells) { used_ += cells; }
  void Give(size_t cells) { used_ = cells < used_ ? used_ - cells : 0; }

 private:
  size_t limit_ = kDefaultCellBudget;
  size_t used_ = 0;
};

}  // namespace vorta

#endif  // VORTA_CELL_BUDGET_COUNTER_H
