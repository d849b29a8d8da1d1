/*
 * Turns a resource blob into a sorted vector of entries and answers look-ups on it by binary
 * search. Open checks the header, the table's extent, and each entry's keys and data range, then
 * sorts the entries with CompareKeys. Find and FindFirst search by that same order, so a change to
 * the comparison has to reach all three. Keys and data are views into the blob, and no resource
 * bytes are copied. String builds on Find and then walks the counted texts of one block.
 */
#include "res_index.h"

#include "res_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace w16::res {
namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 16;
constexpr DWORD kNameFlag = 0x80000000;

// An entry's type or name field: an id, or the offset of a text in the blob.
std::optional<ResKey> ReadKey(std::span<const BYTE> blob, DWORD v) {
  if (!(v & kNameFlag)) {
    if (v > 0xFFFF) return std::nullopt;
    return ResKey::Id(static_cast<WORD>(v));
  }
  // With the top bit set, the other 31 bits are an offset from the start of the blob: 0x80000020
  // names the text at byte 32. An offset into the 16-byte header is refused, and so is an empty
  // text.
  size_t at = v & ~kNameFlag;
  if (at < kHeaderSize || at >= blob.size()) return std::nullopt;
  ByteReader r(blob, at);
  std::string_view s = r.sz();
  if (!r.ok() || s.empty()) return std::nullopt;
  return ResKey::Text(s);
}

}  // namespace

namespace {

// Most accented letters lie 0x20 above their capitals, so 0xE9 gives 0xC9. 0xF7 is the division
// sign and has no capital. The three letters at 0x9A, 0x9C and 0x9E lie only 0x10 above theirs,
// and 0xFF pairs with 0x9F.
constexpr BYTE UpperOf(BYTE c) {
  if (c >= 'a' && c <= 'z') return static_cast<BYTE>(c - 0x20);
  if (c < 0x80) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<BYTE>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<BYTE>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

// Every look-up by name compares through this table.
constexpr auto kUpper = [] {
  std::array<BYTE, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = UpperOf(static_cast<BYTE>(c));
  return t;
}();

}  // namespace

BYTE UpperChar(BYTE c) { return kUpper[c]; }

ResKey ResKey::FromApi(LPCSTR p) {
  auto v = reinterpret_cast<uintptr_t>(p);
  if (v < 0x10000) return Id(static_cast<WORD>(v));
  if (p[0] == '#') {
    DWORD n = 0;
    const char* q = p + 1;
    // The limit on n ends the loop before the DWORD can overflow, however many digits follow.
    // "#70000" reaches 70000, fails the range test below and is kept as a text, '#' included.
    for (; *q >= '0' && *q <= '9' && n <= 0xFFFF; ++q) n = n * 10 + DWORD(*q - '0');
    if (q != p + 1 && *q == 0 && n <= 0xFFFF) return Id(static_cast<WORD>(n));
  }
  return Text(p);
}

int CompareKeys(const ResKey& a, const ResKey& b) {
  if (a.isId != b.isId) return a.isId ? -1 : 1;
  // Both ids are 16 bits wide, so the difference fits an int and its sign gives the order.
  if (a.isId) return int(a.id) - int(b.id);
  size_t n = std::min(a.text.size(), b.text.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = kUpper[static_cast<BYTE>(a.text[i])];
    int cb = kUpper[static_cast<BYTE>(b.text[i])];
    if (ca != cb) return ca - cb;
  }
  return a.text.size() < b.text.size() ? -1 : a.text.size() > b.text.size() ? 1 : 0;
}

std::optional<ResourceIndex> ResourceIndex::Open(std::span<const BYTE> blob, std::string* why) {
  ByteReader r(blob);
  auto magic = r.bytes(6);
  if (!r.ok() || std::memcmp(magic.data(), "W16RES", 6) != 0) {
    SetWhy(why, "not a resource blob");
    return std::nullopt;
  }
  WORD version = r.u16();
  DWORD count = r.u32();
  DWORD total = r.u32();
  if (!r.ok() || version != 1) {
    SetWhy(why, "unknown blob version");
    return std::nullopt;
  }
  // The section holding the blob may be padded after it.
  if (total < kHeaderSize || total > blob.size()) {
    SetWhy(why, "blob size does not match its header");
    return std::nullopt;
  }
  // From here on the bounds are those the header declares, so an entry cannot reach into the
  // padding.
  blob = blob.first(total);
  r = ByteReader(blob, kHeaderSize);
  // Dividing the room left avoids multiplying count, which could overflow. A blob of 48 bytes has
  // room for (48 - 16) / 16 = 2 entries.
  if (count > (blob.size() - kHeaderSize) / kEntrySize) {
    SetWhy(why, "entry table lies outside the blob");
    return std::nullopt;
  }
  ResourceIndex index;
  index.entries_.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    // Each declarator is evaluated in full before the next, so the four reads follow the order of
    // the fields.
    DWORD type = r.u32(), name = r.u32(), offset = r.u32(), size = r.u32();
    auto t = ReadKey(blob, type);
    auto n = ReadKey(blob, name);
    if (!t || !n) {
      SetWhy(why, "bad entry type or name");
      return std::nullopt;
    }
    // Written as a subtraction because offset + size could wrap around in 32 bits; the first test
    // keeps the subtraction from going below zero.
    if (offset > blob.size() || blob.size() - offset < size) {
      SetWhy(why, "entry data lies outside the blob");
      return std::nullopt;
    }
    index.entries_.push_back(ResEntry{*t, *n, blob.subspan(offset, size)});
  }
  auto less = [](const ResEntry& a, const ResEntry& b) {
    int c = CompareKeys(a.type, b.type);
    return c != 0 ? c < 0 : CompareKeys(a.name, b.name) < 0;
  };
  std::sort(index.entries_.begin(), index.entries_.end(), less);
  // After the sort, equal keys are neighbours, and a neighbour that is not less must be equal.
  // Names that differ only in case count as duplicates too, which keeps the result of Find
  // unambiguous.
  for (size_t i = 1; i < index.entries_.size(); ++i) {
    if (!less(index.entries_[i - 1], index.entries_[i])) {
      SetWhy(why, "duplicate entry");
      return std::nullopt;
    }
  }
  return index;
}

const ResEntry* ResourceIndex::Find(const ResKey& type, const ResKey& name) const {
  // The 0 is only a placeholder for the value lower_bound wants; the lambda compares with the
  // captured type and name instead.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), 0, [&](const ResEntry& e, int) {
    int c = CompareKeys(e.type, type);
    return c != 0 ? c < 0 : CompareKeys(e.name, name) < 0;
  });
  if (it == entries_.end() || CompareKeys(it->type, type) != 0 || CompareKeys(it->name, name) != 0)
    return nullptr;
  return &*it;
}

const ResEntry* ResourceIndex::FindFirst(const ResKey& type) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), 0,
                             [&](const ResEntry& e, int) { return CompareKeys(e.type, type) < 0; });
  if (it == entries_.end() || CompareKeys(it->type, type) != 0) return nullptr;
  return &*it;
}

std::optional<std::string_view> ResourceIndex::String(WORD id) const {
  // Blocks hold sixteen strings and are numbered from 1. String 37 is in block 37 / 16 + 1 = 3,
  // behind 37 % 16 = 5 other texts.
  const ResEntry* e = Find(ResKey::Id(kRtString), ResKey::Id(static_cast<WORD>(id / 16 + 1)));
  if (!e) return std::nullopt;
  ByteReader r(e->data);
  // Each text is a length word and that many bytes, so the inner read gives the distance to skip.
  // A truncated block sets the reader's failed flag, which stays set until the check below.
  for (unsigned k = 0; k < id % 16; ++k) r.skip(r.u16());
  WORD n = r.u16();
  auto bytes = r.bytes(n);
  if (!r.ok()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace w16::res
