// Solids: defaults, effective pattern, fill and frame, the drawing objects
// between 161 and 162, rendering, marks and wrong types.

#include "../../render/src/testing_seams.h"
#include "drawing_fixture.h"


namespace {

// Colours are held as 0x00BBGGRR, so red sits in the low byte. A high byte of 0xFF stands for no
// colour at all, which the tests below expect to end in null pens and brushes.
constexpr DWORD kClear = 0xFF000000;
constexpr DWORD kRed = 0x000000FF;
constexpr DWORD kWhite = 0x00FFFFFF;

// Each test starts with one fresh solid on the fixture's page. Get and Set go straight to that
// solid, while Rec reads computed fields out of its record.
class SolidTest : public DrawingTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first because Make needs page_. A failed ASSERT here keeps the
    // test body from running on a null handle.
    DrawingTest::SetUp();
    solid_ = Make(GPOT_SOLID, page_);
    ASSERT_TRUE(solid_);
  }
  GPVALUE Get(WORD id) { return GPGetSolidAttributeDirect(solid_, id, nullptr); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSetSolidAttributeDirect(solid_, id, v); }
  // Returns the record by value and gives up the lock on return. The copy is a snapshot: it still
  // holds the pen and brush handles after the solid has freed them, which the deletion checks
  // depend on.
  GPSolidRecord Rec() {
    GPObjectLock rec(solid_);
    return *rec.as<GPSolidRecord>();
  }
  // Zeroes the whole flag word, not just the dirty bits. The temporary lock lasts until the end of
  // the statement.
  void ClearMarks() { GPObjectLock(solid_)->wFlags = 0; }
  HGLOBAL solid_ = HGLOBAL();
};

TEST_F(SolidTest, NewSolidHasItsDefaultsAndItsTable) {
  // Goes through the exported creation call instead of Make, so the handle has to be added to
  // made_ by hand.
  HGLOBAL viaExport = GPCREATEOBJECT(page_, GPOT_SOLID);
  made_.push_back(viaExport);
  ASSERT_EQ(GPGETOBJECTTYPE(viaExport), GPOT_SOLID);
  struct Case {
    WORD id;
    GPVALUE value;
  } cases[] = {
      {0x801, 1},      {0x803, kWhite}, {0x805, 0},      {0x806, 0},      {0x807, 3},
      {0x808, 2},      {0x809, 3},      {0x80A, 0xFFFF}, {0x80B, 0xFFFF}, {0x80C, 0xFFFF},
      {0x80D, 0},      {0x80E, 5},      {SOA_SHAPE, 1},  {0x802, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GPGetSolidAttributeDirect(viaExport, c.id, nullptr), c.value) << std::hex << c.id;
  EXPECT_EQ(Header(viaExport).wHandles, 0xFFFB);
  // The number of rows is exact, so adding an attribute to the solid's table or taking one out
  // means changing the 14 here as well.
  EXPECT_EQ(EnumeratedRows(viaExport), kGPGenericTableRows + 14);
}

// Out-of-range modes fall back to 2 (5 and -1 both do), while 4 is kept. The 16-bit 0xFFFE is -2
// and reads back widened to 0xFFFFFFFE.
TEST_F(SolidTest, SetsStoreMarkAndClamp) {
  struct Case {
    WORD id;
    GPVALUE value;
    GPVALUE readBack;
    bool marks;
  } cases[] = {
      {0x801, 0x1234, 0x1234, false},  // any pattern, no marks
      {0x805, kRed, kRed, true},       {0x807, 5, 2, true},  {0x808, 4, 4, true},
      {0x809, -1, 2, true},            {0x80A, 3, 3, true},  {0x80D, 0x77, 0x77, true},
      {0x80E, 0xFFFE, GPVALUE(DWORD(-2)), true},  // signed
      {0x803, kRed, kRed, true},
  };
  for (const Case& c : cases) {
    // Marks and log are emptied before each row, so what is found afterwards comes from this one
    // set.
    ClearMarks();
    lorva::testing::ClearRenderLog();
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.id), c.readBack) << std::hex << c.id;
    // GPF_DIRTY covers more than one bit, hence the comparison with the full mask: a row counts as
    // marked when all of them are set.
    EXPECT_EQ((Header(solid_).wFlags & GPF_DIRTY) == GPF_DIRTY, c.marks) << std::hex << c.id;
    EXPECT_EQ(lorva::testing::RenderLog().size() == 1, c.marks) << "invalidated " << std::hex << c.id;
  }
  EXPECT_EQ(Set(0x806, 1 | 0x40), 0) << "old flags 0";
  // The old value comes back as 0x40, not 0x41, so bit 0 of the previous set was dropped when it
  // was stored.
  EXPECT_EQ(Set(0x806, 0x40 | 0x80), 0x40);
  EXPECT_EQ(Get(0x806), 0x40 | 0x80);
  EXPECT_EQ(Set(0x802, 1), 0);
  EXPECT_EQ(Set(0x804, 1), 0);
}

// Mode 1 gives none, 2 the fixed value, 3 the fixed value moved on by the curve index, and 4 the
// worksheet. Patterns 1 to 8 form the cycle: pattern 1 with index 8 is ((1 + 8 - 1) mod 8) + 1 =
// 1, and pattern 8 with index 1 also lands on 1.
TEST_F(SolidTest, PatternFillAndFrameByMode) {
  Set(0x805, kRed);
  struct Case {
    short patternMode, fillMode, frameMode;
    WORD pattern;
    WORD index;
    WORD effectivePattern;
    DWORD fill, frame;
  } cases[] = {
      {3, 2, 3, 1, 0, 1, kWhite, kRed},
      {3, 2, 3, 1, 1, 2, kWhite, 0x0000FF00},
      {3, 2, 3, 1, 8, 1, kWhite, 0x00008000},  // red (stock 3) + 8 is Dk Green
      {3, 3, 2, 8, 1, 1, kRed, kRed},          // white (stock 2) + 1 is red
      {1, 1, 1, 5, 3, 1, kClear, kClear},
      {2, 2, 2, 5, 3, 5, kWhite, kRed},
      {4, 4, 4, 6, 3, 6, kWhite, kRed},  // no worksheet: the fixed values
  };
  for (const Case& c : cases) {
    Set(0x807, c.patternMode);
    Set(0x808, c.fillMode);
    Set(0x809, c.frameMode);
    Set(0x801, c.pattern);
    // Setting the curve works out the effective values, so it has to follow the modes and the
    // pattern. The fill colour stays at its default white throughout.
    EXPECT_EQ(Set(SOA_SETCURVE, c.index), 0);
    GPSolidRecord r = Rec();
    SCOPED_TRACE(testing::Message() << c.patternMode << c.fillMode << c.frameMode << " index "
                                    << c.index);
    EXPECT_EQ(r.effectivePattern, c.effectivePattern);
    EXPECT_EQ(r.effectiveFill, c.fill);
    EXPECT_EQ(r.effectiveFrame, c.frame);
  }
}

// Put takes the column, then the row. Each column wraps at its own length, so one curve index can
// read different rows for pattern, fill and frame. A colour cell carries its low word first:
// 0x00FF, 0x0000 is red.
TEST_F(SolidTest, WorksheetRowsGivePatternDensityAndColours) {
  Put(1, 0, AttributeCell(2, 5, 101));
  Put(1, 1, BlankCell());
  Put(1, 2, TextCell("Solid"));  // the library module is not loaded: no name lists, no value
  Put(2, 0, AttributeCell(1, 0x00FF, 0x0000));
  Put(2, 1, NumberCell(3));
  Put(3, 0, AttributeCell(1, 0xFF00, 0x0000));
  Put(3, 1, AttributeCell(2, 1, 0));  // a pattern cell is no colour
  Set(0x80D, Worksheet());
  // Mode 4 turns on reading from the worksheet for pattern, fill and frame together; the next
  // three sets name their columns in that order.
  for (WORD id : {0x807, 0x808, 0x809}) Set(id, 4);
  Set(0x80A, 1);
  Set(0x80B, 2);
  Set(0x80C, 3);
  struct Case {
    WORD index;
    WORD pattern, density;
    DWORD fill, frame;
  } cases[] = {
      {0, 5, 101, 0x000000FF, 0x0000FF00},
      {1, 1, 0, kWhite, 0},
      {2, 1, 0, 0x000000FF, 0x0000FF00},
      {4, 1, 0, 0x000000FF, 0x0000FF00},  // 4 mod 3 = 1, 4 mod 2 = 0
  };
  for (const Case& c : cases) {
    Set(SOA_SETCURVE, c.index);
    GPSolidRecord r = Rec();
    EXPECT_EQ(r.effectivePattern, c.pattern) << c.index;
    EXPECT_EQ(r.effectiveDensity, c.density) << c.index;
    EXPECT_EQ(r.effectiveFill, c.fill) << c.index;
    EXPECT_EQ(r.effectiveFrame, c.frame) << c.index;
  }
  // The modes are still 4 here. Without a worksheet they act like fixed modes, so pattern 1 and
  // white return.
  Set(0x80D, 0);
  Set(SOA_SETCURVE, 0);
  EXPECT_EQ(Rec().effectivePattern, 1) << "no worksheet: the fixed pattern";
  EXPECT_EQ(Rec().effectiveFill, kWhite);
}

// Pattern 1 paints with the fill colour and 3 to 8 hatch in the frame colour. Values outside the
// table, such as 9 and 0, end as a solid brush in the frame colour, like 2.
TEST_F(SolidTest, DrawingObjectsByPattern) {
  struct Case {
    WORD pattern;
    UINT style;
    int hatch;
    DWORD colour;  // of the brush: the frame, or the fill for None
  } cases[] = {
      {1, BS_SOLID, 0, kWhite},          {2, BS_SOLID, 0, kRed},
      {3, BS_HATCHED, HS_BDIAGONAL, kRed}, {4, BS_HATCHED, HS_FDIAGONAL, kRed},
      {5, BS_HATCHED, HS_DIAGCROSS, kRed}, {6, BS_HATCHED, HS_HORIZONTAL, kRed},
      {7, BS_HATCHED, HS_VERTICAL, kRed},  {8, BS_HATCHED, HS_CROSS, kRed},
      {9, BS_SOLID, 0, kRed},            {0, BS_SOLID, 0, kRed},
  };
  // Pattern and frame are fixed, so the curve index cannot shift what each row expects.
  Set(0x807, 2);
  Set(0x809, 2);
  Set(0x805, kRed);
  for (const Case& c : cases) {
    Set(0x801, c.pattern);
    // The curve must be set before the objects are made, since they are built from the effective
    // values, and after the previous row's objects are freed, since it is refused while any exist.
    Set(SOA_SETCURVE, 0);
    Set(SOA_MAKEDRAWOBJECTS, 0);
    GPSolidRecord r = Rec();
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern);
    LOGBRUSH fill = Brush(r.fillBrush);
    EXPECT_EQ(fill.lbStyle, c.style);
    // The hatch field has no meaning for a solid brush, so it is compared for hatched ones only.
    if (c.style == BS_HATCHED) {
      EXPECT_EQ(fill.lbHatch, c.hatch);
    }
    EXPECT_EQ(fill.lbColor, c.colour);
    EXPECT_EQ(Brush(r.backBrush).lbColor, kWhite) << "the fill colour";
    LOGPEN pen = Pen(r.pen);
    EXPECT_EQ(pen.lopnStyle, UINT(PS_SOLID));
    // The width is the default of attribute 0x80E.
    EXPECT_EQ(pen.lopnWidth.x, 5);
    EXPECT_EQ(pen.lopnColor, kRed);
    LOGPEN frame = Pen(r.framePen);
    EXPECT_EQ(frame.lopnStyle, UINT(PS_INSIDEFRAME));
    EXPECT_EQ(frame.lopnWidth.x, 1);
    EXPECT_EQ(frame.lopnColor, kRed);
    Set(SOA_FREEDRAWOBJECTS, 0);
    // GetObject without a buffer returns the size for a live object and 0 for a dead handle. The
    // handles come from the snapshot taken before the free.
    for (HGDIOBJ h : {HGDIOBJ(r.pen), HGDIOBJ(r.fillBrush), HGDIOBJ(r.backBrush), HGDIOBJ(r.framePen)})
      EXPECT_EQ(GetObject(h, 0, nullptr), 0) << "deleted by 162";
  }
}

TEST_F(SolidTest, ClearColoursGiveNullObjects) {
  // The defaults once computed: a white solid brush and a black frame.
  Set(SOA_SETCURVE, 0);
  Set(SOA_MAKEDRAWOBJECTS, 0);
  GPSolidRecord r = Rec();
  EXPECT_EQ(Brush(r.fillBrush).lbColor, kWhite);
  EXPECT_EQ(Pen(r.pen).lopnColor, 0u);
  // Without this free, the next SOA_SETCURVE would be refused and the clear colours would never
  // become effective.
  Set(SOA_FREEDRAWOBJECTS, 0);

  Set(0x803, kClear);
  Set(0x805, kClear);
  // The default frame mode 3 cycles through colours; mode 2 hands the clear colour on unchanged.
  Set(0x809, 2);
  Set(SOA_SETCURVE, 0);
  Set(SOA_MAKEDRAWOBJECTS, 0);
  r = Rec();
  EXPECT_EQ(r.fillBrush, HBRUSH(GetStockObject(NULL_BRUSH)));
  EXPECT_FALSE(r.backBrush);
  EXPECT_EQ(Pen(r.pen).lopnStyle, UINT(PS_NULL));
  EXPECT_EQ(Pen(r.framePen).lopnStyle, UINT(PS_NULL)) << "a clear frame is not drawn black";
  Set(SOA_FREEDRAWOBJECTS, 0);
  EXPECT_EQ(GetObject(r.framePen, 0, nullptr), 0) << "the null frame pen is the solid's own";
  EXPECT_EQ(Brush(HBRUSH(GetStockObject(NULL_BRUSH))).lbStyle, UINT(BS_NULL))
      << "the stock brush is never deleted";
}

// A refused change must leave the index alone, because the existing pens and brushes belong to the
// curve they were made for.
TEST_F(SolidTest, CurveChangesAreRefusedWhileDrawingObjectsExist) {
  Set(SOA_MAKEDRAWOBJECTS, 0);
  HPEN first = Rec().pen;
  EXPECT_EQ(Set(SOA_SETCURVE, 3), GPERR_BUSY);
  EXPECT_EQ(Set(SOA_NEXTCURVE, 0), GPERR_BUSY);
  EXPECT_EQ(Rec().curveIndex, 0);
  Set(SOA_MAKEDRAWOBJECTS, 0);
  EXPECT_EQ(GetObject(first, 0, nullptr), 0) << "a second 161 replaces the first's objects";
  Set(SOA_FREEDRAWOBJECTS, 0);
  EXPECT_EQ(Set(SOA_NEXTCURVE, 0), 0);
  EXPECT_EQ(Set(SOA_NEXTCURVE, 2), 0);
  // The total fits an argument of 0 moving on by one curve and an argument of 2 by two: 0 + 1 + 2
  // = 3.
  EXPECT_EQ(Rec().curveIndex, 3);

  // Deleted between 161 and 162: nothing of it stays.
  Set(SOA_MAKEDRAWOBJECTS, 0);
  GPSolidRecord r = Rec();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(solid_), 0);
  for (HGDIOBJ h : {HGDIOBJ(r.pen), HGDIOBJ(r.fillBrush), HGDIOBJ(r.backBrush), HGDIOBJ(r.framePen)})
    EXPECT_EQ(GetObject(h, 0, nullptr), 0);
}

TEST_F(SolidTest, RenderValidatesMakesDrawsAndFrees) {
  // The zeroed request has no context, yet the drawing call is still logged with its pen and
  // brush.
  GPRenderRequest request = {};
  lorva::testing::ClearRenderLog();
  EXPECT_EQ(Set(SOA_RENDER, reinterpret_cast<GPVALUE>(&request)), 0);
  std::vector<std::string_view> names;
  GPVALUE pen = 0, brush = 0;
  for (const auto& call : lorva::testing::RenderLog()) {
    names.push_back(call.name);
    if (call.name == "GPDrawSolidShape") pen = call.value, brush = call.extra;
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"GPCheckObject", "GPDrawSolidShape"}));
  // A zero pen would make the following check pass for nothing, since GetObject also returns 0 for
  // a null handle.
  ASSERT_NE(pen, 0);
  EXPECT_EQ(GetObject(HPEN(WORD(pen)), 0, nullptr), 0) << "freed after drawing";
  EXPECT_EQ(GetObject(HBRUSH(WORD(brush)), 0, nullptr), 0);
  EXPECT_FALSE(Rec().pen);
  EXPECT_FALSE(Header(solid_).wFlags & GPF_NEEDSVALIDATION);
  EXPECT_EQ(Set(SOA_RENDER, 0), 0) << "no request, nothing drawn";

  // With a context the shape is filled with its brush and framed with its pen.
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
  // one compatible with that would lose the red.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 64, 64};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  const RECT16 extent{10, 10, 50, 50};
  Set(SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
  // Fixed pattern 1 makes the brush take the fill colour, so red inside and black on the edge can
  // be told apart from the white background.
  Set(0x807, 2);
  Set(0x801, 1);
  Set(0x803, kRed);
  Set(0x809, 2);
  Set(0x805, 0);
  request.context = GPCreateDrawContextForDC(dc);
  EXPECT_EQ(Set(SOA_RENDER, reinterpret_cast<GPVALUE>(&request)), 0);
  GPDestroyDrawContext(request.context);
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 0, 0)) << "filled";
  EXPECT_EQ(GetPixel(dc, 10, 30), RGB(0, 0, 0)) << "framed";
  EXPECT_EQ(GetPixel(dc, 5, 30), RGB(255, 255, 255)) << "nothing outside";
  // The old bitmap goes back in first, since a bitmap should not be deleted while it is selected
  // into a DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(SolidTest, ColumnChangesKeepOrClearTheMarks) {
  HGLOBAL owner = MakeRecordingOwner(page_);
  GPObjectLock(solid_)->hOwner = GPWord(owner);
  // The fill column is 6 and the fill mode is 4, so a change to column 6 concerns this solid and a
  // change to column 7 does not.
  Set(0x80B, 6);
  Set(0x808, 4);
  ClearMarks();
  Set(SOA_COLUMNCHANGED, 6);
  EXPECT_EQ(ownerCalls(), (std::vector<OwnerCall>{{SOA_MARK, 0}}));
  EXPECT_EQ(Header(solid_).wFlags & GPF_DIRTY, GPF_DIRTY);
  GPObjectLock(solid_)->wFlags = GPF_DIRTY;
  ownerCalls().clear();
  lorva::testing::ClearRenderLog();
  Set(SOA_COLUMNCHANGED, 7);
  EXPECT_TRUE(ownerCalls().empty());
  EXPECT_EQ(Header(solid_).wFlags & GPF_DIRTY, GPF_DIRTY) << "marks already set stay";
  EXPECT_TRUE(lorva::testing::RenderLog().empty()) << "the request is cleared: no redraw";
}

TEST_F(SolidTest, CopiesAndWrongTypes) {
  Set(0x801, 7);
  Set(0x80E, 40);
  Set(SOA_MAKEDRAWOBJECTS, 0);
  // The source owns live drawing objects at this moment. Had the copy taken over their handles,
  // both solids would free the same pens and brushes.
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_SOLID, solid_, 0);
  made_.push_back(copy);
  ASSERT_TRUE(copy);
  EXPECT_EQ(GPGetSolidAttributeDirect(copy, 0x801, nullptr), 7);
  EXPECT_EQ(GPGetSolidAttributeDirect(copy, 0x80E, nullptr), 40);
  GPSolidRecord c;
  {
    GPObjectLock rec(copy);
    c = *rec.as<GPSolidRecord>();
  }
  EXPECT_FALSE(c.pen) << "a copy starts without drawing objects";
  EXPECT_FALSE(c.fillBrush);
  // A header copy over another solid keeps that solid's own objects.
  GPSetSolidAttributeDirect(copy, SOA_MAKEDRAWOBJECTS, 0);
  {
    GPObjectLock rec(copy);
    c = *rec.as<GPSolidRecord>();
  }
  Set(0x801, 3);
  // The solid is the source and the copy the target. Attributes such as the pattern move across,
  // while the target's pen and its own handle in hEgo must survive.
  EXPECT_EQ(Set(SOA_COPYHEADER, GPWord(copy)), 0);
  EXPECT_EQ(GPGetSolidAttributeDirect(copy, 0x801, nullptr), 3);
  {
    GPObjectLock rec(copy);
    EXPECT_EQ(rec.as<GPSolidRecord>()->pen, c.pen);
    EXPECT_EQ(rec->hEgo, GPWord(copy));
  }
  Set(SOA_FREEDRAWOBJECTS, 0);
  GPSetSolidAttributeDirect(copy, SOA_FREEDRAWOBJECTS, 0);

  HGLOBAL line = Make(GPOT_LINE, page_);
  EXPECT_EQ(GPSetSolidAttributeDirect(line, 0x801, 2), GPVALUE(DWORD(0xFFFF8D02)));
  EXPECT_EQ(GPGetSolidAttributeDirect(line, 0x801, nullptr), 0);
  // One box for the set and one for the get on an object of the wrong type.
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_EQ(GPSetSolidAttributeDirect(HGLOBAL(), 0x801, 2), 0);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(SolidTest, CreationWithoutMemoryLeavesNothing) {
  // The callback adds no check of its own, as a solid has no half-complete form to allow for.
  ForEachFailedCreation(GPOT_SOLID, solid_, 3, [](HGLOBAL, int) {});
  EXPECT_LE(boxes().size(), 1u) << "the memory message at most once";
}

}  // namespace
