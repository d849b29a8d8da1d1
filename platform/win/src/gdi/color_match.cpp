/*
 * Converts COLORREFs to pixel values and back, by surface kind. ToDevice() sorts a colour by its
 * high byte, then takes a palette entry or searches for the nearest colour, with candidates that
 * depend on the kind. The factories set only the source their kind reads, so system_ is null
 * except on Screen matchers.
 */
#include "gdi/color_match.h"

#include <array>

namespace w16::gdi {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

enum class Form { Rgb, PaletteIndex, PaletteRgb };

// The index form needs a high byte of exactly 1, while bit 1 alone decides PaletteRgb: 0x03 is
// PaletteRgb and 0x10 is plain Rgb.
Form FormOf(COLORREF c) noexcept {
  DWORD flags = c >> 24;
  if (flags == 0x01) return Form::PaletteIndex;
  if (flags & 0x02) return Form::PaletteRgb;
  return Form::Rgb;
}

// Red goes high, the reverse of a COLORREF: {1, 2, 3} packs to 0x010203.
uint32_t PackDirect(Rgb c) noexcept { return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16; }

}  // namespace

ColorMatcher ColorMatcher::Screen(const SystemPalette& system, const LogicalPalette* selected) noexcept {
  ColorMatcher m(Kind::Screen, selected);
  m.system_ = &system;
  return m;
}

ColorMatcher ColorMatcher::Indexed(std::span<const Rgb> table, const LogicalPalette* selected) noexcept {
  ColorMatcher m(Kind::Indexed, selected);
  m.table_ = table;
  return m;
}

ColorMatcher ColorMatcher::Mono(const LogicalPalette* selected) noexcept {
  return ColorMatcher(Kind::Mono, selected);
}

ColorMatcher ColorMatcher::Direct(const LogicalPalette* selected) noexcept {
  return ColorMatcher(Kind::Direct, selected);
}

Rgb ColorMatcher::SelectedColour(UINT i) const noexcept {
  if (!selected_ || selected_->Size() == 0) return kBlack;
  return selected_->Colour(i < selected_->Size() ? i : 0);
}

uint32_t ColorMatcher::MatchRgb(Rgb c) const noexcept {
  switch (kind_) {
    case Kind::Screen: {
      uint32_t best = 0, bestDistance = UINT32_MAX;
      for (int k = 0; k < SystemPalette::kStaticCount; ++k) {
        int e = SystemPalette::StaticEntry(k);
        uint32_t d = SquaredDistance(system_->Colour(e), c);
        // The strict test keeps the earlier static entry on a tie.
        if (d < bestDistance) {
          bestDistance = d;
          best = uint32_t(e);
          // Pens and brushes are mostly of the static colours themselves:
          // nothing later can come nearer than an exact match.
          if (d == 0) break;
        }
      }
      return best;
    }
    case Kind::Indexed:
      return uint32_t(NearestIndex(table_, c));
    case Kind::Mono:
      return SquaredDistance(c, kWhite) < SquaredDistance(c, kBlack) ? 1 : 0;
    case Kind::Direct:
      return PackDirect(c);
  }
  return 0;
}

// Marks the statics and the realised mapping as candidates, then scans in index order, so an entry
// in both sets is tested once and a tie goes to the lowest index. Off the screen, or without a
// realised palette, the result is that of MatchRgb().
uint32_t ColorMatcher::MatchPaletteRgb(Rgb c) const noexcept {
  if (kind_ != Kind::Screen || !selected_ || !selected_->IsRealized()) return MatchRgb(c);
  std::array<bool, SystemPalette::kSize> candidate{};
  for (int k = 0; k < SystemPalette::kStaticCount; ++k) candidate[size_t(SystemPalette::StaticEntry(k))] = true;
  for (uint16_t e : selected_->Mapping()) candidate[e & 0xFF] = true;
  uint32_t best = 0, bestDistance = UINT32_MAX;
  for (int i = 0; i < SystemPalette::kSize; ++i) {
    if (!candidate[size_t(i)]) continue;
    uint32_t d = SquaredDistance(system_->Colour(i), c);
    if (d < bestDistance) {
      bestDistance = d;
      best = uint32_t(i);
    }
  }
  return best;
}

uint32_t ColorMatcher::PaletteEntryToDevice(UINT i) const noexcept {
  if (kind_ == Kind::Screen) {
    if (!selected_ || selected_->Size() == 0) return 0;
    if (i >= selected_->Size()) i = 0;
    // No colour search here: an entry keeps the slot it was realised in, even if another slot
    // holds an equal colour.
    if (selected_->IsRealized()) return selected_->Mapping()[i];
    return MatchRgb(selected_->Colour(i));
  }
  return MatchRgb(SelectedColour(i));
}

uint32_t ColorMatcher::DibColourToDevice(Rgb colour) const noexcept { return MatchPaletteRgb(colour); }

uint32_t ColorMatcher::ToDevice(COLORREF colour) const noexcept {
  switch (FormOf(colour)) {
    case Form::PaletteIndex: {
      UINT i = colour & 0xFFFF;
      // The index addresses the surface's own table, not the selected palette: with 16 entries,
      // 0x01000005 gives 5 and 0x01000014 gives 0.
      if (kind_ == Kind::Indexed) return i < table_.size() ? i : 0;
      return PaletteEntryToDevice(i);
    }
    case Form::PaletteRgb:
      return MatchPaletteRgb(Rgb::Of(colour));
    case Form::Rgb:
      break;
  }
  return MatchRgb(Rgb::Of(colour));
}

COLORREF ColorMatcher::ToRgb(uint32_t pixel) const noexcept {
  switch (kind_) {
    case Kind::Screen:
      return system_->Colour(int(pixel & 0xFF)).Ref();
    case Kind::Indexed:
      return pixel < table_.size() ? table_[pixel].Ref() : kBlack.Ref();
    case Kind::Mono:
      return (pixel & 1) ? kWhite.Ref() : kBlack.Ref();
    case Kind::Direct:
      // Undoes PackDirect(): 0x010203 gives red 1, green 2, blue 3.
      return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  return 0;
}

}  // namespace w16::gdi
