// A graph's two axes on a page, changed through the axes' persistent rows
// (with values as the interchange reader sends them: any number, reals as
// raw ten bytes or ordinary values), the label templates' and titles' Text
// Sets through the axis (sizes, angles, alignments, flags, points), label
// prefix and suffix bytes, extents and the worksheet of column labels;
// between changes the axes are validated and drawn into a 64 x 64 memory
// DC. Every validation and drawing ends, nothing stays locked, extents are
// in order, and no GDI object or block is left once the page is deleted.
#include <gp_render.h>
#include <tabrin.h>
#include <w16/testing/gdi_objects.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "test_types.h"

namespace {

#define CHECK(ok) FuzzCheck(ok)

QZREAL SomeReal(FuzzInput& in) {
  uint8_t mode = in.byte();
  if (mode < 170) return QZRealFromLongDouble((long double)int16_t(in.word()) / (1 + (mode % 9) * 4));
  QZREAL r;
  for (BYTE& b : r.bytes) b = in.byte();
  return r;
}

HDW g_hdw;

void StartOnce() {
  static bool started = [] {
    INITDATAWS(HINSTANCE());
    g_hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    return true;
  }();
  (void)started;
}

void Cells(FuzzInput& in) {
  DWCLEARWORKSHEET(g_hdw);
  for (int n = in.byte() % 8; n > 0; --n) {
    DWCell cell;
    if (in.byte() % 2) {
      QZREAL v = SomeReal(in);
      DWBUILDNUMERIC(&cell, &v);
    } else {
      char text[16] = {};
      for (int i = 0; i < 14; ++i) text[i] = char(in.byte());
      DWBUILDTEXT(&cell, text);
    }
    DWPUTN(g_hdw, &cell, WORD(in.byte() % 2), WORD(in.byte() % 16), 1);
  }
}

// The axis rows whose value is a number, and those whose value points to a
// real.
constexpr WORD kNumberRows[] = {0x401, 0x402, 0x403, 0x40A, 0x410, 0x411, 0x414, 0x415, 0x418,
                                0x419, 0x420, 0x423, 0x424, 0x425, 0x426, 0x427, 0x428, 0x42B,
                                0x42C, 0x42E, 0x42F, 0x430, 0x431, 0x432, 0x433, 0x436, 0x437,
                                0x43A, 0x43B, 0x43C, 0x450, 0x454};
constexpr WORD kRealRows[] = {0x406, 0x407, 0x408, 0x409, 0x452, 0x42D,
                              0x434, 0x435, 0x438, 0x439};
// Text rows reached through the axis's selector.
constexpr WORD kTextNumberRows[] = {0x503, 0x504, 0x505, 0x509, 0x50A, 0x512};

struct Scene {
  HGLOBAL page{}, graph{}, plot{};
  HGLOBAL axes[2]{};
};

void Draw(const Scene& s) {
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  GPDrawContext* c = GPCreateDrawContextForDC(dc);
  if (c) {
    GPObjectLock plot(s.plot);
    for (HGLOBAL axis : s.axes) {
      WORD r = GPRenderAxis(c, axis, HWND(), nullptr, plot.as<GPPlotRecord>());
      CHECK(r == 0 || r == GPERR_NOMEMORY);
    }
    CHECK(c->saved == nullptr);
    GPDestroyDrawContext(c);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

Scene MakeScene() {
  Scene s;
  s.page = GPCREATEPAGE(HWND(), "Fuzz");
  s.graph = GPCREATEGRAPH(s.page);
  GPSETPAGEATTRIBUTEDIRECT(s.page, SPA_ADDCHILD, GPWord(s.graph));
  RECT16 extent{-800, 700, 900, -600};
  for (int d = 0; d < 2; ++d) {
    s.axes[d] = GPCREATEAXIS(s.page);
    GPSETGRAPHATTRIBUTEDIRECT(s.graph, 0x20E, GPWord(s.axes[d]));
    GPSETAXISATTRIBUTEDIRECT(s.axes[d], 0x402, d + 1);
    GPSETAXISATTRIBUTEDIRECT(s.axes[d], SOA_PRIV_UPDATEEXTENT, reinterpret_cast<GPVALUE>(&extent));
  }
  s.plot = GPCREATEPLOT(s.page);
  GPSETGRAPHATTRIBUTEDIRECT(s.graph, 0x202, GPWord(s.plot));
  for (int d = 0; d < 2; ++d) {
    GPSETPLOTATTRIBUTEDIRECT(s.plot, 0x308, d + 1);
    GPSETPLOTATTRIBUTEDIRECT(s.plot, 0x309, GPWord(s.axes[d]));
  }
  return s;
}

// The stock objects and caches the first drawing makes stay for the
// process: one default scene is drawn before anything is counted.
void WarmUp() {
  static bool done = [] {
    Scene s = MakeScene();
    Draw(s);
    GPDELETEOBJECTDIRECT(s.page);
    return true;
  }();
  (void)done;
}

void CheckAxis(HGLOBAL axis) {
  CHECK((GlobalFlags(axis) & GMEM_LOCKCOUNT) == 0);
  GPObjectLock rec(axis);
  CHECK(rec && rec->type == GPOT_AXIS);
  auto* a = rec.as<GPAxisRecord>();
  if (rec->wFlags & GPF_NEEDSVALIDATION) return;
  CHECK(a->fullExtent.left <= a->fullExtent.right && a->fullExtent.bottom <= a->fullExtent.top);
  for (const GPAxisSide& side : a->sides)
    CHECK(side.sideExtent.left <= side.sideExtent.right &&
          side.sideExtent.bottom <= side.sideExtent.top);
  CHECK(a->scaleType <= 6);
  for (const GPTickSet* set : {&a->minorTicks, &a->majorTicks}) {
    CHECK(std::memchr(set->work.prefix, 0, sizeof set->work.prefix) != nullptr);
    CHECK(std::memchr(set->work.suffix, 0, sizeof set->work.suffix) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  StartOnce();
  WarmUp();
  FuzzInput in(data, size);
  Cells(in);
  const int blocks = LiveGlobalBlocks();
  const std::size_t objects = w16::testing::LiveGdiObjectCount();
  Scene s = MakeScene();
  for (int n = 0; n < 48 && in.more(); ++n) {
    HGLOBAL axis = s.axes[in.byte() % 2];
    switch (in.byte() % 8) {
      case 0:
      case 1:
        GPSETAXISATTRIBUTEDIRECT(axis, kNumberRows[in.byte() % std::size(kNumberRows)], in.dword());
        break;
      case 2: {
        QZREAL r = SomeReal(in);
        GPSETAXISATTRIBUTEDIRECT(axis, kRealRows[in.byte() % std::size(kRealRows)],
                                 reinterpret_cast<GPVALUE>(&r));
        break;
      }
      case 3: {
        // Prefix or suffix bytes, longer than either keeps.
        std::string text;
        for (int i = in.byte() % 4 == 0 ? 600 : in.byte() % 40; i > 0; --i) {
          char c = char(in.byte());
          text.push_back(c ? c : '{');
        }
        GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 2 + in.byte() % 2);
        GPSETAXISATTRIBUTEDIRECT(axis, in.byte() % 2 ? 0x429 : 0x42A,
                                 reinterpret_cast<GPVALUE>(text.c_str()));
        break;
      }
      case 4: {
        GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 1 + in.byte() % 8);
        const WORD id = kTextNumberRows[in.byte() % std::size(kTextNumberRows)];
        GPSETAXISATTRIBUTEDIRECT(axis, id, in.dword());
        break;
      }
      case 5: {
        POINT16 p{short(in.word()), short(in.word())};
        GPSETAXISATTRIBUTEDIRECT(axis, 0x40A, 1 + in.byte() % 8);
        GPSETAXISATTRIBUTEDIRECT(axis, in.byte() % 2 ? 0x513 : 0x514, reinterpret_cast<GPVALUE>(&p));
        break;
      }
      case 6: {
        if (in.byte() % 2) {
          GPSETAXISATTRIBUTEDIRECT(axis, 0x4A1, WORD(g_hdw));
        } else {
          RECT16 r{short(in.word()), short(in.word()), short(in.word()), short(in.word())};
          GPSETAXISATTRIBUTEDIRECT(axis, SOA_PRIV_UPDATEEXTENT, reinterpret_cast<GPVALUE>(&r));
        }
        break;
      }
      default:
        if (in.byte() % 2) GPSETAXISATTRIBUTEDIRECT(axis, SOA_VALIDATE, 0);
        Draw(s);
        for (HGLOBAL a : s.axes) CheckAxis(a);
        break;
    }
  }
  Draw(s);
  for (HGLOBAL a : s.axes) CheckAxis(a);
  CHECK((GlobalFlags(s.plot) & GMEM_LOCKCOUNT) == 0);
  CHECK((GlobalFlags(s.graph) & GMEM_LOCKCOUNT) == 0);
  CHECK(GPDELETEOBJECTDIRECT(s.page) == 0);
  CHECK(LiveGlobalBlocks() == blocks);
  CHECK(w16::testing::LiveGdiObjectCount() == objects);
  return 0;
}
