// The input as a KWB file in a memory stream, read with each kind of
// request into a temporary worksheet: every read ends with a known result.
#include <cstdint>
#include <cstring>

#include "kwb_fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kwbfuzz::CDrive();
  static const HDW hdw = kwbfuzz::NewSheet();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4 + size);
  if (!block) return 0;
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(block));
  const uint32_t stored = uint32_t(size) + 1;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(stored >> (8 * i));
  if (size) std::memcpy(p + 4, data, size);
  GlobalUnlock(block);
  for (DWORD flags : {KWBF_READWHOLE, KWBF_EXTENTPROBE, KWBF_PROBEDW, KWBF_PROBEPAGE,
                      KWBF_STOPDIRECTORY}) {
    DWCLEARWORKSHEET(hdw);
    KWBMEMDESC desc{};
    desc[KWB_MEMDESC_HANDLE] = WORD(block);
    KWBRequest r{};
    r.flags = flags;
    r.hdw = hdw;
    WORD e = KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "", desc, 0, &r);
    if (!kwbfuzz::KnownResult(e)) __builtin_trap();
    if (desc[KWB_MEMDESC_HANDLE] != WORD(block)) __builtin_trap();
  }
  GlobalFree(block);
  return 0;
}
