/*
 * Maps addresses to block handles through two containers, a page hash for small blocks and an
 * ordered map for large ones. Insert, Erase and Resize choose between them from the start and
 * capacity alone, so callers must pass the same capacity each time. Find tries the page of the
 * address first, then the large blocks.
 */
#include "kernel/memory_address_index.h"

namespace w16 {

void AddressIndex::Insert(const void* begin, size_t capacity, size_t size, WORD handle) {
  auto b = reinterpret_cast<uintptr_t>(begin);
  Span span{b, b + size, handle};
  // Capacity decides, not size, so a resize within the storage never moves a block between
  // containers or pages.
  if (!IsSmall(b, b + capacity)) {
    large_.emplace(b, span);
    return;
  }
  try {
    for (uintptr_t page = FirstPage(b); page <= LastPage(b + capacity); ++page)
      pages_[page].push_back(span);
  } catch (...) {
    // push_back may throw after pages_[page] made an empty list; Erase drops that list as well as
    // the spans already added.
    Erase(begin, capacity, handle);
    throw;
  }
}

template <class F>
void AddressIndex::ForEachSpan(uintptr_t b, size_t capacity, WORD handle, F&& f) noexcept {
  if (!IsSmall(b, b + capacity)) {
    auto it = large_.find(b);
    if (it != large_.end() && it->second.handle == handle) f(it->second);
    return;
  }
  for (uintptr_t page = FirstPage(b); page <= LastPage(b + capacity); ++page) {
    auto it = pages_.find(page);
    if (it == pages_.end()) continue;
    for (Span& s : it->second)
      if (s.begin == b && s.handle == handle) f(s);
  }
}

void AddressIndex::Erase(const void* begin, size_t capacity, WORD handle) noexcept {
  auto b = reinterpret_cast<uintptr_t>(begin);
  if (!IsSmall(b, b + capacity)) {
    auto it = large_.find(b);
    if (it != large_.end() && it->second.handle == handle) large_.erase(it);
    return;
  }
  for (uintptr_t page = FirstPage(b); page <= LastPage(b + capacity); ++page) {
    auto it = pages_.find(page);
    if (it == pages_.end()) continue;
    std::vector<Span>& spans = it->second;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].begin == b && spans[i].handle == handle) {
        spans[i] = spans.back();
        spans.pop_back();
        break;
      }
    }
    if (spans.empty()) pages_.erase(it);
  }
}

void AddressIndex::Resize(const void* begin, size_t capacity, WORD handle, size_t size) noexcept {
  auto b = reinterpret_cast<uintptr_t>(begin);
  ForEachSpan(b, capacity, handle, [&](Span& s) { s.end = b + size; });
}

WORD AddressIndex::Find(const void* p) const {
  auto a = reinterpret_cast<uintptr_t>(p);
  if (auto it = pages_.find(a >> kPageShift); it != pages_.end()) {
    for (const Span& s : it->second)
      if (a >= s.begin && a < s.end) return s.handle;
  }
  // With large blocks at 0x10000 and 0x50000, address 0x20000 finds the second, steps back to the
  // first and checks its end.
  auto it = large_.upper_bound(a);
  if (it == large_.begin()) return 0;
  --it;
  return a < it->second.end ? it->second.handle : 0;
}

}  // namespace w16
