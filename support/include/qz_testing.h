// Test-only access to the support library's per-module state, compiled into
// the test archives (QZ_TESTING) only.
#ifndef QZ_TESTING_H
#define QZ_TESTING_H

#ifdef QZ_TESTING

#include <windows.h>

#include <string>
#include <vector>

namespace qz::testing {

// Forgets the module's state: profile file, diagnostic switches, signalling
// state, the QZStrTok position, the base directory, the message-box
// threshold and instance, the help topic and targets (the hook is removed),
// the display style and wait cursor; and the recorded boxes and beeps below.
void ResetModuleState();

// A box the library asked for: `system` for the plain system box, else the
// library's message box with its level and help topic.
struct BoxCall {
  bool system = false;
  WORD owner = 0;
  std::string caption;
  std::string text;
  WORD level = 0;
  UINT style = 0;
  DWORD helpTopic = 0;
};
const std::vector<BoxCall>& BoxCalls();
// Boxes are recorded and answered without being shown, unless ShowBoxes is
// on: then each is the real system box (answer it through the Harness).
void ShowBoxes(bool show);
// The answer of the boxes not shown; 0 gives each box its default button.
void SetBoxAnswer(int answer);
// The sounds asked for, in order.
const std::vector<UINT>& Beeps();

}  // namespace qz::testing

#endif  // QZ_TESTING
#endif  // QZ_TESTING_H
