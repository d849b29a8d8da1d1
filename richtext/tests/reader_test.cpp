// The reader: the events a text gives, its errors and the read-state
// primitives.
#include "texlo_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Reader : public TexloTest {};

struct EventCase {
  const char* text;
  const char* events;
  short result;
  short flag = 0;
};

// Each text's events with the default handling, and its result; validation
// of the same text gives the same result.
TEST_F(Reader, TextsGiveTheirEventsAndResults) {
  const EventCase cases[] = {
      {"abc", "abc$", 0},
      {"", "$", 0},
      {"{a}}", "{a}", RTFERR_BRACES},
      {"{a", "{a$", RTFERR_BRACES},
      {"}", "", RTFERR_BRACES},
      // Words without regard to case, parameters and their defaults.
      {"\\B x\\b0 y\\b1 z", "<b 1>x<b 0>y<b 1>z$", 0},
      {"\\fs1 a\\fs-3 b", "<fs 24>a<fs -3>b$", 0},
      {"\\fs-x", "<fs 0>x$", 0},
      {"\\up\\dn2 \\i\\ul0 ", "<up 6><dn 2><i 1><ul 0>$", 0},
      {"\\cf3\\cb\\f2\\par\\ansi\\red9", "<cf 3><cb 0><f 2><par 0><ansi 0><red 9>$", 0},
      // A written \f1 is the font in slot 1; \f alone is slot 0.
      {"\\f1 a\\f b\\f01 c\\F1", "<f 1>a<f 0>b<f 1>c<f 1>$", 0},
      // One blank ends a word and belongs to it; any other character is read.
      {"\\fs24 x", "<fs 24>x$", 0},
      {"\\fs24  x", "<fs 24> x$", 0},
      {"\\b\tx\\b;y", "<b 1>x<b 1>;y$", 0},
      // Letters beyond the fifteenth are taken and dropped.
      {"\\abcdefghijklmnopqrst x", "<? 1>x$", 0},
      // The numeric parameter: 16-bit, at most 15 characters.
      {"\\fs99999 ", "<fs -31073>$", 0},
      {"\\fs65536 \\fs65537 ", "<fs 0><fs 24>$", 0},
      {"\\up123456789012345678", "<up -8327>678$", 0},
      {"\\dn-", "<dn 0>$", 0},
      {"\\b--1", "<b 0>-1$", 0},
      // Control symbols.
      {"\\{\\\\\\}\\-\\ ", "{\\}- $", 0},
      {"\\\x0B\\\x08", "<par 0><par 0>$", 0},
      {"\\\xE9", "\xE9$", 0},
      {"a\x0B" "b\x08" "c", "abc$", 0},
      // A single unknown letter is a word, not a character.
      {"\\x\\foo5 y", "<? 1><? 5>y$", 0},
      {"x\\b", "x<b 1>$", 0},
      {"a\\", "a<? 1>$", 0},
      // Character sets.
      {"\\pc", "", RTFERR_CHARSET},
      {"a{\\mac b}", "a{", RTFERR_CHARSET},
      {"{\\b{\\pca}}", "{<b 1>{", RTFERR_CHARSET},
      // Skipped destinations, nested groups and braces written as symbols
      // included; the skipped part is never reported.
      {"{\\stylesheet{\\s1 x}}y", "{<skip 0>}y$", 0},
      {"{\\*\\x{a{b}}c}d", "{<skip 0>}d$", 0},
      {"{\\info{x}", "{<skip 0>", RTFERR_BRACES},
      {"\\pict}", "<skip 0>", RTFERR_BRACES},
      // Tables are read into the text state; the callback sees an empty group.
      {"{\\colortbl;\\red255;}{\\fonttbl\\f0\\fnil X;}x", "{}{}x$", 0},
      // Strict reading.
      {"{\\rtf1 a}", "{<rtf 1>a}$", 0, 1},
      {"{\\b\\rtf1 a}", "{", RTFERR_SYNTAX, 1},
      {"a{\\rtf1}\\b", "a{<rtf 1>}<b 1>$", 0, 1},
      {"\\{", "", RTFERR_SYNTAX, 1},
      {"{\\b\\rtf1 a}", "{<b 1><rtf 1>a}$", 0, 0},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EventLog log;
    EXPECT_EQ(ReadLogged(c.text, log, nullptr, c.flag), c.result);
    EXPECT_EQ(log.events, c.events);
    EXPECT_EQ(RTFVALIDATETEXT(c.text, c.flag), c.result);
  }
}

TEST_F(Reader, ANullTextReadsAsTheEmptyText) {
  EventLog log;
  EXPECT_EQ(ReadLogged(nullptr, log), 0);
  EXPECT_EQ(log.events, "$");
  EXPECT_EQ(RTFVALIDATETEXT(nullptr, 1), 0);
  EXPECT_EQ(RTFREAD(nullptr, nullptr, nullptr), 0);
}

// A callback's answer to an event stops the read with that answer, except
// for plain characters; without the default end handling an open group is
// accepted.
TEST_F(Reader, ACallbackAnswerStopsTheReadExceptForPlainCharacters) {
  struct Case {
    const char* text;
    short stopCode;
    const char* events;
    short result;
  } cases[] = {
      {"ab\\b c", RTFE_BOLD, "ab<b 1>", 9},
      {"a{b}c", RTFE_BEGINGROUP, "a{", 9},
      {"a{b}c", RTFE_ENDGROUP, "a{b}", 9},
      {"abc", RTFE_CHAR, "abc$", 0},
      {"\\{x", RTFE_CHAR, "{", 9},
      {"{a", RTFE_END, "{a$", 9},
      {"x\\foo y", RTFE_UNKNOWN, "x<? 1>", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EventLog log;
    log.stopCode = c.stopCode;
    log.stopResult = 9;
    EXPECT_EQ(ReadLogged(c.text, log), c.result);
    EXPECT_EQ(log.events, c.events);
  }
  EventLog accepting;
  accepting.stopCode = RTFE_END;
  accepting.stopResult = 0;
  EXPECT_EQ(ReadLogged("{{a", accepting), 0) << "a callback may accept an open group";
}

TEST_F(Reader, TheDepthCountsOpenGroupsAndStaysWhereAnErrorWasMet) {
  RTFReadState rs;
  RTFINITREADSTATE(&rs, "{{a}{\\pc}}", nullptr, nullptr, 0);
  EXPECT_EQ(RTFREAD(&rs, nullptr, nullptr), RTFERR_CHARSET);
  EXPECT_EQ(rs.depth, 2);
  EXPECT_STREQ(rs.pos, "}}");

  RTFINITREADSTATE(&rs, "{{a}}b", nullptr, nullptr, 0);
  EXPECT_EQ(RTFREAD(&rs, nullptr, nullptr), 0);
  EXPECT_EQ(rs.depth, 0);
  EXPECT_EQ(*rs.pos, 0);
}

TEST_F(Reader, InitialisingSetsEveryField) {
  RTFReadState rs;
  std::memset(&rs, 0xA5, sizeof rs);
  int data = 0;
  const char* text = "abc";
  EXPECT_EQ(RTFINITREADSTATE(&rs, text, RTFNILCALLBACK, &data, 3), 0);
  EXPECT_EQ(rs.start, text);
  EXPECT_EQ(rs.pos, text);
  EXPECT_EQ(rs.callback, RTFNILCALLBACK);
  EXPECT_EQ(rs.userData, &data);
  EXPECT_EQ(rs.table, RTFControlWords);
  EXPECT_EQ(rs.depth, 0);
  EXPECT_EQ(rs.flags, RTFF_STRICT) << "only bit 0 of the flag is taken";
  EXPECT_EQ(rs.reserved, 0u);
  EXPECT_EQ(RTFINITREADSTATE(nullptr, text, nullptr, nullptr, 0), 0);
}

// The primitives never step over the terminator nor before the start.
TEST_F(Reader, CharactersAreTakenAndGivenBackWithinTheText) {
  const char* text = "ab";
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, nullptr, nullptr, 0);
  RTFUNGETCHAR(&rs);
  EXPECT_EQ(rs.pos, text) << "not before the start";
  EXPECT_EQ(RTFTHISCHAR(&rs), 'a');
  EXPECT_EQ(RTFGETCHAR(&rs), 'a');
  EXPECT_EQ(RTFGETCHAR(&rs), 'b');
  EXPECT_EQ(RTFGETCHAR(&rs), 0);
  EXPECT_EQ(RTFGETCHAR(&rs), 0);
  EXPECT_EQ(rs.pos, text + 2) << "the terminator is never stepped over";
  RTFUNGETCHAR(&rs);
  EXPECT_EQ(RTFTHISCHAR(&rs), 'b');

  // Null states and positions answer 0 and change nothing.
  EXPECT_EQ(RTFTHISCHAR(nullptr), 0);
  EXPECT_EQ(RTFGETCHAR(nullptr), 0);
  EXPECT_EQ(RTFUNGETCHAR(nullptr), 0);
  EXPECT_EQ(RTFDISCARDRESTOFBLOCK(nullptr), 0);
  RTFINITREADSTATE(&rs, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(RTFGETCHAR(&rs), 0);
  EXPECT_EQ(RTFUNGETCHAR(&rs), 0);
  EXPECT_EQ(RTFDISCARDRESTOFBLOCK(&rs), 0);
  EXPECT_EQ(rs.pos, nullptr);
}

TEST_F(Reader, DiscardingSkipsToTheClosingBraceAndCountsBracesAsTheyStand) {
  struct Case {
    const char* text;
    short result;
    const char* left;
  } cases[] = {
      {"abc}d", 0, "}d"},
      {"a{b{c}}d}e", 0, "}e"},
      {"a\\{b}}c", 0, "}c"},  // the backslash does not hide the brace
      {"a\\}b}c}", 0, "}b}c}"},
      {"}", 0, "}"},
      {"a{b}", RTFERR_BRACES, ""},
      {"", RTFERR_BRACES, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RTFReadState rs;
    RTFINITREADSTATE(&rs, c.text, nullptr, nullptr, 0);
    EXPECT_EQ(RTFDISCARDRESTOFBLOCK(&rs), c.result);
    EXPECT_STREQ(rs.pos, c.left);
  }
}

TEST_F(Reader, DefaultHandlingOfEachEvent) {
  RTFReadState rs;
  RTFINITREADSTATE(&rs, "x}y", nullptr, nullptr, 0);
  EXPECT_EQ(RTFDEFREADPROC(&rs, RTFE_END, 0), 0);
  rs.depth = 1;
  EXPECT_EQ(RTFDEFREADPROC(&rs, RTFE_END, 0), RTFERR_BRACES);
  EXPECT_EQ(RTFDEFREADPROC(&rs, RTFE_RTF, 1), 0);
  EXPECT_EQ(rs.flags & RTFF_RTFSEEN, RTFF_RTFSEEN);
  for (int code : {RTFE_COLORTBL, RTFE_FONTTBL, RTFE_SKIPDEST}) {
    rs.pos = rs.start;
    EXPECT_EQ(RTFDEFREADPROC(&rs, static_cast<short>(code), 0), 0);
    EXPECT_STREQ(rs.pos, "}y") << code;
  }
  rs.pos = rs.start;
  for (int code : {RTFE_CHAR, RTFE_BOLD, RTFE_UNKNOWN, RTFE_CHARSET, 23, 99})
    EXPECT_EQ(RTFDEFREADPROC(&rs, static_cast<short>(code), 0), 0) << code;
  EXPECT_EQ(rs.pos, rs.start);
  EXPECT_EQ(RTFDEFREADPROC(nullptr, RTFE_END, 0), 0);
  EXPECT_EQ(RTFNILCALLBACK(&rs, nullptr, nullptr, RTFE_END, 0, nullptr), RTFERR_BRACES);
}

// A text state copy is handed to the callback in every group, one level
// deeper each time, and none is left afterwards.
TEST_F(Reader, EachGroupReadsWithItsOwnCopyOfTheTextState) {
  StateWithTables s;
  EventLog log;
  EXPECT_EQ(ReadLogged("a{b{c}}{d}", log, &s.state), 0);
  EXPECT_EQ(log.deepestState, 3);
  EXPECT_EQ(s.state.parent, nullptr);
}

}  // namespace
