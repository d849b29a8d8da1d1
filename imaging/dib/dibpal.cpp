// The palette questions asked about DIB colour tables and logical palettes.
#include "pixor_internal.h"

namespace {

// A logical palette block: its entries, limited to what the block holds.
struct LogPal {
  // Points into the locked block, so it is valid only as long as the BlockLock it was read from.
  const BYTE* entries = nullptr;
  DWORD count = 0;
};

bool ReadLogPal(const BlockLock& lock, LogPal* out) {
  if (!lock.bytes() || lock.size() < 4) return false;
  DWORD count = DibGet16(lock.bytes(), 2);
  // Entries that fit after the 4-byte header: a block of 20 bytes holds (20 - 4) / 4 = 4, so a
  // stored count of 256 is cut to 4.
  DWORD fit = (lock.size() - 4) / 4;
  out->entries = lock.bytes() + 4;
  out->count = count < fit ? count : fit;
  return true;
}

// The palette type of entries of 4 bytes whose colour bytes are at
// c0, c1, c2 and whose flags byte is at 3.
short TableType(const BYTE* entries, uint64_t count) {
  // One entry with unequal bytes makes the table a colour one. Explicit needs the flag on every
  // entry and then wins over both. A count of 0 would come out as explicit, so the caller deals
  // with empty tables first.
  short type = DIBPAL_GREY;
  bool explicitAll = true;
  for (uint64_t i = 0; i < count; ++i) {
    const BYTE* e = entries + i * 4;
    if (e[0] != e[1] || e[1] != e[2]) type = DIBPAL_COLOR;
    if (!(e[3] & PC_EXPLICIT)) explicitAll = false;
  }
  return explicitAll ? DIBPAL_EXPLICIT : type;
}

}  // namespace

extern "C" short DIBPALETTETYPE(HGLOBAL hDib) {
  if (!hDib) return DIBERR_BADHANDLE;
  DibLock dib(hDib);
  if (!dib.ok()) return DIBERR_COMPRESSED;
  const DibLayout& d = dib.layout();
  // Core headers have 3-byte entries without flags, which TableType cannot step through.
  if (d.core) return DIBERR_BADHANDLE;
  if (d.numColors == 0) return DIBPAL_EMPTY;
  return TableType(dib.bytes() + d.headerSize, d.numColors);
}

extern "C" BOOL ISDIBMONO(HGLOBAL hDib) { return DIBPALETTETYPE(hDib) == DIBPAL_GREY; }

extern "C" BOOL DIBPALCOLORS(HGLOBAL hDib) { return DIBPALETTETYPE(hDib) == DIBPAL_EXPLICIT; }

extern "C" BOOL FIS8BPPMONODIB(HGLOBAL hDib) {
  BITMAPINFOHEADER bi;
  return DIBINFO(hDib, &bi) && bi.biBitCount == 8 && ISDIBMONO(hDib);
}

extern "C" BOOL FIS8BPPCOLORDIB(HGLOBAL hDib) {
  BITMAPINFOHEADER bi;
  // Only DIBPAL_GREY is mono, so an 8-bit DIB with an explicit table counts as colour too.
  return DIBINFO(hDib, &bi) && bi.biBitCount == 8 && !ISDIBMONO(hDib);
}

extern "C" DWORD PIXELFROMDIBPAL(HGLOBAL hDib, WORD wIndex) {
  DibLock dib(hDib);
  if (!dib.ok() || dib.layout().core || wIndex >= dib.layout().numColors) return DIBPAL_NOENTRY;
  const BYTE* e = dib.bytes() + dib.layout().headerSize + uint64_t{wIndex} * 4;
  // The table stores blue first, so the bytes are swapped to put red lowest: 10 20 30 00 in hex
  // gives 0x00102030.
  return DWORD{e[2]} | (DWORD{e[1]} << 8) | (DWORD{e[0]} << 16) | (DWORD{e[3]} << 24);
}

extern "C" DWORD PIXELFROMLOGPAL(HGLOBAL hPal, WORD wIndex) {
  BlockLock lock(hPal);
  LogPal pal;
  // An index beyond the palette has no colour, as for a DIB's table.
  if (!ReadLogPal(lock, &pal) || wIndex >= pal.count) return DIBPAL_NOENTRY;
  const BYTE* e = pal.entries + DWORD{wIndex} * 4;
  // Logical palettes store red first, so no swap is needed: 10 20 30 00 in hex gives 0x00302010.
  return DWORD{e[0]} | (DWORD{e[1]} << 8) | (DWORD{e[2]} << 16) | (DWORD{e[3]} << 24);
}

extern "C" WORD LOGPALNUMCOLORS(HGLOBAL hPal, short FAR* lpError) {
  BlockLock lock(hPal);
  LogPal pal;
  if (!ReadLogPal(lock, &pal)) {
    DibErrorBox(DIBBOX_LOCK);
    if (lpError) *lpError = DIBBOX_LOCK;
    return 0;
  }
  // Tells an empty palette, 0 with no error, from one that could not be read.
  if (lpError) *lpError = 0;
  return DibGet16(lock.bytes(), 2);
}

extern "C" BOOL LOGPALEQ(HGLOBAL hPal1, HGLOBAL hPal2) {
  // Decided without a lock, so two null handles are equal.
  if (hPal1 == hPal2) return TRUE;
  if (!hPal1 || !hPal2) return FALSE;
  BlockLock lock1(hPal1), lock2(hPal2);
  LogPal a, b;
  if (!ReadLogPal(lock1, &a) || !ReadLogPal(lock2, &b)) return FALSE;
  if (DibGet16(lock1.bytes(), 2) != DibGet16(lock2.bytes(), 2) || a.count != b.count) return FALSE;
  for (DWORD i = 0; i < a.count; ++i) {
    const BYTE* x = a.entries + i * 4;
    const BYTE* y = b.entries + i * 4;
    // The flags byte is left out: palettes that differ only there are equal.
    if (x[0] != y[0] || x[1] != y[1] || x[2] != y[2]) return FALSE;
  }
  return TRUE;
}
