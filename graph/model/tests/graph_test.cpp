// Graphs: defaults, view values, selectors and types, the plot and axis
// lists with their current objects, template copies moved onto their own
// axes, the page forms, the ready-made graphs (also failing at every
// allocation), the descriptor tables and a save-and-restore through them.

#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "graph_fixture.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

// One plot on a graph with its X and Y axes, as 0x246 makes it.
struct Tree {
  HGLOBAL graph;
  HGLOBAL plot;
  // The handles of the two axes, kept as words because that is how the attribute Gets answer them.
  WORD x, y;
};

}  // namespace

// Adds helpers that reach a plot's axes through its selector. 0x308 chooses the dimension (1 for
// X, 2 for Y, 3 for Z), and 0x309 then gets or sets the axis of that dimension, so the order of
// the two calls matters.
class GraphTests : public GraphTest {
 protected:
  // Makes a plot through 0x246 and finds it as the graph's current plot, 0x24B. The plot is left
  // with dimension 2 selected, which a test that goes on to use 0x309 has to allow for.
  Tree MakeTree(HGLOBAL graph = HGLOBAL()) {
    if (!graph) graph = NewGraph();
    EXPECT_EQ(Set(graph, 0x246, 1), 0);
    HGLOBAL plot = GPHandle(WORD(Get(graph, 0x24B)));
    Tree t = {graph, plot, 0, 0};
    Set(plot, 0x308, 1);
    t.x = WORD(Get(plot, 0x309));
    Set(plot, 0x308, 2);
    t.y = WORD(Get(plot, 0x309));
    return t;
  }
  // Reads one dimension's axis and puts the old selector back, so that a check does not change
  // which axis the test's next 0x309 call acts on.
  WORD AxisOf(HGLOBAL plot, WORD d) {
    GPVALUE saved = Get(plot, 0x308);
    Set(plot, 0x308, d);
    WORD a = WORD(Get(plot, 0x309));
    Set(plot, 0x308, saved);
    return a;
  }
};

TEST_F(GraphTests, NewGraphReadsBackItsDefaults) {
  int before = LiveGlobalBlocks();
  // The graph is made directly rather than by NewGraph, so it is no child of the page and the test
  // deletes it itself before comparing the block count.
  HGLOBAL g = GPCREATEGRAPH(page_);
  ASSERT_TRUE(g);
  EXPECT_EQ(LiveGlobalBlocks() - before, 7) << "the graph, its title and five frame lines";
  struct Row {
    WORD id;
    LONG expected;
  };
  for (Row row : {Row{0x201, 1}, {0x20A, 1}, {0x244, 2}, {0x230, 1}, {0x231, 0}, {0x232, 0},
                  {0x24D, 1}, {0x204, 0}, {0x205, 0}, {0x206, 0}, {0x24B, 0}, {0x247, 0},
                  {0x210, 0xFFFFFF}, {0x212, 0xFFFFFF}, {0x214, 0xFFFFFF}, {0x216, 0}, {0x21C, 0}})
    EXPECT_EQ(Signed(Get(g, row.id)), row.expected) << std::hex << row.id;
  EXPECT_NE(Get(g, 0x252), 0) << "a title from the start";
  EXPECT_EQ(Text(g, 0x200), "");
  // The size includes the closing zero: 1 for the empty name and, further down, 8 for "Results",
  // although the Set that stored it answered 7.
  EXPECT_EQ(Get(g, 0x200), 1) << "a null buffer asks for the size";
  GPGraphRecord r = GraphRec(g);
  EXPECT_EQ(r.header.rcExtent.left, -2500);
  EXPECT_EQ(r.header.rcExtent.top, 2500);
  EXPECT_EQ(r.header.wHandles, 0xFFFB);
  EXPECT_EQ(r.state3D, 0x000C);
  EXPECT_EQ(Get(GPHandle(r.title), SOA_OWNER), GPWord(g));
  EXPECT_EQ(Get(GPHandle(r.title), 0x503), 250);
  for (WORD line : {r.frameLine1, r.frameLines[0], r.frameLines[3]}) {
    EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(line)), GPOT_LINE);
    EXPECT_EQ(Get(GPHandle(line), SOA_OWNER), GPWord(g));
  }
  // Both edges run from -2500 to 2500, and 2500 - (-2500) = 5000.
  EXPECT_EQ(Get(g, SOA_SIZE), MAKELONG(5000, 5000));
  EXPECT_EQ(SetText(g, 0x200, "Results"), 7);
  EXPECT_EQ(Text(g, 0x200), "Results");
  EXPECT_EQ(Get(g, 0x200), 8);
  EXPECT_TRUE(AllUnlocked({g}));
  EXPECT_EQ(GPDELETEGRAPHDIRECT(g), 0);
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

TEST_F(GraphTests, ViewValuesAreNormalisedClampedAndReadInTenths) {
  HGLOBAL g = NewGraph();
  // Writes a value and reads it straight back. The cast through DWORD passes a negative number as
  // 32 bits, and Signed turns the answer into a signed number again.
  auto read = [&](WORD id, LONG v) {
    Set(g, id, GPVALUE(DWORD(v)));
    return Signed(Get(g, id));
  };
  // A full turn is 3600 tenths, so 3601 becomes 1 and, on the next line, -10 becomes 3590.
  EXPECT_EQ(read(0x204, 3601), read(0x204, 1)) << "normalised before conversion";
  EXPECT_EQ(read(0x204, -10), read(0x204, 3590));
  EXPECT_GE(read(0x204, 2050), 2049);
  EXPECT_LE(read(0x204, 2050), 2050) << "truncated: at most a tenth lower";
  // Unlike 0x204, this angle stops at its limits instead of wrapping: 2500 becomes 1800 and -2500
  // becomes -1800. 0x206 is held between 0 and 1000 in the same way.
  EXPECT_EQ(read(0x205, 2500), 1800);
  EXPECT_EQ(read(0x205, -2500), -1800);
  EXPECT_EQ(read(0x206, 2000), 1000);
  EXPECT_EQ(read(0x206, -5), 0);
  EXPECT_EQ(read(0x206, 200), 200);
  Set(g, 196, GPF_DIRTY);  // clear the marks
  GPGraphRecord before = GraphRec(g);
  Set(g, 0x205, 100);
  GPGraphRecord after = GraphRec(g);
  // Comparing the whole dirty mask with the redraw bit alone shows that a change of view does not
  // ask for validation; the layout flag below records the work still to do.
  EXPECT_EQ(after.header.wFlags & GPF_DIRTY, GPF_NEEDSREDRAW) << "redraw only";
  EXPECT_TRUE(after.state3D & GPGRAPH_LAYOUT3D);
  (void)before;
}

TEST_F(GraphTests, SelectorTypeAndPlanes) {
  Tree t = MakeTree();
  HGLOBAL g = t.graph;
  // The handle of the line the selector points at is kept, to show that another selector value
  // reaches another line.
  WORD first = WORD(Get(g, 0x20B));
  EXPECT_EQ(Set(g, 0x20A, 3), 1);
  WORD third = WORD(Get(g, 0x20B));
  EXPECT_NE(third, first);
  // 6 is out of range, so nothing is selected, and the answer is the selector still in force, 3.
  EXPECT_EQ(Set(g, 0x20A, 6), 3) << "the old selector";
  EXPECT_EQ(Get(g, 0x20A), 3);
  EXPECT_EQ(Get(g, 0x20B), third) << "still the same line";
  EXPECT_EQ(Set(g, 0x601, 40), Set(GPHandle(third), 0x601, 40)) << "line ids reach the selected line";
  EXPECT_EQ(Get(g, 0x601), Get(GPHandle(third), 0x601));

  // Type 9 is refused in the same way: the answer is the current type, 1, and the type stays.
  EXPECT_EQ(Set(g, 0x201, 9), 1) << "the old type";
  EXPECT_EQ(Get(g, 0x201), 1);
  // The parts are read before the change to a pie, because the check is that this value stays as
  // it was.
  DWORD xParts = DWORD(Get(GPHandle(t.x), 0x403));
  EXPECT_EQ(Set(g, 0x201, 3), 1);
  EXPECT_EQ(Get(t.plot, 0x302), 6) << "every plot's tuples get 6";
  EXPECT_EQ(DWORD(Get(GPHandle(t.x), 0x403)), xParts) << "the axes hear nothing for a pie";
  EXPECT_EQ(Get(g, 0x244), 1);
  // Coming from the pie, the answer is the old type, 3. The plot's tuple value goes from 6 to 3,
  // and this time the axes are told, which shows as bit 0x40000 in their parts.
  EXPECT_EQ(Set(g, 0x201, 2), 3);
  EXPECT_EQ(Get(t.plot, 0x302), 3);
  EXPECT_TRUE(DWORD(Get(GPHandle(t.x), 0x403)) & 0x40000) << "3D axes";
  EXPECT_EQ(Get(g, 0x244), 3);

  struct Plane {
    WORD id;
    GPVALUE value;
    LONG read;
  };
  // Values are reduced to what the field holds: 5 written to a flag reads as 1, 0x10003 keeps its
  // low word, 3, and 0xFFFF reads as -1 because the word is signed. The colour 0xFF000000 keeps
  // all 32 bits.
  for (Plane p : {Plane{0x231, 5, 1}, {0x232, 1, 1}, {0x240, 1, 1}, {0x243, 1, 1}, {0x230, 0, 0},
                  {0x212, 0xFF000000, LONG(0xFF000000)}, {0x218, 0x10003, 3}, {0x21E, 0xFFFF, -1}}) {
    Set(g, p.id, p.value);
    EXPECT_EQ(Signed(Get(g, p.id)), p.read) << std::hex << p.id;
  }
  EXPECT_EQ(GraphRec(g).planeFlagsB, 0x27);
}

TEST_F(GraphTests, PlotsAndAxesAreAddedRemovedAndSelected) {
  HGLOBAL g = NewGraph();
  HGLOBAL a = NewPlot(), b = NewPlot(), axis = NewAxis();
  EXPECT_EQ(Set(g, 0x247, 0), 0) << "no plot at 0";
  EXPECT_EQ(Get(g, 0x24B), 0);
  // The list takes plots only, so an axis handle is turned away by its type.
  EXPECT_EQ(Set(g, 0x202, GPWord(axis)), GPERR_BADTYPE);
  EXPECT_EQ(Set(g, 0x202, GPWord(a)), 0);
  EXPECT_EQ(Set(g, 0x202, GPWord(a)), 0) << "twice: nothing more";
  EXPECT_EQ(Keys(GraphRec(g).plots).size(), 1u);
  EXPECT_EQ(Set(g, 0x202, GPWord(b)), 0);
  EXPECT_EQ(Get(g, 0x24B), GPWord(b)) << "the added plot is current";
  EXPECT_EQ(Get(a, SOA_OWNER), GPWord(g));
  // 0x24E looks up a handle and answers its position, counted from 0. The handle itself travels in
  // the pointer argument; b is second in the list, hence 1, and a handle that is no plot of the
  // graph gives -1.
  EXPECT_EQ(Signed(Get(g, 0x24E, LPVOID(uintptr_t(GPWord(b))))), 1);
  EXPECT_EQ(Signed(Get(g, 0x24E, LPVOID(uintptr_t(GPWord(axis))))), -1);

  SetText(a, 0x300, "Same");
  SetText(b, 0x300, "Same");
  // Both plots have the same name, so this also shows that the search begins at the start of the
  // list and not at the current plot, b.
  EXPECT_EQ(SetText(g, 0x249, "Same"), 0);
  EXPECT_EQ(Get(g, 0x24B), GPWord(a)) << "the first in list order";
  EXPECT_EQ(SetText(g, 0x249, "same"), GPERR_BADVALUE) << "names are case-sensitive";
  EXPECT_EQ(Get(g, 0x24B), GPWord(a));
  EXPECT_EQ(Set(g, 0x249, 0), GPERR_BADVALUE);
  EXPECT_EQ(Get(g, 0x249, const_cast<char*>("Same")), GPWord(a));

  EXPECT_EQ(Set(g, 0x20E, GPWord(axis)), 0);
  // The null argument is position 0 here, so the answer is the first axis in the list.
  EXPECT_EQ(Get(g, 0x248, nullptr), GPWord(axis));
  // 0x24C makes current the plot that uses a given axis. The axis is in the graph's list by now,
  // but that alone is not enough.
  EXPECT_EQ(Set(g, 0x24C, GPWord(axis)), GPERR_BADTYPE) << "no plot uses it";
  EXPECT_EQ(Get(g, 0x24B), GPWord(a)) << "current plot unchanged";
  // The axis becomes b's second dimension, and the selector then goes back to 1. Without that
  // step, the later check that 0x24C leaves it on 2 would prove nothing.
  Set(b, 0x308, 2);
  Set(b, 0x309, GPWord(axis));
  Set(b, 0x308, 1);
  EXPECT_EQ(Set(g, 0x24C, GPWord(axis)), 0);
  EXPECT_EQ(Get(g, 0x24B), GPWord(b)) << "the plot that uses it";
  EXPECT_EQ(Get(b, 0x308), 2) << "left on the axis's dimension";
  EXPECT_EQ(GPGETAXISATTRIBUTE(page_, 0x402, nullptr), Get(axis, 0x402)) << "the page's current axis";

  // 0x251 takes a plot out of the list without deleting it, so b stays valid and is deleted by
  // hand at the end. The current plot passes to the one that remains.
  EXPECT_EQ(Set(g, 0x251, GPWord(b)), 0);
  EXPECT_EQ(Get(g, 0x24B), GPWord(a)) << "the other one";
  EXPECT_EQ(Set(g, 0x251, GPWord(b)), GPERR_BADVALUE);
  EXPECT_EQ(Set(g, 0x251, 0), 0) << "0: the current plot";
  EXPECT_EQ(Get(g, 0x24B), 0);
  EXPECT_EQ(Set(g, 0x24B, GPWord(a)), GPERR_BADVALUE) << "not in the list";
  EXPECT_EQ(Set(g, 0x250, 0), GPERR_BADVALUE);
  EXPECT_EQ(Set(g, 0x20F, GPWord(axis)), 0);
  EXPECT_TRUE(GlobalFlags(axis) & GMEM_INVALID_HANDLE) << "deleted";
  EXPECT_EQ(Set(g, 0x202, GPWord(a)), 0);
  // 0x203 also acts on the current plot when given 0, but it deletes the plot as well as removing
  // it.
  EXPECT_EQ(Set(g, 0x203, 0), 0);
  EXPECT_TRUE(GlobalFlags(a) & GMEM_INVALID_HANDLE);
  EXPECT_TRUE(Keys(GraphRec(g).plots).empty());
  GPDELETEPLOTDIRECT(b);
  EXPECT_TRUE(AllUnlocked({g}));
}

TEST_F(GraphTests, CopiedGraphsPlotsPointAtTheCopysAxes) {
  Tree t = MakeTree();
  HGLOBAL second = NewPlot();
  HGLOBAL stray = NewAxis();
  Set(t.graph, 0x202, GPWord(second));
  // The second plot uses the first plot's Y axis as its X and an axis outside the graph as its Y.
  // The copy therefore has to map a shared axis and one it has no counterpart for.
  Set(second, 0x308, 1);
  Set(second, 0x309, t.y);
  Set(second, 0x308, 2);
  Set(second, 0x309, GPWord(stray));  // not in the graph's list
  // Adding the second plot made it current. Going back to the first gives the copy's current plot
  // a known position to match.
  Set(t.graph, 0x24B, GPWord(t.plot));
  SetText(t.graph, 0x200, "Original");

  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_GRAPH, t.graph, 0);
  ASSERT_TRUE(copy);
  GPGraphRecord c = GraphRec(copy);
  std::vector<WORD> plots = Keys(c.plots), axes = Keys(c.axes);
  ASSERT_EQ(plots.size(), 2u);
  ASSERT_EQ(axes.size(), 2u);
  for (WORD a : axes) EXPECT_TRUE(a != t.x && a != t.y);
  // Axes are matched by position in the list: the template's first axis becomes axes[0] and its
  // second axes[1]. The second plot's X, which was t.y, must therefore be axes[1].
  EXPECT_EQ(AxisOf(GPHandle(plots[0]), 1), axes[0]);
  EXPECT_EQ(AxisOf(GPHandle(plots[0]), 2), axes[1]);
  EXPECT_EQ(AxisOf(GPHandle(plots[1]), 1), axes[1]);
  EXPECT_EQ(AxisOf(GPHandle(plots[1]), 2), 0) << "an axis outside the list maps to none";
  EXPECT_EQ(c.currentPlot, plots[0]);
  EXPECT_EQ(Text(copy, 0x200), "Original");
  EXPECT_NE(c.title, GraphRec(t.graph).title);
  EXPECT_EQ(Get(GPHandle(plots[0]), SOA_OWNER), GPWord(copy));
  EXPECT_EQ(AxisOf(t.plot, 1), t.x) << "the template keeps its own";
  EXPECT_EQ(GPDELETEGRAPHDIRECT(copy), 0);
  // The stray axis belongs to no list, so neither graph deletes it. Left alive, it would upset the
  // block count taken in TearDown.
  GPDELETEAXISDIRECT(stray);
}

TEST_F(GraphTests, ACopyFailingAtEachAllocationLeavesNothingAndTheTemplateWhole) {
  Tree t = MakeTree();
  HGLOBAL second = NewPlot();
  Set(t.graph, 0x202, GPWord(second));
  Set(second, 0x306, 0);
  GPGraphRecord templ = GraphRec(t.graph);
  std::vector<WORD> plots = Keys(templ.plots), axes = Keys(templ.axes);
  GPSetUnfinishedWarning(FALSE);
  bool made = false;
  // Each round makes a later global allocation fail. Once n passes the number the copy needs, the
  // copy succeeds and the loop ends; 1000 is only a stop in case that does not happen.
  for (unsigned n = 1; !made && n < 1000; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n);
    int globals = LiveGlobalBlocks(), locals = LiveLocalBlocks();
    w16::testing::MemoryFaults faults;
    faults.FailNth(n, w16::testing::FaultHeap::Global);
    HGLOBAL copy = GPCreateTypedObject(page_, GPOT_GRAPH, t.graph, 0);
    // The fault is lifted before anything else runs, so that only the copy is exposed to it.
    faults.Clear();
    if (copy) {
      made = true;
      EXPECT_EQ(Keys(GraphRec(copy).plots).size(), 2u);
      EXPECT_EQ(GPDELETEGRAPHDIRECT(copy), 0);
    }
    // The same check serves both outcomes, since a copy that succeeded has just been deleted: the
    // counts must be back where this round began.
    EXPECT_EQ(LiveGlobalBlocks(), globals);
    EXPECT_EQ(LiveLocalBlocks(), locals);
  }
  EXPECT_TRUE(made);
  // After all the failed rounds the template must still have its own lists, axes and title, as a
  // copy works from them.
  EXPECT_EQ(Keys(GraphRec(t.graph).plots), plots);
  EXPECT_EQ(Keys(GraphRec(t.graph).axes), axes);
  EXPECT_EQ(AxisOf(t.plot, 1), t.x);
  EXPECT_EQ(GraphRec(t.graph).title, templ.title);
  EXPECT_EQ(Get(second, 0x34C), 2);
}

TEST_F(GraphTests, PageFormsActOnTheCurrentGraphAndPlot) {
  // The page has no graph yet, so the page forms answer 0, and the Set below has nothing to
  // change.
  EXPECT_EQ(GPGETGRAPHATTRIBUTE(page_, 0x201, nullptr), 0) << "no current graph";
  EXPECT_EQ(GPGETPLOTATTRIBUTE(page_, 0x301, nullptr), 0);
  EXPECT_EQ(GPSETGRAPHATTRIBUTE(page_, 0x201, 2), 0);
  Tree t = MakeTree();
  // The answer is the old type, 1, the default of a new graph. The attempt to set 2 before the
  // graph existed left no trace.
  EXPECT_EQ(GPSETGRAPHATTRIBUTE(page_, 0x201, 4), 1);
  EXPECT_EQ(GPGETGRAPHATTRIBUTE(page_, 0x201, nullptr), 4);
  EXPECT_EQ(GPSETPLOTATTRIBUTE(page_, 0x338, 500), 0);
  EXPECT_EQ(GPGETPLOTATTRIBUTE(page_, 0x338, nullptr), 500);
  EXPECT_EQ(Get(t.graph, 0x338), 500) << "plot ids through the graph";
  EXPECT_EQ(Get(t.plot, 0x201), 4) << "graph ids through the plot";
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(t.plot, 0x301, nullptr), 1) << "the dispatch reaches plots";
  qz::testing::ResetModuleState();
  // The typed direct forms do not pass an id on to the related object as the general dispatch
  // does. A plot given to the graph form is reported and answers 0.
  EXPECT_EQ(GPGETGRAPHATTRIBUTEDIRECT(t.plot, 0x201, nullptr), 0);
  EXPECT_EQ(GPSETPLOTATTRIBUTEDIRECT(t.graph, 0x301, 2), 0);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].caption, "Get Graph");
  EXPECT_EQ(boxes()[1].caption, "Set Plot");
  EXPECT_EQ(GPGETGRAPHATTRIBUTEDIRECT(HGLOBAL(), 0x201, nullptr), 0);
  EXPECT_EQ(boxes().size(), 2u) << "null handles are quiet";
  EXPECT_TRUE(AllUnlocked({t.graph, t.plot, page_}));
}

TEST_F(GraphTests, ReadyMadeGraphsOnAPage) {
  // The low word is the family (1 for 2D, 2 for 3D, 3 for pie) and the high word the plot type.
  // Type 5 is refused for family 1 and type 1 for family 2.
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(1, 1)), 0);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(1, 2)), 0);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(3, 0)), 0);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(1, 5)), GPERR_BADVALUE);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(2, 1)), GPERR_BADVALUE);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(2, 6)), 0);
  EXPECT_EQ(Set(page_, SPA_NEWGRAPH, MAKELONG(1, 3)), 0);
  std::vector<std::string> names;
  std::vector<HGLOBAL> graphs;
  {
    // The child list is read while the page is locked, and the lock ends with this block, before
    // the graphs are asked for their names.
    GPObjectLock page(page_);
    for (WORD h : Keys(page.as<GPPageRecord>()->hChildren)) graphs.push_back(GPHandle(h));
  }
  for (HGLOBAL g : graphs) names.push_back(Text(g, 0x200));
  // Refused calls use up a number as well. In 2D, type 5 took 3, so the last graph is number 4; in
  // 3D, the refused type 1 took 1, so the cube is number 2.
  EXPECT_EQ(names, (std::vector<std::string>{"2D Graph 1", "2D Graph 2", "Pie Graph 1", "3D Graph 2",
                                             "2D Graph 4"}))
      << "the counters count every call";

  HGLOBAL flat = graphs[0];
  GPGraphRecord f = GraphRec(flat);
  // The second graph is placed 250 to the right of the default left edge, -2500.
  EXPECT_EQ(GraphRec(graphs[1]).header.rcExtent.left, -2250) << "the page's next placement";
  HGLOBAL plot = GPHandle(f.currentPlot);
  EXPECT_EQ(Text(plot, 0x300), "Plot");
  EXPECT_EQ(Get(plot, 0x319), 3);
  EXPECT_EQ(Get(plot, 0x602), 1) << "line/scatter: no connecting line";
  EXPECT_EQ(Get(plot, 0x303) & 0x10, 0);
  EXPECT_EQ(Text(GPHandle(AxisOf(plot, 1)), 0x400), "X Axis");
  EXPECT_EQ(Text(GPHandle(AxisOf(plot, 2)), 0x400), "Y Axis");
  EXPECT_EQ(Get(GPHandle(AxisOf(plot, 2)), 0x402), 2);
  EXPECT_EQ(Get(GPHandle(GraphRec(graphs[1]).currentPlot), 0x301), 2) << "a bar plot";

  HGLOBAL pie = graphs[2];
  EXPECT_EQ(Get(pie, 0x201), 3);
  EXPECT_EQ(Get(pie, SOA_SHAPE), GPSHAPE_ELLIPSE);
  HGLOBAL wedges = GPHandle(GraphRec(pie).currentPlot);
  EXPECT_EQ(Get(wedges, 0x301), 7);
  EXPECT_EQ(Text(wedges, 0x300), "Pie");
  EXPECT_TRUE(Keys(GraphRec(pie).axes).empty());

  HGLOBAL cube = graphs[3];
  GPGraphRecord c = GraphRec(cube);
  EXPECT_EQ(c.graphType, 2);
  EXPECT_EQ(Get(cube, 0x206), 200);
  EXPECT_NEAR(Signed(Get(cube, 0x204)), 2050, 1);
  EXPECT_NEAR(Signed(Get(cube, 0x205)), 250, 1);
  EXPECT_EQ(Get(cube, 0x231), 1);
  EXPECT_EQ(c.header.rcExtent.left, -2500) << "the 3D graph keeps its default extent";
  HGLOBAL mesh = GPHandle(c.currentPlot);
  EXPECT_EQ(Get(mesh, 0x301), 6);
  EXPECT_EQ(Text(mesh, 0x300), "Plot of Columns 1,2,&3");
  std::vector<WORD> axes = Keys(c.axes);
  ASSERT_EQ(axes.size(), 3u);
  const char* titles[3] = {"X Axis", "Y Axis", "Z Axis"};
  for (WORD d = 1; d <= 3; ++d) {
    // Dimensions count from 1 and the list from 0, so dimension 1 is axes[0], and the axes must
    // stand in X, Y, Z order.
    WORD a = axes[d - 1];
    EXPECT_EQ(AxisOf(mesh, d), a);
    EXPECT_EQ(Text(GPHandle(a), 0x400), titles[d - 1]);
    EXPECT_EQ(Get(GPHandle(a), 0x402), d);
    DWORD parts = DWORD(Get(GPHandle(a), 0x403));
    // All the bits of 0xF4 must be set, not just some of them, and the next check wants 0x200
    // clear.
    EXPECT_EQ(parts & 0xF4, 0xF4u);
    EXPECT_EQ(parts & 0x200, 0u);
    EXPECT_TRUE(parts & 0x40000) << "3D axes";
  }
  Set(mesh, 0x308, 3);
  // Columns count from 0, so 2 is the third one, matching the 3 in the plot's name.
  EXPECT_EQ(Get(mesh, 0x30A), 2) << "the third column";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GraphTests, ReadyMadeGraphsThatCannotBeMadeLeaveNothing) {
  struct Case {
    WORD family, plotType;
    unsigned allocations;
  };
  // The last number is an upper bound on the allocations tried. Each family must succeed within
  // it, or the check after the loop fails, so a graph that comes to need more blocks may need a
  // larger bound.
  for (Case c : {Case{1, 1, 40}, Case{2, 5, 60}, Case{3, 0, 30}}) {
    bool succeeded = false;
    for (unsigned n = 1; n <= c.allocations && !succeeded; ++n) {
      SCOPED_TRACE(testing::Message() << "family " << c.family << ", allocation " << n);
      int before = LiveGlobalBlocks();
      int locals = LiveLocalBlocks();
      GPSetUnfinishedWarning(FALSE);
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      GPVALUE r = Set(page_, SPA_NEWGRAPH, MAKELONG(c.family, c.plotType));
      faults.Clear();
      if (r == 0) {
        succeeded = true;
        EXPECT_GT(LiveGlobalBlocks(), before);
        Set(page_, 0x127, 0);
        GPCLEANPAGE(page_);
        // A finished graph is meant to own new blocks, so this round skips the leak checks below,
        // and the loop then ends because succeeded is set.
        continue;
      }
      EXPECT_EQ(r, GPERR_NOMEMORY) << "never reported as made";
      EXPECT_EQ(LiveGlobalBlocks(), before);
      EXPECT_EQ(LiveLocalBlocks(), locals);
    }
    EXPECT_TRUE(succeeded) << "enough allocations to make it";
  }
  qz::testing::ResetModuleState();
  Tree t = MakeTree();
  int before = LiveGlobalBlocks();
  // The refusal must come without leftovers: neither a new block nor a second plot in the list.
  EXPECT_EQ(Set(t.graph, 0x246, 5), GPERR_BADVALUE);
  EXPECT_EQ(LiveGlobalBlocks(), before) << "a 3D scatter is no graph's own plot";
  EXPECT_EQ(Keys(GraphRec(t.graph).plots).size(), 1u);
}

namespace {

struct Row {
  WORD id, kind;
  DWORD flags;
};
// Collects the rows an enumeration reports. The callback is a lambda without captures, so the
// vector's address travels through the user value; answering 0 lets the walk go on to the next
// row.
std::vector<Row> Walk(HGLOBAL h, DWORD flags) {
  std::vector<Row> rows;
  GPENUMOBJECTATTRIBUTESDIRECT(
      h,
      [](HGLOBAL, WORD id, WORD kind, DWORD f, LONG_PTR u) -> WORD {
        reinterpret_cast<std::vector<Row>*>(u)->push_back({id, kind, f});
        return 0;
      },
      flags, LONG_PTR(&rows));
  return rows;
}

}  // namespace

TEST_F(GraphTests, DescriptorTablesAreWalkedWithTheirGroups) {
  Tree t = MakeTree();
  // Without repetition each row comes once: the 18 shared by both objects, then 41 of the graph's
  // own or 72 of the plot's.
  EXPECT_EQ(Walk(t.graph, 0).size(), 18u + 41u);
  EXPECT_EQ(Walk(t.plot, 0).size(), 18u + 72u);
  std::vector<DWORD> selector;
  std::map<WORD, int> plotCounts;
  // With repetition, the selector's row comes back once for each member of its group, and the low
  // word of the flags gives the number, here 1 to 5.
  for (const Row& r : Walk(t.graph, GPENUM_REPEATGROUPS))
    if (r.id == 0x20A) selector.push_back(r.flags);
  EXPECT_EQ(selector, (std::vector<DWORD>{0x00810001, 0x00810002, 0x00810003, 0x00810004, 0x00810005}));
  // Rows governed by a selector are counted once per repetition, three for the dimension group
  // under 0x308, while a row outside the groups, such as 0x301, still comes once.
  for (const Row& r : Walk(t.plot, GPENUM_REPEATGROUPS)) ++plotCounts[r.id];
  EXPECT_EQ(plotCounts[0x308], 3);
  EXPECT_EQ(plotCounts[0x30E], 3);
  EXPECT_EQ(plotCounts[0x911], 3);
  EXPECT_EQ(plotCounts[0x312], 10);
  EXPECT_EQ(plotCounts[0x313], 10);
  EXPECT_EQ(plotCounts[0x32E], 3);
  EXPECT_EQ(plotCounts[0x349], 3);
  EXPECT_EQ(plotCounts[0x301], 1);
  // Sub-objects are reached through their handles.
  for (WORD id : {0x30F, 0x310, 0x311, 0x34A}) {
    EXPECT_NE(Get(t.plot, id), 0) << std::hex << id;
    EXPECT_EQ(Set(t.plot, id, 1), 0) << "no Set";
  }
}

namespace {

// What the walk of an object's persistent rows stored: the selector's
// value at the time, the id and the value (ten bytes for a real).
struct Saved {
  WORD selectorId, selector, id, kind;
  GPVALUE value;
  // Also the buffer for points and rectangles, whose raw bytes are written here whatever the
  // field's type.
  QZREAL real;
  BYTE spare[6];  // a RECT fills eight bytes, a real ten
};

// The values a writer stores: persistent rows of the kinds that travel as
// numbers, the repetition number of each selector set before its rows.
// References are kept as positions in the graph's lists.
std::vector<Saved> Save(HGLOBAL h, HGLOBAL graph) {
  struct Ctx {
    HGLOBAL graph;
    WORD selectorId = 0, selector = 0;
    std::vector<Saved> out;
  } ctx{graph, 0, 0, {}};
  GPENUMOBJECTATTRIBUTESDIRECT(
      h,
      [](HGLOBAL obj, WORD id, WORD kind, DWORD flags, LONG_PTR u) -> WORD {
        auto& c = *reinterpret_cast<Ctx*>(u);
        if (!(flags & GPDF_PERSISTENT)) return 0;
        // The walk only reports the selector; the object must be switched as well, or the Gets
        // that follow would read the same repetition each time. The object is left on the last
        // repetition walked.
        if (flags & GPDF_SELECTOR) {
          c.selectorId = id;
          c.selector = LOWORD(flags);
          GPSETOBJECTATTRIBUTEDIRECT(obj, id, c.selector);
          return 0;
        }
        // The last selector seen is stored with the row, and the zeroes matter: bytes that a point
        // or rectangle does not fill must compare equal later.
        Saved s = {c.selectorId, c.selector, id, kind, 0, {}, {}};
        if (kind == GPVK_REAL || kind == GPVK_RECT || kind == GPVK_POINT)
          GPGETOBJECTATTRIBUTEDIRECT(obj, id, &s.real);
        else if (kind == GPVK_REFERENCE && id == 0x309) {
          // Handles differ between two graphs, so an axis is stored as its position in the graph's
          // axis list, which Restore turns back into a handle through 0x248.
          WORD axis = WORD(GPGETOBJECTATTRIBUTEDIRECT(obj, id, nullptr));
          s.value = GPVALUE(DWORD(GPGETOBJECTATTRIBUTEDIRECT(c.graph, 0x24F, LPVOID(uintptr_t(axis)))));
        } else if (kind == GPVK_SUBOBJECT || kind == GPVK_CHILDLIST || kind == GPVK_REFERENCE ||
                   kind == GPVK_TEXT)
          return 0;
        else s.value = GPGETOBJECTATTRIBUTEDIRECT(obj, id, nullptr);
        // Texts, child lists, sub-objects and references other than 0x309 have returned before
        // this point, so names and titles are not part of the comparison.
        c.out.push_back(s);
        return 0;
      },
      GPENUM_REPEATGROUPS, LONG_PTR(&ctx));
  return ctx.out;
}

// Writes the rows back in their saved order. The target graph must already have as many axes as
// the source, because 0x309 is resolved by position in its list.
void Restore(HGLOBAL h, HGLOBAL graph, const std::vector<Saved>& rows) {
  for (const Saved& s : rows) {
    // The selector is set before each row, so a row does not depend on what an earlier Set left
    // selected.
    if (s.selectorId) GPSETOBJECTATTRIBUTEDIRECT(h, s.selectorId, s.selector);
    if (s.kind == GPVK_REAL || s.kind == GPVK_RECT || s.kind == GPVK_POINT)
      GPSETOBJECTATTRIBUTEDIRECT(h, s.id, GPVALUE(&s.real));
    else if (s.id == 0x309)
      GPSETOBJECTATTRIBUTEDIRECT(h, s.id, GPGETOBJECTATTRIBUTEDIRECT(graph, 0x248, LPVOID(uintptr_t(s.value))));
    else GPSETOBJECTATTRIBUTEDIRECT(h, s.id, s.value);
  }
}

// Compares two saves row by row and reports the first value that differs. A different count, id or
// selector gives false without a message.
bool SameRows(const std::vector<Saved>& a, const std::vector<Saved>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].selector != b[i].selector) return false;
    // These kinds are compared by their stored bytes, and the size of a real also covers the eight
    // bytes of a rectangle. Other values are compared as 32 bits.
    if (a[i].kind == GPVK_REAL || a[i].kind == GPVK_RECT || a[i].kind == GPVK_POINT ? std::memcmp(&a[i].real, &b[i].real, sizeof(QZREAL)) != 0
                               : DWORD(a[i].value) != DWORD(b[i].value)) {
      ADD_FAILURE() << std::hex << "id " << a[i].id << " selector " << a[i].selector << ": "
                    << DWORD(a[i].value) << " vs " << DWORD(b[i].value);
      return false;
    }
  }
  return true;
}

}  // namespace

TEST_F(GraphTests, AGraphSavedThroughItsPersistentRowsIsRestoredEqual) {
  Tree t = MakeTree();
  HGLOBAL second = NewPlot();
  Set(t.graph, 0x202, GPWord(second));
  Set(second, 0x308, 1);
  // Both plots share one axis, so a restore that simply gave each plot its own axes in turn would
  // be noticed.
  Set(second, 0x309, t.y);
  Set(t.graph, 0x201, 4);
  Set(t.graph, 0x204, 300);
  Set(t.graph, 0x206, 55);
  Set(t.graph, 0x214, 0x00123456);
  Set(t.graph, 0x232, 1);
  // The fit flags' orientation pair and 0x336 read back as written only
  // once written: a new plot's defaults lie outside their write rules.
  Set(t.plot, 0x31A, 0x8001);
  Set(t.plot, 0x329, 0x8001);
  Set(second, 0x336, 2);
  Set(t.plot, 0x336, 3);
  Set(t.plot, 0x303, 0x80001);
  Set(t.plot, 0x338, 450);
  Set(t.plot, 0x317, GPVALUE(DWORD(-3)));
  Set(t.plot, 0x308, 2);
  Set(t.plot, 0x324, 300);
  Set(t.plot, 0x30E, 0x21);
  Set(second, 0x31A, 0x1001);
  Set(second, 0x329, 0x101);
  Set(second, 0x334, -900);

  std::vector<Saved> graphRows = Save(t.graph, t.graph);
  std::vector<std::vector<Saved>> plotRows;
  // The plots are saved in list order, and the same index picks the matching new plot further
  // down.
  for (WORD p : Keys(GraphRec(t.graph).plots)) plotRows.push_back(Save(GPHandle(p), t.graph));

  HGLOBAL page = GPCREATEPAGE(HWND(), "Restored");
  HGLOBAL g = GPCREATEGRAPH(page);
  Set(page, SPA_ADDCHILD, GPWord(g));
  // The axes and plots must exist before any rows go back, since saved positions mean nothing
  // while the new lists are empty.
  for (size_t i = 0; i < Keys(GraphRec(t.graph).axes).size(); ++i)
    Set(g, 0x20E, GPWord(GPCREATEAXIS(page)));
  for (size_t i = 0; i < plotRows.size(); ++i) Set(g, 0x202, GPWord(GPCREATEPLOT(page)));
  // The graph goes first: setting its type, 0x201, also changes the tuples of its plots, and would
  // overwrite plot values that were already restored.
  Restore(g, g, graphRows);
  std::vector<WORD> plots = Keys(GraphRec(g).plots);
  for (size_t i = 0; i < plots.size(); ++i) Restore(GPHandle(plots[i]), g, plotRows[i]);

  EXPECT_TRUE(SameRows(Save(g, g), graphRows));
  for (size_t i = 0; i < plots.size(); ++i) EXPECT_TRUE(SameRows(Save(GPHandle(plots[i]), g), plotRows[i])) << i;
  // TearDown deletes only the fixture's page, so the second page goes here, or its blocks would
  // upset the final count.
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
}
