/*
 * Holds the colours an application asks for and answers range copies and nearest-colour lookups on
 * them. Creation checks and copies the entries, and no method here resizes them afterwards, so the
 * range checks and the realiser's per-entry mapping can count on a fixed size. Writing entries
 * leaves the mapping and the realised flag as they were.
 */
#include "gdi/palette_logical.h"

#include <algorithm>
#include <new>

namespace w16::gdi {

std::optional<LogicalPalette> LogicalPalette::Create(const LOGPALETTE* lp) noexcept {
  if (!lp || lp->palVersion != kVersion) return std::nullopt;
  try {
    // The span overload checks the count; its vector copy may throw, which must not leave this
    // noexcept function.
    return Create(std::span<const PALETTEENTRY>(lp->palPalEntry, lp->palNumEntries));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<LogicalPalette> LogicalPalette::Create(std::span<const PALETTEENTRY> entries) {
  if (entries.empty() || entries.size() > kMaxEntries) return std::nullopt;
  return LogicalPalette(std::vector<PALETTEENTRY>(entries.begin(), entries.end()));
}

LogicalPalette LogicalPalette::Default() {
  std::vector<PALETTEENTRY> e;
  for (Rgb c : SystemPalette::StaticColours()) e.push_back(PALETTEENTRY{c.r, c.g, c.b, 0});
  return LogicalPalette(std::move(e));
}

UINT LogicalPalette::GetEntries(UINT start, UINT count, PALETTEENTRY* out) const noexcept {
  if (!out || start >= entries_.size()) return 0;
  UINT n = UINT(std::min<size_t>(count, entries_.size() - start));
  std::copy_n(entries_.begin() + start, n, out);
  return n;
}

UINT LogicalPalette::SetEntries(UINT start, UINT count, const PALETTEENTRY* in) noexcept {
  if (!in || start >= entries_.size()) return 0;
  // Clipping the count avoids a start + count that could wrap: with 16 entries, start 10 and count
  // 20 give 6.
  UINT n = UINT(std::min<size_t>(count, entries_.size() - start));
  std::copy_n(in, n, entries_.begin() + start);
  return n;
}

UINT LogicalPalette::NearestIndex(COLORREF colour) const noexcept {
  Rgb want = Rgb::Of(colour);
  UINT best = 0;
  uint32_t bestDistance = UINT32_MAX;
  for (size_t i = 0; i < entries_.size(); ++i) {
    uint32_t d = SquaredDistance(Rgb::Of(entries_[i]), want);
    if (d < bestDistance) {
      bestDistance = d;
      best = UINT(i);
    }
  }
  return best;
}

void LogicalPalette::Unrealize() noexcept {
  // The owner id stays, so system entries already held still count as this palette's.
  realized_ = false;
  mapping_.clear();
}

}  // namespace w16::gdi
