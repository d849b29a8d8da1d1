// Plot renderers set the curve index, make and free the drawing objects for
// every point; lines recompute their style and colour at every index. The
// line, symbol and solid paths, with the drawing-object calls made directly
// as the baseline.
#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_drive.h"
#include "test_types.h"
#include "testing_seams.h"

namespace {

// The page and worksheet that the benchmarks share; both are valid only once Setup() has run.
HGLOBAL g_page;
HDW g_hdw;

// Prepares the process once, however often it is called. The page's type entry is put in the
// registry before the page is made, and the worksheet is filled before any line refers to it.
void Setup() {
  static bool done = [] {
    BenchDrive();
    lorva::testing::SetTypeEntry(GPOT_PAGE, &testtypes::kPage);
    GPSetUnfinishedWarning(FALSE);
    g_page = testtypes::MakePage();
    INITDATAWS(HINSTANCE());
    g_hdw = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    // Styles and colours of eight rows, as attribute cells.
    for (WORD row = 0; row < 8; ++row) {
      DWCell style, colour;
      // Rows 0 to 6 give 2 to 8, and row 7 starts over at 2.
      style.value[0] = BYTE(2 + row % 7);
      style.value[14] = 3;
      style.tag = 21;
      // Gives 0 to 210 in steps of 30, which fits a BYTE.
      colour.value[0] = BYTE(row * 30);
      colour.value[14] = 1;
      colour.tag = 21;
      DWPUTN(g_hdw, &style, 0, row, 1);
      DWPUTN(g_hdw, &colour, 1, row, 1);
    }
    return true;
  }();
  (void)done;
}

// Makes an object of the given type on the shared page, running Setup() first. It aborts on
// failure, so a benchmark never measures calls on a null handle. The caller deletes the object.
HGLOBAL New(WORD type) {
  Setup();
  HGLOBAL h = GPCreateTypedObject(g_page, type, HGLOBAL(), 0);
  if (!h) std::abort();
  return h;
}

void BM_LineCurveCycled(benchmark::State& state) {
  HGLOBAL line = New(GPOT_LINE);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x612, 3);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x613, 3);
  GPSETOBJECTATTRIBUTEDIRECT(line, SOA_COLOR, 0x000000FF);
  WORD i = 0;
  // A new index on every pass keeps the line from being set to the curve it already has. The WORD
  // wraps from 65535 to 0.
  for (auto _ : state) benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(line, SOA_SETCURVE, i++));
  GPDELETEOBJECTDIRECT(line);
}
BENCHMARK(BM_LineCurveCycled);

void BM_LineCurveFromWorksheet(benchmark::State& state) {
  HGLOBAL line = New(GPOT_LINE);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x616, g_hdw);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x612, 4);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x613, 4);
  // The values 0 and 1 set here and below are the columns where Setup() put the styles and the
  // colours.
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x614, 0);
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x615, 1);
  WORD i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(line, SOA_SETCURVE, i++));
  GPDELETEOBJECTDIRECT(line);
}
BENCHMARK(BM_LineCurveFromWorksheet);

void BM_SymbolPointCycle(benchmark::State& state) {
  HGLOBAL symbol = New(GPOT_SYMBOL);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, 0x704, 2);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, 0x707, GPSYMBOL_SOLIDFILL);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, 0x70A, 0x000000FF);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, 0x708, 0x00FF0000);
  for (auto _ : state) {
    // One pass stands for one point: move to the next curve, make the drawing objects, free them.
    // Freeing within the pass keeps GDI objects from piling up.
    GPSETOBJECTATTRIBUTEDIRECT(symbol, SOA_NEXTCURVE, 0);
    GPSETOBJECTATTRIBUTEDIRECT(symbol, SOA_MAKEDRAWOBJECTS, 0);
    GPSETOBJECTATTRIBUTEDIRECT(symbol, SOA_FREEDRAWOBJECTS, 0);
  }
  GPDELETEOBJECTDIRECT(symbol);
}
BENCHMARK(BM_SymbolPointCycle);

// The same three objects made and deleted directly.
void BM_BaselineSymbolObjects(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    HBRUSH brush = CreateSolidBrush(0x000000FF);
    HPEN pen = CreatePen(PS_SOLID, 5, 0x00FF0000);
    // Width 0 gives a pen one pixel wide whatever the mapping mode.
    HPEN thin = CreatePen(PS_SOLID, 0, 0x00FF0000);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(thin);
  }
}
BENCHMARK(BM_BaselineSymbolObjects);

void BM_SolidRender(benchmark::State& state) {
  HGLOBAL solid = New(GPOT_SOLID);
  GPSETOBJECTATTRIBUTEDIRECT(solid, 0x801, 5);
  // The request stays zeroed and serves every pass; its address travels as the attribute value.
  GPRenderRequest request = {};
  for (auto _ : state)
    GPSETOBJECTATTRIBUTEDIRECT(solid, SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
  GPDELETEOBJECTDIRECT(solid);
}
BENCHMARK(BM_SolidRender);

// Texts: every Set copies and compares the whole record.
void BM_TextNoOpSet(benchmark::State& state) {
  HGLOBAL text = New(GPOT_TEXT);
  // Setting the size the text already has changes nothing, so the loop measures what a Set costs
  // without a change.
  GPVALUE size = GPGETOBJECTATTRIBUTEDIRECT(text, 0x503, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(text, 0x503, size));
  GPDELETEOBJECTDIRECT(text);
}
BENCHMARK(BM_TextNoOpSet);

void BM_TextPlain40(benchmark::State& state) {
  HGLOBAL text = New(GPOT_TEXT);
  // Cut off so that it is exactly 40 characters long.
  static const char kForty[] = "The quick brown fox jumps over a lazy do";
  for (auto _ : state)
    benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(text, 0x500, GPVALUE(kForty)));
  GPDELETEOBJECTDIRECT(text);
}
BENCHMARK(BM_TextPlain40);

void BM_TextBold20Of200(benchmark::State& state) {
  HGLOBAL text = New(GPOT_TEXT);
  char plain[201];
  for (int i = 0; i < 200; ++i) plain[i] = char('a' + i % 26);
  plain[200] = 0;
  GPSETOBJECTATTRIBUTEDIRECT(text, 0x500, GPVALUE(plain));
  // The low word is 90 and the high word 110, a span of 20 characters in the middle of the 200.
  GPSETOBJECTATTRIBUTEDIRECT(text, 0x506, MAKELONG(90, 110));
  GPVALUE on = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(text, 0x50D, on));
    // Switches between 1 and 0, so that every Set is a real change and not a repeat.
    on ^= 1;
  }
  GPDELETEOBJECTDIRECT(text);
}
BENCHMARK(BM_TextBold20Of200);

// Functions: drawing evaluates each at segments + 1 points.
HGLOBAL Order20Function() {
  HGLOBAL f = New(GPOT_FUNCTION);
  QZREAL c[21];
  // Order 20 needs 21 coefficients, here 1, 1/2, 1/3 and so on to 1/21.
  for (int i = 0; i < 21; ++i) c[i] = QZRealFromLongDouble(1.0L / (i + 1));
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA02, 20);
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA07, 20 << 8);
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA08, GPVALUE(c));
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA03, 0xFFFF0026);
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA04, 0xFFFF0081);
  return f;
}

void BM_EvaluateOrder20(benchmark::State& state) {
  HGLOBAL f = Order20Function();
  // Validated once before the loop, so that only the evaluation is timed.
  GPSETOBJECTATTRIBUTEDIRECT(f, SOA_VALIDATE, 0);
  long double x = 0.5L;
  {
    // The inner scope ends the lock before the object is deleted.
    GPObjectLock rec(f);
    for (auto _ : state) benchmark::DoNotOptimize(GPEvaluateFunction(x, rec.as<GPFunctionRecord>()));
  }
  GPDELETEOBJECTDIRECT(f);
}
BENCHMARK(BM_EvaluateOrder20);

void BM_BaselineHorner20(benchmark::State& state) {
  long double c[21];
  for (int i = 0; i < 21; ++i) c[i] = 1.0L / (i + 1);
  // Volatile makes each pass read x again, so the compiler cannot work the polynomial out in
  // advance.
  volatile long double x = 0.5L;
  for (auto _ : state) {
    long double v = 0, xi = x;
    // Horner's rule from the highest coefficient down: 21 multiplications and additions per value.
    for (int i = 20; i >= 0; --i) v = v * xi + c[i];
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_BaselineHorner20);

void BM_EvaluateOrder20Linked(benchmark::State& state) {
  HGLOBAL f = Order20Function();
  HGLOBAL g = Order20Function();
  // Links g to f, so that evaluating f can involve a second function of the same order.
  GPSETOBJECTATTRIBUTEDIRECT(f, 0xA0E, GPWord(g));
  long double x = 0.5L;
  {
    GPObjectLock rec(f);
    for (auto _ : state) benchmark::DoNotOptimize(GPEvaluateFunction(x, rec.as<GPFunctionRecord>()));
  }
  // The function that refers to the other goes first, so it never holds the handle of a deleted
  // object.
  GPDELETEOBJECTDIRECT(f);
  GPDELETEOBJECTDIRECT(g);
}
BENCHMARK(BM_EvaluateOrder20Linked);

void BM_GetFunctionValue(benchmark::State& state) {
  HGLOBAL f = Order20Function();
  QZREAL x = QZRealFromLongDouble(0.5L);
  for (auto _ : state) {
    // y is passed by address, so it is set from x each time; a result written back would otherwise
    // become the next argument.
    QZREAL y = x;
    benchmark::DoNotOptimize(GPGETOBJECTATTRIBUTEDIRECT(f, 0xA0F, &y));
  }
  GPDELETEOBJECTDIRECT(f);
}
BENCHMARK(BM_GetFunctionValue);

// A plot makes its tuple with five functions, each with a line and labels.
void BM_TupleCreateDelete(benchmark::State& state) {
  // Called directly because New() is not used here: creating the tuple is part of what is timed.
  Setup();
  for (auto _ : state) {
    HGLOBAL t = GPCreateTypedObject(g_page, GPOT_TUPLE, HGLOBAL(), 0);
    if (!t) std::abort();
    GPDELETEOBJECTDIRECT(t);
  }
}
BENCHMARK(BM_TupleCreateDelete);

}  // namespace
