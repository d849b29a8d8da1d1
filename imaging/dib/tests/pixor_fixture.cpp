/*
 * Sets up and tears down the shared fixture, and probes the fast slots by opening them all and
 * expecting their numbers in order from 1. TearDown probes while the harness still exists, then
 * drops the log before the harness it was built on.
 */
#include "pixor_fixture.h"

void PixorTest::SetUp() {
  KernelTest::SetUp();
  harness_ = std::make_unique<w16::testing::Harness>();
  log_ = std::make_unique<BoxLog>(*harness_);
}

void PixorTest::TearDown() {
  EXPECT_TRUE(AllSlotsFree()) << "a test left a fast slot open";
  log_.reset();
  harness_.reset();
  KernelTest::TearDown();
}

bool AllSlotsFree() {
  DibSpec image;
  DibSpec overlay;
  overlay.bits = 1;
  HGLOBAL hImage = MakeDib(image);
  HGLOBAL hOverlay = MakeDib(overlay);
  bool free = true;
  short err = 0;
  std::vector<short> opened;
  for (short i = 1; i <= FAST_IMAGE_SLOTS; ++i) {
    short s = OPENFASTIMAGE(hImage, "r", &err);
    // A failed open gives 0, which must not be passed to the close loop.
    if (s) opened.push_back(s);
    free = free && s == i;
  }
  for (short s : opened) CLOSEFASTIMAGE(s);
  opened.clear();
  for (short i = 1; i <= FAST_OVERLAY_SLOTS; ++i) {
    short s = OPENFASTOVERLAY(hOverlay, "r", &err);
    if (s) opened.push_back(s);
    free = free && s == i;
  }
  for (short s : opened) CLOSEFASTOVERLAY(s);
  free = free && LockCount(hImage) == 0 && LockCount(hOverlay) == 0;
  GlobalFree(hImage);
  GlobalFree(hOverlay);
  return free;
}
