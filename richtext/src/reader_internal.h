// The reader's inner levels, shared by the group reader and the table
// readers so that every nested read counts towards one bound.
#ifndef TEXLO_READER_INTERNAL_H
#define TEXLO_READER_INTERNAL_H

#include <texlo.h>

namespace texlo {

// A text nests at most this many reads inside one RTFREAD: more than a
// 511-character text can open, and few enough that the stack always holds
// them. The group that would go deeper is read as unbalanced.
constexpr int kMaxReadNesting = 512;

// Reads from the current position to the end of the level; level counts the
// reads this one lies in.
short ReadLevel(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level);

// The rest of a \colortbl or \fonttbl group, into the text state's tables;
// the closing brace is left for the enclosing level.
short ReadColorTable(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level);
short ReadFontTable(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, int level);

// The character at the position, taken: the position stays on the
// terminator.
inline unsigned char TakeChar(RTFReadState* rs) {
  unsigned char c = static_cast<unsigned char>(*rs->pos);
  if (c) ++rs->pos;
  return c;
}

}  // namespace texlo

#endif  // TEXLO_READER_INTERNAL_H
