/*
 * Translates between the pixel values of DIBs, the colours they stand for and the entries of a
 * logical palette. DibPixelLut serves drawing: it asks a ColorMatcher once per pixel value, so
 * whole rows can then be converted by lookup. The remaining builders serve GetDIBits, where
 * WriteGetDIBitsTable takes its colours from GetDIBitsColours and, when screen pixel values are
 * kept, its indices from ScreenToLogical. No state is held between calls, so a result is only as
 * current as the palettes it was built from.
 */
#include "gdi/color_table.h"

#include <algorithm>

namespace w16::gdi {

std::vector<uint32_t> DibPixelLut(const DibHeader& header, std::span<const uint8_t> table,
                                  const ColorMatcher& target) {
  if (header.bitCount > 8) return {};
  std::vector<uint32_t> lut(size_t(1) << header.bitCount, target.ToDevice(RGB(0, 0, 0)));
  // The table may be shorter or longer than the pixel values allow. With 4 bits and 10 colours the
  // loop fills 0 to 9 and leaves 10 to 15 black; with 300 colours it stops at 16.
  uint32_t n = std::min<uint32_t>(header.colours, uint32_t(lut.size()));
  for (uint32_t i = 0; i < n; ++i)
    lut[i] = header.usage == DIB_PAL_COLORS ? target.PaletteEntryToDevice(DibTableIndex(table, i))
                                            : target.DibColourToDevice(DibTableColour(header, table, i));
  return lut;
}

bool IsIdentityLut(std::span<const uint32_t> lut) noexcept {
  // An empty table passes as identity, so a caller that may have none has to test for that as
  // well.
  for (size_t i = 0; i < lut.size(); ++i)
    if (lut[i] != i) return false;
  return true;
}

std::vector<Rgb> GetDIBitsColours(int bitCount, const LogicalPalette& selected) {
  switch (bitCount) {
    case 1:
      return {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    case 4: {
      auto vga = Vga16Colours();
      return std::vector<Rgb>(vga.begin(), vga.end());
    }
    case 8: {
      std::vector<Rgb> c;
      size_t n = std::min<size_t>(selected.Size(), 256);
      for (size_t i = 0; i < n; ++i) c.push_back(selected.Colour(i));
      return c;
    }
    default:
      return {};
  }
}

std::array<uint16_t, SystemPalette::kSize> ScreenToLogical(const SystemPalette& system,
                                                           const LogicalPalette& selected) noexcept {
  std::array<uint16_t, SystemPalette::kSize> out{};
  std::array<bool, SystemPalette::kSize> found{};
  // Without a realised mapping every entry falls through to the nearest-colour loop below.
  if (selected.IsRealized()) {
    auto mapping = selected.Mapping();
    for (size_t i = 0; i < mapping.size(); ++i) {
      size_t v = mapping[i] & 0xFF;
      // Entries are visited in ascending order, so the first one to claim a value is the lowest.
      if (!found[v]) {
        found[v] = true;
        out[v] = uint16_t(i);
      }
    }
  }
  for (int v = 0; v < SystemPalette::kSize; ++v)
    if (!found[size_t(v)]) out[size_t(v)] = uint16_t(selected.NearestIndex(system.Colour(v).Ref()));
  return out;
}

size_t WriteGetDIBitsTable(std::span<uint8_t> out, int bitCount, UINT usage, bool coreHeader,
                           const LogicalPalette& selected, const SystemPalette* screenSource) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return 0;
  const size_t entries = size_t(1) << bitCount;
  const size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : (coreHeader ? 3 : 4);
  // Checked before the first write, so a short buffer stays untouched. An 8-bit table needs 1024
  // bytes as RGBQUADs, 768 as RGBTRIPLEs and 512 as indices.
  if (out.size() < entries * entryBytes) return 0;
  // Clears what the loops below skip: the fourth byte of each RGBQUAD and the entries past the end
  // of a small palette.
  std::fill_n(out.begin(), entries * entryBytes, uint8_t(0));
  if (usage == DIB_PAL_COLORS) {
    auto put = [&](size_t j, uint16_t v) {
      out[2 * j] = uint8_t(v & 0xFF);
      out[2 * j + 1] = uint8_t(v >> 8);
    };
    if (bitCount == 8 && screenSource) {
      auto lut = ScreenToLogical(*screenSource, selected);
      for (size_t v = 0; v < entries; ++v) put(v, lut[v]);
    } else if (bitCount == 8) {
      // Indices the palette does not have become 0, so the table never names a missing entry.
      for (size_t j = 0; j < entries; ++j) put(j, uint16_t(j < selected.Size() ? j : 0));
    } else {
      auto colours = GetDIBitsColours(bitCount, selected);
      for (size_t j = 0; j < colours.size(); ++j) put(j, uint16_t(selected.NearestIndex(colours[j].Ref())));
    }
  } else {
    auto colours = GetDIBitsColours(bitCount, selected);
    for (size_t j = 0; j < colours.size() && j < entries; ++j) {
      uint8_t* e = &out[j * entryBytes];
      e[0] = colours[j].b;
      e[1] = colours[j].g;
      e[2] = colours[j].r;
    }
  }
  return entries * entryBytes;
}

}  // namespace w16::gdi
