// A table that issues 16-bit handle values for the objects of one family.
#ifndef W16_HANDLE_TABLE_H
#define W16_HANDLE_TABLE_H

#include <w16/types.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace w16 {

// Values run from the table's lowest value up to 0xFFFE (0 is "none"). Fresh
// values are issued first; once they run out, freed values are reused in the
// order they were freed, so a stale handle stays invalid as long as possible.
// Lookups of stale or garbage values return nullptr instead of failing hard.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(WORD lowest = 1, WORD highest = 0xFFFE)
      : lowest_(lowest ? lowest : 1), highest_(highest), next_(lowest_) {}

  // Returns 0 when the table is full.
  WORD Add(T value) {
    WORD h = 0;
    if (next_ <= highest_ && next_ >= lowest_) {
      h = next_;
      next_ = next_ == highest_ ? 0 : WORD(next_ + 1);  // 0: fresh values used up
    } else if (!free_.empty()) {
      h = free_.front();
      free_.pop_front();
    } else {
      return 0;
    }
    size_t i = h - lowest_;
    if (i >= slots_.size()) slots_.resize(i + 1);
    slots_[i].emplace(std::move(value));
    ++count_;
    return h;
  }

  T* Get(WORD h) {
    if (h < lowest_ || h > highest_) return nullptr;
    size_t i = h - lowest_;
    if (i >= slots_.size() || !slots_[i]) return nullptr;
    return &*slots_[i];
  }
  const T* Get(WORD h) const { return const_cast<HandleTable*>(this)->Get(h); }

  bool Contains(WORD h) const { return Get(h) != nullptr; }

  // Frees a value; false for a stale or garbage one.
  bool Remove(WORD h) {
    T* p = Get(h);
    if (!p) return false;
    slots_[h - lowest_].reset();
    free_.push_back(h);
    --count_;
    return true;
  }

  size_t Count() const { return count_; }
  size_t Capacity() const { return size_t(highest_) - lowest_ + 1; }
  // The share of values in use, 0 to 1.
  double Fill() const { return double(count_) / double(Capacity()); }

  // Calls f(handle, object) for every live entry, lowest value first. f must
  // not add to or remove from the table.
  template <class F>
  void ForEach(F&& f) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i]) f(WORD(lowest_ + i), *slots_[i]);
  }

 private:
  WORD lowest_;
  WORD highest_;
  WORD next_;
  size_t count_ = 0;
  std::vector<std::optional<T>> slots_;
  std::deque<WORD> free_;
};

}  // namespace w16

#endif  // W16_HANDLE_TABLE_H
