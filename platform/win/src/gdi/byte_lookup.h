// Byte-to-byte translation of a run of pixels through a 256-entry table,
// the inner loop of every palette-index blit onto an 8-bit surface.
#ifndef W16_GDI_BYTE_LOOKUP_H
#define W16_GDI_BYTE_LOOKUP_H

#include <cstddef>
#include <cstdint>

namespace w16::gdi {

// to[i] = table[from[i]] for i < n, on the widest form this processor runs.
void LookUpBytes(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table);

// The one-load-a-byte loop that the wide form must match bit for bit.
void LookUpBytesPlain(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table);

}  // namespace w16::gdi

#endif  // W16_GDI_BYTE_LOOKUP_H
