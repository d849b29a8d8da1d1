/*
 * Gives each test a real page and the library's own type entries, then checks that deleting the
 * page brings the global block count back to its start. NewGraph makes its graph a child of the
 * page, while plots and axes come back loose, for the test to attach or delete.
 */
#include "graph_fixture.h"

#include <cstring>

#include "../src/list_keys.h"
#include "../src/testing_seams.h"

void GraphTest::SetUp() {
  LorvaTest::SetUp();
  lorva::testing::RestoreTypeEntries();
  // Counted before the page is made, so that the page's own blocks are part of the check.
  blocksBefore_ = LiveGlobalBlocks();
  page_ = GPCREATEPAGE(HWND(), "Graphs");
  ASSERT_TRUE(page_);
}

void GraphTest::TearDown() {
  if (page_) {
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    EXPECT_EQ(LiveGlobalBlocks(), blocksBefore_) << "the page took every object with it";
  }
  LorvaTest::TearDown();
}

std::string GraphTest::Text(HGLOBAL h, WORD id) {
  char text[514] = "";
  Get(h, id, text);
  // The last byte is forced to zero, so the text ends inside the buffer even if the Get filled it.
  text[513] = 0;
  return text;
}

HGLOBAL GraphTest::NewGraph() {
  HGLOBAL g = GPCREATEGRAPH(page_);
  EXPECT_TRUE(g);
  EXPECT_EQ(Set(page_, SPA_ADDCHILD, GPWord(g)), 0);
  return g;
}

HGLOBAL GraphTest::NewPlot() {
  HGLOBAL p = GPCREATEPLOT(page_);
  EXPECT_TRUE(p);
  return p;
}

HGLOBAL GraphTest::NewAxis() {
  HGLOBAL a = GPCREATEAXIS(page_);
  EXPECT_TRUE(a);
  return a;
}

GPGraphRecord GraphTest::GraphRec(HGLOBAL h) const {
  GPGraphRecord out = {};
  GPObjectLock rec(h);
  // Another type, or a failed lock, leaves the result all zeroes.
  if (rec && rec->type == GPOT_GRAPH) std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
  return out;
}

GPPlotRecord GraphTest::PlotRec(HGLOBAL h) const {
  GPPlotRecord out = {};
  GPObjectLock rec(h);
  if (rec && rec->type == GPOT_PLOT) std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
  return out;
}

std::vector<WORD> GraphTest::Keys(HLOCAL list) { return GPListKeys(list); }
