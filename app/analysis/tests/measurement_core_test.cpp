// The measurement set, its assignments text, its unit texts, the handler
// choice, the set-up model and the worksheet output, without windows.
#include "measurement.h"

#include "calibration.h"
#include "image_record.h"
#include "record_fields.h"
#include "settings.h"
#include "task_modes.h"
#include "workspace_fixture.h"

#include <tabrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Drives the measurement code through its global set and checks what reaches the worksheet. SetUp
// points the current set at the manual one and replaces the three output hooks with fakes; the
// fakes record cells and scrolls and serve column sizes and window positions chosen by a test.
// Hooks are plain function pointers, so their data sits in function-local statics that outlive a
// test and are emptied in SetUp. Tests edit the manual set and work state in place, and TearDown
// copies the saved ones back before the base fixture goes down.
class MeasurementTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    saved_ = *ManualMeasurementSet;
    savedWork_ = MeasurementWork;
    CurrentMeasurementSet = ManualMeasurementSet;
    MeasurementOutput = MeasurementOutputHooks{&FakePut, &FakeSize, &FakeCommand};
    Cells().clear();
    Sizes().clear();
    Scrolls().clear();
    FailAt() = -1;
  }
  void TearDown() override {
    *ManualMeasurementSet = saved_;
    MeasurementWork = savedWork_;
    CurrentMeasurementSet = nullptr;
    WorkspaceTest::TearDown();
  }
  MeasurementSet& Set() { return *ManualMeasurementSet; }
  void SelectOnly(std::initializer_list<int> entries) {
    for (auto& e : Set().entries) e.selected = 0;
    for (int i : entries) Set().entries[i].selected = 1;
  }

  struct Cell {
    WORD row, column;
    bool undefined;
    long double value;
  };
  static std::vector<Cell>& Cells() {
    static std::vector<Cell> c;
    return c;
  }
  static std::map<WORD, WORD>& Sizes() {
    static std::map<WORD, WORD> s;
    return s;
  }
  static std::vector<short>& Scrolls() {
    static std::vector<short> s;
    return s;
  }
  // Number of recorded cells at which the next put fails, or -1 for no failure. Setting it to
  // Cells().size() makes the very next put fail.
  static int& FailAt() {
    static int n = -1;
    return n;
  }
  static DWORD& TopLeft() {
    static DWORD d;
    return d;
  }
  static DWORD& WindowSize() {
    static DWORD d;
    return d;
  }
  static WORD FakePut(WORD row, WORD column, QZREAL v) {
    // A failing put records nothing and disarms itself. A wrongly attempted second value would
    // therefore succeed and show up as an extra cell.
    if (FailAt() == int(Cells().size())) {
      FailAt() = -1;
      return 22812;
    }
    // The undefined flag is kept apart from the value because a NaN compares unequal to itself and
    // could not be checked by value.
    Cells().push_back({row, column, bool(QZIsRealNaN(v)), QZRealToLongDouble(v)});
    return 0;
  }
  static WORD FakeSize(WORD column) {
    // A column the test did not list reads as empty, so a test names just the columns that matter
    // to it.
    auto it = Sizes().find(column);
    return it == Sizes().end() ? 0 : it->second;
  }
  static LRESULT FakeCommand(WORD code, LPARAM lParam) {
    switch (code) {
      case DWM_MATRIXHANDLE:
        return 1;
      case DWM_GETTOPLEFT:
        return LRESULT(TopLeft());
      case DWM_GETWINDOWSIZE:
        return LRESULT(WindowSize());
      case DWM_SCROLLWINDOW:
        // The row distance travels in the high word and is signed: converting through short turns
        // 0xFFED back into -19.
        Scrolls().push_back(short(HIWORD(lParam)));
        return 0;
    }
    return 0;
  }

 private:
  MeasurementSet saved_;
  MeasurementWorkState savedWork_;
};

// --- The set ---

TEST_F(MeasurementTest, TheManualSetHoldsTheTwentyFourMeasures) {
  struct Row {
    short type, kind, values, column1, check, field;
  };
  // Entries are not in type order: type 13 sits at index 9. Default columns leave no gaps, since
  // each start is the previous start plus its value count: X,Y starts at 2 with two values, so
  // Slope starts at 4; the four-value entry at 22 is followed by 26.
  const Row rows[24] = {
      {0, 1, 1, 1, 101, 201},   {1, 1, 2, 2, 102, 202},   {2, 2, 1, 4, 103, 203},
      {3, 4, 1, 5, 104, 204},   {4, 8, 1, 6, 105, 205},   {5, 1, 1, 7, 106, 206},
      {6, 8, 1, 8, 107, 207},   {10, 16, 1, 9, 109, 209}, {11, 16, 1, 10, 110, 210},
      {13, 16, 1, 11, 111, 211}, {14, 16, 1, 12, 112, 212}, {15, 16, 1, 13, 113, 213},
      {9, 16, 1, 14, 129, 130}, {12, 16, 1, 15, 108, 208}, {16, 16, 2, 16, 114, 214},
      {17, 16, 2, 18, 115, 215}, {18, 16, 1, 20, 116, 216}, {19, 16, 1, 21, 117, 217},
      {20, 16, 4, 22, 118, 218}, {21, 16, 1, 26, 119, 219}, {22, 16, 1, 27, 120, 220},
      {23, 16, 4, 28, 121, 221}, {8, 16, 1, 32, 138, 139}, {7, 16, 1, 33, 136, 137},
  };
  const MeasurementSet& s = Set();
  EXPECT_STREQ(s.name, "Manual");
  EXPECT_EQ(s.count, 24);
  EXPECT_EQ(s.orientation, 1);
  EXPECT_EQ(s.thresholdLevel, 128);
  for (int i = 0; i < 24; ++i) {
    const MeasurementEntry& e = s.entries[i];
    EXPECT_EQ(e.type, rows[i].type) << i;
    EXPECT_EQ(e.inputKind, rows[i].kind) << i;
    EXPECT_EQ(e.valueCount, rows[i].values) << i;
    EXPECT_EQ(e.column + 1, rows[i].column1) << i;
    EXPECT_EQ(e.checkId, rows[i].check) << i;
    EXPECT_EQ(e.columnId, rows[i].field) << i;
    // Title ids run with the entry's index, not with its type.
    EXPECT_EQ(e.titleId, 22572 + i);
    EXPECT_EQ(e.selected, i == 1) << i;
    ASSERT_TRUE(e.routine);
  }
  // The lookup takes a type and returns an index, with -1 for a type that no entry has.
  EXPECT_EQ(FindMeasurementEntry(13), 9);
  EXPECT_EQ(FindMeasurementEntry(24), -1);
  // Entry 1 is the sole default selection, so a hit for 0 to 1 shows that the upper bound is
  // included.
  EXPECT_TRUE(AnyMeasurementSelected(&s, 0, 1));
  EXPECT_FALSE(AnyMeasurementSelected(&s, 2, 23));
  Set().currentRow = 5;
  // The call returns the row before the advance and moves the set past the rows used: 5 is
  // returned and 8 is stored.
  EXPECT_EQ(AdvanceMeasurementRow(3), 5);
  EXPECT_EQ(Set().currentRow, 8);
  Set().currentRow = 0xFFFE;
  EXPECT_EQ(AdvanceMeasurementRow(7), 0xFFFE);
  EXPECT_EQ(Set().currentRow, 0xFFFF) << "saturates instead of wrapping to row 0";
  // Without a current set the lookup finds nothing and the advance returns row 0 instead of going
  // through the null pointer.
  CurrentMeasurementSet = nullptr;
  EXPECT_EQ(FindMeasurementEntry(1), -1);
  EXPECT_EQ(AdvanceMeasurementRow(1), 0);
}

// --- Assignments ---

std::string Format(const MeasurementSet& s) {
  char text[300];
  EXPECT_EQ(FormatAssignmentsOf(&s, text, FALSE), 0);
  return text;
}

TEST_F(MeasurementTest, TheDefaultSetFormatsAsOneItemPerEntry) {
  // An unselected entry is written as "x" and a selected one as its column counted from 1, so
  // X,Y's stored column 1 becomes "2". With the 22 that follow, that makes 24 items.
  std::string expected = "x,2,";
  for (int i = 0; i < 22; ++i) expected += "x,";
  EXPECT_EQ(Format(Set()), expected);
}

TEST_F(MeasurementTest, AssignmentTextsSelectAndPlaceTheEntries) {
  struct Case {
    const char* text;
    WORD result;
    short tallySelected, tallyColumn, xySelected, slopeSelected;
  };
  // 22764 marks a text that ends before all 24 entries are covered, 22763 an item that is no valid
  // column. Items read before the end still take effect: "3,x," selects Tally at stored column 2
  // and deselects X,Y. A refused first item leaves Tally selected at column 0 and parsing stops
  // there, so X,Y keeps its selection.
  const Case cases[] = {
      {"", 22764, 0, 0, 1, 0},
      {"3,x,", 22764, 1, 2, 0, 0},
      {"0,", 22763, 1, 0, 1, 0},
      {"x", 22764, 0, 0, 1, 0},            // the "x" at the end does not step past it
      {"99999,", 22763, 1, 0, 1, 0},       // more digits than a column
      {"16301,", 22763, 1, 0, 1, 0},       // past the limit
      {"16300,", 22764, 1, 16299, 1, 0},
      {"-3,", 22763, 1, 0, 1, 0},
      {"5", 22764, 1, 4, 1, 0},            // no comma
      {"x,x,7,", 22764, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    MeasurementSet s = *ManualMeasurementSet;
    // With FALSE as the last argument the parser reports through its result alone. The wrapper
    // called after the loop shows a message box for the same bad text.
    ExpectBoxes(0, [&] { EXPECT_EQ(ParseAssignmentsInto(&s, c.text, 16300, FALSE), c.result) << c.text; });
    EXPECT_EQ(s.entries[0].selected, c.tallySelected) << c.text;
    EXPECT_EQ(s.entries[0].column, c.tallyColumn) << c.text;
    EXPECT_EQ(s.entries[1].selected, c.xySelected) << c.text;
    EXPECT_EQ(s.entries[2].selected, c.slopeSelected) << c.text;
    for (int i = 3; i < 24; ++i) ASSERT_EQ(s.entries[i].selected, 0) << c.text << " " << i;
  }
  ExpectBoxes(1, [&] { EXPECT_EQ(ParseMeasurementAssignments("0,"), 22763); });
  EXPECT_EQ(boxes.back().text,
            "The measurement data worksheet assignment string in the .ini file is invalid.  It "
            "either has an invalid integer or does not end in a comma.");
}

TEST_F(MeasurementTest, AFormattedSetReadsBackTheSame) {
  MeasurementSet s = Set();
  // Two of every three entries are selected, with columns from 107 to 2307, well inside the limit
  // of 16300, so the text exercises both kinds of item.
  for (int i = 0; i < 24; ++i) {
    s.entries[i].selected = i % 3 != 0;
    s.entries[i].column = short(100 * i + 7);
  }
  const std::string text = Format(s);
  MeasurementSet back = *ManualMeasurementSet;
  EXPECT_EQ(ParseAssignmentsInto(&back, text.c_str(), 16300, FALSE), 0);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(back.entries[i].selected, s.entries[i].selected) << i;
    // A deselected entry is written as "x" and its column is lost in the text, so columns can be
    // compared for selected entries alone.
    if (s.entries[i].selected) {
      EXPECT_EQ(back.entries[i].column, s.entries[i].column) << i;
    }
  }
}

// --- Units ---

TEST_F(MeasurementTest, UnitTextsFollowTheMeasureType) {
  HWND w = NewImageWindow();
  std::strcpy(Cal(w).lengthUnit, "mm");
  std::strcpy(Cal(w).areaUnit, "sq mm");
  std::strcpy(Cal(w).intensityUnit, "OD");
  char text[40];
  // The loop runs over measure types, not entry indexes. Length is the starting assumption, then
  // the intensity, area and unitless types override it.
  for (short t = 0; t < 24; ++t) {
    std::string expected = "mm";
    if (t == 5 || t == 6 || t == 9) expected = "OD";
    if (t == 11) expected = "sq mm";
    for (short none : {0, 2, 3, 7, 8, 12, 14, 15, 19, 22})
      if (t == none) expected = "";
    ASSERT_TRUE(MeasurementUnitText(w, t, text));
    EXPECT_EQ(std::string(text), expected) << t;
  }
  // Type 24 is one past the last: the caller still gets a usable empty string, along with the
  // internal-error box.
  ExpectBoxes(1, [&] { EXPECT_STREQ(MeasurementUnitText(w, 24, text), ""); });
  EXPECT_EQ(boxes.back().text,
            Internal("Unexpected index, value, or case statement test value encountered."));
}

// --- Handler choice ---

TEST_F(MeasurementTest, TheTaskModeAndTheHighestKindPickTheHandler) {
  struct Case {
    short mode;
    std::vector<int> selected;
    MouseHandler handler;  // null: unchanged
    short subMode;
    short novice;
    int boxes;
  };
  // In mode 2 the largest inputKind among the selected entries decides: entries 3 and 0 have kinds
  // 4 and 1, so the three-point handler wins. An empty selection falls back to the point handler
  // and shows a box if novice warnings are on. Mode 3 leaves the handler alone but still sets the
  // sub-mode.
  const Case cases[] = {
      {1, {3}, &PointMouseHandler, 2, 0, 0},
      {2, {}, &PointMouseHandler, 0, 0, 0},
      {2, {}, &PointMouseHandler, 0, 1, 1},
      {2, {1}, &PointMouseHandler, 0, 0, 0},
      {2, {1, 2}, &TwoPointHandler, 0, 0, 0},
      {2, {3, 0}, &ThreePointHandler, 0, 0, 0},
      {2, {4, 1}, &OpenTraceHandler, 0, 0, 0},
      {2, {22}, &ClosedOutlineHandler, 0, 0, 0},
      {3, {1}, nullptr, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SelectOnly({});
    for (int i : c.selected) Set().entries[i].selected = 1;
    SetTaskMode(c.mode);
    SetWordSetting(SettingNoviceWarnings, c.novice);
    MeasurementWork.subMode = 0;
    MeasurementWork.pointCount = 5;
    // A known handler goes in first, so that "unchanged" can be told from a handler left by the
    // previous case.
    SetMouseHandler(&DefaultMouseHandler);
    ExpectBoxes(c.boxes, [&] { InstallMeasurementHandler(&Set()); });
    // SetMouseHandler returns the handler that was in place, which is how the installed one is
    // read here.
    EXPECT_EQ(SetMouseHandler(nullptr), c.handler ? c.handler : &DefaultMouseHandler) << c.mode;
    EXPECT_EQ(MeasurementWork.subMode, c.subMode) << c.mode;
    EXPECT_EQ(MeasurementWork.pointCount, 0);
  }
  SetWordSetting(SettingNoviceWarnings, 0);
  SetMouseHandler(&DefaultMouseHandler);
}

// --- The set-up model ---

struct Fields {
  SetupField f[MEASUREMENT_ENTRIES] = {};
  Fields() {
    for (auto& x : f) x.present = TRUE;
    // The manual dialog has no boxes for Obj ID and Obj Count.
    f[22].present = f[23].present = FALSE;
  }
  // Fills an entry as if its box were ticked and a column, counted from 1, typed. Returning the
  // object lets a case chain several entries in one expression.
  Fields& Check(int i, long column) {
    f[i].checked = TRUE;
    f[i].hasNumber = TRUE;
    f[i].number = column;
    return *this;
  }
};

// Fixed answers to the set-up questions, in place of a message box.
BOOL Yes(WORD) { return TRUE; }
BOOL No(WORD) { return FALSE; }

TEST_F(MeasurementTest, ProposedColumnsFollowTheLastUsedColumn) {
  // The temporary Fields lives until the end of the full expression, so the pointer to its array
  // stays valid throughout the call.
  EXPECT_EQ(ProposeSetupColumn(&Set(), Fields().f), 1);
  EXPECT_EQ(ProposeSetupColumn(&Set(), Fields().Check(1, 2).f), 4) << "X,Y takes 2 and 3";
  // The highest column in use counts, not the last entry checked: entry 18 has four values and
  // fills 10 to 13, so 14 is proposed although Tally sits at 1.
  EXPECT_EQ(ProposeSetupColumn(&Set(), Fields().Check(18, 10).Check(0, 1).f), 14);
  Fields unnumbered;
  unnumbered.Check(0, 9);
  // A ticked box without a number occupies no column, so the proposal stays at 1.
  unnumbered.f[0].hasNumber = FALSE;
  EXPECT_EQ(ProposeSetupColumn(&Set(), unnumbered.f), 1);
}

TEST_F(MeasurementTest, BlocksShiftByTheirWidthWithinTheWorksheet) {
  struct Case {
    long first;
    BOOL right;
    WORD result;
    long delta;
  };
  // X,Y is two columns wide and moves by two. From 1 a left shift would reach -1; from 16298 a
  // right shift would end at 16301, past the last column; from 16296 it ends at 16299 and is
  // allowed.
  const Case cases[] = {
      {3, TRUE, 0, 2},       {3, FALSE, 0, -2},       {1, FALSE, 22828, 0},
      {16298, TRUE, 22829, 0}, {16296, TRUE, 0, 2},
  };
  for (const Case& c : cases) {
    long delta = 0;
    EXPECT_EQ(PlanColumnShift(&Set(), Fields().Check(1, c.first).f, c.right, 16300, &delta),
              c.result)
        << c.first;
    EXPECT_EQ(delta, c.delta) << c.first;
  }
  long delta = 0;
  // With nothing checked there is no block to move, which has a result of its own.
  EXPECT_EQ(PlanColumnShift(&Set(), Fields().f, TRUE, 16300, &delta), 22826);
}

TEST_F(MeasurementTest, TheColumnChecksRefuseInOrder) {
  struct Case {
    Fields fields;
    BOOL novice;
    long width;
    SetupQuestion ask;
    WORD id;
    int control;
  };
  // Columns must lie in 1 to 16300. Entry 14 at 5 also fills 6, so entry 8 at 6 overlaps without
  // an equal start and gets 22673 instead of 22672. The line width has to be odd and positive. The
  // empty-selection and mixed-selection questions are put in novice mode, and a No refuses. The
  // control is the field to return to, or 0 if there is none.
  const Case cases[] = {
      {Fields().Check(0, 0), 0, 1, &Yes, 22671, 201},
      {Fields().Check(0, 16301), 0, 1, &Yes, 22671, 201},
      {Fields().Check(0, 3).Check(2, 3), 0, 1, &Yes, 22672, 203},
      {Fields(), 1, 1, &No, 22802, 0},
      {Fields(), 1, 1, &Yes, 0, 0},
      {Fields(), 0, 1, &No, 0, 0},
      {Fields().Check(14, 5).Check(8, 6), 0, 1, &Yes, 22673, 210},
      {Fields().Check(6, 1), 0, 2, &Yes, 22807, 163},
      {Fields().Check(6, 1), 0, 0, &Yes, 22807, 163},
      {Fields().Check(6, 1), 0, -1, &Yes, 22807, 163},
      {Fields().Check(6, 1), 1, 1, &No, 0, 0},
      {Fields().Check(6, 1).Check(8, 2), 1, 3, &No, 22809, 0},
      {Fields().Check(6, 1).Check(8, 2), 0, 3, &No, 0, 0},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const SetupVerdict v =
        CheckSetupColumns(&Set(), c.fields.f, 16300, c.novice, TRUE, TRUE, c.width, c.ask);
    EXPECT_EQ(v.id, c.id) << k;
    EXPECT_EQ(v.control, c.control) << k;
  }
}

TEST_F(MeasurementTest, OverlayChoicesAskWhenALabelIsHidden) {
  struct Case {
    short source, labeling, axes;
    BOOL numbers, axesDrawn;
    WORD refused;
  };
  // A label is at risk when its overlay number is below the source overlay's (22725, 22726) or
  // equal to it (22727, 22728). Labels that are not drawn, or that lie above the source, raise no
  // question.
  const Case cases[] = {
      {1, 0, 3, TRUE, FALSE, 22725}, {1, 2, 0, TRUE, TRUE, 22726}, {1, 1, 3, TRUE, TRUE, 22727},
      {1, 2, 1, TRUE, TRUE, 22728},  {1, 0, 0, FALSE, FALSE, 0},  {0, 2, 3, TRUE, TRUE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckOverlayChoices(c.source, c.labeling, c.axes, c.numbers, c.axesDrawn, &No),
              c.refused);
    // The same choices pass once the user agrees, so these are warnings and not hard limits.
    EXPECT_EQ(CheckOverlayChoices(c.source, c.labeling, c.axes, c.numbers, c.axesDrawn, &Yes), 0);
  }
}

// --- Output ---

TEST_F(MeasurementTest, ValuesGoAcrossOrDownAndAreRemembered) {
  SelectOnly({1, 14});
  Set().entries[1].column = 1;
  Set().currentRow = 4;
  const double xy[2] = {3.5, -2};
  WORD error = 0;
  // The result is the number of rows used: 1 when the values go across, 2 when the pair goes down.
  // The call does not move currentRow itself, so the second write starts at row 4 again.
  EXPECT_EQ(WriteMeasurementValues(1, xy, 2, TRUE, &error), 1);
  ASSERT_EQ(Cells().size(), 2u);
  EXPECT_EQ(Cells()[0].row, 4);
  EXPECT_EQ(Cells()[0].column, 1);
  EXPECT_EQ(Cells()[1].column, 2);
  EXPECT_EQ(Cells()[1].value, -2);
  EXPECT_EQ(WriteMeasurementValues(1, xy, 2, FALSE, &error), 2);
  EXPECT_EQ(Cells()[3].row, 5);
  EXPECT_EQ(Cells()[3].column, 1);

  // With writing switched off nothing reaches the worksheet and no row is used, yet the values are
  // still kept as the last ones.
  MeasurementWork.writeValues = 0;
  const double kept[2] = {9, 10};
  EXPECT_EQ(WriteMeasurementValues(14, kept, 2, TRUE, &error), 0);
  EXPECT_EQ(Cells().size(), 4u);
  EXPECT_EQ(MeasurementLastValues[14][1], 10);
  MeasurementWork.writeValues = 1;

  FailAt() = int(Cells().size());
  error = 0;
  EXPECT_EQ(WriteMeasurementValues(1, xy, 2, FALSE, &error), 1) << "a failed first write is a row";
  EXPECT_EQ(error, 22812);
  EXPECT_EQ(Cells().size(), 4u) << "the second value is not tried";
}

TEST_F(MeasurementTest, ValuesThatAreNoNumbersAreUndefined) {
  const double inf = std::numeric_limits<double>::infinity();
  // A NaN and both infinities become undefined cells, while the finite value beside them is
  // written normally.
  const double values[4] = {std::nan(""), inf, -inf, 1.25};
  WORD error = 0;
  WriteMeasurementValues(18, values, 4, TRUE, &error);
  ASSERT_EQ(Cells().size(), 4u);
  EXPECT_TRUE(Cells()[0].undefined);
  EXPECT_TRUE(Cells()[1].undefined);
  EXPECT_TRUE(Cells()[2].undefined);
  EXPECT_FALSE(Cells()[3].undefined);
}

TEST_F(MeasurementTest, TheNextFreeRowIsBelowTheSelectedColumns) {
  SelectOnly({1, 14});
  Set().entries[1].column = 1;
  Set().entries[14].column = 15;
  // Keys count from 0, so X,Y covers 1 and 2 and CM Bin 15 and 16. A size is also the index of the
  // first free row: the largest of 5, 7 and 3 gives 7, while column 30 belongs to no selected
  // entry.
  Sizes() = {{1, 5}, {2, 7}, {15, 3}, {16, 40}, {30, 99}};
  FindNextFreeRow(&Set());
  EXPECT_EQ(Set().currentRow, 7) << "X,Y's second column counts, CM Bin's does not";
  Sizes()[2] = 40000;
  FindNextFreeRow(&Set());
  EXPECT_EQ(Set().currentRow, 40000) << "rows past 32767";
  SelectOnly({});
  FindNextFreeRow(&Set());
  EXPECT_EQ(Set().currentRow, 0);
}

TEST_F(MeasurementTest, TheWorksheetScrollsToKeepTheRowInView) {
  struct Case {
    WORD top, count, row;
    std::vector<short> scrolls;
  };
  // A scroll puts the row on the last visible line, moving by row - (top + count - 1): 45 - 29 =
  // 16, 10 - 29 = -19 and 39000 - 40019 = -1019. For row 60000 the distance is 59981, which does
  // not fit a signed word and is held at 32767.
  const Case cases[] = {
      {10, 0, 30, {19}},          // no visible rows
      {10, 20, 15, {}},           // inside
      {10, 20, 10, {-19}},        // on the first visible row
      {10, 20, 45, {16}},         // below
      {0, 20, 60000, {32767}},    // clamped to the signed word
      {40000, 20, 39000, {-1019}},
  };
  for (const Case& c : cases) {
    Scrolls().clear();
    TopLeft() = MAKELONG(0, c.top);
    WindowSize() = MAKELONG(0, c.count);
    ScrollWorksheetToRow(c.row);
    EXPECT_EQ(Scrolls(), c.scrolls) << c.row;
  }
}

TEST_F(MeasurementTest, AnObjectRowWritesEverySelectedEntry) {
  // These entries have 1, 1, 2 and 4 values, which makes the 8 cells expected below, all on one
  // row.
  SelectOnly({0, 8, 14, 18});
  double values[MEASUREMENT_VALUE_ROWS][4] = {};
  values[0][0] = 1;
  values[8][0] = 20.5;
  values[14][0] = 3;
  values[14][1] = 4;
  for (int k = 0; k < 4; ++k) values[18][k] = 10 + k;
  EXPECT_EQ(WriteObjectValues(values, 9), 0);
  ASSERT_EQ(Cells().size(), 8u);
  for (const Cell& c : Cells()) EXPECT_EQ(c.row, 9);
  EXPECT_EQ(Cells()[3].column, 16);  // CM Bin's Y beside its X
  EXPECT_EQ(Cells()[7].column, 24);  // the fourth endpoint value
  EXPECT_EQ(Set().currentRow, 10);
  double copy[MEASUREMENT_VALUE_ROWS][4];
  // Writing an object row also refreshes the remembered values, which are read back here as a
  // copy.
  LoadLastValues(copy);
  EXPECT_EQ(copy[18][3], 13);
}

}  // namespace
