// Decodes the input into drawing-context operations: pens of any style,
// width and colour, brushes, moves and lines in 2D and 3D, polygons,
// ellipses, rectangles, frames, texts and point-list blocks of any claimed
// count, page mappings of any zoom, scroll and client size, 3D views of any
// angles (NaN and infinities among them) and perspectives, nested saves and
// restores and output switches; on a memory DC or on a metafile DC with the
// screen as the information DC. Nothing may trap or hang; once every save
// is restored and the context destroyed the local heap holds what it held
// before, and no global block is left.
#include <gp_model.h>
#include <gp_render.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "test_types.h"
#include "../../../model/src/testing_seams.h"

namespace {

long double Real(FuzzInput& in) {
  // Ten bytes of an 80-bit real: any pattern, NaNs and infinities too.
  unsigned char bytes[sizeof(long double)] = {};
  for (int i = 0; i < 10; ++i) bytes[i] = in.byte();
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

short Short(FuzzInput& in) { return short(in.word()); }
POINT16 Point(FuzzInput& in) { return {Short(in), Short(in)}; }
GPPoint3D Point3D(FuzzInput& in) { return {Short(in), Short(in), Short(in)}; }

// A point-list block whose claimed count need not match its size.
HGLOBAL PointList(FuzzInput& in) {
  WORD claimed = in.byte();
  WORD held = in.byte() % 24;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WORD) + held * sizeof(POINT16));
  if (!h) return h;
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  std::memcpy(p, &claimed, sizeof claimed);
  for (WORD i = 0; i < held; ++i) {
    POINT16 pt = Point(in);
    std::memcpy(p + sizeof(WORD) + i * sizeof(POINT16), &pt, sizeof pt);
  }
  GlobalUnlock(h);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  lorva::testing::RestoreTypeEntries();
  GPSetUnfinishedWarning(FALSE);
  FuzzInput in(data, size);
  const int globals = LiveGlobalBlocks(0x4000);
  const int locals = LiveLocalBlocks();

  HDC screen = GetDC(HWND());
  FuzzCheck(screen != HDC());
  const bool metafile = in.byte() & 1;
  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ oldBitmap{};
  if (metafile) {
    dc = CreateMetaFile(nullptr);
  } else {
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 48, 48);
    oldBitmap = SelectObject(dc, bitmap);
  }
  GPDrawContext FAR* c = GPCreateDrawContext(dc, metafile ? screen : HDC());
  FuzzCheck(c != nullptr);
  HGLOBAL page = GPCREATEPAGE(HWND(), nullptr);

  // Whatever the renderers would delete: the pens and brushes made here.
  std::set<WORD> made;
  int saves = 0;
  for (int steps = 0; in.more() && steps < 120; ++steps) {
    switch (in.byte() % 16) {
      case 0: {
        short style = short(int8_t(in.byte()));
        short width = in.byte() & 1 ? Short(in) : short(in.byte() % 40);
        GPPenSpec previous{};
        COLORREF colour = in.dword();
        GPSetLinePen(c, style, width, colour, in.byte() & 1 ? nullptr : &previous);
        made.insert(WORD(c->pen));
        break;
      }
      case 1:
        GPSetSolidLinePen(c, short(in.byte() % 30), in.dword(), nullptr);
        made.insert(WORD(c->pen));
        break;
      case 2: {
        HBRUSH b = in.byte() & 1 ? CreateSolidBrush(in.dword()) : HBRUSH();
        if (b) made.insert(WORD(b));
        GPSelectBrush(c, b);
        break;
      }
      case 3: {
        POINT16 p = Point(in);
        if (in.byte() & 1)
          GPMoveTo(c, p.x, p.y);
        else
          GPLineTo(c, p.x, p.y);
        break;
      }
      case 4: {
        GPPoint3D p = Point3D(in);
        if (in.byte() & 1)
          GPMoveTo3D(c, p.a, p.b, p.c);
        else
          GPLineTo3D(c, p.a, p.b, p.c);
        break;
      }
      case 5: {
        WORD n = in.byte() % 12;
        std::vector<POINT16> pts(n);
        std::vector<GPPoint3D> pts3(n);
        for (WORD i = 0; i < n; ++i) {
          pts[i] = Point(in);
          pts3[i] = {pts[i].x, pts[i].y, Short(in)};
        }
        if (in.byte() & 1)
          GPPolygon(c, pts.data(), n);
        else
          GPPolygon3D(c, pts3.data(), n);
        break;
      }
      case 6: {
        POINT16 a = Point(in), b = Point(in);
        switch (in.byte() % 4) {
          case 0: GPEllipse(c, a, b); break;
          case 1: GPRectangle(c, a.x, a.y, b.x, b.y); break;
          case 2: GPFrameRect(c, a, b); break;
          default: GPEllipse3D(c, {a.x, a.y, b.x}, {b.y, a.x, a.y}); break;
        }
        break;
      }
      case 7: {
        char text[16];
        WORD n = in.byte() % sizeof text;
        for (WORD i = 0; i < n; ++i) text[i] = char(in.byte());
        POINT16 p = Point(in);
        if (in.byte() & 1)
          GPTextOut(c, p.x, p.y, text, short(n));
        else
          GPTextOut3D(c, p.x, p.y, Short(in), text, short(n));
        break;
      }
      case 8:
        if (HGLOBAL list = PointList(in)) {
          GPPolyline(c, list);
          GlobalFree(list);
        }
        break;
      case 9: {
        RECT client{Short(in), Short(in), Short(in), Short(in)};
        POINT16 scroll = Point(in);
        if (in.byte() & 1) GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10000 | (in.byte() & 3));
        GPSetPageMapping(dc, &client, in.byte() & 1 ? &scroll : nullptr, Short(in),
                         in.byte() & 1 ? page : HGLOBAL());
        break;
      }
      case 10: {
        long double azimuth = Real(in), elevation = Real(in), perspective = Real(in);
        RECT16 target{Short(in), Short(in), Short(in), Short(in)};
        GPSet3DView(c, azimuth, elevation, perspective, &target);
        break;
      }
      case 11:
        if (GPSaveDrawState(c)) ++saves;
        break;
      case 12:
        if (GPRestoreDrawState(c)) --saves;
        break;
      case 13:
        GPEnableOutput(c, in.byte() & 1);
        break;
      case 14: {
        POINT16 pts[4] = {Point(in), Point(in), Point(in), Point(in)};
        GPFitPointsToTarget(c, pts, in.byte() % 5);
        break;
      }
      case 15:
        c->on3D = 0;
        break;
    }
  }
  while (saves > 0 && GPRestoreDrawState(c)) --saves;
  GPSelectPen(c, HPEN());
  GPSelectBrush(c, HBRUSH());
  GPDestroyDrawContext(c);
  for (WORD h : made)
    if (h && GetObject(HGDIOBJ(h), 0, nullptr)) DeleteObject(HGDIOBJ(h));
  if (metafile) {
    DeleteMetaFile(CloseMetaFile(dc));
  } else {
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  ReleaseDC(HWND(), screen);
  GPDeletePage(page);
  FuzzCheck(LiveLocalBlocks() == locals);
  FuzzCheck(LiveGlobalBlocks(0x4000) == globals);
  return 0;
}
