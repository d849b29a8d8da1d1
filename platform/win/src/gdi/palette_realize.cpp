#include "gdi/palette_realize.h"

#include <array>
#include <new>
#include <vector>

namespace w16::gdi {
namespace {

using Owner = SystemPalette::Owner;

// Entries another palette entry may share: the statics and whatever is held
// by a palette, never those kept for animation.
bool Shareable(const SystemPalette& sys, int i) noexcept {
  return sys.OwnerOf(i) != SystemPalette::kNoOwner && !sys.IsReserved(i);
}

int FindStatic(const SystemPalette& sys, Rgb c) noexcept {
  for (int k = 0; k < SystemPalette::kStaticCount; ++k)
    if (sys.Colour(SystemPalette::StaticEntry(k)) == c) return SystemPalette::StaticEntry(k);
  return -1;
}

// The shareable entry holding exactly this colour: statics first, since they
// never move, then the lowest other entry; -1 when none.
int FindExact(const SystemPalette& sys, Rgb c) noexcept {
  if (int s = FindStatic(sys, c); s >= 0) return s;
  for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree; ++i)
    if (Shareable(sys, i) && sys.Colour(i) == c) return i;
  return -1;
}

// In the foreground every non-static entry is freed first and the pass
// fills them in increasing order, so the shareable non-static entry of a
// colour is the first one this pass placed without reserving it. This index
// remembers those, so that a lookup costs the statics and one probe instead
// of a walk over all free entries.
class PlacedColours {
 public:
  int Find(Rgb c) const noexcept {
    for (size_t at = Hash(c);; at = (at + 1) & kMask) {
      if (slots_[at] < 0) return -1;
      if (colours_[at] == c) return slots_[at];
    }
  }
  // Keeps the first entry placed for a colour.
  void Add(Rgb c, int slot) noexcept {
    for (size_t at = Hash(c);; at = (at + 1) & kMask) {
      if (slots_[at] < 0) {
        slots_[at] = int16_t(slot);
        colours_[at] = c;
        return;
      }
      if (colours_[at] == c) return;
    }
  }

 private:
  // Twice the free entries, so that a probe always ends at an empty slot.
  static constexpr size_t kSlots = 512, kMask = kSlots - 1;
  static size_t Hash(Rgb c) noexcept {
    const uint32_t v = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
    return size_t((v * 2654435761u) >> 23) & kMask;
  }
  std::array<int16_t, kSlots> slots_ = [] {
    std::array<int16_t, kSlots> a{};
    a.fill(-1);
    return a;
  }();
  std::array<Rgb, kSlots> colours_{};
};

int FindNearest(const SystemPalette& sys, Rgb c) noexcept {
  int best = 0;
  uint32_t bestDistance = UINT32_MAX;
  for (int i = 0; i < SystemPalette::kSize; ++i) {
    if (!Shareable(sys, i)) continue;
    uint32_t d = SquaredDistance(sys.Colour(i), c);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

int FirstFree(const SystemPalette& sys) noexcept {
  for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree; ++i)
    if (sys.OwnerOf(i) == SystemPalette::kNoOwner) return i;
  return -1;
}

}  // namespace

UINT PaletteRealizer::Realize(LogicalPalette& palette, bool foreground, HWND cause) noexcept {
  std::vector<uint16_t> mapping;
  try {
    mapping.resize(palette.Size());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  uint32_t before = system_.ChangeCount();
  if (palette.owner_ == SystemPalette::kNoOwner) palette.owner_ = system_.NewOwner();
  const Owner self = palette.owner_;

  // What this palette held before, so that a background realisation can keep
  // its own entries instead of moving to the first free one.
  std::array<bool, SystemPalette::kSize> ownedBefore{};
  for (int i = 0; i < SystemPalette::kSize; ++i) ownedBefore[size_t(i)] = system_.OwnerOf(i) == self;
  std::array<bool, SystemPalette::kSize> usedNow{};
  // In the background the entries held stay held while this pass decides
  // which it still needs.
  if (foreground) system_.FreeAllNonStatic();

  const auto entries = palette.Entries();
  const bool hadMapping = palette.realized_ && palette.mapping_.size() == entries.size();
  int next = SystemPalette::kFirstFree;
  PlacedColours placed;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PALETTEENTRY& e = entries[i];
    const Rgb c = Rgb::Of(e);
    if (e.peFlags & PC_EXPLICIT) {
      mapping[i] = uint16_t((e.peRed | (e.peGreen << 8)) & 0xFF);
      continue;
    }
    const bool reserved = (e.peFlags & PC_RESERVED) != 0;
    const bool mayCollapse = !(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED));
    if (mayCollapse) {
      int s = -1;
      if (foreground) {
        s = FindStatic(system_, c);
        if (s < 0) s = placed.Find(c);
      } else {
        s = FindExact(system_, c);
      }
      if (s >= 0) {
        mapping[i] = uint16_t(s);
        usedNow[size_t(s)] = true;
        continue;
      }
    }
    int slot = -1;
    if (foreground) {
      if (next < SystemPalette::kEndFree) slot = next++;
    } else {
      int prev = hadMapping ? palette.mapping_[i] : -1;
      if (prev >= 0 && ownedBefore[size_t(prev)] && !usedNow[size_t(prev)] &&
          system_.OwnerOf(prev) == self)
        slot = prev;
      else
        slot = FirstFree(system_);
    }
    if (slot >= 0) {
      system_.Place(slot, c, self, reserved);
      if (foreground && !reserved) placed.Add(c, slot);
      usedNow[size_t(slot)] = true;
      mapping[i] = uint16_t(slot);
    } else {
      mapping[i] = uint16_t(FindNearest(system_, c));
    }
  }
  if (!foreground) {
    for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree; ++i)
      if (ownedBefore[size_t(i)] && !usedNow[size_t(i)] && system_.OwnerOf(i) == self) system_.Free(i);
  }

  UINT changed = 0;
  for (size_t i = 0; i < mapping.size(); ++i)
    if (!hadMapping || palette.mapping_[i] != mapping[i]) ++changed;
  palette.mapping_ = std::move(mapping);
  palette.realized_ = true;
  system_.NotifyIfChanged(before, cause);
  return changed;
}

void PaletteRealizer::Forget(LogicalPalette& palette) noexcept {
  system_.Release(palette.owner_);
  palette.owner_ = SystemPalette::kNoOwner;
  palette.Unrealize();
}

}  // namespace w16::gdi
