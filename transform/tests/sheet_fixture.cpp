/*
 * Opens a worksheet window for a test, binds the transform context to it, and carries cells
 * between the sheet and short texts. Put turns texts into cells; Column and Values both read back
 * through Show, so sheet contents and evaluated results compare in one notation. Run takes lines
 * through parsing, analysis and evaluation, while Evaluated parses one definition and evaluates x
 * directly, without the analysis step. The cell helpers go through hdw_, so they need a SetUp that
 * succeeded.
 */
#include "sheet_fixture.h"

#include <cmath>

void SheetTest::SetUp() {
  ExpressionTest::SetUp();
  owner_ = CreateWindow("STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                        HWND(), HMENU(), HINSTANCE(), nullptr);
  ws_ = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, owner_, 0);
  ASSERT_TRUE(ws_);
  harness.runUntilIdle();
  hdw_ = static_cast<HDW>(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  ASSERT_NE(hdw_, 0);
  // One DWORD carries both limits: the low word is passed on first, the high word second.
  DWORD valid = static_cast<DWORD>(SendMessage(ws_, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
  ASSERT_EQ(EVSETUPFORDW(LOWORD(valid), HIWORD(valid), hdw_), 0);
  context->worksheetWindow = ws_;
}

void SheetTest::TearDown() {
  // The worksheet closes while the window it was given as owner still exists, and the queue is
  // drained before the base fixture goes.
  CLOSEDATAWSWINDOW(ws_);
  DestroyWindow(owner_);
  harness.runUntilIdle();
  ExpressionTest::TearDown();
}

// Lengths {2, 3} give column 0 the cells 0 1 and column 1 the cells 0 1 2. A length of 0 writes
// nothing.
void SheetTest::Columns(std::vector<WORD> lengths) {
  for (WORD c = 0; c < lengths.size(); ++c) {
    std::vector<std::string> cells;
    for (WORD r = 0; r < lengths[c]; ++r) cells.push_back(std::to_string(r));
    Put(c, cells);
  }
}

void SheetTest::Put(WORD column, const std::vector<std::string>& cells) {
  for (WORD r = 0; r < cells.size(); ++r) {
    DWCell cell;
    const std::string& t = cells[r];
    // "--" must be tested before the leading minus sign, or std::stold would be handed it and
    // throw. Any other text that starts with a digit or a minus has to be a number.
    if (t == "--")
      DWBUILDMISSING(&cell);
    else if (t.empty())
      DWBUILDBLANK(&cell);
    else if ((t[0] >= '0' && t[0] <= '9') || t[0] == '-')
      cell = formiq::NumberCell(std::stold(t));
    else
      DWBUILDTEXT(&cell, t.c_str());
    ASSERT_EQ(DWPUTN(hdw_, &cell, column, r, 1), 0);
  }
}

std::string SheetTest::Show(const DWCell& cell) {
  if (DWISNUMERIC(&cell)) {
    long double v = formiq::CellNumber(cell);
    // Infinities get their own words before the formatter, which writes the other numbers with 10
    // as its digit argument.
    if (std::isinf(v)) return v > 0 ? "+inf" : "-inf";
    char text[64];
    QZFormatRealGeneral(QZRealFromLongDouble(v), text, sizeof text, 10);
    return text;
  }
  char text[16] = "";
  if (DWGETTEXT(&cell, text)) return text;
  if (DWISMISSING(&cell)) return "--";
  return "??";
}

std::vector<std::string> SheetTest::Column(WORD column) {
  std::vector<std::string> out;
  WORD n = DWGETCOLUMNSIZE(hdw_, column);
  for (WORD r = 0; r < n; ++r) {
    DWCell cell;
    DWGETN(hdw_, &cell, column, r, 1);
    out.push_back(Show(cell));
  }
  return out;
}

// A parse failure comes back as 1 whatever its code was; the later steps return their own codes.
WORD SheetTest::Run(const std::vector<std::string>& lines) {
  if (Parse(lines) != 0) return 1;
  if (WORD e = EVANALYSETABLE()) return e;
  return EVEVALSYMBOL(nullptr);
}

std::vector<std::string> SheetTest::Values(EVNode* node) {
  std::vector<std::string> out;
  // Reading moves the node's position, so it is reset before the first value and again at the end
  // for the next reader.
  formiq::EVResetRange(node);
  if (node->valueKind == EVR_PENDING || formiq::RangeSize(node) == 0) return out;
  // The size test above has ruled out an empty range, so a value can be read before asking for
  // more. The cap of 100000 ends a range that never reports its end.
  do {
    out.push_back(Show(*formiq::EVGetNextValue(node, 0)));
  } while (formiq::EVRangeHasMore(node) && out.size() < 100000);
  formiq::EVResetRange(node);
  return out;
}

std::string SheetTest::Evaluated(const char* definition) {
  // Definitions and errors of an earlier call are dropped first, so one test can evaluate x many
  // times.
  EVKILLSYMBOLTABLE();
  EVFLAGERROR(0, 0, nullptr);
  if (Parse({definition}) != 0) return "parse: " + Error();
  if (EVEVALVARIABLE("x", nullptr) != 0) return Error();
  std::string joined;
  for (const std::string& v : Values(Symbol("x")->definition))
    joined += (joined.empty() ? "" : " ") + v;
  return joined;
}

std::string SheetTest::ValueOf(const char* name) {
  EVSymbol* s = Symbol(name);
  if (!s || !s->definition) return "<none>";
  std::vector<std::string> v = Values(s->definition);
  return v.empty() ? "<empty>" : v.front();
}
