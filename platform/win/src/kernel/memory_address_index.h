// Finds the block that an address lies in, for GlobalHandle and LocalHandle:
// any address inside a block, not only its start.
#ifndef W16_KERNEL_MEMORY_ADDRESS_INDEX_H
#define W16_KERNEL_MEMORY_ADDRESS_INDEX_H

#include <w16/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace w16 {

// Small blocks are listed under every 4 KiB page they touch, so a lookup is
// one hash probe and a short scan; blocks that span many pages sit in an
// ordered map instead, so that a large image costs one entry, not thousands.
class AddressIndex {
 public:
  // Adds a block whose storage is [begin, begin + capacity) and whose first
  // size bytes are in use. On bad_alloc the index is left as it was and the
  // exception passes on.
  void Insert(const void* begin, size_t capacity, size_t size, WORD handle);
  // Removes what Insert added for the same storage.
  void Erase(const void* begin, size_t capacity, WORD handle) noexcept;
  // A block resized within its storage.
  void Resize(const void* begin, size_t capacity, WORD handle, size_t size) noexcept;
  // The handle of the block whose used bytes hold p, 0 when none.
  WORD Find(const void* p) const;

 private:
  static constexpr unsigned kPageShift = 12;
  static constexpr uintptr_t kMaxPages = 16;

  struct Span {
    uintptr_t begin;
    uintptr_t end;  // of the used bytes
    WORD handle;
  };
  // Calls f(span) for the block's span in each place it is listed.
  template <class F>
  void ForEachSpan(uintptr_t begin, size_t capacity, WORD handle, F&& f) noexcept;
  static uintptr_t FirstPage(uintptr_t begin) { return begin >> kPageShift; }
  static uintptr_t LastPage(uintptr_t end) { return (end - 1) >> kPageShift; }
  static bool IsSmall(uintptr_t begin, uintptr_t end) {
    return LastPage(end) - FirstPage(begin) < kMaxPages;
  }

  std::unordered_map<uintptr_t, std::vector<Span>> pages_;
  std::map<uintptr_t, Span> large_;  // by begin
};

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_ADDRESS_INDEX_H
