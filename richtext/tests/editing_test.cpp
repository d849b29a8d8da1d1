// Edits by plain-character positions: the selective read and its modes,
// wrapping, removing a word, insertion, substrings and plain text.
#include "texlo_fixture.h"

#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

class Editing : public TexloTest {};

LPVOID Code(short code) { return reinterpret_cast<LPVOID>(static_cast<uintptr_t>(code)); }

// Which part each event of x\b y\i z goes to, mode by mode.
TEST_F(Editing, TheModeDecidesWhereThePartsStart) {
  struct Case {
    const char* text;
    WORD from, to, mode;
    const char *before, *inside, *after;
  } cases[] = {
      {"x\\b y\\i z", 1, 2, 0, "x<b 1>", "y<i 1>", "z$"},
      {"x\\b y\\i z", 1, 2, 1, "x", "<b 1>y<i 1>", "z$"},
      {"x\\b y\\i z", 1, 2, 2, "x<b 1>", "y", "<i 1>z$"},
      {"x\\b y\\i z", 1, 2, 3, "x", "<b 1>y", "<i 1>z$"},
      // From 0 with bit 0: the inside part is current from the start.
      {"\\b x\\i y", 0, 1, 1, "", "<b 1>x<i 1>", "y$"},
      {"\\b x\\i y", 0, 1, 0, "<b 1>", "x<i 1>", "y$"},
      // No inside part when from is at or beyond to, or beyond the text.
      {"x\\b y\\i z", 2, 1, 0, "x<b 1>", "", "y<i 1>z$"},
      {"x\\b y\\i z", 1, 1, 2, "x", "", "<b 1>y<i 1>z$"},
      {"x\\b y\\i z", 1, 1, 1, "x<b 1>", "", "y<i 1>z$"},
      {"x\\b y\\i z", 5, 9, 0, "x<b 1>y<i 1>z$", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " mode " +
                 std::to_string(c.mode));
    EventLog before, inside, after;
    RTFOutputState out;
    RTFINITWRITESTATE(&out, nullptr, 0);
    EXPECT_EQ(_RTFSELECTIVEREADANDWRITE(&out, c.text, RecordEvent, &before, RecordEvent, &inside,
                                        RecordEvent, &after, c.from, c.to, c.mode, 0),
              0);
    EXPECT_EQ(before.events, c.before);
    EXPECT_EQ(inside.events, c.inside);
    EXPECT_EQ(after.events, c.after);
  }
}

struct EditCase {
  const char* name;
  const char* text;
  std::function<short(char*)> edit;
  const char* expected;
};

void RunEdits(const EditCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const EditCase& c = cases[i];
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    char text[512];
    std::strcpy(text, c.text);
    EXPECT_EQ(c.edit(text), 0);
    EXPECT_STREQ(text, c.expected);
  }
}

short Exclude(char* t, WORD from, WORD to, short code) {
  return RTFEXCLUSIVESELECTIVEREWRITE(t, 511, from, to, code, 0);
}
short WrapIn(char* t, WORD from, WORD to, short code, short param = 1) {
  return RTFSELECTIVEINSERTREWRITE(t, 511, from, to, code, param, 0);
}
short InsertPlain(char* t, WORD from, WORD to, const char* plain) {
  return RTFINSERTPLAINTEXT(t, from, to, plain);
}

TEST_F(Editing, EditsGiveTheirTexts) {
  const EditCase cases[] = {
      {"remove bold", "a{\\b bc}d", [](char* t) { return Exclude(t, 1, 3, RTFE_BOLD); }, "abcd"},
      {"remove bold everywhere", "\\b a{\\b bc}d",
       [](char* t) { return Exclude(t, 0, 4, RTFE_BOLD); }, "abcd"},
      {"remove a word outside the range", "{\\i ab}c",
       [](char* t) { return Exclude(t, 1, 2, RTFE_ITALIC); }, "{\\i ab}c"},
      {"wrap in bold", "abcd", [](char* t) { return WrapIn(t, 1, 3, RTFE_BOLD); }, "a{\\b bc}d"},
      {"wrap in italic", "ab", [](char* t) { return WrapIn(t, 0, 2, RTFE_ITALIC); }, "{\\i ab}"},
      {"wrap across a group", "a{\\b bc}d", [](char* t) { return WrapIn(t, 1, 3, RTFE_ITALIC); },
       "a{\\b{\\i bc}}d"},
      {"wrap in a size", "abc", [](char* t) { return WrapIn(t, 1, 2, RTFE_FONTSIZE, 30); },
       "a{\\fs30 b}c"},
      {"replace", "{\\b abc}", [](char* t) { return InsertPlain(t, 1, 2, "XY"); }, "{\\b aXYc}"},
      {"insert after words", "\\fs30 abc", [](char* t) { return InsertPlain(t, 0, 0, "new"); },
       "\\fs30 newabc"},
      {"insert escaped", "ab", [](char* t) { return InsertPlain(t, 1, 1, "{x}"); }, "a\\{x\\}b"},
      {"delete", "a{\\b bc}d", [](char* t) { return InsertPlain(t, 1, 3, ""); }, "a{\\b}d"},
  };
  RunEdits(cases, std::size(cases));
}

TEST_F(Editing, TheWordIsRemovedBeforeCleaningAndTheEmptiedGroupAfter) {
  char buffer[512];
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, 511);
  EXPECT_EQ(_RTFSELECTIVEREADANDWRITE(&out, "a{\\b bc}d", RTFREWRITEALLCALLBACK, nullptr,
                                      RTFEXCLUDECMDCALLBACK, Code(RTFE_BOLD),
                                      RTFREWRITEALLCALLBACK, nullptr, 1, 3, 3, 0),
            0);
  EXPECT_STREQ(buffer, "a{bc}d");
}

// p = 0 goes after the words in front of the first character, p = n right
// after the last character, p = n + 1 after the very end, and beyond that
// nothing is inserted.
TEST_F(Editing, InsertionAtEachPosition) {
  struct Case {
    WORD at;
    const char* expected;
  } cases[] = {
      {0, "\\b Xab\\i"}, {1, "\\b aXb\\i"}, {2, "\\b abX\\i"}, {3, "\\b ab\\i X"}, {4, "\\b ab\\i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    char text[512] = "\\b ab\\i";
    EXPECT_EQ(RTFINSERTPLAINTEXT(text, c.at, c.at, "X"), 0);
    EXPECT_STREQ(text, c.expected);
  }
  char empty[512] = "";
  EXPECT_EQ(RTFINSERTPLAINTEXT(empty, 0, 0, "X"), 0);
  EXPECT_STREQ(empty, "X");
}

// A selection set in the font of slot 1 keeps that font through later edits
// and is measured in it.
TEST_F(Editing, TheFontInSlotOneSurvivesEditsAndIsMeasured) {
  StateWithTables s;
  RTFSETTEXTSTATEFONT(&s.state, 32, "Arial");
  ASSERT_EQ(RTFADDFONT(&s.fonts, 48, "Courier New"), 1);
  char text[512] = "abc";
  ASSERT_EQ(RTFSELECTIVEINSERTREWRITE(text, 511, 1, 2, RTFE_FONT, 1, 0), 0);
  EXPECT_STREQ(text, "a{\\f1 b}c");
  ASSERT_EQ(RTFSELECTIVEINSERTREWRITE(text, 511, 0, 1, RTFE_BOLD, 1, 0), 0);
  EXPECT_STREQ(text, "{\\b a}{\\f1 b}c");
  char part[512];
  RTFSUBSTR(part, text, 1, 2);
  RTFTextStyles st;
  ASSERT_EQ(RTFGETTEXTSTYLES(part, &s.state, 0, &st), 0);
  EXPECT_STREQ(st.face, "Courier New") << part;
  EXPECT_EQ(+st.pitchAndFamily, 48);
}

TEST_F(Editing, AFragmentsFontsAndColorsAreMappedByTheirMergeIndexes) {
  StateWithTables s;
  RTFADDFONTTOBEMERGED(&s.fonts, 32, "Arial", 3);
  RTFADDFONTTOBEMERGED(&s.fonts, 48, "Courier", 5);
  RTFADDCOLORTOBEMERGED(&s.colors, 0xFF, 2);
  const char* fragment = "\\f5 x\\f3 y\\f9 z\\cf2 c\\cf7 d\\cb2\\fs30 e";
  char text[512] = "ab";
  EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 1, fragment, &s.state, 0), 0);
  EXPECT_STREQ(text, "a\\f1 x\\f0 yz\\cf0 cd\\cb0\\fs30 eb");

  // Cleared tables and a missing state have no merge indexes: every font and
  // colour word is dropped.
  StateWithTables cleared;
  for (RTFTextState* ts : {&cleared.state, static_cast<RTFTextState*>(nullptr)}) {
    std::strcpy(text, "ab");
    EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 1, fragment, ts, 0), 0);
    EXPECT_STREQ(text, "axyzcd\\fs30 eb");
  }

  // A fragment replaces the range, and a bad fragment changes nothing.
  std::strcpy(text, "{\\b abc}");
  EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 2, "{\\i X}", &s.state, 0), 0);
  EXPECT_STREQ(text, "{\\b a{\\i X}c}");
  EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 2, "{\\i X", &s.state, 0), RTFERR_BRACES);
  EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 2, "\\pc", &s.state, 0), RTFERR_CHARSET);
  EXPECT_STREQ(text, "{\\b a{\\i X}c}");
}

TEST_F(Editing, PlainTextSubstringsAndCounts) {
  char out[512];
  EXPECT_STREQ(RTFSUBSTR(out, "{\\b ab}\\i cd", 1, 3), "{\\b b}\\i c");
  EXPECT_STREQ(RTFSUBSTR(out, "{\\b ab}c", 0, 9), "{\\b ab}c");
  EXPECT_STREQ(RTFPLAINTEXTSUBSTR(out, "a{\\b bc}d", 1, 3), "bc");
  EXPECT_STREQ(RTFPLAINTEXTSUBSTR(out, "a\\{b", 0, 9), "a\\{b");
  EXPECT_EQ(RTFSUBSTR(out, "{a}}", 0, 1), nullptr);
  EXPECT_EQ(RTFSUBSTR(nullptr, "a", 0, 1), nullptr);
  EXPECT_EQ(RTFSUBSTR(out, nullptr, 0, 1), nullptr);

  EXPECT_EQ(RTFSTRLEN("{\\b ab}c"), 3);
  EXPECT_EQ(RTFSTRLEN(""), 0);
  EXPECT_EQ(RTFSTRLEN("{a}}"), 0);
  EXPECT_EQ(RTFSTRLEN("{\\*\\x ab}c"), 3);

  EXPECT_STREQ(RTFTOPLAINTEXT(out, "{\\b a\\{}c", 511), "a\\{c");
  std::strcpy(out, "kept");
  EXPECT_EQ(RTFTOPLAINTEXT(out, "abc", 1), nullptr);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(RTFTOPLAINTEXT(out, "abc", 2), nullptr) << "the text does not fit";
  EXPECT_EQ(RTFTOPLAINTEXT(out, "{a", 511), nullptr);

  EXPECT_STREQ(PLAINTEXTTORTF(out, "{x}\\", 511), "\\{x\\}\\\\");
  EXPECT_EQ(PLAINTEXTTORTF(out, "abcd", 3), nullptr);
  EXPECT_STREQ(out, "abc") << "the part that fitted";
  EXPECT_EQ(PLAINTEXTTORTF(out, "a", 0), nullptr);
  EXPECT_EQ(PLAINTEXTTORTF(nullptr, "a", 5), nullptr);
}

// The cleaning pass removes the braces of a group only when nothing at the
// group's own level formats: its words would otherwise reach past its end.
TEST_F(Editing, CleaningKeepsTheGroupsThatFormatTheirOwnLevel) {
  auto rewrite = [](char* t) {
    return RTFSELECTIVEREWRITE(t, 511, RTFREWRITEALLCALLBACK, nullptr, RTFREWRITEALLCALLBACK,
                               nullptr, RTFREWRITEALLCALLBACK, nullptr, 0, 0, 0, 0);
  };
  const EditCase cases[] = {
      {"an empty group", "a{}b", rewrite, "ab"},
      {"text and groups", "{{a}b{c}}", rewrite, "abc"},
      {"a word in a nested group", "{x{\\b y}z}", rewrite, "x{\\b y}z"},
      {"a word at its own level", "{x\\b y}z", rewrite, "{x\\b y}z"},
      {"an escape first", "{\\{a}", rewrite, "{\\{a}"},
      {"an escape later", "{a\\{}", rewrite, "a\\{"},
      {"a removed brace keeps its separator", "\\b{x}", rewrite, "\\b x"},
      // Bold over "ab" of a{\i bc}d: d stays upright.
      {"bold over italic", "a{\\i bc}d", [](char* t) { return WrapIn(t, 0, 2, RTFE_BOLD); },
       "{\\b a}{{\\b}\\i{\\b b}c}d"},
  };
  RunEdits(cases, std::size(cases));
}

// A fragment inserted next to a word gets the separator the writer would
// have written, at both ends.
TEST_F(Editing, AnInsertedFragmentDoesNotRunIntoTheWordsBesideIt) {
  struct Case {
    const char* text;
    WORD at;
    const char* fragment;
    const char* expected;
  } cases[] = {
      {"\\b abc", 0, "xy", "\\b xyabc"},
      {"ab", 1, "\\i", "a\\i b"},
      {"a5", 1, "\\fs20", "a\\fs20 5"},
      {"a5", 1, "\\fs20 x", "a\\fs20 x5"},
      {"ab\\b", 3, "x", "ab\\b x"},
      {"a(", 1, "\\up3", "a\\up3("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.fragment);
    char text[512];
    std::strcpy(text, c.text);
    EXPECT_EQ(RTFINSERTRTFTEXT(text, c.at, c.at, c.fragment, nullptr, 0), 0);
    EXPECT_STREQ(text, c.expected);
    EventLog log;
    EXPECT_EQ(ReadLogged(text, log), 0);
  }
}

// Results longer than the capacity fail and leave the text as it was.
TEST_F(Editing, AResultThatDoesNotFitLeavesTheTextUnchanged) {
  const std::string full(511, 'a');
  char text[512];
  std::strcpy(text, full.c_str());
  EXPECT_EQ(RTFINSERTPLAINTEXT(text, 3, 3, "b"), RTFERR_NOROOM);
  EXPECT_EQ(WrapIn(text, 1, 3, RTFE_BOLD), RTFERR_NOROOM);
  EXPECT_EQ(RTFINSERTRTFTEXT(text, 1, 1, "\\b", nullptr, 0), RTFERR_NOROOM);
  EXPECT_EQ(text, full);
  std::strcpy(text, "{\\b abc}");
  EXPECT_EQ(RTFSELECTIVEINSERTREWRITE(text, 9, 0, 3, RTFE_ITALIC, 1, 0), RTFERR_NOROOM);
  EXPECT_STREQ(text, "{\\b abc}");
}

// A buffer without capacity is never touched, nor read by the cleaning pass.
TEST_F(Editing, ASelectiveWriteWithoutCapacityLeavesTheBufferAlone) {
  for (const char* text : {"", "a", "{}"}) {
    SCOPED_TRACE(text);
    char buffer[4];
    std::memset(buffer, 'Q', sizeof buffer);
    const short r = RTFSELECTIVEREADANDWRITE(buffer, 0, text, RTFREWRITEALLCALLBACK, nullptr,
                                             RTFREWRITEALLCALLBACK, nullptr,
                                             RTFREWRITEALLCALLBACK, nullptr, 0, 1, 0, 0);
    EXPECT_EQ(r, *text ? RTFERR_NOROOM : 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "QQQQ");
  }
}

// Every allocation of each edit is failed in turn: the edit answers -6 (or
// null), the text is unchanged and no block is left.
TEST_F(Editing, EachFailedAllocationLeavesTheTextUnchanged) {
  struct Case {
    const char* name;
    std::function<bool(char*)> edit;  // true when the edit gave its error
  } cases[] = {
      {"rewrite",
       [](char* t) {
         return RTFREWRITESTRING(t, 511, RTFREWRITEALLCALLBACK, nullptr, 0) == RTFERR_NOMEMORY;
       }},
      {"exclude", [](char* t) { return Exclude(t, 1, 3, RTFE_BOLD) == RTFERR_NOMEMORY; }},
      {"wrap", [](char* t) { return WrapIn(t, 1, 3, RTFE_ITALIC) == RTFERR_NOMEMORY; }},
      {"insert plain", [](char* t) { return InsertPlain(t, 1, 2, "XY") == RTFERR_NOMEMORY; }},
      {"insert rich",
       [](char* t) {
         return RTFINSERTRTFTEXT(t, 1, 2, "{\\i XY}", nullptr, 0) == RTFERR_NOMEMORY;
       }},
      {"substring",
       [](char* t) {
         char out[512];
         return RTFSUBSTR(out, t, 1, 3) == nullptr;
       }},
      {"formal string",
       [](char* t) {
         char out[512];
         return RTFWRITEFORMALSTRING(out, t, nullptr, 1, 3) == RTFERR_NOMEMORY;
       }},
  };
  const char* original = "a{\\b bc}{d}e";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned n = 1;
    for (;; ++n) {
      char text[512];
      std::strcpy(text, original);
      bool failedCleanly;
      unsigned failed;
      {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::Global);
        failedCleanly = c.edit(text);
        failed = faults.failed();
      }
      EXPECT_EQ(LiveBlocks(), 0u) << n;
      if (failed == 0) {
        EXPECT_FALSE(failedCleanly);
        break;
      }
      EXPECT_TRUE(failedCleanly) << n;
      EXPECT_STREQ(text, original) << n;
      ASSERT_LT(n, 20u);
    }
    EXPECT_GT(n, 1u) << "the edit allocates";
  }
}

}  // namespace
