/*
 * Checks the worksheet sort against three measures: small worked examples, the key order restated
 * in KeyOrder, and StoreSort, a slower sort that goes through the public cell calls. Larger tests
 * put each row's original number in a second column that travels with the key, so a row torn apart
 * shows up even when the keys are in order. Other tests pin the notifications, the refusals that
 * must write nothing, and the outcome when an allocation fails. DWSORT and DWSORTRECT take user
 * rows, while StoreSort adds the reserved rows itself to address absolute ones.
 */
#include "worksheet_fixture.h"

#include <qz_string.h>
#include <vorta.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The key order: texts, then blank and missing cells, then numbers; texts
// and numbers among themselves reversed when descending.
int KeyOrder(const DWCell& a, const DWCell& b, bool descending) {
  auto rank = [](const DWCell& c) {
    return c.tag == DWT_NUMBER ? 0xFFFF : c.tag == DWT_BLANK ? 255 : c.tag;
  };
  int r;
  if (DWISNUMERIC(&a) && DWISNUMERIC(&b)) {
    long double x = ValueOf(a), y = ValueOf(b);
    // A NaN is neither less nor greater, so it compares equal to every number here.
    r = x < y ? -1 : x > y ? 1 : 0;
  } else if (DWISTEXT(&a) && DWISTEXT(&b)) {
    // Room for 15 characters and the closing zero. Letter case is ignored, so texts that differ
    // only in case are equal keys.
    char x[16], y[16];
    DWGETTEXT(&a, x);
    DWGETTEXT(&b, y);
    r = QZStrNICmp(x, y, 15);
  } else {
    // Returns before the sign is turned: a descending sort reverses texts and numbers among
    // themselves but keeps the kinds in the same order.
    return rank(a) < rank(b) ? -1 : rank(a) > rank(b) ? 1 : 0;
  }
  return descending ? -r : r;
}

// The sort as it runs cell by cell in the store, for comparing results: a
// recursive quicksort that reads every key it compares and swaps rows by
// reading and writing their cells.
class StoreSort {
 public:
  StoreSort(HDW hdw, WORD key, bool descending, std::vector<DWSortRect> rects)
      : hdw_(hdw), key_(key), descending_(descending), rects_(std::move(rects)) {
    reserved_ = DWRESERVEDROWS(hdw);
  }
  // Counts the descents into a left part. DWSORT sends one DWN_OPSTEP for each of these, which
  // MatchesTheSortInTheStore relies on. Keys 3, 1, 2 give one step: pivot 2 splits them into 2, 1
  // and 3, and only the left part is sorted further.
  int steps = 0;

  void Sort(long lo, long hi) {
    // The pivot is held as a copy, so later swaps cannot change it.
    DWCell p = Get(key_, (lo + hi) / 2);
    if (hi - lo > 1) {
      DWCell a = Get(key_, lo), b = Get(key_, hi);
      // Works on the copies only and writes nothing. With 5, 9, 7 as first, middle and last, 9 is
      // not below 5, 7 is below 9, and 5 is below 7, so the pivot becomes 7. If one of the three
      // is not a number, the middle key stays the pivot.
      if (DWISNUMERIC(&a) && DWISNUMERIC(&b) && DWISNUMERIC(&p)) {
        // The median of the three.
        if (Compare(p, a) < 0) std::swap(a, p);
        if (Compare(b, p) < 0) p = Compare(a, b) < 0 ? b : a;
      }
    }
    // Both scans stop at keys equal to the pivot, and those are swapped too, which splits a run of
    // equal keys near the middle. The limits on i and j keep the scans inside the range.
    long i = lo, j = hi;
    do {
      while (Compare(Get(key_, i), p) < 0 && i < hi) ++i;
      while (Compare(Get(key_, j), p) > 0 && j > lo) --j;
      if (i <= j) {
        if (i != j) Swap(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) {
      ++steps;
      Sort(lo, j);
    }
    if (i < hi) Sort(i, hi);
  }

 private:
  DWCell Get(WORD column, long row) {
    DWCell cell;
    // User row 0 lies just after the reserved rows: with 8 reserved it is absolute row 8.
    DWGETABSOLUTEN(hdw_, &cell, column, static_cast<WORD>(row + reserved_), 1);
    return cell;
  }
  void Put(WORD column, long row, const DWCell& cell) {
    DWPUTABSOLUTEN(hdw_, &cell, column, static_cast<WORD>(row + reserved_), 1);
  }
  void Exchange(WORD column, long i, long j) {
    // Both cells are read before either is written, as the first write would destroy the other
    // value.
    DWCell a = Get(column, i), b = Get(column, j);
    Put(column, i, b);
    Put(column, j, a);
  }
  void Swap(long i, long j) {
    // The key column moves once, whether or not a rectangle contains it; a second exchange in the
    // loop would undo the first. For the same reason the rectangles must not share columns.
    Exchange(key_, i, j);
    for (const DWSortRect& r : rects_)
      for (WORD c = r.left; c <= r.right; ++c)
        if (c != key_) Exchange(c, i, j);
  }
  int Compare(const DWCell& a, const DWCell& b) { return KeyOrder(a, b, descending_); }

  HDW hdw_;
  WORD key_;
  bool descending_;
  std::vector<DWSortRect> rects_;
  WORD reserved_ = 0;
};

class Sort : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Sort");
    ASSERT_NE(ws, 0);
  }
  void PutCells(HDW h, WORD column, const std::vector<DWCell>& cells) {
    ASSERT_EQ(DWPUTN(h, cells.data(), column, 0, static_cast<WORD>(cells.size())), 0);
  }
  HDW ws = 0;
};

TEST_F(Sort, TextsComeFirstThenBlankAndMissingThenNumbers) {
  struct Case {
    WORD descending;
    Strings front, back;
  };
  const Case cases[] = {{0, {"A", "b"}, {"1", "3"}}, {1, {"b", "A"}, {"3", "1"}}};
  for (const Case& c : cases) {
    // Empties the column, so the second case starts from the same six cells and not from the
    // sorted ones.
    DWSETCOLUMNSIZE(ws, 0, 0);
    PutCells(ws, 0, {Num(3), Text("b"), Blank(), Num(1), Text("A"), Missing()});
    ASSERT_EQ(DWSORTRECT(ws, 0, 0, 0, 0, 5, c.descending), 0);
    Strings got = Column(ws, 0);
    EXPECT_EQ(Strings(got.begin(), got.begin() + 2), c.front) << c.descending;
    // Blank and missing cells have no fixed order between them, so the pair is sorted as text
    // before comparing.
    Strings middle(got.begin() + 2, got.begin() + 4);
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, (Strings{"", "--"})) << c.descending;
    EXPECT_EQ(Strings(got.begin() + 4, got.end()), c.back) << c.descending;
  }
}

TEST_F(Sort, TravellingColumnsMoveWithTheKeyAndAreReported) {
  PutNumbers(ws, 0, {30, 10, 20});
  PutCells(ws, 1, {Text("thirty"), Text("ten"), Text("twenty")});
  PutNumbers(ws, 2, {3, 1, 2});
  PutNumbers(ws, 3, {7, 8, 9});
  // The call below gives the rectangle's columns as 2 and then 1, and both still travel, so its
  // corners may come in either order.
  TakeBroadcasts();
  // The key, column 0, lies left of the rectangle of columns 1..2.
  ASSERT_EQ(DWSORTRECT(ws, 0, 2, 0, 1, 2, 0), 0);
  EXPECT_EQ(Column(ws, 0), (Strings{"10", "20", "30"}));
  EXPECT_EQ(Column(ws, 1), (Strings{"ten", "twenty", "thirty"}));
  EXPECT_EQ(Column(ws, 2), (Strings{"1", "2", "3"}));
  EXPECT_EQ(Column(ws, 3), (Strings{"7", "8", "9"})) << "a column outside stays";
  std::vector<Broadcast> got = TakeBroadcasts();
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got.front(), (Broadcast{ws, DWN_OPSTART, 204, 0, 0}));
  EXPECT_EQ(got.back(), (Broadcast{ws, DWN_OPEND, 204, 0, 0}));
  // The last four entries are the three columns' changes and the closing DWN_OPEND, so whatever
  // lies between the first entry and these must be progress steps.
  std::vector<Broadcast> tail(got.end() - 4, got.end() - 1);
  EXPECT_EQ(tail, (std::vector<Broadcast>{{ws, DWN_CELLSCHANGED, 0, 0, 2},
                                          {ws, DWN_CELLSCHANGED, 1, 0, 2},
                                          {ws, DWN_CELLSCHANGED, 2, 0, 2}}));
  for (auto it = got.begin() + 1; it != got.end() - 4; ++it)
    EXPECT_EQ(*it, (Broadcast{ws, DWN_OPSTEP, 204, 0, 0}));
  EXPECT_FALSE(DWGETWORKSHEETFLAGS(ws, DWF_CHANGED) == 0);
}

TEST_F(Sort, AWholeColumnSelectionEndsAtTheLongestColumn) {
  PutNumbers(ws, 0, {5, 4, 3, 2, 1});
  PutNumbers(ws, 1, {9, 8});
  // The last row a user can address: the capacity less the 8 reserved rows, less one because rows
  // count from 0.
  const WORD lastUserRow = VORTA_ROW_CAPACITY - 8 - 1;
  TakeBroadcasts();
  ASSERT_EQ(DWSORTRECT(ws, 1, 0, 0, 1, lastUserRow, 0), 0);
  EXPECT_EQ(Column(ws, 1), (Strings{"", "", "", "8", "9"}))
      << "the short column's missing places are blank and sort before numbers";
  // Rows 2..4 have no key in column 1, so their 3, 2 and 1 come first in some order. Key 8 then
  // brings its 4 and key 9 its 5.
  Strings travelled = Column(ws, 0);
  std::sort(travelled.begin(), travelled.begin() + 3);  // equal keys: any order
  EXPECT_EQ(travelled, (Strings{"1", "2", "3", "4", "5"}));
  std::vector<Broadcast> cells = TakeBroadcasts(DWN_CELLSCHANGED);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].high, 4) << "rows 0..4";
}

// Places past a column's end sort as blanks but are not written: sorting
// whole rows leaves empty columns empty and short ones as long as they were.
TEST_F(Sort, WholeRowsLeaveEmptyAndShortColumnsAlone) {
  PutNumbers(ws, 0, {5, 4, 3, 2, 1});
  PutNumbers(ws, 3, {50, 40});
  PutNumbers(ws, 4, {9, 9, 9, 8, 7});
  ASSERT_EQ(DWSORTRECT(ws, 4, 0, 0, VORTA_COLUMN_LIMIT - 1, 4, 0), 0);
  EXPECT_EQ(Column(ws, 4), (Strings{"7", "8", "9", "9", "9"}));
  // Only keys 7 and 8 occur once, so only their rows have a certain place; the three rows of 9 may
  // come in any order.
  EXPECT_EQ(Column(ws, 0)[0], "1");
  EXPECT_EQ(Column(ws, 0)[1], "2");
  EXPECT_EQ(Column(ws, 1), Strings{});
  EXPECT_EQ(DWLASTCOLUMN(ws), 4);
  EXPECT_EQ(DWLASTVORTACOLUMN(ws), 4);
  // The short column's two cells moved down among the rows of 9; it ends
  // at the lower of them.
  Strings moved = Column(ws, 3);
  // 50 and 40 belong to rows of key 9 and land in two of rows 2..4. The column has four cells if
  // they take rows 2 and 3, and five if one takes row 4.
  ASSERT_GE(moved.size(), 4u);
  ASSERT_LE(moved.size(), 5u);
  EXPECT_EQ(moved[0], "");
  EXPECT_EQ(moved[1], "");
  EXPECT_NE(moved.back(), "");
  EXPECT_EQ(std::count(moved.begin(), moved.end(), "40"), 1);
  EXPECT_EQ(std::count(moved.begin(), moved.end(), "50"), 1);
}

TEST_F(Sort, NothingToSortOrBadArguments) {
  PutNumbers(ws, 0, {2, 1});
  PutNumbers(ws, 5, {4, 3});
  TakeBroadcasts();
  const DWSortRect bad{0, 0, VORTA_COLUMN_LIMIT, 1};
  const DWSortRect good{0, 0, 0, 1};
  const WORD key = 0, keyBeyond = VORTA_COLUMN_LIMIT, asc = 0;
  EXPECT_EQ(DWSORTRECT(ws, 0, 0, 0, 0, 0, 0), 0) << "a single row";
  EXPECT_EQ(DWSORT(ws, &key, 1, &asc, &good, 0, 0, 0, 0), 0) << "no rectangle";
  EXPECT_EQ(DWSORTRECT(ws, VORTA_COLUMN_LIMIT, 0, 0, 0, 1, 0), DWERR_BADCOLUMN);
  EXPECT_EQ(DWSORT(ws, &keyBeyond, 1, &asc, &good, 1, 0, 0, 0), DWERR_BADCOLUMN);
  // Covers the four calls above: they return before a DWN_OPSTART is sent.
  EXPECT_TRUE(TakeBroadcasts().empty());
  EXPECT_EQ(DWSORT(ws, &key, 1, &asc, &bad, 1, 0, 0, 0), VORTA_ERR_COLUMN);
  EXPECT_EQ(DWSORT(ws, nullptr, 1, &asc, &good, 1, 0, 0, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWSORT(ws, &key, 1, &asc, nullptr, 1, 0, 0, 0), DWERR_BADARGUMENT);
  EXPECT_EQ(DWSORTRECT(0, 0, 0, 0, 0, 1, 0), DWERR_BADHANDLE);
  // With 8 rows reserved the top maps to the last absolute row, capacity - 1, and the bottom to
  // capacity itself, one too far.
  const DWSortRect deep{5, VORTA_ROW_CAPACITY - 9, 5, VORTA_ROW_CAPACITY - 8};
  EXPECT_EQ(DWSORT(ws, &key, 1, &asc, &deep, 1, 0, 0, 0), DWERR_BADROW);
  EXPECT_EQ(Column(ws, 0), (Strings{"2", "1"})) << "nothing was written";
  EXPECT_EQ(Column(ws, 5), (Strings{"4", "3"}));
  EXPECT_EQ(DWQUICKSORT(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), DWERR_NOTIMPLEMENTED);
  EXPECT_EQ(DWQUICKSORT(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), DWERR_NOTIMPLEMENTED);
}

TEST_F(Sort, EveryAllocationFailsBeforeAnyWrite) {
  PutNumbers(ws, 0, {5, 1, 4, 2, 3});
  PutNumbers(ws, 1, {50, 10, 40, 20, 30});
  // Fails one allocation per round, the first up to the seventh. The sort must therefore make at
  // least seven for this input; if it comes to need fewer, the later rounds succeed and this bound
  // has to follow.
  for (unsigned n = 1; n <= 7; ++n) {
    w16::testing::MemoryFaults faults;
    faults.FailNth(n, w16::testing::FaultHeap::Global);
    EXPECT_EQ(DWSORTRECT(ws, 0, 0, 0, 1, 4, 0), DWERR_NOMEMORY) << n;
  }
  EXPECT_EQ(Column(ws, 0), (Strings{"5", "1", "4", "2", "3"}));
  EXPECT_EQ(DWSORTRECT(ws, 0, 0, 0, 1, 4, 0), 0);
  EXPECT_EQ(Column(ws, 1), (Strings{"10", "20", "30", "40", "50"}));
}

TEST_F(Sort, UnorderedKeysEndTheScansSafely) {
  QZREAL nan = QZRealFromLongDouble(__builtin_nanl(""));
  DWCell nanCell;
  DWBUILDNUMERIC(&nanCell, &nan);
  std::vector<DWCell> cells;
  // 29 of the 200 keys are NaN. No order is defined for them, so the test asks only that the sort
  // returns and the column keeps its length.
  for (int k = 0; k < 200; ++k) cells.push_back(k % 7 == 0 ? nanCell : Num((k * 37) % 101));
  PutCells(ws, 0, cells);
  EXPECT_EQ(DWSORTRECT(ws, 0, 0, 0, 0, 199, 0), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(ws, 0), 200);
}

std::string Describe(const DWCell& cell) {
  if (!DWISNUMERIC(&cell)) return Show(cell);
  char text[40];
  std::snprintf(text, sizeof text, "%Lg", ValueOf(cell));
  return text;
}

// Keys near the ends of the 80-bit range, where any sum of keys overflows:
// every row comes back in key order, with its travelling cell, in both
// directions. The kinds mix in (infinities, missing and blank cells, texts)
// on the general path; numbers alone take the packed one.
TEST_F(Sort, KeysAnywhereInTheRangeSortInOrder) {
  const WORD rows = 2000;
  struct Case {
    const char* name;
    DWCell (*key)(int k, std::mt19937& random);
  };
  const Case cases[] = {
      {"between 2.5e4931 and 5e4931",
       [](int, std::mt19937& random) {
         return Num(2.5e4931L + 2.5e4931L * (random() / 4294967296.0L));
       }},
      {"negative and positive near the largest",
       [](int k, std::mt19937& random) {
         // The factor runs from 1 down to 0.999001, so the keys stay within a thousandth of the
         // largest value, with both signs about equally common.
         long double v = LDBL_MAX * (1 - (random() % 1000) * 1e-6L);
         return Num(k % 2 ? v : -v);
       }},
      {"largest, smallest and denormals",
       [](int k, std::mt19937& random) {
         const long double ends[] = {LDBL_MAX, -LDBL_MAX, LDBL_TRUE_MIN, -LDBL_TRUE_MIN,
                                     0.0L,     3e4931L,   -3e4931L,      LDBL_MIN};
         // Eight values over 2000 rows give long runs of equal keys.
         return Num(ends[(k + random()) % 8]);
       }},
      {"huge keys among infinities, missing, blank and texts",
       [](int k, std::mt19937& random) {
         switch (k % 10) {
           case 0:
             return Num(__builtin_infl());
           case 1:
             return Num(-__builtin_infl());
           case 2:
             return Missing();
           case 3:
             return Blank();
           case 4:
             return Text(("t" + std::to_string(random() % 500)).c_str());
           default:
             // Reaches at most 1.15e4932, just under the largest long double of about 1.19e4932,
             // so these keys stay finite beside the real infinities.
             return Num((1e4932L + 1.5e4931L * (random() / 4294967296.0L)) * (k % 2 ? 1 : -1));
         }
       }},
  };
  // A fixed seed gives the same keys on every run, so a failing row can be reproduced.
  std::mt19937 random(11);
  for (const Case& c : cases) {
    for (WORD descending : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (descending ? ", descending" : ", ascending"));
      std::vector<DWCell> keys(rows), tags(rows);
      for (int k = 0; k < rows; ++k) {
        keys[k] = c.key(k, random);
        tags[k] = Num(k);
      }
      ASSERT_EQ(DWPUTN(ws, keys.data(), 0, 0, rows), 0);
      ASSERT_EQ(DWPUTN(ws, tags.data(), 1, 0, rows), 0);
      ASSERT_EQ(DWSORTRECT(ws, 0, 0, 0, 1, rows - 1, descending), 0);
      std::vector<DWCell> k(rows), t(rows);
      ASSERT_EQ(DWGETN(ws, k.data(), 0, 0, rows), 0);
      ASSERT_EQ(DWGETN(ws, t.data(), 1, 0, rows), 0);
      for (int r = 0; r < rows; ++r) {
        if (r) {
          ASSERT_LE(KeyOrder(k[r - 1], k[r], descending), 0)
              << "row " << r << ": " << Describe(k[r - 1]) << " before " << Describe(k[r]);
        }
        // The tag names the row the key came from. Comparing whole cells byte for byte catches a
        // key altered on its way as well as one parted from its row.
        ASSERT_EQ(std::memcmp(&k[r], &keys[static_cast<int>(ValueOf(t[r]))], sizeof(DWCell)), 0)
            << "row " << r << " lost its key";
      }
    }
  }
}

// The in-memory sort gives what the cell-by-cell sort gives: the same order
// and the same progress broadcasts.
TEST_F(Sort, MatchesTheSortInTheStore) {
  std::mt19937 random(7);
  HDW reference = Open("Reference");
  ASSERT_NE(reference, 0);
  for (int round = 0; round < 24; ++round) {
    const WORD rows = static_cast<WORD>(4 + random() % 300);
    const bool descending = round % 2;
    const bool texts = round % 3 == 1;
    const bool numbersOnly = round % 4 == 3;  // the packed path of finite numbers
    // Four numbers per row, each used once: the first quarter makes the keys, the second fills
    // column 0, and half of the third fills column 4.
    std::vector<int> values(rows * 4);
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<int>(k);
    std::shuffle(values.begin(), values.end(), random);
    // Both worksheets are cleared and filled from the same shuffled values, so any later
    // difference comes from the sorting.
    for (HDW h : {ws, reference}) {
      DWCLEARWORKSHEET(h);
      std::vector<DWCell> keys;
      for (WORD r = 0; r < rows; ++r) {
        // Distinct keys of every kind: negative and positive numbers, tiny
        // denormals, an infinity, and texts whose letters fall either side
        // of the case gap or above 0x7F.
        int v = values[r];
        const char* prefixes[] = {"k", "T", "_", "\xE9", "Z", "[z"};
        // Tested first because the kinds overlap: round 7 satisfies both texts and numbersOnly and
        // must hold numbers alone. Subtracting twice the row count puts about half the keys below
        // zero.
        if (numbersOnly) {
          keys.push_back(
              Num(v % 5 == 0 ? __builtin_ldexpl(v - rows * 2.0L, -16440) : (v - rows * 2) * 0.25L));
        } else if (texts && v % 4 == 0) {
          keys.push_back(Text((prefixes[(v / 4) % 6] + std::to_string(v)).c_str()));
        } else if (v % 9 == 0) {
          keys.push_back(Text(("T" + std::to_string(v)).c_str()));
        } else if (v % 13 == 0) {
          keys.push_back(Num(__builtin_ldexpl(v - rows * 2.0L, -16440)));
        } else if (v == 1) {
          keys.push_back(Num(-__builtin_infl()));
        } else {
          keys.push_back(Num((v - rows * 2) * 0.5L));
        }
      }
      PutCells(h, 2, keys);
      std::vector<int> a(values.begin() + rows, values.begin() + 2 * rows);
      PutNumbers(h, 0, a);
      // A shorter travelling column: its missing places travel as blanks.
      PutNumbers(h, 4,
                 std::vector<int>(values.begin() + 2 * rows, values.begin() + 2 * rows + rows / 2));
    }
    const WORD top = static_cast<WORD>(round % 3), bottom = static_cast<WORD>(rows - 1);
    // The second rectangle names only row 0, yet column 4 is expected to travel over the whole
    // range from top to bottom: the first rectangle sets the rows, and the second adds its column.
    // The key, column 2, lies in neither.
    const std::vector<DWSortRect> rects = {{0, top, 1, bottom}, {4, 0, 4, 0}};
    StoreSort store(reference, 2, descending, rects);
    store.Sort(top, bottom);
    TakeBroadcasts();
    const WORD key = 2, desc = descending;
    ASSERT_EQ(DWSORT(ws, &key, 3, &desc, rects.data(), 2, 0, 0, 0), 0);
    const auto steps = TakeBroadcasts(DWN_OPSTEP).size();
    // Equal counts mean both sorts split the keys in the same way. Another pivot rule could still
    // give the right order but would change the number of steps.
    EXPECT_EQ(steps, static_cast<size_t>(store.steps)) << round;
    // The cell-by-cell sort also leaves blank cells wherever it moved
    // places past a column's end; those are not written here.
    auto trimmed = [](Strings cells) {
      while (!cells.empty() && cells.back().empty()) cells.pop_back();
      return cells;
    };
    // Only the reference is trimmed, so blank cells that DWSORT wrote past a column's end would
    // still show as a difference.
    for (WORD c : {0, 1, 2, 4})
      EXPECT_EQ(Column(ws, c), trimmed(Column(reference, c)))
          << "round " << round << " column " << c;
  }
}

// Keys that defeat the pivot sort without a deep stack; each run checks
// the order and that every row's travelling cell stayed with its key.
TEST_F(Sort, AdversarialKeysSortFullyAndKeepRowsTogether) {
  const WORD rows = 65000;
  struct Case {
    const char* name;
    long double (*key)(int);
  };
  // The organ pipe rises to 32500 at the middle row and falls back to 1, so most of its keys occur
  // twice. The geometric keys repeat every 16000 rows, which keeps the exponent at 15999 or less
  // and the value finite.
  const Case cases[] = {
      {"ascending", [](int k) -> long double { return k; }},
      {"descending", [](int k) -> long double { return -k; }},
      {"equal", [](int) -> long double { return 1; }},
      {"organ pipe", [](int k) -> long double { return k < 32500 ? k : 65000 - k; }},
      {"geometric", [](int k) -> long double { return __builtin_ldexpl(1.0L, k % 16000); }},
  };
  std::vector<DWCell> keys(rows), tags(rows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < rows; ++k) {
      keys[k] = Num(c.key(k));
      tags[k] = Num(k);
    }
    ASSERT_EQ(DWPUTN(ws, keys.data(), 0, 0, rows), 0);
    ASSERT_EQ(DWPUTN(ws, tags.data(), 1, 0, rows), 0);
    ASSERT_EQ(DWSORTRECT(ws, 0, 0, 0, 1, rows - 1, 0), 0);
    std::vector<DWCell> k(rows), t(rows);
    ASSERT_EQ(DWGETN(ws, k.data(), 0, 0, rows), 0);
    ASSERT_EQ(DWGETN(ws, t.data(), 1, 0, rows), 0);
    for (int r = 0; r < rows; ++r) {
      if (r) {
        ASSERT_LE(ValueOf(k[r - 1]), ValueOf(k[r])) << r;
      }
      // The key is computed again from the original row number in the tag, so equal keys may come
      // in any order while each must still match its own row.
      ASSERT_EQ(ValueOf(k[r]), c.key(static_cast<int>(ValueOf(t[r])))) << r;
    }
  }
}

}  // namespace
