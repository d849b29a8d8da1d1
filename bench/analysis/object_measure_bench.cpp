// Object measures of every object of the shared binary plane: the sums and
// perimeter, both axes and the measures, with no progress, drawing or
// worksheet writes; uncalibrated and at pixel size 2 x 1.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "binary_plane_fixture.h"
#include "calibration.h"
#include "image_record.h"
#include "measurement.h"
#include "objects.h"

namespace {

void BM_ObjectMeasures(benchmark::State& state) {
  const bench_fixture::BinaryPlane& p = bench_fixture::SharedBinaryPlane();
  static ImagePrivData image;
  InitImageRecord(&image);
  if (state.range(0)) {
    image.calibration.spatialFlag = 1;
    const double m[6] = {2, 0, 0, 0, 1, 0};
    std::memcpy(image.calibration.matrix, m, sizeof m);
  }
  CurrentMeasurementSet = ManualMeasurementSet;
  double table[256];
  for (int v = 0; v < 256; ++v) table[v] = v;
  const ObjectLabels labels{p.labels.data(), p.kWidth, p.kHeight};
  const ObjectPixels pixels{p.grey.data(), DWORD(p.kGreyStride), 8, table};
  double xu, yu;
  CalibratedStepLength(&image, 1, 0, 0, &xu);
  CalibratedStepLength(&image, 0, 1, 0, &yu);
  const AxisSearch search{xu, yu, 1, TRUE, FALSE};
  double values[MEASUREMENT_VALUE_ROWS][4];
  double area = 0;
  for (auto _ : state) {
    area = 0;
    for (int label = 1; label <= p.objectCount(); ++label) {
      const bench_fixture::ObjectBox& b = p.boxes[size_t(label)];
      ObjectRecord r{};
      r.left = short(b.left);
      r.right = short(b.right);
      r.bottom = short(b.bottom);
      r.top = short(b.top);
      MeasureObjectCore(&r, WORD(label), &labels, &pixels, nullptr);
      MeasureObjectAxesCore(&r, WORD(label), &labels, &search, nullptr);
      ComputeObjectMeasuresOf(&image, &r, values, WORD(label), TRUE);
      area += r.pixelCount;
    }
    benchmark::DoNotOptimize(values);
  }
  if (area != double(p.setPixels)) state.SkipWithError("the objects do not cover the plane");
  state.counters["objects"] = p.objectCount();
}
BENCHMARK(BM_ObjectMeasures)->Arg(0)->Arg(1)->ArgName("pixel2x1")->Unit(benchmark::kMillisecond);

// The steps alone, to name the one that costs the time: the pass over each
// box (0), the axis search from the pass's records (1), and the search for
// the major axis only (2).
void BM_ObjectMeasureSteps(benchmark::State& state) {
  const bench_fixture::BinaryPlane& p = bench_fixture::SharedBinaryPlane();
  double table[256];
  for (int v = 0; v < 256; ++v) table[v] = v;
  const ObjectLabels labels{p.labels.data(), p.kWidth, p.kHeight};
  const ObjectPixels pixels{p.grey.data(), DWORD(p.kGreyStride), 8, table};
  const AxisSearch search{1, 1, 1, state.range(0) != 2, FALSE};
  std::vector<ObjectRecord> records(p.boxes.size());
  for (int label = 1; label <= p.objectCount(); ++label) {
    const bench_fixture::ObjectBox& b = p.boxes[size_t(label)];
    ObjectRecord& r = records[size_t(label)];
    r.left = short(b.left);
    r.right = short(b.right);
    r.bottom = short(b.bottom);
    r.top = short(b.top);
    MeasureObjectCore(&r, WORD(label), &labels, &pixels, nullptr);
  }
  for (auto _ : state) {
    for (int label = 1; label <= p.objectCount(); ++label) {
      ObjectRecord r = records[size_t(label)];
      if (state.range(0) == 0)
        MeasureObjectCore(&r, WORD(label), &labels, &pixels, nullptr);
      else
        MeasureObjectAxesCore(&r, WORD(label), &labels, &search, nullptr);
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_ObjectMeasureSteps)->DenseRange(0, 2)->ArgName("step")->Unit(benchmark::kMillisecond);

}  // namespace
