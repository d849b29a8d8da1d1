// The worksheet import over any bytes taken as an RW file, with the portion,
// the target and the titles flag taken from the first bytes: a known result,
// every stored cell inside the target rectangle, and a success only when
// the whole worksheet section could be walked.
#include <qz_real.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "inkova_internal.h"

namespace {

constexpr size_t kPrefix = 9;

void Start() {
  static const bool started = [] {
    char folder[] = "/tmp/rwgloadXXXXXX";
    if (mkdtemp(folder)) setenv("PEXAL_C_DRIVE", folder, 1);
    LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
    return true;
  }();
  (void)started;
}

bool Known(WORD r) {
  return r == 0 || (r >= RWG_CANT_OPEN && r <= RWG_MAC_ONLY) || r == DWERR_BADROW ||
         r == DWERR_BADCOLUMN || (r & 0x7F00) == 0x0D00;
}

// The worksheet section walks to its end.
bool WalksWhole(const uint8_t* data, size_t size) {
  RWFileHandle* h = nullptr;
  if (RWOpenMemory(&h, data, size, nullptr, 0)) return false;
  WORD r = RWOpenSection(h, nullptr, RW_DW);
  while (r == 0) r = RWNextRecord(h, nullptr);
  RWClose(h);
  return r == RWG_DONE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefix) return 0;
  Start();
  static const HDW hdw = DWOPENWORKSHEET(nullptr, 1, DWOPENFLAGS(0, 8));
  DWCLEARWORKSHEET(hdw);
  RWGPortion p{};
  p.firstRow = data[0];
  p.lastRow = p.firstRow + data[1];
  p.firstColumn = data[2] & 0x1F;
  p.lastColumn = p.firstColumn + (data[3] & 0x1F);
  p.targetRow = DWORD(data[4] | data[5] << 8);
  p.targetColumn = DWORD(data[6] | data[7] << 8);
  p.titles = data[8] & 1;
  p.hdw = hdw;
  p.path = "memory";
  const uint8_t* file = data + kPrefix;
  const size_t fileSize = size - kPrefix;

  RWFileHandle* h = nullptr;
  if (RWOpenMemory(&h, file, fileSize, nullptr, RW_OPEN_INDEX)) return 0;
  BYTE header[RW_HEADER_SIZE];
  const bool section = RWOpenSection(h, header, RW_DW) == 0;
  const WORD columns = WORD(header[78] | header[79] << 8);
  const WORD r = LoadRWGDataFrom(h, p);
  RWClose(h);
  if (!Known(r)) __builtin_trap();
  if (r == 0 && section && columns > p.firstColumn && !WalksWhole(file, fileSize))
    __builtin_trap();

  // Every stored cell lies in the target rectangle.
  const DWORD lastColumn = p.targetColumn + (p.lastColumn - p.firstColumn);
  const DWORD lastRow = p.targetRow + (p.lastRow - p.firstRow);
  for (WORD c = 0; c <= DWLASTCOLUMN(hdw) && c < 0xFFFF; ++c) {
    const DWORD used = DWGETCOLUMNSIZE(hdw, c);
    if (!used) continue;
    if (c < p.targetColumn || c > lastColumn || used - 1 > lastRow) __builtin_trap();
    const DWORD below = p.targetRow < 64 ? p.targetRow : 64;
    for (WORD row = 0; row < below; ++row) {
      DWCell cell;
      DWGETN(hdw, &cell, c, row, 1);
      if (cell.tag != DWT_BLANK && cell.tag != 0) __builtin_trap();
    }
  }
  return 0;
}
