// Decodes the input into Sets and Gets on a line, a symbol and a solid that
// read their values from a worksheet of attribute, text, number and blank
// cells. After every call no object may stay locked; after 162 or a
// deletion no pen or brush that 161 made may be left.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

using Input = FuzzInput;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Ids whose value or buffer is a pointer.
bool PointerId(WORD id) {
  switch (id) {
    case 11: case 12: case 13: case 18: case 21: case 22: case 23: case 24: case 25: case 26:
    case 27: case 28: case 167: case 168: case 169: case 170: case 172: case 173: case 174:
    case 176: case 178: case 180: case 181: case 191: case 0x60B: case 0x60C: case 0x70B:
      return true;
    default:
      return false;
  }
}

// The worksheet every run reads: one per process.
HDW SharedWorksheet() {
  static HDW hdw = [] {
    INITDATAWS(HINSTANCE());
    HDW h = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    for (WORD column = 0; column < 4; ++column) {
      for (WORD row = 0; row < 5; ++row) {
        DWCell cell;
        switch ((column + row) % 5) {
          case 0:
            cell.value[0] = BYTE(row * 37 + column);
            cell.value[1] = BYTE(row);
            cell.value[2] = BYTE(column * 91);
            cell.value[14] = BYTE(1 + (row + column) % 5);  // kinds 1..4 and an unknown one
            cell.tag = 21;
            break;
          case 1:
            DWBUILDTEXT(&cell, row % 2 ? "Circle" : "x");
            break;
          case 2: {
            QZREAL real = QZRealFromLongDouble(row * 1.5L - 2);
            DWBUILDNUMERIC(&cell, &real);
            break;
          }
          case 3:
            DWBUILDBLANK(&cell);
            break;
          default:
            DWBUILDMISSING(&cell);
            break;
        }
        DWPUTN(h, &cell, column, row, 1);
      }
    }
    return h;
  }();
  return hdw;
}

struct Objects {
  HPEN pens[3];
  HBRUSH brushes[2];
};

// The drawing objects a record holds, stock ones left out.
Objects Held(HGLOBAL h) {
  Objects out = {};
  GPObjectLock rec(h);
  if (!rec) return out;
  HBRUSH nullBrush = HBRUSH(GetStockObject(NULL_BRUSH));
  HPEN nullPen = HPEN(GetStockObject(NULL_PEN));
  auto pen = [&](HPEN p) { return p == nullPen ? HPEN() : p; };
  auto brush = [&](HBRUSH b) { return b == nullBrush ? HBRUSH() : b; };
  if (rec->type == GPOT_SYMBOL) {
    auto* s = rec.as<GPSymbolRecord>();
    out = {{pen(s->pen), s->thinPen, HPEN()}, {brush(s->brush), HBRUSH()}};
  } else if (rec->type == GPOT_SOLID) {
    auto* s = rec.as<GPSolidRecord>();
    out = {{s->pen, s->framePen, HPEN()}, {brush(s->fillBrush), s->backBrush}};
  }
  return out;
}

void CheckGone(const Objects& o) {
  for (HPEN p : o.pens)
    if (p) Check(GetObject(p, 0, nullptr) == 0);
  for (HBRUSH b : o.brushes)
    if (b) Check(GetObject(b, 0, nullptr) == 0);
}

constexpr WORD kTypes[3] = {GPOT_LINE, GPOT_SYMBOL, GPOT_SOLID};
constexpr WORD kFirstId[3] = {0x600, 0x700, 0x800};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HDW hdw = SharedWorksheet();
  lorva::testing::ResetLibraryState();
  testtypes::Install();
  // The library's own drawing types beside the test page.
  lorva::testing::RestoreTypeEntries();
  lorva::testing::SetTypeEntry(GPOT_PAGE, &testtypes::kPage);
  GPSetUnfinishedWarning(FALSE);
  FuzzDrawing drawing;
  constexpr unsigned kHandles = 0x2000;
  const int before = LiveGlobalBlocks(kHandles);

  HGLOBAL page = testtypes::MakePage();
  if (!page) return 0;
  std::vector<HGLOBAL> objects;
  for (WORD type : kTypes) {
    HGLOBAL h = GPCreateTypedObject(page, type, HGLOBAL(), 0);
    if (!h) return 0;
    objects.push_back(h);
    GPSETOBJECTATTRIBUTEDIRECT(h, type == GPOT_LINE ? 0x616 : type == GPOT_SYMBOL ? 0x711 : 0x80D, hdw);
  }

  Input in(data, size);
  std::vector<uint8_t> guarded;
  for (int steps = 0; in.more() && steps < 200; ++steps) {
    uint8_t op = in.byte();
    int which = in.byte() % 3;
    HGLOBAL target = objects[which];
    uint8_t raw = in.byte();
    // Own ids of the type most of the time, generic ids otherwise.
    WORD id = raw & 0x80 ? WORD(raw & 0x7F) + 0x80 : WORD(kFirstId[which] + (raw & 0x1F));
    if (id == SOA_JOINBAG || id == SOA_OWNER || id == SOA_PAGE) id = SOA_SETCURVE;
    GPVALUE value = in.byte() % 2 ? GPVALUE(in.dword()) : GPVALUE(int16_t(in.word()));
    // Sixteen bytes and a closing zero, so a text id reads a string.
    guarded.assign(17, 0);
    for (size_t k = 0; k < 16; ++k) guarded[k] = in.byte();
    void* buffer = (op & 0x80) ? nullptr : guarded.data();
    switch (op % 6) {
      case 0:
        GPGETOBJECTATTRIBUTEDIRECT(target, id, buffer);
        break;
      case 1:
        // A header copy between two objects of the record's kind only.
        if (id == SOA_COPYHEADER) value = GPWord(objects[in.byte() % 3]);
        if (FuzzDrawing::Carries(id) && buffer) value = drawing.Value(id);
        else if (PointerId(id)) value = reinterpret_cast<GPVALUE>(buffer);
        GPSETOBJECTATTRIBUTEDIRECT(target, id, value);
        break;
      case 2: {
        // A drawing cycle: index, make, free.
        GPSETOBJECTATTRIBUTEDIRECT(target, in.byte() % 2 ? SOA_SETCURVE : SOA_NEXTCURVE, in.word());
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_MAKEDRAWOBJECTS, 0);
        Objects made = Held(target);
        if (in.byte() % 4) {
          GPSETOBJECTATTRIBUTEDIRECT(target, SOA_SETCURVE, 1);
          GPSETOBJECTATTRIBUTEDIRECT(target, SOA_FREEDRAWOBJECTS, 0);
          CheckGone(made);
        }
        break;
      }
      case 3: {
        POINT16 d = {int16_t(in.word()), int16_t(in.word())};
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_GRABHANDLE, in.word());
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_DRAG, reinterpret_cast<GPVALUE>(&d));
        break;
      }
      case 4:
        GPSETOBJECTATTRIBUTEDIRECT(target, SOA_VALIDATE, 0);
        break;
      case 5: {
        // Replaced by a copy of itself or a new object, the old one deleted.
        Objects held = Held(target);
        HGLOBAL next = GPCreateTypedObject(page, kTypes[which], in.byte() % 2 ? target : HGLOBAL(), 0);
        if (!next) break;
        Check(GPDELETEOBJECTDIRECT(target) == 0);
        CheckGone(held);
        objects[which] = next;
        break;
      }
    }
    for (HGLOBAL h : objects) Check(!(GlobalFlags(h) & GMEM_LOCKCOUNT));
    Check(!(GlobalFlags(page) & GMEM_LOCKCOUNT));
  }

  for (HGLOBAL h : objects) {
    Objects held = Held(h);
    Check(GPDELETEOBJECTDIRECT(h) == 0);
    CheckGone(held);
  }
  GPDELETEOBJECTDIRECT(page);
  Check(LiveGlobalBlocks(kHandles) == before);
  return 0;
}
