#include "gdi/metafile_slots.h"

namespace w16::gdi {

std::optional<WORD> MetaSlotTable::Take() noexcept {
  try {
    if (!free_.empty()) {
      WORD slot = free_.top();
      free_.pop();
      used_[slot] = true;
      return slot;
    }
    if (used_.size() >= limit_ || used_.size() > 0xFFFF) return std::nullopt;
    used_.push_back(true);
    return WORD(used_.size() - 1);
  } catch (...) {
    return std::nullopt;
  }
}

bool MetaSlotTable::Free(WORD slot) noexcept {
  if (!InUse(slot)) return false;
  try {
    free_.push(slot);
  } catch (...) {
    // Without room to remember it, the slot stays taken: objects land
    // elsewhere, but the table stays consistent.
    return false;
  }
  used_[slot] = false;
  return true;
}

void MetaSlotTable::Clear() noexcept {
  used_.clear();
  free_ = {};
}

}  // namespace w16::gdi
