// What the reader's files share.
#ifndef RWFILE_READER_INTERNAL_H
#define RWFILE_READER_INTERNAL_H

#include <rwfile.h>

#include <string>

namespace rwfile {

inline bool IsMac(const RWFileHandle* h) { return (h->state & RW_STATE_MAC) != 0; }

inline WORD Get16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
inline DWORD Get32(const BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
inline void Put16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}
// A big-endian word or long made little-endian in place.
inline void Swap16(BYTE* p) {
  const BYTE t = p[0];
  p[0] = p[1];
  p[1] = t;
}
inline void Swap32(BYTE* p) {
  Swap16(p);
  Swap16(p + 2);
  for (int i = 0; i < 2; ++i) {
    const BYTE t = p[i];
    p[i] = p[i + 2];
    p[i + 2] = t;
  }
}

// Copies a text of n characters and its terminator into a buffer of size
// bytes; RWG_BAD_VALUE (nothing written) when it does not fit.
WORD PutText(const char* text, size_t n, char* buffer, size_t size);

// The name of a coded value of type 2 (line style), 3 (fill pattern), 4
// (symbol) or 5 (error bar direction).
std::string CodedName(WORD type, WORD value);

}  // namespace rwfile

#endif  // RWFILE_READER_INTERNAL_H
