// What the common dialog tests share: a folder tree on a temporary drive,
// a harness, and readers of the running dialog's controls and boxes.
#ifndef W16_TESTS_COMMDLG_FIXTURE_H
#define W16_TESTS_COMMDLG_FIXTURE_H

#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>
#include <w16/dos.h>
#include <w16/testing.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace cdlgtest {

// Puts a small tree of six files under Work on the C drive, makes it the current DOS folder before
// a test body runs, and reads controls, captions and message boxes out of a dialog that is still
// up. The dialog calls are modal, so a test first queues steps on h with whenIdle and then makes
// the call, whose message loop runs them. The tree has two names: host_ for writing the files and
// dos_ for the paths given to the dialogs. Lower brings expected paths to the lower case the
// dialogs use.
inline std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

class CommDlgTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    host_ = RealPath(cDrive()) + "/Work";
    for (const char* f : {"A.BMP", "b.tif", "c.txt", "Sub/d.bmp", "Sub/e.txt", "Other/f.bmp"})
      w16::testing::WriteHostFile(host_ + "/" + f, "x");
    dos_ = w16::dos::FromHost(host_).value_or("");
    ASSERT_FALSE(dos_.empty());
    // Drives are numbered from 1: 'C' | 0x20 is 'c', and 'c' - 'a' + 1 gives 3. A DOS change of
    // directory leaves the current drive alone, so the drive is set as well.
    ASSERT_TRUE(w16::dos::SetCurrentDrive((dos_[0] | 0x20) - 'a' + 1));
    ASSERT_EQ(w16::dos::ChangeDirectory(dos_), 0);
  }
  void TearDown() override { KernelTest::TearDown(); }

  // The tree's DOS path ("C:\Work"), and below it.
  const std::string& Dos() const { return dos_; }
  std::string Dos(const std::string& rest) const { return dos_ + "\\" + rest; }
  const std::string& Host() const { return host_; }

  // LB_GETTEXT is given no buffer size, so an item has to fit in 300 bytes with its closing zero.
  // An empty list gives an empty vector.
  static std::vector<std::string> ListItems(HWND dlg, int id) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(dlg, id);
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[300] = {};
      SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  static std::vector<std::string> ComboItems(HWND dlg, int id) {
    std::vector<std::string> out;
    HWND combo = GetDlgItem(dlg, id);
    LRESULT n = SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[300] = {};
      SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  static std::string Text(HWND dlg, int id) {
    char buf[300] = {};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
  }
  // The text of the message box that is up, and its caption.
  static std::string BoxText(HWND box) {
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = {};
      GetClassName(c, cls, sizeof cls);
      // The box's picture is a STATIC too; the low four style bits tell it from the text.
      if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON) {
        char buf[600] = {};
        GetWindowText(c, buf, sizeof buf);
        return buf;
      }
    }
    return "<none>";
  }
  static std::string Caption(HWND w) {
    char buf[200] = {};
    GetWindowText(w, buf, sizeof buf);
    return buf;
  }
  // Answers the box that is up with a button, noting its text.
  void AnswerBox(std::vector<std::string>& texts, int answer = IDOK) {
    // `texts` is held by reference until the step runs, so it must outlive the dialog call.
    h.whenIdle(nullptr, [&texts, answer] {
      HWND box = GetActiveWindow();
      texts.push_back(BoxText(box));
      PostMessage(box, WM_COMMAND, WPARAM(answer), MAKELONG(WORD(GetDlgItem(box, answer)), 0));
    });
  }

  // The structure borrows `file` and dos_, so both must outlive the call it is passed to. Filters
  // count from 1: 1 is the images, 2 the text files, 3 everything.
  OPENFILENAME Ofn(char* file, DWORD size, DWORD flags) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Images (*.bmp;*.tif)\0*.BMP;*.TIF\0Text\0*.txt\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    ofn.lpstrInitialDir = dos_.c_str();
    ofn.Flags = flags;
    return ofn;
  }

  w16::testing::Harness h;
  std::string host_, dos_;
};

}  // namespace cdlgtest

#endif  // W16_TESTS_COMMDLG_FIXTURE_H
