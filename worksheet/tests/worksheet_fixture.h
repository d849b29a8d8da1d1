// A started library with an observer that records every broadcast, and
// small helpers for cells.
#ifndef TABRIN_TESTS_WORKSHEET_FIXTURE_H
#define TABRIN_TESTS_WORKSHEET_FIXTURE_H

#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

#include "cell_values.h"

struct Broadcast {
  HDW hdw;
  WORD code;
  WORD value;
  WORD low;
  WORD high;
  bool operator==(const Broadcast&) const = default;
};

// What a message box showed: its caption, its text and whether it had an
// icon.
struct SeenBox {
  std::string caption;
  std::string text;
  bool icon = false;
  bool operator==(const SeenBox&) const = default;
};
// Answers the next message box the harness's loop waits in with OK, after
// noting what it showed.
void AnswerNextBox(w16::testing::Harness& harness, std::vector<SeenBox>& seen);

// "5", "abc", "" (blank), "--" (missing), "??" (anything else).
std::string Show(const DWCell& cell);

class WorksheetTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a worksheet with 8 reserved rows unless told otherwise.
  HDW Open(const char* name, WORD user = 1, WORD flags = 0, WORD reserved = 8);
  // The user cells of a column as texts.
  std::vector<std::string> Column(HDW hdw, WORD column);
  // Writes the numbers from user row 0.
  void PutNumbers(HDW hdw, WORD column, std::vector<int> values);

  // Every broadcast since the last call, and only those of a code.
  std::vector<Broadcast> TakeBroadcasts();
  std::vector<Broadcast> TakeBroadcasts(WORD code);

  static LRESULT Observe(HDW hdw, WORD code, WORD value, LPARAM range);
  static std::vector<Broadcast> broadcasts_;
  // The observer's answer to DWN_INSERTMODECHANGED.
  static LRESULT veto_;
  // Called by the observer after recording, when set.
  static void (*onBroadcast_)(const Broadcast&);
};

#endif  // TABRIN_TESTS_WORKSHEET_FIXTURE_H
