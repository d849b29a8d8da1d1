#include "gdi/palette_realize.h"

#include <array>
#include <new>
#include <optional>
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

// The lowest shareable non-static entry holding exactly this colour; -1
// when none. (Statics are looked at first, since they never move.)
int FindExact(const SystemPalette& sys, Rgb c) noexcept {
  for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree; ++i)
    if (Shareable(sys, i) && sys.Colour(i) == c) return i;
  return -1;
}

// The lowest shareable non-static entry of each colour, kept up to date as
// the pass places entries, so that a lookup costs the statics and one probe
// instead of a walk over every free entry.
class ShareableColours {
 public:
  explicit ShareableColours(const SystemPalette& sys) noexcept {
    slots_.fill(kEmpty);
    for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree; ++i)
      if (Shareable(sys, i)) Lower(sys.Colour(i), i);
  }
  int Find(Rgb c) const noexcept {
    const size_t at = Probe(c);
    return slots_[at] == kEmpty ? -1 : slots_[at];
  }
  // The entry at slot is about to take colour c.
  void Placing(const SystemPalette& sys, int slot, Rgb c, bool reserved) noexcept {
    before_ = Shareable(sys, slot) ? sys.Colour(slot) : std::optional<Rgb>();
    slot_ = slot, colour_ = c, reserved_ = reserved;
  }
  // ... and has: the colour it had may now live lowest elsewhere or nowhere.
  void Placed(const SystemPalette& sys) noexcept {
    if (before_ && Find(*before_) == slot_) {
      int lowest = kNone;
      for (int i = SystemPalette::kFirstFree; i < SystemPalette::kEndFree && lowest == kNone; ++i)
        if (Shareable(sys, i) && sys.Colour(i) == *before_) lowest = i;
      slots_[Probe(*before_)] = int16_t(lowest);
    }
    if (!reserved_) Lower(colour_, slot_);
  }

 private:
  // Every entry's colour at the start and one new colour per placing fit
  // with room to spare, so that a probe always ends.
  static constexpr size_t kSlots = 1024, kMask = kSlots - 1;
  static constexpr int16_t kEmpty = -2, kNone = -1;  // no key; a key without an entry
  static size_t Hash(Rgb c) noexcept {
    const uint32_t v = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
    return size_t((v * 2654435761u) >> 22) & kMask;
  }
  // Where c's key is, or the empty slot it would take.
  size_t Probe(Rgb c) const noexcept {
    size_t at = Hash(c);
    while (slots_[at] != kEmpty && !(colours_[at] == c)) at = (at + 1) & kMask;
    return at;
  }
  void Lower(Rgb c, int slot) noexcept {
    const size_t at = Probe(c);
    if (slots_[at] == kEmpty || slots_[at] == kNone || slot < slots_[at]) slots_[at] = int16_t(slot);
    colours_[at] = c;
  }
  std::array<int16_t, kSlots> slots_;
  std::array<Rgb, kSlots> colours_{};
  std::optional<Rgb> before_;
  int slot_ = 0;
  Rgb colour_{};
  bool reserved_ = false;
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
  std::optional<ShareableColours> colours;
  if (indexColours_) colours.emplace(system_);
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
      int s = FindStatic(system_, c);
      if (s < 0) s = indexColours_ ? colours->Find(c) : FindExact(system_, c);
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
      if (indexColours_) colours->Placing(system_, slot, c, reserved);
      system_.Place(slot, c, self, reserved);
      if (indexColours_) colours->Placed(system_);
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
