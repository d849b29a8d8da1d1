// WinHelp through the help viewer: a page beside the program opened at its
// topic, the box when there is none, HELP_QUIT, and the log line of each.
#include <windows.h>

#include <w16/help_viewer.h>
#include <w16/testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Resolves symbolic links in the temporary folder's path; a path that cannot be resolved is used
// as it is.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// Points the viewer at a temporary folder and records URLs instead of opening a browser.
// openWorks_ decides what the opener reports, so a test can play a browser that fails.
class WinHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = RealPath(dir_.path());
    // The viewer looks for "Tellurig.html", so the upper-case extension tests the search without
    // case. The URL must then carry the spelling on disk.
    w16::testing::WriteHostFile(folder_ + "/Tellurig.HTML", "<html></html>");
    w16::testing::WriteHostFile(folder_ + "/sub/inner.html", "<html></html>");
    // The opener captures this, so it must not stay installed after the test; TearDown puts the
    // real seams back. The local struct itself may go, since WINHELPSETSEAMS copies it.
    w16::help::Seams seams{folder_, [this](const std::string& url) {
                             urls_.push_back(url);
                             return openWorks_;
                           }};
    WINHELPSETSEAMS(&seams);
  }
  void TearDown() override { WINHELPSETSEAMS(nullptr); }

  // Runs a request, answering a box if one comes up (the step stays unused
  // otherwise).
  BOOL Ask(LPCSTR file, UINT command, DWORD data) {
    boxes_.clear();
    // Queued before WinHelp is called, because the message box is modal and WinHelp would not
    // return until it is answered.
    h.whenIdle(nullptr, [this] {
      HWND box = GetActiveWindow();
      char caption[64] = {};
      GetWindowText(box, caption, sizeof caption);
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {}, text[200] = {};
        GetClassName(c, cls, sizeof cls);
        GetWindowText(c, text, sizeof text);
        // The low bits of the style give the kind of static control. The icon is one too and is
        // left out, so that boxes_ holds just the message.
        bool icon = (GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON;
        if (lstrcmpi(cls, "STATIC") == 0 && !icon)
          boxes_.push_back(std::string(caption) + "|" + text);
      }
      boxOwner_ = GetWindow(box, GW_OWNER);
      // Posted, not sent, so the box handles it after this step has returned.
      PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    BOOL r = WinHelp(frame_, file, command, data);
    return r;
  }

  w16::testing::TempDir dir_;
  w16::testing::Harness h;
  std::string folder_;
  std::vector<std::string> urls_, boxes_;
  bool openWorks_ = true;
  // Declared after h and so created after it, since members are initialised in order of
  // declaration.
  HWND frame_ = CreateWindow("STATIC", "frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
  // Set when a box is answered, so it may be read just after a request that showed one.
  HWND boxOwner_;
};

TEST_F(WinHelpTest, APageBesideTheProgramOpensAtTheTopic) {
  w16::testing::DebugCapture log;
  EXPECT_TRUE(Ask("C:\\PEXAL\\Tellurig.hlp", HELP_CONTEXT, 49153));
  // Holds while the folder's path has no character that the viewer would write as a %XX escape.
  std::string url = "file://" + folder_ + "/Tellurig.HTML#49153";
  EXPECT_EQ(urls_, (std::vector<std::string>{url}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_NE(log.text().find("WinHelp C:\\PEXAL\\Tellurig.hlp command 1 data 49153: opened " + url),
            std::string::npos)
      << log.text();
}

TEST_F(WinHelpTest, WithoutAPageABoxSaysHelpIsNotInstalled) {
  struct Case {
    const char* file;
    DWORD topic;
    bool openWorks;
    std::string box;
  } cases[] = {
      {"Missing.hlp", 3, true, "Help|Help is not installed (topic 3)."},
      {"Tellurig.hlp", 0xFFFFFFFEu, false, "Help|Help is not installed (topic 4294967294)."},
      // Only the name part counts: no folder of the name is searched.
      {"sub\\inner.hlp", 7, true, "Help|Help is not installed (topic 7)."},
      {"..\\..\\etc\\passwd", 8, true, "Help|Help is not installed (topic 8)."},
      {"", 9, true, "Help|Help is not installed (topic 9)."},
  };
  for (const Case& c : cases) {
    openWorks_ = c.openWorks;
    w16::testing::DebugCapture log;
    EXPECT_FALSE(Ask(c.file, HELP_CONTEXT, c.topic)) << c.file;
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.box})) << c.file;
    EXPECT_EQ(boxOwner_, frame_);
    EXPECT_NE(log.text().find(std::string(": not installed")), std::string::npos) << log.text();
  }
}

TEST_F(WinHelpTest, QuitHasNothingToCloseAndOtherCommandsFail) {
  w16::testing::DebugCapture log;
  EXPECT_TRUE(Ask("Tellurig.hlp", HELP_QUIT, 0));
  // Command 3 takes the default branch: it fails without a box, so just the log line tells of it.
  EXPECT_FALSE(Ask("Tellurig.hlp", 3, 0));
  EXPECT_TRUE(urls_.empty());
  EXPECT_TRUE(boxes_.empty());
  auto lines = log.lines();
  std::vector<std::string> help;
  // Other debug output may be captured too, so the comparison is limited to the viewer's own
  // lines.
  for (const auto& l : lines)
    if (l.find("WinHelp") != std::string::npos) help.push_back(l);
  EXPECT_EQ(help, (std::vector<std::string>{
                      "w16: WinHelp Tellurig.hlp command 2 data 0: nothing to close",
                      "w16: WinHelp Tellurig.hlp command 3 data 0: not supported"}));
}

}  // namespace
