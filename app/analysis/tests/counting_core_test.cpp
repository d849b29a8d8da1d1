// Fast Count and Fill Holes without windows, against the tests' own
// breadth-first count and flood, and the labels of each row against a
// literal transcription of the labelling rule.
#include "counting.h"

#include "image_record.h"
#include "objects.h"
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// A packed plane of w x h, rows from the bottom.
struct Plane {
  // The order of these members matters: they are initialised as declared, and bits takes its size
  // from stride. Rows are padded to whole 32-bit units, so a width of 33 gives a stride of 8
  // bytes.
  long w, h;
  DWORD stride;
  std::vector<BYTE> bits;
  Plane(long w_, long h_) : w(w_), h(h_), stride(DWORD(((w_ + 31) / 32) * 4)), bits(stride * size_t(h_), 0) {}
  // The leftmost pixel of a byte is its highest bit: x = 10 is in byte 1 under the mask 0x20.
  bool get(long x, long y) const { return (bits[y * stride + x / 8] >> (7 - x % 8)) & 1; }
  void set(long x, long y, bool v = true) {
    BYTE& b = bits[y * stride + x / 8];
    b = v ? BYTE(b | (0x80 >> (x % 8))) : BYTE(b & ~(0x80 >> (x % 8)));
  }
  // The view borrows bits and does not copy them. What the core writes lands in this plane, which
  // must outlive the view.
  PackedPlane view() { return PackedPlane{bits.data(), stride, w, h}; }
  // Rows given top row first, '#' set.
  static Plane From(const std::vector<std::string>& rows) {
    // The width is taken from the first row, so all rows must have the same length. The flip at
    // p.h - 1 - r puts the last text row into plane row 0.
    Plane p(long(rows[0].size()), long(rows.size()));
    for (long r = 0; r < p.h; ++r)
      for (long x = 0; x < p.w; ++x)
        if (rows[size_t(r)][size_t(x)] == '#') p.set(x, p.h - 1 - r);
    return p;
  }
};

// The number of 8-connected objects of set pixels in rows 1 to H - 2 and
// columns 1 to W - 2.
DWORD ReferenceCount(const Plane& p) {
  // Pixels are marked when they are queued, not when they are taken out, so none enters the queue
  // twice. A plane less than 3 wide or high has no inside and gives 0.
  std::vector<char> seen(size_t(p.w * p.h), 0);
  auto inside = [&](long x, long y) { return x >= 1 && y >= 1 && x <= p.w - 2 && y <= p.h - 2; };
  DWORD n = 0;
  for (long y = 1; y <= p.h - 2; ++y)
    for (long x = 1; x <= p.w - 2; ++x) {
      if (!p.get(x, y) || seen[size_t(y * p.w + x)]) continue;
      ++n;
      std::deque<std::pair<long, long>> q{{x, y}};
      seen[size_t(y * p.w + x)] = 1;
      while (!q.empty()) {
        auto [cx, cy] = q.front();
        q.pop_front();
        for (long dy = -1; dy <= 1; ++dy)
          for (long dx = -1; dx <= 1; ++dx) {
            const long nx = cx + dx, ny = cy + dy;
            if (!inside(nx, ny) || !p.get(nx, ny) || seen[size_t(ny * p.w + nx)]) continue;
            seen[size_t(ny * p.w + nx)] = 1;
            q.push_back({nx, ny});
          }
      }
    }
  return n;
}

// The labels the rule gives each row, written out pixel by pixel.
std::vector<std::vector<DWORD>> ReferenceRowLabels(const Plane& p) {
  std::vector<std::vector<DWORD>> rows;
  std::vector<DWORD> prev(size_t(p.w), 0), cur(size_t(p.w), 0);
  DWORD labels = 0;
  for (long y = 1; y < p.h - 1; ++y) {
    // Checked before a row rather than at each pixel. New labels in one row need a gap between
    // them, so a row adds at most p.w / 2, and passing this test keeps the total within 65535.
    if (labels > DWORD(65535 - p.w / 2)) break;
    cur.assign(size_t(p.w), 0);
    for (long x = 1; x < p.w - 1; ++x) {
      if (!p.get(x, y)) continue;
      // The neighbours need no range checks: x stays between 1 and p.w - 2, and the outer columns
      // of both rows keep label 0.
      const DWORD ul = prev[size_t(x - 1)], u = prev[size_t(x)], ur = prev[size_t(x + 1)],
                  l = cur[size_t(x - 1)];
      DWORD v;
      // The order follows from which neighbours touch each other. A set u touches the other three,
      // so its label is enough. Without u, ul touches l but not ur, so only ul and ur can differ:
      // 7 and 4 give 4. Without ul as well, ur and l are the pair that may differ.
      if (!ul && !u && !ur && !l) v = ++labels;
      else if (u) v = u;
      else if (ul) v = ur && ur != ul ? std::min(ul, ur) : ul;
      else if (ur && l && ur != l) v = std::min(ur, l);
      else v = ur ? ur : l;
      cur[size_t(x)] = v;
    }
    rows.push_back(cur);
    prev = cur;
  }
  return rows;
}

// The plane after filling every background region that does not reach
// rows 1 and H - 1 or columns 1 and W - 1 (row 0 and column 0 outside).
Plane ReferenceFill(const Plane& p) {
  // The holes go into a copy, while background keeps reading p, so a filled pixel cannot influence
  // the later ones.
  Plane out = p;
  std::vector<char> outside(size_t(p.w * p.h), 0);
  std::deque<std::pair<long, long>> q;
  // Answers false outside the plane as well, which is why mark can be called for the neighbours of
  // an edge pixel without a check.
  auto background = [&](long x, long y) { return x >= 1 && y >= 1 && x < p.w && y < p.h && !p.get(x, y); };
  auto mark = [&](long x, long y) {
    if (!background(x, y) || outside[size_t(y * p.w + x)]) return;
    outside[size_t(y * p.w + x)] = 1;
    q.push_back({x, y});
  };
  // The seeds include the top row and the right column themselves, but at the bottom and left they
  // begin one pixel further in, because row 0 and column 0 do not take part.
  for (long x = 1; x < p.w; ++x) mark(x, 1), mark(x, p.h - 1);
  for (long y = 1; y < p.h; ++y) mark(1, y), mark(p.w - 1, y);
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    // Background spreads through four neighbours while objects join through eight, so an outline
    // closed only by diagonal steps still holds its hole.
    mark(x - 1, y), mark(x + 1, y), mark(x, y - 1), mark(x, y + 1);
  }
  for (long y = 1; y < p.h; ++y)
    for (long x = 1; x < p.w; ++x)
      if (background(x, y) && !outside[size_t(y * p.w + x)]) out.set(x, y);
  return out;
}

// Draws one number for each pixel straight from the engine, whose sequence the standard fixes, so
// a given seed makes the same planes with any library.
Plane Random(std::mt19937& rng, long w, long h, unsigned percent) {
  Plane p(w, h);
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x)
      if (rng() % 100 < percent) p.set(x, y);
  return p;
}

class CountingCoreTest : public WorkspaceTest {
 protected:
  // The count buffers are global, so they are released here too, for a test that ends early or
  // calls the core directly.
  void TearDown() override {
    FreeCountBuffers();
    WorkspaceTest::TearDown();
  }
  // Frees the buffers after each count, so the next one has to allocate again and cannot profit
  // from what an earlier plane left behind.
  static FastCountOutcome Count(Plane& p, const CountProgress* progress = nullptr) {
    FastCountOutcome out{};
    const PackedPlane v = p.view();
    FastCountCore(&v, progress, &out);
    FreeCountBuffers();
    return out;
  }
  // Takes the plane by value because the core fills in place; the caller's plane stays as it was
  // and can be handed to ReferenceFill afterwards.
  static Plane Filled(Plane p, WORD* result = nullptr) {
    PackedPlane v = p.view();
    const WORD r = FillHolesCore(&v, nullptr, nullptr);
    if (result) *result = r;
    return p;
  }
};

TEST_F(CountingCoreTest, HandMadePlanesCountTheirObjectsInsideTheBorder) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    DWORD objects;
  };
  // The planes are read from the bottom row up, so the arms of the U start as two labels and
  // become one object only at the bar. The ring and the diagonal pair give 2, since a diagonal
  // step connects.
  const Case cases[] = {
      {"a ring and a diagonal pair",
       {"..........", ".###......", ".#.#..#...", ".###...#..", "..........", ".........."}, 2},
      {"a U whose arms meet further up",
       {"........", ".######.", ".#....#.", ".#....#.", ".#....#.", "........"}, 1},
      {"objects only in the border rows and columns",
       {"########", "#......#", "#......#", "########"}, 0},
      {"an object crossing the border counts inside",
       {"...#....", "...#....", "...#....", "...#...."}, 1},
      {"a checkerboard",
       {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}, 1},
      {"isolated pixels",
       {".......", ".#.#.#.", ".......", ".#.#.#.", "......."}, 6},
      {"a spiral",
       {"..........", ".#######..", ".#.....#..", ".#.###.#..", ".#.#.#.#..", ".#.#...#..",
        ".#.#####..", ".#........", ".########.", ".........."},
       1},
      {"two pixels wide", {"##", "##", "##"}, 0},
      {"two rows high", {"#####", "#####"}, 0},
  };
  for (const Case& c : cases) {
    Plane p = Plane::From(c.rows);
    const FastCountOutcome out = Count(p);
    EXPECT_EQ(out.result, 0) << c.what;
    EXPECT_EQ(out.objects, c.objects) << c.what;
    // Comparing the search with the written number as well checks the reference itself before the
    // random planes depend on it.
    EXPECT_EQ(out.objects, ReferenceCount(p)) << c.what;
  }
}

TEST_F(CountingCoreTest, RandomPlanesCountAsTheSearchAndLabelEachRowAsTheRule) {
  std::mt19937 rng(115);
  struct Seen {
    std::vector<std::vector<DWORD>> rows;
  };
  for (int round = 0; round < 60; ++round) {
    const long w = 3 + long(rng() % 200), h = 3 + long(rng() % 90);
    // The densities run through 5, 20, 35, 50, 65 and 80 percent, from scattered pixels to nearly
    // solid planes.
    const unsigned density = 5 + unsigned(round % 6) * 15;
    Plane p = Random(rng, w, h, density);
    Seen seen;
    // A lambda without captures is needed to convert to a plain function pointer, so the rows are
    // collected through the context pointer. Each row is copied during the call.
    CountProgress sink{nullptr,
                       [](void* c, long, const DWORD* labels, long width) {
                         static_cast<Seen*>(c)->rows.emplace_back(labels, labels + width);
                       },
                       nullptr, &seen};
    const FastCountOutcome out = Count(p, &sink);
    const std::string what = std::to_string(w) + " x " + std::to_string(h) + " at " +
                             std::to_string(density) + "%";
    ASSERT_EQ(out.result, 0) << what;
    EXPECT_EQ(out.objects, ReferenceCount(p)) << what;
    // Also fails when the core reports too many or too few rows, not only when a label differs.
    EXPECT_EQ(seen.rows, ReferenceRowLabels(p)) << what;
  }
}

TEST_F(CountingCoreTest, TheLabelLimitStopsTheCountWithItsNumbers) {
  // Isolated pixels on every other row and column: every one a new label.
  Plane p(401, 1200);
  for (long y = 1; y < p.h - 1; y += 2)
    for (long x = 1; x < p.w - 1; x += 2) p.set(x, y);
  // The limit for a width of 401 is 65535 - 200 = 65335. After 326 set rows 65200 labels are given
  // and the count goes on; the 327th, row 653, makes 65400, and so row 654 is where it stops.
  const FastCountOutcome out = Count(p);
  ASSERT_EQ(out.result, COUNT_LIMIT_REACHED);
  // 200 new labels every second row; the stop comes at the first row that
  // finds more than 65535 - 200 given.
  const auto rows = ReferenceRowLabels(p);
  // The reference rows begin at plane row 1, so their number is the last row done and the next one
  // is the stop.
  EXPECT_EQ(out.row, long(rows.size()) + 1);
  // Every other row is empty and has no label above 0, so the highest label is looked for in the
  // last two rows.
  const DWORD given = *std::max_element(rows[rows.size() - 2].begin(), rows[rows.size() - 2].end());
  EXPECT_EQ(out.labels, std::max(given, *std::max_element(rows.back().begin(), rows.back().end())));
  EXPECT_GT(out.labels, DWORD(65535 - 401 / 2));
  // Before the last 200 labels the total was still within the limit, so the count did not stop a
  // row too late.
  EXPECT_LE(out.labels - 200, DWORD(65535 - 401 / 2));
}

TEST_F(CountingCoreTest, ACancelStopsTheCountAndMemoryThatCannotBeHadIsSaid) {
  Plane p(50, 50);
  CountProgress cancel{[](void*, int, long, long) { return TRUE; }, nullptr, nullptr, nullptr};
  EXPECT_EQ(Count(p, &cancel).result, 16735);
  {
    w16::testing::MemoryFaults faults;
    // Every global allocation fails from the first one on. This works because the cancelled count
    // before it has left no buffers to reuse.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(Count(p).result, 16290);
  }
  for (const CountBuffer& b : CountBuffers) {
    EXPECT_FALSE(b.handle);
    EXPECT_FALSE(b.locked);
  }
}

TEST_F(CountingCoreTest, HolesAreFilledAndRegionsReachingTheBorderAreNot) {
  struct Case {
    const char* what;
    std::vector<std::string> rows, filled;
  };
  // Column 0 and the bottom row lie outside, but reaching the last column is enough to keep a
  // region open. In the corner case the hole meets the outside only diagonally, which does not
  // open it.
  const Case cases[] = {
      {"a ring is filled",
       {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"},
       {"........", ".#####..", ".#####..", ".#####..", ".#####..", "........"}},
      {"a ring open to the edge is unchanged",
       {"........", ".#####..", ".#......", ".#...#..", ".#####..", "........"},
       {"........", ".#####..", ".#......", ".#...#..", ".#####..", "........"}},
      {"a region reaching the right edge is unchanged",
       {".......", "..#####", "..#....", "..#####", "......."},
       {".......", "..#####", "..#....", "..#####", "......."}},
      {"a region touching the outside only at a corner is filled",
       {".......", "..###..", ".#...#.", ".#...#.", "..###..", "......."},
       {".......", "..###..", ".#####.", ".#####.", "..###..", "......."}},
      {"nested rings fill the gap and the inner hole",
       {".........", ".#######.", ".#.....#.", ".#.###.#.", ".#.#.#.#.", ".#.###.#.", ".#.....#.",
        ".#######.", "........."},
       {".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.",
        ".#######.", "........."}},
  };
  for (const Case& c : cases) {
    // Starts at 1 so that a result never written cannot pass for success.
    WORD result = 1;
    const Plane out = Filled(Plane::From(c.rows), &result);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(out.bits, Plane::From(c.filled).bits) << c.what;
  }
  std::mt19937 rng(116);
  for (int round = 0; round < 80; ++round) {
    const long w = 3 + long(rng() % 300), h = 3 + long(rng() % 80);
    const Plane p = Random(rng, w, h, 30 + unsigned(round % 5) * 10);
    // Compares whole bytes, so a bit set in the padding of a row fails as well as a wrong pixel.
    EXPECT_EQ(Filled(p).bits, ReferenceFill(p).bits) << w << " x " << h;
    if (HasFailure()) break;
  }
}

TEST_F(CountingCoreTest, AFillHolesCancelSaysInWhichPass) {
  for (int stage : {COUNT_STAGE_FILLFIRST, COUNT_STAGE_FILLSECOND}) {
    // A ring tall enough for both passes to reach a tenth row.
    Plane tall(8, 40);
    for (long y = 10; y < 20; ++y) tall.set(2, y), tall.set(6, y);
    for (long x = 2; x <= 6; ++x) tall.set(x, 10), tall.set(x, 19);
    int cancelAt = stage;
    // Cancels only in the stage the context names. For the second stage the first pass must
    // therefore run to its end without being stopped.
    CountProgress sink{[](void* c, int s, long, long) -> BOOL { return s == *static_cast<int*>(c); },
                       nullptr, nullptr, &cancelAt};
    PackedPlane v = tall.view();
    // Starts as TRUE, so for a cancel in the first pass the core has to write FALSE itself.
    BOOL second = TRUE;
    EXPECT_EQ(FillHolesCore(&v, &sink, &second), 16735);
    EXPECT_EQ(bool(second), stage == COUNT_STAGE_FILLSECOND);
  }
}

TEST_F(CountingCoreTest, TheFeatureCheckReadsTheRowsInUse) {
  // Cells hold numbers except (row 3, column 4) and (row 9, column 5).
  static const auto isNumber = [](WORD row, WORD column) -> BOOL {
    return !(row == 3 && column == 4) && !(row == 9 && column == 5);
  };
  struct Case {
    const char* what;
    ClassifyRequest request;
    BOOL invalid;
    WORD row, column;
    int control;
  };
  // Requests: class starts, class ends, features, data rows, results.
  const Case cases[] = {
      {"every cell a number", {{1, 1, 0, 0}, {2, 2, 0, 0}, {4, 0, 0}, 5, 8, 26}, FALSE, 0, 0, 0},
      {"an empty cell in class 2's rows", {{1, 2, 0, 0}, {1, 5, 0, 0}, {4, 0, 0}, 5, 8, 26}, TRUE, 3, 4, 103},
      {"classes 3 and 4 off are not read", {{1, 1, 0, 0}, {1, 1, 0, 0}, {4, 5, 0}, 1, 2, 26}, FALSE, 0, 0, 0},
      {"class 4 in use", {{1, 1, 0, 9}, {1, 1, 0, 9}, {5, 0, 0}, 1, 2, 26}, TRUE, 9, 5, 107},
      {"the data rows", {{1, 1, 0, 0}, {1, 1, 0, 0}, {5, 0, 0}, 8, 10, 26}, TRUE, 9, 5, 117},
      {"a feature column not in use is not read", {{2, 2, 0, 0}, {4, 4, 0, 0}, {5, 0, 0}, 2, 4, 26}, FALSE, 0, 0, 0},
  };

  for (const Case& c : cases) {
    // The outputs start at 0 and are expected to stay so when every cell read is a number.
    WORD row = 0, column = 0;
    int control = 0;
    EXPECT_EQ(FindInvalidFeatureCell(&c.request, isNumber, &row, &column, &control), c.invalid) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(control, c.control) << c.what;
  }
}

TEST_F(CountingCoreTest, TheEndOfACountLetsGoOfEverything) {
  // Buffers locked and a label workspace held, as an interrupted count
  // leaves them.
  ASSERT_TRUE(CountBufferAt(0, 4096, TRUE));
  ASSERT_TRUE(CountBufferAt(2, 100, FALSE));
  HWND w = NewImageWindow();
  LPIMAGEPRIVDATA image = LockImageRecord(w);
  ASSERT_TRUE(image);
  WORD error = 0;
  image->hCountWksp = AllocLabelWorkspace(HGLOBAL(), 10, 10, &error);
  ASSERT_EQ(LockLabelWorkspace(image->hCountWksp), 0);
  // The handle is kept apart from the record, so the lock count can be asked for after the call
  // whatever the record then holds.
  const HGLOBAL workspace = image->hCountWksp;
  // The code handed in comes back unchanged, so a caller can clean up and return its result in one
  // statement.
  EXPECT_EQ(EndCountWork(16735, w, image), 16735);
  EXPECT_FALSE(LockedLabels);
  EXPECT_EQ(GlobalFlags(workspace) & GMEM_LOCKCOUNT, 0u) << "the workspace is unlocked";
  for (const CountBuffer& b : CountBuffers) EXPECT_FALSE(b.handle || b.locked);
  DestroyWindow(w);
}

}  // namespace
