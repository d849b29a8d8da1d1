// Decodes the input into Sets on a Text (texts of any bytes, sizes, angles,
// base angles, alignments, flags, tack and base points, legend plot, tuple
// and point), on a Function (flags, order, chains, parameters, coefficients,
// range, steps, a link to itself or another) and on the plot's X and Y axes
// (scale types 1..6, ranges among them NaN, infinities and reversed ones),
// then lays the Text out, measures and draws it with overrides, draws the
// curve and a picture External into a 64 x 64 memory DC. Nothing may trap or
// hang; afterwards no object is locked, the Text's extent is normalised,
// and no GDI object, DC or block is left.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <w16/testing/gdi_objects.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "test_types.h"
#include "../../../model/src/testing_seams.h"

namespace {

constexpr int kSize = 64;

// The first 240 values of the pick byte spread evenly over the 16 table entries. The last two
// entries differ by about one part in 10^18, which an 80-bit real can tell apart and a double
// cannot, so as a range they are almost empty.
long double Real(FuzzInput& in) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  static const long double kPicked[] = {0, 1, -1, 10, 100, 0.5L, -100, 1e300L, -1e300L, 1e-300L,
                                        std::numeric_limits<long double>::quiet_NaN(), kInf, -kInf,
                                        2, 1e30L, 1e30L * (1 + 1e-18L)};
  const unsigned char pick = in.byte();
  if (pick < 0xF0) return kPicked[pick % (sizeof kPicked / sizeof kPicked[0])];
  // An 80-bit real has ten bytes of value but takes more storage, so the rest is zeroed before the
  // copy.
  unsigned char bytes[sizeof(long double)] = {};
  for (int i = 0; i < 10; ++i) bytes[i] = in.byte();
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// The returned value is the address of slot, so the caller's slot must outlive the Set that
// receives it.
GPVALUE RealArg(FuzzInput& in, QZREAL& slot) {
  slot = QZRealFromLongDouble(Real(in));
  return reinterpret_cast<GPVALUE>(&slot);
}

POINT16 Point(FuzzInput& in) {
  const unsigned char pick = in.byte();
  // Most points fall on a grid of tens from -100 to 690, around the axes' extent of 50 to 650: a
  // pick of 85 gives 5 * 10 - 100 = -50. The others are any 16-bit pair.
  if (pick < 0xE0) return {short(pick % 80 * 10 - 100), short(in.byte() % 80 * 10 - 100)};
  return {short(in.word()), short(in.word())};
}

void Axis(FuzzInput& in, HGLOBAL h, WORD orientation) {
  GPObjectLock rec(h);
  auto* a = rec.as<GPAxisRecord>();
  a->scaleType = WORD(in.byte() % 6 + 1);
  a->orientation = orientation;
  a->breakOn = 0;
  // The top is greater than the bottom because y grows upwards here.
  a->header.rcExtent = {50, 650, 650, 50};
  QZREAL lo = QZRealFromLongDouble(Real(in)), hi = QZRealFromLongDouble(Real(in));
  a->minimum = lo, a->maximum = hi;
  // The segments are set up from the record, so the scale type, break switch and extent are
  // written first.
  GPAxisSetupSegments(a, &lo, &hi);
  // The fields were written straight into the record rather than through Sets, so the mark that
  // asks for validation is taken off last.
  a->header.wFlags &= WORD(~GPF_NEEDSVALIDATION);
}

bool Unlocked(HGLOBAL h) { return (GlobalFlags(h) & GMEM_LOCKCOUNT) == 0; }

// A 3 x 2 4-bit DIB.
HGLOBAL Dib() {
  // The header takes 40 bytes, the 16 colours 4 bytes each, and the pixels 8: three 4-bit pixels
  // need 12 bits, which a DIB row pads to 4 bytes, for two rows.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 64 + 8);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  // These are the low bytes of the little-endian header fields: size 40, width 3, height 2, one
  // plane and 4 bits per pixel. The rest stays zero, which means uncompressed.
  p[0] = 40, p[4] = 3, p[8] = 2, p[12] = 1, p[14] = 4;
  GlobalUnlock(block);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart(data, size);
  lorva::testing::ResetLibraryState();
  GPSetUnfinishedWarning(FALSE);
  FuzzInput in(data, size);
  const int globals = LiveGlobalBlocks(0x4000);
  // Stock objects are requested before the count is taken, so one that is created on first use
  // does not look like a leak at the end.
  for (int stock : {WHITE_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN})
    GetStockObject(stock);
  const std::size_t objects = w16::testing::LiveGdiObjectCount();

  HGLOBAL page = GPCREATEPAGE(HWND(), "Fuzz");
  FuzzCheck(page != HGLOBAL());
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  ReleaseDC(HWND(), screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  // MM_HIENGLISH makes y grow upwards from the origin, so the origin is moved to the bottom edge
  // of the bitmap; left at the top, positive y would fall outside it.
  SetMapMode(dc, MM_HIENGLISH);
  SetViewportOrg(dc, 0, kSize);
  GPDrawContext FAR* c = GPCreateDrawContextForDC(dc);
  FuzzCheck(c != nullptr);

  HGLOBAL plot = GPCREATEPLOT(page);
  HGLOBAL axes[2] = {GPCREATEAXIS(page), GPCREATEAXIS(page)};
  HGLOBAL text = GPCreateTypedObject(page, GPOT_TEXT, HGLOBAL(), 0);
  HGLOBAL f = GPCreateTypedObject(page, GPOT_FUNCTION, HGLOBAL(), 0);
  HGLOBAL g = GPCreateTypedObject(page, GPOT_FUNCTION, HGLOBAL(), 0);
  HGLOBAL dib = Dib();
  // The new object's handle is in the low word of the result.
  HGLOBAL ext = HGLOBAL(LOWORD(GPCreatePictureExternal(page, dib, 0, 3)));
  GlobalFree(dib);
  FuzzCheck(plot && axes[0] && axes[1] && text && f && g && ext);
  {
    // The inner scope ends this lock before the steps begin, since each of them finishes by
    // requiring that the plot is unlocked.
    GPObjectLock p(plot);
    p.as<GPPlotRecord>()->axes[0] = GPWord(axes[0]);
    p.as<GPPlotRecord>()->axes[1] = GPWord(axes[1]);
    p.as<GPPlotRecord>()->plotType = WORD(in.byte() % 8);
  }
  Axis(in, axes[0], 0);
  Axis(in, axes[1], 1);
  // Output is off when the low two bits are both zero, so the drawing paths also run without it.
  GPEnableOutput(c, (in.byte() & 3) != 0);

  static const WORD kTextIds[] = {0x503, 0x504, 0x505, 0x509, 0x50A, 0x512, 0x521, 0x522};
  static const WORD kFunctionWords[] = {0xA01, 0xA02, 0xA03, 0xA04, 0xA0B};
  static const WORD kFunctionReals[] = {0xA05, 0xA06, 0xA09, 0xA0A};
  for (int op = 0; op < 32 && in.more(); ++op) {
    QZREAL slot;
    switch (in.byte() % 12) {
      case 0: {
        char bytes[48] = {};
        const int n = in.byte() % 40;
        // Setting the low bit keeps every byte from being zero, so the text has exactly n
        // characters and ends at the zeroed rest of the buffer: 0x00 becomes 0x01 and 0x42 becomes
        // 0x43.
        for (int i = 0; i < n; ++i) bytes[i] = char(in.byte() | 1);
        GPSETOBJECTATTRIBUTEDIRECT(text, 0x500, reinterpret_cast<GPVALUE>(bytes));
        break;
      }
      case 1:
        GPSETOBJECTATTRIBUTEDIRECT(text, kTextIds[in.byte() % 8], GPVALUE(in.dword()));
        break;
      case 2: {
        POINT16 p = Point(in);
        static const WORD kPoints[] = {0x513, 0x514, 0x515};
        GPSETOBJECTATTRIBUTEDIRECT(text, kPoints[in.byte() % 3], reinterpret_cast<GPVALUE>(&p));
        break;
      }
      case 3: {
        const unsigned char which = in.byte() % 3;
        // The three choices are the real plot, -1, and the handle of a Function, which is an
        // object of the wrong type for a plot.
        GPSETOBJECTATTRIBUTEDIRECT(text, 0x520, which == 0 ? GPVALUE(GPWord(plot))
                                                : which == 1 ? GPVALUE(-1) : GPVALUE(GPWord(f)));
        break;
      }
      case 4: {
        WORD id = kFunctionWords[in.byte() % 5];
        WORD v = in.word();
        // Sampling time grows with the step count; the fuzzer needs the
        // rules, not the length.
        if (id == 0xA0B) v = WORD(v % 3000);
        GPSETOBJECTATTRIBUTEDIRECT(in.byte() & 1 ? f : g, id, v);
        break;
      }
      case 5:
        GPSETOBJECTATTRIBUTEDIRECT(in.byte() & 1 ? f : g, kFunctionReals[in.byte() % 4],
                                   RealArg(in, slot));
        break;
      case 6: {
        QZREAL c22[22];
        for (QZREAL& r : c22) r = QZRealFromLongDouble(Real(in));
        // A value of 0 to 21 goes into the second byte, so 21 is sent as 0x1500. The array passed
        // next has 22 reals whatever that value is.
        GPSETOBJECTATTRIBUTEDIRECT(f, 0xA07, GPVALUE(in.byte() % 22) << 8);
        GPSETOBJECTATTRIBUTEDIRECT(f, 0xA08, reinterpret_cast<GPVALUE>(c22));
        break;
      }
      case 7: {
        const unsigned char which = in.byte() % 3;
        // Linking f to itself makes a loop, which drawing the curve in case 10 must still get out
        // of.
        GPSETOBJECTATTRIBUTEDIRECT(f, 0xA0E, which == 0 ? 0 : GPWord(which == 1 ? g : f));
        break;
      }
      case 8: {
        POINT16 at = Point(in);
        char bytes[24] = {};
        const int n = in.byte() % 20;
        for (int i = 0; i < n; ++i) bytes[i] = char(in.byte() | 1);
        const unsigned char form = in.byte();
        // The bits of form choose the overrides separately: 0x83 passes the position and the text,
        // 0 for the word, and 1 as the last argument.
        GPRenderTextObject(c, text, (form & 1) ? &at : nullptr, (form & 2) ? bytes : nullptr,
                           (form & 4) ? in.word() : 0,
                           reinterpret_cast<LPVOID>(uintptr_t(form >> 7)));
        break;
      }
      case 9: {
        RTFExtentMetrics m;
        POINT16 at = Point(in);
        GPMeasureTextObject(c, text, &at, nullptr, in.word(), &m);
        GPTextExtentMetrics(dc, text, nullptr, &m);
        break;
      }
      case 10: {
        // Both records stay locked while the curve is drawn from their pointers, and the locks end
        // with this scope, ahead of the check after the switch.
        GPObjectLock p(plot), rec(f);
        GPRenderFunctionCurve(c, p.as<GPPlotRecord>(), rec.as<GPFunctionRecord>());
        break;
      }
      case 11: {
        RECT16 e = {};
        // Half the time both corners are the same point, which gives an empty extent; otherwise
        // they come in any order, so it may be reversed.
        POINT16 a = Point(in), b = in.byte() & 1 ? a : Point(in);
        e = {a.x, a.y, b.x, b.y};
        GPSETOBJECTATTRIBUTEDIRECT(ext, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
        GPRenderRequest request{c, HWND(), nullptr, 0};
        GPSETOBJECTATTRIBUTEDIRECT(ext, SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
        break;
      }
    }
    for (HGLOBAL h : {plot, axes[0], axes[1], text, f, g, ext}) FuzzCheck(Unlocked(h));
  }
  // Validation comes first, so that the extent and shape checked below reflect the last Sets.
  GPSETOBJECTATTRIBUTEDIRECT(text, SOA_VALIDATE, 0);
  {
    GPObjectLock rec(text);
    const RECT16& e = rec->rcExtent;
    FuzzCheck(e.top >= e.bottom && e.right >= e.left);
    // Shape 4 is accepted only together with a polygon handle.
    FuzzCheck(rec->wShape == 1 || (rec->wShape == 4 && rec->hPolygon));
  }

  GPDestroyDrawContext(c);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The objects go in the reverse order of their creation, and the page that they were created on
  // goes last.
  for (HGLOBAL h : {ext, g, f, text, axes[1], axes[0], plot}) GPDELETEOBJECTDIRECT(h);
  GPDELETEOBJECTDIRECT(page);
  // The library's state is reset before the counts, so that what it keeps between calls is not
  // taken for a leak.
  lorva::testing::ResetLibraryState();
  FuzzCheck(w16::testing::LiveGdiObjectCount() == objects);
  FuzzCheck(LiveGlobalBlocks(0x4000) == globals);
  return 0;
}
