// Cancels a progress box from inside the pass that shows it, as its Cancel
// button would, for tests of what a cancelled pass leaves.
#ifndef PEXAL_TESTS_PROGRESS_CANCELLER_H
#define PEXAL_TESTS_PROGRESS_CANCELLER_H

#include <windows.h>

#include <functional>
#include <string>

// A message posted by arm() is dispatched by the next message pump, which
// must be a progress box's: post the command that starts the pass first,
// then arm. The first box whose text starts with `text` (any box when it is
// empty) is cancelled there; a box that does not match hands the message on
// when it closes, to the pump of the box after it. One at a time.
class ProgressCanceller {
 public:
  explicit ProgressCanceller(std::string text = {});
  // The matching box is cancelled at the first of its pumps at which `when`
  // holds, so that a pass can be stopped part way: `when` is asked once a
  // pump. Meanwhile a quit message rides in the queue to end each pump after
  // the look; it is taken back when the box is cancelled or goes.
  ProgressCanceller(std::string text, std::function<bool()> when);
  ~ProgressCanceller();
  void arm();
  ProgressCanceller(const ProgressCanceller&) = delete;
  ProgressCanceller& operator=(const ProgressCanceller&) = delete;

  // Whether a box was cancelled, and its text then.
  bool done() const;
  const std::string& text() const;
};

#endif  // PEXAL_TESTS_PROGRESS_CANCELLER_H
