// The control-word tables of the reader: a text's own words, the family words
// of a font table and the component words of a colour table. Rows are
// searched in order and the first match wins.
#include "control_words.h"

#include <qzsupport.h>

#include "chars.h"

#include <cstring>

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
namespace {

// Rows by the first character of their name, without case, in table order:
// a word is compared only with the few rows that can match it.
struct WordIndex {
  const RTFControlWord* table = nullptr;
  unsigned char first[256];  // index of the first row + 1, 0 for none
  unsigned char next[64];    // index of the next row with that character + 1
  unsigned char length[64];  // length of each row's name
};

void Build(WordIndex& index, const RTFControlWord* table) {
  index.table = table;
  for (unsigned char& f : index.first) f = 0;
  unsigned char last[256] = {};
  for (unsigned char i = 0; table[i].name && i < 63; ++i) {
    const unsigned char c = FoldAscii(static_cast<unsigned char>(table[i].name[0]));
    index.next[i] = 0;
    index.length[i] = static_cast<unsigned char>(std::strlen(table[i].name));
    if (last[c])
      index.next[last[c] - 1] = static_cast<unsigned char>(i + 1);
    else
      index.first[c] = static_cast<unsigned char>(i + 1);
    last[c] = static_cast<unsigned char>(i + 1);
  }
}

const WordIndex* IndexOf(const RTFControlWord* table) {
  static const auto indexes = [] {
    struct All {
      WordIndex words, families, colors;
    } all;
    Build(all.words, RTFControlWords);
    Build(all.families, RTFFontFamilies);
    Build(all.colors, RTFColorWords);
    return all;
  }();
  if (table == RTFControlWords) return &indexes.words;
  if (table == RTFFontFamilies) return &indexes.families;
  if (table == RTFColorWords) return &indexes.colors;
  return nullptr;
}

// Equal without regard to ASCII case. Every name of the library's tables is
// ASCII, and against an ASCII name this gives exactly what QZStrICmp gives
// (a byte above 0x7F lowers to no ASCII character), at a fraction of its
// cost: the words of every text are looked up here.
bool SameAscii(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b)))
      return false;
    if (!*a) return true;
  }
}

}  // namespace

const RTFControlWord* FindControlWord(const RTFControlWord* table, const char* name,
                                      size_t length) {
  if (!table || !name) return nullptr;
  const unsigned char first = FoldAscii(static_cast<unsigned char>(name[0]));
  if (const WordIndex* index = IndexOf(table)) {
    for (unsigned char i = index->first[first]; i; i = index->next[i - 1])
      if (index->length[i - 1] == length && SameAscii(table[i - 1].name, name))
        return &table[i - 1];
    return nullptr;
  }
  // A table of the caller's own may hold any names.
  for (const RTFControlWord* row = table; row->name; ++row)
    if (QZStrICmp(row->name, name) == 0) return row;
  return nullptr;
}

}  // namespace texlo
