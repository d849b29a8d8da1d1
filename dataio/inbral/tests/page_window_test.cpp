// Pages between page windows and KWB files through the two plug-ins: a page
// saved by OUTBRAL from one window comes back by INBRAL into another over
// the same worksheet, equal object for object and drawn the same.
#include <dwfilter.h>
#include <kwb.h>
#include <lorva.h>
#include <w16/testing.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>
#include <plugin_fixture.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "page_tree.h"

namespace {

namespace fs = std::filesystem;
using dataio::testing::Caption;
using w16::testing::activeDialog;

typedef WORD(WINAPI* PROBE)(LPCSTR);

const HINSTANCE kHost = HINSTANCE(WORD(0x99));
const char kProfile[] = "C:\\PEXAL\\TELLURIX.INI";

class PageWindowPluginTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start({"MUSCROLL.DLL", "INBRAL.DLL", "OUTBRAL.DLL"}, 200, 120);
    inbral_ = Module(1);
    outbral_ = Module(2);
    ASSERT_TRUE(INITPAGE(kHost));
  }
  void TearDown() override {
    duringCall_ = nullptr;
    if (watcher_) DestroyWindow(watcher_);
    for (HWND w : pages_)
      if (IsWindow(w)) CLOSEPAGEWINDOW(w);
    h.runUntilIdle();
    SHUTDOWNPAGE(kHost);
    PluginTest::TearDown();
  }
  // A page window over the worksheet window; both share one title so that
  // their pictures can be compared whole.
  HWND OpenPage(short x) {
    HWND w = OPENPAGEWINDOW(HWND(), "Plot", x, 130, 300, 260, ws_);
    EXPECT_TRUE(w);
    pages_.push_back(w);
    h.runUntilIdle();
    return w;
  }
  static HGLOBAL PageOf(HWND w) { return HGLOBAL(WORD(SendMessage(w, GPM_PAGEHANDLE, 0, 0))); }
  WORD ExportPage(HWND page, const char* file, WORD flags) {
    auto exportPage = Entry<DWEXPORTPAGEPROC>(outbral_, "_EXPORTPAGE");
    WORD r = exportPage(kHost, frame_, page, file, "KWB", kProfile, flags, 0);
    h.runUntilIdle();
    return r;
  }
  WORD ImportPage(HWND page, const char* file, WORD flags) {
    auto importPage = Entry<DWIMPORTPAGEPROC>(inbral_, "_IMPORTPAGE");
    WORD r = importPage(kHost, frame_, page, ws_, 0, file, kProfile, flags, 0);
    h.runUntilIdle();
    return r;
  }
  // A window that, from the progress box's own pump, notes which of the
  // boxes is up and asks the page window's hold count.
  static LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_USER + 4) return DefWindowProc(hwnd, msg, wParam, lParam);
    for (const char* c : {"Reading C:\\DATA\\RUN1.KWB", "Writing C:\\DATA\\RUN2.KWB"})
      if (FindWindow(nullptr, c)) seen_.push_back(c);
    if (HWND page = HWND(WORD(wParam))) {
      during_ = SendMessage(page, GPM_HOLDUPDATE, 1, 1);
      SendMessage(page, GPM_HOLDUPDATE, 0, 1);
    }
    if (duringCall_) std::exchange(duringCall_, nullptr)();
    return 0;
  }
  // Posted before a call: what shows while the call runs.
  void Watch(HWND page = HWND()) {
    if (!watcher_) {
      WNDCLASS wc{};
      wc.lpfnWndProc = &WatchProc;
      wc.lpszClassName = "PageBoxWatch";
      RegisterClass(&wc);
      watcher_ = CreateWindow("PageBoxWatch", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                              nullptr);
    }
    seen_.clear();
    during_ = -1;
    PostMessage(watcher_, WM_USER + 4, WORD(page), 0);
  }

  static inline std::vector<std::string> seen_;
  static inline LRESULT during_ = -1;
  static inline std::function<void()> duringCall_;  // run once from the box's pump
  HWND watcher_{};
  HINSTANCE inbral_{}, outbral_{};
  std::vector<HWND> pages_;
};

TEST_F(PageWindowPluginTest, APageExportedFromOneWindowIsImportedIntoAnotherEqual) {
  HWND first = OpenPage(0);
  ASSERT_TRUE(PageOf(first));
  ASSERT_TRUE(FillRoundTripPage(PageOf(first)));
  h.runUntilIdle();

  // Flags bit 0: no progress box; the write's success is 0 and the file is
  // one INBRAL takes for a page.
  Watch();
  EXPECT_EQ(ExportPage(first, "C:\\DATA\\RUN1.KWB", 1), 0);
  EXPECT_TRUE(seen_.empty());
  ASSERT_TRUE(fs::exists(cDrive() + "/DATA/RUN1.KWB"));
  EXPECT_EQ(Entry<PROBE>(inbral_, "_ISIMPORTABLEPAGE")("C:\\DATA\\RUN1.KWB"), 1);
  EXPECT_EQ(Entry<PROBE>(inbral_, "_ISIMPORTABLEDATA")("C:\\DATA\\RUN1.KWB"), 0);

  // Without bit 0 the save shows its box, and still answers 0.
  Watch();
  EXPECT_EQ(ExportPage(first, "C:\\DATA\\RUN2.KWB", 0), 0);
  EXPECT_EQ(seen_, std::vector<std::string>{"Writing C:\\DATA\\RUN2.KWB"});

  HWND second = OpenPage(310);
  Watch();
  EXPECT_EQ(ImportPage(second, "C:\\DATA\\RUN1.KWB", 0), 0);
  EXPECT_EQ(seen_, std::vector<std::string>{"Reading C:\\DATA\\RUN1.KWB"});
  EXPECT_EQ(WithoutNormalised(PageTree(PageOf(second))), WithoutNormalised(PageTree(PageOf(first))));
  EXPECT_EQ(PageTreeObjects(PageOf(second)), PageTreeObjects(PageOf(first)));

  // Flags bit 2: the same read without a box.
  HWND third = OpenPage(310);
  Watch();
  EXPECT_EQ(ImportPage(third, "C:\\DATA\\RUN1.KWB", 4), 0);
  EXPECT_TRUE(seen_.empty());
  // Compared once both are drawn: drawing a 3D graph lays out its axis
  // titles (angle and extent), which reading the file does not.
  h.advance(1000);
  EXPECT_EQ(PageTree(PageOf(third)), PageTree(PageOf(second)));
  CLOSEPAGEWINDOW(third);
  h.runUntilIdle();

  // Drawn the same, and as the reviewed picture.
  // The pages' held updates run on the update timer.
  h.advance(1000);
  InvalidateRect(first, nullptr, TRUE);
  InvalidateRect(second, nullptr, TRUE);
  h.runUntilIdle();
  const std::vector<uint8_t> original = h.windowImage(first), copy = h.windowImage(second);
  EXPECT_EQ(original, copy);
  std::string why;
  EXPECT_TRUE(w16::testing::Harness::matchesPng(
      copy, std::string(INBRAL_TEST_DATA_DIR) + "/kwb_page_import.png", &why))
      << why;
}

TEST_F(PageWindowPluginTest, AReadIntoAPageWindowHoldsItsUpdatesUntilTheEnd) {
  HWND first = OpenPage(0);
  ASSERT_TRUE(FillRoundTripPage(PageOf(first)));
  ASSERT_EQ(ExportPage(first, "C:\\DATA\\RUN1.KWB", 1), 0);
  HWND second = OpenPage(310);
  h.runUntilIdle();
  // While the box shows, the page window holds its updates: a hold of
  // our own on top leaves the count at two, dropped again at once.
  Watch(second);
  EXPECT_EQ(ImportPage(second, "C:\\DATA\\RUN1.KWB", 0), 0);
  EXPECT_EQ(seen_, std::vector<std::string>{"Reading C:\\DATA\\RUN1.KWB"});
  EXPECT_EQ(during_, 2);
  // After the read its hold is gone and the held update has run: a hold of
  // ours finds nothing pending on the page.
  EXPECT_EQ(SendMessage(second, GPM_HOLDUPDATE, 1, 1), 0);
  SendMessage(second, GPM_HOLDUPDATE, 0, 1);
}

TEST_F(PageWindowPluginTest, ASecondPageExportWhileOneRunsIsRefusedWithItsBox) {
  HWND first = OpenPage(0);
  ASSERT_TRUE(FillRoundTripPage(PageOf(first)));
  h.runUntilIdle();
  auto exportPage = Entry<DWEXPORTPAGEPROC>(outbral_, "_EXPORTPAGE");
  WORD second = 0;
  duringCall_ = [&] {
    AnswerBox("Export Data");
    second = exportPage(kHost, frame_, first, "C:\\DATA\\RUN3.KWB", "KWB", kProfile, 1, 0);
  };
  Watch();
  EXPECT_EQ(ExportPage(first, "C:\\DATA\\RUN2.KWB", 0), 0) << "the running save goes on";
  EXPECT_EQ(seen_, std::vector<std::string>{"Writing C:\\DATA\\RUN2.KWB"});
  EXPECT_EQ(second, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Export Spreadsheet DLL is busy. Please Wait and try again"});
  EXPECT_FALSE(fs::exists(cDrive() + "/DATA/RUN3.KWB"));
  // The flag is the running save's only: once it ends, a save runs again.
  EXPECT_EQ(ExportPage(first, "C:\\DATA\\RUN3.KWB", 1), 0);
  EXPECT_TRUE(fs::exists(cDrive() + "/DATA/RUN3.KWB"));
}

}  // namespace
