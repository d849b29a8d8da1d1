// A worksheet window with the steps that drive its dialogs: act once a
// dialog is up, answer its message boxes, and save how it looks.
#ifndef TABRIN_TESTS_DIALOG_FIXTURE_H
#define TABRIN_TESTS_DIALOG_FIXTURE_H

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string TextOf(HWND w) {
  char text[300] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

class DialogFixture : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Sheet");
    ASSERT_TRUE(ws);
    hdw = static_cast<HDW>(Send(ws, DWM_MATRIXHANDLE));
  }
  // A step run once the dialog whose caption begins with the text and the
  // window's caption is up (or, without the window, is the text).
  void OnDialog(const std::string& caption, std::function<void(HWND)> action,
                bool withWindow = true) {
    harness.whenIdle(
        [this, caption, withWindow] {
          HWND d = harness.activeDialog();
          return d &&
                 (withWindow ? TextOf(d).rfind(caption + " - ", 0) == 0 : TextOf(d) == caption);
        },
        [this, action] { action(harness.activeDialog()); });
  }
  // Answers the message box with that caption, keeping its text.
  void OnBox(const std::string& caption, std::string* text) {
    harness.whenIdle(
        [this, caption] {
          HWND d = harness.activeDialog();
          return d && TextOf(d) == caption;
        },
        [this, text] {
          HWND box = harness.activeDialog();
          if (text) *text = BoxText(box);
          // Answered at once, so that a later step for the same caption
          // waits for the next box.
          PostMessage(box, WM_COMMAND, IDOK, 0);
        });
  }
  static std::string BoxText(HWND box) {
    std::string said;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16] = "";
      GetClassName(c, cls, sizeof cls);
      if (lstrcmpi(cls, "STATIC") == 0 && !TextOf(c).empty()) said = TextOf(c);
    }
    return said;
  }
  void Put(WORD column, WORD row, const char* text) {
    Send(ws, DWM_SELECTCELL, MAKELONG(column, row));
    Send(ws, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>(text));
  }
  std::string CellText(WORD column, WORD row) {
    char text[64] = "";
    Send(ws, DWM_SELECTCELL, MAKELONG(column, row));
    Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::string Title(WORD column) {
    char title[16] = "";
    DWGETCOLUMNTITLE(hdw, column, title);
    return title;
  }
  // Saves the dialog as it looks, for review.
  void Shot(HWND d, const char* name) {
    UpdateWindow(d);
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
    EXPECT_TRUE(w16::testing::Harness::savePng(harness.windowImage(d),
                                               std::string(TABRIN_SCREENSHOT_DIR) + "/" + name));
  }
  int DialogOkNotes(WORD value) {
    int n = 0;
    for (const Heard& h : heard_)
      if (h.kind == 'm' && h.low == 0x0D0E && h.high == value) ++n;
    return n;
  }

  HWND ws;
  HDW hdw = 0;
};

#endif  // TABRIN_TESTS_DIALOG_FIXTURE_H
