// The object table of a metafile: each create record takes the lowest free
// slot, a delete frees it. Writer and reader keep the same table, so that
// playing puts every object where recording meant it.
#ifndef W16_GDI_METAFILE_SLOTS_H
#define W16_GDI_METAFILE_SLOTS_H

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

namespace w16::gdi {

class MetaSlotTable {
 public:
  // At most `limit` slots are ever used.
  explicit MetaSlotTable(size_t limit) noexcept : limit_(limit) {}

  // The lowest free slot, now in use; nothing when the table is full or
  // memory ran out. Freed slots are kept in a heap, so a long file of
  // creates and deletes stays linear.
  std::optional<WORD> Take() noexcept;
  // Frees a slot in use; anything else does nothing. Gives whether it was.
  bool Free(WORD slot) noexcept;
  bool InUse(WORD slot) const noexcept { return slot < used_.size() && used_[slot]; }
  // Slots ever in use: the object count a header gives.
  size_t HighWater() const noexcept { return used_.size(); }
  void Clear() noexcept;

 private:
  size_t limit_;
  std::vector<bool> used_;
  std::priority_queue<WORD, std::vector<WORD>, std::greater<WORD>> free_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_METAFILE_SLOTS_H
