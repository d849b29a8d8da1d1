// Looking a control word up in one of the reader's tables.
#ifndef TEXLO_CONTROL_WORDS_H
#define TEXLO_CONTROL_WORDS_H

#include <texlo.h>

#include <cstddef>

namespace texlo {

// The first row of the table whose name equals the word of that length,
// without regard to case; null when there is none.
const RTFControlWord* FindControlWord(const RTFControlWord* table, const char* name,
                                      size_t length);

}  // namespace texlo

#endif  // TEXLO_CONTROL_WORDS_H
