// Texts: defaults and table, the Sets and Gets of the text's own ids, the
// no-op Set by record comparison, owner notices, edits through the rich
// text library, the generic ids a text takes over, legends, copies,
// deletion, and memory failures.

#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "drawing_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// An owner (in the plot slot) that records what it is told and, when asked
// to, sets the text's size in return for a change notice.
std::vector<OwnerCall>& PlotCalls() {
  static std::vector<OwnerCall> calls;
  return calls;
}
WORD g_setBackOn = 0;

BOOL PlotSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  PlotCalls().push_back({wAttr, value});
  if (wAttr == 0x5A3 && g_setBackOn) {
    WORD size = WORD(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(g_setBackOn), 0x503, nullptr));
    GPSETOBJECTATTRIBUTEDIRECT(GPHandle(g_setBackOn), 0x503, GPVALUE(size + 1));
  }
  *result = 0;
  *request = 0;
  return TRUE;
}

const GPTypeEntry kRecordingPlot = {
    .type = GPOT_PLOT,
    .recordSize = sizeof(TestRecord),
    .ownSet = PlotSet,
};

int CountCalls(std::string_view name) {
  int n = 0;
  for (const auto& call : lorva::testing::RenderLog()) n += call.name == name;
  return n;
}

class TextTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
    lorva::testing::SetTypeEntry(GPOT_PLOT, &kRecordingPlot);
    PlotCalls().clear();
    g_setBackOn = 0;
    text_ = Make(GPOT_TEXT, page_);
    ASSERT_TRUE(text_);
  }
  HGLOBAL MakePlot() {
    HGLOBAL h = GPCreateRecord(&kRecordingPlot, page_, HGLOBAL());
    made_.push_back(h);
    return h;
  }
  GPVALUE Get(WORD id, LPVOID p = nullptr) { return GPGetTextAttributeDirect(text_, id, p); }
  GPVALUE Set(WORD id, GPVALUE v) { return GPSetTextAttributeDirect(text_, id, v); }
  GPVALUE SetP(WORD id, const void* p) { return Set(id, reinterpret_cast<GPVALUE>(p)); }
  GPTextRecord Rec() {
    GPObjectLock rec(text_);
    return *rec.as<GPTextRecord>();
  }
  std::string Rich() { return Rec().richText; }
  DWORD TableColour() { return Rec().colorTable.color; }
  void ClearMarks() { GPObjectLock(text_)->wFlags = 0; }
  WORD Marks() { return Header(text_).wFlags & GPF_DIRTY; }
  // The text as rich text, its selection then set.
  void Load(const char* rich, WORD from, WORD to) {
    ASSERT_GT(SetP(0x50B, rich), 0u) << rich;
    Set(0x506, MAKELONG(from, to));
  }
  HGLOBAL text_ = HGLOBAL();
};

TEST_F(TextTest, NewTextHasItsDefaultsAndItsTable) {
  HGLOBAL viaExport = GPCREATEOBJECT(page_, GPOT_TEXT);
  made_.push_back(viaExport);
  ASSERT_EQ(GPGETOBJECTTYPE(viaExport), GPOT_TEXT);
  char face[32] = {};
  EXPECT_EQ(GPGetTextAttributeDirect(viaExport, 0x502, face), 5u);
  EXPECT_STREQ(face, "Arial");
  struct Case {
    WORD id;
    GPVALUE value;
  } cases[] = {{0x501, 0}, {0x503, 200}, {0x504, 0},      {0x505, 0x8000},
               {0x506, 0}, {0x512, 0},   {SOA_COLOR, 0}, {SOA_SHAPE, GPSHAPE_RECT}};
  for (const Case& c : cases)
    EXPECT_EQ(GPGetTextAttributeDirect(viaExport, c.id, nullptr), c.value) << std::hex << c.id;
  EXPECT_EQ(GPGetTextAttributeDirect(viaExport, 0x500, nullptr), 0u) << "null buffer";
  EXPECT_EQ(GPGetTextAttributeDirect(viaExport, 0x502, nullptr), 5u) << "null buffer";
  RECT16 r = Extent(viaExport);
  EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);

  std::vector<WORD> ids;
  GPENUMOBJECTATTRIBUTESDIRECT(
      viaExport,
      [](HGLOBAL, WORD id, WORD, DWORD, LONG_PTR v) -> WORD {
        return reinterpret_cast<std::vector<WORD>*>(v)->push_back(id), 0;
      },
      0, LONG_PTR(&ids));
  ASSERT_EQ(ids.size(), size_t(kGPGenericTableRows + 24));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x505), 2);
  EXPECT_TRUE(AllUnlocked({viaExport}));
}

TEST_F(TextTest, PlainTextSelectionAnglesPointsAndFlags) {
  EXPECT_EQ(SetP(0x500, "a{b}"), 4u);
  EXPECT_EQ(Rich(), "a\\{b\\}");
  EXPECT_EQ(Get(0x506), MAKELONG(4, 4));
  char plain[512];
  EXPECT_EQ(Get(0x500, plain), 4u);
  EXPECT_STREQ(plain, "a\\{b\\}") << "the writer's escapes";
  EXPECT_EQ(SetP(0x500, nullptr), 4u) << "null changes nothing";

  SetP(0x500, "abcde");
  struct Sel {
    WORD id;
    WORD start, end;
    WORD wantStart, wantEnd;
  } sels[] = {{0x506, 0xFFFF, 2, 2, 2}, {0x506, 9, 1, 1, 5}, {0x5A1, 9, 1, 1, 9}};
  for (const Sel& s : sels) {
    Set(s.id, MAKELONG(s.start, s.end));
    EXPECT_EQ(Get(0x506), MAKELONG(s.wantStart, s.wantEnd)) << std::hex << s.id << " " << s.start;
  }
  ClearMarks();
  Set(0x506, MAKELONG(0, 1));
  EXPECT_EQ(Marks(), 0) << "selections mark nothing";
  char sub[512];
  EXPECT_EQ(Get(0x508, sub), 1u);
  EXPECT_STREQ(sub, "a");

  // Orientation: absolute and relative, with and without 0x4000.
  Set(0x505, 0x4001);
  Set(0x509, 900);
  Set(0x504, 450);
  EXPECT_EQ(Rec().angle, 3150);
  EXPECT_EQ(Get(0x50A), 3150u);
  EXPECT_EQ(Get(0x504), 450u);
  Set(0x505, 0x4002);
  Set(0x50A, 450);
  EXPECT_EQ(Rec().angle, 1350);
  EXPECT_EQ(Set(0x504, 0xFFFF), 1350u) << "previous absolute orientation";
  EXPECT_EQ(Get(0x504), GPVALUE(DWORD(-1))) << "signed, not normalised";

  // Tack points relative to the base point.
  Set(0x505, 0x2001);
  POINT16 base = {100, 200}, abs = {150, 260}, out = {};
  SetP(0x514, &base);
  SetP(0x513, &abs);
  EXPECT_EQ(Rec().tackPoint.x, 50);
  EXPECT_EQ(Rec().tackPoint.y, 60);
  Get(0x513, &out);
  EXPECT_TRUE(out.x == 150 && out.y == 260);
  Get(0x515, &out);
  EXPECT_TRUE(out.x == 50 && out.y == 60);
  Set(0x505, 0x2002);
  POINT16 rel = {5, 6};
  SetP(0x515, &rel);
  EXPECT_TRUE(Rec().tackPoint.x == 105 && Rec().tackPoint.y == 206);
  for (WORD id : {0x513, 0x514, 0x515}) {
    EXPECT_EQ(Set(id, 0), GPERR_BADVALUE) << std::hex << id;
    EXPECT_EQ(Get(id), GPERR_BADVALUE) << std::hex << id;
  }

  // Flag commands.
  struct Flag {
    GPVALUE value;
    WORD before, after;
  } flags[] = {{0x8002, 0x8000, 0x0000}, {0x2001, 0x8000, 0xA000}, {0x0014, 0x8000, 0x0014}};
  for (const Flag& f : flags) {
    GPObjectLock(text_).as<GPTextRecord>()->textFlags = f.before;
    Set(0x505, f.value);
    EXPECT_EQ(Rec().textFlags, f.after) << std::hex << f.value;
  }
}

TEST_F(TextTest, NoOpSetsMarkNothingAndTellNobody) {
  HGLOBAL owner = MakePlot();
  Set(0x5A2, GPWord(owner));
  ClearMarks();
  lorva::testing::ClearRenderLog();
  for (WORD id : {WORD(0x503), WORD(0x512), WORD(0x509)}) {
    GPVALUE v = Get(id);
    Set(id, v);
  }
  SetP(0x500, "");
  Set(SOA_POSITION, 0);
  EXPECT_EQ(Marks(), 0);
  EXPECT_EQ(CountCalls("GPInvalidateObjectExtent"), 0);
  EXPECT_TRUE(PlotCalls().empty());

  Set(0x503, 300);
  EXPECT_EQ(Marks(), GPF_DIRTY);
  EXPECT_EQ(CountCalls("GPInvalidateObjectExtent"), 1);
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x5A3, GPWord(text_)}}));
  EXPECT_TRUE(AllUnlocked({text_, owner}));
}

TEST_F(TextTest, OwnerSettingBackHearsOnce) {
  HGLOBAL owner = MakePlot();
  Set(0x5A2, GPWord(owner));
  g_setBackOn = GPWord(text_);
  Set(0x503, 300);
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x5A3, GPWord(text_)}}));
  EXPECT_EQ(Get(0x503), 301u) << "the owner's own Set took";
  EXPECT_EQ(Header(text_).wFlags & GPF_BUSY, 0);
  EXPECT_TRUE(AllUnlocked({text_, owner}));
}

TEST_F(TextTest, EditsThroughTheRichTextLibrary) {
  struct Case {
    const char* start;
    WORD from, to;
    WORD id;
    GPVALUE value;  // or the text in `text`
    const char* text;
    const char* expected;
    WORD selection[2];
  } cases[] = {
      {"abc", 1, 2, 0x508, 0, "XY", "aXYc", {3, 3}},
      {"abc", 1, 2, 0x50C, 0, "{\\b XY}", "a{\\b XY}c", {3, 3}},
      {"abc", 1, 2, 0x50D, 1, nullptr, "a{\\b b}c", {1, 2}},
      {"a{\\b bc}", 0, 3, 0x50D, 0, nullptr, "{\\b0 abc}", {0, 3}},
      {"abc", 0, 1, 0x50E, 1, nullptr, "{\\i a}bc", {0, 1}},
      {"abc", 1, 3, 0x50F, 0x000000FF, nullptr, "a{\\cf0 bc}", {1, 3}},
      {"abc", 1, 2, 0x510, 0, "Courier", "a{\\f2 b}c", {1, 2}},
      {"abc", 1, 2, 0x510, 0, "Arial", "a{\\f0 b}c", {1, 2}},
      // 200/1000 inch is 28 half-points: raised by a third, two thirds the size.
      {"abc", 0, 1, 0x517, 1, nullptr, "{\\up9{\\fs18 a}}bc", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " on " << c.start);
    Load(c.start, c.from, c.to);
    {
      // Arial and Times in the font table, no colour yet.
      GPObjectLock rec(text_);
      LPGPTEXT t = rec.as<GPTextRecord>();
      RTFCLEARCOLORTABLE(&t->colorTable);
      RTFCLEARFONTTABLE(&t->fontTable);
      RTFADDFONT(&t->fontTable, 0, "Arial");
      RTFADDFONT(&t->fontTable, 0, "Times");
    }
    if (c.text) SetP(c.id, c.text);
    else Set(c.id, c.value);
    EXPECT_EQ(Rich(), c.expected);
    EXPECT_EQ(Get(0x506), MAKELONG(c.selection[0], c.selection[1]));
    EXPECT_EQ(Rec().plainLength, RTFSTRLEN(Rich().c_str()));
  }
}

TEST_F(TextTest, RefusedEditsChangeNothing) {
  Load("{\\cf0 a}b", 0, 2);
  RTFColorTable blue = {0x00FF0000, -1};
  GPObjectLock(text_).as<GPTextRecord>()->colorTable = blue;
  ClearMarks();
  GPTextRecord before = Rec();
  EXPECT_EQ(Set(0x50F, 0x000000FF), 0u) << "the one-entry colour table holds blue";
  EXPECT_EQ(SetP(0x50B, "{unbalanced"), 0u);
  EXPECT_EQ(SetP(0x50C, "{\\b x"), 0u);
  EXPECT_EQ(Set(0x50B, 0), 0u);
  EXPECT_EQ(Set(0x508, 0), 0u);
  Set(0x510, 0);
  GPTextRecord after = Rec();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(Marks(), 0);

  // Rich text too long for the record is refused, whatever it holds.
  std::string longText(600, 'x');
  EXPECT_EQ(SetP(0x50B, longText.c_str()), 0u);
  EXPECT_EQ(Rich(), "{\\cf0 a}b");
  // Plain text is cut at what fits, and stays valid.
  std::string braces(400, '{');
  SetP(0x500, braces.c_str());
  EXPECT_LE(Rich().size(), 511u);
  EXPECT_EQ(RTFVALIDATETEXT(Rec().richText, 0), 0);
  EXPECT_EQ(Rec().plainLength, RTFSTRLEN(Rec().richText));
}

// The base colour is the text's own: loading it for a read or an edit leaves
// the colour table free for the colour of a selection.
TEST_F(TextTest, TheBaseColourLeavesTheColourTableToTheSelection) {
  const DWORD blue = 0x00FF0000, red = 0x000000FF;
  Set(SOA_COLOR, blue);
  Load("abc", 1, 3);
  char document[512];
  RTFTextState state;
  Get(0x50B, document);
  Get(0x50C, document);
  Get(0x516, &state);
  EXPECT_EQ(RTFGETTEXTSTATECOLOR(&state), blue) << "the state carries the base colour";
  SetP(0x50C, "bc");
  Set(0x517, 0);
  EXPECT_EQ(TableColour(), RTF_FREECOLOR) << "no read or edit took the entry";
  Load("abc", 1, 3);
  EXPECT_EQ(Set(0x50F, red), 0u);
  EXPECT_EQ(Rich(), "a{\\cf0 bc}");
  EXPECT_EQ(TableColour(), red);
  Get(0x50B, document);
  EXPECT_EQ(TableColour(), red);
}

TEST_F(TextTest, PersistentRichTextRestoresWhatItStored) {
  Load("a{\\b b}", 0, 0);
  char doc[512];
  EXPECT_EQ(Get(0x50B, doc), 2u);
  EXPECT_EQ(std::string(doc).find("{\\rtf1"), 0u) << doc;
  EXPECT_EQ(Get(0x50B), GPVALUE(std::strlen(doc))) << "null buffer: the document's length";

  // A text whose document does not fit: the stored text itself.
  std::string full = std::string(500, 'x') + "{\\b y}";
  full.resize(511);
  ASSERT_GT(SetP(0x500, std::string(505, 'x').c_str()), 0u);
  std::string stored = Rich();
  EXPECT_EQ(Get(0x50B, doc), Rec().plainLength);
  EXPECT_EQ(stored, doc);
  EXPECT_EQ(Get(0x50B), GPVALUE(stored.size()));
  EXPECT_EQ(SetP(0x50B, doc), Rec().plainLength) << "what Get wrote, Set restores";
  EXPECT_EQ(Rich(), stored);
}

TEST_F(TextTest, GenericIdsTheTextTakesOver) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  Load("{\\cf0 a}b", 0, 0);
  ClearMarks();
  {
    w16::testing::DebugCapture debug;
    for (WORD id : {SOA_POSITION, SOA_SIZE, SOA_LEFT}) Set(id, 0x00100010);
    Set(SOA_PRIV_UPDATEEXTENT, 0);
    std::vector<std::string> lines = debug.lines();
    ASSERT_EQ(lines.size(), 7u) << debug.text();
    EXPECT_EQ(lines[0], "Attempt to position label by changing core extent.");
    EXPECT_EQ(lines[1], "Use STA_TACKPOINT and STA_ALIGN instead.");
    EXPECT_EQ(lines[6], "Inappropriate SOA_PRIV_UPDATEEXTENT to text object");
  }
  EXPECT_EQ(Marks(), 0);
  RECT16 none = {}, now = Extent(text_);
  EXPECT_TRUE(std::memcmp(&none, &now, sizeof none) == 0);

  // Colour: the text's own colour events go, the base colour comes.
  Set(SOA_COLOR, 0x0000FF00);
  EXPECT_EQ(Rich(), "ab");
  EXPECT_EQ(Header(text_).crColor, 0x0000FF00u);
  DWORD tableColour = Rec().colorTable.color;
  EXPECT_EQ(tableColour, RTF_FREECOLOR);

  // Extent: the tack point moves by the way from the extent's top left.
  SetExtent(text_, RECT16{10, 50, 40, 30});
  ClearMarks();
  POINT16 tack = {20, 40};
  SetP(0x513, &tack);
  // The laid-out extent is where the text stands, whatever was set before.
  Set(SOA_VALIDATE, 0);
  const RECT16 laid = Extent(text_);
  RECT16 to = {short(laid.left + 100), short(laid.top + 20), 0, 0};
  SetP(SOA_EXTENT, &to);
  POINT16 out = {};
  Get(0x513, &out);
  EXPECT_TRUE(out.x == 120 && out.y == 60) << out.x << "," << out.y;

  // Drags: by the handle's rule, on the tack point, extent and polygon.
  struct Drag {
    WORD grab;
    POINT16 d;
    POINT16 moved;
  } drags[] = {{0x0004, {10, -7}, {10, -7}}, {0x0080, {10, -7}, {5, -3}},
               {0x0020, {10, -7}, {5, 0}},   {0x0008, {10, -7}, {0, -3}},
               {0x0002, {10, -7}, {0, 0}}};
  for (const Drag& d : drags) {
    GPObjectLock(text_)->hPolygon = GPWord(PointBlock({{0, 0}, {1, 1}}));
    GPObjectLock(text_)->wGrab = d.grab;
    GPTextRecord before = Rec();
    SetP(SOA_DRAG, &d.d);
    GPTextRecord after = Rec();
    EXPECT_EQ(after.tackPoint.x - before.tackPoint.x, d.moved.x) << std::hex << d.grab;
    EXPECT_EQ(after.tackPoint.y - before.tackPoint.y, d.moved.y) << std::hex << d.grab;
    EXPECT_EQ(after.header.rcExtent.right - before.header.rcExtent.right, d.moved.x);
    std::vector<POINT16> pts = PointsOf(GPHandle(after.header.hPolygon));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].x, 1 + d.moved.x);
    EXPECT_EQ(pts[1].y, 1 + d.moved.y);
    GlobalFree(GPHandle(after.header.hPolygon));
    GPObjectLock(text_)->hPolygon = 0;
  }
  // A polygon whose count claims more points than its block holds.
  HGLOBAL poly = PointBlock({{0, 0}});
  *static_cast<WORD*>(GlobalLock(poly)) = 500;
  GlobalUnlock(poly);
  GPObjectLock(text_)->hPolygon = GPWord(poly);
  GPObjectLock(text_)->wGrab = 0x0004;
  POINT16 d = {1, 1};
  SetP(SOA_DRAG, &d);
  GPObjectLock(text_)->hPolygon = 0;
  GlobalFree(poly);

  // Header copy: the whole text onto another, which keeps its own handle.
  HGLOBAL other = Make(GPOT_TEXT, page_);
  Set(SOA_COPYHEADER, GPWord(other));
  EXPECT_EQ(GPGetTextAttributeDirect(other, 0x504, nullptr), Get(0x504));
  GPTextRecord copy;
  {
    GPObjectLock rec(other);
    copy = *rec.as<GPTextRecord>();
  }
  EXPECT_STREQ(copy.richText, Rec().richText);
  EXPECT_EQ(copy.header.hEgo, GPWord(other));
  HGLOBAL line = Make(GPOT_LINE, page_);
  EXPECT_EQ(Set(SOA_COPYHEADER, GPWord(line)), 0u) << "not a text: ignored";
  EXPECT_EQ(GPGETOBJECTTYPE(line), GPOT_LINE);

  lorva::testing::ClearRenderLog();
  GPRenderRequest request = {};
  Set(SOA_RENDER, reinterpret_cast<GPVALUE>(&request));
  Set(SOA_DRAWHANDLES, reinterpret_cast<GPVALUE>(&request));
  Set(SOA_DRAWHANDLES, 0);
  EXPECT_EQ(CountCalls("GPRenderTextObject"), 1);
  EXPECT_EQ(CountCalls("GPDrawXorShape"), 1);
  EXPECT_TRUE(AllUnlocked({text_, other, line}));
}

TEST_F(TextTest, UnknownIdsAndWrongTypes) {
  GPSetUnfinishedWarning(TRUE);
  for (WORD id : {0x511, 0x516, 0x5FF}) {
    size_t before = boxes().size();
    EXPECT_EQ(Set(id, 1), 0u) << std::hex << id;
    EXPECT_EQ(boxes().size(), before + 1) << std::hex << id;
  }
  RTFTextState ts = {};
  EXPECT_EQ(Get(0x516, &ts), 0u);
  EXPECT_STREQ(ts.face, "Arial");
  EXPECT_EQ(ts.fontSize, 28) << "200 x 144 / 1000 half-points";
  {
    GPObjectLock rec(text_);
    EXPECT_EQ(ts.fontTable, &rec.as<GPTextRecord>()->fontTable) << "the text's own tables";
  }
  HGLOBAL line = Make(GPOT_LINE, page_);
  size_t before = boxes().size();
  EXPECT_EQ(GPSetTextAttributeDirect(line, 0x503, 5), 0u);
  EXPECT_EQ(GPGetTextAttributeDirect(line, 0x503, nullptr), 0u);
  EXPECT_EQ(boxes().size(), before + 2) << "0x8D02 twice";
  EXPECT_EQ(GPSetTextAttributeDirect(HGLOBAL(), 0x503, 5), 0u);
  EXPECT_TRUE(AllUnlocked({text_, line}));
}

TEST_F(TextTest, LegendsCopiesAndDeletion) {
  HGLOBAL plot = MakePlot();
  HGLOBAL other = MakePlot();
  Set(0x520, GPWord(plot));
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x3AF, GPWord(text_)}}));
  PlotCalls().clear();
  Set(0x520, 0);
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x3B0, GPWord(text_)}}));
  Set(0x520, GPWord(plot));
  PlotCalls().clear();
  Set(0x520, GPVALUE(DWORD(-1)));
  EXPECT_TRUE(PlotCalls().empty()) << "-1 detaches silently";
  EXPECT_EQ(Get(0x520), 0u);

  Set(0x520, GPWord(other));
  Set(0x5A2, GPWord(plot));
  SetP(0x500, "legend");
  PlotCalls().clear();
  // A copy on the same page stays a legend entry and joins the plot; on
  // another page it is none; neither tells the template's owner.
  HGLOBAL same = GPCreateTypedObject(page_, GPOT_TEXT, text_, 0);
  made_.push_back(same);
  ASSERT_TRUE(same);
  EXPECT_EQ(GPGetTextAttributeDirect(same, 0x520, nullptr), GPWord(other));
  EXPECT_EQ(GPGetTextAttributeDirect(same, 0x5A2, nullptr), 0u);
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x3AF, GPWord(same)}}));
  char buf[512];
  GPGetTextAttributeDirect(same, 0x500, buf);
  EXPECT_STREQ(buf, "legend");
  HGLOBAL elsewherePage = MakePage();
  PlotCalls().clear();
  HGLOBAL elsewhere = GPCreateTypedObject(elsewherePage, GPOT_TEXT, text_, 0);
  made_.push_back(elsewhere);
  EXPECT_EQ(GPGetTextAttributeDirect(elsewhere, 0x520, nullptr), 0u);
  EXPECT_TRUE(PlotCalls().empty());

  // Deletion tells the legend plot.
  PlotCalls().clear();
  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(same), 0u);
  EXPECT_EQ(PlotCalls(), (std::vector<OwnerCall>{{0x3B0, GPWord(same)}}));
  EXPECT_EQ(LiveGlobalBlocks(), before - 1);
  EXPECT_TRUE(AllUnlocked({text_, plot, other, elsewhere}));
}

TEST_F(TextTest, MemoryFailures) {
  // The memory box comes once a session: for the first failure only.
  size_t before = boxes().size();
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_FALSE(GPCreateText(page_));
  }
  EXPECT_EQ(boxes().size(), before + 1) << "0x8D05";
  {
    // Measuring the document needs a block (the Get's first allocation).
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(Get(0x50B), GPERR_NOMEMORY);
  }
  EXPECT_EQ(boxes().size(), before + 1);

  // Without its scratch copy a Set still sets and marks.
  ClearMarks();
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    Set(0x503, 250);
  }
  EXPECT_EQ(Marks(), GPF_DIRTY);
  EXPECT_EQ(Get(0x503), 250u);

  SetP(0x500, "template");
  ForEachFailedCreation(GPOT_TEXT, text_, 6, [&](HGLOBAL h, int) {
    if (!h) return;
    char buf[512];
    GPGetTextAttributeDirect(h, 0x500, buf);
    EXPECT_TRUE(std::strcmp(buf, "") == 0 || std::strcmp(buf, "template") == 0) << buf;
  });
  EXPECT_TRUE(AllUnlocked({text_}));
}

}  // namespace

namespace {

// Symbols make their labels as texts and write their characters into them.
TEST_F(TextTest, SymbolLabelsAreTexts) {
  lorva::testing::SetTypeEntry(GPOT_SYMBOL, &kGPSymbolType);
  HGLOBAL symbol = Make(GPOT_SYMBOL, page_);
  ASSERT_TRUE(symbol);
  WORD label;
  {
    GPObjectLock rec(symbol);
    label = rec.as<GPSymbolRecord>()->label;
  }
  ASSERT_EQ(GPGETOBJECTTYPE(GPHandle(label)), GPOT_TEXT);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, 0x702, 'x');
  GPSETOBJECTATTRIBUTEDIRECT(symbol, SOA_NEXTCURVE, 0);
  GPSETOBJECTATTRIBUTEDIRECT(symbol, SOA_NEXTCURVE, 0);
  char text[512] = "";
  EXPECT_EQ(GPGetTextAttributeDirect(GPHandle(label), 0x500, text), 1u);
  EXPECT_STREQ(text, "1") << "successive curves, successive characters";
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(symbol, 0x503, nullptr), 200u) << "label ids reach the text";
  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(symbol), 0u);
  EXPECT_EQ(LiveGlobalBlocks(), before - 2) << "the symbol and its label";
}

}  // namespace

// Saving a text writes its whole document and loading sets it back: the
// document must come out of the second cycle as it came out of the first,
// in the same text and in a fresh one, with its colour and font references.
TEST_F(TextTest, ADocumentSetBackWritesTheSameDocument) {
  Load("a{\\b b}c", 1, 2);
  Set(0x50F, 0x000000FF);
  Set(0x506, MAKELONG(2, 3));
  SetP(0x510, "Courier");
  char first[512], doc[512];
  Get(0x50B, first);
  std::string firstRich = Rich();
  for (int cycle = 0; cycle < 3; ++cycle) {
    std::string before = Rich();
    ASSERT_EQ(SetP(0x50B, cycle ? doc : first), 3u);
    EXPECT_EQ(Rich(), firstRich) << "stored as the body, cycle " << cycle;
    Get(0x50B, doc);
    EXPECT_STREQ(doc, first) << "cycle " << cycle;
  }
  EXPECT_EQ(Rec().selStart, 3u);

  // A fresh text, as a page read from a file makes it: its tables come from
  // the document, so the references still name red and Courier.
  HGLOBAL fresh = Make(GPOT_TEXT, page_);
  ASSERT_TRUE(fresh);
  ASSERT_EQ(GPSetTextAttributeDirect(fresh, 0x50B, reinterpret_cast<GPVALUE>(first)), 3u);
  for (int cycle = 0; cycle < 3; ++cycle) {
    GPGetTextAttributeDirect(fresh, 0x50B, doc);
    EXPECT_STREQ(doc, first) << "fresh text, cycle " << cycle;
    GPSetTextAttributeDirect(fresh, 0x50B, reinterpret_cast<GPVALUE>(doc));
  }
  GPObjectLock rec(fresh);
  EXPECT_EQ(std::string(rec.as<GPTextRecord>()->richText), firstRich);
}

// Texts that are no document of the text's own form are stored as they
// stand, as before: nothing they say may be lost by taking them apart.
TEST_F(TextTest, OtherRichTextsAreStoredAsTheyStand) {
  const char* cases[] = {
      "{\\rtf1 a}b",  // the outer group ends before the text
      "{\\b a}",      // no document
      // Two entries of one colour: the text's table keeps one, so the
      // document it would write differs.
      "{\\rtf1\\ansi0{\\colortbl\\red255\\green0\\blue0;\\red255\\green0\\blue0;}"
      "{\\fonttbl\\f0\\fnil Arial;}{\\cf1 a}}",
      "{\\rtf1\\ansi0{\\fonttbl\\f0\\fnil Times;}a}",  // another face than the text's
  };
  for (const char* text : cases) {
    ASSERT_GT(SetP(0x50B, text), 0u) << text;
    EXPECT_EQ(Rich(), text);
  }
}
