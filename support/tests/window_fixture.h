// Tests with real windows and boxes on the headless screen: a Harness, the
// strings-and-dialogs module QZSTRS, and boxes shown for real.
#ifndef QZ_WINDOW_FIXTURE_H
#define QZ_WINDOW_FIXTURE_H

#include "support_fixture.h"

#include <w16/testing/harness.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>


// What a message box showed.
struct ShownBox {
  HWND window;
  std::string caption;
  std::string text;
  bool icon = false;
  std::vector<int> buttons;
  DWORD topic = 0;
  unsigned beeps = 0;
};

class WindowTest : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    // The test modules first, then the deliverables' folder (printer drivers).
    std::string path = QZ_TEST_MODULE_DIR;
    if (const char* more = getenv("PEXAL_MODULE_PATH");
        more && path != more && std::string(more).find(path + ":") != 0)
      path += std::string(":") + more;
    setenv("PEXAL_MODULE_PATH", path.c_str(), 1);
    h = std::make_unique<w16::testing::Harness>();
    strings = LoadLibrary("QZSTRS");
    ASSERT_GE(static_cast<WORD>(strings), 32);
    qz::testing::ShowBoxes(true);
  }
  void TearDown() override {
    qz::testing::ResetModuleState();
    h.reset();
    FreeLibrary(strings);
    SupportTest::TearDown();
  }

  // The message box up now (the last dialog window made), or 0.
  HWND Box() const {
    auto all = h->findAll({.cls = "#32770"});
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (GetDlgItem(*it, 0xFFFE)) return *it;
    return HWND();
  }
  static ShownBox Read(HWND box, unsigned beeps) {
    ShownBox b;
    b.window = box;
    b.caption = Text(box);
    b.text = Text(GetDlgItem(box, 0xFFFE));
    b.icon = static_cast<bool>(GetDlgItem(box, 0xFFFF));
    for (int id = IDOK; id <= IDNO; ++id)
      if (GetDlgItem(box, id)) b.buttons.push_back(id);
    b.topic = QZSetHelpTopic(QZ_HELP_QUERY);
    b.beeps = beeps;
    return b;
  }
  // Answers the next message box with the button, noting what it showed.
  void Answer(int button, std::vector<ShownBox>* seen = nullptr) {
    h->whenIdle([this] { return static_cast<bool>(Box()); },
                [this, button, seen] {
                  HWND box = Box();
                  if (seen) seen->push_back(Read(box, h->beeps()));
                  PostMessage(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
                });
  }
  static std::string Text(HWND hwnd) {
    char text[2048] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }
  // A plain top-level window of the strings module, whose instance string
  // ids of its boxes come from.
  HWND Frame(LPCSTR title = "Frame") {
    WNDCLASS wc = {};
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = strings;
    wc.cbWndExtra = 12;
    wc.lpszClassName = "QzTestFrame";
    RegisterClass(&wc);  // fails, harmlessly, when it is registered already
    HWND w = CreateWindow("QzTestFrame", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                          HWND(), HMENU(), strings, nullptr);
    h->runUntilIdle();
    return w;
  }

  std::unique_ptr<w16::testing::Harness> h;
  HINSTANCE strings;
};

#endif  // QZ_WINDOW_FIXTURE_H
