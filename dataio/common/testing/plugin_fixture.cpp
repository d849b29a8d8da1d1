/*
 * Runs import plug-ins against a live worksheet window. Start has to come first, because
 * ImportData and FileRequest use the frame and worksheet window it leaves in frame_ and ws_.
 * OnDialog, ChooseInOpenDialog and AnswerBox only queue a step that waits for its caption, so a
 * test queues them before the call that brings up the dialog. TearDown undoes Start, windows first
 * and modules last.
 */
#include "plugin_fixture.h"

#include <dwfilter.h>
#include <w16/testing/common_dialogs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

void PluginTest::Start(std::vector<const char*> modules, short width, short height) {
  std::filesystem::create_directories(cDrive() + "/DATA");
  std::filesystem::create_directories(cDrive() + "/PEXAL");
  // TABRIN takes slot 0 of modules_, and Module adds 1 to skip it, so Module(0) is the first
  // module the test named.
  modules.insert(modules.begin(), "TABRIN.DLL");
  for (const char* m : modules) {
    HINSTANCE module = LoadLibrary(m);
    // LoadLibrary reports failure as a value below 32, not only as zero.
    ASSERT_GE(WORD(module), 32) << m;
    modules_.push_back(module);
  }
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  frame_ = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ws_ = OpenWorksheetWindow("Data", 0, width, height);
  ASSERT_TRUE(ws_);
  h.runUntilIdle();
}

HWND PluginTest::OpenWorksheetWindow(const char* title, short x, short width, short height) {
  return OPENDATAWSWINDOWEXTRA(HWND(), title, x, 0, width, height, frame_, 0);
}

WORD PluginTest::ImportData(HINSTANCE module, const char* file, DWORD flags, WORD column, WORD row,
                            HWND owner) {
  auto import = Entry<DWIMPORTDATAPROC>(module, "_IMPORTDATA");
  const WORD r = import(HINSTANCE(WORD(0x99)), owner ? owner : frame_, ws_, column, row, file,
                        "C:\\PEXAL\\TELLURIX.INI", flags, DWF_HELPTOPIC);
  h.runUntilIdle();
  return r;
}

void PluginTest::OnDialog(const std::string& caption, std::function<void(HWND)> act) {
  using w16::testing::activeDialog;
  // Searching back from position 0 can match only at the start, so this is a prefix test, while
  // the other two steps compare the whole caption.
  h.whenIdle([caption] { return Caption(activeDialog()).rfind(caption, 0) == 0; },
             [act] { act(activeDialog()); });
}

DataWorksheetFileRequest PluginTest::FileRequest(HWND window, WORD showDialog) const {
  DataWorksheetFileRequest r{};
  r.startupDir = "C:\\PEXAL";
  r.profileName = "TELLURIX.INI";
  r.owner = frame_;
  r.reportErrors = 1;
  r.showDialog = showDialog;
  r.worksheetWindow = window;
  return r;
}

void PluginTest::ChooseInOpenDialog(const std::string& file) {
  using w16::testing::activeDialog;
  h.whenIdle([] { return Caption(activeDialog()) == "Open Data Worksheet"; },
             [file] { w16::testing::chooseFile(file, 1); });
}

void PluginTest::AnswerBox(const std::string& caption) {
  using w16::testing::activeDialog;
  h.whenIdle([caption] { return Caption(activeDialog()) == caption; },
             [this] {
               boxes_.push_back(h.messageBoxText());
               h.answerMessageBox(IDOK);
             });
}

void PluginTest::TearDown() {
  if (IsWindow(frame_)) DestroyWindow(frame_);
  h.runUntilIdle();
  // Repeated until it returns zero, and before the modules are freed, since the function lives in
  // one of them.
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) FreeLibrary(*it);
  KernelTest::TearDown();
}

// The limit is set in a child so that the test process keeps its own. _exit skips the exit
// handlers inherited from the parent. Only the low 8 bits of the step's result come back: 256
// would read as 0.
int PluginTest::WithWritesCutAt(long bytes, const std::function<int()>& step) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(step());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> PluginTest::DataListing() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(cDrive() + "/DATA"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dataio::testing
