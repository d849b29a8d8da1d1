// Drawing objects built on a real page, their Sets recorded on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <w16/testing/memory_faults.h>

#include "page_import.h"

namespace {

using namespace inkova;

// The Sets as text, with points, rectangles and texts shown by value.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Points, rectangles and texts arrive as pointers, so their contents are written out during the
// call; the log can then be compared after the import has returned. Other values are logged in
// hexadecimal, 999 as 3E7.
GPVALUE Record(HGLOBAL object, WORD id, GPVALUE value) {
  char line[96];
  if (id == 0x513 || id == 0x60B || id == 0x60C) {
    auto* p = reinterpret_cast<const POINT16*>(value);
    std::snprintf(line, sizeof line, "%X (%d,%d)", id, p->x, p->y);
  } else if (id == SOA_EXTENT) {
    auto* r = reinterpret_cast<const RECT16*>(value);
    std::snprintf(line, sizeof line, "B (%d,%d,%d,%d)", r->left, r->top, r->right, r->bottom);
  } else if (id == 0x500 || id == 0x502) {
    std::snprintf(line, sizeof line, "%X %s", id, reinterpret_cast<const char*>(value));
  } else if (id == SPA_ADDCHILD) {
    // The child's handle is left out because it is not a fixed number a test could expect.
    std::snprintf(line, sizeof line, "add");
  } else {
    std::snprintf(line, sizeof line, "%X %lX", id, static_cast<unsigned long>(DWORD(value)));
  }
  Log().push_back(line);
  return GPSETOBJECTATTRIBUTEDIRECT(object, id, value);
}

void Put(BYTE* p, int v) {
  p[0] = BYTE(v & 0xFF);
  p[1] = BYTE((v >> 8) & 0xFF);
}
// Shifting the bits out stores the low byte first whatever the host's own byte order.
void PutDouble(BYTE* p, double v) {
  unsigned long long bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = BYTE(bits >> (8 * i));
}

class RWGDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = GPCREATEPAGE(HWND(), "Page");
    ASSERT_TRUE(page_);
    im_.set = Record;
    im_.page = page_;
    im_.size = {16384, 16384};  // positions: (v - 8192) * 10000 / 16384
    Log().clear();
  }
  void TearDown() override { EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0); }
  HGLOBAL Child(int n) {
    return HGLOBAL(GPGETOBJECTATTRIBUTEDIRECT(page_, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(LONG_PTR(n))));
  }
  // Only the kind word and the log are renewed. The rest of d_ stays as the test, or an earlier
  // import, left it.
  WORD Build(int kind, const BYTE* graph = nullptr) {
    Put(d_, kind);
    Log().clear();
    return ImportRWGDrawing(im_, d_, graph);
  }
  HGLOBAL page_ = HGLOBAL();
  RWGImport im_;
  BYTE d_[280] = {};
};

TEST_F(RWGDrawingTest, ATextAnchoredInAGraph) {
  BYTE graph[484] = {};
  // The anchor is relative to this corner. In x, 6554 + 1638 = 8192, the centre, so 0; in y, 8192
  // + 16384 = 24576, which is 16384 above the centre, so 10000.
  Put(graph + 30, 8192 - 1638);
  Put(graph + 32, 8192);
  Put(d_ + 2, 1638);  // the anchor lands on the page's centre
  Put(d_ + 4, 16384);
  d_[9] = 2;           // colour
  d_[12] = 1;          // Arial, bold
  Put(d_ + 14, 328);   // 200 thousandths
  // Angles are set in tenths of a degree: 90 becomes 900, hex 384.
  Put(d_ + 16, 90);
  // The literal is split because "\x012" would read the 2 as part of the hex escape. The control
  // bytes do not reach the text; the 2 between them becomes the range 20001, start 1 and end 2 of
  // "T2".
  std::strcpy(reinterpret_cast<char*>(d_ + 21), "T\x01" "2\x02");
  ASSERT_EQ(Build(0, graph), 0);
  const std::vector<std::string> want = {
      "add",     "500 T2",  "506 20001", "517 1",    "502 Arial", "503 C8", "504 384",
      "4 99",    "506 7FFF0000", "50D 1", "513 (0,10000)", "512 200"};
  EXPECT_EQ(Log(), want);
  EXPECT_EQ(RWGShort(d_ + 2), 8192) << "the anchor with the graph's corner is kept";
  EXPECT_EQ(RWGShort(d_ + 4), 24576);
  HGLOBAL text = Child(0);
  ASSERT_EQ(GPGETOBJECTTYPE(text), GPOT_TEXT);
  char plain[512] = {};
  GPGETOBJECTATTRIBUTEDIRECT(text, 0x500, plain);
  EXPECT_STREQ(plain, "T2");
}

TEST_F(RWGDrawingTest, LinesWithTheirEndsAndShapes) {
  Put(d_ + 2, 8192);
  Put(d_ + 4, 8192);
  // The far end is 8192 + 16384 = 24576 in x and 8192 - 8192 = 0 in y, giving (10000,-5000), which
  // is set first because of the word at 32.
  Put(d_ + 8, 16384);   // the second end, relative to the first
  Put(d_ + 10, -8192);
  d_[12] = 3;           // line block: style 6, colour 4, width 16384
  d_[13] = 4;
  Put(d_ + 14, 16384);
  d_[18] = 1;
  Put(d_ + 16, 45);
  d_[22] = 1;
  Put(d_ + 20, -30);
  PutDouble(d_ + 24, 1638.9);  // whole number 1638: 999
  Put(d_ + 32, 1);             // the far end starts the line
  ASSERT_EQ(Build(1), 0);
  const std::vector<std::string> line = {
      "add",   "60B (10000,-5000)", "60C (0,0)", "607 2", "609 1C2", "610 3E7",
      "608 2", "60A FFFFFED4",      "611 3E7",   "602 6", "601 2710", "606 990000"};
  EXPECT_EQ(Log(), line);
  EXPECT_EQ(GPGETOBJECTTYPE(Child(0)), GPOT_LINE);

  BYTE plain[280] = {};
  // The line's flags, angles and length would otherwise be read as fields of the shape.
  std::memcpy(d_, plain, sizeof d_);
  Put(d_ + 2, 8192);
  Put(d_ + 4, 8192);
  Put(d_ + 8, 8192);
  Put(d_ + 10, 16384);
  d_[13] = 2;
  Put(d_ + 14, 1638);
  Put(d_ + 16, 3);  // density 3, pattern 2
  Put(d_ + 18, 2);
  ASSERT_EQ(Build(2), 0);
  // The opposite corner is also relative: x 8192 + 8192 gives 5000 and y 8192 + 16384 gives 10000.
  // The larger y becomes the top.
  const std::vector<std::string> shape = {
      "add", "B (0,10000,5000,0)", "80E 3E7", "805 99", "801 C80005", "803 FF000000"};
  EXPECT_EQ(Log(), shape);
  // The record is not refilled, so the import of kind 2 must have left its position words
  // unchanged.
  ASSERT_EQ(Build(3), 0);
  std::vector<std::string> rounded = shape;
  rounded.push_back("3 2");
  EXPECT_EQ(Log(), rounded);
  EXPECT_EQ(GPGETOBJECTTYPE(Child(2)), GPOT_SOLID);
}

TEST_F(RWGDrawingTest, AnUnknownKindBuildsNothing) {
  for (int kind : {4, 0xFFFF}) {
    EXPECT_EQ(Build(kind), kRWGUnknownKind) << kind;
    EXPECT_TRUE(Log().empty());
  }
  EXPECT_FALSE(Child(0));
}

// A page that will not take the object: the object is deleted again.
HGLOBAL g_refused = HGLOBAL();
// The add is not passed on, so the page never owns the object and the import has to delete it. The
// handle is kept so that the test can ask for its type afterwards.
GPVALUE Refuse(HGLOBAL object, WORD id, GPVALUE value) {
  if (id == SPA_ADDCHILD) {
    g_refused = HGLOBAL(WORD(value));
    return 0x8D04;
  }
  return Record(object, id, value);
}

TEST_F(RWGDrawingTest, ObjectsThatCannotBeMadeOrAddedAreNotLeft) {
  {
    w16::testing::MemoryFaults faults;
    // The block ends the fault before the refused adds below, which need their objects to be
    // created first.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(Build(0), kRWGDrawingNotCreated);
  }
  EXPECT_TRUE(Log().empty());
  im_.set = Refuse;
  for (int kind : {0, 1, 2}) {
    g_refused = HGLOBAL();
    EXPECT_EQ(Build(kind), kRWGNotAdded) << kind;
    ASSERT_TRUE(g_refused);
    EXPECT_EQ(GPGETOBJECTTYPE(g_refused), 0xFFFF) << "deleted again, kind " << kind;
    EXPECT_TRUE(Log().empty()) << "nothing set on it";
  }
  EXPECT_FALSE(Child(0));
}

}  // namespace
