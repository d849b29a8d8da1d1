// The binary filters' packed kernels against the filters as defined: byte
// rows (one byte a pixel, as the overlay row calls give them), the 512-entry
// tables and whole-plane sub-passes, on random planes with junk past the
// width and in the padding, in both kernel forms.
#include "binary_filter.h"
#include "filter_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using overlay::FilterJob;
using overlay::FilterRule;
using overlay::KernelForm;
using overlay::PackedPlane;

struct Plane {
  LONG width, height;
  size_t stride;
  std::vector<BYTE> bytes;
  Plane(LONG w, LONG h) : width(w), height(h), stride(size_t((w + 31) / 32) * 4), bytes(stride * size_t(h)) {}
  PackedPlane packed() { return PackedPlane{bytes.data(), stride, width, height}; }
  BYTE* row(LONG y) { return bytes.data() + size_t(y) * stride; }
};

// A row as bytes 0 or 1, and written back with the bits past the width 0
// and the padding untouched: what the overlay row calls do.
std::vector<BYTE> Unpack(Plane& p, LONG y) {
  std::vector<BYTE> out(size_t(p.width));
  for (LONG x = 0; x < p.width; ++x) out[size_t(x)] = (p.row(y)[x / 8] >> (7 - x % 8)) & 1;
  return out;
}
void Pack(Plane& p, LONG y, const std::vector<BYTE>& in) {
  for (LONG x = 0; x < p.width; x += 8) {
    BYTE b = 0;
    for (LONG k = 0; k < 8 && x + k < p.width; ++k)
      if (in[size_t(x + k)]) b = BYTE(b | (0x80 >> k));
    p.row(y)[x / 8] = b;
  }
}

int Code(const std::vector<BYTE>& below, const std::vector<BYTE>& centre,
         const std::vector<BYTE>& above, LONG x) {
  auto at = [](const std::vector<BYTE>& r, LONG i) { return r[size_t(i)] != 0 ? 1 : 0; };
  return at(below, x - 1) | at(below, x) << 1 | at(below, x + 1) << 2 | at(centre, x + 1) << 3 |
         at(above, x + 1) << 4 | at(above, x) << 5 | at(above, x - 1) << 6 |
         at(centre, x - 1) << 7 | at(centre, x) << 8;
}

// How the dialog's ten filters run: their rules, passes and kind.
struct Filter {
  bool dilation, subfield, preserve, keepResidues, onePass;
  int a, b;
};
Filter FilterOf(int filter, int edgeSpeed) {
  switch (filter) {
    case 0: return {false, false, false, false, false, edgeSpeed + 2, 3};
    case 1: return {false, true, false, true, false, 6, 3};
    case 2: return {false, false, false, false, false, 7, 8};
    case 3: return {false, false, true, false, false, 5, 3};
    case 4: return {true, false, false, false, false, edgeSpeed + 2, 8};
    case 5: return {true, false, false, false, false, 7, 8};
    case 6: return {true, true, false, false, false, 6, 3};
    case 7: return {true, false, true, false, false, 5, 3};
    case 8: return {false, false, false, false, true, 0, 0};
    default: return {false, false, false, false, true, 9, 0};
  }
}

void Table(const Filter& f, int a, BYTE table[512]) {
  if (f.dilation)
    overlay::DilationTable(a, f.b, table);
  else
    overlay::ErosionTable(a, f.b, f.keepResidues, table);
}

int Passes(const Filter& f, int iterations) { return f.onePass ? 1 : iterations; }

// The filter as defined, on byte rows: source into destination (the same
// plane when `inPlace`).
void Reference(const Filter& f, int iterations, Plane& source, Plane& dest) {
  const LONG W = dest.width, H = dest.height;
  static const int kPreserveLimits[6] = {5, 6, 6, 7, 6, 6};
  for (int p = 0; p < Passes(f, iterations); ++p) {
    if (H < 5) continue;
    Plane& in = p == 0 ? source : dest;
    BYTE table[512];
    Table(f, f.preserve ? kPreserveLimits[p % 6] : f.a, table);
    std::vector<std::vector<BYTE>> rows;
    for (LONG y = 0; y < H; ++y) rows.push_back(Unpack(in, y));
    if (!f.subfield) {
      for (LONG y = 2; y <= H - 3; ++y) {
        std::vector<BYTE> out = rows[size_t(y)];
        for (LONG x = 2; x <= W - 3; ++x)
          out[size_t(x)] = table[Code(rows[size_t(y - 1)], rows[size_t(y)], rows[size_t(y + 1)], x)] & 1;
        Pack(dest, y, out);
      }
      continue;
    }
    static const int kEven[4] = {3, 2, 0, 1}, kOdd[4] = {1, 0, 2, 3};
    for (int k = 1; k <= 4; ++k)
      for (LONG y = 2; y <= H - 3; ++y) {
        const int residue = y % 2 == 0 ? kEven[k - 1] : kOdd[k - 1];
        for (LONG x = 2; x <= W - 3; ++x)
          if (x % 4 == residue)
            rows[size_t(y)][size_t(x)] =
                table[Code(rows[size_t(y - 1)], rows[size_t(y)], rows[size_t(y + 1)], x)] & 1;
      }
    for (LONG y = 2; y <= H - 3; ++y) Pack(dest, y, rows[size_t(y)]);
  }
}

// The same through the kernels.
bool Kernels(const Filter& f, int iterations, Plane& source, Plane& dest,
             overlay::FilterProgress* progress = nullptr) {
  FilterRule rules[6];
  static const int kPreserveLimits[6] = {5, 6, 6, 7, 6, 6};
  for (int i = 0; i < 6; ++i)
    rules[i] = FilterRule{f.dilation, f.preserve ? kPreserveLimits[i] : f.a, f.b,
                          f.keepResidues};
  const FilterJob job{source.packed(), dest.packed(), rules, f.preserve ? 6 : 1,
                      Passes(f, iterations), f.subfield};
  std::vector<uint64_t> work(overlay::FilterWorkWords(dest.width, dest.height, f.subfield) + 8);
  // Words past the work area's end stay as they were.
  const size_t n = overlay::FilterWorkWords(dest.width, dest.height, f.subfield);
  std::fill(work.begin() + long(n), work.end(), 0x5A5A5A5A5A5A5A5AULL);
  const bool done = overlay::RunFilterJob(job, work.data(), progress);
  for (size_t i = n; i < work.size(); ++i) EXPECT_EQ(work[i], 0x5A5A5A5A5A5A5A5AULL) << "work area overrun";
  return done;
}

// Random pixels of that density; every byte random first, so the bits past
// the width and the padding hold junk.
void Randomize(Plane& p, std::mt19937& rng, int percent) {
  for (BYTE& b : p.bytes) b = BYTE(rng());
  std::uniform_int_distribution<int> d(0, 99);
  for (LONG y = 0; y < p.height; ++y)
    for (LONG x = 0; x < p.width; ++x) {
      BYTE& b = p.row(y)[x / 8];
      const BYTE bit = BYTE(0x80 >> (x % 8));
      b = d(rng) < percent ? BYTE(b | bit) : BYTE(b & ~bit);
    }
}

class FormScope {
 public:
  explicit FormScope(KernelForm form) { overlay::SetFilterKernelForm(form); }
  ~FormScope() { overlay::SetFilterKernelForm(KernelForm::Best); }
};

struct Case {
  LONG width, height;
  int filter, iterations, edgeSpeed, density;
  int target;  // 0: another plane with old content, 1: a new empty plane, 2: in place
};

void Check(const Case& c, unsigned seed) {
  SCOPED_TRACE(::testing::Message() << "width " << c.width << " height " << c.height << " filter "
                                    << c.filter << " iterations " << c.iterations << " speed "
                                    << c.edgeSpeed << " density " << c.density << " target "
                                    << c.target);
  std::mt19937 rng(seed);
  Plane source(c.width, c.height), dest(c.width, c.height);
  Randomize(source, rng, c.density);
  if (c.target == 0) Randomize(dest, rng, 50);
  const Filter f = FilterOf(c.filter, c.edgeSpeed);
  for (KernelForm form : {KernelForm::Best, KernelForm::Word}) {
    SCOPED_TRACE(form == KernelForm::Best ? "best form" : "word form");
    Plane refSource = source, refDest = dest, kSource = source, kDest = dest;
    if (c.target == 2) {
      Reference(f, c.iterations, refSource, refSource);
      FormScope scope(form);
      ASSERT_TRUE(Kernels(f, c.iterations, kSource, kSource));
      ASSERT_TRUE(refSource.bytes == kSource.bytes);
    } else {
      Reference(f, c.iterations, refSource, refDest);
      FormScope scope(form);
      ASSERT_TRUE(Kernels(f, c.iterations, kSource, kDest));
      ASSERT_TRUE(refDest.bytes == kDest.bytes);
      ASSERT_TRUE(kSource.bytes == source.bytes) << "the source is only read";
    }
  }
}

TEST(FilterKernelTest, EveryFilterMatchesItsDefinitionOnRandomPlanes) {
  std::vector<Case> cases;
  int k = 0;
  auto add = [&](LONG w, LONG h) {
    cases.push_back(Case{w, h, k % 10, 1 + k % 8, 1 + k % 5, 10 + (k * 37) % 81, k % 3});
    ++k;
  };
  for (LONG w = 1; w <= 70; ++w) add(w, 1 + w % 12 + (w % 3 == 0 ? 8 : 0));
  for (LONG w = 127; w <= 130; ++w) add(w, 9 + w % 4);
  for (LONG h = 1; h <= 12; ++h) add(67 + h, h);
  // Every filter at full width and once tall.
  for (int f = 0; f < 10; ++f) {
    cases.push_back(Case{4096, 7, f, 1 + f % 3, 1 + f % 5, 15 + 8 * f, f % 3});
    cases.push_back(Case{131, 300, f, 2 + f % 7, 5 - f % 5, 85 - 7 * f, (f + 1) % 3});
  }
  unsigned seed = 66;
  for (const Case& c : cases) Check(c, seed++);
}

// Each filter's rule against its table on all 512 codes: code i's ring
// around pixel 2 + 4i of the middle row of a five-row plane, so that the
// codes cross every bit position and word edge.
TEST(FilterKernelTest, TheRulesMatchTheirTablesOnAllCodes) {
  constexpr LONG W = 4 * 512 + 4, H = 5;
  for (int filter = 0; filter < 10; ++filter)
    for (int speed = 1; speed <= 5; ++speed)
      for (int limit : {5, 6, 7}) {
        Filter f = FilterOf(filter, speed);
        if (f.preserve) f.a = limit;
        else if (limit != 5) continue;
        f.preserve = false;
        BYTE table[512];
        Table(f, f.a, table);
        Plane p(W, H);
        for (int code = 0; code < 512; ++code) {
          const LONG x = 2 + 4 * code;
          auto set = [&](LONG px, LONG y, int bit) {
            if ((code >> bit) & 1) p.row(y)[px / 8] = BYTE(p.row(y)[px / 8] | (0x80 >> (px % 8)));
          };
          set(x - 1, 1, 0), set(x, 1, 1), set(x + 1, 1, 2), set(x + 1, 2, 3);
          set(x + 1, 3, 4), set(x, 3, 5), set(x - 1, 3, 6), set(x - 1, 2, 7), set(x, 2, 8);
        }
        for (KernelForm form : {KernelForm::Best, KernelForm::Word}) {
          FormScope scope(form);
          Plane out = p;
          f.subfield = false;  // one sweep decides every centre
          ASSERT_TRUE(Kernels(f, 1, p, out));
          for (int code = 0; code < 512; ++code) {
            const LONG x = 2 + 4 * code;
            const int got = (out.row(2)[x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(got, table[code] & 1) << "filter " << filter << " speed " << speed << " limit "
                                            << f.a << " code " << code
                                            << (form == KernelForm::Word ? " word form" : "");
          }
        }
      }
}

// The passes and rows the progress hears of, and a stop.
class Recording : public overlay::FilterProgress {
 public:
  std::vector<std::pair<int, int>> passes;
  std::vector<std::pair<LONG, LONG>> rows;
  size_t stopAt = size_t(-1);
  void Pass(int pass, int total) override { passes.push_back({pass, total}); }
  bool Row(LONG row, LONG total) override {
    rows.push_back({row, total});
    return rows.size() == stopAt;
  }
};

TEST(FilterKernelTest, ProgressComesPerPassAndEveryTenthRow) {
  struct Step {
    int filter, iterations;
    LONG total;  // the rows' total: H - 1 for one sweep, H for sub-passes
  } const steps[] = {{0, 100, 24}, {0, 3, 24}, {1, 3, 25}, {8, 5, 24}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "filter " << s.filter << " iterations " << s.iterations);
    Plane a(40, 25), b(40, 25);
    Recording r;
    ASSERT_TRUE(Kernels(FilterOf(s.filter, 3), s.iterations, a, b, &r));
    const int passes = s.filter == 8 ? 1 : s.iterations;
    ASSERT_EQ(r.passes.size(), size_t(passes));
    for (int p = 0; p < passes; ++p) EXPECT_EQ(r.passes[size_t(p)], std::make_pair(p, passes));
    // Rows 10 and 20 of rows 2 to 22 in each pass.
    ASSERT_EQ(r.rows.size(), size_t(2 * passes));
    EXPECT_EQ(r.rows[0], std::make_pair(LONG(10), s.total));
    EXPECT_EQ(r.rows[1], std::make_pair(LONG(20), s.total));
  }
  // A stop in the third pass ends the run there.
  Plane a(40, 25), b(40, 25);
  Recording r;
  r.stopAt = 5;
  EXPECT_FALSE(Kernels(FilterOf(0, 3), 8, a, b, &r));
  EXPECT_EQ(r.passes.size(), 3u);
}

}  // namespace
