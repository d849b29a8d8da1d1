// Writes the resource blob; FORMAT.md describes the layout.
#include "bytes.h"
#include "script.h"

#include <algorithm>
#include <map>

namespace w16rc {

namespace {
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kNameFlag = 0x80000000;
}  // namespace

// Sorting comes first because it fixes the order of the entries and of the data behind them. Names
// are gathered before any entry is written, since an entry holds both name offsets and a data
// offset that depends on the size of all names.
std::vector<uint8_t> WriteBlob(std::vector<Resource> resources) {
  std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
    if (auto c = a.type <=> b.type; c != 0) return c < 0;
    return a.name < b.name;
  });
  Bytes out;
  out.bytes(std::span(reinterpret_cast<const uint8_t*>("W16RES"), 6));
  out.u16(1);
  out.u32(static_cast<uint32_t>(resources.size()));
  out.u32(0);  // total size, filled in below

  // Names follow the entries; a text used twice is stored once.
  uint32_t namesAt = kHeaderSize + kEntrySize * static_cast<uint32_t>(resources.size());
  std::map<std::string, uint32_t> nameOffsets;
  Bytes names;
  // An id is stored as it is, a text as its blob offset with the top bit set: with two resources
  // namesAt is 48, so the first text becomes 0x80000030.
  auto ref = [&](const NameOrId& n) -> uint32_t {
    if (n.isId) return n.id;
    auto [it, fresh] = nameOffsets.emplace(n.text, namesAt + static_cast<uint32_t>(names.size()));
    if (fresh) names.sz(n.text);
    return kNameFlag | it->second;
  };
  std::vector<std::pair<uint32_t, uint32_t>> refs;
  for (const Resource& r : resources) refs.emplace_back(ref(r.type), ref(r.name));

  // Rounds up to a multiple of four and must agree with align4 after the names: 53 becomes 56.
  uint32_t dataAt = (namesAt + static_cast<uint32_t>(names.size()) + 3) & ~3u;
  uint32_t at = dataAt;
  for (size_t i = 0; i < resources.size(); ++i) {
    out.u32(refs[i].first);
    out.u32(refs[i].second);
    out.u32(at);
    out.u32(static_cast<uint32_t>(resources[i].data.size()));
    at = (at + static_cast<uint32_t>(resources[i].data.size()) + 3) & ~3u;
  }
  out.bytes(names.vec());
  out.align4();
  for (const Resource& r : resources) {
    out.bytes(r.data);
    out.align4();
  }
  // Offset 12 is the zero written above, after 6 + 2 + 4 bytes.
  out.put32(12, static_cast<uint32_t>(out.size()));
  return std::move(out.vec());
}

}  // namespace w16rc
