// Pages: creation with the default size or as a copy, their own attributes,
// the routing of other types' ids, update requests, cleaning and deletion.
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include <cstring>
#include <vector>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

// Follows pages from creation to deletion: default size, name and margins, flag words, routing of
// ids to the current graph or object, repainting, cleaning and copying. Get and Set wrap the page
// attribute calls, while Rec copies the raw record for fields that have to be seen directly. Tests
// make their pages themselves, because some first change the default size or the type table, and
// both take effect at creation. Failures are caused on purpose, by a child that refuses deletion
// or by memory faults, and counts of global blocks show whether anything was left behind.
GPVALUE Get(HGLOBAL h, WORD id, LPVOID arg = nullptr) { return GPGETPAGEATTRIBUTEDIRECT(h, id, arg); }
GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETPAGEATTRIBUTEDIRECT(h, id, v); }
// Text attributes take the address of the text as their value.
GPVALUE SetText(HGLOBAL h, WORD id, const char* text) {
  return Set(h, id, reinterpret_cast<GPVALUE>(text));
}
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

class Pages : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    testtypes::Install(true);
  }
  // The page is noted in made_, the list that tests hand to AllUnlocked at their end.
  HGLOBAL NewPage(const char* name = nullptr) {
    HGLOBAL page = GPCREATEPAGE(HWND(), name);
    made_.push_back(page);
    return page;
  }
  // Returns a copy, so no lock is held while the test compares fields. If the block cannot be
  // locked, the copy is all zero.
  GPPageRecord Rec(HGLOBAL page) const {
    GPPageRecord out = {};
    if (auto* p = static_cast<GPPageRecord*>(GlobalLock(page))) {
      std::memcpy(static_cast<void*>(&out), p, sizeof out);
      GlobalUnlock(page);
    }
    return out;
  }
  // The child also becomes current, which the routing and copy tests rely on.
  HGLOBAL Child(HGLOBAL page, WORD type) {
    HGLOBAL h = Make(type, page);
    EXPECT_EQ(Set(page, SPA_ADDCHILD, GPWord(h)), 0);
    return h;
  }
};

TEST_F(Pages, NewPageHasTheDefaultSheetMarginsAndName) {
  HGLOBAL page = NewPage("Defaults");
  ASSERT_TRUE(page);
  EXPECT_EQ(GPGETOBJECTTYPE(page), GPOT_PAGE);
  EXPECT_EQ(Get(page, SPA_WIDTH), 8500);
  EXPECT_EQ(Get(page, SPA_HEIGHT), 11000);
  for (WORD id : {SPA_MARGINLEFT, SPA_MARGINTOP, SPA_MARGINRIGHT, SPA_MARGINBOTTOM})
    EXPECT_EQ(Get(page, id), 250) << id;
  EXPECT_EQ(Get(page, SPA_FLAGS), 4);
  EXPECT_EQ(Get(page, SPA_EXTRAWORD), 1);
  EXPECT_EQ(Get(page, SOA_COLOR), 0x00FFFFFF);
  // The printable size is the sheet less both margins, with the height in the high word: 11000 -
  // 500 = 10500 and 8500 - 500 = 8000.
  EXPECT_EQ(Get(page, SPA_PRINTABLE), GPVALUE((10500u << 16) | 8000u));
  GPPageRecord r = Rec(page);
  // The sheet is centred on the origin with y pointing up: 8500 wide gives -4250 on the left,
  // 11000 high gives 5500 on top. The margins lie 250 inside that, at -4000 and 5250.
  EXPECT_EQ(r.header.rcExtent.left, -4250);
  EXPECT_EQ(r.header.rcExtent.top, 5500);
  EXPECT_EQ(r.header.rcExtent.bottom, -5500);
  EXPECT_EQ(r.rcMargins.left, -4000);
  EXPECT_EQ(r.rcMargins.top, 5250);
  EXPECT_EQ(r.header.hPage, GPWord(page));
  EXPECT_EQ(r.header.hOwner, GPWord(page));
  EXPECT_TRUE(r.header.wFlags & GPF_NEEDSREDRAW);
  EXPECT_EQ(r.wWindowCount, 1);
  EXPECT_EQ(r.rcPlacement.left, -2500);
  EXPECT_EQ(r.ptCascade.y, -250);

  // Without a buffer the name query gives the room needed, with the closing zero; with a buffer it
  // gives the characters copied.
  EXPECT_EQ(Get(page, SPA_NAME), 9) << "length + 1";
  char name[512] = "x";
  EXPECT_EQ(Get(page, SPA_NAME, name), 8);
  EXPECT_STREQ(name, "Defaults");
  // The name is kept in a separate label object, which the page owns but does not list among its
  // children.
  HGLOBAL label = GPHandle(WORD(Get(page, SPA_LABEL)));
  ASSERT_TRUE(label);
  EXPECT_EQ(Header(label).hOwner, GPWord(page));
  EXPECT_EQ(Record(label).size, 400);
  EXPECT_TRUE(AllUnlocked({page, label}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Pages, DefaultSizeIsTakenAtCreation) {
  HGLOBAL portrait = NewPage();
  GPSETDEFAULTPAGESIZE(11000, 8500);
  HGLOBAL landscape = NewPage();
  EXPECT_EQ(Get(landscape, SPA_WIDTH), 11000);
  EXPECT_EQ(Get(landscape, SPA_HEIGHT), 8500);
  EXPECT_EQ(Get(portrait, SPA_WIDTH), 8500) << "existing pages keep their size";
}

// The value is cut to 16 bits and its sign dropped: -6000 reads as 6000, and 0x10000 + 400 reads
// as 400.
TEST_F(Pages, SizesAndMarginsTakeTheMagnitudeOfSixteenBits) {
  HGLOBAL page = NewPage();
  struct Case {
    WORD id;
    GPVALUE value;
    GPVALUE reads;
  };
  // Width and height come back even, since the sheet reaches equally far to both sides of the
  // origin: 8501 gives 4250 each way and reads 8500. Margins are not halved, so 77 stays 77.
  const Case cases[] = {
      {SPA_WIDTH, 8501, 8500},  {SPA_WIDTH, GPVALUE(DWORD(-6000)), 6000},
      {SPA_HEIGHT, 3001, 3000}, {SPA_HEIGHT, 0x10000 + 400, 400},
      {SPA_MARGINLEFT, GPVALUE(DWORD(-300)), 300}, {SPA_MARGINBOTTOM, 77, 77},
  };
  for (const Case& c : cases) {
    Set(page, c.id, c.value);
    EXPECT_EQ(Get(page, c.id), c.reads) << std::hex << c.id << " " << c.value;
  }
  // As a signed 16-bit number 0x8000 has no positive counterpart, so this is the edge case of
  // dropping the sign.
  Set(page, SPA_WIDTH, 0x8000);  // wraps, no trap
  EXPECT_EQ(Get(page, SPA_WIDTH), 0x8000);
  // Margins reach the margin rectangle at the next validation.
  GPSETOBJECTATTRIBUTEDIRECT(page, SOA_MARK, GPF_NEEDSVALIDATION);
  // The mark set just above asks for the work, and this call carries it out.
  Set(page, SOA_VALIDATE, 0);
  EXPECT_EQ(Rec(page).rcMargins.left, short(Rec(page).header.rcExtent.left + 300));
  EXPECT_EQ(Rec(page).rcMargins.bottom, short(Rec(page).header.rcExtent.bottom + 77));
}

// The two lowest bits of the value are a command and are not stored: 1 sets the other bits, 2
// clears them, neither replaces the whole word. The return value is the old state of the bits
// named.
TEST_F(Pages, FlagWordsFollowTheFlagCommand) {
  HGLOBAL page = NewPage();
  // The word starts at 4. Setting 0x0800 makes it 0x0804 and returns 0, as that bit was clear
  // before; clearing it returns 0x0800 and leaves 4.
  EXPECT_EQ(Set(page, SPA_FLAGS, 0x0801), 0);
  EXPECT_EQ(Get(page, SPA_FLAGS), 0x0804);
  EXPECT_EQ(Set(page, SPA_FLAGS, 0x0802), 0x0800);
  EXPECT_EQ(Get(page, SPA_FLAGS), 4);
  EXPECT_EQ(Set(page, SPA_FLAGS, 0x0800), 0);
  EXPECT_EQ(Get(page, SPA_FLAGS), 0x0800) << "neither bit: replaced";
  // With both command bits present the set wins, and the two bits are left out of the result.
  EXPECT_EQ(Set(page, SPA_FLAGS, GPVALUE(0xFFFFFFFFu)), 0x0800);
  EXPECT_EQ(Get(page, SPA_FLAGS), GPVALUE(0xFFFFFFFCu)) << "all 32 bits";
  EXPECT_EQ(Set(page, SPA_STATUS, 0x41), 0);
  EXPECT_EQ(Get(page, SPA_STATUS), 0x40);
}

TEST_F(Pages, OtherTypesIdsGoToTheCurrentGraphOrObject) {
  HGLOBAL page = NewPage();
  // Starts from clear flags, so that the dirty mark seen below comes from the Set.
  GPObjectLock(page)->wFlags = 0;
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(Set(page, 0x230, 5), 0) << "no current graph";
  EXPECT_EQ(Header(page).wFlags & GPF_DIRTY, GPF_DIRTY) << "still marked for redraw";
  EXPECT_EQ(RenderLog().size(), 1u);
  EXPECT_EQ(Get(page, 0x230), 0);

  HGLOBAL graph = Child(page, GPOT_GRAPH);
  HGLOBAL line = Child(page, GPOT_LINE);
  ASSERT_EQ(GPWord(GPResolveCurrent(page, GPOT_GRAPH)), GPWord(graph));
  ownerNotes().clear();
  Set(page, 0x230, 5);
  Set(page, 0x301, 6);
  // The 0x3xx id arrives at the graph too: the page passes it there and leaves the way to the plot
  // to the graph.
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(graph), 0x230, 5}, {GPWord(graph), 0x301, 6}}));
  // Off for this one Set, so that an id without code shows no box; the test looks only at the
  // line's dirty mark.
  GPSetUnfinishedWarning(FALSE);
  Set(page, 0x601, 7);
  EXPECT_EQ(Header(line).wFlags & GPF_DIRTY, GPF_DIRTY) << "the line got the Set";
  GPSetUnfinishedWarning(TRUE);

  // Starts the count of boxes afresh for the refused ids.
  qz::testing::ResetModuleState();
  for (WORD id : {0x1FF, 0x501, 0x701, 0x901}) EXPECT_EQ(Set(page, id, 1), 0);
  EXPECT_EQ(Get(page, 0x701), 0);
  // Four refused Sets and one refused Get, each with a box of its own.
  ASSERT_EQ(boxes().size(), 5u);
  EXPECT_EQ(boxes()[0].caption, "Set Page");
  EXPECT_EQ(boxes()[4].caption, "Get Page");
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(Pages, ReadyMadeGraphsCascade) {
  HGLOBAL page = NewPage();
  // Without plots no ready-made graph can be made; the placement moves on.
  lorva::testing::RestoreTypeEntries();
  // Takes plots away so that each attempt fails, which leaves the movement of the placement as the
  // thing to watch.
  lorva::testing::SetTypeEntry(GPOT_PLOT, nullptr);
  EXPECT_EQ(Set(page, SPA_NEWGRAPH, MAKELONG(1, 1)), GPERR_NOMEMORY) << "no plots";
  // Each attempt moves the placement 250 right and 250 down, failed or not: from -2500 on the left
  // to -2250, and after three attempts to -1750.
  EXPECT_EQ(Rec(page).rcPlacement.left, -2250);
  EXPECT_EQ(Rec(page).rcPlacement.top, 2250);
  EXPECT_EQ(Set(page, SPA_NEWGRAPH, MAKELONG(3, 7)), GPERR_NOMEMORY);
  EXPECT_EQ(Set(page, SPA_NEWGRAPH, 4), GPERR_BADVALUE);
  EXPECT_EQ(Rec(page).rcPlacement.left, -1750) << "moved all the same";
  EXPECT_EQ(Rec(page).rcPlacement.bottom, -3250);
  // Names each unexpected box in the test output, where a bare count would not say which one it
  // was.
  for (auto& b : boxes()) ADD_FAILURE() << b.caption << " " << b.text;
}

TEST_F(Pages, WithoutATextTypeThePageHasNoLabel) {
  // Taken away before the page is made. The page still comes into being, only without a label to
  // hold its name.
  lorva::testing::SetTypeEntry(GPOT_TEXT, nullptr);
  HGLOBAL page = NewPage("Lost");
  ASSERT_TRUE(page);
  EXPECT_EQ(Get(page, SPA_LABEL), 0);
  char name[512] = "x";
  EXPECT_EQ(Get(page, SPA_NAME, name), 0);
  EXPECT_STREQ(name, "");
  // 0 and not 1: a page without a label differs from one with an empty name, which would still
  // need room for the closing zero.
  EXPECT_EQ(Get(page, SPA_NAME), 0);
  EXPECT_EQ(SetText(page, SPA_NAME, "Again"), 0);
}

TEST_F(Pages, WorksheetAndColumnsReachTheGraphs) {
  HGLOBAL page = NewPage();
  // Set before the graph exists, so the graph has to receive the worksheet when it joins.
  Set(page, SPA_WORKSHEET, 0x4321);
  ownerNotes().clear();
  HGLOBAL graph = Child(page, GPOT_GRAPH);
  Child(page, GPOT_LINE);
  std::vector<OwnerNote> joined = ownerNotes();
  bool adopted = false, bound = false;
  for (const OwnerNote& n : joined) {
    adopted |= n.owner == GPWord(graph) && n.attr == SOA_ADOPTCOLUMNS;
    bound |= n.owner == GPWord(graph) && n.attr == 0x2A1 && n.child == 0x4321;
  }
  EXPECT_TRUE(adopted);
  EXPECT_TRUE(bound);
  ownerNotes().clear();
  Set(page, SPA_WORKSHEET, 0);
  Set(page, SPA_COLUMNCHANGED, 3);
  // The exact list also shows that the line was told nothing.
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(graph), 0x2A1, 0}, {GPWord(graph), SOA_COLUMNCHANGED, 3}}));
  EXPECT_EQ(Get(page, SPA_WORKSHEET), 0x4321) << "0 keeps the worksheet";
}

TEST_F(Pages, OffsetMovesThePageAndItsGraphs) {
  HGLOBAL page = NewPage();
  HGLOBAL graph = Child(page, GPOT_GRAPH);
  HGLOBAL line = Child(page, GPOT_LINE);
  ownerNotes().clear();
  POINT16 by = {10, -20};
  Set(page, SOA_OFFSET, reinterpret_cast<GPVALUE>(&by));
  // -4250 + 10 = -4240, and 5500 - 20 = 5480.
  EXPECT_EQ(Extent(page).left, -4240);
  EXPECT_EQ(Extent(page).top, 5480);
  EXPECT_EQ(Extent(graph).left, 10);
  EXPECT_EQ(Extent(line).left, 0) << "only graphs and bags move with the page";
}

TEST_F(Pages, UpdateRequestsAnswerBusyAndRepaintTheWindows) {
  w16::testing::Harness harness;
  HWND window = CreateWindow("STATIC", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                             HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(window);
  HGLOBAL page = GPCREATEPAGE(window, nullptr);
  harness.runUntilIdle();
  // Together with the idle run above this clears the first painting, so that a dirty area found
  // later comes from the update request.
  ValidateRect(window, nullptr);

  EXPECT_EQ(Set(page, SPA_UPDATE, 0), 0);
  // The request leaves its pending mark set until it is written back to 0.
  EXPECT_EQ(Get(page, SPA_UPDATEPENDING), 1);
  auto made = std::find_if(RenderLog().begin(), RenderLog().end(), [](const auto& c) {
    return c.name == "GPMakePageMetafilePictFlags";
  });
  // Stops before the entry is read if no picture call was logged.
  ASSERT_NE(made, RenderLog().end());
  EXPECT_EQ(made->value, 0x0801);
  EXPECT_EQ(made->extra, GPVALUE(static_cast<WORD>(window)));
  HGLOBAL first = GPHandle(WORD(Get(page, SPA_PICTURE)));
  EXPECT_TRUE(first) << "the page drawn into its picture";
  RECT dirty;
  EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE)) << "the window repaints";
  // Clean again before the second request, which is there to show that a new picture replaces the
  // old one.
  ValidateRect(window, nullptr);
  EXPECT_EQ(Set(page, SPA_UPDATE, 0), 0);
  EXPECT_TRUE(Dead(first)) << "the old picture was freed";

  // Taken back by hand, so that the next request can be seen to set it.
  Set(page, SPA_UPDATEPENDING, 0);
  GPSETOBJECTATTRIBUTEDIRECT(page, SOA_SETFLAGS, GPF_BUSY);
  // A busy page does no work but remembers that it was asked.
  EXPECT_EQ(Set(page, SPA_UPDATE, 0), GPERR_BUSY);
  EXPECT_EQ(Get(page, SPA_UPDATEPENDING), 1);
  RECT16 area = {0, 10, 10, 0};
  // The value may also be the address of a rectangle, and a busy page refuses that form in the
  // same way.
  EXPECT_EQ(Set(page, SPA_UPDATE, reinterpret_cast<GPVALUE>(&area)), GPERR_BUSY);
  GPSETOBJECTATTRIBUTEDIRECT(page, SOA_CLEARFLAGS, GPF_BUSY);
  EXPECT_EQ(Set(page, SPA_UPDATE, reinterpret_cast<GPVALUE>(&area)), 0);

  // A window that is gone is passed over.
  DestroyWindow(window);
  // The page still holds the handle of the destroyed window at this point, and the update has to
  // cope with it.
  EXPECT_EQ(Set(page, SPA_UPDATE, 0), 0);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
  EXPECT_TRUE(boxes().empty());
}

// A type registered in the page's place keeps its own record: the page's
// routines neither read nor write it (an update would otherwise store its
// picture's handle inside the record, where nobody frees it).
TEST_F(Pages, PageRoutinesLeaveARecordOfAnotherPageTypeAlone) {
  lorva::testing::SetTypeEntry(GPOT_PAGE, &testtypes::kPage);
  HGLOBAL page = testtypes::MakePage();
  ASSERT_TRUE(page);
  // Takes the whole block and not just the known fields, so that a write anywhere in the record
  // shows up.
  auto bytes = [&] {
    std::vector<char> out(GlobalSize(page));
    std::memcpy(out.data(), GlobalLock(page), out.size());
    GlobalUnlock(page);
    return out;
  };
  const auto before = bytes();
  const int globals = LiveGlobalBlocks();
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(Set(page, SPA_UPDATE, 0), 0);
  EXPECT_EQ(Set(page, SPA_WIDTH, 100), 0);
  // The page's own getter gives 0 for a record it does not know, and the Set above left no trace.
  EXPECT_EQ(Get(page, SPA_WIDTH), 0);
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "no picture made";
  EXPECT_TRUE(RenderLog().empty());
  // Deletion still works for the other type.
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
}

TEST_F(Pages, CleaningDeletesEveryChildAndTheLabel) {
  HGLOBAL page = NewPage("Three");
  HGLOBAL label = GPHandle(WORD(Get(page, SPA_LABEL)));
  std::vector<HGLOBAL> kids = {Child(page, GPOT_GRAPH), Child(page, GPOT_LINE), Child(page, GPOT_SOLID)};
  // Fills the selection as well, so that cleaning has something to clear in each place checked
  // below.
  Set(page, SPA_SELECTADD, GPWord(kids[1]));
  EXPECT_EQ(GPCLEANPAGE(page), 0);
  for (HGLOBAL k : kids) EXPECT_TRUE(Dead(k));
  // The label is not in the child list, so cleaning has to free it separately.
  EXPECT_TRUE(Dead(label));
  EXPECT_EQ(Get(page, SPA_LABEL), 0);
  EXPECT_EQ(Get(page, SPA_CHILDLIST), 0);
  EXPECT_EQ(Get(page, SPA_SELECTION), 0);
  EXPECT_EQ(GPResolveCurrent(page, GPOT_GRAPH), HGLOBAL());
  EXPECT_EQ(GPResolveCurrent(page, GPOT_CORE), HGLOBAL());
  EXPECT_EQ(GPGETOBJECTTYPE(page), GPOT_PAGE) << "the page itself stays";

  // A null handle and an object of the wrong type get different codes, but both are reported under
  // the same caption.
  EXPECT_EQ(GPCLEANPAGE(HGLOBAL()), GPERR_CORRUPT);
  EXPECT_EQ(GPCLEANPAGE(Make(GPOT_LINE)), GPERR_BADTYPE);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].caption, "Window Manager: Destroy Page");
  EXPECT_EQ(boxes()[1].caption, "Window Manager: Destroy Page");
  EXPECT_TRUE(AllUnlocked({page}));
}

TEST_F(Pages, DeletingAPageWithAFailingChildKeepsItMarked) {
  HGLOBAL page = NewPage();
  HGLOBAL failing = Make(GPOT_SYMBOL, page);
  SetField(failing, [](TestRecord& r) { r.failDelete = GPERR_BADVALUE; });
  // Added first, so that the walk meets the failure before it reaches the line added next.
  Set(page, SPA_ADDCHILD, GPWord(failing));
  HGLOBAL after = Child(page, GPOT_LINE);
  EXPECT_EQ(GPDeletePage(page), GPERR_BADVALUE);
  EXPECT_FALSE(Dead(page));
  // The page is left marked as deleted although its block is still there, so the type query no
  // longer takes it for a page.
  EXPECT_EQ(Rec(page).header.type, GPOT_DELETED);
  EXPECT_EQ(GPGETOBJECTTYPE(page), 0xFFFF);
  EXPECT_FALSE(Dead(after)) << "cleaning stopped at the failure";
  EXPECT_EQ(GPDeletePage(HGLOBAL()), GPERR_BADTYPE);
  // The one box belongs to the null handle; the child's failure was passed up by return value
  // only.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Window Manager: Destroy Page");

  HGLOBAL plain = NewPage("Plain");
  int before = LiveGlobalBlocks();
  Child(plain, GPOT_GRAPH);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(plain), 0);
  // The count was taken before the graph was added, so the graph cancels out and only the page's
  // own two blocks are missing.
  EXPECT_EQ(LiveGlobalBlocks(), before - 2) << "the page and its label";
}

TEST_F(Pages, CopyCarriesChildrenSelectionAndCurrentObjectsByPosition) {
  HGLOBAL page = NewPage("Original");
  HGLOBAL a = Child(page, GPOT_LINE), graph = Child(page, GPOT_GRAPH), b = Child(page, GPOT_SOLID);
  Set(page, SPA_SELECTONLY, GPWord(b));
  // Adding the solid made it the current object. Choosing the line instead makes selected and
  // current differ, so that the copy cannot mix them up unnoticed.
  Set(page, SPA_CURRENT, GPWord(a));
  Set(page, SPA_FLAGS, 0x10001);
  Set(page, SPA_WORKSHEET, 0x55);
  (void)graph;

  HGLOBAL copy = GPNewPage(HWND(), "Undo", page);
  ASSERT_TRUE(copy);
  GPPageRecord c = Rec(copy), o = Rec(page);
  EXPECT_EQ(c.header.hEgo, GPWord(copy));
  EXPECT_EQ(c.header.hOwner, GPWord(copy));
  // The copy belongs to no window yet, where a page made without a template starts at 1.
  EXPECT_EQ(c.wWindowCount, 0);
  EXPECT_EQ(c.dwPageFlags, o.dwPageFlags);
  EXPECT_EQ(c.hWorksheet, 0x55);
  std::vector<WORD> kids;
  for (LONG i = 0; i < 3; ++i) kids.push_back(WORD(Get(copy, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(i))));
  for (LONG i = 0; i < 3; ++i) {
    WORD original = WORD(Get(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(i)));
    // The children are real copies with handles of their own, in the same order and owned by the
    // new page.
    EXPECT_NE(kids[i], original);
    EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(kids[i])), GPGETOBJECTTYPE(GPHandle(original)));
    EXPECT_EQ(Header(GPHandle(kids[i])).hOwner, GPWord(copy));
  }
  // The original's handles would be wrong in the copy, so they are translated by position: the
  // selected solid is child 2, the graph child 1 and the current line child 0.
  EXPECT_EQ(c.hSelected, kids[2]);
  EXPECT_EQ(c.hCurrentGraph, kids[1]);
  EXPECT_EQ(c.hCurrentObject, kids[0]);
  EXPECT_NE(c.hLabel, o.hLabel);
  char name[512];
  Get(copy, SPA_NAME, name);
  EXPECT_STREQ(name, "Undo");
  Get(page, SPA_NAME, name);
  EXPECT_STREQ(name, "Original");

  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  for (WORD k : kids) EXPECT_TRUE(Dead(GPHandle(k)));
  // Deleting the copy touched neither the original's children nor its selection.
  EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 1) << "the original is whole";
  EXPECT_FALSE(GPNewPage(HWND(), nullptr, Make(GPOT_LINE))) << "a template that is no page";
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(Pages, CopyShortOfMemoryKeepsWhatItCouldMake) {
  HGLOBAL page = NewPage("Full");
  for (int i = 0; i < 3; ++i) Child(page, GPOT_LINE);
  bool succeeded = false;
  // Fails the first allocation, then the second and so on, until a copy goes through without
  // meeting the fault. The limit of 60 keeps the loop finite.
  for (unsigned n = 1; n < 60 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    int globals = LiveGlobalBlocks();
    w16::testing::MemoryFaults faults;
    faults.FailNth(n, w16::testing::FaultHeap::Both);
    HGLOBAL copy = GPNewPage(HWND(), nullptr, page);
    bool failed = faults.failed() > 0;
    faults.Clear();
    succeeded = !failed;
    // A short copy may come back as null or as a page with fewer children. Both are accepted, as
    // long as nothing remains after the deletion.
    if (copy) {
      EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
    }
    // Compared within each round, so a leak is reported with the number of the allocation that
    // failed.
    EXPECT_EQ(LiveGlobalBlocks(), globals);
    EXPECT_EQ(Get(page, SPA_SELECTEDCOUNT), 0);
  }
  EXPECT_TRUE(succeeded);
  // Many rounds run out of memory, but that message is shown only once.
  EXPECT_LE(boxes().size(), 1u);
}

TEST_F(Pages, PageTableFollowsTheGenericRows) {
  HGLOBAL page = NewPage();
  std::vector<WORD> ids;
  // Collects the ids through the user argument and returns 0, so that the walk goes on to the end.
  auto record = [](HGLOBAL, WORD wAttr, WORD, DWORD, LONG_PTR user) -> WORD {
    reinterpret_cast<std::vector<WORD>*>(user)->push_back(wAttr);
    return 0;
  };
  EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(page, record, 0, LONG_PTR(&ids)), 0);
  // The generic rows come first, so index 18 is the first of the page's own rows. A new row in
  // either table changes this count.
  ASSERT_EQ(ids.size(), 18u + 20u);
  EXPECT_EQ(ids[18], SPA_NAME);
  EXPECT_EQ(ids[19], SPA_LABEL) << "the label before the sizes";
  EXPECT_EQ(ids.back(), SPA_CHILDREN);
}

}  // namespace
