// The binary filters' packed kernels against the filters as defined: byte
// rows (one byte a pixel, as the overlay row calls give them), the 512-entry
// tables and whole-plane sub-passes, on random planes with junk past the
// width and in the padding, in both kernel forms.
#include "filter_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using filter_reference::Filter;
using filter_reference::FilterOf;
using filter_reference::Plane;
using filter_reference::Reference;
using filter_reference::Table;
using overlay::KernelForm;

// The same through the kernels; the words past the work area stay as they
// were.
bool Kernels(const Filter& f, int iterations, Plane& source, Plane& dest,
             overlay::FilterProgress* progress = nullptr) {
  filter_reference::KernelRun run(f, iterations, source, dest);
  const size_t n = run.work.size();
  run.work.resize(n + 8, 0x5A5A5A5A5A5A5A5AULL);
  const bool done = run.Run(progress);
  for (size_t i = n; i < run.work.size(); ++i)
    EXPECT_EQ(run.work[i], 0x5A5A5A5A5A5A5A5AULL) << "work area overrun";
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
    cases.push_back(Case{w, h, k % 10, 1 + k % 8, 1 + (k / 10) % 5, 10 + (k * 37) % 81, k % 3});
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

// A rule against its table on all 512 codes: code i's ring around pixel
// 2 + 4i of the middle row of a five-row plane, so that the codes cross every
// bit position and word edge.
void ExpectRuleMatchesItsTable(Filter f, const std::string& what) {
  constexpr LONG W = 4 * 512 + 4, H = 5;
  f.preserve = false;
  f.subfield = false;  // one sweep decides every centre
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
    ASSERT_TRUE(Kernels(f, 1, p, out));
    for (int code = 0; code < 512; ++code) {
      const LONG x = 2 + 4 * code;
      const int got = (out.row(2)[x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(got, table[code] & 1)
          << what << " code " << code << (form == KernelForm::Word ? " word form" : "");
    }
  }
}

TEST(FilterKernelTest, TheRulesMatchTheirTablesOnAllCodes) {
  for (int filter = 0; filter < 10; ++filter)
    for (int speed = 1; speed <= 5; ++speed)
      for (int limit : {5, 6, 7}) {
        Filter f = FilterOf(filter, speed);
        if (f.preserve) f.a = limit;
        else if (limit != 5) continue;
        ExpectRuleMatchesItsTable(f, "filter " + std::to_string(filter) + " speed " +
                                         std::to_string(speed) + " limit " + std::to_string(f.a));
      }
}

// The kernel has a form for each neighbour and transition limit, not only
// the pairs the dialog's filters use: every pair, eroding (with and without
// residues kept) and dilating, against the tables.
TEST(FilterKernelTest, EveryPairOfLimitsMatchesItsTable) {
  for (int a = 0; a <= 9; ++a)
    for (int b = 0; b <= 9; ++b)
      for (int kind = 0; kind < 3; ++kind) {
        const Filter f{kind == 2, false, false, kind == 1, false, a, b};
        ExpectRuleMatchesItsTable(f, "a " + std::to_string(a) + " b " + std::to_string(b) +
                                         " kind " + std::to_string(kind));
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
