/*
 * Asks fontconfig which files hold one family, turns each answer into a plain record, and picks
 * one record for a bold or italic request. A property the pattern lacks keeps the record's
 * default. The choice reads only those records, so it works equally on a list made by hand.
 */
#include "gdi/font_source.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>
#include <string>
#include <tuple>

namespace w16::gdi {

namespace {

// Fontconfig's weight scale to the FW_ scale.
int WeightFromFc(int fc) {
  // The first bound that holds wins, so a weight between two steps goes to the heavier one: 190 is
  // past demibold (180) and gives 700.
  if (fc <= FC_WEIGHT_THIN) return 100;
  if (fc <= FC_WEIGHT_EXTRALIGHT) return 200;
  if (fc <= FC_WEIGHT_LIGHT) return 300;
  if (fc <= FC_WEIGHT_BOOK) return 400;
  if (fc <= FC_WEIGHT_REGULAR) return 400;
  if (fc <= FC_WEIGHT_MEDIUM) return 500;
  if (fc <= FC_WEIGHT_DEMIBOLD) return 600;
  if (fc <= FC_WEIGHT_BOLD) return 700;
  if (fc <= FC_WEIGHT_EXTRABOLD) return 800;
  return 900;
}

int WidthFromFc(int fc) { return fc; }  // fontconfig widths are percent already

std::vector<FontFile> ListFamily(std::string_view family) {
  std::vector<FontFile> out;
  FcConfig* config = FcConfigGetCurrent();
  if (!config && !FcInit()) return out;
  // The view need not end in a null character, which fontconfig's string calls need, hence the
  // copy.
  std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The listed patterns carry only the properties named here, so one read in the loop below must
  // be in this set.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT,
                                          FC_WIDTH, FC_FONTFORMAT, nullptr);
  FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      FontFile f;
      f.path = reinterpret_cast<const char*>(file);
      int v = 0;
      if (FcPatternGetInteger(p, FC_INDEX, 0, &v) == FcResultMatch) f.index = v;
      if (FcPatternGetInteger(p, FC_WEIGHT, 0, &v) == FcResultMatch) f.weight = WeightFromFc(v);
      // Oblique counts as italic too.
      if (FcPatternGetInteger(p, FC_SLANT, 0, &v) == FcResultMatch) f.italic = v != FC_SLANT_ROMAN;
      if (FcPatternGetInteger(p, FC_WIDTH, 0, &v) == FcResultMatch) f.width = WidthFromFc(v);
      FcChar8* format = nullptr;
      if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
        std::string fmt = reinterpret_cast<const char*>(format);
        f.outline = fmt == "TrueType" || fmt == "CFF";
      }
      FcChar8* first = nullptr;
      // Value 0 is the first family name; a file matched through a later name is not primary.
      if (FcPatternGetString(p, FC_FAMILY, 0, &first) == FcResultMatch && first)
        f.primary = strcasecmp(reinterpret_cast<const char*>(first), name.c_str()) == 0;
      out.push_back(std::move(f));
    }
    // The strings read above belong to the set; the records hold copies by now.
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace

FontSource FontconfigSource() { return ListFamily; }

std::optional<FontFile> ChooseFontFile(const std::vector<FontFile>& files, bool bold, bool italic) {
  const FontFile* best = nullptr;
  // Tuples compare from the left, so an earlier field outweighs all later ones: for a bold
  // request, a regular face of width 100 beats a bold one of width 75.
  auto rank = [&](const FontFile& f) {
    int wantWeight = bold ? 700 : 400;
    return std::make_tuple(std::abs(f.width - 100), f.primary ? 0 : 1, f.outline ? 0 : 1,
                           f.italic == italic ? 0 : 1, std::abs(f.weight - wantWeight),
                           std::string_view(f.path), f.index);
  };
  for (const FontFile& f : files)
    if (!best || rank(f) < rank(*best)) best = &f;
  if (!best) return std::nullopt;
  return *best;
}

}  // namespace w16::gdi
