// Runs of an operation on the running program's image windows with each
// global allocation failing in turn, and what each run must leave.
#ifndef PEXAL_TESTS_FAULT_RUNS_H
#define PEXAL_TESTS_FAULT_RUNS_H

#include "pexal_fixture.h"

#include <functional>
#include <string>
#include <vector>

// How a run with one failed allocation ended.
enum class Ended { Refused, Done, Partly };

// What such a run left.
struct FaultOutcome {
  unsigned n = 0;
  Ended ended = Ended::Refused;
  size_t shown = 0;        // message boxes
  bool unchanged = false;  // the image's DIBs and palette and the windows as before
  int locks = 0;           // lock counts held after the run
  int leaked = 0;          // blocks alive once the windows are closed
  std::vector<UINT> clipboard;
  std::string seen;  // the messages, for the failure's text
};

class FaultRunTest : public PexalTest {
 protected:
  // Runs the operation on a fresh image from `open` with the nth global
  // allocation failing, n = 1, 2, ... until a run sees no failure (a first
  // run without failures loads what the operation loads once). The
  // operation tells how it ended: refused, done as a whole, or done in
  // part. Every run ends with the image windows closed and the clipboard
  // emptied. Called while the program runs.
  std::vector<FaultOutcome> FailEachAllocation(const std::function<HWND()>& open,
                                               const std::function<Ended(HWND)>& act);

  // The window's display and RGB DIBs and its palette, as bytes.
  static std::vector<BYTE> StateOf(HWND w);
  // Closes every image window without questions and empties the clipboard.
  static void CloseAll();

  // Every failed run: done as a whole, or refused with one message and the
  // image as it was; nothing held or leaked; the clipboard empty or holding
  // the whole set.
  static void ExpectClean(const std::vector<FaultOutcome>& outcomes);
};

#endif  // PEXAL_TESTS_FAULT_RUNS_H
