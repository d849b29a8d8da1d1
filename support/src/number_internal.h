// Shared between the number formatters and parsers of the support library.
#ifndef QZ_NUMBER_INTERNAL_H
#define QZ_NUMBER_INTERNAL_H

#include <windows.h>

namespace qz::number {

// The first byte of the sDecimal setting, compared as an unsigned byte. An
// empty setting gives '.', since a zero byte cannot stand inside a text.
BYTE DecimalByte();

}  // namespace qz::number

#endif  // QZ_NUMBER_INTERNAL_H
