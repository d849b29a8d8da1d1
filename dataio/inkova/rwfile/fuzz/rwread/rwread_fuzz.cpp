// The RW reader over arbitrary bytes taken as a file: every section walked,
// records reached by number, items read and skipped, every value through
// the value helpers, titles and labels. Only the reader's codes come back
// and every text ends inside its buffer.
#include <rwfile.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Check(WORD r) {
  if (r != 0 && (r < RWG_CANT_OPEN || r > RWG_MAC_ONLY)) __builtin_trap();
}

void CheckText(const char* text, size_t size) {
  if (!memchr(text, 0, size)) __builtin_trap();
}

void Values(RWFileHandle* h, BYTE* item, WORD itemSize) {
  if (itemSize != 8 && itemSize != 10) return;
  RWCellSwap(h, item);
  (void)RWCellIsText(h, item);
  (void)RWCellIsMissing(h, item);
  QZREAL real;
  Check(RWCellToReal(h, item, &real));
  char text[RW_LABEL_MAX + 1];
  std::memset(text, 'x', sizeof text);
  const WORD r = RWCellText(h, item, text, sizeof text);
  Check(r);
  CheckText(text, sizeof text);
  char small[4];
  std::memset(small, 'x', sizeof small);
  Check(RWCellText(h, item, small, sizeof small));
  if (small[0] != 'x') CheckText(small, sizeof small);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RWFileHandle* h = nullptr;
  BYTE header[RW_HEADER_SIZE];
  const WORD opened = RWOpenMemory(&h, data, size, header, RW_OPEN_INDEX);
  Check(opened);
  if (opened) {
    if (h) __builtin_trap();
    return 0;
  }
  static std::vector<BYTE> item(65536);
  for (WORD s = RW_DW; s <= RW_PG; ++s) {
    const WORD open = RWOpenSection(h, header, s);
    Check(open);
    if (open) continue;
    const WORD itemSize = h->sections[s].itemSize;
    WORD words[RW_RECORD_WORDS];
    for (int record = 0; record < 200; ++record) {
      const WORD r = RWNextRecord(h, words);
      Check(r);
      if (r) break;
      for (int i = 0; i < 150; ++i) {
        const WORD read = RWReadItems(h, 1, item.data(), item.size());
        Check(read);
        if (read) break;
        if (s != RW_SW) Values(h, item.data(), itemSize);
        if (s == RW_SW) break;  // the label records are read through lookups
      }
      Check(RWSkipToItem(h, 0));
      Check(RWSkipToItem(h, 0xFFFF));
      Check(RWReadItems(h, 0xFFFF, item.data(), item.size()));
    }
    for (WORD n = 0; n < 8; ++n) {
      const WORD r = RWGotoRecord(h, n, words);
      Check(r);
      if (!r) Check(RWSkipToItem(h, 99));
    }
    // A label reference to every record and some numbers.
    if (!(h->state & RW_STATE_MAC) && s == RW_DW)
      for (BYTE rec = 0; rec < 4; ++rec)
        for (WORD k : {WORD(0), WORD(1), WORD(40), WORD(101), WORD(0xFFFF)}) {
          BYTE ref[8] = {rec, 0, BYTE(k), BYTE(k >> 8), 0, 0, 0xFA, 0xFF};
          Values(h, ref, 8);
        }
  }
  for (WORD c = 0; c < 4; ++c) {
    char title[RW_TITLE_SIZE];
    std::memset(title, 'x', sizeof title);
    Check(RWColumnTitle(h, c, title));
    CheckText(title, sizeof title);
  }
  RWClose(h);
  return 0;
}
