// The transform editor and the run from it, driven through the harness:
// the layout, the commands and their save question, the trace window in
// its three modes, cancelling, and the caret on an error.
#include "sheet_fixture.h"

#include <editor.h>

#include <w16/testing/common_dialogs.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace formiq;
using w16::testing::Harness;

// The buffer holds 512 bytes, so a longer text comes back cut at 511 characters. It starts empty,
// so a window without text gives an empty string.
std::string TextOf(HWND window) {
  char text[512] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}

// GetWindowRect answers in screen coordinates. Both corners are converted to the dialog's client
// area, so that the edges can be compared with GetClientRect, whose origin is 0, 0.
RECT ClientRectOf(HWND child, HWND dialog) {
  RECT r;
  GetWindowRect(child, &r);
  POINT a = {r.left, r.top}, b = {r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return {a.x, a.y, b.x, b.y};
}

// Every dialog here is driven from a queue: a test first queues its steps with When or whenIdle,
// then calls Open, which comes back once the editor has closed. What a test checks after Open is
// therefore the state left in the context, on the worksheet or on disk. Locals that a step
// captures by reference must live until Open returns.
class Editor : public SheetTest {
 protected:
  // Opens the editor; the steps run while it is up.
  void Open() { EXPECT_EQ(EVTFEDITDIALOG(context->id, ws_, ws_, 51255, 0, 0), 0); }
  // The caption is compared from its first character only, so "Math Transform" fits the editor
  // whatever file name follows it, while "Math Transform - t.xfm" waits for that very file. No
  // active window counts as not up.
  static bool DialogUp(const char* caption) {
    return [caption] {
      HWND d = GetActiveWindow();
      return d && TextOf(d).rfind(caption, 0) == 0;
    }();
  }
  // The step is copied because it runs after When has returned. The caption is kept as a bare
  // pointer, so it has to outlive the queue, as a string literal does. The step receives the
  // dialog that is active when it runs, not one looked up when it was queued.
  void When(const char* caption, std::function<void(HWND)> step) {
    harness.whenIdle([caption] { return DialogUp(caption); },
                     [this, step] { step(harness.activeDialog()); });
  }
  HWND Edit() { return Current()->editWindow; }
  std::string Path(const char* name) { return folder_.Path(name); }
  TempFolder folder_;
};

TEST_F(Editor, TheLayoutAndWhatCloseRemembers) {
  When("Math Transform", [&](HWND d) {
    EXPECT_EQ(TextOf(d), "Math Transform - (untitled)");
    SetWindowText(Edit(), "x = col(2)\r\ny = x * 2");
    RECT client;
    GetClientRect(d, &client);
    // The loop counts through the ids, so the buttons from IDC_EXECUTE to IDC_SAVE must keep
    // consecutive numbers; the same holds for the units from IDC_DEGREES to IDC_GRAD below.
    for (int id = IDC_EXECUTE; id <= IDC_SAVE; ++id)
      EXPECT_EQ(ClientRectOf(GetDlgItem(d, id), d).right, client.right - 18) << id;
    for (int id : {IDC_SINGLESTEP, IDC_WATCH})
      EXPECT_EQ(ClientRectOf(GetDlgItem(d, id), d).right, client.right - 7) << id;
    for (int id = IDC_DEGREES; id <= IDC_GRAD; ++id)
      EXPECT_EQ(ClientRectOf(GetDlgItem(d, id), d).bottom, client.bottom - 22) << id;
    EXPECT_EQ(ClientRectOf(GetDlgItem(d, IDC_TRIGGROUP), d).bottom, client.bottom - 14);
    RECT e = ClientRectOf(Edit(), d);
    EXPECT_EQ(e.left, 15);
    EXPECT_EQ(e.top, 28);
    // With the left edge at 15, this width puts the right edge 115 pixels inside the client area;
    // with the top at 28, the height below leaves 70 pixels under the edit control.
    EXPECT_EQ(e.right - e.left, client.right - 130);
    EXPECT_EQ(e.bottom - e.top, client.bottom - 98);
    // Revert is still off although SetWindowText has just changed the text. A test that needs the
    // change to count as a modification goes through harness.setText instead.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_REVERT)));
    // Waiting messages, painting among them, are handled before the picture is taken.
    harness.runUntilIdle();
    EXPECT_TRUE(Harness::savePng(harness.windowImage(d),
                                 std::string(FORMIQ_SCREENSHOT_DIR) + "/transform_editor.png"));
    // Smaller than the least size snaps back to it.
    SetWindowPos(d, HWND(), 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    RECT w;
    GetWindowRect(d, &w);
    EXPECT_EQ(w.right - w.left, kEditorMinWidth);
    EXPECT_EQ(w.bottom - w.top, kEditorMinHeight);
    MoveWindow(d, 30, 40, 500, 420, TRUE);
    harness.pressButton(d, IDC_CLOSE);
  });
  Open();
  // The dialog is gone by now, so the position comes from the context. It is kept as edges, not as
  // a size: left 30 and right 530 give the width of 500.
  EXPECT_EQ(context->editorLeft, 30);
  EXPECT_EQ(context->editorTop, 40);
  EXPECT_EQ(context->editorRight - context->editorLeft, 500);
  EXPECT_EQ(context->maximized, 0);
  // The next opening comes back where it was, with the text.
  When("Math Transform", [&](HWND d) {
    RECT w;
    GetWindowRect(d, &w);
    EXPECT_EQ(w.left, 30);
    EXPECT_EQ(w.bottom - w.top, 420);
    EXPECT_EQ(TextOf(Edit()), "x = col(2)\r\ny = x * 2");
    // Closing while maximized has to set the flag in the context, which was 0 after the first
    // closing.
    ShowWindow(d, SW_SHOWMAXIMIZED);
    harness.pressButton(d, IDC_CLOSE);
  });
  Open();
  EXPECT_EQ(context->maximized, 1);
}

// Columns count from 0 in the fixture and from 1 in a transform: Put(1) fills col(2) and Column(0)
// reads col(1). cell takes the column first and then the row, so v = 2 writes 20 into the second
// row of the first column.
TEST_F(Editor, ExecuteRunsOnTheWorksheetAndCloses) {
  Put(1, {"1", "2", "3"});
  When("Math Transform", [&](HWND d) {
    SetWindowText(Edit(), "for v in col(2) do\r\n  cell(1, v) = v * 10\r\nend for");
    harness.pressButton(d, IDC_EXECUTE);
  });
  // Neither box checked: the trace window says so and the run goes on.
  bool seen = false;
  harness.whenIdle([] { return DialogUp("Transform Evaluation"); }, [&] {
    HWND t = harness.activeDialog();
    seen = true;
    EXPECT_EQ(TextOf(GetDlgItem(t, IDC_TRACESTATUS)), "Evaluating Transform...");
    EXPECT_EQ(TextOf(GetDlgItem(t, IDC_TRACEGO)), "&Pause");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(t, IDC_TRACESTEP)));
    EXPECT_FALSE(IsWindowEnabled(GetWindow(t, GW_OWNER))) << "the editor is disabled";
  });
  Open();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"10", "20", "30"}));
  // A finished run must leave neither its hook nor its window handle in the context, or the next
  // run would start with stale ones.
  EXPECT_EQ(context->traceHook, nullptr);
  EXPECT_EQ(context->traceDialog, HWND());
  (void)seen;
}

// Three steps wait for the same trace window, and each handles one pause: Step, Step, then Go. The
// counter rises only for the two presses of Step, which is why 2 is expected at the end.
TEST_F(Editor, SingleStepWaitsForEachStepUntilGo) {
  When("Math Transform", [&](HWND d) {
    SetWindowText(Edit(), "cell(1, 1) = 2 + 3");
    harness.check(d, IDC_SINGLESTEP);
    harness.pressButton(d, IDC_EXECUTE);
  });
  int steps = 0;
  std::string firstExpression;
  auto traceUp = [] { return DialogUp("Transform Evaluation"); };
  harness.whenIdle(traceUp, [&] {
    HWND t = harness.activeDialog();
    EXPECT_EQ(TextOf(GetDlgItem(t, IDC_TRACESTATUS)), "Evaluating Expression...");
    EXPECT_EQ(TextOf(GetDlgItem(t, IDC_TRACEGO)), "&Go");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(t, IDC_TRACESTEP)));
    firstExpression = TextOf(GetDlgItem(t, IDC_TRACEEXPR));
    // The first pause comes before the assignment has stored its value, so the column must still
    // be empty here; the 5 from 2 + 3 is looked for after the run.
    EXPECT_EQ(Column(0), std::vector<std::string>{}) << "paused before the write";
    harness.pressButton(t, IDC_TRACESTEP);
    ++steps;
  });
  harness.whenIdle(traceUp, [&] {
    HWND t = harness.activeDialog();
    harness.pressButton(t, IDC_TRACESTEP);
    ++steps;
  });
  harness.whenIdle(traceUp, [&] {
    HWND t = harness.activeDialog();
    EXPECT_NE(TextOf(GetDlgItem(t, IDC_TRACERESULT)), "");
    UpdateWindow(t);
    // UpdateWindow paints just the window it is given, so the child controls are walked one by
    // one; otherwise the picture could show them unpainted.
    for (HWND c = GetWindow(t, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
    EXPECT_TRUE(Harness::savePng(harness.windowImage(t),
                                 std::string(FORMIQ_SCREENSHOT_DIR) + "/trace_single_step.png"));
    harness.pressButton(t, IDC_TRACEGO);
  });
  Open();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(firstExpression.empty());
  EXPECT_EQ(Column(0), std::vector<std::string>{"5"});
  EXPECT_EQ(context->singleStep, 0) << "Go turns single step off";
  // Go changes the mode for the rest of the run and leaves it in the context: single step is off
  // and watch is on, so the trace window still follows the evaluation without waiting.
  EXPECT_EQ(context->watch, 1);
}

// The first pass presses Cancel and the second closes the trace window. Both must end in the same
// error box and leave the worksheet untouched, since the run is stopped at a pause before the
// write.
TEST_F(Editor, CancelAndClosingTheTraceWindowStopTheRun) {
  for (bool close : {false, true}) {
    When("Math Transform", [&](HWND d) {
      SetWindowText(Edit(), "cell(1, 1) = 1");
      // Both passes use one context, and the first may leave single step on because it never
      // reaches Go. The box is therefore checked only when it is off.
      if (!IsDlgButtonChecked(d, IDC_SINGLESTEP)) harness.check(d, IDC_SINGLESTEP);
      harness.pressButton(d, IDC_EXECUTE);
    });
    harness.whenIdle([] { return DialogUp("Transform Evaluation"); }, [&] {
      HWND t = harness.activeDialog();
      if (close)
        SendMessage(t, WM_CLOSE, 0, 0);
      else
        harness.pressButton(t, IDC_TRACECANCEL);
    });
    // Declared inside the loop, so that a text from the first pass cannot satisfy the check of the
    // second.
    SeenBox shown;
    harness.whenIdle([] { return DialogUp("Transform Error"); }, [&] {
      shown.text = harness.messageBoxText();
      harness.answerMessageBox(IDOK);
    });
    // A run that fails comes back to the editor, unlike a successful one, which closes it. Without
    // this step nothing would close the dialog and Open would not return.
    When("Math Transform", [&](HWND d) {
      EXPECT_TRUE(IsWindowEnabled(d)) << "the editor is enabled again";
      harness.pressButton(d, IDC_CLOSE);
    });
    Open();
    EXPECT_NE(shown.text.find("terminated at user request"), std::string::npos) << shown.text;
    EXPECT_EQ(Column(0), std::vector<std::string>{});
  }
}

TEST_F(Editor, AnErrorPutsTheCaretOnItsPlace) {
  DWORD selection = 0;
  When("Math Transform", [&](HWND d) {
    SetWindowText(Edit(), "x = 1\r\ny = 2\r\nz = 3 end if");
    harness.pressButton(d, IDC_EXECUTE);
  });
  harness.whenIdle([] { return DialogUp("Transform Error"); },
                   [&] { harness.answerMessageBox(IDOK); });
  When("Math Transform", [&](HWND d) {
    // EM_GETSEL answers with the start of the selection in the low word and its end in the high
    // word. Equal values mean a bare caret with nothing selected.
    selection = static_cast<DWORD>(SendMessage(Edit(), EM_GETSEL, 0, 0));
    harness.pressButton(d, IDC_CLOSE);
  });
  Open();
  // Line 3 starts at 14; "end" is its sixth character.
  EXPECT_EQ(LOWORD(selection), 14 + 6);
  EXPECT_EQ(HIWORD(selection), 14 + 6);
}

TEST_F(Editor, AWindowWithoutAWorksheetIsRefusedQuietly) {
  HWND plain = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
  char text[] = "x = 1";
  // The refusal has to arrive as a return value: no step is queued here that could answer a
  // message box.
  EXPECT_EQ(RunTransformFromEditor(plain, HWND(), text, EVTRIG_DEGREES, 10, 10), EVERR_NOMATRIX);
  DestroyWindow(plain);
}

TEST_F(Editor, NewOpenRevertAndTheSaveQuestion) {
  const std::string file = Path("t.xfm");
  {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the editor opens the file.
    std::ofstream(file, std::ios::binary) << "qzv5R\r\na = 1\r\n";
    std::ofstream(Path("bad.xfm"), std::ios::binary) << "qzv6D\r\n";
  }
  std::vector<std::string> questions;
  // The id is captured by value because the step runs after answer has returned. The question is
  // recorded before the box is answered, in the order the boxes appear: New, Revert, New.
  auto answer = [&](int id) {
    harness.whenIdle([] { return DialogUp("Transforms"); }, [&, id] {
      questions.push_back(harness.messageBoxText());
      harness.answerMessageBox(id);
    });
  };
  auto chooseIn = [&](const char* title, std::string path) {
    harness.whenIdle([title] { return DialogUp(title); },
                     [path] { w16::testing::chooseFile(path); });
  };
  // Open a file: its text, name and units arrive.
  When("Math Transform", [&](HWND d) { harness.pressButton(d, IDC_OPEN); });
  chooseIn("Open Transform File", file);
  When("Math Transform - t.xfm", [&](HWND d) {
    // The first line of the file is not part of the text: the editor shows just what follows it.
    EXPECT_EQ(TextOf(Edit()), "a = 1\r\n");
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_RADIANS));
    // The units alone mark the transform modified.
    harness.pressButton(d, IDC_GRAD);
  });
  When("Math Transform - t.xfm", [&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_REVERT)));
    EXPECT_EQ(context->modified, 1);
    // New asks; Cancel keeps everything.
    harness.pressButton(d, IDC_NEW);
  });
  answer(IDCANCEL);
  When("Math Transform - t.xfm", [&](HWND d) {
    EXPECT_EQ(TextOf(Edit()), "a = 1\r\n");
    // Revert with No goes back to the text and units that were saved.
    harness.pressButton(d, IDC_REVERT);
  });
  answer(IDNO);
  When("Math Transform - t.xfm", [&](HWND d) {
    EXPECT_TRUE(IsDlgButtonChecked(d, IDC_RADIANS));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_REVERT)));
    // This change must count as a modification, or New would empty the editor without asking and
    // the third question would be absent.
    harness.setText(Edit(), "a = 2");
    harness.pressButton(d, IDC_NEW);
  });
  // Yes saves under the file's name, then New empties the editor.
  answer(IDYES);
  When("Math Transform - (untitled)", [&](HWND d) {
    EXPECT_EQ(TextOf(Edit()), "");
    harness.pressButton(d, IDC_CLOSE);
  });
  Open();
  // A fatal check, because the lines below index all three questions.
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_NE(questions[0].find("Save changes to Transform '"), std::string::npos) << questions[0];
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The edited text had no line end, so saving adds one. The first line is the same as at the
  // start because Revert had undone the change of units before the save.
  EXPECT_EQ(s.str(), "qzv5R\r\na = 2\r\n") << questions[0] << "|" << questions[1] << "|" << questions[2];
  EXPECT_EQ(context->fileName[0], 0);
  EXPECT_EQ(EVQUERYSAVE(context->id), 0) << "nothing modified";
}

TEST_F(Editor, ChangingOnlyTheUnitsMakesClosingTheContextAsk) {
  When("Math Transform", [&](HWND d) { harness.pressButton(d, IDC_RADIANS); });
  When("Math Transform", [&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_REVERT)));
    harness.pressButton(d, IDC_CLOSE);
  });
  Open();
  // Closing the editor does not ask about the change; the new units stay in the context, and the
  // question comes from EVQUERYSAVE.
  EXPECT_EQ(CurrentTrigUnits(*context), EVTRIG_RADIANS);
  SeenBox shown;
  // With no condition given, the step takes whatever dialog is active when it runs. The caption is
  // read from that window itself and compared afterwards.
  harness.whenIdle(nullptr, [&] {
    HWND box = harness.activeDialog();
    char caption[64] = "";
    GetWindowText(box, caption, sizeof caption);
    shown.caption = caption;
    harness.answerMessageBox(IDCANCEL);
  });
  // Cancel must reach the caller as an error code, so that it can give up closing the context.
  EXPECT_EQ(EVQUERYSAVE(context->id), EVERR_CANCELED);
  shown.text = harness.messageBoxText();
  EXPECT_EQ(shown, (SeenBox{"Transforms", "Save changes to Transform '(untitled)'?"}));
  context->modified = 0;  // the fixture's close would ask again
}

TEST_F(Editor, SaveAsAsksTwiceAboutAnExistingFile) {
  const std::string file = Path("old.xfm");
  std::ofstream(file, std::ios::binary) << "qzv5D\r\nold\r\n";
  std::vector<std::string> asked;
  auto yes = [&] {
    asked.push_back(harness.messageBoxText());
    harness.answerMessageBox(IDYES);
  };
  // The first pass answers No to the second question and must leave the old file as it was; the
  // second answers Yes and must replace it. The file dialog's own question gets Yes both times.
  for (bool overwrite : {false, true}) {
    asked.clear();
    When("Math Transform", [&](HWND d) {
      SetWindowText(Edit(), "new = 1");
      harness.pressButton(d, IDC_SAVEAS);
    });
    harness.whenIdle([] { return DialogUp("Save Transform File"); },
                     [&] { w16::testing::chooseFile(file); });
    // The dialog's own question, then the save routine's.
    harness.whenIdle(
        [] {
          // The question has the same caption as the file dialog beneath it, so the caption alone
          // would match too early. Only the question has a Yes button.
          HWND d = GetActiveWindow();
          return TextOf(d) == "Save Transform File" && GetDlgItem(d, IDYES);
        },
        yes);
    harness.whenIdle([] { return DialogUp("Transforms"); }, [&] {
      asked.push_back(harness.messageBoxText());
      harness.answerMessageBox(overwrite ? IDYES : IDNO);
    });
    When("Math Transform", [&](HWND d) { harness.pressButton(d, IDC_CLOSE); });
    Open();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("Overwrite existing '"), std::string::npos) << asked[1];
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), overwrite ? "qzv5D\r\nnew = 1\r\n" : "qzv5D\r\nold\r\n");
    EXPECT_EQ(context->fileName[0] != 0, overwrite) << "the name is taken only by a save";
  }
  context->modified = 0;
}

TEST_F(Editor, TheOpenHookRefusesMissingAndForeignFiles) {
  {
    std::ofstream(Path("bad.xfm"), std::ios::binary) << "qzv6D\r\n";
    std::ofstream(Path("good.xfm"), std::ios::binary) << "qzv4D\r\n";
  }
  // The number of this message is not a constant: it is registered by name at run time, and the
  // hook compares against the same registration.
  const UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  // Calls the hook directly, as the file dialog would when a file is accepted. The path is copied
  // into a writable buffer that lives through the call; 1 keeps the dialog open and 0 lets it
  // close.
  auto hook = [&](std::string path) {
    char file[260];
    lstrcpyn(file, path.c_str(), sizeof file);
    OPENFILENAME ofn = {};
    ofn.lpstrFile = file;
    return GFNHOOKFUNC(HWND(), fileOk, 0, reinterpret_cast<LPARAM>(&ofn));
  };
  const std::string missing = Path("none.xfm"), bad = Path("bad.xfm");
  // The hook does not return before its box is answered, so its result is checked inside the
  // callable that ShowsBox runs.
  EXPECT_EQ(ShowsBox([&] { EXPECT_EQ(hook(missing), 1u) << "the dialog stays"; }),
            (SeenBox{"File Selection Error", "The transform file '" + missing + "' does not exist"}));
  EXPECT_EQ(ShowsBox([&] { EXPECT_EQ(hook(bad), 1u); }),
            (SeenBox{"File Selection Error", "'" + bad + "' is not a valid transform file."}));
  EXPECT_EQ(hook(Path("good.xfm")), 0u);
  EXPECT_EQ(GFNHOOKFUNC(HWND(), WM_COMMAND, 0, 0), 0u) << "other messages go to the dialog";
}

}  // namespace
