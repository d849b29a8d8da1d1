// A logical palette: the colours an application asks for, and how its last
// realisation mapped them onto the system palette.
#ifndef W16_GDI_PALETTE_LOGICAL_H
#define W16_GDI_PALETTE_LOGICAL_H

#include "gdi/color_rgb.h"
#include "gdi/palette_system.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace w16::gdi {

class LogicalPalette {
 public:
  static constexpr WORD kVersion = 0x300;
  static constexpr size_t kMaxEntries = 1024;

  // CreatePalette: version 0x300 and 1 to 1024 entries, else nothing.
  static std::optional<LogicalPalette> Create(const LOGPALETTE* lp) noexcept;
  static std::optional<LogicalPalette> Create(std::span<const PALETTEENTRY> entries);

  // The stock palette: the 20 static colours.
  static LogicalPalette Default();

  // A palette's realisation belongs to one object: copies would share its
  // slots in the system palette.
  LogicalPalette(LogicalPalette&&) noexcept = default;
  LogicalPalette& operator=(LogicalPalette&&) noexcept = default;
  LogicalPalette(const LogicalPalette&) = delete;
  LogicalPalette& operator=(const LogicalPalette&) = delete;

  size_t Size() const noexcept { return entries_.size(); }
  std::span<const PALETTEENTRY> Entries() const noexcept { return entries_; }
  Rgb Colour(size_t i) const noexcept { return Rgb::Of(entries_[i]); }

  // Get/SetPaletteEntries: the part of [start, start + count) that lies in
  // the palette; they return how many entries were copied.
  UINT GetEntries(UINT start, UINT count, PALETTEENTRY* out) const noexcept;
  UINT SetEntries(UINT start, UINT count, const PALETTEENTRY* in) noexcept;

  // GetNearestPaletteIndex: the entry of the smallest squared distance to the
  // colour's RGB, ties to the lowest index.
  UINT NearestIndex(COLORREF colour) const noexcept;

  // Realisation state. The mapping gives, per entry, the system palette entry
  // it was realised onto; empty until the first realisation.
  bool IsRealized() const noexcept { return realized_; }
  std::span<const uint16_t> Mapping() const noexcept { return mapping_; }
  SystemPalette::Owner OwnerId() const noexcept { return owner_; }

  // UnrealizeObject: the next realisation starts afresh.
  void Unrealize() noexcept;

 private:
  friend class PaletteRealizer;
  explicit LogicalPalette(std::vector<PALETTEENTRY> entries) : entries_(std::move(entries)) {}

  std::vector<PALETTEENTRY> entries_;
  std::vector<uint16_t> mapping_;
  bool realized_ = false;
  SystemPalette::Owner owner_ = SystemPalette::kNoOwner;
};

}  // namespace w16::gdi

#endif  // W16_GDI_PALETTE_LOGICAL_H
