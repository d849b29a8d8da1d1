// Byte-to-byte translation of a run of pixels through a 256-entry table,
// the inner loop of every palette-index blit onto an 8-bit surface.
#ifndef W16_GDI_BYTE_LOOKUP_H
#define W16_GDI_BYTE_LOOKUP_H

#include <cstddef>
#include <cstdint>

namespace w16::gdi {

// A table made ready for many runs: to[i] = table[from[i]] for i < n, on
// the widest form this processor runs.
class ByteLookup {
 public:
  explicit ByteLookup(const uint8_t* table);
  void operator()(const uint8_t* from, uint8_t* to, size_t n) const;

 private:
  uint8_t table_[256];
  // A palette realised in one piece maps a run of its indices,
  // shiftedStart_..shiftedEnd_-1, to those indices plus shift_ (the longest
  // such run); pixels in that range need only an add.
  int shiftedStart_ = 0;
  int shiftedEnd_ = 0;
  uint8_t shift_ = 0;
};

// The one-load-a-byte loop that the wide form must match bit for bit.
void LookUpBytesPlain(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table);

}  // namespace w16::gdi

#endif  // W16_GDI_BYTE_LOOKUP_H
