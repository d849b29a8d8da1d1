// The shared Set of the ids every object accepts, with the dirty request
// the type's protocol applies.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include <algorithm>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE value) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, value); }
// Passes an address as the value, for the ids that read a point, a rectangle or a context through
// it.
template <class T>
GPVALUE SetP(HGLOBAL h, WORD id, T* p) {
  return Set(h, id, reinterpret_cast<GPVALUE>(p));
}

bool SameRect(RECT16 a, RECT16 b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Provides a fresh line on a page. Its extent is left as Make created it, so a test that depends
// on particular edges sets them first.
class GenericSet : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    page = MakePage();
    leaf = Make(GPOT_LINE, page);
  }
  HGLOBAL page, leaf;
};

TEST_F(GenericSet, ExtentEditsOfTheExamples) {
  SetExtent(leaf, {0, 1000, 500, 0});
  // The answer is the old size, width 500 in the low word and height 1000 in the high word. Left
  // and top stay fixed: right becomes 0 + 3000 and, with y up, bottom becomes 1000 - 2000 = -1000.
  EXPECT_EQ(Set(leaf, SOA_SIZE, MAKELONG(3000, 2000)), GPVALUE((1000u << 16) | 500u));
  EXPECT_TRUE(SameRect(Extent(leaf), {0, 1000, 3000, -1000}));

  // The answer is the old corner (0, 1000). The size of 3000 by 2000 is kept, so right is -4250 +
  // 3000 = -1250 and bottom is 5500 - 2000 = 3500.
  EXPECT_EQ(Set(leaf, SOA_POSITION, MAKELONG(WORD(-4250), 5500)), GPVALUE(MAKELONG(0, 1000)));
  EXPECT_TRUE(SameRect(Extent(leaf), {-4250, 5500, -1250, 3500})) << "moved, size kept";

  Set(leaf, SOA_EMPTYEXTENT, 0);
  // The empty extent is turned inside out, with left and bottom at 32767 and right and top at
  // -32767. The first point grown into it therefore sets all four edges, with no special case for
  // an empty start.
  EXPECT_TRUE(SameRect(Extent(leaf), {0x7FFF, short(0x8001), short(0x8001), 0x7FFF}));
  POINT16 p = {10, 20};
  SetP(leaf, SOA_GROWPOINT, &p);
  EXPECT_TRUE(SameRect(Extent(leaf), {10, 20, 10, 20}));
  RECT16 more = {-5, 40, 30, 0};
  // Growing takes the smaller left and bottom and the larger right and top, so {10, 20, 10, 20}
  // with {-5, 40, 30, 0} gives the added rectangle itself.
  SetP(leaf, SOA_GROWRECT, &more);
  EXPECT_TRUE(SameRect(Extent(leaf), {-5, 40, 30, 0}));

  POINT16 offset = {100, -10};
  // The offset is added to both corners: left -5 + 100 = 95, top 40 - 10 = 30, right 30 + 100 =
  // 130, bottom 0 - 10 = -10.
  SetP(leaf, SOA_OFFSET, &offset);
  EXPECT_TRUE(SameRect(Extent(leaf), {95, 30, 130, -10}));
  POINT16 corner = {200, -50};
  // Only right and bottom follow the corner; left and top stay where the offset put them.
  SetP(leaf, SOA_SETCORNER, &corner);
  EXPECT_TRUE(SameRect(Extent(leaf), {95, 30, 200, -50}));
  POINT16 at = {7, 8};
  SetP(leaf, SOA_SETPOINT, &at);
  EXPECT_TRUE(SameRect(Extent(leaf), {7, 8, 7, 8}));
  // The edge ids run from 7 to 10 in the order left, top, right, bottom, and each edge is set to
  // its own id times 100.
  for (WORD id : {SOA_LEFT, SOA_TOP, SOA_RIGHT, SOA_BOTTOM}) Set(leaf, id, WORD(id * 100));
  EXPECT_TRUE(SameRect(Extent(leaf), {700, 800, 900, 1000}));

  // 16-bit arithmetic wraps rather than overflowing.
  SetExtent(leaf, {32000, 0, 32700, -100});
  offset = {1000, 0};
  SetP(leaf, SOA_OFFSET, &offset);
  // 32000 + 1000 = 33000 does not fit in a short, so left comes back as 33000 - 65536 = -32536.
  EXPECT_EQ(Extent(leaf).left, short(33000 - 65536));
}

TEST_F(GenericSet, DirtyColumnMarksAndInvalidates) {
  HGLOBAL other = Make(GPOT_LINE, page);
  RECT16 rect = {0, 10, 10, 0};
  POINT16 point = {1, 1};
  struct Case {
    WORD id;
    GPVALUE value;
    bool dirty;
    GPVALUE result;
  };
  // The rows share one leaf and run in order. Only its flags and the render log are reset between
  // them, so an extent, shape or colour set by one row is what the next row finds.
  const Case cases[] = {
      {SOA_POSITION, 0, true, 0},
      {SOA_SIZE, 0, true, 0},
      {SOA_SHAPE, 2, true, 1},
      {SOA_COLOR, 0xFF, true, 0},
      {5, 0, false, 0},
      {SOA_COPYHEADER, 0, false, 0},
      {SOA_LEFT, 3, true, 0},
      {SOA_BOTTOM, 3, true, 0},
      {SOA_EXTENT, reinterpret_cast<GPVALUE>(&rect), true, 8},
      {SOA_HITEXTENT, 0, true, 8},
      {SOA_OFFSET, reinterpret_cast<GPVALUE>(&point), true, 0},
      {SOA_ALIGNLEFT, reinterpret_cast<GPVALUE>(&rect), true, 0},
      {SOA_USERDATA, 9, false, 0},
      {SOA_VALIDATE, 0, false, 0},
      {SOA_MARK, 0x0100, true, 0},
      {SOA_OWNER, 0, false, 0},
      {SOA_PAGE, GPWord(page), false, 0},
      {SOA_SETPOINT, reinterpret_cast<GPVALUE>(&point), false, 0},
      {SOA_EMPTYEXTENT, 0, false, 0},
      {SOA_GRABHANDLE, GPH_MOVE, false, 0},
      {SOA_DRAG, reinterpret_cast<GPVALUE>(&point), true, 0},
      {SOA_ADDTOEXTENT, GPWord(other), false, 0},
      {SOA_SELECTED, 1, false, 0},
      {SOA_JOINBAG, 0, false, 0},
      {SOA_NOTIFY, 5, false, 0},
      {SOA_DELETABLE, 0, false, 1},
      {194, 0, false, 0},
      {SOA_SETFLAGS, 0x0200, false, 0},
      {SOA_CLEARFLAGS, 0x0200, false, 0},
      {14, 0, true, 0},
  };
  GPSetUnfinishedWarning(FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // With no flags to begin with, a dirty bit found afterwards must come from this Set.
    GPObjectLock(leaf)->wFlags = 0;
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(Set(leaf, c.id, c.value), c.result);
    // The whole mask is compared: a dirty row must set every bit of GPF_DIRTY, and the other rows
    // must set none of them.
    EXPECT_EQ(Header(leaf).wFlags & GPF_DIRTY, c.dirty ? GPF_DIRTY : 0);
    bool invalidated = false;
    for (const auto& call : RenderLog())
      invalidated |= call.name == "GPInvalidateObjectExtent" && call.handle == GPWord(leaf);
    EXPECT_EQ(invalidated, c.dirty);
  }
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(GenericSet, OwnerChangeTellsTheOldOwnerFirstAndNobodyForTheSame) {
  HGLOBAL a = Make(GPOT_BAG, page), b = Make(GPOT_BAG, page);
  Set(leaf, SOA_OWNER, GPWord(a));
  // Joining the first owner makes notes too, so they are dropped before the change under test.
  ownerNotes().clear();
  Set(leaf, SOA_OWNER, GPWord(b));
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(a), SOA_REMOVECHILD, GPWord(leaf)},
                                                  {GPWord(b), SOA_ADDCHILD, GPWord(leaf)}}));
  ownerNotes().clear();
  Set(leaf, SOA_OWNER, GPWord(b));
  EXPECT_TRUE(ownerNotes().empty()) << "the same owner: nobody is told";
  // 0xFFFF counts as no owner, so the old owner is told of the removal and there is no
  // SOA_ADDCHILD note. Going on to 0 is then a step from nobody to nobody.
  Set(leaf, SOA_OWNER, 0xFFFF);
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(b), SOA_REMOVECHILD, GPWord(leaf)}}));
  ownerNotes().clear();
  Set(leaf, SOA_OWNER, 0);
  EXPECT_TRUE(ownerNotes().empty()) << "0xFFFF and 0 are nobody";
  EXPECT_EQ(Header(leaf).hOwner, 0);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GenericSet, HeaderCopyGivesTheTargetItsOwnPolygon) {
  HGLOBAL target = Make(GPOT_LINE, page);
  HGLOBAL oldPolygon = PointBlock({{9, 9}});
  GPObjectLock(target)->hPolygon = GPWord(oldPolygon);
  HGLOBAL polygon = PointBlock({{0, 0}, {4, 0}, {0, 4}});
  {
    GPObjectLock rec(leaf);
    rec->hPolygon = GPWord(polygon);
    rec->rcExtent = {1, 2, 3, 4};
    rec->crColor = 0x0000FF00;
  }
  // Both ids do the same copy. The first round replaces the target's old polygon, and the second
  // runs over a target that already has a copied one.
  for (WORD id : {WORD(SOA_COPYHEADER), WORD(188)}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Set(leaf, id, GPWord(target)), 0);
    GPObjectHeader t = Header(target);
    // The copy takes over colour and extent but not the handle the record keeps of itself, which
    // must go on naming the target's own block.
    EXPECT_EQ(t.hEgo, GPWord(target));
    EXPECT_EQ(t.crColor, 0x0000FF00u);
    EXPECT_TRUE(SameRect(t.rcExtent, {1, 2, 3, 4}));
    ASSERT_NE(t.hPolygon, 0);
    // A different handle with the same three points shows that the block was duplicated. Sharing
    // it would leave two objects owning one polygon.
    EXPECT_NE(t.hPolygon, GPWord(polygon));
    EXPECT_EQ(PointsOf(GPHandle(t.hPolygon)).size(), 3u);
  }
  EXPECT_TRUE(GlobalFlags(oldPolygon) & GMEM_INVALID_HANDLE) << "the target's own was freed";

  // Never over a block that is no object, nor over an object of another type.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  Set(leaf, SOA_COPYHEADER, GPWord(block));
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  EXPECT_EQ(bytes[0] | bytes[2], 0);
  GlobalUnlock(block);
  HGLOBAL solid = Make(GPOT_SOLID, page);
  Set(leaf, SOA_COPYHEADER, GPWord(solid));
  EXPECT_EQ(Header(solid).type, GPOT_SOLID);
  // The leaf's colour is 0x0000FF00, so a 0 here means that the refused copy wrote no colour.
  EXPECT_EQ(Header(solid).crColor, 0u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(GenericSet, DragMovesTheEdgesOfTheGrabbedHandle) {
  struct Case {
    WORD grab;
    RECT16 after;
  };
  // The delta (5, -5) is added only to the edges the handle names. GPH_TOPLEFT turns {0, 100, 200,
  // 0} into {5, 95, 200, 0}, while GPH_LINESTART and 0 move nothing.
  const Case cases[] = {
      {GPH_MOVE, {5, 95, 205, -5}},        {GPH_TOP, {0, 95, 200, 0}},
      {GPH_BOTTOM, {0, 100, 200, -5}},     {GPH_LEFT, {5, 100, 200, 0}},
      {GPH_RIGHT, {0, 100, 205, 0}},       {GPH_TOPLEFT, {5, 95, 200, 0}},
      {GPH_TOPRIGHT, {0, 95, 205, 0}},     {GPH_BOTTOMLEFT, {5, 100, 200, -5}},
      {GPH_BOTTOMRIGHT, {0, 100, 205, -5}}, {GPH_LINESTART, {0, 100, 200, 0}},
      {GPH_LINEEND | GPH_TOPLEFT, {5, 95, 200, 0}}, {0, {0, 100, 200, 0}},
  };
  POINT16 delta = {5, -5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grab);
    SetExtent(leaf, {0, 100, 200, 0});
    Set(leaf, SOA_GRABHANDLE, c.grab);
    // The grab value is stored whole, including the line end bit that has no effect on the edges.
    EXPECT_EQ(Header(leaf).wGrab, c.grab);
    SetP(leaf, SOA_DRAG, &delta);
    EXPECT_TRUE(SameRect(Extent(leaf), c.after));
  }
}

TEST_F(GenericSet, AlignmentsAgainstAReferenceRectangle) {
  RECT16 reference = {100, 200, 300, 100};
  struct Case {
    WORD id;
    RECT16 after;
  };
  // The leaf is 20 by 10 and keeps that size. The reference is centred on (200, 150), so centring
  // gives left 200 - 10 = 190 and the middle gives top 150 + 5 = 155. Right alignment puts left at
  // 300 - 20 = 280.
  const Case cases[] = {
      {SOA_ALIGNLEFT, {100, 10, 120, 0}},   {SOA_ALIGNCENTER, {190, 10, 210, 0}},
      {SOA_ALIGNRIGHT, {280, 10, 300, 0}},  {SOA_ALIGNTOP, {0, 200, 20, 190}},
      {SOA_ALIGNMIDDLE, {0, 155, 20, 145}}, {SOA_ALIGNBOTTOM, {0, 110, 20, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetExtent(leaf, {0, 10, 20, 0});
    EXPECT_EQ(SetP(leaf, c.id, &reference), 0);
    EXPECT_TRUE(SameRect(Extent(leaf), c.after));
    EXPECT_EQ(Set(leaf, c.id, 0), 0) << "no reference: nothing moves";
    EXPECT_TRUE(SameRect(Extent(leaf), c.after));
  }
}

TEST_F(GenericSet, ExtentSetWritesItsDiagnostic) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  w16::testing::DebugCapture debug;
  RECT16 r = {-1, 2, 3, -4};
  EXPECT_EQ(SetP(leaf, SOA_EXTENT, &r), 8);
  // A null value still answers 8 and still writes a line, which is why two lines are expected
  // below.
  EXPECT_EQ(Set(leaf, SOA_HITEXTENT, 0), 8);
  char expected[96];
  wsprintf(expected, "Object %04x type 6 gets extent l-1 t2 r3 b-4", GPWord(leaf));
  std::vector<std::string> lines = debug.lines();
  ASSERT_EQ(lines.size(), 2u) << debug.text();
  EXPECT_EQ(lines[0], expected);
  EXPECT_EQ(lines[1], expected) << "unchanged without a rectangle";
}

TEST_F(GenericSet, OutwardRequestsReachTheRenderHalf) {
  lorva::testing::SetNotifyAnswer(3);
  GPObjectLock(leaf)->wFlags = 0;
  EXPECT_EQ(Set(leaf, SOA_NOTIFY, 0x1234), 3);
  EXPECT_EQ(Header(leaf).wFlags & GPF_DIRTY, GPF_DIRTY) << "answer 3 keeps the redraw";
  // The call is looked up by name rather than by position, since the same Set may log other render
  // calls.
  auto notify = std::find_if(RenderLog().begin(), RenderLog().end(), [](const auto& call) {
    return call.name == "GPNotifyPageSubscribersByHandle";
  });
  ASSERT_NE(notify, RenderLog().end());
  EXPECT_EQ(notify->handle, GPWord(page));
  EXPECT_EQ(notify->value, 0x1234);
  // The leaf's handle travels in the low word of the extra value.
  EXPECT_EQ(notify->extra, GPVALUE(MAKELONG(GPWord(leaf), 0x0D21)));

  lorva::testing::ClearRenderLog();
  // A context without a DC: the calls reach the render half, nothing is drawn.
  GPDrawContext* context = GPCreateDrawContextForDC(HDC());
  ASSERT_TRUE(context);
  GPObjectLock(leaf)->wHandles = 0xFFFB;
  for (WORD id : {SOA_DRAWOUTLINE, SOA_DRAWHANDLES, SOA_FILLHANDLES, SOA_DRAWSHAPE}) {
    SetP(leaf, id, context);
    Set(leaf, id, 0);
  }
  // Each of the four ids was set twice, once with the context and once with 0, and only the first
  // of each pair is logged.
  ASSERT_EQ(RenderLog().size(), 4u) << "a null context draws nothing";
  EXPECT_EQ(RenderLog()[0].name, "GPDrawXorOutline");
  EXPECT_EQ(RenderLog()[1].name, "GPDrawRectHandles");
  EXPECT_EQ(RenderLog()[1].handle, 0xFFFB);
  EXPECT_EQ(RenderLog()[1].value, FALSE);
  EXPECT_EQ(RenderLog()[2].value, TRUE) << "filled";
  EXPECT_EQ(RenderLog()[3].name, "GPDrawXorShape");
  for (const auto& call : RenderLog())
    EXPECT_EQ(call.extra, reinterpret_cast<GPVALUE>(context)) << call.name;
  GPDestroyDrawContext(context);
}

TEST_F(GenericSet, JoinBagAndAddToExtent) {
  HGLOBAL bag = Make(GPOT_BAG, page);
  EXPECT_EQ(Set(leaf, SOA_JOINBAG, GPWord(bag)), 1);
  EXPECT_EQ(Children(bag), std::vector<WORD>{GPWord(leaf)});
  EXPECT_EQ(Header(leaf).hOwner, 0) << "joining a bag changes no owner";

  // Starting from the empty extent, the bag ends up with exactly the leaf's rectangle. Validation
  // first turns {10, -20, -30, 40} into {-30, 40, 10, -20}.
  Set(bag, SOA_EMPTYEXTENT, 0);
  SetExtent(leaf, {10, -20, -30, 40});  // to be put in order first
  GPObjectLock(leaf)->wFlags = GPF_NEEDSVALIDATION;
  Set(leaf, SOA_ADDTOEXTENT, GPWord(bag));
  EXPECT_EQ(Header(leaf).wFlags & GPF_NEEDSVALIDATION, 0);
  EXPECT_TRUE(SameRect(Extent(bag), {-30, 40, 10, -20}));
  EXPECT_EQ(Set(leaf, SOA_ADDTOEXTENT, 0), 0);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(GenericSet, ValidationIsTheTypesAndMarkingTheObjects) {
  // The counter is static so that the lambda can reach it without a capture; only a lambda without
  // captures converts to a function pointer. The entry is static as well, because it is registered
  // by address.
  static int validated = 0;
  static const GPTypeEntry own = {
      .type = GPOT_TEXT,
      .recordSize = sizeof(GPObjectHeader),
      .onPartFailure = GPDEL_FREE,
      .validate = [](LPGPOBJECT rec) -> WORD {
        ++validated;
        rec->wFlags &= ~GPF_NEEDSVALIDATION;
        return 0;
      },
  };
  lorva::testing::SetTypeEntry(GPOT_TEXT, &own);
  HGLOBAL text = Make(GPOT_TEXT, page);
  GPObjectLock(text)->wFlags = GPF_NEEDSVALIDATION;
  Set(text, SOA_VALIDATE, 0);
  EXPECT_EQ(validated, 1);
  EXPECT_EQ(Header(text).wFlags, 0) << "validation marks nothing";

  GPObjectLock(leaf)->wFlags = 0;
  Set(leaf, SOA_MARK, 0);
  EXPECT_EQ(Header(leaf).wFlags, GPF_DIRTY);
  // 0x0104 sets two bits and the clear takes 0x0004 away again, which leaves 0x0100 beside the
  // dirty mark.
  Set(leaf, SOA_SETFLAGS, 0x0104);
  Set(leaf, SOA_CLEARFLAGS, 0x0004);
  EXPECT_EQ(Header(leaf).wFlags, GPF_DIRTY | 0x0100);
  Set(leaf, SOA_SELECTED, 7);
  EXPECT_TRUE(Header(leaf).wFlags & GPF_SELECTED);
  Set(leaf, SOA_SELECTED, 0);
  EXPECT_FALSE(Header(leaf).wFlags & GPF_SELECTED);

  // The marked form: only an object not yet marked is marked whole.
  GPObjectLock rec(leaf);
  // One bit is already set, so the object counts as marked and the redraw bit is not added. From 0
  // the same Set gives the full GPF_DIRTY, and user data gives nothing.
  rec->wFlags = GPF_NEEDSVALIDATION;
  GPSetGenericAttributeMarked(rec.get(), SOA_LEFT, 1);
  EXPECT_EQ(rec->wFlags, GPF_NEEDSVALIDATION);
  rec->wFlags = 0;
  GPSetGenericAttributeMarked(rec.get(), SOA_LEFT, 1);
  EXPECT_EQ(rec->wFlags, GPF_DIRTY);
  rec->wFlags = 0;
  GPSetGenericAttributeMarked(rec.get(), SOA_USERDATA, 1);
  EXPECT_EQ(rec->wFlags, 0);
}

TEST_F(GenericSet, UnknownIdsAndOtherTypesAreReported) {
  EXPECT_EQ(Set(leaf, 14, 1), 0);
  EXPECT_EQ(Set(leaf, 0x0601, 1), 0);
  EXPECT_EQ(GPSetTypedAttribute(leaf, GPOT_SOLID, SOA_COLOR, 1, nullptr), 0);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].caption, "Set Object core");
  EXPECT_EQ(boxes()[1].caption, "Set Line");
  EXPECT_EQ(boxes()[2].caption, "Set Solid");
  EXPECT_EQ(boxes()[2].text.find("Handle type doesn't match"), 0u);
  EXPECT_EQ(Header(leaf).crColor, 0u) << "nothing set on the wrong type";
  // With the matching type the Set goes through and answers the old colour, 0.
  EXPECT_EQ(GPSetTypedAttribute(leaf, GPOT_LINE, SOA_COLOR, 1, nullptr), 0);
  EXPECT_EQ(Header(leaf).crColor, 1u);
  EXPECT_TRUE(AllUnlocked(made_));
}

}  // namespace
