// Reading texts for the tests: a callback that writes each event it sees as
// a short text, and a text state that holds both tables.
#ifndef TEXLO_TESTS_TEXLO_FIXTURE_H
#define TEXLO_TESTS_TEXLO_FIXTURE_H

#include <texlo.h>
#include <w16/testing.h>

#include <memcheck.h>

#include <string>

// The events of a read, one after the other: a plain character as itself,
// "{" and "}" for the groups, "$" for the end, and every other event as
// "<name param>".
struct EventLog {
  std::string events;
  // The event whose callback answers stopResult instead of going on.
  short stopCode = -1;
  short stopResult = 0;
  // The deepest text state the callback was handed (0 for none).
  int deepestState = 0;
};

// The recording callback; after recording it does the default handling.
short CALLBACK RecordEvent(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts, short code,
                           LONG param, LPVOID userData);

// Reads the text with RecordEvent into the log and returns the result.
short ReadLogged(const char* text, EventLog& log, RTFTextState* ts = nullptr, short flag = 0);

// A text state with its own cleared font and colour tables.
struct StateWithTables {
  StateWithTables();
  RTFFontTable fonts;
  RTFColorTable colors;
  RTFTextState state;
};

class TexloTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Blocks of the memory checker allocated since SetUp and still live.
  unsigned LiveBlocks() const { return MCREPORTLEAKS(mark_); }

 private:
  DWORD mark_ = 0;
};

#endif  // TEXLO_TESTS_TEXLO_FIXTURE_H
