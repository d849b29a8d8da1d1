// Page windows on the headless screen: the worksheet library started, a
// test frame with an MDI client, a data worksheet window in it whose notify
// window is the frame, and the page library loaded from the LORVA module
// this program links.
#ifndef LORVA_PAGE_FIXTURE_H
#define LORVA_PAGE_FIXTURE_H

#include <gp_model.h>
#include <gp_render.h>
#include <qz_testing.h>
#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <string>
#include <vector>

#include "../src/testing_seams.h"
#include "test_types.h"

// A message a test window was sent.
struct Heard {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class PageLibraryTest : public w16::testing::KernelTest {
 public:
  static std::vector<Heard>& heard();

 protected:
  void SetUp() override;
  void TearDown() override;

  // The client instance of the frame and its MDI client.
  static HINSTANCE Client() { return HINSTANCE(WORD(0x55)); }
  HWND OpenPage(const char* title = "Plot 1", bool mdi = true);
  HWND OpenWorksheet(const char* title);
  HGLOBAL PageOf(HWND page) const;
  LPGPPAGEVIEW View(HWND page) const { return GPGetPageViewRecord(page); }
  static HDW Matrix(HWND ws);
  static std::string Text(HWND w);
  // A window of a class that writes down every message it is sent from
  // the update message on (and WM_PARENTNOTIFY).
  HWND Listener();
  // Updates of the page drawn since the log was cleared.
  static int Updates(HGLOBAL page);
  // The page's children in list order.
  static std::vector<WORD> Children(HGLOBAL page);
  const std::vector<qz::testing::BoxCall>& boxes() const { return qz::testing::BoxCalls(); }

  w16::testing::Harness harness;
  HINSTANCE lorva{};
  HWND frame{};
  HWND client{};
  HWND ws{};
};

// The same with the library started by the frame's instance.
class PageWindowTest : public PageLibraryTest {
 protected:
  void SetUp() override;
};

#endif  // LORVA_PAGE_FIXTURE_H
