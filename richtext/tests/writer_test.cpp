// The writer: events to text, capacities, the standard callbacks, the table
// writers and the formal string.
#include "texlo_fixture.h"

#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class Writer : public TexloTest {};

using Events = std::vector<std::pair<short, LONG>>;

// Writes the events in order up to the first error and returns the text so far. The capacity is
// 511 for 512 bytes because it does not count the closing zero. With no event written the result
// is still an empty string, since setting up the state already ends the text.
std::string Written(const Events& events, short* result = nullptr) {
  char buffer[512];
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, 511);
  short r = 0;
  for (const auto& [code, param] : events)
    if ((r = RTFWRITE(&out, code, param)) != 0) break;
  if (result) *result = r;
  return buffer;
}

Events Chars(const char* text) {
  Events out;
  for (; *text; ++text) out.push_back({RTFE_CHAR, *text});
  return out;
}

// The left list is taken by value and extended, so the operands stay as they were. The cases name
// Events at the start of a sum because a bare brace list cannot be an operand.
Events operator+(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A separator is decided when the next character comes, so a word at the end or before another
// word has none. After a bare word a letter, digit, "-" or space needs one: \i and then a space
// gives two spaces, as the reader takes the first. After a number a letter or digit needs one but
// "-" does not, since it cannot continue a number: \fs24 and 5 become "\fs24 5", while \f2 and -
// become "\f2-".
TEST_F(Writer, EventsAreWrittenWithSeparatorsOnlyWhereTheReaderNeedsThem) {
  struct Case {
    Events events;
    const char* text;
  } cases[] = {
      {Events{{RTFE_BOLD, 1}} + Chars("ab"), "\\b ab"},
      {{{RTFE_BOLD, 0}}, "\\b0"},
      {Events{{RTFE_FONTSIZE, 24}} + Chars("5(x"), "\\fs24 5(x"},
      {Events{{RTFE_UP, 3}} + Chars("x"), "\\up3 x"},
      {Events{{RTFE_FONT, 2}} + Chars("-"), "\\f2-"},
      {Events{{RTFE_ITALIC, 1}} + Chars(" "), "\\i  "},
      {Chars("a") + Events{{RTFE_BOLD, 1}} + Chars("1"), "a\\b 1"},
      {{{RTFE_BOLD, 1}, {RTFE_ITALIC, 0}, {RTFE_UNDERLINE, 7}}, "\\b\\i0\\ul"},
      {Events{{RTFE_BEGINGROUP, 0}, {RTFE_ITALIC, 1}, {RTFE_ENDGROUP, 0}} + Chars("x"), "{\\i}x"},
      // Clamped numbers, and numbers left out.
      {{{RTFE_FONTSIZE, 70000}, {RTFE_FONTSIZE, -40000}, {RTFE_DOWN, -32768}},
       "\\fs32767\\fs-32767\\dn-32767"},
      {{{RTFE_UP, LONG(0x80000000)}, {RTFE_CF, LONG(0x80000000)}, {RTFE_CB, 0}}, "\\up\\cf\\cb0"},
      {{{RTFE_RTF, 1}, {RTFE_PAR, 9}}, "\\rtf1\\par"},
      // \ansi alone would read back as 0, so it always has its number.
      {{{RTFE_ANSI, 0}, {RTFE_ANSI, 5}}, "\\ansi0\\ansi5"},
      {Events{{RTFE_RED, 255}, {RTFE_GREEN, 0}, {RTFE_BLUE, 0}} + Chars(";"),
       "\\red255\\green0\\blue0;"},
      {{{RTFE_COLORTBL, 3}, {RTFE_FONTTBL, 3}}, "\\colortbl\\fonttbl"},
      // Family words: the first row with the value, fnil when none has it.
      {Events{{RTFE_FAMILY, 32}} + Chars("Arial;"), "\\fswiss Arial;"},
      {{{RTFE_FAMILY, 0}, {RTFE_FAMILY, 99}, {RTFE_FAMILY, 0x10030}}, "\\fnil\\fnil\\fmodern"},
      // A digit or "-" that the reader would take as a word's number.
      {Events{{RTFE_BOLD, 1}} + Chars("-b"), "\\b -b"},
      {Events{{RTFE_FAMILY, 32}} + Chars("3D;"), "\\fswiss 3D;"},
      {Events{{RTFE_FAMILY, 16}} + Chars("-;"), "\\froman -;"},
      {Events{{RTFE_FONTSIZE, 24}} + Chars("-"), "\\fs24-"},
      // Escapes.
      {Chars("\\{}\x0B\x08"), "\\\\\\{\\}\\\x0B\\\x08"},
      {Events{{RTFE_BOLD, 1}} + Chars("{"), "\\b\\{"},
      // Events the writer leaves out.
      {{{RTFE_SKIPDEST, 0}, {RTFE_CHARSET, 0}, {RTFE_UNKNOWN, 0}, {23, 0}, {RTFE_END, 0}, {28, 0},
        {-1, 0}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as an error, so the check below fails unless Written stores its result.
    short r = 1;
    EXPECT_EQ(Written(c.events, &r), c.text);
    EXPECT_EQ(r, 0);
  }
}

// Unlike RTFWRITE, which clamps 70000 to 32767, this call cuts: 0x12345678 keeps 0x5678, which is
// 22136, and 0x0001FFFF keeps 0xFFFF, which is -1. 0x80000000 becomes 0 and is written as a
// number, where RTFWRITE leaves the number out. A character keeps its low byte, so 0x141 is 0x41,
// "A". RTFE_RTF writes nothing here.
TEST_F(Writer, TheDefaultWritingTakesTheParameterAsSixteenBits) {
  struct Case {
    short code;
    LONG param;
    const char* text;
  } cases[] = {
      {RTFE_FONTSIZE, 0x12345678, "\\fs22136"},
      {RTFE_FONTSIZE, 0x0001FFFF, "\\fs-1"},
      {RTFE_UP, LONG(0x80000000), "\\up0"},
      {RTFE_CHAR, 0x141, "A"},
      {RTFE_RTF, 1, ""},
      {RTFE_SKIPDEST, 0, ""},
      {RTFE_END, 0, ""},
      {RTFE_UNDERLINE, 0, "\\ul0"},
      {40, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    char buffer[64];
    RTFOutputState out;
    RTFINITWRITESTATE(&out, buffer, 63);
    EXPECT_EQ(RTFDEFWRITEPROC(&out, c.code, c.param), 0);
    EXPECT_STREQ(buffer, c.text);
  }
}

// A put that does not fit writes nothing, and what was written stays.
TEST_F(Writer, PutsThatDoNotFitFailAndWriteNothing) {
  char buffer[8];
  // The filler is not zero, so the end of the text that the comparisons find must come from the
  // writer.
  std::memset(buffer, 'Q', sizeof buffer);
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, 1);
  EXPECT_EQ(RTFPUTCHAR(&out, 'a'), 0);
  EXPECT_EQ(RTFPUTCHAR(&out, 'b'), RTFERR_NOROOM);
  EXPECT_STREQ(buffer, "a");

  // Setting up the state again starts over at the front of the same buffer with length 0.
  RTFINITWRITESTATE(&out, buffer, 3);
  EXPECT_EQ(RTFPUTCHAR(&out, 'a'), 0);
  EXPECT_EQ(RTFPUTSTRING(&out, "xyz"), RTFERR_NOROOM) << "two places free";
  EXPECT_EQ(RTFPUTSTRING(&out, "xy"), 0);
  EXPECT_EQ(RTFPUTSTRING(&out, "z"), RTFERR_NOROOM);
  EXPECT_STREQ(buffer, "axy");
  EXPECT_EQ(out.length, 3);

  RTFINITWRITESTATE(&out, buffer, 2);
  RTFPUTCHAR(&out, 'a');
  // One place is free. The escaped brace needs two characters and \fs5 needs four, so both fail;
  // the single digit afterwards still fits, which shows that the failed writes used up no room.
  EXPECT_EQ(RTFWRITE(&out, RTFE_CHAR, '{'), RTFERR_NOROOM) << "an escape goes in whole or not";
  EXPECT_EQ(RTFWRITE(&out, RTFE_FONTSIZE, 5), RTFERR_NOROOM);
  EXPECT_STREQ(buffer, "a");
  EXPECT_EQ(RTFPUTNUMERIC(&out, 7), 0);
  EXPECT_STREQ(buffer, "a7");

  // A capacity of 0 or less takes nothing and never touches the buffer.
  for (short capacity : {short(0), short(-5)}) {
    std::memset(buffer, 'Q', sizeof buffer);
    RTFINITWRITESTATE(&out, buffer, capacity);
    EXPECT_EQ(RTFPUTCHAR(&out, 'a'), RTFERR_NOROOM);
    // Even an empty string is refused, because there is no place for the closing zero either. The
    // buffer is compared by its full size, as it holds no ended text.
    EXPECT_EQ(RTFPUTSTRING(&out, ""), RTFERR_NOROOM);
    EXPECT_EQ(RTFWRITE(&out, RTFE_BEGINGROUP, 0), RTFERR_NOROOM);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'Q'));
  }
}

TEST_F(Writer, AOneCharacterStringIsAPutCharacter) {
  char buffer[8];
  RTFOutputState a, b;
  // The x uses up the capacity of 1, so both puts below meet a full buffer and have to answer the
  // same error.
  RTFINITWRITESTATE(&a, buffer, 1);
  RTFPUTCHAR(&a, 'x');
  a.flags = RTFW_AFTERNAME;
  // Copied after the flag is set, so both states start with equal length and flags. They share one
  // buffer.
  b = a;
  EXPECT_EQ(RTFPUTSTRING(&a, "y"), RTFPUTCHAR(&b, 'y'));
  EXPECT_EQ(a.length, b.length);
  EXPECT_EQ(a.flags, b.flags) << "flags are not touched by either";
  RTFINITWRITESTATE(&a, buffer, 4);
  a.flags = RTFW_AFTERNUMBER;
  // Digits right after a number get no separator here. The put functions write raw text, and
  // separators are left to the event writing.
  EXPECT_EQ(RTFPUTSTRING(&a, "12"), 0);
  EXPECT_EQ(a.flags, RTFW_AFTERNUMBER);
  EXPECT_STREQ(buffer, "12");
}

// One rewrite with its callback. userData is a number carried in the pointer argument:
// RTFEXCLUDECMDCALLBACK takes it as the code of the event to drop and uses the low word, so
// 0x10000 | RTFE_BOLD still drops bold.
struct RewriteCase {
  const char* text;
  RTFREADPROC callback;
  uintptr_t userData;
  const char* expected;
};

TEST_F(Writer, TheStandardCallbacksRewriteWhatTheyKeep) {
  const RewriteCase cases[] = {
      // Everything that is written back; \rtf, unknown words and the insides
      // of destinations and tables are dropped, their braces stay.
      {"{\\rtf1 \\foo a{\\*\\x y}{\\colortbl\\red1;}{\\fonttbl\\f0\\fnil A;}{\\b b}}",
       RTFREWRITEALLCALLBACK, 0, "{a{}{}{}{\\b b}}"},
      {"\\fs24x\\up", RTFREWRITEALLCALLBACK, 0, "\\fs24 x\\up6"},
      // Plain characters keep the writer's escapes.
      {"\\{x\\}{\\b y}", RTFREWRITECHARSCALLBACK, 0, "\\{x\\}y"},
      // All but one event: the characters, or the bold words.
      {"{\\b ab}c", RTFEXCLUDECMDCALLBACK, RTFE_CHAR, "{\\b}"},
      {"{\\b ab}\\i c", RTFEXCLUDECMDCALLBACK, RTFE_BOLD, "{ab}\\i c"},
      {"{\\b ab}c", RTFEXCLUDECMDCALLBACK, 0x10000 | RTFE_BOLD, "{ab}c"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[512];
    EXPECT_EQ(RTFREADANDWRITE(buffer, 511, c.text, c.callback,
                              reinterpret_cast<LPVOID>(c.userData), 0),
              0);
    EXPECT_STREQ(buffer, c.expected);
  }
}

// Counting sees every character, those of skipped destinations too, and
// does no default handling.
TEST_F(Writer, CountingSeesEveryCharacter) {
  // An escaped brace counts as one character. The unclosed group in "{ab" still gives result 0 and
  // a count of 2.
  struct Case {
    const char* text;
    WORD count;
  } cases[] = {{"{\\*\\x ab}c", 3}, {"{\\b ab}c", 3}, {"{ab", 2}, {"", 0}, {"\\{\\}", 2}};
  for (const auto& c : cases) {
    WORD count = 0;
    // Counting writes no text, so a null buffer with capacity 0 is enough. The callback counts in
    // the caller's WORD, which has to start at 0.
    EXPECT_EQ(RTFREADANDWRITE(nullptr, 0, c.text, RTFCOUNTCHARSCALLBACK, &count, 0), 0);
    EXPECT_EQ(count, c.count) << c.text;
  }
  EXPECT_EQ(RTFCOUNTCHARSCALLBACK(nullptr, nullptr, nullptr, RTFE_CHAR, 'a', nullptr), 0);
  char plain[16];
  // The plain text leaves out the skipped destination and has one character where the count was 3,
  // so the count can be larger than the plain text's length.
  EXPECT_STREQ(RTFTOPLAINTEXT(plain, "{\\*\\x ab}c", 15), "c");
}

TEST_F(Writer, TheTablesAreWrittenUpToTheirFirstFreeEntry) {
  RTFFontTable fonts;
  RTFCLEARFONTTABLE(&fonts);
  RTFADDFONT(&fonts, 32, "Arial");
  RTFADDFONT(&fonts, 0, "B");
  RTFADDFONT(&fonts, 48, "Courier New");
  // An empty name marks a free entry. Writing stops there, and entry 2 is left out although it
  // still holds Courier New.
  fonts.entries[1].face[0] = 0;
  RTFColorTable colors;
  RTFCLEARCOLORTABLE(&colors);
  struct Case {
    const char* name;
    short (*write)(RTFOutputState*);
    const char* text;
  };
  // The cases hold plain function pointers, which a lambda with captures cannot become. Static
  // variables can be used without a capture.
  static RTFFontTable* f;
  static RTFColorTable* c;
  f = &fonts;
  c = &colors;
  const Case cases[] = {
      {"entries 0 and 2", [](RTFOutputState* o) { return RTFWRITEFONTTABLE(o, f); },
       "{\\fonttbl\\f0\\fswiss Arial;}"},
      {"cleared colours", [](RTFOutputState* o) { return RTFWRITECOLORTABLE(o, c); },
       "{\\colortbl}"},
      {"null fonts", [](RTFOutputState* o) { return RTFWRITEFONTTABLE(o, nullptr); },
       "{\\fonttbl}"},
      {"null colours", [](RTFOutputState* o) { return RTFWRITECOLORTABLE(o, nullptr); },
       "{\\colortbl}"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    char buffer[512];
    RTFOutputState out;
    RTFINITWRITESTATE(&out, buffer, 511);
    EXPECT_EQ(k.write(&out), 0);
    EXPECT_STREQ(buffer, k.text);
  }

  // Every entry up to the first free one; colour components by byte.
  fonts.entries[1] = fonts.entries[2];
  // Makes the copied entry differ from entry 2, so the written text shows that both were visited.
  fonts.entries[1].face[0] = 'K';
  // The low byte is red: 0x56 is 86, 0x34 is 52 and 0x12 is 18.
  RTFADDCOLOR(&colors, 0x00123456);
  char buffer[512];
  RTFOutputState out;
  RTFINITWRITESTATE(&out, buffer, 511);
  EXPECT_EQ(RTFWRITEFONTTABLE(&out, &fonts), 0);
  // Uses the same output state without a new setup, so the colour table follows the fonts in the
  // buffer.
  EXPECT_EQ(RTFWRITECOLORTABLE(&out, &colors), 0);
  EXPECT_STREQ(buffer,
               "{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern Kourier New;\\f2\\fmodern Courier New;}"
               "{\\colortbl\\red86\\green52\\blue18;}");
  // What was written reads back into the same tables.
  StateWithTables s;
  EventLog log;
  // The tables are filled by the default handling that RecordEvent calls after logging, so the
  // state passed in must already point to both.
  EXPECT_EQ(ReadLogged(buffer, log, &s.state), 0);
  EXPECT_STREQ(s.fonts.entries[2].face, "Courier New");
  EXPECT_EQ(+s.fonts.entries[2].pitchAndFamily, 48);
  EXPECT_EQ(+s.colors.color, 0x00123456u);
}

TEST_F(Writer, TheFormalStringIsACompleteDocument) {
  StateWithTables s;
  RTFSETTEXTSTATECOLOR(&s.state, 0x0000FF);
  RTFSETTEXTSTATEFONT(&s.state, 32, "Arial");
  char buffer[512];
  // The range counts plain characters and its end is exclusive: of a, b, c, d the places 1 and 2
  // are kept, b and c. The group and the bold word before the range are kept too, so that b stays
  // bold.
  EXPECT_EQ(RTFWRITEFORMALSTRING(buffer, "{\\b ab}cd", &s.state, 1, 3), 0);
  EXPECT_STREQ(buffer,
               "{\\rtf1\\ansi0{\\colortbl\\red255\\green0\\blue0;}{\\fonttbl\\f0\\fswiss Arial;}"
               "{\\b b}c}");
  EXPECT_EQ(RTFVALIDATETEXT(buffer, 1), 0);

  // Without a state both tables are still written, but empty.
  EXPECT_EQ(RTFWRITEFORMALSTRING(buffer, "x", nullptr, 0, 1), 0);
  EXPECT_STREQ(buffer, "{\\rtf1\\ansi0{\\colortbl}{\\fonttbl}x}");

  // A substring that does not fit after the tables: the beginning stays.
  const std::string longText(500, 'y');
  // The tables and what precedes them take 71 characters, and 500 more do not fit in 511. None of
  // the y's is written and the closing brace is absent, so after this error the buffer holds no
  // complete document.
  EXPECT_EQ(RTFWRITEFORMALSTRING(buffer, longText.c_str(), &s.state, 0, 500), RTFERR_NOROOM);
  EXPECT_STREQ(buffer,
               "{\\rtf1\\ansi0{\\colortbl\\red255\\green0\\blue0;}{\\fonttbl\\f0\\fswiss Arial;}");
  {
    w16::testing::MemoryFaults faults;
    // Fails the first global allocation, so the call must report the lack of memory. The inner
    // block ends the life of the faults object right after this one call.
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(RTFWRITEFORMALSTRING(buffer, "x", &s.state, 0, 1), RTFERR_NOMEMORY);
  }
}

// Rewriting in place replaces the text only when the whole result fits.
TEST_F(Writer, RewritingInPlaceLeavesTheTextAloneOnAnyError) {
  // The capacity is measured against the result, not the source. "{\b ab}c" has 8 characters, so 9
  // is enough and 7 is not. "\fs24x" has 6 but grows to 7 with its separator, so 6 fails and 7
  // works. An empty text succeeds even with capacity 0.
  struct Case {
    const char* text;
    short capacity;
    short result;
    const char* after;
  } cases[] = {
      {"{\\b ab}\\foo c", 511, 0, "{\\b ab}c"},
      {"{\\b ab}\\foo c", 9, 0, "{\\b ab}c"},
      {"{\\b ab}\\foo c", 7, RTFERR_NOROOM, "{\\b ab}\\foo c"},
      // Plain characters that do not fit fail the rewrite, although the
      // reader does not stop at them.
      {"abcdef", 3, RTFERR_NOROOM, "abcdef"},
      {"\\fs24x", 6, RTFERR_NOROOM, "\\fs24x"},
      {"\\fs24x", 7, 0, "\\fs24 x"},
      {"{a}}", 511, RTFERR_BRACES, "{a}}"},
      {"", 0, 0, ""},
      {"a", 0, RTFERR_NOROOM, "a"},
      {"a", -3, RTFERR_NOROOM, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.capacity));
    // A writable copy, because the rewrite works on the text itself; 512 bytes hold the largest
    // capacity, 511, and the closing zero.
    char text[512];
    std::strcpy(text, c.text);
    EXPECT_EQ(RTFREWRITESTRING(text, c.capacity, RTFREWRITEALLCALLBACK, nullptr, 0), c.result);
    EXPECT_STREQ(text, c.after);
  }
  char text[16] = "{\\b x}";
  w16::testing::MemoryFaults faults;
  // The rewrite needs memory besides the caller's buffer. When the first allocation fails, the
  // text must still be as it was.
  faults.FailNth(1, w16::testing::FaultHeap::Global);
  EXPECT_EQ(RTFREWRITESTRING(text, 15, RTFREWRITEALLCALLBACK, nullptr, 0), RTFERR_NOMEMORY);
  EXPECT_STREQ(text, "{\\b x}");
}

}  // namespace
