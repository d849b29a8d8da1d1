// What the library's tests share: a fixture that checks every fast slot is
// free at the end and keeps the boxes shown.
#ifndef PIXOR_FIXTURE_H
#define PIXOR_FIXTURE_H

#include <pixor.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <memory>
#include <string>
#include <vector>

#include "box_log.h"
#include "dib_blocks.h"

class PixorTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The message boxes shown so far, each as "caption: text"; each was
  // answered with OK.
  std::vector<std::string> boxes() const { return log_->boxes(); }
  void clearBoxes() { log_->clear(); }
  // Whether every box shown had an icon.
  bool boxesHadIcons() const { return log_->hadIcons(); }
  w16::testing::Harness& harness() { return *harness_; }

 private:
  std::unique_ptr<w16::testing::Harness> harness_;
  std::unique_ptr<BoxLog> log_;
};

// Opens every image and overlay slot and closes them again: true when all
// were free.
bool AllSlotsFree();

#endif  // PIXOR_FIXTURE_H
