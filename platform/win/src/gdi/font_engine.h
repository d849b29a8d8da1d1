// The platform's fonts: realising logical fonts for a device, measuring and
// laying out text as glyph masks that the DC draws in its text colour.
#ifndef W16_GDI_FONT_ENGINE_H
#define W16_GDI_FONT_ENGINE_H

#include "gdi/font_glyph_cache.h"
#include "gdi/geometry.h"
#include "gdi/font_realized.h"
#include "gdi/font_source.h"

#include <windows.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace w16::gdi {

class FtLibrary;
class FontFace;

using RealizedFontPtr = std::shared_ptr<const RealizedFont>;

// A glyph of a laid-out string: the mask's top-left pixel at (x, y) device
// pixels from the pen's start on the baseline.
struct PlacedGlyph {
  int x = 0;
  int y = 0;
  GlyphMaskPtr mask;
};

struct TextLayout {
  // Glyphs in string order, then the underline and strikeout.
  std::vector<PlacedGlyph> glyphs;
  // Width (the sum of the advances) and height (tmHeight) in device pixels,
  // unturned.
  SIZE extent{0, 0};
  // Where the pen ends, from its start, turned with the baseline.
  POINT end{0, 0};
};

// From a text call's reference point to the pen's start on the baseline, in
// device pixels, for the TA_ horizontal and vertical alignment bits and the
// string's unturned width; turned with the baseline.
POINT AlignmentOffset(const RealizedFont& font, UINT align, int width) noexcept;

class FontEngine {
 public:
  // `source` finds font files; tests give their own (an empty one for a
  // machine without fonts).
  explicit FontEngine(FontSource source = FontconfigSource(),
                      size_t glyphBudget = GlyphCache::kDefaultBudget);
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The engine of the process, over fontconfig.
  static FontEngine& Instance();

  // Realises a logical font for a DC's scale; the same request gives the
  // same object while it is cached. Null only when memory runs out.
  RealizedFontPtr Realize(const LOGFONT& lf, const FontScale& scale) noexcept;
  // A stock font (OEM_FIXED_FONT .. SYSTEM_FIXED_FONT) at a device's
  // resolution; stock fonts are in device pixels and do not follow the
  // mapping mode. Null for another id.
  RealizedFontPtr RealizeStock(int stockId, int logPixelsX = 96, int logPixelsY = 96) noexcept;
  // The LOGFONT a stock font reports; false for another id.
  static bool StockLogFont(int stockId, LOGFONT* out) noexcept;

  // GetTextExtent on the device: the sum of the advances and tmHeight.
  SIZE Extent(const RealizedFont& font, std::string_view text) const noexcept;
  // The glyphs of a string with their positions. `dx`, when given, holds one
  // advance per byte in device pixels, as ExtTextOut's lpDx. With `visible`
  // (device pixels from the pen's start), glyphs that cannot reach it are
  // left out without being rendered; the extent and the end stay whole.
  TextLayout Layout(const RealizedFont& font, std::string_view text,
                    const int* dx = nullptr, const Rect* visible = nullptr) noexcept;
  // The string's width in device pixels: the sum of its advances, or of `dx`.
  int Width(const RealizedFont& font, std::string_view text, const int* dx = nullptr) const noexcept;

  // False when no font file at all was found.
  bool HasFonts();
  GlyphCache& Glyphs() noexcept { return glyphs_; }
  size_t RealizedCount() const noexcept { return fonts_.size(); }

 private:
  std::shared_ptr<FontFace> OpenFamily(std::string_view family, bool bold, bool italic);
  std::shared_ptr<FontFace> FindFace(FontFamily family, bool bold, bool italic);
  RealizedFontPtr RealizeKind(const LOGFONT& lf, const FontScale& scale, FontFamily family,
                              RealizedFont::Kind kind);
  GlyphMaskPtr Glyph(const RealizedFont& font, BYTE b);
  void TrimFonts();

  FontSource source_;
  std::shared_ptr<FtLibrary> lib_;
  GlyphCache glyphs_;
  uint64_t nextSerial_ = 1;
  std::map<std::string, std::shared_ptr<FontFace>> faces_;  // by path and index
  std::unordered_map<std::string, std::shared_ptr<const RealizedFont>> fonts_;
  std::set<std::string> reportedMissing_;
  bool reportedNoFonts_ = false;
};

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_ENGINE_H
