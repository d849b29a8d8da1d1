// A page's children: adding and removing, the current graph and object,
// the selection and its notifications, lookups, alignment and duplicates.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include <algorithm>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

// Builds small pages and checks that the child list, the current graph and object, and the
// selection stay in step when children come and go. Get and Set wrap the page attribute calls, and
// results are read back through other attributes, so that a change is seen from more than one
// side. Child makes an object and adds it, List reads the order back, and Notified filters the
// selection messages out of the render log. That log only grows until it is cleared, so a test
// clears it right before the action it wants to watch.
GPVALUE Get(HGLOBAL h, WORD id, LPVOID arg = nullptr) { return GPGETPAGEATTRIBUTEDIRECT(h, id, arg); }
GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETPAGEATTRIBUTEDIRECT(h, id, v); }
// The getter has one pointer argument for addresses and plain numbers alike. The step through
// LONG_PTR widens the number with its sign, so -1 stays -1.
LPVOID Arg(LONG n) { return reinterpret_cast<LPVOID>(static_cast<LONG_PTR>(n)); }
// Tells a freed block from one that was only taken out of the page, whose handle is still valid.
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

class PageChildren : public LorvaTest {
 protected:
  // The types go in before the page is made, because making a page already creates an object of
  // another type, its label.
  void SetUp() override {
    LorvaTest::SetUp();
    testtypes::Install(true);
    page = GPCREATEPAGE(HWND(), nullptr);
  }
  // Adding also makes the child current, so the last graph and the last other object made here are
  // the current ones. A refused add is recorded as a failure, but the handle is returned all the
  // same.
  HGLOBAL Child(WORD type) {
    HGLOBAL h = Make(type, page);
    EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(h)), 0);
    return h;
  }
  WORD Current(WORD type) { return GPWord(GPResolveCurrent(page, type)); }
  // Counts up until the page answers 0, which is what a position past the end gives and what no
  // child's handle can be. The order is back to front.
  std::vector<WORD> List() {
    std::vector<WORD> out;
    for (LONG i = 0;; ++i) {
      WORD k = WORD(Get(page, SPA_CHILDBYINDEX, Arg(i)));
      if (!k) return out;
      out.push_back(k);
    }
  }
  // The handles of the selection notifications since the log was cleared.
  std::vector<WORD> Notified() {
    std::vector<WORD> out;
    // The extra value packs the message kind in its high word and the handle in its low word. A
    // handle of 0 says that the selection was cleared.
    for (const auto& call : RenderLog())
      if (call.name == "GPNotifyPageSubscribers" && HIWORD(DWORD(call.extra)) == GPN_SELECTION)
        out.push_back(LOWORD(DWORD(call.extra)));
    return out;
  }
  HGLOBAL page;
};

TEST_F(PageChildren, AddingMakesCurrentAndAPlotJoinsTheCurrentGraph) {
  HGLOBAL graph = Child(GPOT_GRAPH);
  HGLOBAL text = Child(GPOT_LINE);
  // Current graph and current object are separate slots: the line added last did not displace the
  // graph.
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(graph));
  EXPECT_EQ(Current(GPOT_CORE), GPWord(text));
  EXPECT_EQ(Header(text).hOwner, GPWord(page));
  EXPECT_EQ(Header(text).hPage, GPWord(page));

  HGLOBAL plot = Make(GPOT_PLOT, page);
  // Cleared after Make, so that the notes come from the adding alone.
  ownerNotes().clear();
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(plot)), 0);
  EXPECT_EQ(Current(GPOT_PLOT), GPWord(plot)) << "the graph's current plot";
  EXPECT_EQ(Header(plot).hOwner, GPWord(graph));
  bool added = false, current = false;
  // The two notes are looked for in any order and among others, so further notes do not break the
  // test.
  for (const OwnerNote& n : ownerNotes()) {
    added |= n.owner == GPWord(graph) && n.attr == 0x202 && n.child == GPWord(plot);
    current |= n.owner == GPWord(graph) && n.attr == 0x24B && n.child == GPWord(plot);
  }
  EXPECT_TRUE(added);
  EXPECT_TRUE(current);
  // The graph took the plot, so the page let it go: it is in one list only
  // and is deleted once.
  EXPECT_EQ(List(), (std::vector<WORD>{GPWord(graph), GPWord(text)}));
  // Gives the test graph a fresh list and puts the plot in by hand, so that cleaning reaches the
  // plot through the graph. The temporary lock ends with this statement, before AppendChild uses
  // the graph.
  GPObjectLock(graph).as<TestRecord>()->children = HLOCAL();
  testtypes::AppendChild(graph, plot);
  // If the page still listed the plot too, a second deletion would be tried on a dead handle.
  EXPECT_EQ(GPCLEANPAGE(page), 0);
  EXPECT_TRUE(Dead(plot));
  EXPECT_TRUE(boxes().empty());
}

// GPERR_BADTYPE answers handles that are no live object, GPERR_BADVALUE live objects that cannot
// be taken or are not there. 0 is accepted and does nothing.
TEST_F(PageChildren, BadChildrenAreRefused) {
  HGLOBAL line = Child(GPOT_LINE);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(line)), GPERR_BADVALUE) << "already a child";
  HGLOBAL dead = Make(GPOT_LINE, page);
  GPDELETEOBJECTDIRECT(dead);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(dead)), GPERR_BADTYPE);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, 0x7777), GPERR_BADTYPE);
  HGLOBAL other = GPCREATEPAGE(HWND(), nullptr);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(other)), GPERR_BADVALUE) << "no page in a page";
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(page)), GPERR_BADVALUE);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, 0), 0);
  // None of the refused calls changed the list.
  EXPECT_EQ(List(), std::vector<WORD>{GPWord(line)});
  EXPECT_EQ(Set(page, SPA_REMOVECHILD, GPWord(Make(GPOT_LINE))), GPERR_BADVALUE);
  EXPECT_TRUE(boxes().empty());

  w16::testing::MemoryFaults faults;
  faults.FailNth(1, w16::testing::FaultHeap::Local);
  HGLOBAL late = Make(GPOT_LINE, page);
  // Armed again after Make, so that the allocation that fails is the first one made while adding,
  // whatever Make used before.
  faults.FailNth(1, w16::testing::FaultHeap::Local);
  EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(late)), GPERR_NOMEMORY);
  faults.Clear();
  // Refusals above are silent, but running out of memory is reported.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Set Page");
}

// The children stand as graph, line, graph. Child positions count all of them and graph positions
// only graphs, so g2 is child 2 but graph 1.
TEST_F(PageChildren, LookupsByPositionAndName) {
  HGLOBAL g1 = Child(GPOT_GRAPH), line = Child(GPOT_LINE), g2 = Child(GPOT_GRAPH);
  GPSETOBJECTATTRIBUTEDIRECT(g2, 0x200, reinterpret_cast<GPVALUE>("Second"));
  EXPECT_EQ(Get(page, SPA_CHILDBYINDEX, Arg(0)), GPWord(g1)) << "the backmost";
  EXPECT_EQ(Get(page, SPA_CHILDBYINDEX, Arg(3)), 0);
  EXPECT_EQ(Get(page, SPA_CHILDBYINDEX, Arg(-1)), 0);
  EXPECT_EQ(Get(page, SPA_INDEXOFCHILD, Arg(GPWord(line))), 1);
  HGLOBAL elsewhere = Make(GPOT_LINE, GPCREATEPAGE(HWND(), nullptr));
  // A missing child cannot answer 0, since 0 is the position of the backmost child.
  EXPECT_EQ(Get(page, SPA_INDEXOFCHILD, Arg(GPWord(elsewhere))), GPVALUE(0xFFFFFFFFu));
  EXPECT_EQ(Get(page, SPA_GRAPHBYINDEX, Arg(1)), GPWord(g2));
  EXPECT_EQ(Get(page, SPA_GRAPHBYINDEX, Arg(2)), 0);
  EXPECT_EQ(Get(page, SPA_GRAPHBYNAME, const_cast<char*>("Second")), GPWord(g2));
  EXPECT_EQ(Get(page, SPA_GRAPHBYNAME, const_cast<char*>("second")), 0) << "case counts";
  EXPECT_EQ(Get(page, SPA_GRAPHBYNAME), GPERR_BADVALUE);

  // Used with Set, the same two ids choose the current graph; a lookup that fails leaves the
  // choice as it was.
  EXPECT_EQ(Set(page, SPA_GRAPHBYINDEX, 0), 0);
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(g1));
  EXPECT_EQ(Set(page, SPA_GRAPHBYNAME, reinterpret_cast<GPVALUE>("Second")), 0);
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(g2));
  EXPECT_EQ(Set(page, SPA_GRAPHBYNAME, reinterpret_cast<GPVALUE>("None")), GPERR_BADVALUE);
  EXPECT_EQ(Set(page, SPA_GRAPHBYINDEX, 5), GPERR_BADVALUE);
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(g2)) << "only index 0 clears it";
  EXPECT_EQ(Get(page, SPA_CHILDLIST), GPVALUE(static_cast<WORD>(GPObjectLock(page).as<GPPageRecord>()->hChildren)));

  GPSETOBJECTATTRIBUTEDIRECT(page, SOA_USERDATA, 0x77);
  // The page's user data reaches the callback as its last argument. The callback returns 0 to go
  // on; another value ends the walk and becomes the result. The plus sign at the calls turns the
  // lambda into a plain function pointer.
  auto collect = [](HGLOBAL, WORD, WORD, LONG_PTR user) -> GPVALUE { return user == 0x77 ? 0 : 1; };
  EXPECT_EQ(Set(page, SPA_CHILDREN, reinterpret_cast<GPVALUE>(+collect)), 0) << "every child, user 0x77";
  auto stopAtLine = [](HGLOBAL child, WORD, WORD, LONG_PTR) -> GPVALUE {
    return GPGETOBJECTTYPE(child) == GPOT_LINE ? 9 : 0;
  };
  EXPECT_EQ(Set(page, SPA_CHILDREN, reinterpret_cast<GPVALUE>(+stopAtLine)), 9);
  // The same callback never sees the line here, so the walk runs to its end and gives 0.
  EXPECT_EQ(Set(page, SPA_ENUMGRAPHS, reinterpret_cast<GPVALUE>(+stopAtLine)), 0) << "graphs only";
  EXPECT_EQ(Get(page, SPA_ENUMGRAPHS, reinterpret_cast<LPVOID>(+stopAtLine)), 0);
}

TEST_F(PageChildren, RemovingTheCurrentGraphPicksTheNextOne) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  HGLOBAL g1 = Child(GPOT_GRAPH), g2 = Child(GPOT_GRAPH);
  // g2 was added last and is current, so g1 has to be chosen first for the removal to hit the
  // current graph.
  Set(page, SPA_CURRENT, GPWord(g1));
  w16::testing::DebugCapture debug;
  // 0 stands for the current graph. With g1 gone, g2 is the one left to take its place.
  EXPECT_EQ(Set(page, SPA_REMOVEGRAPH, 0), 0);
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(g2));
  EXPECT_NE(debug.text().find("Deleting current graph; must select another graph"), std::string::npos);
  EXPECT_FALSE(Dead(g1)) << "removed, not deleted";
  EXPECT_EQ(Header(g1).wFlags & GPF_DIRTY, GPF_DIRTY) << "marked for when it is shown again";
  // g1 is still alive but no longer a child, and that is what counts.
  EXPECT_EQ(Set(page, SPA_REMOVEGRAPH, GPWord(g1)), GPERR_BADVALUE);
  EXPECT_EQ(Set(page, SPA_REMOVEGRAPH, 0), 0);
  EXPECT_EQ(Current(GPOT_GRAPH), 0) << "the only graph gone";
  EXPECT_EQ(Set(page, SPA_DELETEGRAPH, 0), GPERR_BADVALUE) << "no current graph";
}

TEST_F(PageChildren, RemovingTheCurrentObjectLeavesTheGraphCurrent) {
  HGLOBAL graph = Child(GPOT_GRAPH);
  HGLOBAL line = Child(GPOT_LINE);
  HGLOBAL other = Child(GPOT_SOLID);
  EXPECT_EQ(Current(GPOT_CORE), GPWord(other));
  EXPECT_EQ(Set(page, SPA_REMOVECHILD, 0), 0) << "0 is the current object";
  // After the solid goes, graph and line remain. Only the first remaining child is looked at, and
  // a graph does not go into the object slot, so the slot is empty although the line is there.
  EXPECT_EQ(Current(GPOT_CORE), 0) << "the first remaining child is the graph";
  EXPECT_EQ(Current(GPOT_GRAPH), GPWord(graph));
  Set(page, SPA_CURRENT, GPWord(line));
  // Deleting takes the child out of the list and frees it, where SPA_REMOVECHILD only takes it
  // out.
  EXPECT_EQ(Set(page, SPA_DELETECHILD, GPWord(line)), 0);
  EXPECT_TRUE(Dead(line));
  EXPECT_EQ(List(), std::vector<WORD>{GPWord(graph)});
}

TEST_F(PageChildren, SelectionChangesAreNotified) {
  HGLOBAL a = Child(GPOT_LINE), b = Child(GPOT_SOLID), graph = Child(GPOT_GRAPH);
  lorva::testing::ClearRenderLog();
  Set(page, SPA_SELECTADD, GPWord(a));
  Set(page, SPA_SELECTADD, GPWord(b));
  // One message for each object added, in the order of adding.
  EXPECT_EQ(Notified(), (std::vector<WORD>{GPWord(a), GPWord(b)}));
  EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 2);
  // The main selected object is the one added last.
  EXPECT_EQ(Get(page, SPA_SELECTION), GPWord(b));
  EXPECT_EQ(Get(page, SPA_SELECTONLY), GPWord(b));

  Set(page, SPA_DESELECT, GPWord(b));
  EXPECT_EQ(Get(page, SPA_SELECTION), GPWord(a)) << "the first still selected";
  Set(page, SPA_SELECTADD, GPWord(b));
  lorva::testing::ClearRenderLog();
  // 0 deselects everything, with a single message and not one per object.
  Set(page, SPA_DESELECT, 0);
  EXPECT_EQ(Notified(), std::vector<WORD>{0});
  EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 0);
  EXPECT_EQ(Get(page, SPA_SELECTION), 0);
  EXPECT_EQ(Get(page, SPA_SELECTONLY), 0);

  lorva::testing::ClearRenderLog();
  Set(page, SPA_SELECTONLY, GPWord(graph));
  // Selecting one object alone first clears the old selection, which sends 0, and then selects the
  // new one.
  EXPECT_EQ(Notified(), (std::vector<WORD>{0, GPWord(graph)}));
  EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 1);

  // What the page does not hold (the page itself, a free object) is not
  // selected: the old selection goes and nothing takes its place.
  HGLOBAL stray = GPCreateTypedObject(HGLOBAL(), GPOT_LINE, HGLOBAL(), 0);
  for (HGLOBAL h : {page, stray}) {
    // Selected anew in each round, because the refused call below empties the selection.
    Set(page, SPA_SELECTONLY, GPWord(graph));
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(Set(page, SPA_SELECTONLY, GPWord(h)), GPERR_BADVALUE);
    EXPECT_EQ(Notified(), std::vector<WORD>{0});
    EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 0);
    EXPECT_EQ(Get(page, SPA_SELECTION), 0);
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(Set(page, SPA_SELECTADD, GPWord(h)), GPERR_BADVALUE);
    // A refused addition sends no message, unlike the refused SPA_SELECTONLY above, which had
    // already cleared the old selection.
    EXPECT_TRUE(Notified().empty());
    EXPECT_EQ(Get(page, SPA_SELECTION), 0);
  }
  // The stray object belongs to no page, so the test deletes it itself.
  GPDELETEOBJECTDIRECT(stray);
  Set(page, SPA_SELECTONLY, GPWord(graph));
  // The main object can be set to a child outside the selection: only the graph is selected at
  // this point.
  Set(page, SPA_SELECTION, GPWord(a));
  EXPECT_EQ(Get(page, SPA_SELECTION), GPWord(a));
  Set(page, SPA_SELECTION, GPWord(Make(GPOT_LINE, page)));
  EXPECT_EQ(Get(page, SPA_SELECTION), GPWord(a)) << "only a child is taken";
  Set(page, SPA_CURRENT, Get(page, SPA_LABEL));
  EXPECT_NE(Current(GPOT_CORE), WORD(Get(page, SPA_LABEL))) << "the label is no child";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PageChildren, RemoveAllGraphsKeepsTheOtherChildren) {
  HGLOBAL g1 = Child(GPOT_GRAPH), line = Child(GPOT_LINE), g2 = Child(GPOT_GRAPH);
  // 2 deletes only the graphs, whereas 0 further down goes for all the children.
  EXPECT_EQ(Set(page, SPA_REMOVEALL, 2), 0);
  EXPECT_TRUE(Dead(g1));
  EXPECT_TRUE(Dead(g2));
  EXPECT_EQ(List(), std::vector<WORD>{GPWord(line)});
  Child(GPOT_SOLID);
  HGLOBAL stuck = Make(GPOT_SYMBOL, page);
  // Makes this object refuse its own deletion with an error.
  SetField(stuck, [](TestRecord& r) { r.failDelete = GPERR_BADVALUE; });
  Set(page, SPA_ADDCHILD, GPWord(stuck));
  // The line and the solid come before the stuck one in the list. The refusal ends the walk but is
  // not passed on as an error.
  EXPECT_EQ(Set(page, SPA_REMOVEALL, 0), 0) << "ends at the child that cannot be deleted";
  EXPECT_FALSE(Dead(stuck));
  // With the stuck child still there, a repeated call comes back as well and does not loop on it.
  EXPECT_EQ(Set(page, SPA_REMOVEALL, 0), 0);
}

TEST_F(PageChildren, AlignToPageCentresTheSelectionVertically) {
  std::vector<HGLOBAL> kids = {Child(GPOT_LINE), Child(GPOT_SOLID), Child(GPOT_LINE)};
  short top = 100;
  for (HGLOBAL k : kids) {
    // Tops are 100, 1100 and 2100, each object 40 high. The y axis points up, so the top is the
    // larger number.
    SetExtent(k, {0, top, 50, short(top - 40)});
    Set(page, SPA_SELECTADD, GPWord(k));
    top = short(top + 1000);
  }
  Set(page, SPA_ALIGNTOPAGE, 0x20);
  for (HGLOBAL k : kids) {
    // Each object is centred by itself on the page's middle at 0, so 40 high gives 20 and -20
    // whatever the top was before. They are not moved as one group.
    EXPECT_EQ(Extent(k).top, 20);
    EXPECT_EQ(Extent(k).bottom, -20);
  }
  EXPECT_EQ(Set(page, SPA_ALIGNTOPAGE, 0x40), 0);
  // Against the selection's own bounds: the left edges meet the leftmost.
  SetExtent(kids[1], {-300, 10, -200, 0});
  Set(page, SPA_ALIGNSELECTION, 1);
  // The other two start at left 0 and move to the left edge of the one at -300.
  for (HGLOBAL k : kids) EXPECT_EQ(Extent(k).left, -300);
}

TEST_F(PageChildren, DuplicateAddsACopyThatBecomesCurrent) {
  HGLOBAL line = Child(GPOT_LINE);
  SetExtent(line, {1, 2, 3, 4});
  EXPECT_EQ(Set(page, SPA_DUPLICATE, GPWord(line)), 0);
  std::vector<WORD> kids = List();
  ASSERT_EQ(kids.size(), 2u);
  // The copy goes to the end of the list and becomes the current object, like any added child.
  EXPECT_EQ(Current(GPOT_CORE), kids[1]);
  EXPECT_EQ(Extent(GPHandle(kids[1])).right, 3);
  GPDELETEOBJECTDIRECT(line);
  EXPECT_EQ(Set(page, SPA_DUPLICATE, GPWord(line)), GPERR_BADTYPE);
  // Unlike adding a page, which gives GPERR_BADVALUE, trying to duplicate one gives GPERR_CORRUPT.
  EXPECT_EQ(Set(page, SPA_DUPLICATE, GPWord(GPCREATEPAGE(HWND(), nullptr))), GPERR_CORRUPT);

  // A copy the page cannot hold is deleted again.
  int before = LiveGlobalBlocks();
  w16::testing::MemoryFaults faults;
  // Only the local heap fails, so the copy's global block can be made while the page's list cannot
  // take it.
  faults.FailNth(1, w16::testing::FaultHeap::Local);
  EXPECT_EQ(Set(page, SPA_DUPLICATE, kids[1]), GPERR_NOMEMORY);
  faults.Clear();
  // The same count as before shows that the copy did not stay behind without an owner.
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

TEST_F(PageChildren, DiscardDeletesWhatMayBeDeleted) {
  HGLOBAL line = Child(GPOT_LINE);
  Set(page, SPA_SELECTONLY, GPWord(line));
  EXPECT_EQ(Set(page, SPA_DISCARD, GPWord(line)), 0);
  EXPECT_TRUE(Dead(line));
  EXPECT_EQ(Get(page, SPA_SELECTION), 0);
  // With its last child gone the page has no list at all, not an empty one.
  EXPECT_EQ(Get(page, SPA_CHILDLIST), 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PageChildren, SelectionDrawingGoesToTheSelectedChildren) {
  HGLOBAL a = Child(GPOT_LINE), b = Child(GPOT_LINE);
  // A third line that is current but not selected; it must not be drawn below.
  Child(GPOT_LINE);
  Set(page, SPA_SELECTADD, GPWord(a));
  Set(page, SPA_SELECTADD, GPWord(b));
  lorva::testing::ClearRenderLog();
  // A context without a DC: the handles are asked for, nothing is drawn.
  GPDrawContext* context = GPCreateDrawContextForDC(HDC());
  ASSERT_TRUE(context);
  Set(page, SOA_DRAWHANDLES, reinterpret_cast<GPVALUE>(context));
  // Can go right away, since the handles are asked for during the Set above.
  GPDestroyDrawContext(context);
  std::vector<std::pair<WORD, GPVALUE>> drawn;
  for (const auto& call : RenderLog())
    if (call.name == "GPDrawRectHandles") drawn.push_back({call.handle, call.value});
  // Two selected children give two calls, and the main selected one gets two more.
  ASSERT_EQ(drawn.size(), 4u) << "both, then the selected object twice more";
  EXPECT_EQ(drawn[3].second, TRUE) << "it ends filled";

  Set(page, SOA_GRABHANDLE, GPH_TOPLEFT);
  EXPECT_EQ(Header(a).wGrab, GPH_TOPLEFT);
  POINT16 by = {5, 5};
  Set(page, SOA_DRAG, reinterpret_cast<GPVALUE>(&by));
  // The drag moves both selected lines, seen on a different side of each.
  EXPECT_EQ(Extent(a).left, 5);
  EXPECT_EQ(Extent(b).top, 5);
  lorva::testing::SetNotifyAnswer(3);
  EXPECT_EQ(Set(page, SOA_NOTIFY, 1), 3) << "the selected object's answer";

  // The page hit test: the last child under the point.
  SetExtent(a, {0, 10, 10, 0});
  SetExtent(b, {0, 10, 10, 0});
  POINT16 pt = {5, 5};
  // Both lines cover the point, so the order decides: b was added later and lies in front.
  EXPECT_EQ(Get(page, SOA_HITTEST, &pt), GPWord(b));
  EXPECT_TRUE(AllUnlocked(made_));
}

}  // namespace
