// The writer's rules that the editing operations share.
#ifndef TEXLO_WRITER_INTERNAL_H
#define TEXLO_WRITER_INTERNAL_H

#include <texlo.h>

namespace texlo {

// Whether a blank must go before the plain character c after what the flags
// say was written last, so that the reader does not take c into a word.
bool NeedsSeparator(WORD flags, unsigned char c);

// Forgets what was written last (a brace was written); a failed put stays
// remembered.
void ClearWriteFlags(RTFOutputState* out);

}  // namespace texlo

#endif  // TEXLO_WRITER_INTERNAL_H
