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

void FormiqTest::AnswerNextBox(std::vector<SeenBox>& seen, const std::string& picture) {
  harness.whenIdle(nullptr, [this, &seen, picture] {
    HWND box = harness.find({.cls = "#32770"});
    SeenBox shown;
    char text[512] = "";
    GetWindowText(box, text, sizeof text);
    shown.caption = text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = "";
      GetClassName(c, cls, sizeof cls);
      if (lstrcmpi(cls, "STATIC") != 0) continue;
      if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON) continue;
      GetWindowText(c, text, sizeof text);
      shown.text = text;
    }
    seen.push_back(shown);
    if (!picture.empty()) {
      UpdateWindow(box);
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
      EXPECT_TRUE(w16::testing::Harness::savePng(harness.windowImage(box), picture));
    }
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
