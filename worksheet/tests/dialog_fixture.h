// A worksheet window with the steps that drive its dialogs: act once a
// dialog is up, answer its message boxes, see where F1 goes, and save how a
// dialog looks.
#ifndef TABRIN_TESTS_DIALOG_FIXTURE_H
#define TABRIN_TESTS_DIALOG_FIXTURE_H

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class DialogFixture : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string Text(HWND w);

  // A step run once the dialog with that caption followed by the window's
  // is up (or, without the window, with that caption alone).
  void OnDialog(const std::string& caption, std::function<void(HWND)> action,
                bool withWindow = true);

  // What a message box showed while it was up.
  struct Box {
    std::string text;
    bool icon = false;
    DWORD topic = 0;             // the help topic then
    bool dialogVisible = false;  // the dialog beneath it
  };
  // Answers the message box with that caption, noting what it showed.
  void OnBox(const std::string& caption, Box* seen);
  void OnBox(const std::string& caption, std::string* text);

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
  void Select(WORD c1, WORD r1, WORD c2, WORD r2) {
    Send(ws, DWM_SELECTCELL, MAKELONG(c1, r1));
    Send(ws, DWM_STRETCHSELECTION, MAKELONG(c2, r2));
  }
  std::string Title(WORD column) {
    char title[16] = "";
    DWGETCOLUMNTITLE(hdw, column, title);
    return title;
  }
  // How many times the owner heard OK pressed in the dialog of that command.
  int DialogOkNotes(WORD value);
  // Saves the dialog as it looks, for review.
  void Shot(HWND d, const char* name);

  // What the help target heard.
  struct HelpCall {
    WPARAM command;
    DWORD topic;
  };
  // Makes a window the help target for F1 in dialogs, recording what it
  // hears in helpCalls_; what the support library's install gave. Until the
  // test releases it with QZReleaseHelpHook.
  UINT HelpTarget(UINT command);
  // F1 pressed and released where the keyboard is.
  static void PressF1();

  HWND ws;
  HDW hdw = 0;
  static std::vector<HelpCall> helpCalls_;

 private:
  void AnswerBox(const std::string& caption, std::function<void(const Box&)> note);
  static LRESULT CALLBACK HelpTargetProc(HWND, UINT, WPARAM, LPARAM);

  HWND helpTarget_ = HWND();
  HHOOK ownHook_ = HHOOK();
};

#endif  // TABRIN_TESTS_DIALOG_FIXTURE_H
