// The type query, the error report and its switches, current-object
// resolution and the value helpers.
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>
#include <w16/testing/ini.h>

#include <cstring>

#include "lorva_fixture.h"

namespace {

// Drives the object layer with good and bad handles and checks the return value together with its
// side effects: message boxes, debug lines and lock counts. Objects come from the fixture's Make,
// are altered through SetField or a scoped GPObjectLock, and are then passed to the calls under
// test. The boxes shown are collected in boxes(), which is shared state that grows until
// ResetModuleState empties it, so a test that counts boxes per case resets first. AllUnlocked
// closes many of the tests, because a lock left behind would not show in any return value.
WORD CountRows(HGLOBAL, WORD, WORD, DWORD, LONG_PTR user) {
  ++*reinterpret_cast<int*>(user);
  return 0;
}

// Makes a raw block that was never created as an object. Everything after the first word stays
// zero, so only the size and that word can make it look like one; size must be at least two bytes.
HGLOBAL BlockWithFirstWord(UINT size, WORD first) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  *static_cast<WORD*>(GlobalLock(h)) = first;
  // Unlocked before it is returned, so that a lock found later by AllUnlocked was left by the call
  // under test.
  GlobalUnlock(h);
  return h;
}

using ObjectCore = LorvaTest;

// Sends each bad handle through query, get, set, delete and enumeration. Only delete answers with
// an error code; get, set and enumeration give 0, and none of them shows a box.
TEST_F(ObjectCore, HandlesThatAreNoObjectAreAnsweredQuietly) {
  HGLOBAL freed = Make(GPOT_LINE);
  GlobalFree(freed);
  HGLOBAL marked = Make(GPOT_SYMBOL);
  // The memory stays valid here; only the type mark says that the object is gone.
  SetField(marked, [](TestRecord& r) { r.header.type = GPOT_DELETED; });
  struct Case {
    const char* what;
    HGLOBAL h;
    WORD type;
  };
  // Each block is wrong in one way: 12 bytes carry a valid type but cannot hold a header, a block
  // of exactly header size claims a type with a larger record, and GPOT_AXIS has room enough but
  // no registered entry.
  const Case cases[] = {
      {"null", HGLOBAL(), 0xFFFF},
      {"0xFFFF", HGLOBAL(WORD(0xFFFF)), 0},
      {"freed", freed, 0xFFFF},
      {"never allocated", HGLOBAL(WORD(0x7777)), 0xFFFF},
      {"a packed DIB (first word 40)", BlockWithFirstWord(1064, 40), 0xFFFF},
      {"a block smaller than a header", BlockWithFirstWord(12, GPOT_LINE), 0xFFFF},
      {"a header-sized block of a larger type", BlockWithFirstWord(sizeof(GPObjectHeader), GPOT_SYMBOL),
       0xFFFF},
      {"a type without an entry", BlockWithFirstWord(sizeof(TestRecord), GPOT_AXIS), 0xFFFF},
      {"type 0", BlockWithFirstWord(sizeof(TestRecord), 0), 0xFFFF},
      {"type 13", BlockWithFirstWord(sizeof(TestRecord), 13), 0xFFFF},
      {"deleted, still allocated", marked, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPGETOBJECTTYPE(c.h), c.type);
    RECT16 r = {1, 2, 3, 4};
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(c.h, SOA_EXTENT, &r), 0);
    // The rectangle starts with nonzero values, so clearing it would be noticed as well as filling
    // it.
    EXPECT_EQ(r.left, 1) << "nothing written";
    EXPECT_EQ(GPSETOBJECTATTRIBUTEDIRECT(c.h, SOA_COLOR, 5), 0);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(c.h), GPERR_CORRUPT);
    int rows = 0;
    EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(c.h, CountRows, 0, LONG_PTR(&rows)), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(AllUnlocked({c.h}));
  }
  // Boxes pile up over the loop, so one check here covers all the cases.
  EXPECT_TRUE(boxes().empty());
  // The counter-check: a live object is still recognised, so the answers above do not come from a
  // query that refuses everything.
  EXPECT_EQ(GPGETOBJECTTYPE(Make(GPOT_LINE)), GPOT_LINE);
}

// The caption is built from the operation word and the text from the code and the object. Without
// an object the caption starts with "Window Manager: "; with one it does not.
TEST_F(ObjectCore, ReportNamesTheOperationTheObjectAndTheCode) {
  HGLOBAL leaf = Make(GPOT_LINE);
  struct Case {
    WORD code;
    WORD operation;
    bool withObject;
    const char* title;
    const char* text;
  };
  // The operation word joins a verb, a type and a suffix: destroy, graph and window level give
  // "Destroy Graph(Window level)". Parts that are not known add nothing, so 0x0700 with plot and
  // 0x4000 leaves just "Plot", while type 13 becomes "(unknown object)". A code without a text of
  // its own reads "Unknown error."
  const Case cases[] = {
      {GPERR_BADTYPE, GPOP_GET | GPOT_PAGE, false, "Window Manager: Get Page",
       "Handle type doesn't match function's expectations"},
      {GPERR_CORRUPT, GPOP_DESTROY | GPOT_GRAPH | GPOP_WINDOWLEVEL, true,
       "Destroy Graph(Window level)", "Internal error! Memory corruption suspected."},
      {0, GPOP_CREATE | 13, true, "Create (unknown object)", "Whatcha getting this for?"},
      {GPERR_NOTAVAILABLE, GPOP_VALIDATE | GPOT_BAG | GPOP_STRING, false,
       "Window Manager: Validate BagString",
       "Requested ADVANCED feature is not available in this library."},
      {GPERR_BADVALUE, GPOP_RENDER | GPOT_TEXT | GPOP_BITMAPRES, true, "Render TextBitmap(res)",
       "An invalid value was passed to this function"},
      {GPERR_UNFINISHED, GPOP_SET | GPOT_CORE, true, "Set Object core",
       "This attribute has no code yet."},
      {GPERR_BUSY, 0x0700 | GPOT_PLOT | 0x4000, true, "Plot", "Unknown error."},
      {GPERR_NOTINTABLE, GPOP_GET | GPOT_EXTERNAL, true, "Get External", "Unknown error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Empties the list of boxes, so that each case can expect exactly one; the line made above
    // stays usable.
    qz::testing::ResetModuleState();
    LONG_PTR object = c.withObject ? LONG_PTR(GPWord(leaf)) : 0;
    EXPECT_EQ(GPReportError(object, 0x0105, c.code, c.operation), c.code);
    ASSERT_EQ(boxes().size(), 1u);
    const qz::testing::BoxCall& box = boxes()[0];
    EXPECT_EQ(box.caption, c.title);
    char object_text[64];
    // The type shown is read from the object and not from the operation word: the graph row still
    // says "Type Line". The second format has no %x, so the handle argument is then ignored.
    wsprintf(object_text, c.withObject ? "(Object %x, Type Line, wAttr 0105)"
                                       : "(Object 0, Type , wAttr 0105)",
             unsigned(GPWord(leaf)));
    EXPECT_EQ(box.text, std::string(c.text) + "\n" + object_text);
    EXPECT_EQ(box.level, 255);
    EXPECT_EQ(box.style, UINT(MB_ICONSTOP | MB_OK));
    EXPECT_EQ(box.helpTopic, 0xFFFFFFFEu);
  }
  EXPECT_TRUE(AllUnlocked({leaf}));
}

// The object argument may also be the address of a locked record. The report must find the handle
// from it, since the text shows the handle and not the address.
TEST_F(ObjectCore, ReportOfALockedRecordReadsItThroughThePointer) {
  HGLOBAL leaf = Make(GPOT_PLOT);
  {
    // The inner scope ends the lock before AllUnlocked looks at the count.
    GPObjectLock rec(leaf);
    EXPECT_EQ(GPReportError(reinterpret_cast<LONG_PTR>(rec.get()), 0x0301, GPERR_BADTYPE,
                            GPOP_SET | GPOT_PLOT),
              GPERR_BADTYPE);
  }
  ASSERT_EQ(boxes().size(), 1u);
  char expected[128];
  wsprintf(expected, "Handle type doesn't match function's expectations\n(Object %x, Type Plot, wAttr 0301)",
           unsigned(GPWord(leaf)));
  EXPECT_EQ(boxes()[0].text, expected);
  EXPECT_TRUE(AllUnlocked({leaf}));
}

TEST_F(ObjectCore, NoMemoryIsShownOnceAndUnfinishedOnlyWhileTheWarningIsOn) {
  EXPECT_EQ(GPReportError(0, 0, GPERR_NOMEMORY, GPOP_CREATE | GPOT_PAGE), GPERR_NOMEMORY);
  // The second report is for another operation, so it is the code that is shown once, whatever the
  // operation. The return value stays the same with or without a box.
  EXPECT_EQ(GPReportError(0, 0, GPERR_NOMEMORY, GPOP_CREATE | GPOT_BAG), GPERR_NOMEMORY);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Window Manager: Create Page");

  EXPECT_TRUE(GPSetUnfinishedWarning(FALSE)) << "the warning starts on";
  // With the warning off the report returns 0 in place of the code, so the caller sees no error.
  EXPECT_EQ(GPReportError(0, 14, GPERR_UNFINISHED, GPOP_GET), 0);
  HGLOBAL leaf = Make(GPOT_LINE);
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(leaf, 14, nullptr), 0);
  EXPECT_EQ(boxes().size(), 1u);
  // The switch returns its previous state, here the FALSE set above.
  EXPECT_FALSE(GPSetUnfinishedWarning(TRUE));
  // The getter answers 0 either way; the switch decides only about the box.
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(leaf, 14, nullptr), 0);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].caption, "Get Object core");
}

TEST_F(ObjectCore, ReportIsARealBoxThatTheUserAnswers) {
  w16::testing::Harness harness;
  qz::testing::ShowBoxes(true);
  // The answer has to be arranged first, because the report does not return until its box is
  // closed.
  harness.answerMessageBox(IDOK);
  EXPECT_EQ(GPReportError(0, 0x20, GPERR_BADVALUE, GPOP_SET | GPOT_AXIS), GPERR_BADVALUE);
  EXPECT_EQ(harness.messageBoxText(),
            "An invalid value was passed to this function\n(Object 0, Type , wAttr 0020)");
  // Switched back so that real boxes do not stay on after this test.
  qz::testing::ShowBoxes(false);
}

// The links form a chain: the page holds the current object and graph, the graph its plot, and the
// plot its axis. Resolving an axis therefore needs every link before it.
TEST_F(ObjectCore, CurrentObjectsAreFollowedFromThePage) {
  HGLOBAL page = MakePage();
  HGLOBAL graph = Make(GPOT_GRAPH, page);
  HGLOBAL plot = Make(GPOT_PLOT, page);
  // A line stands in for the axis, as the test types have no axis entry; the resolver hands back
  // the linked handle whatever its type.
  HGLOBAL axis = Make(GPOT_LINE, page);
  HGLOBAL text = Make(GPOT_LINE, page);

  // Nothing current yet: every link is missing, without a message.
  for (WORD type : {GPOT_CORE, GPOT_GRAPH, GPOT_PLOT, GPOT_AXIS})
    EXPECT_EQ(GPResolveCurrent(page, type), HGLOBAL()) << type;
  EXPECT_EQ(GPResolveCurrent(page, GPOT_PAGE), page);
  EXPECT_EQ(GPResolveCurrent(HGLOBAL(WORD(0x1234)), GPOT_PAGE), HGLOBAL(WORD(0x1234)))
      << "the page itself is not checked";

  SetField(page, [](TestRecord&) {});
  {
    // Slot 0 is the current object and slot 1 the current graph. The lock ends with the scope,
    // before the resolver reads the page.
    GPObjectLock rec(page);
    rec.as<TestRecord>()->current[0] = GPWord(text);
    rec.as<TestRecord>()->current[1] = GPWord(graph);
  }
  EXPECT_EQ(GPResolveCurrent(page, GPOT_CORE), text);
  EXPECT_EQ(GPResolveCurrent(page, GPOT_GRAPH), graph);
  EXPECT_EQ(GPResolveCurrent(page, GPOT_PLOT), HGLOBAL()) << "the graph has no current plot";
  EXPECT_EQ(GPResolveCurrent(page, GPOT_AXIS), HGLOBAL());
  {
    GPObjectLock rec(graph);
    rec.as<TestRecord>()->current[2] = GPWord(plot);
  }
  {
    GPObjectLock rec(plot);
    rec.as<TestRecord>()->current[3] = GPWord(axis);
  }
  EXPECT_EQ(GPResolveCurrent(page, GPOT_PLOT), plot);
  EXPECT_EQ(GPResolveCurrent(page, GPOT_AXIS), axis);
  EXPECT_EQ(GPResolveCurrent(page, GPOT_TEXT), HGLOBAL()) << "no other type is current";
  EXPECT_TRUE(boxes().empty());

  // The page-relative forms act on the current object.
  EXPECT_EQ(GPSETOBJECTATTRIBUTE(page, SOA_COLOR, 0x123456), 0);
  EXPECT_EQ(GPGETOBJECTATTRIBUTE(page, SOA_COLOR, nullptr), 0x123456);
  // Read from the object's own header, which shows that the colour went to the current object and
  // not to the page.
  EXPECT_EQ(Header(text).crColor, 0x123456u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(ObjectCore, ResolvingFromANonPageReportsItAndGivesNothing) {
  EXPECT_EQ(GPResolveCurrent(HGLOBAL(), GPOT_GRAPH), HGLOBAL());
  EXPECT_TRUE(boxes().empty()) << "a null page is silent";
  HGLOBAL leaf = Make(GPOT_LINE);
  EXPECT_EQ(GPResolveCurrent(leaf, GPOT_GRAPH), HGLOBAL());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Get Page");
  // The text names the type that was found, while the caption names the type that was expected.
  EXPECT_NE(boxes()[0].text.find("Type Line"), std::string::npos) << boxes()[0].text;
  // With nothing resolved, the page-relative getter gives 0.
  EXPECT_EQ(GPGETOBJECTATTRIBUTE(leaf, SOA_TYPE, nullptr), 0);
  EXPECT_TRUE(AllUnlocked({leaf}));
}

TEST_F(ObjectCore, NullHandleLocksWriteTheCallersPlace) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  // The reset comes after the ini file is written, so that the module starts again with the new
  // settings.
  qz::testing::ResetModuleState();
  w16::testing::DebugCapture debug;
  // The file and line are plain arguments, so the test can choose them and find them again in the
  // output.
  EXPECT_EQ(GPLockObject(HGLOBAL(), "pages.cpp", 12), nullptr);
  GPUnlockObject(HGLOBAL(), "pages.cpp", 14);
  std::vector<std::string> lines = debug.lines();
  ASSERT_EQ(lines.size(), 2u) << debug.text();
  EXPECT_EQ(lines[0], "pages.cpp(12): attempting to lock a null handle");
  EXPECT_EQ(lines[1], "pages.cpp(14): attempting to unlock a null handle");
}

// The bounds are sorted before use: 5 lies within 10 and 1 just as within 1 and 10. The fourth
// argument is the answer for a value outside.
TEST_F(ObjectCore, ValueHelpersTakeBoundsInEitherOrder) {
  EXPECT_EQ(GPRangeOrDefault(5, 10, 1, 7), 5);
  EXPECT_EQ(GPRangeOrDefault(10, 1, 10, 7), 10) << "bounds included";
  EXPECT_EQ(GPRangeOrDefault(WORD(-1), 0, 100, 7), 7) << "unsigned: 0xFFFF is above 100";
  EXPECT_EQ(GPRangeOrDefaultSigned(-1, 0, -100, 7), -1);
  EXPECT_EQ(GPRangeOrDefaultSigned(1, 0, -100, 7), 7);
  EXPECT_TRUE(GPInRange(-5, 0, -5));
  EXPECT_FALSE(GPInRange(-6, -5, 0));
  // 2500 * 300 / 1000 = 750, and GPThousandthsOf goes the other way: 750 * 1000 / 300 = 2500, with
  // the divisor as first argument.
  EXPECT_EQ(GPScaleByThousandths(2500, 300), 750);
  EXPECT_EQ(GPScaleByThousandths(-2501, 1), -2) << "toward zero";
  EXPECT_EQ(GPThousandthsOf(300, 750), 2500);
  // 1000 / -7 is -142.86, which is cut toward zero as in the scaling above.
  EXPECT_EQ(GPThousandthsOf(-7, 1), -142);
  EXPECT_EQ(GPThousandthsOf(0, 750), 0) << "a zero divisor gives 0";
  EXPECT_EQ(GPObjectTypeName(0), std::string("Object core"));
  EXPECT_EQ(GPObjectTypeName(12), std::string("Bag"));
  EXPECT_EQ(GPObjectTypeName(0xFFFF), std::string("(unknown object)"));
}

}  // namespace
