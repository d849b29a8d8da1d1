// Raster operations on device values, bit by bit. A ROP2 code (1..16) less
// one is the truth table of f(pen, dest), bit (P << 1 | D); a ROP3 index (the
// high byte's low 8 bits, bits 16..23 of the 32-bit code) is the truth table
// of f(pattern, source, dest), bit (P << 2 | S << 1 | D).
#ifndef W16_GDI_ROP_H
#define W16_GDI_ROP_H

#include <cstddef>
#include <cstdint>

namespace w16::gdi {

constexpr uint8_t rop3Index(uint32_t rop) { return uint8_t(rop >> 16); }

constexpr bool rop3UsesPattern(uint8_t i) { return ((i >> 4) ^ i) & 0x0F; }
constexpr bool rop3UsesSource(uint8_t i) { return ((i >> 2) ^ i) & 0x33; }
constexpr bool rop3UsesDest(uint8_t i) { return ((i >> 1) ^ i) & 0x55; }

// ROP2 codes outside 1..16 act as R2_NOP.
constexpr bool rop2UsesDest(int code) {
  if (code < 1 || code > 16) return true;
  unsigned t = unsigned(code - 1);
  return ((t >> 1) ^ t) & 0x5;
}

constexpr uint32_t rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned m = 0; m < 8; ++m)
    if (index & (1u << m)) r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
  return r;
}

constexpr uint32_t rop2(int code, uint32_t pen, uint32_t d) {
  if (code < 1 || code > 16) return d;
  unsigned t = unsigned(code - 1);
  uint32_t r = 0;
  for (unsigned m = 0; m < 4; ++m)
    if (t & (1u << m)) r |= ((m & 2) ? pen : ~pen) & ((m & 1) ? d : ~d);
  return r;
}

// dest[i] = rop3(p[i], s[i], dest[i]) & mask for n values. p or s may be
// null when the operation does not use them.
void applyRop3(uint8_t index, const uint32_t* p, const uint32_t* s, uint32_t* dest, size_t n, uint32_t mask);
// dest[i] = rop2(pen[i], dest[i]) & mask.
void applyRop2(int code, const uint32_t* pen, uint32_t* dest, size_t n, uint32_t mask);

}  // namespace w16::gdi

#endif  // W16_GDI_ROP_H
