#include "gdi/font_face_map.h"

#include <strings.h>

#include <array>
#include <string>

namespace w16::gdi {

namespace {

struct FaceEntry {
  const char* name;
  FontFamily family;
};

constexpr std::array<FaceEntry, 10> kFaces = {{
    {"System", FontFamily::Sans},
    {"Helv", FontFamily::Sans},
    {"MS Sans Serif", FontFamily::Sans},
    {"Arial", FontFamily::Sans},
    {"Helvetica", FontFamily::Sans},
    {"Times New Roman", FontFamily::Serif},
    {"Tms Rmn", FontFamily::Serif},
    {"Courier", FontFamily::Mono},
    {"Courier New", FontFamily::Mono},
    {"Symbol", FontFamily::Symbol},
}};

}  // namespace

FontFamily MapFace(std::string_view faceName, BYTE pitchAndFamily) noexcept {
  std::string name(faceName.substr(0, LF_FACESIZE));
  for (const FaceEntry& e : kFaces)
    if (strcasecmp(name.c_str(), e.name) == 0) return e.family;
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return FontFamily::Serif;
  if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 0x03) == FIXED_PITCH)
    return FontFamily::Mono;
  return FontFamily::Sans;
}

std::string_view PreferredFamilyName(FontFamily f) noexcept {
  switch (f) {
    case FontFamily::Serif: return "Liberation Serif";
    case FontFamily::Mono: return "Liberation Mono";
    case FontFamily::Symbol: return "Standard Symbols PS";
    case FontFamily::Sans: break;
  }
  return "Liberation Sans";
}

std::string_view FallbackFamilyName(FontFamily f) noexcept {
  switch (f) {
    case FontFamily::Serif: return "DejaVu Serif";
    case FontFamily::Mono: return "DejaVu Sans Mono";
    case FontFamily::Symbol:
    case FontFamily::Sans: break;
  }
  return "DejaVu Sans";
}

BYTE FamilyBits(FontFamily f) noexcept {
  switch (f) {
    case FontFamily::Serif: return FF_ROMAN;
    case FontFamily::Mono: return FF_MODERN;
    case FontFamily::Symbol: return FF_DECORATIVE;
    case FontFamily::Sans: break;
  }
  return FF_SWISS;
}

}  // namespace w16::gdi
