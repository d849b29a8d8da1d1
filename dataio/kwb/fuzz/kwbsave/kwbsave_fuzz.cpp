// The input as the file a worksheet is saved over. A save that succeeds
// leaves a file that reads back with the new worksheet's cells; one that
// fails leaves the input byte for byte.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "kwb_fuzz_setup.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string host = kwbfuzz::CDrive() + "/TARGET.KWB";
  static const HDW sheet = [] {
    HDW h = kwbfuzz::NewSheet();
    for (WORD c = 0; c < 3; ++c)
      for (WORD r = 0; r < 4; ++r) {
        QZREAL v = QZRealFromLongDouble(c * 10 + r);
        DWCell cell;
        DWBUILDNUMERIC(&cell, &v);
        DWPUTN(h, &cell, c, r, 1);
      }
    DWSETCOLUMNTITLE(h, 1, "Mid");
    return h;
  }();
  static const HDW back = kwbfuzz::NewSheet();
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << input;
  }
  KWBRequest r{};
  r.flags = KWBF_WRITEDW;
  WORD e = KWBWRITETOFILEEX(HINSTANCE(), HWND(), sheet, HGLOBAL(), "C:\\TARGET.KWB", nullptr, 0, &r);
  if (!kwbfuzz::KnownResult(e)) __builtin_trap();
  if (e) {
    if (ReadAll(host) != input) __builtin_trap();
    return 0;
  }
  // The new worksheet is the file's first object: the header and that object
  // alone read back as the worksheet saved. (Objects carried over from the
  // old file follow it and are the old file's business.)
  const std::string saved = ReadAll(host);
  if (saved.size() < 280) __builtin_trap();
  const uint8_t* t = reinterpret_cast<const uint8_t*>(saved.data()) + 272;
  const uint32_t length = t[4] | t[5] << 8 | t[6] << 16 | uint32_t(t[7]) << 24;
  if (t[0] != 0x00 || t[1] != 0x81 || length > saved.size() - 280) __builtin_trap();
  const size_t keep = 280 + length;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4 + keep);
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(block));
  const uint32_t stored = uint32_t(keep) + 1;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(stored >> (8 * i));
  std::memcpy(p + 4, saved.data(), keep);
  GlobalUnlock(block);
  KWBMEMDESC desc{};
  desc[KWB_MEMDESC_HANDLE] = WORD(block);
  DWCLEARWORKSHEET(back);
  KWBRequest read{};
  read.flags = KWBF_READWHOLE;
  read.hdw = back;
  WORD got = KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(), "", desc, 0, &read);
  GlobalFree(block);
  if (got) __builtin_trap();
  for (WORD c = 0; c < 3; ++c) {
    DWCell a[4], b[4];
    if (DWGETCOLUMNSIZE(back, c) != 4) __builtin_trap();
    DWGETN(sheet, a, c, 0, 4);
    DWGETN(back, b, c, 0, 4);
    if (std::memcmp(a, b, sizeof a) != 0) __builtin_trap();
  }
  char title[32] = "";
  DWGETCOLUMNTITLE(back, 1, title);
  if (std::strcmp(title, "Mid") != 0) __builtin_trap();
  // The whole file, with what was carried over, reads with a known result.
  DWCLEARWORKSHEET(back);
  KWBRequest whole{};
  whole.flags = KWBF_READWHOLE;
  whole.hdw = back;
  if (!kwbfuzz::KnownResult(KWBREADFROMFILE(HINSTANCE(), HWND(), HWND(), HWND(),
                                            "C:\\TARGET.KWB", nullptr, 0, &whole)))
    __builtin_trap();
  return 0;
}
