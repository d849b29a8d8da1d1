// The axis arithmetic: mapping values per scale (beside a plain a*v + b
// loop), with a break, tick iterations with labels, and the nice and decade
// ranges.
#include <gp_render.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Builds an axis record by hand for the scale type and the ends lo and hi. GPAxisSetupSegments
// comes last because it works on the record filled in above it.
GPAxisRecord Axis(WORD type, long double lo, long double hi, long double interval) {
  GPAxisRecord a;
  // Fields not set below would otherwise hold indeterminate values.
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.scaleType = type;
  a.majorInterval = a.majorIntervalAfterBreak = QZRealFromLongDouble(interval);
  a.tickOrigin = a.tickOriginAfterBreak = QZRealFromLongDouble(0);
  a.minorPerMajor = 5;
  a.logMinorMask = 0xAAAA;
  a.probabilityDensity = 1;
  a.header.rcExtent = {0, 4000, 4000, 0};
  QZREAL l = QZRealFromLongDouble(lo), h = QZRealFromLongDouble(hi);
  GPAxisSetupSegments(&a, &l, &h);
  return a;
}

// Gives 10000 evenly spaced values from lo up to, but not including, hi: 0 .. 100 runs in steps of
// 0.01 and ends at 99.99.
std::vector<QZREAL> Values(long double lo, long double hi) {
  std::vector<QZREAL> v(10000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = QZRealFromLongDouble(lo + (hi - lo) * i / v.size());
  return v;
}

// Maps all the values once per pass. They are converted before the loop, so only the mapping is
// timed, and the item count makes the reported rate one per value rather than per pass.
void Map(benchmark::State& state, GPAxisRecord a, long double lo, long double hi) {
  std::vector<QZREAL> values = Values(lo, hi);
  short c = 0;
  for (auto _ : state)
    for (const QZREAL& v : values) benchmark::DoNotOptimize(GPMapValueToAxis(&a, &v, &c, 0));
  state.SetItemsProcessed(state.iterations() * values.size());
}

void BM_MapLinear(benchmark::State& s) { Map(s, Axis(1, 0, 100, 10), 0, 100); }
// A logarithm needs values above zero, so the data starts at 1. As it is evenly spaced, about nine
// tenths of it falls in the top decade, 1e5 .. 1e6.
void BM_MapCommonLog(benchmark::State& s) { Map(s, Axis(2, 1, 1e6L, 10), 1, 1e6L); }
void BM_MapNaturalLog(benchmark::State& s) { Map(s, Axis(3, 1, 1e6L, 10), 1, 1e6L); }
void BM_MapProbability(benchmark::State& s) { Map(s, Axis(4, 1, 99, 10), 1, 99); }
void BM_MapProbit(benchmark::State& s) { Map(s, Axis(5, 3, 7, 1), 1, 99); }
void BM_MapLogit(benchmark::State& s) { Map(s, Axis(6, 1, 99, 10), 1, 99); }
void BM_MapLinearWithBreak(benchmark::State& s) {
  GPAxisRecord a = Axis(1, 0, 100, 10);
  a.breakOn = 1;
  a.breakFrom = QZRealFromLongDouble(40);
  a.breakTo = QZRealFromLongDouble(60);
  a.breakGap = 100;
  QZREAL l = QZRealFromLongDouble(0), h = QZRealFromLongDouble(100);
  // Axis() set the segments up while the break was still off, so they are set up again now that
  // its fields are filled.
  GPAxisSetupSegments(&a, &l, &h);
  // About 2000 of the 10000 values fall between 40 and 60, inside the break.
  Map(s, a, 0, 100);
}
BENCHMARK(BM_MapLinear);
BENCHMARK(BM_MapCommonLog);
BENCHMARK(BM_MapNaturalLog);
BENCHMARK(BM_MapProbability);
BENCHMARK(BM_MapProbit);
BENCHMARK(BM_MapLogit);
BENCHMARK(BM_MapLinearWithBreak);

// The baseline: a plain long double a * v + b per value.
void BM_BaselineAffine(benchmark::State& state) {
  std::vector<long double> values(10000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = i / 100.0L;
  // 40 per unit takes 0 .. 100 to 0 .. 4000, the size of the extent in Axis(); the largest value,
  // 99.99, gives 3999 after the cut to short.
  long double a = 40, b = 0;
  for (auto _ : state)
    for (long double v : values) benchmark::DoNotOptimize(short(a * v + b));
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_BaselineAffine);

// Walks the major ticks and then the minor ones, making each label and mapping each value. When a
// value does not map (result 0 or less), the walk is started again with 0 as the second argument,
// and that call decides whether it goes on.
void Iterate(benchmark::State& state, GPAxisRecord a) {
  char text[GP_TICK_LABEL_MAX];
  QZREAL v;
  for (auto _ : state) {
    for (short major : {1, 0}) {
      short more = GPTickLabelStart(&a, 1, major);
      while (more && GPTickLabelNext(&a, &v, text, major))
        if (GPMapValueToAxis(&a, &v, nullptr, 0) <= 0) more = GPTickLabelStart(&a, 0, major);
    }
  }
}

void BM_TicksLinearFixedLabels(benchmark::State& s) {
  GPAxisRecord a = Axis(1, 0, 100, 10);
  a.majorTicks.labelStyle = a.minorTicks.labelStyle = 4;
  a.majorTicks.labelDecimals = a.minorTicks.labelDecimals = 1;
  // Called after the label fields are set, once for the major ticks (1) and once for the minor
  // ones (0), the two kinds Iterate() walks.
  GPSetLabelFormatter(&a, 1);
  GPSetLabelFormatter(&a, 0);
  Iterate(s, a);
}
BENCHMARK(BM_TicksLinearFixedLabels)->Unit(benchmark::kMicrosecond);

void BM_TicksCommonLogPowerLabels(benchmark::State& s) {
  // The axis spans twelve decades.
  GPAxisRecord a = Axis(2, 1e-6L, 1e6L, 10);
  a.majorTicks.labelStyle = a.minorTicks.labelStyle = 2;
  GPSetLabelFormatter(&a, 1);
  GPSetLabelFormatter(&a, 0);
  Iterate(s, a);
}
BENCHMARK(BM_TicksCommonLogPowerLabels)->Unit(benchmark::kMicrosecond);

// A range function on the data lo .. hi, from fresh values each time.
void Range(benchmark::State& state, WORD type, long double lo, long double hi,
           void (*range)(LPQZREAL, LPQZREAL, GPAxisRecord FAR*, short)) {
  GPAxisRecord a = Axis(type, 1, 100, 10);
  for (auto _ : state) {
    // The range function gets both ends by address, so without fresh values a pass could start
    // from the result of the one before.
    QZREAL l = QZRealFromLongDouble(lo), h = QZRealFromLongDouble(hi);
    range(&l, &h, &a, 0);
    benchmark::DoNotOptimize(h);
  }
}

void BM_NiceLinearRange(benchmark::State& s) { Range(s, 1, 3, 97, GPNiceLinearRange); }
// Here the lower end is off a power of ten and the upper end, 100, is on one.
void BM_DecadeRange(benchmark::State& s) { Range(s, 2, 2, 100, GPDecadeRange); }
BENCHMARK(BM_NiceLinearRange);
BENCHMARK(BM_DecadeRange);

}  // namespace
