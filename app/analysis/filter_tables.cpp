// The filters' tables: a pixel's neighbourhood code (bit 8 the pixel, bits
// 0 to 7 its ring) decides its new value from the number of set neighbours
// and the number of transitions around the ring.
#include "binary_filter.h"

#include <bit>

namespace overlay {
namespace {

int SetNeighbours(int code) { return std::popcount(unsigned(code & 0xFF)); }

int Transitions(int code) {
  int t = 0;
  for (int k = 0; k < 8; ++k) t += ((code >> k) & 1) != ((code >> ((k + 1) % 8)) & 1);
  return t;
}

}  // namespace

void ErosionTable(int a, int b, bool keepResidues, BYTE table[512]) {
  for (int code = 0; code < 512; ++code) {
    if (!(code & 0x100)) {
      table[code] = 0;
      continue;
    }
    table[code] = SetNeighbours(code) <= a && Transitions(code) <= b ? 0 : 255;
  }
  // A set pixel without set neighbours is a residue to keep.
  if (keepResidues) table[256] = 255;
}

void DilationTable(int a, int b, BYTE table[512]) {
  for (int code = 0; code < 512; ++code) {
    if (code & 0x100) {
      table[code] = 255;
      continue;
    }
    table[code] = 8 - SetNeighbours(code) <= a && Transitions(code) <= b ? 255 : 0;
  }
}

}  // namespace overlay
