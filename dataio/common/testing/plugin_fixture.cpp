#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dataio::testing {

std::string Caption(HWND w) {
  char text[300] = "";
  if (w) GetWindowText(w, text, sizeof text);
  return text;
}

std::string Item(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void PluginTest::Start(std::vector<const char*> modules) {
  std::filesystem::create_directories(cDrive() + "/DATA");
  std::filesystem::create_directories(cDrive() + "/PEXAL");
  modules.insert(modules.begin(), "TABRIN.DLL");
  for (const char* m : modules) {
    HINSTANCE module = LoadLibrary(m);
    ASSERT_GE(WORD(module), 32) << m;
    modules_.push_back(module);
  }
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  frame_ = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ws_ = OpenWorksheetWindow("Data", 0);
  ASSERT_TRUE(ws_);
  h.runUntilIdle();
}

HWND PluginTest::OpenWorksheetWindow(const char* title, short x) {
  return OPENDATAWSWINDOWEXTRA(HWND(), title, x, 0, 300, 200, frame_, 0);
}

void PluginTest::TearDown() {
  if (IsWindow(frame_)) DestroyWindow(frame_);
  h.runUntilIdle();
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) FreeLibrary(*it);
  KernelTest::TearDown();
}

}  // namespace dataio::testing
