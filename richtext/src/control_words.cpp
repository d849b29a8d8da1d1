// The control-word tables of the reader: a text's own words, the family words
// of a font table and the component words of a colour table. Rows are
// searched in order and the first match wins.
#include "control_words.h"

#include <qzsupport.h>

#include "chars.h"

extern "C" {

constexpr RTFControlWord RTFControlWords[] = {
    {"red", 0, RTFE_RED},
    {"blue", 0, RTFE_BLUE},
    {"green", 0, RTFE_GREEN},
    {"rtf", 1, RTFE_RTF},
    {"colortbl", 0, RTFE_COLORTBL},
    {"cf", 0, RTFE_CF},
    {"cb", 0, RTFE_CB},
    {"f", 0, RTFE_FONT},
    {"fs", 24, RTFE_FONTSIZE},
    {"b", 1, RTFE_BOLD},
    {"i", 1, RTFE_ITALIC},
    {"ul", 1, RTFE_UNDERLINE},
    {"up", 6, RTFE_UP},
    {"dn", 6, RTFE_DOWN},
    {"fonttbl", 0, RTFE_FONTTBL},
    {"par", 0, RTFE_PAR},
    {"\x0B", 0, RTFE_PAR},
    {"\x08", 0, RTFE_PAR},
    {"stylesheet", 0, RTFE_SKIPDEST},
    {"pict", 0, RTFE_SKIPDEST},
    {"header", 0, RTFE_SKIPDEST},
    {"headerl", 0, RTFE_SKIPDEST},
    {"headerr", 0, RTFE_SKIPDEST},
    {"headerf", 0, RTFE_SKIPDEST},
    {"footer", 0, RTFE_SKIPDEST},
    {"footerl", 0, RTFE_SKIPDEST},
    {"footerr", 0, RTFE_SKIPDEST},
    {"footerf", 0, RTFE_SKIPDEST},
    {"info", 0, RTFE_SKIPDEST},
    {"field", 0, RTFE_SKIPDEST},
    {"bkmkstart", 0, RTFE_SKIPDEST},
    {"chftn", 0, RTFE_SKIPDEST},
    {"chatn", 0, RTFE_SKIPDEST},
    {"*", 0, RTFE_SKIPDEST},
    {"ansi", 0, RTFE_ANSI},
    {"mac", 0, RTFE_CHARSET},
    {"pc", 0, RTFE_CHARSET},
    {"pca", 0, RTFE_CHARSET},
    {nullptr, 0, 0},
};

constexpr RTFControlWord RTFFontFamilies[] = {
    {"fnil", 0, RTFE_FAMILY},
    {"froman", 16, RTFE_FAMILY},
    {"fswiss", 32, RTFE_FAMILY},
    {"fmodern", 48, RTFE_FAMILY},
    {"fscript", 64, RTFE_FAMILY},
    {"fdecor", 80, RTFE_FAMILY},
    {"ftech", 0, RTFE_FAMILY},
    {"f", 0, RTFE_FONT},
    {nullptr, 0, 0},
};

constexpr RTFControlWord RTFColorWords[] = {
    {"red", 0, RTFE_RED},
    {"green", 0, RTFE_GREEN},
    {"blue", 0, RTFE_BLUE},
    {nullptr, 0, 0},
};

}  // extern "C"

namespace texlo {

const RTFControlWord* FindControlWord(const RTFControlWord* table, const char* name) {
  if (!table || !name) return nullptr;
  // Every name of the tables is ASCII, so a row whose first character
  // differs even without case cannot match; only the rest go to the
  // case-blind comparison.
  const unsigned char first = FoldAscii(static_cast<unsigned char>(name[0]));
  for (const RTFControlWord* row = table; row->name; ++row)
    if (FoldAscii(static_cast<unsigned char>(row->name[0])) == first &&
        QZStrICmp(row->name, name) == 0)
      return row;
  return nullptr;
}

}  // namespace texlo
