// Which installed family stands in for a requested face.
#ifndef W16_GDI_FONT_FACE_MAP_H
#define W16_GDI_FONT_FACE_MAP_H

#include <windows.h>

#include <string_view>

namespace w16::gdi {

enum class FontFamily { Sans, Serif, Mono, Symbol };

// The face names of the target map onto metric-compatible families; other
// names go by the requested pitch and family: FF_ROMAN is a serif, FF_MODERN
// or fixed pitch a mono, anything else a sans. Names compare without case.
FontFamily MapFace(std::string_view faceName, BYTE pitchAndFamily) noexcept;

// The family looked for first, and the one used when that is missing.
std::string_view PreferredFamilyName(FontFamily f) noexcept;
std::string_view FallbackFamilyName(FontFamily f) noexcept;

// The FF_ family bits a realised font reports.
BYTE FamilyBits(FontFamily f) noexcept;

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_FACE_MAP_H
