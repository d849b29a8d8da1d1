// Axes of the page's graphs: orientation and scale, title, the three parts
// with their texts, lines and labels, breaks and the tick flags.
#include <qz_memory.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cstring>

#include "page_import.h"

namespace inkova {
namespace {

// A file double set as an 80-bit real.
void SetReal(const RWGImport& im, HGLOBAL axis, WORD id, const BYTE* p) {
  // The setter is handed the address of a local, which is good only for the duration of the call.
  const QZREAL real = QZRealFromLongDouble(RWGDouble(p));
  im.set(axis, id, RWGPointer(&real));
}

// A text field copied up to its terminator or its length, always terminated.
void SetField(const RWGImport& im, HGLOBAL axis, WORD id, const BYTE* p, size_t length) {
  // The array holds 16 characters and a terminator. It starts as zeros and at most 16 bytes are
  // copied, so the text ends properly even when the field fills its whole length.
  char text[17] = {};
  size_t n = 0;
  while (n < length && n < sizeof text - 1 && p[n]) ++n;
  std::memcpy(text, p, n);
  im.set(axis, id, RWGPointer(text));
}

// The tick flags: low word from two bit words, the option bytes (shown,
// inside, outside) and the high word's first bit.
DWORD TickFlags(const BYTE* a, size_t bits0, size_t bits1, size_t shown, size_t inside,
                size_t outside, size_t high) {
  // With bits0 = 3, bits1 = 0 and the shown, outside and high bytes set, low becomes 0x510 | 0x0C
  // | 0x80 = 0x59C and the result is 0x0001059C. When the shown byte is clear, the inside, outside
  // and high bytes have no effect.
  WORD low = 0, hi = 0;
  const WORD b0 = RWGWord(a + bits0), b1 = RWGWord(a + bits1);
  if (b0 & 1) low |= 0x110;
  if (b0 & 2) low |= 0x410;
  if (b1 & 1) low |= 0x220;
  if (b1 & 2) low |= 0x820;
  if (a[shown]) {
    low |= 0x0C;
    if (a[inside]) low |= 0x40;
    if (a[outside]) low |= 0x80;
    if (a[high]) hi |= 1;
  }
  return MAKELONG(low, hi);
}

// The part is the number given to the setter; the other members are byte offsets into the axis
// record, not values. The tick offset is read by SetLabelPart alone, so the title passes 0 there.
struct PartFields {
  WORD part;
  size_t font, size, colour, rotation, shown, width, lineColour, tick;
};

void SetPart(const RWGImport& im, HGLOBAL axis, const BYTE* a, const PartFields& f) {
  // This selects the part that the settings after it apply to, so it has to come first; the same
  // attribute ids are set again for each part.
  im.set(axis, 0x40A, f.part);
  SetRWGTextFormat(im.set, axis, RWGWord(a + f.font), RWGShort(a + f.size), RWGWord(a + f.colour),
                   RWGShort(a + f.rotation));
  im.set(axis, 0x505, a[f.shown] ? 0x4001 : 0x4002);
  im.set(axis, 0x601, RWGSigned(RWGLength(RWGShort(a + f.width))));
  im.set(axis, 0x606, RWGColour(RWGWord(a + f.lineColour)));
}

void SetLabelPart(const RWGImport& im, HGLOBAL axis, const BYTE* a, const PartFields& f,
                  WORD direction, WORD column) {
  // SetPart leaves this part selected, and everything below relies on that. The offsets written
  // out here are the same for parts 2 and 3, so both get the same label texts and number form; a
  // form outside 1 to 4 becomes 4.
  SetPart(im, axis, a, f);
  im.set(axis, 0x42E, RWGSigned(RWGLength(RWGShort(a + f.tick))));
  im.set(axis, 0x420, direction);
  im.set(axis, 0x423, column);
  SetField(im, axis, 0x429, a + 256, 6);
  SetField(im, axis, 0x42A, a + 262, 6);
  const WORD form = RWGWord(a + 276);
  im.set(axis, 0x424, form >= 1 && form <= 4 ? form : 4);
  im.set(axis, 0x42B, RWGWord(a + 54));
  im.set(axis, 0x42C, RWGWord(a + 52) != 1 ? 1 : 0);
  SetReal(im, axis, 0x42D, a + 268);
  im.set(axis, 0x426, RWGSigned(RWGWholeNumber(RWGDouble(a + 280))));
  im.set(axis, 0x425, RWGSigned(RWGWholeNumber(RWGDouble(a + 288))));
}

// The result goes to 0x42F, which for scales 0 and 4 takes the file's word unchanged. A code not
// listed gives 0.
WORD LogTicks(WORD code) {
  switch (code) {
    case 1: return 0x0080;
    case 5: return 0x0808;
    case 7: return 0x0880;
    case 3: return 0x0888;
    case 4: return 0x088A;
    case 9: return 0xAAAA;
    default: return 0;
  }
}

}  // namespace

WORD RWGColumnReference(const RWGImport& im, const BYTE* field, size_t fieldSize) {
  // The stored title may fill its field without a terminator, so up to 63 bytes are copied into a
  // zeroed buffer before the worksheet sees it. An empty title returns 0 without asking.
  char title[64] = {};
  size_t n = 0;
  while (n < fieldSize && n < sizeof title - 1 && field[n]) ++n;
  if (!im.worksheet || n == 0) return 0;
  std::memcpy(title, field, n);
  return LOWORD(SendMessage(im.worksheet, DWM_DATAWS, DWM_TITLEINDEX, reinterpret_cast<LPARAM>(title)));
}

RWGAxisNode* FindRWGAxis(const RWGImport& im, WORD slot) {
  for (RWGAxisNode* n = im.axes; n; n = n->next)
    if (n->slot == slot) return n;
  return nullptr;
}

void FreeRWGAxes(RWGImport& im) {
  while (RWGAxisNode* n = im.axes) {
    // The head moves on before its node is freed, so the list ends null and a second call does
    // nothing.
    im.axes = n->next;
    QZLocalFreePtr(n);
  }
}

void SetRWGAxisLine(const RWGImport& im, HGLOBAL axis, BYTE flag, WORD part, WORD bit,
                    const BYTE* block) {
  if (!flag) {
    // In the low two bits 2 hides and 1 shows, while the bit argument names what is meant. A
    // hidden part returns before its block is read or the part selected.
    im.set(axis, 0x403, bit | 2);
    return;
  }
  im.set(axis, 0x403, bit | 1);
  im.set(axis, 0x40A, part);
  SetRWGLineBlock(im, axis, block);
}

WORD ImportRWGAxis(RWGImport& im, const BYTE* a, WORD slot) {
  HGLOBAL axis = GPCREATEAXIS(im.page);
  if (!axis) return kRWGAxisNotCreated;
  // Until the graph accepts the axis, nothing else owns it, so a refusal deletes it here.
  if (im.set(im.graph, 0x20E, GPVALUE(WORD(axis))) != 0) {
    GPDELETEAXISDIRECT(axis);
    return kRWGAxisNotAdded;
  }
  // Kinds 0 and 2 give orientation 1, kinds 1 and 3 give 2, and kind 4 gives 3. The table may be
  // indexed only after the check that kind is at most 4. The orientation is also kept in the node,
  // where plots that share the axis read it.
  static constexpr WORD kOrientations[] = {1, 2, 1, 2, 3};
  const BYTE kind = a[25];
  const WORD scale = RWGWord(a + 28);
  if (kind > 4 || scale > 4) {
    // Taken off the graph and deleted, so the graph names no dead axis.
    if (im.set(im.graph, 0x20F, GPVALUE(WORD(axis))) != 0) GPDELETEAXISDIRECT(axis);
    return kRWGUnknownKind;
  }
  const WORD orientation = kOrientations[kind];
  im.set(axis, 0x402, orientation);
  im.set(axis, 0x401, WORD(scale + 1));

  // The title's two parts: 0 to 24 and 302 to the record's end.
  BYTE title[128] = {};
  // At most 25 + 58 = 83 characters are gathered, so the zeroed buffer always leaves a terminator,
  // which n + 1 counts. A zero in the first part ends only that part; the second is still
  // appended.
  size_t n = 0;
  for (size_t i = 0; i < 25 && a[i]; ++i) title[n++] = a[i];
  for (size_t i = 302; i < 360 && a[i]; ++i) title[n++] = a[i];
  SetRWGText(im.set, axis, title, n + 1);

  im.set(axis, 0x403, RWGWord(a + 30) == 1 ? 10 : 9);
  SetReal(im, axis, 0x406, a + 88);
  SetReal(im, axis, 0x407, a + 96);
  SetPart(im, axis, a, {1, 44, 74, 70, 78, 300, 32, 62, 0});
  const WORD direction = RWGWord(a + 50) == 0xFC01 ? 1 : 0;
  const WORD column = RWGColumnReference(im, a + 120, 16);
  // Scale 2 sets neither 0x409 nor 0x42F. For scales 0 and 4, 0x409 is passed a pointer to a real;
  // for scale 3 it is passed a plain number.
  switch (scale) {
    case 0:
    case 4:
      SetReal(im, axis, 0x409, a + 104);
      im.set(axis, 0x42F, RWGWord(a + 84));
      break;
    case 1:
      im.set(axis, 0x42F, LogTicks(RWGWord(a + 84)));
      break;
    case 3: {
      const WORD w = RWGWord(a + 56);
      im.set(axis, 0x409, w == 4 ? 2 : w == 5 ? 3 : 1);
      break;
    }
  }
  SetLabelPart(im, axis, a, {2, 46, 72, 68, 278, 301, 34, 64, 40}, direction, column);
  SetLabelPart(im, axis, a, {3, 46, 72, 68, 278, 301, 36, 66, 42}, direction, column);
  im.set(axis, 0x437, a[136]);
  const WORD breakForm = RWGWord(a + 48);
  im.set(axis, 0x43A, breakForm == 0 ? 2 : breakForm == 1 ? 3 : 1);
  SetReal(im, axis, 0x434, a + 138);
  SetReal(im, axis, 0x435, a + 146);
  // Tenths in a signed 16-bit number: 12.5 becomes 125, and anything beyond the range is held at
  // its end.
  im.set(axis, 0x436, RWGSigned(RWGWholeNumber(RWGDouble(a + 154) * 10)));
  if (a[136]) SetReal(im, axis, 0x438, a + 162);
  im.set(axis, 0x418, RWGSigned(RWGWholeNumber(RWGDouble(a + 192) * 10)));
  // The offsets follow TickFlags' parameters, not the record's order: the last one, 206, lies
  // before the inside and outside bytes at 207 and 208.
  im.set(axis, 0x410, TickFlags(a, 200, 202, 204, 207, 208, 206));
  // Stored as a distance from 100 in tenths: 105.5 gives 55 and 100 gives 0.
  im.set(axis, 0x419, RWGSigned(RWGWholeNumber((RWGDouble(a + 214) - 100) * 10)));
  im.set(axis, 0x411, TickFlags(a, 222, 224, 226, 229, 230, 228));

  auto* node = static_cast<RWGAxisNode*>(QZLocalAllocPtr(sizeof(RWGAxisNode)));
  if (!node) return kRWGNoAxisNode;
  *node = {im.axes, axis, slot, orientation};
  im.axes = node;
  return 0;
}

}  // namespace inkova
