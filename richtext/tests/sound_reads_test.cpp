// Reads that must end soundly whatever the text: deep nesting, errors inside
// groups and allocations that fail.
#include "texlo_fixture.h"

#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class SoundReads : public TexloTest {};

std::string Nested(size_t levels, const char* inside = "a") {
  return std::string(levels, '{') + inside + std::string(levels, '}');
}

// The reader's recursion is bounded: the group that would go deeper is read
// as unbalanced, with or without a text state, and within the table
// readers' nested reads too.
TEST_F(SoundReads, NestingBeyondTheBoundIsUnbalanced) {
  struct Case {
    std::string text;
    short result;
    short validated;  // validation skips a table's groups without reading them
  } cases[] = {
      {Nested(511), 0, 0},
      {Nested(512), 0, 0},
      {Nested(513), RTFERR_BRACES, RTFERR_BRACES},
      {std::string(100000, '{'), RTFERR_BRACES, RTFERR_BRACES},
      {"{\\fonttbl" + Nested(500, "\\fnil A;") + "}", 0, 0},
      {"{\\colortbl" + Nested(600, ";") + "}", RTFERR_BRACES, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + "... of " + std::to_string(c.text.size()));
    EXPECT_EQ(RTFVALIDATETEXT(c.text.c_str(), 0), c.validated);
    StateWithTables s;
    EventLog log;
    EXPECT_EQ(ReadLogged(c.text.c_str(), log, &s.state), c.result);
    EXPECT_EQ(LiveBlocks(), 0u);
  }
}

// An error inside groups frees every copy pushed for them, and leaves the
// read where the error was met.
TEST_F(SoundReads, AnErrorInsideGroupsFreesTheirCopies) {
  struct Case {
    const char* text;
    short stopCode;
    short result;
    short depth;
  } cases[] = {
      {"{{{\\pc}}}", -1, RTFERR_CHARSET, 3},
      {"{a{b{c", -1, RTFERR_BRACES, 3},
      {"{{\\fonttbl\\fswiss A{;}}}", -1, RTFERR_SYNTAX, 2},
      {"{{{\\rtf1}}}", RTFE_RTF, 7, 3},
      {"{a{b}}", RTFE_ENDGROUP, 7, 2},
      {"{{a}}", RTFE_BEGINGROUP, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StateWithTables s;
    EventLog log;
    log.stopCode = c.stopCode;
    log.stopResult = 7;
    RTFReadState rs;
    RTFINITREADSTATE(&rs, c.text, RecordEvent, &log, 0);
    EXPECT_EQ(RTFREAD(&rs, nullptr, &s.state), c.result);
    EXPECT_EQ(rs.depth, c.depth);
    EXPECT_EQ(LiveBlocks(), 0u);
  }
}

// Each allocation of a read with a text state is failed in turn: the read
// answers -6, frees what it made and records nothing after the failure.
TEST_F(SoundReads, AFailedCopyStopsTheReadWithNoMemory) {
  const char* text = "{\\fonttbl{\\f0\\fswiss A;}}{b{c}}{d}";
  for (unsigned n = 1;; ++n) {
    SCOPED_TRACE(n);
    StateWithTables s;
    EventLog log;
    short result;
    unsigned failed;
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      result = ReadLogged(text, log, &s.state);
      failed = faults.failed();
    }
    EXPECT_EQ(LiveBlocks(), 0u);
    if (failed == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(n, 6u) << "one copy per group";
      break;
    }
    EXPECT_EQ(result, RTFERR_NOMEMORY);
    EXPECT_EQ(s.fonts.entries[0].face[0] == 'A', n > 2) << "the face is read in the second group";
  }
}

TEST_F(SoundReads, ANewTextStateIsNullWhenMemoryIsShort) {
  w16::testing::MemoryFaults faults;
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  EXPECT_EQ(RTFCREATETEXTSTATE(), nullptr);
  RTFTextState s;
  RTFRESETTEXTSTATE(&s);
  EXPECT_EQ(RTFPUSHTEXTSTATE(&s), nullptr);
  EXPECT_EQ(RTFVALIDATETEXT("{{a}}", 0), 0) << "validation makes no copies";
}

}  // namespace
