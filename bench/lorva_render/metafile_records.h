// Counts the records of a memory metafile's bits for the benchmarks that
// report what a drawing recorded.
#ifndef LORVA_BENCH_METAFILE_RECORDS_H
#define LORVA_BENCH_METAFILE_RECORDS_H

#include <windows.h>

#include <cstring>

// The records after the 18-byte header, the end record included.
inline long MetafileRecords(const BYTE* b, DWORD size) {
  long n = 0;
  for (DWORD at = 18; at + 6 <= size; ++n) {
    DWORD words;
    WORD function;
    std::memcpy(&words, b + at, 4);
    std::memcpy(&function, b + at + 4, 2);
    if (words < 3) break;
    at += words * 2;
    if (function == 0) {
      ++n;
      break;
    }
  }
  return n;
}

#endif
