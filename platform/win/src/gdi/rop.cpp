/*
 * Combines a run of n device values with a pattern, source or pen, in place in d, and clears the
 * bits outside mask. Both functions switch on the code first, and codes without a loop of their
 * own are worked out value by value through rop3 or rop2.
 */
#include "gdi/rop.h"

namespace w16::gdi {

void applyRop3(uint8_t index, const uint32_t* p, const uint32_t* s, uint32_t* d, size_t n, uint32_t mask) {
  // The frequent codes get their own loops; the rest go through the minterms.
  switch (index) {
    case 0x00: for (size_t i = 0; i < n; ++i) d[i] = 0; return;
    case 0xFF: for (size_t i = 0; i < n; ++i) d[i] = mask; return;
    case 0xCC: for (size_t i = 0; i < n; ++i) d[i] = s[i] & mask; return;                // SRCCOPY
    case 0x33: for (size_t i = 0; i < n; ++i) d[i] = ~s[i] & mask; return;               // NOTSRCCOPY
    case 0x88: for (size_t i = 0; i < n; ++i) d[i] = (s[i] & d[i]) & mask; return;       // SRCAND
    case 0xEE: for (size_t i = 0; i < n; ++i) d[i] = (s[i] | d[i]) & mask; return;       // SRCPAINT
    case 0x66: for (size_t i = 0; i < n; ++i) d[i] = (s[i] ^ d[i]) & mask; return;       // SRCINVERT
    case 0xF0: for (size_t i = 0; i < n; ++i) d[i] = p[i] & mask; return;                // PATCOPY
    case 0x5A: for (size_t i = 0; i < n; ++i) d[i] = (p[i] ^ d[i]) & mask; return;       // PATINVERT
    case 0x55: for (size_t i = 0; i < n; ++i) d[i] = ~d[i] & mask; return;               // DSTINVERT
    case 0xC0: for (size_t i = 0; i < n; ++i) d[i] = (p[i] & s[i]) & mask; return;       // MERGECOPY
    // The destination stays as it is, so mask is not applied either.
    case 0xAA: return;                                                                   // D
    default: break;
  }
  static const uint32_t kZero = 0;
  // Zero can replace a null operand because an unused one does not alter the result: 0x22 has bits
  // 1 and 5, and with p zero, bit 1 alone yields ~s & d.
  for (size_t i = 0; i < n; ++i)
    d[i] = rop3(index, p ? p[i] : kZero, s ? s[i] : kZero, d[i]) & mask;
}

void applyRop2(int code, const uint32_t* pen, uint32_t* d, size_t n, uint32_t mask) {
  switch (code) {
    case 13: for (size_t i = 0; i < n; ++i) d[i] = pen[i] & mask; return;           // R2_COPYPEN
    case 7: for (size_t i = 0; i < n; ++i) d[i] = (pen[i] ^ d[i]) & mask; return;   // R2_XORPEN
    case 6: for (size_t i = 0; i < n; ++i) d[i] = ~d[i] & mask; return;             // R2_NOT
    case 11: return;                                                               // R2_NOP
    default: break;
  }
  // Codes outside 1..16 give d & mask. This loop reads pen whatever the code.
  for (size_t i = 0; i < n; ++i) d[i] = rop2(code, pen[i], d[i]) & mask;
}

}  // namespace w16::gdi
