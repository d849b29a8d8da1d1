// The screen's hardware palette: 256 entries, of which the first and last ten
// hold the static colours that every window can rely on.
#ifndef W16_GDI_PALETTE_SYSTEM_H
#define W16_GDI_PALETTE_SYSTEM_H

#include "gdi/color_rgb.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace w16::gdi {

class SystemPalette {
 public:
  static constexpr int kSize = 256;
  static constexpr int kStaticCount = 20;
  static constexpr int kFirstFree = 10;   // first entry realisation may use
  static constexpr int kEndFree = 246;    // one past the last such entry

  // Who holds an entry: nobody, the statics, or a logical palette's owner id.
  using Owner = uint32_t;
  static constexpr Owner kNoOwner = 0;
  static constexpr Owner kStaticOwner = UINT32_MAX;

  // Runs after realisation has changed the colour of at least one entry;
  // `cause` is the window whose DC realised (0 when none).
  using ChangeHook = std::function<void(HWND cause)>;

  SystemPalette();

  static constexpr bool IsStatic(int i) noexcept { return i < kFirstFree || i >= kEndFree; }
  // The k-th static colour (0..19) and the entry it lives in.
  static int StaticEntry(int k) noexcept { return k < 10 ? k : k + (kEndFree - 10); }
  static std::span<const Rgb, kStaticCount> StaticColours() noexcept;

  Rgb Colour(int i) const noexcept { return colours_[size_t(i & 0xFF)]; }
  std::span<const Rgb, kSize> Colours() const noexcept { return colours_; }
  Owner OwnerOf(int i) const noexcept { return owners_[size_t(i & 0xFF)]; }
  // Entries held for palette animation take no other palette's colours.
  bool IsReserved(int i) const noexcept { return reserved_[size_t(i & 0xFF)]; }

  // GetSystemPaletteEntries: copies up to `count` entries from `start` (flags
  // 0) and returns how many were copied.
  UINT GetEntries(UINT start, UINT count, PALETTEENTRY* out) const noexcept;

  // A fresh owner id for a logical palette that takes part in realisation.
  Owner NewOwner() noexcept { return ++lastOwner_ == kStaticOwner ? ++lastOwner_ : lastOwner_; }

  // Realisation's edits. Placing a different colour counts as a change.
  void Place(int i, Rgb colour, Owner owner, bool reserved) noexcept;
  void Free(int i) noexcept;
  void FreeAllNonStatic() noexcept;
  void Release(Owner owner) noexcept;

  // Grows by one for every entry whose colour changes.
  uint32_t ChangeCount() const noexcept { return changes_; }
  void SetChangeHook(ChangeHook hook) { hook_ = std::move(hook); }
  // Runs the hook once when the colours changed since `since` (a ChangeCount).
  void NotifyIfChanged(uint32_t since, HWND cause) const noexcept;

 private:
  std::array<Rgb, kSize> colours_{};
  std::array<Owner, kSize> owners_{};
  std::array<bool, kSize> reserved_{};
  uint32_t changes_ = 0;
  Owner lastOwner_ = kNoOwner;
  ChangeHook hook_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_PALETTE_SYSTEM_H
