// A large binary plane for the benchmarks of object measurement, counting
// and binary filters: 4096 x 4096 pixels of thresholded smoothed noise
// (15 % set, 12,728 8-connected objects), an 8-bit
// grey image of smoothed noise beside it, and an 8-connected labelling of
// the plane with every object's box. Everything is made once, in the
// set-up, with a fixed seed; nothing here is timed.
//
// Layouts are those of the program: rows from the bottom; the plane packed
// 1 bit per pixel, most significant bit first, rows padded to 32 bits; the
// grey image one byte per pixel, rows padded to 32 bits; the labels one
// 16-bit word per pixel (0 background), rows of exactly the width.
#ifndef PEXAL_BENCH_ANALYSIS_BINARY_PLANE_FIXTURE_H
#define PEXAL_BENCH_ANALYSIS_BINARY_PLANE_FIXTURE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace bench_fixture {

struct ObjectBox {
  int left, right, bottom, top;  // inclusive
  uint32_t pixels;
};

struct BinaryPlane {
  static constexpr int kWidth = 4096;
  static constexpr int kHeight = 4096;
  static constexpr size_t kPlaneStride = ((kWidth + 31) / 32) * 4;
  static constexpr size_t kGreyStride = ((kWidth + 3) / 4) * 4;

  std::vector<uint8_t> plane;    // kPlaneStride * kHeight
  std::vector<uint8_t> grey;     // kGreyStride * kHeight
  std::vector<uint16_t> labels;  // kWidth * kHeight
  std::vector<ObjectBox> boxes;  // by label; boxes[0] is unused
  size_t setPixels = 0;

  int objectCount() const { return int(boxes.size()) - 1; }
  bool isSet(int x, int y) const {
    return (plane[size_t(y) * kPlaneStride + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  }
};

namespace detail {

// Smoothed noise: uniform noise through two passes of a separable box blur
// (close to a Gaussian) of the two radii, as floats.
inline std::vector<float> SmoothNoise(int w, int h, int firstRadius, int secondRadius,
                                      uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> a(size_t(w) * h), b(a.size());
  for (float& v : a) v = u(rng);
  int radius = firstRadius;
  float scale = 1.0f / float(2 * radius + 1);
  auto blurRows = [&](const std::vector<float>& in, std::vector<float>& out) {
    for (int y = 0; y < h; ++y) {
      const float* row = &in[size_t(y) * w];
      float* dst = &out[size_t(y) * w];
      double sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += row[std::clamp(k, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        dst[x] = float(sum) * scale;
        sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
      }
    }
  };
  auto blurColumns = [&](const std::vector<float>& in, std::vector<float>& out) {
    std::vector<double> sum(size_t(w), 0.0);
    for (int k = -radius; k <= radius; ++k) {
      const float* row = &in[size_t(std::clamp(k, 0, h - 1)) * w];
      for (int x = 0; x < w; ++x) sum[size_t(x)] += row[x];
    }
    for (int y = 0; y < h; ++y) {
      float* dst = &out[size_t(y) * w];
      const float* add = &in[size_t(std::min(y + radius + 1, h - 1)) * w];
      const float* sub = &in[size_t(std::max(y - radius, 0)) * w];
      for (int x = 0; x < w; ++x) {
        dst[x] = float(sum[size_t(x)]) * scale;
        sum[size_t(x)] += add[x] - sub[x];
      }
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    radius = pass ? secondRadius : firstRadius;
    scale = 1.0f / float(2 * radius + 1);
    blurRows(a, b);
    blurColumns(b, a);
  }
  return a;
}

// An 8-connected labelling by a breadth-first search from every unlabelled
// set pixel in row order, independent of the code measured.
inline void LabelPlane(BinaryPlane& p) {
  const int w = BinaryPlane::kWidth, h = BinaryPlane::kHeight;
  p.labels.assign(size_t(w) * h, 0);
  p.boxes.assign(1, ObjectBox{0, 0, 0, 0, 0});
  std::vector<uint32_t> queue;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!p.isSet(x, y) || p.labels[size_t(y) * w + x]) continue;
      const auto label = uint16_t(p.boxes.size());
      ObjectBox box{x, x, y, y, 0};
      queue.assign(1, uint32_t(y) * w + uint32_t(x));
      p.labels[size_t(y) * w + x] = label;
      for (size_t head = 0; head < queue.size(); ++head) {
        const int cx = int(queue[head] % w), cy = int(queue[head] / w);
        ++box.pixels;
        box.left = std::min(box.left, cx);
        box.right = std::max(box.right, cx);
        box.bottom = std::min(box.bottom, cy);
        box.top = std::max(box.top, cy);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint16_t& l = p.labels[size_t(ny) * w + nx];
            if (l || !p.isSet(nx, ny)) continue;
            l = label;
            queue.push_back(uint32_t(ny) * w + uint32_t(nx));
          }
      }
      p.boxes.push_back(box);
    }
}

inline BinaryPlane MakeBinaryPlane() {
  const int w = BinaryPlane::kWidth, h = BinaryPlane::kHeight;
  BinaryPlane p;
  // The plane: the 85th percentile of smoothed noise as threshold.
  std::vector<float> noise = SmoothNoise(w, h, 5, 6, 20261227u);
  std::vector<float> sorted(noise);
  auto nth = sorted.begin() + std::ptrdiff_t(sorted.size() * 85 / 100);
  std::nth_element(sorted.begin(), nth, sorted.end());
  const float level = *nth;
  p.plane.assign(BinaryPlane::kPlaneStride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (noise[size_t(y) * w + x] > level) {
        p.plane[size_t(y) * BinaryPlane::kPlaneStride + size_t(x >> 3)] |=
            uint8_t(0x80u >> (x & 7));
        ++p.setPixels;
      }
  // The grey image: other smoothed noise stretched over 0..255.
  std::vector<float> g = SmoothNoise(w, h, 2, 2, 1227u);
  const auto [lo, hi] = std::minmax_element(g.begin(), g.end());
  const float span = std::max(*hi - *lo, 1e-6f);
  p.grey.assign(BinaryPlane::kGreyStride * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.grey[size_t(y) * BinaryPlane::kGreyStride + x] =
          uint8_t(std::clamp((g[size_t(y) * w + x] - *lo) / span * 255.0f, 0.0f, 255.0f));
  LabelPlane(p);
  return p;
}

}  // namespace detail

// The one fixture of a benchmark program, made at first use.
inline const BinaryPlane& SharedBinaryPlane() {
  static const BinaryPlane p = detail::MakeBinaryPlane();
  return p;
}

}  // namespace bench_fixture

#endif  // PEXAL_BENCH_ANALYSIS_BINARY_PLANE_FIXTURE_H
