// DWFORMATCELL on arbitrary cells with every width, places and style: the
// text always ends inside its field, and every byte of it is written.
#include <tabrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  DWCell cell;
  std::memcpy(&cell, data, sizeof cell);
  WORD widthPlaces = size >= 18 ? static_cast<WORD>(data[16] | (data[17] << 8)) : 0;
  WORD style = size >= 20 ? static_cast<WORD>(data[18] | (data[19] << 8)) : 0;
  int width = widthPlaces >> 8;
  if (width == 0 || width > 32) width = 32;
  WORD align = 0;
  LPSTR text = DWFORMATCELL(&cell, &align, widthPlaces, style);
  if (!text) __builtin_trap();
  size_t n = strnlen(text, 64);
  if (n >= 64) __builtin_trap();
  // Numbers fit their field; texts are at most 15 characters.
  if (cell.tag == DWT_NUMBER ? n > static_cast<size_t>(width) : n > DWT_TEXTMAX) __builtin_trap();
  // Reading every byte lets the sanitizers see one that was never written.
  volatile unsigned sum = 0;
  for (size_t i = 0; i <= n; ++i) sum = sum + static_cast<unsigned char>(text[i]);
  if ((align & 0x0820) != 0x0820) __builtin_trap();
  return 0;
}
