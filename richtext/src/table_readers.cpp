// The readers of a text's own colour and font tables. Each reads the rest of
// the table's group with a nested read on the same read state, its own
// callback and word table in place of the caller's, and records what it
// finds in the text state's tables.
#include <texlo.h>

#include <cstring>

#include "reader_internal.h"

namespace texlo {
namespace {

// What every table read keeps: whether its nested read met the end of the
// text, in which case there is no closing brace to give back.
struct TableRead {
  bool ended = false;
};

// colour table = { [\red N] [\green N] [\blue N] ";" }
struct ColorTableRead : TableRead {
  static constexpr DWORD kUnset = 0x80000000UL;
  DWORD color = kUnset;
};

// font table = { \f N family-word face ";" | group }
struct FontTableRead : TableRead {
  char face[35] = {};
};

void SetComponent(ColorTableRead* read, int shift, LONG param) {
  DWORD color = read->color == ColorTableRead::kUnset ? 0 : read->color;
  color &= 0x00FFFFFFUL & ~(0xFFUL << shift);
  color |= (static_cast<DWORD>(param) & 0xFF) << shift;
  read->color = color;
}

short CALLBACK ColorTableEvent(RTFReadState*, RTFOutputState*, RTFTextState* ts, short code,
                               LONG param, LPVOID userData) {
  auto* read = static_cast<ColorTableRead*>(userData);
  switch (code) {
    case RTFE_RED:
      SetComponent(read, 0, param);
      break;
    case RTFE_GREEN:
      SetComponent(read, 8, param);
      break;
    case RTFE_BLUE:
      SetComponent(read, 16, param);
      break;
    case RTFE_CHAR:
      if (static_cast<char>(param) == ';') {
        // An entry without components is black.
        const COLORREF color = read->color == ColorTableRead::kUnset ? 0 : read->color;
        if (ts && ts->colorTable) RTFLOOKUPORADDCOLOR(ts->colorTable, color);
        read->color = ColorTableRead::kUnset;
      }
      break;
    case RTFE_END:
      read->ended = true;
      break;
  }
  return 0;
}

// After a family word the face runs up to and including the next ";", read
// as it stands: braces in it are an error, and it must fit a table entry.
short ReadFace(RTFReadState* rs, RTFTextState* ts, FontTableRead* read, LONG param) {
  const LPCSTR mark = rs->pos;
  for (;;) {
    const unsigned char c = TakeChar(rs);
    if (c == 0) return RTFERR_BRACES;
    if (c == '{' || c == '}') return RTFERR_SYNTAX;
    if (c == ';') break;
  }
  const size_t span = static_cast<size_t>(rs->pos - mark);
  if (span < 1 || span > 31) return RTFERR_SYNTAX;
  std::memcpy(read->face, mark, span - 1);
  read->face[span - 1] = 0;
  if (ts && ts->fontTable)
    RTFLOOKUPORADDFONT(ts->fontTable, static_cast<BYTE>(param), read->face);
  return 0;
}

short CALLBACK FontTableEvent(RTFReadState* rs, RTFOutputState*, RTFTextState* ts, short code,
                              LONG param, LPVOID userData) {
  auto* read = static_cast<FontTableRead*>(userData);
  if (code == RTFE_FAMILY) return ReadFace(rs, ts, read, param);
  // \f N names the text's own number for the face; the body's \f N refer to
  // the owner's table instead, so it is not kept.
  if (code == RTFE_END) read->ended = true;
  return 0;
}

short ReadTable(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level,
                const RTFControlWord* words, RTFREADPROC event, TableRead* read) {
  const RTFREADPROC callback = rs->callback;
  const LPVOID userData = rs->userData;
  const RTFControlWord* table = rs->table;
  const DWORD reserved = rs->reserved;
  const WORD strict = rs->flags & RTFF_STRICT;
  const short depth = rs->depth;

  rs->callback = event;
  rs->userData = read;
  rs->table = words;
  rs->flags &= ~RTFF_STRICT;
  rs->depth = 1;  // the nested read returns at the table's closing brace
  const short r = ReadLevel(rs, out, ts, level + 1);

  rs->callback = callback;
  rs->userData = userData;
  rs->table = table;
  rs->reserved = reserved;
  rs->flags = static_cast<WORD>((rs->flags & ~RTFF_STRICT) | strict);
  rs->depth = depth;
  if (r) return r;
  // The enclosing level reads the closing brace itself.
  if (!read->ended) RTFUNGETCHAR(rs);
  return 0;
}

}  // namespace

short ReadColorTable(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level) {
  ColorTableRead read;
  return ReadTable(rs, out, ts, level, RTFColorWords, ColorTableEvent, &read);
}

short ReadFontTable(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level) {
  FontTableRead read;
  return ReadTable(rs, out, ts, level, RTFFontFamilies, FontTableEvent, &read);
}

}  // namespace texlo
