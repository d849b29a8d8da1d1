// What the plug-in tests share: a fresh C: drive with C:\DATA and C:\PEXAL,
// the modules of the test loaded as the host loads them, the worksheet
// library started, and a worksheet window on a frame of its own; the host's
// call of an import entry, and the steps that answer its dialogs and boxes.
#ifndef DATAIO_PLUGIN_FIXTURE_H
#define DATAIO_PLUGIN_FIXTURE_H

#include <tabrin.h>
#include <tabrio.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>
#include <vector>

namespace dataio::testing {

std::string Caption(HWND w);
std::string Item(HWND dialog, int id);

class PluginTest : public w16::testing::KernelTest {
 protected:
  // Loads TABRIN and then the modules named, in that order; the data
  // window is width x height.
  void Start(std::vector<const char*> modules, short width = 300, short height = 200);
  void TearDown() override;

  HINSTANCE Module(size_t index) const { return modules_.at(index + 1); }
  HDW Sheet(HWND window) const { return HDW(SendMessage(window, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }
  // A further worksheet window on the frame.
  HWND OpenWorksheetWindow(const char* title, short x, short width = 300, short height = 200);

  template <class F>
  static F Entry(HINSTANCE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
  // The module's _IMPORTDATA called as the host calls it, into the data
  // window from the frame (or the owner given), with the host's profile;
  // then runs until idle.
  WORD ImportData(HINSTANCE module, const char* file, DWORD flags, WORD column, WORD row,
                  HWND owner = HWND());
  // The next dialog whose caption starts with that caption: the step looks,
  // then acts.
  void OnDialog(const std::string& caption, std::function<void(HWND)> act);
  // Answers the next box of that caption (without one, the plug-in's own
  // boxCaption_) with OK, keeping its text in boxes_.
  void AnswerBox(const std::string& caption);
  void AnswerBox() { AnswerBox(boxCaption_); }
  // Runs the step in a forked child whose files may not grow past that
  // many bytes (a write beyond it fails instead of raising a signal);
  // the child's exit code, or -1 when it did not exit.
  static int WithWritesCutAt(long bytes, const std::function<int()>& step);
  // The sorted names in C:\\DATA.
  std::vector<std::string> DataListing() const;

  // A request to the worksheet file library as the program makes it: its
  // start-up directory and profile, the frame for owner, errors reported,
  // the file dialog shown or not, for that worksheet window.
  DataWorksheetFileRequest FileRequest(HWND window, WORD showDialog) const;
  // Chooses the file in the next "Open Data Worksheet" dialog.
  void ChooseInOpenDialog(const std::string& file);

  w16::testing::Harness h;
  HWND frame_{}, ws_{};
  std::vector<std::string> boxes_;
  std::string boxCaption_;

 private:
  std::vector<HINSTANCE> modules_;
};

}  // namespace dataio::testing

#endif  // DATAIO_PLUGIN_FIXTURE_H
