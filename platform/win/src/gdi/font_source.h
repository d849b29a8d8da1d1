// Where the font files of a family are: fontconfig on the machine, or a list
// a test gives.
#ifndef W16_GDI_FONT_SOURCE_H
#define W16_GDI_FONT_SOURCE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w16::gdi {

struct FontFile {
  std::string path;
  int index = 0;           // face index inside the file
  int weight = 400;        // 100..900, as FW_ values
  bool italic = false;     // italic or oblique
  int width = 100;         // percent of normal
  bool outline = true;     // TrueType or CFF outlines (not Type 1)
  bool primary = true;     // the family asked for is the file's first name
};

// The files of one family, in no particular order; empty when it is missing.
using FontSource = std::function<std::vector<FontFile>(std::string_view family)>;

// Asks fontconfig for the files whose family is the one named, and nothing
// else: its substitutions are not used, since the face table decides.
FontSource FontconfigSource();

// The file of a family that best fits a bold or regular, italic or upright
// request: the normal width and the family's own files first, then outline
// formats, then the weight and slant, then the path, so the choice does not
// depend on the order the source gave.
std::optional<FontFile> ChooseFontFile(const std::vector<FontFile>& files, bool bold, bool italic);

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_SOURCE_H
