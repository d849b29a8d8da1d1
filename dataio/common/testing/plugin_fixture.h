// What the plug-in tests share: a fresh C: drive with C:\DATA and C:\PEXAL,
// the modules of the test loaded as the host loads them, the worksheet
// library started, and a worksheet window on a frame of its own.
#ifndef DATAIO_PLUGIN_FIXTURE_H
#define DATAIO_PLUGIN_FIXTURE_H

#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

namespace dataio::testing {

std::string Caption(HWND w);
std::string Item(HWND dialog, int id);

class PluginTest : public w16::testing::KernelTest {
 protected:
  // Loads TABRIN and then the modules named, in that order.
  void Start(std::vector<const char*> modules);
  void TearDown() override;

  HINSTANCE Module(size_t index) const { return modules_.at(index + 1); }
  HDW Sheet(HWND window) const { return HDW(SendMessage(window, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }
  // A further worksheet window on the frame.
  HWND OpenWorksheetWindow(const char* title, short x);

  w16::testing::Harness h;
  HWND frame_{}, ws_{};

 private:
  std::vector<HINSTANCE> modules_;
};

}  // namespace dataio::testing

#endif  // DATAIO_PLUGIN_FIXTURE_H
