// The shared Get of the ids every object accepts.
#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

GPVALUE Get(HGLOBAL h, WORD id, LPVOID arg = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, arg); }

// Counts the render calls logged under one name. The total runs from the last time the log was
// emptied, so a test that asks repeatedly compares cumulative figures.
size_t Calls(const char* name) {
  size_t n = 0;
  for (const auto& call : RenderLog()) n += call.name == name;
  return n;
}

// Puts one line on a page, with an extent 8500 wide and 11000 high centred on the origin. The y
// axis points up, so top (5500) is greater than bottom (-5500), and an extent with top below
// bottom counts as out of order.
class GenericGet : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    page = MakePage();
    leaf = Make(GPOT_LINE, page);
    SetExtent(leaf, {-4250, 5500, 4250, -5500});
  }
  HGLOBAL page, leaf;
};

TEST_F(GenericGet, HeaderFieldsAsNumbers) {
  {
    // The record is written under a lock that this block alone holds, so the Gets below lock the
    // leaf for themselves.
    GPObjectLock rec(leaf);
    rec->crColor = 0xFF000000;
    rec->hOwner = GPWord(page);
    rec->wFlags = GPF_SELECTED | 0x0100;
    rec->dwUser = reinterpret_cast<LONG_PTR>(&rec);
    rec->wShape = GPSHAPE_ELLIPSE;
  }
  // Left goes into the low word and top into the high word: -4250 is 0xEF66 and 5500 is 0x157C,
  // which together make 0x157CEF66.
  EXPECT_EQ(Get(leaf, SOA_POSITION), 0x157CEF66);
  // Height is in the high word, 5500 - (-5500) = 11000, and width in the low word, 4250 - (-4250)
  // = 8500.
  EXPECT_EQ(Get(leaf, SOA_SIZE), GPVALUE((11000u << 16) | 8500u));
  EXPECT_EQ(Get(leaf, SOA_LEFT), GPVALUE(0xFFFFEF66u)) << "sign-extended to 32 bits only";
  EXPECT_EQ(LONG(Get(leaf, SOA_LEFT)), -4250);
  EXPECT_EQ(Get(leaf, SOA_TOP), 5500);
  EXPECT_EQ(LONG(Get(leaf, SOA_BOTTOM)), -5500);
  EXPECT_EQ(Get(leaf, SOA_RIGHT), 4250);
  EXPECT_EQ(Get(leaf, SOA_SHAPE), GPSHAPE_ELLIPSE);
  EXPECT_EQ(Get(leaf, SOA_COLOR), GPVALUE(0xFF000000u));
  EXPECT_EQ(Get(leaf, SOA_TYPE), GPOT_LINE);
  EXPECT_EQ(Get(leaf, SOA_OWNER), GPWord(page));
  EXPECT_EQ(Get(leaf, SOA_PAGE), GPWord(page));
  EXPECT_EQ(Get(leaf, SOA_FLAGS), GPF_SELECTED | 0x0100);
  EXPECT_EQ(Get(leaf, SOA_SELECTED), GPF_SELECTED);
  EXPECT_EQ(Get(leaf, SOA_SELECTEDHANDLE), GPWord(leaf));
  EXPECT_EQ(Get(leaf, SOA_USERDATA), Header(leaf).dwUser) << "pointer-sized, whole";
  int anything;
  EXPECT_EQ(Get(leaf, SOA_GRABHANDLE, &anything), reinterpret_cast<GPVALUE>(&anything));
  EXPECT_EQ(Get(leaf, 197), 0);
  EXPECT_EQ(Get(leaf, 198), 0);

  RECT16 r = {};
  // The answer is the size of a RECT16, four 16-bit edges.
  EXPECT_EQ(Get(leaf, SOA_EXTENT, &r), 8);
  EXPECT_EQ(r.left, -4250);
  EXPECT_EQ(r.bottom, -5500);
  EXPECT_EQ(Get(leaf, SOA_EXTENT), 8) << "also without a buffer";
  EXPECT_EQ(Get(leaf, SOA_HITEXTENT, &r), 8);
  GPObjectLock rec(leaf);
  rec->wFlags &= ~GPF_SELECTED;
  // This form takes the locked record rather than a handle. With the selected flag cleared above,
  // it answers 0 instead of the leaf's own handle.
  EXPECT_EQ(GPGetGenericAttribute(rec.get(), SOA_SELECTEDHANDLE, nullptr), 0);
}

TEST_F(GenericGet, ReadsValidateFirstThroughTheType) {
  SetExtent(leaf, {100, -50, -100, 50});  // corners out of order
  GPObjectLock(leaf)->wFlags = GPF_NEEDSVALIDATION;
  // Validation swaps left with right and top with bottom, so {100, -50, -100, 50} becomes {-100,
  // 50, 100, -50} and the position reads as (-100, 50).
  EXPECT_EQ(Get(leaf, SOA_POSITION), GPVALUE(MAKELONG(WORD(-100), 50)));
  EXPECT_EQ(Calls("GPCheckObject"), 1u);
  EXPECT_EQ(Header(leaf).wFlags & GPF_NEEDSVALIDATION, 0);

  // Edges validate on either dirty bit; size only on the validation mark.
  GPObjectLock(leaf)->wFlags = GPF_NEEDSREDRAW;
  Get(leaf, SOA_SIZE);
  EXPECT_EQ(Calls("GPCheckObject"), 1u);
  // The log is not cleared in between: the size Get added nothing, this edge Get adds the second
  // check and the explicit SOA_VALIDATE the third.
  Get(leaf, SOA_LEFT);
  EXPECT_EQ(Calls("GPCheckObject"), 2u);
  EXPECT_EQ(Get(leaf, SOA_VALIDATE), 0);
  EXPECT_EQ(Calls("GPCheckObject"), 3u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(GenericGet, HitTestsByShape) {
  // The hypotenuse runs along x + y = 100, so (10, 10) and (30, 30) lie inside, while (90, 90),
  // with a sum of 180, is within the extent but outside the triangle.
  HGLOBAL triangle = PointBlock({{0, 0}, {100, 0}, {0, 100}});
  HGLOBAL line = PointBlock({{0, 0}, {100, 100}});
  struct Case {
    const char* what;
    WORD shape;
    HGLOBAL polygon;
    POINT16 pt;
    bool hit;
  };
  const Case cases[] = {
      {"rectangle inside", GPSHAPE_RECT, HGLOBAL(), {90, 90}, true},
      {"rectangle, left edge in", GPSHAPE_RECT, HGLOBAL(), {0, 50}, true},
      {"rectangle, right edge out", GPSHAPE_RECT, HGLOBAL(), {100, 50}, false},
      {"rectangle, top edge out", GPSHAPE_RECT, HGLOBAL(), {50, 100}, false},
      {"ellipse corner, hit by its extent", GPSHAPE_ELLIPSE, HGLOBAL(), {95, 95}, true},
      {"polygon without a block", GPSHAPE_POLYGON, HGLOBAL(), {10, 10}, false},
      {"polygon inside", GPSHAPE_POLYGONFILLED, triangle, {10, 10}, true},
      {"polygon, in the extent outside the triangle", GPSHAPE_POLYGONFILLED, triangle, {90, 90},
       false},
      {"outline polygon inside", GPSHAPE_POLYGON, triangle, {30, 30}, true},
      {"two-point polygon", GPSHAPE_POLYGON, line, {50, 50}, false},
      {"outside the extent", GPSHAPE_RECT, HGLOBAL(), {-1, 50}, false},
      {"unknown shape, by its extent", 9, HGLOBAL(), {50, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      GPObjectLock rec(leaf);
      rec->rcExtent = {0, 100, 100, 0};  // y up: top above bottom
      rec->wShape = c.shape;
      rec->hPolygon = GPWord(c.polygon);
    }
    // The Get takes its point through a non-const pointer, so the const table entry is copied
    // first.
    POINT16 pt = c.pt;
    EXPECT_EQ(Get(leaf, SOA_HITTEST, &pt), c.hit ? GPWord(leaf) : 0);
  }
  GPObjectLock(leaf)->hPolygon = 0;
  EXPECT_EQ(Get(leaf, SOA_HITTEST), 0) << "no point";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GenericGet, TypesWidenTheHitExtent) {
  HGLOBAL solid = Make(GPOT_SOLID, page);
  SetExtent(solid, {0, 100, 100, 0});
  // A solid's hit extent reaches 100 beyond its extent on each side: (-50, 150) is therefore a
  // hit, and x = -150 is not.
  POINT16 near = {-50, 150};
  EXPECT_EQ(Get(solid, SOA_HITTEST, &near), GPWord(solid));
  EXPECT_EQ(Get(solid, SOA_POINTIN, &near), GPWord(solid));
  POINT16 far = {-150, 50};
  EXPECT_EQ(Get(solid, SOA_POINTIN, &far), 0);
  // The hit extent (-100, 200, 200, -100) must lie inside the rectangle.
  RECT16 around = {-100, 200, 200, -100};
  EXPECT_EQ(Get(solid, SOA_INRECT, &around), GPWord(solid));
  RECT16 upsideDown = {200, -100, -100, 200};
  EXPECT_EQ(Get(solid, SOA_INRECT, &upsideDown), GPWord(solid)) << "compared normalised";
  RECT16 tight = {0, 100, 100, 0};
  EXPECT_EQ(Get(solid, SOA_INRECT, &tight), 0);
  EXPECT_EQ(Get(leaf, SOA_INRECT, nullptr), 0);
}

TEST_F(GenericGet, AreaByShapeAndHandleUnderAPoint) {
  SetExtent(leaf, {0, 100, 300, 0});
  // Shapes 1, 2 and 4 answer the full width times height of the extent, 300 * 100 = 30000, and
  // shapes 3 and 7 answer 0.
  const std::pair<int, int> areas[] = {{1, 30000}, {2, 30000}, {3, 0}, {4, 30000}, {7, 0}};
  for (auto [shape, area] : areas) {
    GPObjectLock(leaf)->wShape = WORD(shape);
    EXPECT_EQ(Get(leaf, SOA_AREA), area) << shape;
  }
  GPObjectLock(leaf)->wHandles = 0x07F8;
  // Each array holds the handle size followed by x and y. A point outside the extent gives -1 in
  // 32 bits, and a missing array gives 0 without asking the render half, hence the two logged
  // calls.
  short inside[] = {6, 10, 10}, outside[] = {6, 500, 10};
  EXPECT_EQ(Get(leaf, SOA_HANDLEAT, inside), 0) << "no handle there, inside the extent";
  EXPECT_EQ(Get(leaf, SOA_HANDLEAT, outside), GPVALUE(0xFFFFFFFFu));
  EXPECT_EQ(Get(leaf, SOA_HANDLEAT), 0);
  ASSERT_EQ(Calls("GPHitTestRectHandles"), 2u);
  EXPECT_EQ(RenderLog().back().handle, 0x07F8);
  EXPECT_EQ(RenderLog().back().extra, 6) << "the size";
}

TEST_F(GenericGet, UnknownIdsAreReportedOnTheCore) {
  for (WORD id : {5, 6, 14, 15, 16, 0x80, 165, 189, 0xFF}) {
    SCOPED_TRACE(id);
    // Resetting for each id leaves boxes() with just that id's report.
    qz::testing::ResetModuleState();
    EXPECT_EQ(Get(leaf, id), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Get Object core");
    char attr[16];
    wsprintf(attr, "wAttr %04x)", id);
    EXPECT_NE(boxes()[0].text.find(attr), std::string::npos) << boxes()[0].text;
  }
  qz::testing::ResetModuleState();
  EXPECT_EQ(Get(leaf, 0x601), 0) << "an id of a type that does not take it";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Get Line");
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(GenericGet, TypeCheckedGetReportsAnotherType) {
  EXPECT_EQ(GPGetTypedAttribute(leaf, GPOT_SOLID, SOA_TYPE, nullptr, nullptr), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Get Solid");
  EXPECT_EQ(GPGetTypedAttribute(leaf, GPOT_LINE, SOA_TYPE, nullptr, nullptr), GPOT_LINE);
  // A null handle answers 0 quietly in both the typed and the generic form, so the one box counted
  // at the end is still the mismatch above.
  EXPECT_EQ(GPGetTypedAttribute(HGLOBAL(), GPOT_LINE, SOA_TYPE, nullptr, nullptr), 0);
  EXPECT_EQ(GPGetGenericAttributeDirect(leaf, SOA_TYPE, nullptr), GPOT_LINE);
  EXPECT_EQ(GPGetGenericAttributeDirect(HGLOBAL(), SOA_TYPE, nullptr), 0);
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(GenericGet, OneLockPerGetAndPerSet) {
  unsigned before = lorva::testing::ObjectLocks();
  Get(leaf, SOA_POSITION);
  EXPECT_EQ(lorva::testing::ObjectLocks() - before, 1u);
  // Without a page, so that the count is the Set's own: the page's update
  // request that a marking Set makes locks the page.
  GPObjectLock(leaf)->hPage = 0;
  before = lorva::testing::ObjectLocks();
  GPSETOBJECTATTRIBUTEDIRECT(leaf, SOA_POSITION, MAKELONG(1, 2));
  EXPECT_EQ(lorva::testing::ObjectLocks() - before, 1u);
}

}  // namespace
