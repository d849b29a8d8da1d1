// Drawing objects of the page: texts, lines and filled shapes, each created
// on the page and deleted again when the page will not take it.
#include <cstring>

#include "page_import.h"

namespace inkova {
namespace {

constexpr size_t kDrawingBytes = 280;
// The text may run from here to the record's end, 259 bytes.
constexpr size_t kTextAt = 21;

void PutWord(BYTE* p, short v) {
  p[0] = BYTE(WORD(v) & 0xFF);
  p[1] = BYTE(WORD(v) >> 8);
}

void BuildText(const RWGImport& im, HGLOBAL text, const BYTE* d, LONG x, LONG y) {
  SetRWGText(im.set, text, d + kTextAt, kDrawingBytes - kTextAt);
  SetRWGTextFormat(im.set, text, d[12], RWGShort(d + 14), d[9], RWGShort(d + 16));
  const POINT16 anchor = RWGPosition(im.size, x, y);
  im.set(text, 0x513, RWGPointer(&anchor));
  im.set(text, 0x512, 0x200);
}

void BuildShape(const RWGImport& im, HGLOBAL shape, const BYTE* d, LONG x, LONG y) {
  const POINT16 a = RWGPosition(im.size, x, y);
  // The far corner is summed in file units and then converted, not converted as a separate extent.
  // Objects that meet at one file point therefore land on the same page coordinate.
  const POINT16 b = RWGPosition(im.size, x + RWGShort(d + 8), y + RWGShort(d + 10));
  const RECT16 area = {a.x, b.y, b.x, a.y};
  im.set(shape, SOA_EXTENT, RWGPointer(&area));
  im.set(shape, 0x80E, RWGSigned(RWGLength(RWGShort(d + 14))));
  im.set(shape, 0x805, RWGColour(d[13]));
  im.set(shape, 0x801, RWGFill(RWGWord(d + 16), RWGWord(d + 18)));
  im.set(shape, 0x803, kRWGNoColour);
  // Kinds 2 and 3 both come here; kind 2 keeps the shape the object was created with.
  if (RWGWord(d) == 3) im.set(shape, SOA_SHAPE, 2);
}

void BuildLine(const RWGImport& im, HGLOBAL line, const BYTE* d, LONG x, LONG y) {
  POINT16 start = RWGPosition(im.size, x, y);
  POINT16 end = RWGPosition(im.size, x + RWGShort(d + 8), y + RWGShort(d + 10));
  // The ends are exchanged before they are set. The two groups of settings below, under d[18] and
  // d[22], are not exchanged with them.
  if (RWGWord(d + 32)) std::swap(start, end);
  im.set(line, 0x60B, RWGPointer(&start));
  im.set(line, 0x60C, RWGPointer(&end));
  const LONG length = RWGLength(RWGWholeNumber(RWGDouble(d + 24)));
  if (d[18]) {
    im.set(line, 0x607, 2);
    // The product is formed in 32 bits and then held: 4000 gives 32767 instead of wrapping.
    im.set(line, 0x609, RWGSigned(RWGHold16(LONG(RWGShort(d + 16)) * 10)));
    im.set(line, 0x610, RWGSigned(length));
  }
  if (d[22]) {
    im.set(line, 0x608, 2);
    im.set(line, 0x60A, RWGSigned(RWGHold16(LONG(RWGShort(d + 20)) * 10)));
    im.set(line, 0x611, RWGSigned(length));
  }
  SetRWGLineBlock(im, line, d + 12);
}

}  // namespace

void SetRWGLineBlock(const RWGImport& im, HGLOBAL object, const BYTE* block) {
  im.set(object, 0x602, RWGLineStyle(block[0]));
  im.set(object, 0x601, RWGSigned(RWGLength(RWGShort(block + 2))));
  im.set(object, 0x606, RWGColour(block[1]));
}

// The corner is added in 32 bits, and the builders receive that full sum, while the record stores
// it held to 16 bits: 30000 + 5000 is drawn from 35000 but stored as 32767. The record is changed
// even if its kind is then refused, and a second call with the same graph would add the corner
// again.
WORD ImportRWGDrawing(const RWGImport& im, BYTE* d, const BYTE* graph) {
  LONG x = RWGShort(d + 2), y = RWGShort(d + 4);
  if (graph) {
    x += RWGShort(graph + 30);
    y += RWGShort(graph + 32);
  }
  PutWord(d + 2, RWGHold16(x));
  PutWord(d + 4, RWGHold16(y));
  const WORD kind = RWGWord(d);
  WORD type;
  switch (kind) {
    case 0: type = GPOT_TEXT; break;
    case 1: type = GPOT_LINE; break;
    case 2: case 3: type = GPOT_SOLID; break;
    default: return kRWGUnknownKind;
  }
  HGLOBAL object = GPCREATEOBJECT(im.page, type);
  if (!object) return kRWGDrawingNotCreated;
  // Once the page has accepted the object it stays there: the results of the settings below are
  // not checked, and the function returns 0.
  if (im.set(im.page, SPA_ADDCHILD, GPVALUE(WORD(object))) != 0) {
    GPDELETEOBJECTDIRECT(object);
    return kRWGNotAdded;
  }
  if (kind == 0) BuildText(im, object, d, x, y);
  else if (kind == 1) BuildLine(im, object, d, x, y);
  else BuildShape(im, object, d, x, y);
  return 0;
}

}  // namespace inkova
