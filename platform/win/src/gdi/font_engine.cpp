/*
 * Turns logical fonts into realised ones and lays out text with them. A request is mapped to a
 * font family, then to a face opened from a font file, then to a RealizedFont. Faces, fonts and
 * glyph masks each have a cache, and a font's serial number ties its masks to it. Layout walks the
 * text, fetches masks through Glyph and returns them placed relative to the text origin, while
 * Width and Extent only measure. When no face is found, fonts are still realised, so text can be
 * measured but yields no glyphs.
 */
#include "gdi/font_engine.h"

#include "gdi/font_face.h"

#include <w16/diag.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace w16::gdi {

namespace {

// Realised fonts kept beyond those in use; a zooming window makes a new
// size at every step.
constexpr size_t kMaxIdleFonts = 256;

LOGFONT MakeLogFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = short(height);
  lf.lfWeight = short(weight);
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = pitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator for a
  // longer name.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Lower-cases the name so that spellings differing only in case share a realised font. The cast
// matters because tolower is undefined for negative char values.
std::string FaceKey(const char* face) {
  std::string s(face, strnlen(face, LF_FACESIZE));
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The numbers form a block of fixed size ahead of the name, so two different requests cannot run
// together into the same key. A new field that affects realisation must be added here, or fonts
// differing only in it would share an entry.
std::string FontKey(const LOGFONT& lf, const FontScale& s, RealizedFont::Kind kind) {
  int v[] = {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfWeight, lf.lfItalic, lf.lfUnderline,
             lf.lfStrikeOut, lf.lfCharSet, lf.lfPitchAndFamily, s.xNum, s.xDen, s.yNum,
             s.yDen, s.logPixelsX, s.logPixelsY, int(kind)};
  std::string key(reinterpret_cast<const char*>(v), sizeof v);
  key += FaceKey(lf.lfFaceName);
  return key;
}

}  // namespace

POINT AlignmentOffset(const RealizedFont& font, UINT align, int width) noexcept {
  // TA_CENTER holds TA_RIGHT's bit and TA_BASELINE holds TA_BOTTOM's.
  int along = 0;
  // Integer division drops the half pixel: a width of 101 gives -50.
  if ((align & TA_CENTER) == TA_CENTER) along = -width / 2;
  else if (align & TA_RIGHT) along = -width;
  // The default is top alignment, where the baseline lies one ascent away from the reference
  // point.
  int across = font.Metrics().tmAscent;
  if ((align & TA_BASELINE) == TA_BASELINE) across = 0;
  else if (align & TA_BOTTOM) across = -font.Metrics().tmDescent;
  return font.Rotate(along, across);
}

FontEngine::FontEngine(FontSource source, size_t glyphBudget)
    : source_(std::move(source)), lib_(std::make_shared<FtLibrary>()), glyphs_(glyphBudget) {}

FontEngine::~FontEngine() = default;

FontEngine& FontEngine::Instance() {
  static FontEngine engine;
  return engine;
}

std::shared_ptr<FontFace> FontEngine::OpenFamily(std::string_view family, bool bold, bool italic) {
  if (!source_) return nullptr;
  std::optional<FontFile> file = ChooseFontFile(source_(family), bold, italic);
  if (!file) return nullptr;
  // Keyed by file and index rather than by family, so families or styles that resolve to the same
  // file share one open face.
  std::string key = file->path + '\n' + std::to_string(file->index);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  std::shared_ptr<FontFace> face = FontFace::Open(lib_, file->path, file->index);
  if (!face) return nullptr;
  // The symbol family's own face keeps the Symbol encoding at the bytes.
  face->setByteCodedSymbols(family == PreferredFamilyName(FontFamily::Symbol) &&
                            !FT_Get_Char_Index(face->get(), 0x03B1));
  faces_.emplace(std::move(key), face);
  return face;
}

// Tries the preferred family, its fallback, then two general families. A substitution is logged
// once per preferred family and a total failure once per engine, since this runs for each font
// missing from the cache.
std::shared_ptr<FontFace> FontEngine::FindFace(FontFamily family, bool bold, bool italic) {
  std::string_view preferred = PreferredFamilyName(family);
  if (auto f = OpenFamily(preferred, bold, italic)) return f;
  for (std::string_view other :
       {FallbackFamilyName(family), std::string_view("DejaVu Sans"),
        std::string_view("Liberation Sans")}) {
    if (auto f = OpenFamily(other, bold, italic)) {
      if (reportedMissing_.insert(std::string(preferred)).second)
        Log("font family %.*s not found, using %.*s", int(preferred.size()), preferred.data(),
            int(other.size()), other.data());
      return f;
    }
  }
  if (!reportedNoFonts_) {
    reportedNoFonts_ = true;
    Log("no font files found: text is measured with the System font's metrics and not drawn");
  }
  return nullptr;
}

bool FontEngine::HasFonts() {
  try {
    return FindFace(FontFamily::Sans, false, false) != nullptr;
  } catch (...) {
    return false;
  }
}

// The face may be null here; the font is built and cached all the same. A cache hit returns before
// any face lookup.
RealizedFontPtr FontEngine::RealizeKind(const LOGFONT& lf, const FontScale& scale,
                                        FontFamily family, RealizedFont::Kind kind) {
  std::string key = FontKey(lf, scale, kind);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::shared_ptr<FontFace> face = FindFace(family, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
  auto font = std::make_shared<const RealizedFont>(nextSerial_++, lf, scale, family, kind,
                                                   std::move(face));
  // Trimming comes before the insertion, so the new font is not among the candidates.
  TrimFonts();
  fonts_.emplace(std::move(key), font);
  return font;
}

// The limit counts the whole map, fonts in use included. Once it is reached, each font held by the
// map alone goes, and those that callers still hold stay, so the map can grow past the limit.
void FontEngine::TrimFonts() {
  if (fonts_.size() < kMaxIdleFonts) return;
  for (auto it = fonts_.begin(); it != fonts_.end();)
    it = it->second.use_count() == 1 ? fonts_.erase(it) : std::next(it);
}

// Exceptions stop here: a failed lookup or allocation comes back as null, which callers must
// expect.
RealizedFontPtr FontEngine::Realize(const LOGFONT& lf, const FontScale& scale) noexcept {
  try {
    std::string_view face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return RealizeKind(lf, scale, MapFace(face, lf.lfPitchAndFamily), RealizedFont::Kind::Outline);
  } catch (...) {
    return nullptr;
  }
}

bool FontEngine::StockLogFont(int stockId, LOGFONT* out) noexcept {
  if (!out) return false;
  switch (stockId) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      *out = MakeLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
      return true;
    case ANSI_VAR_FONT:
      *out = MakeLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
      return true;
    case SYSTEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
      *out = MakeLogFont(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
      return true;
    default:
      return false;
  }
}

// The System font is realised from an em height of -13, while StockLogFont reports a cell height
// of 16 for it; the two differ, so change them with care.
RealizedFontPtr FontEngine::RealizeStock(int stockId, int logPixelsX, int logPixelsY) noexcept {
  try {
    // Stock sizes are written for 96 dots per inch and scaled by the ratio: 120 gives 120/96, or
    // 1.25.
    FontScale scale{logPixelsX, 96, logPixelsY, 96, logPixelsX, logPixelsY};
    switch (stockId) {
      case SYSTEM_FONT:
      case DEVICE_DEFAULT_FONT:
        // Liberation Sans Bold at a 13-pixel em, with the fixed metrics.
        return RealizeKind(MakeLogFont(-13, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"), scale,
                           FontFamily::Sans, RealizedFont::Kind::System);
      case ANSI_VAR_FONT:
        return RealizeKind(
            MakeLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"), scale,
            FontFamily::Sans, RealizedFont::Kind::Outline);
      case SYSTEM_FIXED_FONT:
      case ANSI_FIXED_FONT:
      case OEM_FIXED_FONT:
        return RealizeKind(MakeLogFont(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"),
                           scale, FontFamily::Mono, RealizedFont::Kind::Outline);
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

SIZE FontEngine::Extent(const RealizedFont& font, std::string_view text) const noexcept {
  return SIZE{Width(font, text), font.Metrics().tmHeight};
}

GlyphMaskPtr FontEngine::Glyph(const RealizedFont& font, BYTE b) {
  // The low 8 bits hold the character and the rest the serial: serial 5 with byte 0x41 gives
  // 0x541. Serials are not reused, so masks left from a discarded font cannot match a later one.
  const uint64_t key = (font.Serial() << 8) | b;
  if (GlyphMaskPtr m = glyphs_.Find(key)) return m;
  GlyphMaskPtr m = font.Render(b);
  if (m) glyphs_.Insert(key, m);
  return m;
}

// When given, dx replaces the font's own advances and must hold one entry for each byte of text.
int FontEngine::Width(const RealizedFont& font, std::string_view text, const int* dx) const noexcept {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) width += dx ? dx[i] : font.Advance(BYTE(text[i]));
  return width;
}

TextLayout FontEngine::Layout(const RealizedFont& font, std::string_view text, const int* dx,
                              const Rect* visible) noexcept {
  TextLayout out;
  // However a glyph is turned, its ink lies within this reach of its pen
  // position; a glyph whose reach misses the visible box is not rendered (a
  // label in a huge font far off the surface would otherwise rasterise every
  // glyph for nothing).
  const TEXTMETRIC& tm = font.Metrics();
  // With height 16, widest character 30 and no overhang, the reach is 94, so a pen at x = -95 is
  // skipped for a box starting at 0. The 64-bit type keeps the sums from overflowing.
  const int64_t reach = 2 * (int64_t(tm.tmHeight) + tm.tmMaxCharWidth + tm.tmOverhang) + 2;
  auto canReach = [&](int x, int y) {
    return !visible || (x + reach > visible->left && x - reach < visible->right &&
                        y + reach > visible->top && y - reach < visible->bottom);
  };
  try {
    // The two extra places are for the underline and strikeout masks.
    out.glyphs.reserve(text.size() + 2);
    int along = 0;  // pixels along the baseline
    for (size_t i = 0; i < text.size(); ++i) {
      BYTE b = static_cast<BYTE>(text[i]);
      int adv = dx ? dx[i] : font.Advance(b);
      if (font.HasFace()) {
        // The pen moves in 26.6 along the turned baseline; each glyph sits at
        // the pixel nearest to it.
        int64_t px, py;
        font.Rotate26(int64_t(along) * 64, 0, &px, &py);
        // Adding 32, half a pixel in 26.6, rounds to the nearest: 100 is 1.56 pixels, and 132 >> 6
        // gives 2.
        const int ox = int((px + 32) >> 6), oy = int((py + 32) >> 6);
        GlyphMaskPtr m = canReach(ox, oy) ? Glyph(font, b) : nullptr;
        // The braces evaluate left to right, so the mask's offsets are read before the pointer is
        // moved away.
        if (m && m->width > 0 && m->height > 0)
          out.glyphs.push_back(PlacedGlyph{ox + m->left, oy - m->top, std::move(m)});
      }
      // Advances even when the glyph was skipped or empty, so culling never changes the extent or
      // later positions.
      along += adv;
    }
    out.extent = SIZE{along, font.Metrics().tmHeight};
    out.end = font.Rotate(along, 0);
    if (font.HasFace()) {
      const LOGFONT& lf = font.LogFont();
      // Each line is a single mask spanning the whole advance, so it needs the final value of
      // along and is placed from the origin, not from a pen position.
      auto line = [&](int top, int thickness) {
        if (GlyphMaskPtr m = font.LineMask(along, top, thickness))
          if (m->width > 0 && m->height > 0)
            out.glyphs.push_back(PlacedGlyph{m->left, -m->top, std::move(m)});
      };
      if (lf.lfUnderline) line(font.UnderlineTop(), font.UnderlineThickness());
      if (lf.lfStrikeOut) line(font.StrikeoutTop(), font.StrikeoutThickness());
    }
  } catch (const std::bad_alloc&) {
    // Partial text is dropped rather than drawn. If memory ran out only at the line masks, extent
    // and end are already set and remain valid.
    out.glyphs.clear();
  }
  return out;
}

}  // namespace w16::gdi
