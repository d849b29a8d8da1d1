// Transforms of statements: loops, conditions, their errors and where the
// errors are, and the line list they are split into.
#include "sheet_fixture.h"

#include <statements.h>

#include <string>

namespace {

using namespace formiq;

// Runs whole transform texts through the line splitter and reads the columns they wrote. Columns
// count from 1 in a transform and from 0 in the fixture, so Joined(0) shows what cell(1, r) wrote.
class Statements : public SheetTest {
 protected:
  // Runs a transform text: 0 or the code.
  WORD Transform(std::string text) {
    LPSTR* lines = nullptr;
    void* block = nullptr;
    int length = static_cast<int>(text.size());
    // The split alters the text in place, which is why Transform takes its own copy. 0xFFFF
    // reports a failed split, apart from the codes of the run.
    if (CreateStrList(text.data(), &lines, &block) != 0) return 0xFFFF;
    WORD result = RunTransformText(lines);
    DestroyStrList(text.data(), length, block);
    return result;
  }
  std::string Joined(WORD column) {
    std::string out;
    // A blank cell still gets its separator once something precedes it: 2, 4, blank, 8 reads "2 4
    // 8" with two blanks. Blank cells at the top leave no trace.
    for (const std::string& v : Column(column)) out += (out.empty() ? "" : " ") + v;
    return out;
  }
};

// A range counts down when its end lies below its start, even with a positive step: 10 to 4 step 3
// gives 10, 7, 4, which (13 - i) / 3 puts in rows 1, 2 and 3. The second column starts as 1 2 3 in
// every case, so a case that does not write it also shows that it stayed untouched.
TEST_F(Statements, LoopsAndConditionsWriteTheWorksheet) {
  struct Case {
    const char* text;
    const char* first;   // column 1 afterwards
    const char* second;  // column 2 afterwards
  } cases[] = {
      {"for i = 1 to 5 do cell(1, i) = i * 10 end for", "10 20 30 40 50", "1 2 3"},
      {"for i = 1 to 5 step 2 do cell(1, (i + 1) / 2) = i end for", "1 3 5", "1 2 3"},
      {"for i = 3 to 1 do cell(1, 4 - i) = i end for", "3 2 1", "1 2 3"},
      {"FOR i = 10 TO 4 STEP 3 DO cell(1, (13 - i) / 3) = i END FOR", "10 7 4", "1 2 3"},
      {"for v in 2, 4, 8 do cell(1, v / 2) = v end for", "2 4  8", "1 2 3"},
      {"for v in col(2) do cell(1, v) = v * v end for", "1 4 9", "1 2 3"},
      {"for i = 1 to 2 do\r\n  for j = 1 to 3 do\r\n    cell(i, j) = i * 10 + j\r\n"
       "  end for\r\nend for",
       "11 12 13", "21 22 23"},
      {"for i = 1 to 4 do if i > 2 then cell(1, i) = 1 else cell(1, i) = 0 end if end for",
       "0 0 1 1", "1 2 3"},
      {"a = 2 if a > 1 then cell(1, 1) = 1 else cell(1, 1) = 2 end if", "1", "1 2 3"},
      {"a = 0 if a > 1 then cell(1, 1) = 1 else cell(1, 1) = 2 end if", "2", "1 2 3"},
      {"a = 0 if a > 1 then cell(1, 1) = 1 end if", "", "1 2 3"},
      {"a = 1.5 if a = 1.5 then cell(1, 1) = 7 end if", "7", "1 2 3"},
      {"a = 1\nb = 2\nif a != b then cell(1, 1) = 5 end if", "5", "1 2 3"},
      {"to1 = 5 cell(1, 1) = to1", "5", "1 2 3"},
      {"x = 3\r\ncell(1, 1) = x ; if for end\r\n", "3", "1 2 3"},
      {"; only\r\n; comments", "", "1 2 3"},
      {"col(2) = col(2) * 2", "", "2 4 6"},
  };
  for (const Case& c : cases) {
    // Symbols and cells of the previous case must go first; i, a and x are defined again and
    // again, and a second definition is an error.
    EVCLEANUP();
    DWCLEARWORKSHEET(hdw_);
    Put(1, {"1", "2", "3"});
    EXPECT_EQ(Transform(c.text), 0) << c.text << ": " << Error();
    EXPECT_EQ(Joined(0), c.first) << c.text;
    EXPECT_EQ(Joined(1), c.second) << c.text;
  }
}

TEST_F(Statements, BadTransformsStopWithTheirCodeAndPlace) {
  struct Case {
    const char* text;
    WORD code;
    int line, offset;  // -1: not checked
  } cases[] = {
      {"", EVERR_NOTRANSFORM, -1, -1},
      {"if a # b then x = 1 end if", EVERR_IFCONDITION, 0, 3},
      {"if a .lt. b then x = 1 end if", EVERR_IFCONDITION, 0, 3},
      {"a = 1\r\nif a then x = 1 end if", EVERR_IFCONDITION, 1, 3},
      {"if \"a\" < 1 then x = 1 end if", EVERR_IFSTATEMENT, 0, 3},
      {"if a < 1 then x = 1 end if", EVERR_IFSTATEMENT, 0, 3},
      {"for i = 1 to 2 do x = i end for\nfor i = 1 to 2 do y = i end for", EVERR_ALREADYDEFINED,
       -1, -1},
      {"i = 4\nfor i = 1 to 2 do y = i end for", EVERR_ALREADYDEFINED, -1, -1},
      {"for i = 1 to 2 do x = i endfor", EVERR_SYNTAX, -1, -1},
      {"to = 5", EVERR_SYNTAX, 0, 0},
      {"x = 1 ' comment if", EVERR_SYNTAX, 0, 18},
      {"x = 1\r\ny = 2\r\n    end if", EVERR_SYNTAX, 2, 4},
      {"x = 1\ny = 2\n    end if", EVERR_SYNTAX, 0, 16},  // LF alone is no line end
      {"x = 1\ny = 2\nz = 3 +", EVERR_SYNTAX, -1, -1},
      {"if a > 1 then x = 1", EVERR_SYNTAX, -1, -1},
  };
  for (const Case& c : cases) {
    EVCLEANUP();
    EXPECT_EQ(Transform(c.text), c.code) << c.text << ": " << Error();
    // The code is read back from the stored error too, so the return value and the record have to
    // agree. Null is passed for the parts not wanted.
    WORD code = 0;
    EVEXAMINEERROR(nullptr, &code, nullptr);
    EXPECT_EQ(code, c.code) << c.text;
    if (c.line >= 0) {
      WORD line = 0, offset = 0;
      EVPARSEERRORLOC(&line, &offset);
      EXPECT_EQ(line, c.line) << c.text;
      EXPECT_EQ(offset, c.offset) << c.text;
    }
  }
  // Nothing runs before a syntax error is found.
  EVCLEANUP();
  EXPECT_EQ(Transform("cell(1, 1) = 9\nfor for"), EVERR_SYNTAX);
  EXPECT_EQ(Joined(0), "");
  // Statements before a failing one ran; those after did not.
  EVCLEANUP();
  // The bad condition is met during the run, not in the parse: cell(1, 1) already holds its 9,
  // while cell(1, 2) was never reached, so the column reads "9" alone.
  EXPECT_EQ(Transform("cell(1, 1) = 9\nif b then x = 1 end if\ncell(1, 2) = 8"),
            EVERR_IFCONDITION);
  EXPECT_EQ(Joined(0), "9");
}

// The depth limit is found by trial rather than written down here. nested(2) is "if a > 0 then if
// a > 0 then x = 1 end if end if", and a = 1 makes every condition hold.
TEST_F(Statements, NestingUpToTheParserStack) {
  auto nested = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "if a > 0 then ";
    text += "x = 1";
    for (int i = 0; i < n; ++i) text += " end if";
    return text;
  };
  int deepest = 0;
  for (int n = 1; n < 100; ++n) {
    EVCLEANUP();
    if (Transform("a = 1 " + nested(n)) != 0) break;
    deepest = n;
  }
  // A floor for the limit; without it a parser that failed at the first level would also end the
  // loop quietly.
  EXPECT_GT(deepest, 40);
  EVCLEANUP();
  // Counted after a cleanup, so the comparison below covers just the one refused transform.
  const long base = formiq::testing::LiveBlocks();
  EXPECT_EQ(Transform("a = 1 " + nested(deepest + 1)), EVERR_SYNTAX);
  EXPECT_EQ(ValueOf("x"), "<none>");
  EVCLEANUP();
  EXPECT_EQ(formiq::testing::LiveBlocks(), base) << "records and texts are freed";
}

// The block has 4 * 20000 = 80000 cells. A 16-bit count would wrap to 80000 - 65536 = 14464, and x
// would not end on the last cell's value.
TEST_F(Statements, ALoopRunsOverMoreThan65535Values) {
  EXPECT_EQ(Transform("col(1) = data(1, 20000)\r\ncol(2) = data(20001, 40000)\r\n"
                      "col(3) = data(40001, 60000)\r\ncol(4) = data(60001, 80000)\r\n"
                      "for v in block(1, 1, 4, 20000) do x = v end for"),
            0)
      << Error();
  EXPECT_EQ(ValueOf("x"), "80000");
}

TEST_F(Statements, TheLineListPutsBackExactlyWhatItTookOut) {
  const char* texts[] = {"a\rb\r\nc", "a\r\n\r\nb\n", "\r", "x\r\r\ny", "", "one line"};
  for (const char* t : texts) {
    std::string text = t;
    LPSTR* lines = nullptr;
    void* block = nullptr;
    ASSERT_EQ(CreateStrList(text.data(), &lines, &block), 0);
    std::string joined;
    for (int n = 0; lines[n]; ++n) joined += std::string(lines[n]) + "|";
    // The expected list comes from a plain splitter: CR ends a line and takes an LF right after it
    // along, while a lone LF stays in its line. "x\r\r\ny" gives "x||y|", "\r" gives "||", and an
    // empty text is still one empty line, "|".
    std::string expected;
    std::string source = t;
    std::string line;
    for (size_t i = 0; i < source.size(); ++i) {
      if (source[i] == '\r') {
        expected += line + "|";
        line.clear();
        if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
      } else {
        line += source[i];
      }
    }
    expected += line + "|";
    EXPECT_EQ(joined, expected) << t;
    ASSERT_EQ(DestroyStrList(text.data(), static_cast<int>(text.size()), block), 0);
    // The terminators the split put in are gone again, so the text equals its source byte for
    // byte.
    EXPECT_EQ(text, t);
  }
  // A caller's text with a lone CR parses as two lines and comes back whole.
  std::string text = "p = 1\rq = p + 1";
  // The call works on the caller's own buffer, so the text is compared afterwards. Finding q shows
  // that the part after the CR was parsed as a line of its own.
  EXPECT_EQ(EVPARSEMULTILINESTRING(text.data()), 0) << Error();
  EXPECT_EQ(text, "p = 1\rq = p + 1");
  EXPECT_NE(Symbol("q"), nullptr);
}

}  // namespace
