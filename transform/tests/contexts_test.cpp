// The four transform contexts, their selection, release and close, the
// set-up before a run with its limits, and the trig units.
#include "formiq_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cmath>

namespace {

using formiq::State;

// Pins down the life of a transform context through the exported calls: opening, selecting,
// setting up for a run, releasing and closing. Opening and selecting are separate steps, so tests
// that need a current context use OpenSelected or call EVSETTFCONTEXT themselves. Many checks put
// a recognisable value in place first, then show that a refused call left it alone or that a
// successful one replaced it. Context and State give direct access to the library's shared slots
// and limits, which the calls change behind their return codes.
TEST_F(FormiqTest, FourContextsOpenAndAFifthIsRefusedAndShown) {
  for (short expected = 1; expected <= 4; ++expected) {
    short id = 0;
    EXPECT_EQ(EVOPENTFCONTEXT(&id, 1, EVOPEN_REPORT), 0);
    EXPECT_EQ(id, expected);
    EXPECT_EQ(Context(id).owner, 1);
    EXPECT_EQ(Context(id).trigUnits, EVTRIG_DEGREES);
    EXPECT_EQ(Context(id).traceFrequency, 100);
    EXPECT_NE(Context(id).tempWorksheet, 0);
  }
  EXPECT_EQ(State().selected, 0) << "opening selects nothing";
  short id = 99;
  EXPECT_EQ(EVOPENTFCONTEXT(&id, 1, 0), EVERR_TOOMANYCONTEXTS);
  EXPECT_EQ(id, 99);
  SeenBox box = ShowsBox(
      [] { EXPECT_EQ(EVOPENTFCONTEXT(nullptr, 1, EVOPEN_REPORT), EVERR_TOOMANYCONTEXTS); });
  EXPECT_EQ(box, (SeenBox{"Evaluator failure", "Unable to open any more transform dialogs."}));
}

// A failed open must give back the slot it had begun to fill. The inner scope ends the memory
// faults, so the second open can succeed and receive id 1 again.
TEST_F(FormiqTest, AContextWhoseWorksheetCannotBeOpenedLeavesItsSlotFree) {
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1);
    short id = 0;
    EXPECT_EQ(EVOPENTFCONTEXT(&id, 1, 0), EVERR_NOCONTEXTWORKSHEET);
    EXPECT_EQ(id, 0);
  }
  EXPECT_EQ(State().slots[0].id, 0);
  short id = 0;
  EXPECT_EQ(EVOPENTFCONTEXT(&id, 1, 0), 0);
  EXPECT_EQ(id, 1);
}

TEST_F(FormiqTest, AContextIsSelectedByIdOrByTheWindowsProperty) {
  short a = 0, b = 0;
  ASSERT_EQ(EVOPENTFCONTEXT(&a, 1, 0), 0);
  ASSERT_EQ(EVOPENTFCONTEXT(&b, 1, 0), 0);
  EXPECT_EQ(EVSETTFCONTEXT(HWND(), a), 0);
  EXPECT_EQ(formiq::Current(), &Context(a));
  // A plain window stands in for an editor; only its "hAppInst" property matters to the selection.
  HWND editor = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                             nullptr);
  SetProp(editor, "hAppInst", HANDLE(static_cast<WORD>(b)));
  EXPECT_EQ(EVSETTFCONTEXT(editor, 0), 0);
  EXPECT_EQ(formiq::Current(), &Context(b));
  // Unknown ids change nothing.
  for (WORD unknown : {0, 3, 5, 0xFFFF}) EXPECT_EQ(EVSETTFCONTEXT(HWND(), unknown), EVERR_NOCONTEXT);
  RemoveProp(editor, "hAppInst");
  // Without the property there is no id to go by, and the id argument of 0 names no context
  // either. The earlier selection of b has to survive the failure.
  EXPECT_EQ(EVSETTFCONTEXT(editor, 0), EVERR_NOCONTEXT);
  EXPECT_EQ(formiq::Current(), &Context(b));
  DestroyWindow(editor);
}

TEST_F(FormiqTest, ReleaseFreesTheSlotAndItsSavedText) {
  WORD id = OpenSelected();
  Context(id).savedText = LocalAlloc(LMEM_MOVEABLE, 20);
  // Releasing, unlike closing, leaves the temporary worksheet open. Its handle is saved here
  // because the slot no longer holds it afterwards, and the test closes it itself.
  HDW temp = Context(id).tempWorksheet;
  EXPECT_EQ(EVRELEASETFCONTEXT(id), 0);
  EXPECT_EQ(State().slots[0].id, 0);
  EXPECT_FALSE(State().slots[0].savedText);
  EXPECT_FALSE(formiq::Current());
  EXPECT_EQ(EVRELEASETFCONTEXT(id), EVERR_NOCONTEXT);
  DWCLOSEWORKSHEET(temp, 0);
  // The next context in that slot is not selected by the old selection.
  short again = 0;
  EXPECT_EQ(EVOPENTFCONTEXT(&again, 1, 0), 0);
  EXPECT_EQ(again, static_cast<short>(id));
  EXPECT_FALSE(formiq::Current());
}

// Closes the unselected context first, to show that the selection of a is untouched, and then the
// selected one, which leaves nothing current.
TEST_F(FormiqTest, CloseReleasesTheContextWithItsWorksheetAndKeepsTheSelection) {
  short a = 0, b = 0;
  ASSERT_EQ(EVOPENTFCONTEXT(&a, 1, 0), 0);
  ASSERT_EQ(EVOPENTFCONTEXT(&b, 1, 0), 0);
  ASSERT_EQ(EVSETTFCONTEXT(HWND(), a), 0);
  HDW temp = Context(b).tempWorksheet;
  EXPECT_EQ(EVCLOSETFCONTEXT(b, 0), 0);
  EXPECT_FALSE(formiq::FindContext(b));
  // Clearing a worksheet through a closed handle fails, so a nonzero result serves as proof that
  // it was closed.
  EXPECT_NE(DWCLEARWORKSHEET(temp), 0) << "its temporary worksheet is closed";
  EXPECT_EQ(formiq::Current(), &Context(a));
  EXPECT_EQ(EVCLOSETFCONTEXT(b, 0), EVERR_NOCONTEXT);
  EXPECT_EQ(EVCLOSETFCONTEXT(a, 0), 0);
  EXPECT_FALSE(formiq::Current()) << "the closed selection is gone";
}

// EVINITEVAL replaces the worksheet that the context got when opened, so the old handle must stop
// working. After EVSHUTDOWNEVAL the field is 0, and an initialisation that runs out of memory then
// answers 4.
TEST_F(FormiqTest, TheEvaluatorsWorksheetIsOpenedAndClosedForTheSelectedContext) {
  WORD id = OpenSelected();
  HDW first = Context(id).tempWorksheet;
  EXPECT_EQ(EVINITEVAL(0, 0, 0), 0);
  EXPECT_NE(Context(id).tempWorksheet, 0);
  EXPECT_NE(DWCLEARWORKSHEET(first), 0) << "the one it replaced is given back";
  EXPECT_EQ(EVSHUTDOWNEVAL(0), 0);
  EXPECT_EQ(Context(id).tempWorksheet, 0);
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1);
    EXPECT_EQ(EVINITEVAL(0, 0, 0), 4);
  }
}

TEST_F(FormiqTest, SetUpStoresOnePastTheLargestValidColumnAndRow) {
  WORD id = OpenSelected();
  HDW data = DWOPENWORKSHEET("Data", 1, DWOPENFLAGS(0, 0));
  ASSERT_NE(data, 0);
  struct Case {
    WORD column, row;
    // The limits are wider than the arguments because they are one past the largest index: 0xFFFF
    // becomes 0x10000, which a WORD would wrap to 0.
    DWORD columnLimit, rowLimit;
  } cases[] = {{16299, 65499, 16300, 65500}, {0xFFFF, 0xFFFF, 0x10000, 0x10000}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(EVSETUPFORDW(c.column, c.row, data), 0);
    EXPECT_EQ(State().columnLimit, c.columnLimit);
    EXPECT_EQ(State().rowLimit, c.rowLimit);
  }
  EXPECT_EQ(Context(id).worksheet, data);
  // Set-up for scalars has no worksheet behind it, so both limits drop to 0 from the last case's
  // 1.
  EXPECT_EQ(EVSETUPFORSCALARS(), 0);
  EXPECT_EQ(State().columnLimit, 0u);
  EXPECT_EQ(State().rowLimit, 0u);
  DWCLOSEWORKSHEET(data, 1);
}

// Both kinds of set-up must reset the same state. Each pass dirties every field again before
// calling one of them, so the second can't pass on what the first cleaned.
TEST_F(FormiqTest, SetUpStartsARunAfresh) {
  WORD id = OpenSelected();
  HDW data = DWOPENWORKSHEET("Data", 1, DWOPENFLAGS(0, 0));
  EVContext& c = Context(id);
  for (bool scalars : {false, true}) {
    SCOPED_TRACE(scalars);
    DWCell cell;
    DWBUILDBLANK(&cell);
    // A blank cell in column 3 is enough to give the column a size, so the later size of 0 shows
    // that the worksheet was really emptied.
    ASSERT_EQ(DWPUTN(c.tempWorksheet, &cell, 3, 4, 1), 0);
    State().nextTempColumn = 9;
    c.allowRedefinition = 1;
    c.abort = 1;
    c.depth = 7;
    // Any non-null function will do here; it is there to be cleared, not called.
    c.traceHook = reinterpret_cast<EVTRACEPROC>(&formiq::NoDestination);
    c.destinationHook = nullptr;
    EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, "x");
    EXPECT_EQ(scalars ? EVSETUPFORSCALARS() : EVSETUPFORDW(10, 10, data), 0);
    EXPECT_EQ(DWGETCOLUMNSIZE(c.tempWorksheet, 3), 0) << "the temporary worksheet is emptied";
    EXPECT_EQ(State().nextTempColumn, 0u);
    EXPECT_EQ(c.allowRedefinition, 0);
    EXPECT_EQ(c.abort, 0);
    EXPECT_EQ(c.depth, 0);
    EXPECT_FALSE(c.traceHook);
    // Unlike the trace hook, the destination hook is not left null: set-up installs a default that
    // can be called and answers 0.
    ASSERT_TRUE(c.destinationHook);
    EXPECT_EQ(c.destinationHook(nullptr), 0);
    EXPECT_EQ(EVEXAMINEERROR(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c.error.code, 0);
  }
  DWCLOSEWORKSHEET(data, 1);
}

TEST_F(FormiqTest, ANullWorksheetIsFlaggedAndNothingIsSetUp) {
  WORD id = OpenSelected();
  State().columnLimit = 5;
  // The call returns the error's category; the precise code has to be read with EVEXAMINEERROR.
  EXPECT_EQ(EVSETUPFORDW(10, 10, 0), EVCAT_EVALUATE);
  WORD category = 0, code = 0;
  EVEXAMINEERROR(&category, &code, nullptr);
  EXPECT_EQ(category, EVCAT_EVALUATE);
  EXPECT_EQ(code, EVERR_BADWORKSHEET);
  // The 5 stored above is still there, so the check on the worksheet comes before the limits are
  // written.
  EXPECT_EQ(State().columnLimit, 5u);
  EXPECT_EQ(Context(id).worksheet, 0);
}

TEST_F(FormiqTest, TrigUnitsSetTheFactorAndAreReadBackFromIt) {
  WORD id = OpenSelected();
  EVContext& c = Context(id);
  EXPECT_EQ(formiq::CurrentTrigUnits(c), EVTRIG_DEGREES) << "a new context works in degrees";
  struct Case {
    WORD units;
    WORD result;
    WORD readBack;
    long double factor;
  } cases[] = {
      {EVTRIG_RADIANS, 0, EVTRIG_RADIANS, 1.0L},
      {EVTRIG_GRADS, 0, EVTRIG_GRADS, formiq::kGradsFactor},
      {EVTRIG_DEGREES, 0, EVTRIG_DEGREES, formiq::kDegreesFactor},
      {45, 3, EVTRIG_RADIANS, 1.0L},
      {0, 3, EVTRIG_RADIANS, 1.0L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.units);
    EXPECT_EQ(EVSETTRIGUNITS(k.units), k.result);
    EXPECT_EQ(c.trigFactor, k.factor);
    EXPECT_EQ(formiq::CurrentTrigUnits(c), k.readBack);
  }
  // The extended factors give the exact values at the round angles.
  EXPECT_EQ(sinl(30 * formiq::kDegreesFactor), 0.5L);
  EXPECT_EQ(sinl(100 * formiq::kGradsFactor), 1.0L);
}

// No context is opened or selected here, so these calls must stop before using their arguments;
// the worksheet handle 1 is just a placeholder.
TEST_F(FormiqTest, EntriesWithoutASelectedContextAnswerThatNoneIsFound) {
  EXPECT_EQ(EVSETTRIGUNITS(90), EVERR_NOCONTEXT);
  EXPECT_EQ(EVSETUPFORSCALARS(), EVERR_NOCONTEXT);
  EXPECT_EQ(EVSETUPFORDW(1, 1, 1), EVERR_NOCONTEXT);
  EXPECT_EQ(EVINITEVAL(0, 0, 0), EVERR_NOCONTEXT);
  EXPECT_EQ(EVSHUTDOWNEVAL(0), EVERR_NOCONTEXT);
  EXPECT_EQ(EVQUERYSAVE(1), EVERR_NOCONTEXT);
}

// Asks for the editor of a context that is open but not selected, then for id 9, which doesn't
// exist. Each shows its own message, and neither may move the selection.
TEST_F(FormiqTest, TheEditorIsNotYetThereAndSaysSo) {
  WORD id = OpenSelected();
  short other = 0;
  ASSERT_EQ(EVOPENTFCONTEXT(&other, 1, 0), 0);
  EXPECT_EQ(ShowsBox([&] { EXPECT_EQ(EVTFEDITDIALOG(other, HWND(), HWND(), 51255, 0, 0), 0); }),
            (SeenBox{"Transforms", "This feature has not yet been implemented."}));
  EXPECT_EQ(ShowsBox([] {
              EXPECT_EQ(EVTFEDITDIALOG(9, HWND(), HWND(), 51255, 0, 0), EVERR_NOCONTEXT);
            }),
            (SeenBox{"Evaluator failure", "Internal error: Unable to locate transform context"}));
  EXPECT_EQ(formiq::Current(), &Context(id)) << "the selection is kept";
}

}  // namespace
