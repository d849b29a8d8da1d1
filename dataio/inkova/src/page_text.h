// Texts of the page import: the stored text with its control codes, and the
// format of a text object, both set through the import's one setter.
#ifndef INKOVA_PAGE_TEXT_H
#define INKOVA_PAGE_TEXT_H

#include <lorva.h>

#include <cstddef>

namespace inkova {

// Every attribute Set of the page import goes through one of these: the
// model's own setter in the module, a recorder in the tests.
using RWGSetProc = GPVALUE (*)(HGLOBAL object, WORD id, GPVALUE value);

// Sets the stored text, read from a field of fieldSize bytes, as the
// object's plain text, then its raised and lowered runs and its font, size
// and colour changes. A text without a terminator ends with its field; a
// control sequence that does not fit before its end ends the text there.
void SetRWGText(RWGSetProc set, HGLOBAL object, const BYTE* field, size_t fieldSize);

// Face, size, orientation, colour and style of the whole text.
void SetRWGTextFormat(RWGSetProc set, HGLOBAL object, WORD fontCode, short size,
                      WORD colourIndex, short rotation);

}  // namespace inkova

#endif
