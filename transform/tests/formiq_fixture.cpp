/*
 * Brings up the worksheet library and fresh transform library state around each test, and on the
 * way down closes the contexts still open before it resets that state and stops the worksheet
 * library. Between the two, tests open contexts through OpenSelected and wrap calls that put up a
 * message box in ShowsBox.
 */
#include "formiq_fixture.h"

#include <cstdlib>

void FormiqTest::SetUp() {
  KernelTest::SetUp();
  setenv("PEXAL_MODULE_PATH", FORMIQ_BIN_DIR ":" FORMIQ_TEST_MODULE_DIR, 1);
  formiq::testing::ResetLibrary();
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
}

void FormiqTest::TearDown() {
  for (EVContext& slot : formiq::State().slots)
    if (slot.id) EVCLOSETFCONTEXT(slot.id, 0);
  harness.runUntilIdle();
  formiq::testing::ResetLibrary();
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  KernelTest::TearDown();
}

WORD FormiqTest::OpenSelected(WORD owner) {
  short id = 0;
  EXPECT_EQ(EVOPENTFCONTEXT(&id, owner, 0), 0);
  EXPECT_EQ(EVSETTFCONTEXT(HWND(), static_cast<WORD>(id)), 0);
  return static_cast<WORD>(id);
}

SeenBox FormiqTest::ShowsBox(const std::function<void()>& call, const std::string& picture) {
  SeenBox shown;
  bool appeared = false;
  // The answer is queued before the call is made, because a modal box keeps the call from
  // returning until somebody presses its button.
  harness.whenIdle(nullptr, [&] {
    HWND box = harness.activeDialog();
    char caption[256] = "";
    GetWindowText(box, caption, sizeof caption);
    shown.caption = caption;
    appeared = true;
    if (!picture.empty()) {
      UpdateWindow(box);
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
      EXPECT_TRUE(w16::testing::Harness::savePng(harness.windowImage(box), picture));
    }
    harness.answerMessageBox(IDOK);
  });
  call();
  EXPECT_TRUE(appeared) << "no box was shown";
  if (appeared) shown.text = harness.messageBoxText();
  return shown;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
