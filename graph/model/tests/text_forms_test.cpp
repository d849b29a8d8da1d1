// The text forms of attributes on the real page, on value-keeping stand-ins
// for graphs, plots, axes and other objects, and on the library's own
// texts, lines, symbols and solids.
#include <lorva.h>
#include <qz_real.h>

#include <cstring>
#include <string>

#include <gp_line.h>
#include <gp_solid.h>
#include <gp_symbol.h>
#include <gp_text.h>

#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

// A type that keeps what it is given: integers by id, one text and one
// real; ids of reals and texts are read through the Get's buffer.
struct ValueRecord {
  // Must stay the first member, because the hooks cast the object pointer straight to ValueRecord.
  GPObjectHeader header;
  // A slot with id 0 is free. Slots fill from the front and keep their id for the life of the
  // object.
  struct {
    WORD id;
    LONG value;
  } slots[48];
  char text[300];
  // Shared by all the ids of IsReal: a value set through 0xA05 is also what 0xA06 reads.
  QZREAL real;
};

// Ids whose value travels as a pointer to a QZREAL, in the Set's value and in the Get's buffer.
bool IsReal(WORD id) {
  switch (id) {
    case 0xA05: case 0xA06: case 0x406: case 0x407: case 0x408: case 0x409:
    case 0x434: case 0x435: case 0x438: case 0x439: return true;
    default: return false;
  }
}
bool IsPlain(WORD id) { return id == 0x328 || id == 0x429 || id == 0x42A; }

BOOL ValueGet(LPGPOBJECT rec, WORD id, LPVOID arg, GPVALUE FAR* result) {
  // Ids below 0x100 are declined, so they never take up a slot; ValueSet draws the same line.
  if (id < 0x100) return FALSE;
  auto* r = reinterpret_cast<ValueRecord*>(rec);
  if (IsReal(id)) {
    if (arg) std::memcpy(arg, &r->real, sizeof r->real);
    *result = 0;
    return TRUE;
  }
  if (IsPlain(id)) {
    // With a null buffer the length is still answered.
    if (arg) std::strcpy(static_cast<char*>(arg), r->text);
    *result = GPVALUE(std::strlen(r->text));
    return TRUE;
  }
  *result = 0;
  // An id that was never set reads as 0. The DWORD cast keeps a negative value to 32 bits: -7 is
  // answered as 0xFFFFFFF9, which the fixture's Value turns back into -7.
  for (auto& s : r->slots)
    if (s.id == id) *result = GPVALUE(DWORD(s.value));
  return TRUE;
}

BOOL ValueSet(LPGPOBJECT rec, WORD id, GPVALUE value, GPVALUE FAR* result, WORD FAR*) {
  if (id < 0x100) return FALSE;
  auto* r = reinterpret_cast<ValueRecord*>(rec);
  *result = 0;
  if (IsReal(id)) {
    std::memcpy(&r->real, reinterpret_cast<const void*>(value), sizeof r->real);
  } else if (IsPlain(id)) {
    // The last byte is never written, so the text stays terminated as long as the record began
    // zeroed.
    std::strncpy(r->text, reinterpret_cast<const char*>(value), sizeof r->text - 1);
  } else {
    for (auto& s : r->slots) {
      // Taking the id's own slot or the first free one, whichever comes first, keeps an id from
      // appearing twice, since no slot is ever released.
      if (s.id == id || s.id == 0) {
        s.id = id;
        s.value = LONG(value);
        // Without the break the value would go on into every free slot behind this one.
        break;
      }
    }
    *result = 0x77;  // the Set's answer comes back from the set form
  }
  return TRUE;
}

// The four tables differ in their type alone, which is what the type-checked text forms look at;
// storage and hooks are common to them.
#define VALUE_TYPE(name, t) \
  const GPTypeEntry name = {.type = t, .recordSize = sizeof(ValueRecord), .ownGet = ValueGet, .ownSet = ValueSet, .onPartFailure = GPDEL_FREE}
VALUE_TYPE(kGraphValues, GPOT_GRAPH);
VALUE_TYPE(kPlotValues, GPOT_PLOT);
VALUE_TYPE(kAxisValues, GPOT_AXIS);
VALUE_TYPE(kLineValues, GPOT_LINE);
#undef VALUE_TYPE

class TextForms : public LorvaLibraryTest {
 protected:
  void SetUp() override {
    LorvaLibraryTest::SetUp();
    // Comes before the loop below: Install registers its own graph, plot and line types, which the
    // value-keeping ones then replace. TRUE leaves the real page in place.
    testtypes::Install(true);
    for (const GPTypeEntry* e : {&kGraphValues, &kPlotValues, &kAxisValues, &kLineValues})
      lorva::testing::SetTypeEntry(e->type, e);
    page_ = GPCREATEPAGE(HWND(), "Forms");
    ASSERT_TRUE(page_);
  }
  void TearDown() override {
    GPDeletePage(page_);
    // A value record is a single block without parts, so freeing the block is enough. Objects
    // given to the page must stay out of this list, because the page has already deleted them.
    for (HGLOBAL h : objects_) GlobalFree(h);
    LorvaLibraryTest::TearDown();
  }
  // Makes an object that belongs to no page, which is why the fixture has to keep it for TearDown.
  HGLOBAL Object(WORD type) {
    HGLOBAL h = GPCreateTypedObject(HGLOBAL(), type, HGLOBAL(), 0);
    objects_.push_back(h);
    return h;
  }
  // Takes the text form to call as a parameter and checks with each read that the answer is the
  // length of the text written. The final FALSE replaces the buffer's text instead of appending to
  // it.
  std::string Get(GPVALUE (*get)(HGLOBAL, WORD, LPSTR, WORD, BOOL), HGLOBAL h, WORD id,
                  WORD unit = 1) {
    char buf[256] = "";
    GPVALUE n = get(h, id, buf, unit, FALSE);
    EXPECT_EQ(size_t(n), std::strlen(buf)) << std::hex << id;
    return buf;
  }
  // Reads the stored number past the text forms, so a test can tell a conversion in the Set from
  // one in the Get.
  static LONG Value(HGLOBAL h, WORD id) {
    return LONG(GPGETOBJECTATTRIBUTEDIRECT(h, id, nullptr));
  }
  HGLOBAL page_{};
  std::vector<HGLOBAL> objects_;
};

TEST_F(TextForms, PageSizesInTheWindowsUnit) {
  // Lengths are stored in thousandths of an inch: 8500 is 8.5 in, 8.5 x 25.4 = 215.9 mm and 8.5 x
  // 72 = 612 pt. Units 1, 2 and 3 select these in turn.
  GPSETPAGEATTRIBUTEDIRECT(page_, 0x101, 8500);
  EXPECT_EQ(Get(GetPageAttributeStr, page_, 0x101, 1), "8.5in");
  EXPECT_EQ(Get(GetPageAttributeStr, page_, 0x101, 2), "215.9mm");
  EXPECT_EQ(Get(GetObjectAttributeStr, page_, 0x101, 3), "612.0pt");
  // The unit typed wins over the window's unit 1. 10 mm is 393.7 thousandths, and the fraction is
  // dropped.
  SetPageAttributeStr(page_, 0x103, "10mm", 1);
  EXPECT_EQ(Value(page_, 0x103), 393);
  // A bare number takes the window's unit, here inches.
  SetObjectAttributeStrDirect(page_, 0x102, "2", 1);
  EXPECT_EQ(Value(page_, 0x102), 2000);
  // Unreadable text writes nothing.
  EXPECT_EQ(SetPageAttributeStr(page_, 0x102, "wide", 1), 0);
  EXPECT_EQ(Value(page_, 0x102), 2000);
  // Appending.
  char buf[256] = "Width: ";
  // The answer counts only the five characters added, not the whole buffer.
  EXPECT_EQ(GetPageAttributeStr(page_, 0x101, buf, 1, TRUE), 5);
  EXPECT_STREQ(buf, "Width: 8.5in");
}

TEST_F(TextForms, EveryListedIdConvertsByItsRow) {
  // Each row goes both ways through one id. Angles and percentages are kept in tenths, so 450
  // shows as 45.0 degrees and "30" is stored as 300; lengths are kept in thousandths of an inch,
  // so "72pt" gives 1000 and "1mm" gives 39.
  struct Case {
    WORD type;
    WORD id;
    // Some ids count from 0 in storage and from 1 in text: for 0x335 a stored 9 shows as "10", and
    // "7" is stored as 6. For 0x316 a stored -1 is "end", and a typed "0" stops at 0 instead of
    // becoming that -1.
    LONG stored;
    const char* text;     // what the get shows, window unit 1
    const char* typed;    // what a set reads
    // For 0x317 only the low word counts: -2 shows as 65534, and 70000 - 65536 leaves 4464.
    LONG afterSet;
  } cases[] = {
      {GPOT_GRAPH, 0x204, 450, "45.0\xB0", "30", 300},
      {GPOT_GRAPH, 0x206, 375, "37.5%", "50%", 500},
      {GPOT_PLOT, 0x315, 0, "1", "1", 0},
      {GPOT_PLOT, 0x316, -1, "end", "END", -1},
      {GPOT_PLOT, 0x316, 4, "5", "0", 0},
      {GPOT_PLOT, 0x335, 9, "10", "7", 6},
      {GPOT_PLOT, 0x317, -2, "65534", "70000", 4464},
      {GPOT_PLOT, 0x324, 1500, "1.5in", "1", 1000},
      {GPOT_PLOT, 0x80E, 100, "0.1in", "72pt", 1000},
      {GPOT_PLOT, 0x334, 900, "90.0\xB0", "45\xB0", 450},
      {GPOT_PLOT, 0x339, 10, "1.0%", "2", 20},
      {GPOT_AXIS, 0x414, 500, "0.5in", "1mm", 39},
      {GPOT_AXIS, 0x418, 250, "25.0%", "5", 50},
      {GPOT_AXIS, 0x425, -7, "-7", "12in", 12000},  // a unit typed in still counts
      {GPOT_AXIS, 0x426, 3, "3", "4", 4},
      {GPOT_AXIS, 0x436, 0, "auto", "Auto", 0},
      {GPOT_AXIS, 0x436, 55, "5.5%", "7", 70},
      {GPOT_LINE, 0x504, 900, "90.0\xB0", "1", 10},
      {GPOT_LINE, 0x601, 250, "0.25in", "3", 3000},
      {GPOT_LINE, 0x611, 250, "0.25in", "3mm", 118},
  };
  for (const Case& c : cases) {
    // A new object for each row, so an id that is listed twice does not start from the earlier
    // row's value.
    HGLOBAL h = Object(c.type);
    GPSETOBJECTATTRIBUTEDIRECT(h, c.id, GPVALUE(c.stored));
    EXPECT_EQ(Get(GetObjectAttributeStr, h, c.id), c.text) << std::hex << c.id;
    GPVALUE r = SetObjectAttributeStrDirect(h, c.id, c.typed, 1);
    EXPECT_EQ(r, 0x77) << "the Set's answer, " << std::hex << c.id;
    EXPECT_EQ(Value(h, c.id), c.afterSet) << std::hex << c.id << " " << c.typed;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TextForms, RealsAndPlainTexts) {
  HGLOBAL plot = Object(GPOT_PLOT);
  QZREAL real = QZRealFromLongDouble(0.125L);
  GPSETOBJECTATTRIBUTEDIRECT(plot, 0xA05, reinterpret_cast<GPVALUE>(&real));
  EXPECT_EQ(Get(GetPlotAttributeStr, plot, 0xA05), "0.125");
  // Neither the typed "in" nor the window unit 2 scales a real: the number is stored as 2500.
  SetPlotAttributeStr(plot, 0xA06, "2.5e3in", 2);  // no unit conversion
  GPGETOBJECTATTRIBUTEDIRECT(plot, 0xA06, &real);
  EXPECT_EQ(QZRealToLongDouble(real), 2500.0L);

  // 0 is what ValueSet answers for a plain text; its 0x77 belongs to the integer ids.
  EXPECT_EQ(SetPlotAttributeStr(plot, 0x328, "Band A", 1), 0);
  EXPECT_EQ(Get(GetPlotAttributeStr, plot, 0x328), "Band A");
  // The record has room for 299 characters, so the cut to 255 is made by the text forms and not by
  // the type.
  std::string longText(400, 'b');
  SetPlotAttributeStr(plot, 0x328, longText.c_str(), 1);
  EXPECT_EQ(Get(GetPlotAttributeStr, plot, 0x328), std::string(255, 'b'));
}

TEST_F(TextForms, AxisRowsFollowTheScaleType) {
  HGLOBAL axis = Object(GPOT_AXIS);
  QZREAL real = QZRealFromLongDouble(4);
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x409, reinterpret_cast<GPVALUE>(&real));
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x42F, 2);
  struct Case {
    WORD scale;
    const char* major;  // the get of 0x409, null: answers the scale type
    const char* minor;  // the get of 0x42F, null: answers the number given
    // For a shown text this is its length, 1 for "2" and 6 for "medium". Scales 2 and 6 answer 0,
    // and scale 9 answers its own number.
    LONG minorAnswer;
  } cases[] = {
      {1, "4", "2", 1}, {5, "4", "2", 1},        {2, nullptr, nullptr, 0},
      {6, nullptr, nullptr, 0}, {3, nullptr, "medium", 6}, {4, nullptr, "medium", 6},
      {9, nullptr, nullptr, 9},
  };
  for (const Case& c : cases) {
    // Only the scale changes from row to row; the stored 4 and 2 stay, so each difference in the
    // answers comes from the scale.
    GPSETOBJECTATTRIBUTEDIRECT(axis, 0x401, c.scale);
    char buf[64] = "";
    GPVALUE n = GetAxisAttributeStr(axis, 0x409, buf, 1, FALSE);
    if (c.major) {
      EXPECT_STREQ(buf, c.major) << c.scale;
    } else {
      EXPECT_EQ(n, c.scale);
      EXPECT_STREQ(buf, "");
    }
    // Clears the text of the first read, which would otherwise look like output where the second
    // read writes nothing.
    buf[0] = '\0';
    n = GetAxisAttributeStr(axis, 0x42F, buf, 1, FALSE);
    EXPECT_EQ(n, c.minorAnswer) << c.scale;
    EXPECT_STREQ(buf, c.minor ? c.minor : "") << c.scale;
  }
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x401, 3);
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x42F, 5);
  char buf[64] = "";
  // The answer is the stored value itself, not a text length: "5" would have given 1. Under this
  // scale a stored 2 was the word "medium".
  EXPECT_EQ(GetAxisAttributeStr(axis, 0x42F, buf, 1, FALSE), 5) << "other values as numbers";
  // Under scale 3 the Set writes nothing, so the 5 stays; under scale 1 further down the same call
  // stores its number.
  EXPECT_EQ(SetAxisAttributeStr(axis, 0x42F, "1", 1), 0);
  EXPECT_EQ(Value(axis, 0x42F), 5);
  EXPECT_EQ(SetAxisAttributeStr(axis, 0x409, "9", 1), 0);
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x401, 1);
  SetAxisAttributeStr(axis, 0x42F, "3", 1);
  EXPECT_EQ(Value(axis, 0x42F), 3);
  EXPECT_TRUE(boxes().empty());
  // A scale the Set does not know is reported in a box, whereas the Get on scale 9 above stayed
  // silent.
  GPSETOBJECTATTRIBUTEDIRECT(axis, 0x401, 8);
  EXPECT_EQ(SetAxisAttributeStr(axis, 0x42F, "3", 1), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "SetAxisAttributeStr");
  EXPECT_EQ(boxes()[0].text, "Unknown Axis Type in MINORFREQ");
}

TEST_F(TextForms, UnhandledIdsAndOtherTypes) {
  HGLOBAL graph = Object(GPOT_GRAPH);
  HGLOBAL line = Object(GPOT_LINE);
  struct Case {
    GPVALUE (*get)(HGLOBAL, WORD, LPSTR, WORD, BOOL);
    GPVALUE (*set)(HGLOBAL, WORD, LPCSTR, WORD);
    HGLOBAL h;
    WORD id;
    const char* getCaption;
    const char* setCaption;
    // What the Get's box adds to the message. Where it is " (A)" the Set's box ends in " (B)"; the
    // page's pair adds nothing to either.
    const char* suffix;
  } cases[] = {
      {GetPageAttributeStr, SetPageAttributeStr, page_, 0x107, "GetPageAttributeStr",
       "SetPageAttributeStr", ""},
      {GetGraphAttributeStr, SetGraphAttributeStr, graph, 0x207, "GetGraphAttributeStr",
       "SetGraphAttributeStr", " (A)"},
      {GetObjectAttributeStr, SetObjectAttributeStrDirect, line, 0x602, "GetObjectAttributeStr",
       "SetObjectAttributeStrDirect", " (A)"},
  };
  for (const Case& c : cases) {
    // Starts the record of boxes afresh, so that each round can expect exactly two, the Get's
    // first and the Set's second.
    qz::testing::ResetModuleState();
    char buf[32] = "old";
    EXPECT_EQ(c.get(c.h, c.id, buf, 1, FALSE), 0);
    EXPECT_EQ(c.set(c.h, c.id, "1", 1), 0);
    EXPECT_STREQ(buf, "old");
    ASSERT_EQ(boxes().size(), 2u) << c.getCaption;
    char text[64];
    // The id is padded to four hex digits: 0x107 is reported as "Message 0x0107 not handled yet".
    wsprintf(text, "Message 0x%04x not handled yet", c.id);
    EXPECT_EQ(boxes()[0].caption, c.getCaption);
    EXPECT_EQ(boxes()[0].text, std::string(text) + c.suffix);
    EXPECT_EQ(boxes()[1].caption, c.setCaption);
    std::string setSuffix = *c.suffix ? " (B)" : "";
    EXPECT_EQ(boxes()[1].text, std::string(text) + setSuffix);
  }
  // A form of one type on another: reported as that type's Get or Set, and
  // nothing stored.
  qz::testing::ResetModuleState();
  char buf[32] = "old";
  EXPECT_EQ(GetPlotAttributeStr(graph, 0x324, buf, 1, FALSE), GPERR_BADTYPE);
  EXPECT_EQ(SetAxisAttributeStr(line, 0x425, "5", 1), GPERR_BADTYPE);
  // The line's type would have stored the value under any id from 0x100 up, so a 0 here shows that
  // the form stopped before calling it.
  EXPECT_EQ(Value(line, 0x425), 0);
  EXPECT_STREQ(buf, "old");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[0].text.find("Type Graph"), std::string::npos) << boxes()[0].text;
  EXPECT_EQ(GetGraphAttributeStr(HGLOBAL(), 0x204, buf, 1, FALSE), GPERR_BADTYPE);
  EXPECT_EQ(boxes().size(), 2u) << "no object: nothing to report";
}

TEST_F(TextForms, CurrentFormsAndTheSelection) {
  char buf[32] = "old";
  // The page has no children yet, so there is no current object of any kind. The answer is the
  // same as for a wrong type, but without a box.
  EXPECT_EQ(GetCurrentGraphAttributeStr(page_, 0x204, buf, 1, FALSE), GPERR_BADTYPE);
  EXPECT_EQ(SetCurrentPlotAttributeStr(page_, 0x324, "1", 1), GPERR_BADTYPE);
  EXPECT_EQ(GetCurrentAxisAttributeStr(page_, 0x425, buf, 1, FALSE), GPERR_BADTYPE);
  EXPECT_EQ(SetCurrentObjectAttributeStr(page_, 0x601, "1", 1), GPERR_BADTYPE);
  EXPECT_STREQ(buf, "old");
  EXPECT_TRUE(boxes().empty());

  // Made directly and not through Object, because the page becomes their owner and deletes them.
  HGLOBAL graph = GPCreateTypedObject(page_, GPOT_GRAPH, HGLOBAL(), 0);
  HGLOBAL a = GPCreateTypedObject(page_, GPOT_LINE, HGLOBAL(), 0);
  HGLOBAL b = GPCreateTypedObject(page_, GPOT_LINE, HGLOBAL(), 0);
  for (HGLOBAL h : {graph, a, b}) GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPVALUE(GPWord(h)));
  GPSETOBJECTATTRIBUTEDIRECT(graph, 0x204, 100);
  EXPECT_EQ(SetCurrentGraphAttributeStr(page_, 0x204, "20", 1), 0x77)
      << "the page's current graph";
  EXPECT_EQ(Value(graph, 0x204), 200);
  // The current object is one of the lines, whose 0x601 was never set: 0 shows as "0in", three
  // characters.
  EXPECT_EQ(GetCurrentObjectAttributeStr(page_, 0x601, buf, 1, FALSE), 3);
  EXPECT_STREQ(buf, "0in");

  // Every selected child, quietly, the last answer.
  for (HGLOBAL h : {graph, a, b})
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_SELECTADD, GPVALUE(GPWord(h)));
  qz::testing::ResetModuleState();
  EXPECT_EQ(GPSetStrOnSelectionByHandle(page_, 0x601, "2in", 1), 0x77) << "the last answer";
  EXPECT_EQ(Value(a, 0x601), 2000);
  EXPECT_EQ(Value(b, 0x601), 2000);
  EXPECT_TRUE(boxes().empty()) << "the graph, which does not take the id, stays silent";
  // The call answers the setting it replaces, so TRUE shows that the selection call, which
  // silences the warning while it runs, has restored it.
  EXPECT_TRUE(GPSetUnfinishedWarning(TRUE)) << "the warning is back on";
}

}  // namespace

namespace {

// The rows of other objects on the library's own texts, lines, symbols and
// solids: their ranges and defaults show through the text forms.
class TextFormsOnDrawings : public TextForms {
 protected:
  void SetUp() override {
    TextForms::SetUp();
    // Has to follow TextForms::SetUp, which registers the value-keeping line. Graphs, plots and
    // axes keep their value-keeping types.
    lorva::testing::SetTypeEntry(GPOT_LINE, &kGPLineType);
    lorva::testing::SetTypeEntry(GPOT_SYMBOL, &kGPSymbolType);
    lorva::testing::SetTypeEntry(GPOT_SOLID, &kGPSolidType);
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
  }
  void TearDown() override {
    // These types can own further objects, as a symbol owns its label, so they go through the
    // model's deletion and not GlobalFree. It happens while their page still exists.
    for (HGLOBAL h : drawings_) GPDELETEOBJECTDIRECT(h);
    TextForms::TearDown();
  }
  // The object is made for the page but never added to it as a child, so the page would not delete
  // it; drawings_ does.
  HGLOBAL Drawing(WORD type) {
    HGLOBAL h = GPCreateTypedObject(page_, type, HGLOBAL(), 0);
    EXPECT_TRUE(h) << type;
    drawings_.push_back(h);
    return h;
  }
  std::vector<HGLOBAL> drawings_;
};

TEST_F(TextFormsOnDrawings, RowsReadAndWriteTheRealTypes) {
  HGLOBAL line = Drawing(GPOT_LINE);
  HGLOBAL symbol = Drawing(GPOT_SYMBOL);
  HGLOBAL solid = Drawing(GPOT_SOLID);
  HGLOBAL text = Drawing(GPOT_TEXT);
  // What a new object shows.
  EXPECT_EQ(Get(GetObjectAttributeStr, line, 0x601), "0in");
  EXPECT_EQ(Get(GetObjectAttributeStr, line, 0x609), "30.0\xB0");
  EXPECT_EQ(Get(GetObjectAttributeStr, line, 0x611), "0.25in");

  // The rows run in order on the same four objects and build on each other: 0x605 sets both ends
  // to 0.5in, then 0x610 changes one of them, and 0x611 still reads 0.5in.
  struct Case {
    HGLOBAL h;
    WORD id;
    // A value out of range is not clamped to the nearest limit but replaced by the default: 5in
    // for 0x611 reads back as the 0.25in of a new line. Negative angles are refused by the line
    // and kept by the text.
    const char* typed;
    WORD unit;
    WORD readId;       // the row read back
    // The symbol's 0.125in is 125 thousandths, halved to 62 and doubled again to 124. 18pt is 250
    // thousandths, which halves evenly and comes back unchanged.
    const char* shown;  // in the same unit
  } cases[] = {
      {line, 0x601, "0.1in", 1, 0x601, "0.1in"},
      {line, 0x601, "9in", 1, 0x601, "0in"},  // wider than the line allows
      {line, 0x601, "-1in", 1, 0x601, "0in"},
      {line, 0x601, "2.5mm", 2, 0x601, "2.5mm"},
      {line, 0x605, "0.5in", 1, 0x610, "0.5in"},  // both ends
      {line, 0x605, "0.5in", 1, 0x611, "0.5in"},
      {line, 0x610, "0.2", 1, 0x610, "0.2in"},
      {line, 0x610, "0.2", 1, 0x611, "0.5in"},    // the other end keeps its size
      {line, 0x611, "5in", 1, 0x611, "0.25in"},   // too long: the default
      {line, 0x609, "45", 1, 0x609, "45.0\xB0"},
      {line, 0x60A, "200\xB0", 1, 0x60A, "0.0\xB0"},  // past 180 degrees
      {line, 0x60A, "-10", 1, 0x60A, "0.0\xB0"},
      {symbol, 0x701, "0.125in", 1, 0x701, "0.124in"},  // kept as half sizes
      {symbol, 0x701, "18pt", 3, 0x701, "18.0pt"},
      {solid, 0x80E, "0.05in", 1, 0x80E, "0.05in"},
      {solid, 0x80E, "-0.02in", 1, 0x80E, "-0.02in"},
      {text, 0x504, "45", 1, 0x504, "45.0\xB0"},
      {text, 0x504, "-90", 1, 0x504, "-90.0\xB0"},
  };
  for (const Case& c : cases) {
    // The answer is not checked, since 0x77 belongs to the value-keeping types; the text read back
    // decides.
    SetObjectAttributeStrDirect(c.h, c.id, c.typed, c.unit);
    EXPECT_EQ(Get(GetObjectAttributeStr, c.h, c.readId, c.unit), c.shown)
        << std::hex << c.id << " " << c.typed;
  }
  EXPECT_TRUE(boxes().empty());
}

}  // namespace

namespace {

TEST_F(TextFormsOnDrawings, TheSelectionSetsWhatEachTypeTakes) {
  // Children of the page, which deletes them.
  HGLOBAL line = GPCreateTypedObject(page_, GPOT_LINE, HGLOBAL(), 0);
  HGLOBAL symbol = GPCreateTypedObject(page_, GPOT_SYMBOL, HGLOBAL(), 0);
  HGLOBAL solid = GPCreateTypedObject(page_, GPOT_SOLID, HGLOBAL(), 0);
  for (HGLOBAL h : {line, symbol, solid}) {
    ASSERT_TRUE(h);
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPVALUE(GPWord(h)));
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_SELECTADD, GPVALUE(GPWord(h)));
  }
  // The solid takes neither of the ids set below, so its own starting text is what it must still
  // show afterwards.
  const std::string frame = Get(GetObjectAttributeStr, solid, 0x80E);
  qz::testing::ResetModuleState();
  // Each call goes to all three objects, but only the line takes 0x601 and only the symbol takes
  // 0x701.
  GPSetStrOnSelectionByHandle(page_, 0x601, "0.05in", 1);
  GPSetStrOnSelectionByHandle(page_, 0x701, "0.2in", 1);
  EXPECT_EQ(Get(GetObjectAttributeStr, line, 0x601), "0.05in");
  EXPECT_EQ(Get(GetObjectAttributeStr, symbol, 0x701), "0.2in");
  EXPECT_EQ(Get(GetObjectAttributeStr, solid, 0x80E), frame);
  EXPECT_TRUE(boxes().empty()) << "the objects without the row stay silent";

  // One at a time, a row the type does not take is reported as its own Set
  // reports it, and nothing changes.
  EXPECT_EQ(SetObjectAttributeStrDirect(symbol, 0x601, "1in", 1), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Set Symbol");
  EXPECT_EQ(Get(GetObjectAttributeStr, symbol, 0x701), "0.2in");
  // Here the form itself turns the line away for its type, before the id matters. The box is added
  // to the earlier one, as nothing was reset in between.
  EXPECT_EQ(SetPlotAttributeStr(line, 0x701, "1in", 1), GPERR_BADTYPE);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].text.find("Type Line"), std::string::npos) << boxes()[1].text;
}

}  // namespace
