// The portion fields, their spin steps and the location text on a real
// dialog with MicroScroll controls, in both field layouts; the progress
// percentage and the busy flag.
#include <dwfilter.h>
#include <muscroll.h>
#include <qz_testing.h>
#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// The control ids and rules of one dialog template. Each PortionTest case runs once per layout, so
// expectations that differ between the two must look at zeroRules.
struct Layout {
  const char* name;
  const char* dialog;
  int firstRow, lastRow, firstColumn, lastColumn;
  int spinOffset;
  BOOL zeroRules;
  int location;
  UINT insertId, overwriteId;
};

// Found by GoogleTest through the argument's type; without it a failing parameter would be printed
// as raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// With an offset of 4 the fields 102 to 105 have their spins at 106 to 109. In the second layout
// the offset is 1, so fields and spins alternate: 130 and 131, 132 and 133.
const Layout kFour{"SpinsFourAbove", "PORTION4", 102, 103, 104, 105, 4, FALSE, 110, 30002, 30003};
const Layout kOne{"SpinsOneAboveWithZeroRules", "PORTION1", 130, 132, 110, 112, 1, TRUE, 121,
                  30011, 30012};

BOOL CALLBACK PortionProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_VSCROLL) return DWPortionSpin(hDlg, wParam, lParam);
  return FALSE;
}

class PortionTest : public w16::testing::KernelTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    const char* bin = std::getenv("PEXAL_MODULE_PATH");
    std::string path = std::string(bin ? bin : "") + ":" + DATAIO_COMMON_TEST_MODULES;
    // The test's own modules are appended, so directories already on the path are searched first.
    // This has to happen before the LoadLibrary calls below.
    setenv("PEXAL_MODULE_PATH", path.c_str(), 1);
    qz::testing::ResetModuleState();
    // The spin control's module is loaded before CreateDialog, which fails when a control's window
    // class is not registered.
    spin_ = LoadLibrary("MUSCROLL.DLL");
    strings_ = LoadLibrary("PORTIONDLG.DLL");
    ASSERT_GE(WORD(spin_), 32);
    ASSERT_GE(WORD(strings_), 32);
    const Layout& l = GetParam();
    // DWSetPortionLayout copies this struct, so it may be a local, but the copy keeps the pointer
    // to portion_, which therefore has to be a member of the fixture.
    DWPORTIONLAYOUT layout{l.firstRow, l.lastRow, l.firstColumn, l.lastColumn, l.spinOffset,
                           30001,      l.zeroRules, &portion_, strings_};
    DWSetPortionLayout(&layout);
    dlg_ = CreateDialog(strings_, l.dialog, HWND(), DLGPROC(&PortionProc));
    ASSERT_TRUE(dlg_);
    h.runUntilIdle();
  }
  void TearDown() override {
    if (IsWindow(dlg_)) DestroyWindow(dlg_);
    h.runUntilIdle();
    // Clears the stored pointer to portion_ and the strings handle before either goes away; with
    // no descriptor the portion functions recognise no field.
    DWSetPortionLayout(nullptr);
    FreeLibrary(strings_);
    FreeLibrary(spin_);
    KernelTest::TearDown();
  }

  std::string Text(int id) {
    char text[100] = "";
    GetDlgItemText(dlg_, id, text, sizeof text);
    return text;
  }
  int Get(int id, BOOL* translated = nullptr) {
    BOOL t = FALSE;
    int v = GetRowColDlgItemInt(dlg_, id, &t, FALSE);
    if (translated) *translated = t;
    return v;
  }
  // A click on the upper or lower half of the field's spin control.
  void Spin(int field, bool up) {
    // The click uses screen coordinates. The rectangle's bottom is exclusive, so top + 2 and
    // bottom - 3 both lie two pixel rows inside their edge.
    RECT r;
    GetWindowRect(GetDlgItem(dlg_, field + GetParam().spinOffset), &r);
    const int y = up ? r.top + 2 : r.bottom - 3;
    h.click((r.left + r.right) / 2, y);
  }

  w16::testing::Harness h;
  // In member order: first row 1, first column 1, last row 100, last column 6. The limits 100 and
  // 6 in the cases below come from here.
  DWPORTION portion_{1, 1, 100, 6};
  HINSTANCE spin_{}, strings_{};
  HWND dlg_{};
};

TEST_P(PortionTest, FieldsReadTheEndWordNumbersAndCaps) {
  const Layout& l = GetParam();
  struct Case {
    const char* text;
    int lastRow;  // read from the last-row field
    bool translated;
  };
  // The word is compared without regard to case. "500" is capped at 100, and a negative number
  // also reads as the last row. "0" and "abc" both give 0, so only the translated flag tells them
  // apart.
  const Case cases[] = {{"END", 100, true},  {"End", 100, true}, {"end", 100, true},
                        {"0", 0, true},      {"57", 57, true},   {"500", 100, true},
                        {"-3", 100, true},   {"abc", 0, false}};
  for (const Case& c : cases) {
    SetDlgItemText(dlg_, l.lastRow, c.text);
    BOOL translated = FALSE;
    EXPECT_EQ(Get(l.lastRow, &translated), c.lastRow) << c.text;
    EXPECT_EQ(translated != FALSE, c.translated) << c.text;
  }
  SetDlgItemText(dlg_, l.lastColumn, "end");
  EXPECT_EQ(Get(l.lastColumn), 6);
  SetDlgItemText(dlg_, l.lastColumn, "9");
  EXPECT_EQ(Get(l.lastColumn), 6);
  // A "first" field is a plain number.
  SetDlgItemText(dlg_, l.firstRow, "7");
  EXPECT_EQ(Get(l.firstRow), 7);
  // Not one of the four.
  EXPECT_EQ(Get(l.location), 0);
}

TEST_P(PortionTest, FieldsShowAtLeastOneAndTheEndWordFromTheLastOn) {
  const Layout& l = GetParam();
  struct Case {
    int field;
    int value;
    std::string shown;
  };
  // For a "first" field the value is held between 1 and the limit. The zero rule covers the last
  // row alone, so a last column of 0 shows "1" in both layouts.
  const Case cases[] = {
      {l.firstRow, 0, "1"},      {l.firstRow, 1, "1"},       {l.firstRow, 5, "5"},
      {l.firstRow, 500, "100"},  {l.firstColumn, 9, "6"},    {l.lastRow, 1, "1"},
      {l.lastRow, 50, "50"},     {l.lastRow, 100, "end"},    {l.lastRow, 150, "end"},
      {l.lastColumn, 5, "5"},    {l.lastColumn, 6, "end"},   {l.lastColumn, 0, "1"},
      {l.lastRow, 0, l.zeroRules ? "end" : "1"},
  };
  for (const Case& c : cases) {
    SetRowColDlgItemInt(dlg_, c.field, c.value, FALSE);
    EXPECT_EQ(Text(c.field), c.shown) << c.field << " " << c.value;
  }
}

TEST_P(PortionTest, SpinStepsGoThroughTheFieldRules) {
  const Layout& l = GetParam();
  struct Case {
    int field;
    const char* before;
    bool up;
    const char* after;
  };
  // A step reads the field, adds or subtracts 1 and writes it back. "99" up gives 100, which
  // reaches the limit and shows the word; "end" down reads as 100 and shows "99". With zero rules
  // a field reading 0 is left untouched, otherwise 0 up becomes "1".
  const Case cases[] = {
      {l.firstRow, "1", false, "1"},      {l.firstRow, "4", true, "5"},
      {l.firstRow, "100", true, "100"},   {l.lastRow, "end", true, "end"},
      {l.lastRow, "99", true, "end"},     {l.lastRow, "end", false, "99"},
      {l.lastColumn, "2", false, "1"},    {l.firstColumn, "0", true, l.zeroRules ? "0" : "1"},
  };
  for (const Case& c : cases) {
    SetDlgItemText(dlg_, c.field, c.before);
    Spin(c.field, c.up);
    EXPECT_EQ(Text(c.field), c.after) << c.field << " " << c.before << (c.up ? " up" : " down");
  }
}

// A null result pointer counts as a bad parameter just as a null dialog does, so the three calls
// leave three boxes, in call order.
TEST_P(PortionTest, AZeroDialogIsReportedAndGivesZero) {
  BOOL translated = TRUE;
  EXPECT_EQ(GetRowColDlgItemInt(HWND(), GetParam().lastRow, &translated, FALSE), 0);
  EXPECT_EQ(GetRowColDlgItemInt(dlg_, GetParam().lastRow, nullptr, FALSE), 0);
  SetRowColDlgItemInt(HWND(), GetParam().lastRow, 3, FALSE);
  const auto& boxes = qz::testing::BoxCalls();
  // Has to be an ASSERT, since the lines after it index the list.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "BAD PARAMETER(S) PASSED TO GetRowColDlgItemInt");
  EXPECT_EQ(boxes[1].text, "BAD PARAMETER(S) PASSED TO GetRowColDlgItemInt");
  EXPECT_EQ(boxes[2].text, "BAD PARAMETER(S) PASSED TO SetRowColDlgItemInt");
}

TEST_P(PortionTest, LocationTextFollowsTheWorksheetsInsertMode) {
  // Loaded as the program loads it, so that the library starts itself.
  HINSTANCE tabrin = LoadLibrary("TABRIN.DLL");
  ASSERT_GE(WORD(tabrin), 32);
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  HWND frame = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 200, 320, 220, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
  HWND ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 300, 200, frame, 0);
  ASSERT_TRUE(ws);
  const Layout& l = GetParam();
  SendMessage(ws, DWM_DATAWS, DWM_SETINSERTMODE, 0);
  // The arguments are column then row, both 0-based, while the text names the row first and counts
  // from 1: column 4 and row 2 become "Row 3 Column 5".
  DWSetLocationText(dlg_, l.location, ws, 4, 2, l.insertId, l.overwriteId);
  EXPECT_EQ(Text(l.location), "Overwrite at Row 3 Column 5");
  SendMessage(ws, DWM_DATAWS, DWM_SETINSERTMODE, 1);
  DWSetLocationText(dlg_, l.location, ws, 0, 41, l.insertId, l.overwriteId);
  EXPECT_EQ(Text(l.location), "Insert at Row 42 Column 1");
  DestroyWindow(frame);
  h.runUntilIdle();
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  FreeLibrary(tabrin);
}

// The layout's name becomes part of the test name, so it may hold only letters, digits and
// underscores and must differ between layouts.
INSTANTIATE_TEST_SUITE_P(Layouts, PortionTest, ::testing::Values(kFour, kOne),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressPercentTest, IsComputedWithoutOverflowAndBounded) {
  struct Case {
    DWORD done, total;
    WORD percent;
  };
  // 50000000 times 100 is 5000000000, past 32 bits, yet must give 50. The last case computes 9988
  // and is cut to 100; a total of 0 gives 0 instead of dividing.
  const Case cases[] = {{0, 0, 0},
                        {5, 0, 0},
                        {1, 3, 33},
                        {50000000, 100000000, 50},
                        {4000000000u, 4000000000u, 100},
                        {4294967295u, 43000000, 100}};
  for (const Case& c : cases) EXPECT_EQ(DWPercent(c.done, c.total), c.percent) << c.done;
}

TEST(BusyFlagTest, ASecondHoldIsRefusedUntilTheFirstEnds) {
  {
    DWBusyHold first;
    EXPECT_TRUE(first);
    // Never took the flag, so its destructor, which runs before the first one's, must not release
    // it.
    DWBusyHold second;
    EXPECT_FALSE(second);
    EXPECT_TRUE(DWIsBusy());
  }
  EXPECT_FALSE(DWIsBusy());
  DWBusyHold again;
  EXPECT_TRUE(again);
}

}  // namespace
