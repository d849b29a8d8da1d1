#include "gdi/font_face.h"

#include <algorithm>

namespace w16::gdi {

namespace {

// The average width as the target computes it for its outline fonts: the
// lower-case letters and the space, weighted by how often they occur in
// text, so faces with the same advances give the same figure. 0 when a
// letter is missing.
int WeightedAverageWidth(FT_Face face) {
  static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                       56, 56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2};
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return 0;
  long sum = 0;
  for (int i = 0; i <= 26; ++i) {
    FT_ULong ch = i < 26 ? FT_ULong('a' + i) : FT_ULong(' ');
    int weight = i < 26 ? kWeights[i] : 166;
    FT_UInt gi = FT_Get_Char_Index(face, ch);
    FT_Fixed advance = 0;
    if (!gi || FT_Get_Advance(face, gi, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    sum += long(advance) * weight;
  }
  return int(sum / 1000);
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(std::shared_ptr<FtLibrary> lib, const std::string& path,
                                         int index) {
  if (!lib || !lib->get()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib->get(), path.c_str(), index, &face) != 0 || !face) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  std::shared_ptr<FontFace> f(new FontFace(std::move(lib), face, path));
  f->ReadMetrics();
  return f;
}

FontFace::FontFace(std::shared_ptr<FtLibrary> lib, FT_Face face, std::string path)
    : lib_(std::move(lib)), face_(face), path_(std::move(path)) {}

FontFace::~FontFace() { FT_Done_Face(face_); }

void FontFace::ReadMetrics() {
  FaceMetrics& m = metrics_;
  m.unitsPerEm = face_->units_per_EM;
  m.maxAdvance = face_->max_advance_width;
  m.underlinePosition = face_->underline_position;
  m.underlineThickness = face_->underline_thickness;
  m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    m.winAscent = os2->usWinAscent;
    m.winDescent = os2->usWinDescent;
    m.avgCharWidth = os2->xAvgCharWidth;
    m.weight = os2->usWeightClass;
    m.strikeoutPosition = os2->yStrikeoutPosition;
    m.strikeoutThickness = os2->yStrikeoutSize;
  } else {
    // Without Windows metrics the bounding box stands in for the cell.
    m.winAscent = std::max<int>(face_->bbox.yMax, 1);
    m.winDescent = std::max<int>(-face_->bbox.yMin, 0);
    m.avgCharWidth = m.maxAdvance / 2;
    m.weight = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    m.strikeoutPosition = m.unitsPerEm * 22 / 100;
    m.strikeoutThickness = m.underlineThickness;
  }
  // Whatever the horizontal header's line spacing adds to the Windows cell is
  // the external leading.
  m.lineGap = std::max(0, int(face_->height) - (m.winAscent + m.winDescent));
  if (m.weight < 1 || m.weight > 1000) m.weight = 400;
  if (int weighted = WeightedAverageWidth(face_)) m.avgCharWidth = weighted;
}

}  // namespace w16::gdi
