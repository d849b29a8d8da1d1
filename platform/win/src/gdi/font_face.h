// FreeType's library and faces, owned by RAII wrappers. Only the font engine's
// sources include this header.
#ifndef W16_GDI_FONT_FACE_H
#define W16_GDI_FONT_FACE_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_SIZES_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <string>

namespace w16::gdi {

class FtLibrary {
 public:
  FtLibrary() noexcept { if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr; }
  ~FtLibrary() { if (lib_) FT_Done_FreeType(lib_); }
  FtLibrary(const FtLibrary&) = delete;
  FtLibrary& operator=(const FtLibrary&) = delete;
  FT_Library get() const noexcept { return lib_; }

 private:
  FT_Library lib_ = nullptr;
};

// The design metrics of a face that realisation scales, in font units.
struct FaceMetrics {
  int unitsPerEm = 2048;
  int winAscent = 0;
  int winDescent = 0;
  int lineGap = 0;          // what the horizontal header adds beyond the Windows cell
  int avgCharWidth = 0;
  int maxAdvance = 0;
  int weight = 400;
  int underlinePosition = 0;  // below the baseline when negative
  int underlineThickness = 0;
  int strikeoutPosition = 0;  // above the baseline
  int strikeoutThickness = 0;
  bool fixedPitch = false;
};

// One face of one file, shared by every realisation that uses it; each
// realisation brings its own FT_Size.
class FontFace {
 public:
  static std::shared_ptr<FontFace> Open(std::shared_ptr<FtLibrary> lib, const std::string& path,
                                        int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_Face get() const noexcept { return face_; }
  FT_Library library() const noexcept { return lib_->get(); }
  const std::string& path() const noexcept { return path_; }
  const FaceMetrics& metrics() const noexcept { return metrics_; }
  // A symbol font whose character map holds the Symbol encoding at the byte
  // values themselves rather than at U+F000 or at Unicode's symbols.
  bool byteCodedSymbols() const noexcept { return byteCodedSymbols_; }
  void setByteCodedSymbols(bool on) noexcept { byteCodedSymbols_ = on; }

 private:
  FontFace(std::shared_ptr<FtLibrary> lib, FT_Face face, std::string path);
  void ReadMetrics();

  std::shared_ptr<FtLibrary> lib_;
  FT_Face face_;
  std::string path_;
  FaceMetrics metrics_;
  bool byteCodedSymbols_ = false;
};

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_FACE_H
