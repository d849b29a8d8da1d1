// A plot's style, fit and statistics values: the single values with their
// ranges, the fit and band flags passed on to the functions, the fit and
// band functions of a new plot, the band codes and labels, the computed
// bounds and the automatic symbol of a tuple or point.
#include <gp_model.h>
#include <gp_render.h>

#include <cstdlib>
#include <cstring>

#include "list_keys.h"
#include "plot_parts.h"

namespace {

GPVALUE Number(DWORD x) { return static_cast<GPVALUE>(x); }
// Widens through LONG so that the sign fills 32 bits: -1 becomes 0xFFFFFFFF, not 0xFFFF. Callers
// get the number back by reading the low 32 bits as signed.
GPVALUE Signed(short x) { return static_cast<GPVALUE>(DWORD(LONG(x))); }
GPVALUE SetOn(WORD h, WORD id, GPVALUE v) { return GPPlotSetOn(h, id, v); }
GPVALUE GetOn(WORD h, WORD id, LPVOID p = nullptr) { return GPPlotGetOn(h, id, p); }

constexpr WORD kFunctionFlags = 0xA01;
constexpr WORD kFunctionOrder = 0xA02;
constexpr WORD kFunctionOutputChain = 0xA04;
constexpr WORD kFunctionOutputParameter = 0xA06;
constexpr WORD kFunctionRange = 0xA07;
constexpr WORD kFunctionCoefficients = 0xA08;
constexpr WORD kFunctionLink = 0xA0E;
constexpr WORD kFunctionLabelA = 0xA12;
constexpr WORD kFunctionLabelB = 0xA13;
constexpr WORD kTuplePoints = 0x910;

// A flag word written bit by bit: the bits of on set, the others of mask
// cleared, with the flag command.
void WriteBits(WORD function, DWORD mask, DWORD on) {
  // The low bits of the value are the command, 1 to set and 2 to clear, so mask must not contain
  // them. With mask 0x402C and on 0x24 this sends 0x25, then 0x400A. A half with no bits is not
  // sent.
  if (on) SetOn(function, kFunctionFlags, Number(on | 1));
  if (DWORD off = mask & ~on) SetOn(function, kFunctionFlags, Number(off | 2));
}

// Neither orientation bit: the one the written value asks for.
void KeepOrientation(DWORD& word, DWORD value) {
  // An example: if clearing 0x4000 leaves neither bit, the value contains 0x4000 and 0x8000 is set
  // instead. A word that already has either bit is left alone.
  if (!(word & 0xC000)) word |= value & 0x4000 ? 0x8000 : 0x4000;
}

// Updates the plot's fit word, translates it into function flags for all five curves, and passes
// the command on to the tuples.
GPVALUE SetFitFlags(LPGPOBJECT rec, DWORD value) {
  LPGPPLOT p = GPPlot(rec);
  GPVALUE r = Number(GPApplyFlagCommand(&p->fitFlags, value));
  KeepOrientation(p->fitFlags, value);
  const DWORD f = p->fitFlags;
  // Fit bits and function bits have different positions. A fit word of 0x5000 gives 0x20 and 0x4,
  // so on is 0x24, and WriteBits clears the other two bits of the mask.
  DWORD on = (f & 0x1000 ? 0x20 : 0) | (f & 0x4000 ? 0x4 : 0) | (f & 0x8000 ? 0x8 : 0) |
             (f & 0x10000 ? 0x4000 : 0);
  for (WORD curve : p->curves) WriteBits(curve, 0x402C, on);
  rec->wFlags |= GPPLOT_DATASTALE;
  // Tuples get the command as written, not the plot's resulting word, so each applies it to its
  // own flags.
  for (WORD tuple : GPListKeys(p->tuples)) SetOn(tuple, 0x31A, Number(value));
  return r;
}

GPVALUE SetBandFlags(LPGPOBJECT rec, DWORD value) {
  LPGPPLOT p = GPPlot(rec);
  GPVALUE r = Number(GPApplyFlagCommand(&p->bandFlags, value));
  KeepOrientation(p->bandFlags, value);
  const DWORD f = p->bandFlags;
  // Bit 0x20 is on for bands whatever the flags say. A band word of 0x2004 gives 0x4024, and 0x8
  // is cleared. Unlike the fit flags, nothing is sent to the tuples.
  DWORD on = 0x20 | (f & 0x4 ? 0x4 : 0) | (f & 0x8 ? 0x8 : 0) | (f & 0x2000 ? 0x4000 : 0);
  for (WORD band : p->bands) WriteBits(band, 0x402C, on);
  rec->wFlags |= GPPLOT_DATASTALE;
  return r;
}

// Turns selector 6 to 10 into band 1 to 5, and gives 0 when a curve or nothing is selected;
// callers subtract 1 for the array index.
WORD SelectedBand(LPGPPLOT p) {
  WORD n = p->functionSelector;
  return n >= 6 && n <= 10 ? WORD(n - 5) : 0;
}

// The bound for a read: B in place of A when fit flag 0x2000 and the
// orientation (or the band flags' 0x40 with it) ask for it.
const QZREAL& Bound(LPGPPLOT p, WORD wAttr) {
  int i = 0;
  DWORD fitBit = 0, bandBit = 0;
  switch (wAttr) {
    case 0x3A1: i = 0, fitBit = 0x8000, bandBit = 0x8; break;
    case 0x3A2: i = 1, fitBit = 0x4000, bandBit = 0x4; break;
    case 0x3AA: i = 2; break;
    case 0x3A5: i = 3, fitBit = 0x8000, bandBit = 0x8; break;
    case 0x3A6: i = 4, fitBit = 0x4000, bandBit = 0x4; break;
    default: i = 5; break;
  }
  // For 0x3A1, fit flags 0xA000 choose boundsB[0]; without 0x2000 it is always boundsA[0]. Ids
  // 0x3AA and 0x3AC have no orientation bit, so they always read from A.
  bool useB = fitBit && (p->fitFlags & 0x2000) &&
              ((p->fitFlags & fitBit) || ((p->bandFlags & 0x40) && (p->bandFlags & bandBit)));
  return useB ? p->boundsB[i] : p->boundsA[i];
}

// The automatic symbol of tuple n (from 1), or of point m of it: the
// advances of the tuples before it added up in the symbol's 16-bit index
// arithmetic and set at once, the state stepping would leave.
GPVALUE AutomaticSymbol(LPGPPLOT p, WORD wAttr, LPVOID lpArg) {
  // The argument packs two numbers: 0x00020003 means tuple 3, point 2. For 0x3B3 the point is
  // ignored and each tuple advances the symbol by one.
  DWORD arg = DWORD(reinterpret_cast<uintptr_t>(lpArg));
  WORD n = LOWORD(arg);
  bool perPoint = wAttr != 0x3B3 && (p->plotFlags & 0x80000);
  WORD m = wAttr == 0x3B3 ? 0 : HIWORD(arg);
  WORD index = 0;
  WORD position = 1;
  bool found = false;
  for (WORD tuple : GPListKeys(p->tuples)) {
    if (position == n) {
      found = true;
      break;
    }
    // Per point, a tuple advances the index by its point count. With tuples of 4 and 3 points
    // before it, point 2 of the third tuple gets index 4 + 3 + 2 = 9.
    index = WORD(index + (perPoint ? WORD(GetOn(tuple, kTuplePoints)) : 1));
    ++position;
  }
  if (found && perPoint) index = WORD(index + m);
  // The symbol is changed even when tuple n does not exist; the index is then the total over the
  // whole list and the result is 0. The handle returned is the plot's one shared symbol, so the
  // next such read changes it again.
  SetOn(p->symbol, SOA_SETCURVE, index);
  return found ? Number(p->symbol) : 0;
}

}  // namespace

WORD GPPlotCreateFunctions(LPGPOBJECT rec) {
  LPGPPLOT p = GPPlot(rec);
  p->regressionOrder = 1;
  HGLOBAL page = GPHandle(rec->hPage);
  // The first five functions fill the curves and the next five the bands. Each handle is stored as
  // soon as it is made, so after a failure the record holds exactly those that exist.
  for (int i = 0; i < 10; ++i) {
    HGLOBAL f = GPCreateTypedObject(page, GPOT_FUNCTION, HGLOBAL(), 0);
    if (!f) return GPERR_NOMEMORY;
    (i < 5 ? p->curves[i] : p->bands[i - 5]) = GPWord(f);
    SetOn(GPWord(f), SOA_OWNER, Number(rec->hEgo));
  }
  SetOn(p->curves[0], kFunctionLabelA, reinterpret_cast<GPVALUE>("Regr Label A"));
  SetOn(p->curves[0], kFunctionLabelB, reinterpret_cast<GPVALUE>("Regr Label B"));
  SetOn(p->curves[0], kFunctionOrder, 1);
  SetOn(p->curves[0], kFunctionRange, 256);
  QZREAL zeros[3] = {QZRealFromLongDouble(0), QZRealFromLongDouble(0), QZRealFromLongDouble(0)};
  SetOn(p->curves[0], kFunctionCoefficients, reinterpret_cast<GPVALUE>(zeros));
  // Curves 2 to 5 start with order 0 and are linked to the first curve, which must therefore exist
  // and be set up before this loop. Flags 0x4001 set bit 0x4000.
  for (int i = 1; i < 5; ++i) {
    SetOn(p->curves[i], kFunctionOrder, 0);
    SetOn(p->curves[i], kFunctionRange, 0);
    SetOn(p->curves[i], kFunctionLink, p->curves[0]);
    SetOn(p->curves[i], kFunctionOutputChain, 1);
    SetOn(p->curves[i], kFunctionOutputChain, 0x00010008);
    SetOn(p->curves[i], kFunctionFlags, 0x4001);
  }
  // Codes and parameters are matched by index: the middle band has code 101 and parameter 0, and
  // the others have code 102 with 3, 1, -1 and -3.
  static constexpr WORD kCodes[5] = {102, 102, 101, 102, 102};
  static constexpr long double kParameters[5] = {3, 1, 0, -1, -3};
  for (int i = 0; i < 5; ++i) {
    SetOn(p->bands[i], kFunctionOrder, 0);
    SetOn(p->bands[i], kFunctionFlags, 0x4001);
    p->bandCodes[i] = kCodes[i];
    QZREAL parameter = QZRealFromLongDouble(kParameters[i]);
    SetOn(p->bands[i], kFunctionOutputParameter, reinterpret_cast<GPVALUE>(&parameter));
  }
  return 0;
}

// FALSE means the id is not a style id, and SetOwn goes on to its own switch. Only some ids return
// the former value; the rest answer 0.
BOOL GPPlotStyleSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result,
                    WORD FAR* request) {
  LPGPPLOT p = GPPlot(rec);
  const WORD low = LOWORD(DWORD(value));
  const short slow = short(low);
  GPVALUE& r = *result;
  r = 0;
  // Called by the cases that change which data is used or how it is worked out. Purely visual
  // values such as the cap width do not call it.
  auto stale = [&] { rec->wFlags |= GPPLOT_DATASTALE; };
  switch (wAttr) {
    case 0x314: r = p->rowRangeOn; p->rowRangeOn = value ? 1 : 0; stale(); return TRUE;
    case 0x315: r = p->firstRow; p->firstRow = low; stale(); return TRUE;
    case 0x316: r = p->lastRow; p->lastRow = low; stale(); return TRUE;
    // The step keeps its sign in the record, but both this answer and a read give its size: after
    // writing -2, a read returns 2.
    case 0x317: r = Number(DWORD(std::abs(int(p->rowStep)))); p->rowStep = slow; stale(); return TRUE;
    case 0x337: {
      WORD v = GPRangeOrDefault(low, 1, 3, 1);
      // Writing the alignment already in force withdraws the request and does not mark the data
      // stale.
      if (v == p->barAlignment) *request = 0;
      else p->barAlignment = v, stale();
      return TRUE;
    }
    case 0x33C: p->keepFirstSpacing = low != 0; return TRUE;
    case 0x33A: p->barWidthsFromSheet = low != 0; return TRUE;
    case 0x32F:
    case 0x33B: p->barWidthColumn = low; return TRUE;
    case 0x338: p->barWidth = GPRangeOrDefault(low, 0, 1000, 700); return TRUE;
    case 0x339: p->groupWidth = GPRangeOrDefault(low, 0, 1000, 700); return TRUE;
    case 0x318: p->lineType = GPRangeOrDefaultSigned(slow, 1, 6, 1); return TRUE;
    case 0x319:
      p->regressionOrder = GPRangeOrDefaultSigned(slow, 0, 10, 0);
      // Tuples receive the order after the range check, so an out-of-range value reaches them as
      // 0, the same as the plot keeps.
      for (WORD tuple : GPListKeys(p->tuples)) SetOn(tuple, 0x319, Signed(p->regressionOrder));
      stale();
      return TRUE;
    case 0x334: p->pieStartAngle = GPRangeOrDefaultSigned(slow, -3600, 3600, 0); return TRUE;
    case 0x335: p->explodedWedge = low; return TRUE;
    case 0x336: p->explodeMode = GPRangeOrDefault(low, 1, 3, 1); return TRUE;
    case 0x33D: p->boxMeanLine = value ? 1 : 0; return TRUE;
    case 0x33E: p->boxPercentiles = value ? 1 : 0; return TRUE;
    case 0x33F: p->whiskerCapWidth = GPRangeOrDefaultSigned(slow, 0, 4000, 50); return TRUE;
    case 0x333: p->plotShown = value ? 1 : 0; return TRUE;
    case 0x324:
      p->dimensionExtents[p->currentDimension % 3] = GPRangeOrDefault(low, 0, 4000, 50);
      return TRUE;
    case 0x31A: r = SetFitFlags(rec, DWORD(value)); return TRUE;
    case 0x329: r = SetBandFlags(rec, DWORD(value)); return TRUE;
    case 0x3AE: r = Number(GPApplyFlagCommand(&p->resultFlags, DWORD(value))); return TRUE;
    case 0x327:
      // With no band selected the write is ignored but still counts as handled, so it is not
      // reported as an unknown id.
      if (WORD n = SelectedBand(p)) p->bandCodes[n - 1] = low;
      return TRUE;
    case 0x328:
      if (WORD n = SelectedBand(p)) {
        // One text goes to both labels of the band; the read of 0x328 therefore needs to ask only
        // for the first.
        SetOn(p->bands[n - 1], kFunctionLabelA, value);
        SetOn(p->bands[n - 1], kFunctionLabelB, value);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL GPPlotStyleGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  LPGPPLOT p = GPPlot(rec);
  GPVALUE& r = *result;
  switch (wAttr) {
    case 0x314: r = p->rowRangeOn; return TRUE;
    case 0x315: r = p->firstRow; return TRUE;
    case 0x316: r = p->lastRow; return TRUE;
    case 0x317: r = Number(DWORD(std::abs(int(p->rowStep)))); return TRUE;
    case 0x337: r = p->barAlignment; return TRUE;
    case 0x33C: r = p->keepFirstSpacing; return TRUE;
    case 0x33A: r = p->barWidthsFromSheet; return TRUE;
    case 0x32F:
    case 0x33B: r = p->barWidthColumn; return TRUE;
    case 0x338: r = p->barWidth; return TRUE;
    case 0x339: r = p->groupWidth; return TRUE;
    case 0x318: r = Signed(p->lineType); return TRUE;
    case 0x319: r = Signed(p->regressionOrder); return TRUE;
    case 0x334: r = Signed(p->pieStartAngle); return TRUE;
    case 0x335: r = p->explodedWedge; return TRUE;
    case 0x336: r = p->explodeMode; return TRUE;
    case 0x33D: r = p->boxMeanLine; return TRUE;
    case 0x33E: r = p->boxPercentiles; return TRUE;
    case 0x33F: r = Signed(p->whiskerCapWidth); return TRUE;
    case 0x333: r = p->plotShown; return TRUE;
    case 0x324: r = p->dimensionExtents[p->currentDimension % 3]; return TRUE;
    case 0x31A: r = Number(p->fitFlags); return TRUE;
    case 0x329: r = Number(p->bandFlags); return TRUE;
    case 0x3AE: r = Number(p->resultFlags); return TRUE;
    case 0x327: {
      WORD n = SelectedBand(p);
      r = n ? p->bandCodes[n - 1] : 0;
      return TRUE;
    }
    case 0x328: {
      WORD n = SelectedBand(p);
      r = n ? GetOn(p->bands[n - 1], kFunctionLabelA, lpArg) : 0;
      return TRUE;
    }
    case 0x3A1: case 0x3A2: case 0x3A5: case 0x3A6: case 0x3AA: case 0x3AC:
      r = 0;
      // A null buffer returns before the plot is validated. Otherwise the buffer must have room
      // for a whole QZREAL.
      if (!lpArg) return TRUE;
      // Validation comes before the copy so that the bounds belong to the current data. The value
      // goes into the caller's buffer and the result stays 0.
      GPValidatePlot(rec);
      std::memcpy(lpArg, Bound(p, wAttr).bytes, sizeof(QZREAL));
      return TRUE;
    case 0x3B1: case 0x3B2: case 0x3B3:
      // This read has a side effect: it sets the plot's symbol to the requested index before
      // returning its handle.
      r = AutomaticSymbol(p, wAttr, lpArg);
      return TRUE;
    default:
      return FALSE;
  }
}
