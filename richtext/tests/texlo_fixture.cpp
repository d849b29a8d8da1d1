/*
 * Turns a read into one short string that a test can compare. ReadLogged gives the read state
 * RecordEvent and the log; the reader calls back with its events, and the callback logs an event
 * before passing it to the default handling. StateWithTables supplies a state for reads that fill
 * tables, and TexloTest checks that no block made since SetUp is still live.
 */
#include "texlo_fixture.h"

#include <cstdio>

namespace {

const char* EventName(short code) {
  switch (code) {
    case RTFE_RTF: return "rtf";
    case RTFE_COLORTBL: return "colortbl";
    case RTFE_RED: return "red";
    case RTFE_BLUE: return "blue";
    case RTFE_GREEN: return "green";
    case RTFE_CF: return "cf";
    case RTFE_CB: return "cb";
    case RTFE_PAR: return "par";
    case RTFE_BOLD: return "b";
    case RTFE_ITALIC: return "i";
    case RTFE_UP: return "up";
    case RTFE_DOWN: return "dn";
    case RTFE_FONTTBL: return "fonttbl";
    case RTFE_FONT: return "f";
    case RTFE_FAMILY: return "family";
    case RTFE_FONTSIZE: return "fs";
    case RTFE_ANSI: return "ansi";
    case RTFE_SKIPDEST: return "skip";
    case RTFE_CHARSET: return "charset";
    case RTFE_UNKNOWN: return "?";
    case RTFE_UNDERLINE: return "ul";
    default: return "code";
  }
}

// Counts the state itself and its parents: null gives 0, a state pushed once from a root gives 2.
int StateDepth(const RTFTextState* ts) {
  int depth = 0;
  for (; ts; ts = ts->parent) ++depth;
  return depth;
}

}  // namespace

short CALLBACK RecordEvent(RTFReadState* rs, RTFOutputState*, RTFTextState* ts, short code,
                           LONG param, LPVOID userData) {
  auto* log = static_cast<EventLog*>(userData);
  switch (code) {
    case RTFE_CHAR:
      log->events += static_cast<char>(param);
      break;
    case RTFE_BEGINGROUP:
      log->events += '{';
      break;
    case RTFE_ENDGROUP:
      log->events += '}';
      break;
    case RTFE_END:
      log->events += '$';
      break;
    default: {
      char item[40];
      // The longest name has 8 letters and a 32-bit number at most 11 characters, so an item needs
      // 22 at most.
      std::snprintf(item, sizeof item, "<%s %ld>", EventName(code), static_cast<long>(param));
      log->events += item;
    }
  }
  if (StateDepth(ts) > log->deepestState) log->deepestState = StateDepth(ts);
  // The stop event is already logged here, but its default handling is skipped.
  if (code == log->stopCode) return log->stopResult;
  return RTFDEFREADPROC(rs, code, param);
}

short ReadLogged(const char* text, EventLog& log, RTFTextState* ts, short flag) {
  RTFReadState rs;
  RTFINITREADSTATE(&rs, text, RecordEvent, &log, flag);
  return RTFREAD(&rs, nullptr, ts);
}

StateWithTables::StateWithTables() {
  RTFCLEARFONTTABLE(&fonts);
  RTFCLEARCOLORTABLE(&colors);
  // The reset clears the table pointers too, so it has to come before they are set.
  RTFRESETTEXTSTATE(&state);
  RTFSETTEXTSTATEFONTTABLE(&state, &fonts);
  RTFSETTEXTSTATECOLORTABLE(&state, &colors);
}

void TexloTest::SetUp() {
  KernelTest::SetUp();
  mark_ = MCCHECKPOINT();
}

void TexloTest::TearDown() {
  EXPECT_EQ(LiveBlocks(), 0u) << "every block the test's reads made is freed";
  KernelTest::TearDown();
}
