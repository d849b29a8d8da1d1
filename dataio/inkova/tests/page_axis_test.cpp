// Axes built on a real graph, their Sets recorded on the way.
#include <gtest/gtest.h>
#include <w16/testing/memory_faults.h>

#include <cstring>
#include <map>
#include <vector>

#include "page_import.h"

namespace {

using namespace inkova;

// Imports axes from a hand-filled record and checks which attribute values reach the graph
// library. Record is installed as the import's setter, so a Set is first written to Log() and then
// passed on to the real object; Values() picks one id's values out of that log. The log is static
// and outlives a test, which is why Build clears it before importing. An imported axis is looked
// up again by its slot with FindRWGAxis, and SetRWGAxisLine is then tried on such an axis.
struct Set {
  WORD id;
  DWORD value;
};
std::vector<Set>& Log() {
  static std::vector<Set> log;
  return log;
}
// The log keeps a value only as a DWORD, so a text passed by pointer cannot be compared there; the
// title test reads 0x400 back from the axis instead.
GPVALUE Record(HGLOBAL object, WORD id, GPVALUE value) {
  Log().push_back({id, DWORD(value)});
  return GPSETOBJECTATTRIBUTEDIRECT(object, id, value);
}
// The values one id was set to, in order.
std::vector<DWORD> Values(WORD id) {
  std::vector<DWORD> v;
  for (const Set& s : Log())
    if (s.id == id) v.push_back(s.value);
  return v;
}

void Put(BYTE* p, int v) {
  p[0] = BYTE(v & 0xFF);
  p[1] = BYTE((v >> 8) & 0xFF);
}

class RWGAxisTest : public ::testing::Test {
 protected:
  // The graph becomes the page's child here and is not deleted on its own; TearDown deletes only
  // the page, after the axis nodes are freed.
  void SetUp() override {
    page_ = GPCREATEPAGE(HWND(), "Page");
    ASSERT_TRUE(page_);
    graph_ = GPCREATEGRAPH(page_);
    ASSERT_TRUE(graph_);
    ASSERT_EQ(GPSETOBJECTATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPVALUE(WORD(graph_))), 0u);
    im_.set = Record;
    im_.page = page_;
    im_.graph = graph_;
  }
  void TearDown() override {
    FreeRWGAxes(im_);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
  }
  WORD Build(WORD slot = 1) {
    Log().clear();
    return ImportRWGAxis(im_, a_, slot);
  }
  HGLOBAL page_ = HGLOBAL(), graph_ = HGLOBAL();
  RWGImport im_;
  BYTE a_[360] = {};
};

TEST_F(RWGAxisTest, KindsAndScaleCodes) {
  // Indexed by kind. Kind 5 has no entry and must leave the loop through the continue before this
  // table is read.
  const WORD orientations[] = {1, 2, 1, 2, 3};
  for (BYTE kind = 0; kind < 6; ++kind)
    for (WORD scale = 0; scale < 6; ++scale) {
      a_[25] = kind;
      Put(a_ + 28, scale);
      // Scale stays below 8, so kind * 8 + scale is a different slot for each pair (kind 2, scale
      // 3 is slot 19) and a refused pair cannot find an earlier axis.
      WORD r = Build(WORD(kind * 8 + scale));
      if (kind > 4 || scale > 4) {
        EXPECT_EQ(r, kRWGUnknownKind) << int(kind) << "," << scale;
        EXPECT_EQ(Values(0x402).size(), 0u);
        EXPECT_FALSE(FindRWGAxis(im_, WORD(kind * 8 + scale)));
        continue;
      }
      ASSERT_EQ(r, 0) << int(kind) << "," << scale;
      EXPECT_EQ(Values(0x402), std::vector<DWORD>{orientations[kind]});
      EXPECT_EQ(Values(0x401), std::vector<DWORD>{DWORD(scale + 1)});
      EXPECT_EQ(Values(0x40A), (std::vector<DWORD>{1, 2, 3})) << "the three parts in order";
      RWGAxisNode* node = FindRWGAxis(im_, WORD(kind * 8 + scale));
      ASSERT_TRUE(node);
      EXPECT_EQ(node->orientation, orientations[kind]);
      EXPECT_EQ(GPGETOBJECTTYPE(node->axis), GPOT_AXIS);
    }
}

TEST_F(RWGAxisTest, TickFlagsAsBits) {
  struct Case {
    int w200, w202;
    BYTE shown, high, inside, outside;
    DWORD flags;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0, 0, 0x110},
      {2, 0, 0, 0, 0, 0, 0x410},
      {0, 1, 0, 0, 0, 0, 0x220},
      {3, 3, 0, 0, 0, 0, 0xF30},
      {0, 0, 1, 0, 0, 0, 0x0C},
      {0, 0, 1, 1, 1, 1, 0x000100CC},
      {0, 0, 0, 1, 1, 1, 0},  // the options count only for shown ticks
  };
  // Bits add up: word 200 gives 0x110 for 1 and 0x410 for 2, and 3 in both words gives 0xF30.
  // Shown ticks add 0x0C, and their three options a further 0x000100C0.
  for (const Case& c : cases) {
    // The second half of the previous round left its values at 222 to 230, so the whole record is
    // cleared.
    std::memset(a_, 0, sizeof a_);
    Put(a_ + 200, c.w200);
    Put(a_ + 202, c.w202);
    a_[204] = c.shown;
    a_[206] = c.high;
    a_[207] = c.inside;
    a_[208] = c.outside;
    // The minor flags from their own fields, here left clear.
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Values(0x410), std::vector<DWORD>{c.flags}) << c.w200 << "," << c.w202;
    EXPECT_EQ(Values(0x411), std::vector<DWORD>{0});
    // The minor ticks use the same layout 22 bytes further on. The words must be copied before the
    // major fields are cleared below.
    std::memcpy(a_ + 222, a_ + 200, 4);
    a_[226] = c.shown;
    a_[228] = c.high;
    a_[229] = c.inside;
    a_[230] = c.outside;
    std::memset(a_ + 200, 0, 9);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Values(0x411), std::vector<DWORD>{c.flags});
    EXPECT_EQ(Values(0x410), std::vector<DWORD>{0});
  }
}

TEST_F(RWGAxisTest, ScaleDependentSetsAndTheTitle) {
  std::strcpy(reinterpret_cast<char*>(a_), "Time");
  std::strcpy(reinterpret_cast<char*>(a_ + 302), " (s)");
  Put(a_ + 28, 3);  // probit: 0x409 is a number
  Put(a_ + 56, 5);
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(Values(0x409), std::vector<DWORD>{3});
  char title[64] = {};
  GPGETOBJECTATTRIBUTEDIRECT(FindRWGAxis(im_, 1)->axis, 0x400, title);
  EXPECT_STREQ(title, "Time (s)");

  const struct {
    WORD code;
    DWORD ticks;
  } logs[] = {{0, 0}, {1, 0x80}, {5, 0x808}, {7, 0x880}, {3, 0x888}, {4, 0x88A}, {9, 0xAAAA}, {2, 0}};
  Put(a_ + 28, 1);
  // The record is reused from code to code. The last one, 2, expects 0 right after 0xAAAA, so no
  // flags may carry over, and 0x42F is set once even when it is 0.
  for (const auto& l : logs) {
    Put(a_ + 84, l.code);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(Values(0x42F), std::vector<DWORD>{l.ticks}) << l.code;
    EXPECT_TRUE(Values(0x409).empty());
  }
}

TEST_F(RWGAxisTest, AnAxisThatCannotBeListedStaysOnItsGraph) {
  {
    w16::testing::MemoryFaults faults;
    // The limit is one byte below the node's size, so the node's own allocation is the one
    // refused. The block ends the fault before the checks that follow.
    faults.FailAbove(sizeof(RWGAxisNode) - 1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(Build(7), kRWGNoAxisNode);
  }
  EXPECT_FALSE(FindRWGAxis(im_, 7));
  EXPECT_FALSE(Values(0x402).empty()) << "the axis was built";
}

TEST_F(RWGAxisTest, AxisLinePartsShownOrHidden) {
  ASSERT_EQ(Build(), 0);
  HGLOBAL axis = FindRWGAxis(im_, 1)->axis;
  const BYTE block[4] = {5, 2, 0x00, 0x40};  // style 4, colour 2, width 16384
  Log().clear();
  // A hidden part makes one Set, the base plus 2: 16 + 2 = 18. The shown part below gives the base
  // plus 1, 32 + 1 = 33, then selects part 5 before its style, width and colour.
  SetRWGAxisLine(im_, axis, 0, 4, 16, block);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].id, 0x403);
  EXPECT_EQ(Log()[0].value, 18u);
  Log().clear();
  SetRWGAxisLine(im_, axis, 1, 5, 32, block);
  const std::vector<std::pair<WORD, DWORD>> want = {
      {0x403, 33}, {0x40A, 5}, {0x602, 4}, {0x601, 10000}, {0x606, 0x99}};
  ASSERT_EQ(Log().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(Log()[i].id, want[i].first) << i;
    EXPECT_EQ(Log()[i].value, want[i].second) << i;
  }
}

}  // namespace
