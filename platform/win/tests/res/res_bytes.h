// Little-endian byte building for the resource tests' fixtures.
#ifndef W16_TESTS_RES_BYTES_H
#define W16_TESTS_RES_BYTES_H

#include <w16/types.h>

#include <string_view>
#include <vector>

namespace restest {

struct Bytes {
  // The appending calls return the object, so a record can be written as one chain in file order.
  std::vector<BYTE> v;
  Bytes& u8(unsigned x) { v.push_back(BYTE(x)); return *this; }
  Bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Bytes& u32(DWORD x) { return u16(x & 0xFFFF).u16(x >> 16); }
  Bytes& u64(uint64_t x) { return u32(DWORD(x)).u32(DWORD(x >> 32)); }
  Bytes& sz(std::string_view s) { v.insert(v.end(), s.begin(), s.end()); return u8(0); }
  Bytes& raw(std::string_view s) { v.insert(v.end(), s.begin(), s.end()); return *this; }
  Bytes& add(const std::vector<BYTE>& b) { v.insert(v.end(), b.begin(), b.end()); return *this; }
  // Pads with zeros to a multiple of four counted from the start of v, so 5 bytes become 8 and 8
  // stay 8.
  Bytes& align4() { while (v.size() % 4) u8(0); return *this; }
  // Overwrites bytes already written and never grows v: at + 4 must not exceed its size.
  void put32(size_t at, DWORD x) { for (int i = 0; i < 4; ++i) v[at + i] = BYTE(x >> (8 * i)); }
  void put16(size_t at, unsigned x) { v[at] = BYTE(x); v[at + 1] = BYTE(x >> 8); }
};

}  // namespace restest

#endif  // W16_TESTS_RES_BYTES_H
