// The selection of five children brought to the front, sent to the back,
// grouped and ungrouped, and aligned through the page window's messages.
#include <w16/testing/memory_faults.h>

#include <vector>

#include "page_fixture.h"

namespace {

// Drives a page's child list and selection through attribute calls and window messages, then
// checks the resulting order, extents and tool state. Each test starts with a page of five lines
// whose handles stay in children in creation order, so a test can name them by index however the
// page reorders them. Select replaces the selection, the operation runs on it, and Order reads the
// page's list back for comparison with Of. The alignment tests add two solids of their own and
// compare extents instead of order.
class SelectionOrder : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    window = OpenPage();
    page = PageOf(window);
    for (int i = 0; i < 5; ++i) {
      HGLOBAL line = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
      GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(line)));
      children.push_back(GPWord(line));
    }
  }
  std::vector<WORD> Order() const {
    std::vector<WORD> out;
    GPObjectLock rec(page);
    // No count is consulted: the walk goes on until GPChildAt gives 0 for the index past the end.
    for (LONG i = 0;; ++i) {
      WORD c = GPChildAt(rec.as<GPPageRecord>()->hChildren, i);
      if (!c) break;
      out.push_back(c);
    }
    return out;
  }
  void Select(std::initializer_list<int> which) {
    // Clearing first makes this a replacement, and an empty list then simply deselects everything.
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
    for (int i : which) GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, children[i]);
  }
  std::vector<WORD> Of(std::initializer_list<int> which) const {
    std::vector<WORD> out;
    for (int i : which) out.push_back(children[i]);
    return out;
  }
  HWND window{};
  HGLOBAL page{};
  std::vector<WORD> children;
};

}  // namespace

TEST_F(SelectionOrder, BackReversesAndFrontKeepsTheOrder) {
  Select({1, 2});
  // The result is that of putting 1 and then 2 at the head: 1, 0, 2, 3, 4 becomes 2, 1, 0, 3, 4.
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_TOBACK, 0);
  EXPECT_EQ(Order(), Of({2, 1, 0, 3, 4})) << "third, second, first, fourth, fifth";
  Select({2, 0});
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_TOFRONT, 0);
  EXPECT_EQ(Order(), Of({1, 3, 4, 2, 0})) << "drawn last, in the order they had";
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_TOFRONT, 0);
  EXPECT_EQ(Order(), Of({1, 3, 4, 2, 0})) << "nothing selected, nothing moves";
}

TEST_F(SelectionOrder, AChildWhoseNodeCannotBeMadeStaysOnThePage) {
  Select({1, 3});
  for (WORD id : {WORD(SPA_TOFRONT), WORD(SPA_TOBACK)}) {
    // A fresh object for each operation, destroyed at the end of the pass and so before the order
    // is read back.
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    GPSETPAGEATTRIBUTEDIRECT(page, id, 0);
  }
  EXPECT_EQ(Order(), Of({0, 1, 2, 3, 4}));
}

TEST_F(SelectionOrder, GroupAndUngroupGiveTheMembersBackInOrder) {
  // Taken before the bag exists, to be compared once ungrouping has removed it.
  const int globals = LiveGlobalBlocks();
  Select({1, 3});
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_GROUP, 0);
  std::vector<WORD> order = Order();
  // Five children less two members plus one bag. The check is fatal because order[3] is read next.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(std::vector<WORD>(order.begin(), order.begin() + 3), Of({0, 2, 4}));
  const WORD bag = order[3];
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(bag)), GPOT_BAG);
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr), bag) << "the bag is primary";
  EXPECT_TRUE(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(bag), SOA_SELECTED, nullptr));
  {
    // The inner block ends the lock on the bag before ungrouping destroys it.
    GPObjectLock rec(GPHandle(bag));
    HLOCAL members = rec.as<GPBagRecord>()->hMembers;
    EXPECT_EQ(GPChildAt(members, 0), children[1]);
    EXPECT_EQ(GPChildAt(members, 1), children[3]);
  }

  Select({});
  // The bag is not in children, so Select cannot name it by index.
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, bag);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_UNGROUP, 0);
  EXPECT_EQ(Order(), Of({0, 2, 4, 1, 3})) << "the members at the end, in their order";
  // The primary selection passes from the bag to its last member.
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr), children[3]);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(bag)), 0xFFFF) << "the bag is gone";
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "and nothing else";

  Select({});
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_GROUP, 0);
  EXPECT_EQ(Order().size(), 5u) << "nothing selected: no empty bag";
}

// Through the page window's messages: the order operations, an alignment
// to each other and a value that is none.
TEST_F(SelectionOrder, MessagesRunTheOperationsBetweenTheHandles) {
  Select({1, 2});
  SendMessage(window, 0x1417, 0, 0);
  EXPECT_EQ(Order(), Of({2, 1, 0, 3, 4}));
  // The selection outlives the first move, so the same two go to the front. They land as 2, 1, the
  // order they now have on the page, not as 1, 2, the order in which they were selected.
  SendMessage(window, 0x1418, 0, 0);
  EXPECT_EQ(Order(), Of({0, 3, 4, 2, 1}));

  HGLOBAL a = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  HGLOBAL b = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  for (HGLOBAL h : {a, b}) GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(h)));
  // Left, top, right, bottom with y upward, so top is the larger number.
  RECT16 ea{100, 500, 300, 200}, eb{400, 900, 700, 600};
  GPSETOBJECTATTRIBUTEDIRECT(a, SOA_EXTENT, reinterpret_cast<GPVALUE>(&ea));
  GPSETOBJECTATTRIBUTEDIRECT(b, SOA_EXTENT, reinterpret_cast<GPVALUE>(&eb));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPWord(a));
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPWord(b));
  auto extent = [](HGLOBAL h) {
    RECT16 r{};
    GPGETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, &r);
    return r;
  };
  SendMessage(window, 0x1421, 7, 0);  // not an alignment
  EXPECT_EQ(extent(a).left, 100);
  EXPECT_EQ(extent(b).left, 400);
  // The common left edge is the smaller of 100 and 400; b keeps its width of 300 and so ends at
  // 400.
  SendMessage(window, 0x1421, 1, 0);  // left edges, to each other
  EXPECT_EQ(extent(a).left, 100);
  EXPECT_EQ(extent(b).left, 100);
  EXPECT_EQ(extent(b).right, 400) << "moved, not resized";
}

// The six alignments through the window, to each other (the selection's
// bounding rectangle: x 100..700, y 900..200) and to the page (x -4250..4250,
// y 5500..-5500): each object moves, keeps its size, and only along one
// axis. Solid a is x 100..300, y 500..200; solid b x 400..700, y 900..600.
TEST_F(SelectionOrder, SixAlignmentsToEachOtherAndToThePage) {
  HGLOBAL a = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  HGLOBAL b = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
  for (HGLOBAL h : {a, b}) GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(h)));
  const RECT16 ea{100, 500, 300, 200}, eb{400, 900, 700, 600};
  struct Case {
    UINT message;
    WPARAM value;
    short ax, ay, bx, by;  // left and top after
  };
  // Values 1, 2, 3 work on x and 16, 32, 48 on y. Centred on each other, the middle is (100 + 700)
  // / 2 = 400, so a starts at 400 - 100 = 300 and b at 400 - 150 = 250. For 32 the middle is (900
  // + 200) / 2 = 550 and both tops are 550 + 150 = 700. On the page, the right edge gives 4250 -
  // 200 = 4050 for a, and the bottom gives -5500 + 300 = -5200. The last two rows hold values that
  // move nothing.
  const Case cases[] = {
      {0x1421, 1, 100, 500, 100, 900},      {0x1421, 2, 300, 500, 250, 900},
      {0x1421, 3, 500, 500, 400, 900},      {0x1421, 16, 100, 900, 400, 900},
      {0x1421, 32, 100, 700, 400, 700},     {0x1421, 48, 100, 500, 400, 500},
      {0x1422, 1, -4250, 500, -4250, 900},  {0x1422, 2, -100, 500, -150, 900},
      {0x1422, 3, 4050, 500, 3950, 900},    {0x1422, 16, 100, 5500, 400, 5500},
      {0x1422, 32, 100, 150, 400, 150},     {0x1422, 48, 100, -5200, 400, -5200},
      {0x1422, 4, 100, 500, 400, 900},      {0x1421, 0, 100, 500, 400, 900},
  };
  auto extent = [](HGLOBAL h) {
    RECT16 r{};
    GPGETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, &r);
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.message << " " << std::dec << c.value);
    // Every case starts from the same extents, since the one before may have moved the solids.
    GPSETOBJECTATTRIBUTEDIRECT(a, SOA_EXTENT, reinterpret_cast<GPVALUE>(&ea));
    GPSETOBJECTATTRIBUTEDIRECT(b, SOA_EXTENT, reinterpret_cast<GPVALUE>(&eb));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPWord(a));
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, GPWord(b));
    EXPECT_EQ(SendMessage(window, c.message, c.value, 0), 0);
    const RECT16 na = extent(a), nb = extent(b);
    EXPECT_EQ(na.left, c.ax);
    EXPECT_EQ(na.top, c.ay);
    EXPECT_EQ(nb.left, c.bx);
    EXPECT_EQ(nb.top, c.by);
    EXPECT_EQ(na.right - na.left, 200);
    EXPECT_EQ(na.top - na.bottom, 300);
    EXPECT_EQ(nb.right - nb.left, 300);
    EXPECT_EQ(nb.top - nb.bottom, 300);
  }
  // A null window means that no message left the mouse captured.
  EXPECT_EQ(GetCapture(), HWND());
}

// Switching tools empties the selection and gives the default solid the
// shape the rectangle and ellipse tools draw; the current tool again does
// nothing.
TEST_F(SelectionOrder, SwitchingToolsShapesTheDefaultSolidAndDeselects) {
  LPGPPAGEVIEW view = View(window);
  ASSERT_TRUE(view->hDefaultSolid) << "an MDI page window has its default objects";
  auto shape = [&] { return GPGETOBJECTATTRIBUTEDIRECT(view->hDefaultSolid, SOA_SHAPE, nullptr); };
  // Gives the primary object's handle word, or 0 when nothing is selected.
  auto selected = [&] { return GPGETPAGEATTRIBUTEDIRECT(page, SPA_SELECTION, nullptr); };
  Select({1});
  EXPECT_EQ(SendMessage(window, 0x1410, 4, 0), 0);
  EXPECT_EQ(shape(), GPSHAPE_ELLIPSE);
  EXPECT_EQ(selected(), 0) << "deselected";
  // The view stores one less than the message's value: 4 becomes 3 here, and 2 becomes 1 at the
  // end.
  EXPECT_EQ(view->wTool, 3);
  Select({2});
  EXPECT_EQ(SendMessage(window, 0x1410, 4, 0), 0);
  EXPECT_EQ(selected(), children[2]) << "the current tool again: nothing";
  EXPECT_EQ(SendMessage(window, 0x1410, 3, 0), 0);
  // The solid was still an ellipse from value 4, so this is a real change of shape.
  EXPECT_EQ(shape(), GPSHAPE_RECT);
  EXPECT_EQ(SendMessage(window, 0x1410, 2, 0), 0);
  EXPECT_EQ(shape(), GPSHAPE_RECT) << "the line tool leaves it";
  // The error code is in the low word of the result.
  EXPECT_EQ(LOWORD(SendMessage(window, 0x1410, 6, 0)), GPERR_CORRUPT) << "tool 6 refused";
  // Still the line tool, which was sent as 2: a refused value leaves the tool as it was.
  EXPECT_EQ(view->wTool, 1);
}
