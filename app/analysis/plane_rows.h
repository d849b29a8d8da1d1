// Packed rows of one-bit planes, as the overlay operations combine them:
// eight pixels a byte, the leftmost in the high bit, rows padded to four
// bytes. A written row holds the width's pixels with the bits past the
// width in its last byte 0; the padding bytes are left as they were.
#ifndef PEXAL_ANALYSIS_PLANE_ROWS_H
#define PEXAL_ANALYSIS_PLANE_ROWS_H

#include <windows.h>

#include <cstdint>

namespace overlay {

enum class RowOp { Copy, Not, And, Or, Xor };

// out = op(a, b) over the row's width; b is read only by And, Or and Xor.
// Any of the three may be the same row.
void CombineRow(RowOp op, const BYTE* a, const BYTE* b, BYTE* out, LONG width);

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_PLANE_ROWS_H
