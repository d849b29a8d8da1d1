// Symbols: defaults, the label, the effective shape, size, fill and edge,
// the drawing objects with the thin pen's background colour, and the
// symbol's epilogue and wrong types.

#include <w16/testing/harness.h>

#include <cstring>
#include <string>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "drawing_fixture.h"


namespace {

// The same colour layout as for solids: 0x00BBGGRR, with a high byte of 0xFF for no colour.
constexpr DWORD kClear = 0xFF000000;
constexpr DWORD kRed = 0x000000FF;
constexpr DWORD kGreen = 0x0000FF00;
constexpr DWORD kBlue = 0x00FF0000;
constexpr DWORD kWhite = 0x00FFFFFF;

// A label double: it keeps its plain text and records every Set.
struct LabelRecord {
  // The header has to stay the first member, because LabelSet and LabelGet cast the object pointer
  // to this record.
  GPObjectHeader header;
  char text[64];
};
struct LabelCall {
  WORD attr;
  std::string text;  // for 0x500
  // For 0x500 this is recorded as 0, because the value passed is a pointer that no expected list
  // could name.
  GPVALUE value;
  bool operator==(const LabelCall&) const = default;
};
// One list serves the whole test program, so each test has to start by emptying it.
std::vector<LabelCall>& LabelCalls() {
  static std::vector<LabelCall> calls;
  return calls;
}

BOOL LabelSet(LPGPOBJECT rec, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  // Attributes below 0x500 are reported as not handled here. A colour is noted first, so tests can
  // see that the symbol passed one on.
  if (wAttr < 0x500) {
    if (wAttr == SOA_COLOR) LabelCalls().push_back({wAttr, "", value});
    return FALSE;
  }
  auto* label = reinterpret_cast<LabelRecord*>(rec);
  std::string text;
  // A null text is recorded as an empty string and leaves the stored text as it was.
  if (wAttr == 0x500 && value) {
    text = reinterpret_cast<const char*>(value);
    // Copies at most 63 characters and fills the rest with zeros, so nothing of a longer earlier
    // text remains.
    std::strncpy(label->text, text.c_str(), sizeof label->text - 1);
  }
  LabelCalls().push_back({wAttr, text, wAttr == 0x500 ? 0 : value});
  *result = 0x55;
  *request = 0;
  // The answer 0x55 is a recognisable constant, by which a test can tell that a result came from
  // the label and not from the symbol.
  return TRUE;
}

// Answers with the length of the text, and copies it too if a buffer is given. That buffer must
// have room for the label's 64 bytes.
BOOL LabelGet(LPGPOBJECT rec, WORD wAttr, LPVOID lpArg, GPVALUE FAR* result) {
  if (wAttr != 0x500) return FALSE;
  auto* label = reinterpret_cast<LabelRecord*>(rec);
  if (lpArg) std::strcpy(static_cast<char*>(lpArg), label->text);
  *result = GPVALUE(std::strlen(label->text));
  return TRUE;
}

const GPTypeEntry kLabel = {
    .type = GPOT_TEXT,
    .recordSize = sizeof(LabelRecord),
    .ownGet = LabelGet,
    .ownSet = LabelSet,
};

// Replaces the text type with the double above, so each symbol made here gets a label whose calls
// can be read back. Rec returns a snapshot, as in the tests for solids.
class SymbolTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The double must be registered before the symbol is made, because creating a symbol also
    // creates its label.
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kLabel);
    LabelCalls().clear();
    symbol_ = Make(GPOT_SYMBOL, page_);
    ASSERT_TRUE(symbol_);
    // Emptied a second time, so that calls made during creation do not show up in a test's list.
    LabelCalls().clear();
  }
  GPVALUE Get(WORD id, LPVOID arg = nullptr) { return GPGetSymbolAttributeDirect(symbol_, id, arg); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSetSymbolAttributeDirect(symbol_, id, v); }
  GPSymbolRecord Rec(HGLOBAL h = HGLOBAL()) {
    // With no handle given, the fixture's own symbol is read.
    GPObjectLock rec(h ? h : symbol_);
    return *rec.as<GPSymbolRecord>();
  }
  std::string LabelText() {
    char text[64] = "";
    Get(0x70B, text);
    return text;
  }
  HGLOBAL symbol_ = HGLOBAL();
};

TEST_F(SymbolTest, NewSymbolHasItsDefaultsAndAnOwnedLabel) {
  struct Case {
    WORD id;
    GPVALUE value;
  } cases[] = {
      {0x701, 150}, {0x702, 2},      {0x703, 2},      {0x704, 3},      {0x705, 0xFFFF},
      {0x706, 0xFFFF}, {0x707, 0},   {0x708, 0},      {0x709, 5},      {0x70A, 0},
      {0x70D, 2},   {0x70E, 2},      {0x70F, 0xFFFF}, {0x710, 0xFFFF}, {0x711, 0},
      {0x7A0, 0},   {SOA_SHAPE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.id), c.value) << std::hex << c.id;
  WORD label = Rec().label;
  ASSERT_NE(label, 0);
  // The record keeps the label as a 16-bit handle, and the label names the symbol as its owner.
  // Deletion further down relies on this tie.
  EXPECT_EQ(Header(GPHandle(label)).hOwner, GPWord(symbol_));
  EXPECT_EQ(EnumeratedRows(symbol_), kGPGenericTableRows + 17);
  EXPECT_EQ(Get(0x70C), 0) << "no code";

  // Without a text type the symbol lives without a label.
  lorva::testing::SetTypeEntry(GPOT_TEXT, nullptr);
  HGLOBAL bare = Make(GPOT_SYMBOL, page_);
  ASSERT_TRUE(bare);
  EXPECT_EQ(Rec(bare).label, 0);
  // Attributes meant for the label have nowhere to go, so they answer 0 instead of the double's
  // 0x55.
  EXPECT_EQ(GPSetSymbolAttributeDirect(bare, 0x503, 100), 0);
  EXPECT_EQ(GPGetSymbolAttributeDirect(bare, 0x500, nullptr), 0);
  EXPECT_TRUE(AllUnlocked(made_));
}

// For 0x709 the last accepted value is 1000; both 1001 and -1 give 5, its default. The colour set
// as 0x70A is read back as the general object colour.
TEST_F(SymbolTest, SetsClampAndReachTheLabel) {
  const SetCase cases[] = {
      {0x701, 151, 0x701, 150}, {0x709, 1001, 0x709, 5},  {0x709, -1, 0x709, 5},
      {0x709, 1000, 0x709, 1000}, {0x703, 5, 0x703, 2},   {0x704, 4, 0x704, 4},
      {0x70D, 0, 0x70D, 2},     {0x70E, 3, 0x70E, 3},     {0x706, 7, 0x706, 7},
      {0x708, kBlue, 0x708, kBlue}, {0x70A, kRed, SOA_COLOR, kRed},
  };
  for (const SetCase& c : cases) {
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.readBack), c.expected) << std::hex << c.id << " = " << c.value;
  }
  EXPECT_EQ(Set(0x707, 1 | 0x600), 0);
  // Neither value is stored as passed. The first set, 1 | 0x600, returns here as 0x400, and 2 |
  // 0x400 then reads as 0x200: in both the low digit decides over the high bits.
  EXPECT_EQ(Set(0x707, 2 | 0x400), 0x400);
  EXPECT_EQ(Get(0x707), 0x200);

  LabelCalls().clear();
  Set(0x701, 300);
  EXPECT_EQ(Set(0x510, 42), 0x55) << "the label's answer";
  Set(0x70B, reinterpret_cast<GPVALUE>("abc"));
  // The size reaches the label unchanged as 0x503, 0x510 passes straight through, and 0x70B
  // arrives as 0x500. Giving a text also switches the shape to the text shape.
  EXPECT_EQ(LabelCalls(), (std::vector<LabelCall>{{0x503, "", 300}, {0x510, "", 42}, {0x500, "abc", 0}}));
  EXPECT_EQ(Get(0x702), GPSYMBOL_TEXTSHAPE);
  EXPECT_EQ(LabelText(), "abc");
}

// Unlike a solid, a symbol sets its dirty bits without logging a redraw request.
TEST_F(SymbolTest, SetsMarkButNeverInvalidate) {
  GPObjectLock(symbol_)->wFlags = 0;
  lorva::testing::ClearRenderLog();
  Set(0x708, kRed);
  Set(SOA_SETCURVE, 1);
  EXPECT_EQ(Header(symbol_).wFlags & GPF_DIRTY, GPF_DIRTY);
  EXPECT_TRUE(lorva::testing::RenderLog().empty());
  // Only the validation bit is set beforehand, so the redraw bit found afterwards was added by the
  // validation itself.
  GPObjectLock(symbol_)->wFlags = GPF_NEEDSVALIDATION;
  Set(SOA_VALIDATE, 0);
  EXPECT_EQ(Header(symbol_).wFlags & GPF_DIRTY, GPF_NEEDSREDRAW) << "validated, still to draw";
}

// Shapes 2 to 7 form the cycle, so 3 moved on by 5 wraps to 2. Shape values that are characters
// follow another rule: they step through digits, capitals and small letters, skipping what lies
// between.
TEST_F(SymbolTest, ShapesCycleAndCharactersStepToTheNextAlphanumeric) {
  Set(0x702, 3);
  Set(SOA_SETCURVE, 5);
  EXPECT_EQ(Rec().effectiveShape, 2) << "((3 + 5 - 2) mod 6) + 2";
  Set(SOA_SETCURVE, 0);
  EXPECT_EQ(Rec().effectiveShape, 3);
  Set(0x702, 1);
  Set(SOA_SETCURVE, 4);
  EXPECT_EQ(Rec().effectiveShape, 1) << "None does not cycle";

  Set(0x702, 'x');
  Set(0x707, 0x400);
  struct Step {
    WORD previous;
    WORD next;
  } steps[] = {{'9', 'A'}, {'Z', 'a'}, {0, '0'}, {255, '0'}, {300, '0'}};
  for (const Step& s : steps) {
    // The starting point is written into the record directly, because the next character is worked
    // out from the effective shape of the curve before. Values past the last letter, even 300,
    // which does not fit a byte, start again at '0'.
    GPObjectLock(symbol_).as<GPSymbolRecord>()->effectiveShape = s.previous;
    LabelCalls().clear();
    Set(SOA_NEXTCURVE, 0);
    EXPECT_EQ(Rec().effectiveShape, s.next) << s.previous;
    EXPECT_EQ(Rec().effectiveFlags, 0x400u);
    std::string text(1, char(s.next));
    // The order matters in this comparison: 0x506 comes first, then the one-character text.
    EXPECT_EQ(LabelCalls(), (std::vector<LabelCall>{{0x506, "", MAKELONG(0, 0x7FFF)}, {0x500, text, 0}}));
  }
  // The last row above left '0', so two more steps give '1' and then '2'.
  Set(SOA_NEXTCURVE, 0);
  Set(SOA_NEXTCURVE, 0);
  EXPECT_EQ(Rec().effectiveShape, '2') << "successive curves, successive characters";
}

TEST_F(SymbolTest, TextSymbolsKeepTheirTextUnderCycling) {
  Set(0x70B, reinterpret_cast<GPVALUE>("Sample"));
  // Makes sure that cycling really is on; with a fixed shape the unchanged text would prove
  // nothing.
  ASSERT_EQ(Get(0x704), 3);
  LabelCalls().clear();
  // The mark is set by hand so that the validation has something to do.
  GPObjectLock(symbol_)->wFlags |= GPF_NEEDSVALIDATION;
  Set(SOA_VALIDATE, 0);
  Set(SOA_NEXTCURVE, 0);
  EXPECT_TRUE(LabelCalls().empty());
  EXPECT_EQ(Rec().effectiveShape, GPSYMBOL_TEXTSHAPE);
  EXPECT_EQ(LabelText(), "Sample");
}

// Column 0 holds symbols, 1 sizes, 2 the fill and 3 the edge. The colour columns have one row, so
// all four indexes read it. The size column has two: index 2 wraps to 0.25 again, while 1 and 3
// meet a text and keep the size already in force.
TEST_F(SymbolTest, WorksheetRowsGiveShapeSizeFillAndEdge) {
  Put(0, 0, AttributeCell(4, 5, 1));  // Triangle Down, solid
  Put(0, 1, TextCell("Hi"));
  Put(0, 2, BlankCell());
  Put(0, 3, NumberCell(7));
  Put(1, 0, NumberCell(0.25));
  Put(1, 1, TextCell("big"));
  Put(2, 0, AttributeCell(1, 0x00FF, 0));
  Put(3, 0, AttributeCell(1, 0xFF00, 0));
  Set(0x711, Worksheet());
  for (WORD id : {0x703, 0x704, 0x70D, 0x70E}) Set(id, 4);
  Set(0x706, 0);
  Set(0x705, 1);
  Set(0x70F, 2);
  Set(0x710, 3);
  struct Case {
    WORD index;
    WORD shape;
    DWORD flags;
    GPVALUE size;  // 0x7A0
    DWORD fill, edge;
    const char* label;
  } cases[] = {
      {0, 5, 0x200, 500, kRed, kGreen, ""},
      {1, GPSYMBOL_TEXTSHAPE, 0, 500, kRed, kGreen, "Hi"},  // the size stays
      {2, 1, 0, 500, kRed, kGreen, ""},
      {3, 1, 0, 500, kRed, kGreen, ""},  // a number is no symbol and no text
  };
  for (const Case& c : cases) {
    LabelCalls().clear();
    Set(SOA_SETCURVE, c.index);
    GPSymbolRecord r = Rec();
    SCOPED_TRACE(c.index);
    EXPECT_EQ(r.effectiveShape, c.shape);
    EXPECT_EQ(r.effectiveFlags, c.flags);
    EXPECT_EQ(Get(0x7A0), c.size);
    EXPECT_EQ(r.effectiveFill, c.fill);
    EXPECT_EQ(r.effectiveEdge, c.edge);
    if (*c.label) {
      EXPECT_EQ(LabelText(), c.label);
    }
  }
  // Column 1 holds a number and a text. The fill turns white although the fixed fill colour is
  // still its default 0, so this is not a return to the fixed value.
  Set(0x70F, 1);  // numbers are no colour
  Set(0x710, 1);
  Set(SOA_SETCURVE, 0);
  EXPECT_EQ(Rec().effectiveFill, kWhite);
  EXPECT_EQ(Rec().effectiveEdge, 0u);
}

// In mode 3 the edge starts from the fill colour and ignores its own: blue is set, yet red moved
// on by one gives green. Mode 1 makes both clear.
TEST_F(SymbolTest, EdgeCyclesFromTheFillColour) {
  Set(0x70A, kRed);
  Set(0x708, kBlue);
  Set(0x70E, 3);
  Set(0x70D, 3);
  Set(SOA_SETCURVE, 1);
  EXPECT_EQ(Rec().effectiveEdge, kGreen) << "red + 1";
  EXPECT_EQ(Rec().effectiveFill, kGreen);
  Set(0x70E, 1);
  Set(0x70D, 1);
  Set(SOA_SETCURVE, 1);
  EXPECT_EQ(Rec().effectiveEdge, kClear);
  EXPECT_EQ(Rec().effectiveFill, kClear);
}

TEST_F(SymbolTest, DrawingObjectsAndTheThinPen) {
  // Owned by a plot in a graph of a known colour.
  HGLOBAL graph = Make(GPOT_GRAPH, page_);
  HGLOBAL plot = Make(GPOT_PLOT, page_);
  // Graph and page get different colours, so the thin pen shows which of them was read through the
  // chain from symbol to plot to graph.
  GPObjectLock(graph)->crColor = 0x00123456;
  GPObjectLock(plot)->hOwner = GPWord(graph);
  GPObjectLock(symbol_)->hOwner = GPWord(plot);
  GPObjectLock(page_)->crColor = 0x00ABCDEF;
  // The thin pen takes the edge colour, except when fill and edge are equal: then it takes the
  // background's. A brush is solid only with flag 0x200 and a fill that is not clear. A clear edge
  // leaves the label's colour alone.
  struct Case {
    DWORD flags, fill, edge;
    UINT brushStyle;
    DWORD brushColour;
    UINT penStyle;
    DWORD thin;
    bool labelColoured;
  } cases[] = {
      {0x200, kRed, kBlue, BS_SOLID, kRed, PS_SOLID, kBlue, true},
      {0x400, kRed, kBlue, BS_NULL, 0, PS_SOLID, kBlue, true},
      {0x200, kClear, kBlue, BS_NULL, 0, PS_SOLID, kBlue, true},
      {0x200, kRed, kRed, BS_SOLID, kRed, PS_SOLID, 0x00123456, true},  // the graph's colour
      {0x200, kRed, kClear, BS_SOLID, kRed, PS_NULL, kClear, false},
  };
  for (const Case& c : cases) {
    Set(0x707, c.flags);
    Set(0x70A, c.fill);
    Set(0x708, c.edge);
    Set(SOA_SETCURVE, 0);
    // Emptied after the curve is set, so the count below covers only what making the drawing
    // objects sends.
    LabelCalls().clear();
    Set(SOA_MAKEDRAWOBJECTS, 0);
    GPSymbolRecord r = Rec();
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.fill << " " << c.edge);
    LOGBRUSH brush = Brush(r.brush);
    EXPECT_EQ(brush.lbStyle, c.brushStyle);
    if (c.brushStyle == BS_SOLID) {
      EXPECT_EQ(brush.lbColor, c.brushColour);
    }
    LOGPEN pen = Pen(r.pen);
    EXPECT_EQ(pen.lopnStyle, c.penStyle);
    if (c.penStyle == PS_SOLID) {
      EXPECT_EQ(pen.lopnWidth.x, 5);
      EXPECT_EQ(pen.lopnColor, c.edge);
    }
    // A pen of width 0 is drawn one pixel wide at any scale.
    EXPECT_EQ(Pen(r.thinPen).lopnWidth.x, 0);
    EXPECT_EQ(Pen(r.thinPen).lopnColor, c.thin);
    EXPECT_EQ(LabelCalls().size(), c.labelColoured ? 1u : 0u);
    if (c.labelColoured) {
      EXPECT_EQ(LabelCalls()[0], (LabelCall{SOA_COLOR, "", GPVALUE(c.edge)}));
    }
    EXPECT_EQ(Set(SOA_SETCURVE, 2), GPERR_BUSY) << "refused between 161 and 162";
    EXPECT_EQ(Rec().curveIndex, 0);
    Set(SOA_FREEDRAWOBJECTS, 0);
    EXPECT_EQ(GetObject(r.thinPen, 0, nullptr), 0);
    // With no fill the brush is the stock null brush, which outlives the free, so only a solid
    // brush is expected to be gone.
    if (c.brushStyle == BS_SOLID) {
      EXPECT_EQ(GetObject(r.brush, 0, nullptr), 0);
    }
    if (c.penStyle == PS_SOLID) {
      EXPECT_EQ(GetObject(r.pen, 0, nullptr), 0);
    }
  }
  EXPECT_EQ(Brush(HBRUSH(GetStockObject(NULL_BRUSH))).lbStyle, UINT(BS_NULL)) << "stock kept";
  EXPECT_EQ(Set(SOA_SETCURVE, 2), 0);
}

// The search climbs from owner to owner until it meets a graph. Where it finds none, or a clear
// one, the page's colour is the answer.
TEST_F(SymbolTest, GraphColourOfObjectsOnPagesInBagsAndInLoops) {
  GPObjectLock(page_)->crColor = 0x00ABCDEF;
  HGLOBAL graph = Make(GPOT_GRAPH, page_);
  HGLOBAL plot = Make(GPOT_PLOT, page_);
  HGLOBAL bag = Make(GPOT_BAG, page_);
  HGLOBAL solid = Make(GPOT_SOLID, page_);
  GPObjectLock(plot)->hOwner = GPWord(graph);
  struct Case {
    WORD owner;
    DWORD graphColour;
    COLORREF expected;
  } cases[] = {
      {GPWord(plot), 0x00123456, 0x00123456},
      {GPWord(plot), kClear, 0x00ABCDEF},  // a clear graph shows its page
      {GPWord(graph), 0x00010203, 0x00010203},
      {0, 0, 0x00ABCDEF},
      {0xFFFF, 0, 0x00ABCDEF},
      {GPWord(page_), 0, 0x00ABCDEF},
      {GPWord(bag), 0, 0x00ABCDEF},
      {GPWord(solid), 0, 0x00ABCDEF},  // the solid's owner is the symbol: a loop
  };
  // Closes the loop of symbol and solid owning each other. The search has to notice it and stop,
  // or the last row would never return.
  GPObjectLock(solid)->hOwner = GPWord(symbol_);
  for (const Case& c : cases) {
    GPObjectLock(graph)->crColor = c.graphColour;
    GPObjectLock(symbol_)->hOwner = c.owner;
    GPObjectLock rec(symbol_);
    EXPECT_EQ(_GPGetGraphColor(rec.get()), c.expected) << std::hex << c.owner;
  }
  {
    GPObjectLock(symbol_)->hOwner = 0;
    GPObjectLock(symbol_)->hPage = 0;
    GPObjectLock rec(symbol_);
    EXPECT_EQ(_GPGetGraphColor(rec.get()), kWhite) << "no page to read";
  }
  // All the owners above count as ordinary cases, so none may raise a message.
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(SymbolTest, GraphColourOfAnyOtherOwnerIsABoxAndBlack) {
  HGLOBAL line = Make(GPOT_LINE, page_);
  GPObjectLock(page_)->crColor = 0x00ABCDEF;
  GPObjectLock(symbol_)->hOwner = GPWord(line);
  w16::testing::Harness harness;
  // The answer is arranged before the call, so that the message box does not wait for a user.
  harness.answerMessageBox(IDOK);
  {
    GPObjectLock rec(symbol_);
    EXPECT_EQ(_GPGetGraphColor(rec.get()), 0u);
  }
  EXPECT_EQ(harness.messageBoxText(), "Case not handled");
  EXPECT_TRUE(AllUnlocked(made_));
}

// Pairs each mode with its column attribute. Of the 16 combinations tried, the owner hears of the
// four in which the changed column belongs to the one mode set to 4.
TEST_F(SymbolTest, ColumnChangesReachTheOwner) {
  HGLOBAL owner = MakeRecordingOwner(page_);
  GPObjectLock(symbol_)->hOwner = GPWord(owner);
  Set(0x705, 1);
  Set(0x706, 2);
  Set(0x70F, 3);
  Set(0x710, 4);
  struct Case {
    WORD modeId;
    WORD column;
  } cases[] = {{0x703, 1}, {0x704, 2}, {0x70D, 3}, {0x70E, 4}};
  for (const Case& c : cases) {
    for (WORD id : {0x703, 0x704, 0x70D, 0x70E}) Set(id, id == c.modeId ? 4 : 2);
    for (WORD column = 1; column <= 4; ++column) {
      ownerCalls().clear();
      Set(SOA_COLUMNCHANGED, column);
      EXPECT_EQ(ownerCalls().size(), column == c.column ? 1u : 0u) << std::hex << c.modeId;
    }
  }
}

TEST_F(SymbolTest, CopiesDeletionAndWrongTypes) {
  Set(0x702, 6);
  // Setting the text replaces shape 6 by the text shape, which is why the copy is expected to have
  // that and not 6.
  Set(0x70B, reinterpret_cast<GPVALUE>("tmpl"));
  Set(SOA_MAKEDRAWOBJECTS, 0);
  HGLOBAL copy = GPCreateTypedObject(page_, GPOT_SYMBOL, symbol_, 0);
  made_.push_back(copy);
  ASSERT_TRUE(copy);
  GPSymbolRecord c = Rec(copy);
  EXPECT_EQ(c.shape, GPSYMBOL_TEXTSHAPE);
  EXPECT_FALSE(c.pen);
  EXPECT_FALSE(c.brush);
  ASSERT_NE(c.label, 0);
  // A shared label would be deleted along with the first of the two symbols.
  EXPECT_NE(c.label, Rec().label) << "a label of its own";
  EXPECT_EQ(Header(GPHandle(c.label)).hOwner, GPWord(copy));

  // The handles are saved now, because after the deletion the record can no longer supply them.
  GPSymbolRecord r = Rec();
  WORD label = r.label;
  EXPECT_EQ(GPDELETEOBJECTDIRECT(symbol_), 0);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(label)), GPOT_DELETED) << "the label goes with it";
  for (HGDIOBJ h : {HGDIOBJ(r.pen), HGDIOBJ(r.thinPen)}) EXPECT_EQ(GetObject(h, 0, nullptr), 0);

  HGLOBAL line = Make(GPOT_LINE, page_);
  EXPECT_EQ(GPSetSymbolAttributeDirect(line, 0x702, 2), GPVALUE(DWORD(0xFFFF8D02)));
  EXPECT_EQ(GPGetSymbolAttributeDirect(line, 0x702, nullptr), 0);
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(SymbolTest, CreationWithoutMemoryGivesNothingOrASymbolWithoutLabel) {
  // Two outcomes are accepted: no symbol at all, or a symbol without a label. In the second case
  // exactly one more memory block may be alive than before, so a half-made label must not linger.
  ForEachFailedCreation(GPOT_SYMBOL, symbol_, 4, [this](HGLOBAL h, int before) {
    if (h && !Rec(h).label) {
      EXPECT_EQ(LiveGlobalBlocks(), before + 1) << "the symbol alone";
    }
  });
}

}  // namespace
