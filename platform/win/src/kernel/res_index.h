// The resource blob of a module: checked once, then indexed by type and name
// so that FindResource and LoadString stay a binary search.
#ifndef W16_KERNEL_RES_INDEX_H
#define W16_KERNEL_RES_INDEX_H

#include <w16/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w16::res {

// Standard resource types.
inline constexpr WORD kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5,
                      kRtString = 6, kRtAccelerator = 9, kRtRcData = 10, kRtGroupCursor = 12,
                      kRtGroupIcon = 14, kRtVersion = 16;

// A type or a name: an id, or a text that compares without case.
struct ResKey {
  bool isId = true;
  WORD id = 0;
  std::string_view text;

  static constexpr ResKey Id(WORD v) { return ResKey{true, v, {}}; }
  static constexpr ResKey Text(std::string_view t) { return ResKey{false, 0, t}; }
  // What the API passes: a value below 0x10000 is an id (MAKEINTRESOURCE),
  // "#123" is id 123, anything else a name. A null pointer is id 0.
  static ResKey FromApi(LPCSTR p);
};

// The upper case names compare in: ASCII and the Windows-1252 letters.
BYTE UpperChar(BYTE c);

// Orders keys as the index does: ids (by value) before names (by upper-case
// bytes).
int CompareKeys(const ResKey& a, const ResKey& b);

struct ResEntry {
  ResKey type;
  ResKey name;
  std::span<const BYTE> data;
};

class ResourceIndex {
 public:
  ResourceIndex() = default;

  // Checks the blob (header, every entry and its data inside the blob, every
  // name terminated) and indexes it. A bad blob gives nullopt and the reason.
  // The index refers into the blob, which must outlive it.
  static std::optional<ResourceIndex> Open(std::span<const BYTE> blob, std::string* why = nullptr);

  const ResEntry* Find(const ResKey& type, const ResKey& name) const;
  // The first entry of a type (the version resource, whatever its name).
  const ResEntry* FindFirst(const ResKey& type) const;
  // The text of string id, or nullopt when no block holds it. An id that its
  // block leaves out reads as an empty text.
  std::optional<std::string_view> String(WORD id) const;

  std::span<const ResEntry> entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<ResEntry> entries_;  // sorted by type, then name
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_INDEX_H
