/*
 * Drives the EDIT control with messages, keys and mouse events, then reads back its text, its
 * selection and the notifications its parent received. A test makes one control under a plain
 * frame, or several inside a modeless dialog, and acts on it through the harness h or SendMessage.
 * The fixture's message log keeps growing, so a test empties it just before the step whose
 * notifications it checks. Keys go to the window with the focus, which is why SetFocus comes
 * before typing. The clipboard tests at the end also depend on the system clipboard, which has one
 * opener at a time.
 */
#include "dialog_fixture.h"

#include <cstring>

using namespace dlgtest;
using usertest::Records;

namespace {

// The width of a text in the system font, as an edit without WM_SETFONT
// lays it out.
int SysWidth(const char* text) {
  // A memory DC is enough to measure text. The font is selected explicitly, and the old one goes
  // back before DeleteDC so that no foreign object is still selected; the stock font itself is not
  // deleted.
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE sz{};
  GetTextExtentPoint(dc, text, int(std::strlen(text)), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

// Each test starts with its own 600 x 400 frame, which is the parent of the controls from Make and
// so the window that receives their WM_COMMAND.
class EditTest : public DialogTest {
 protected:
  HWND parent;
  void SetUp() override {
    DialogTest::SetUp();
    parent = Frame(0, 0, 600, 400);
  }
  // Gives the control the id 50, which Notes looks for, and lets the message queue drain so that
  // creation and first painting are over before the test acts.
  HWND Make(DWORD style, const char* text = "", int cx = 300, int cy = 100) {
    HWND e = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent,
                          HMENU(WORD(50)), usertest::TestInstance(), nullptr);
    h.runUntilIdle();
    return e;
  }
  // Unpacks the 16-bit WM_COMMAND layout: the id is in wParam, the notification code in the high
  // word of lParam. Controls from Make share the id 50, so with two of them alive their
  // notifications come back mixed.
  std::vector<int> Notes() {
    std::vector<int> out;
    for (auto& r : Of(WM_COMMAND))
      if (r.wParam == 50) out.push_back(int(short(HIWORD(r.lParam))));
    return out;
  }
  // EM_GETSEL packs the start in the low word and the end in the high word: 0x00030001 becomes {1,
  // 3}. Equal halves mean a bare caret.
  static std::pair<int, int> Sel(HWND e) {
    LRESULT r = SendMessage(e, EM_GETSEL, 0, 0);
    return {LOWORD(r), HIWORD(r)};
  }
};

TEST_F(EditTest, TypingEditsAndNotifiesUpdateThenChange) {
  HWND e = Make(ES_AUTOHSCROLL);
  SetFocus(e);
  // Taking the focus notifies the parent too (EN_SETFOCUS), so the log is emptied after it and
  // before the typing.
  Records().clear();
  h.type("ab");
  EXPECT_EQ(Text(e), "ab");
  // One pair for each of the two characters, not one for the run.
  EXPECT_EQ(Notes(), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  h.key(VK_BACK);
  EXPECT_EQ(Text(e), "a");
  // A single-line edit ignores Tab, LF, CR and Esc characters.
  for (WPARAM c : {9, 10, 13, 27}) SendMessage(e, WM_CHAR, c, 0);
  EXPECT_EQ(Text(e), "a");
}

TEST_F(EditTest, SetTextClearsModifyAndUndoAndNotifiesSingleLineOnly) {
  HWND single = Make(ES_AUTOHSCROLL);
  // Makes an undo step first; without one, the later EM_CANUNDO check would pass even if setting
  // the text left undo alone.
  SendMessage(single, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
  EXPECT_TRUE(SendMessage(single, EM_CANUNDO, 0, 0));
  Records().clear();
  SetWindowText(single, "12");
  EXPECT_EQ(Notes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessage(single, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessage(single, EM_CANUNDO, 0, 0));
  DestroyWindow(single);
  HWND multi = Make(ES_MULTILINE);
  Records().clear();
  // The same call on a multi-line edit changes the text without telling the parent.
  SetWindowText(multi, "a\r\nb");
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(SendMessage(multi, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, ReplaceSelAndUndoNotifyChangeAndUndoRedoes) {
  HWND e = Make(ES_AUTOHSCROLL, "hello");
  SetFocus(e);
  // The 16-bit form of EM_SETSEL carries both ends in lParam, start low and end high; here it
  // selects "el".
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 3));
  Records().clear();
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("EE"));
  EXPECT_EQ(Text(e), "hEElo");
  // The replacement leaves a caret after the inserted text: start 1 plus two characters is 3.
  EXPECT_EQ(Sel(e), std::make_pair(3, 3));
  EXPECT_EQ(Notes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  Records().clear();
  // Undoing is itself recorded as the step to undo, which is why the second EM_UNDO below brings
  // "hEElo" back.
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "hello");
  EXPECT_EQ(Notes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  SendMessage(e, EM_UNDO, 0, 0);  // again: redone
  EXPECT_EQ(Text(e), "hEElo");
  // A run of typing is one undo step.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
  // Position 5 is the end of "hEElo", so the typing appends.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
  h.type("xyz");
  EXPECT_EQ(Text(e), "hEEloxyz");
  // One undo takes back x, y and z together; a step for each character would leave "hEEloxy".
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "hEElo");
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
}

TEST_F(EditTest, SelectionPacking) {
  HWND e = Make(ES_AUTOHSCROLL, "abcdef");
  struct Case {
    WORD start, end;
    std::pair<int, int> sel;
  };
  // The text has six characters. An end of 0xFFFF means the end of the text, swapped ends are put
  // in order, and 99 is cut to 6. The last row relies on the one before it, which left the caret
  // at 6, so the order of the rows matters.
  const Case cases[] = {
      {1, 3, {1, 3}},  {2, 0xFFFF, {2, 6}}, {4, 1, {1, 4}},
      {0, 99, {0, 6}}, {0xFFFF, 2, {6, 6}},  // -1: no selection, the caret stays
  };
  for (const Case& c : cases) {
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
    EXPECT_EQ(Sel(e), c.sel) << c.start << "," << c.end;
  }
}

TEST_F(EditTest, MultiLineLineMessages) {
  HWND e = Make(ES_MULTILINE | ES_AUTOHSCROLL, "ab\r\ncde\r\n\r\nf");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
  struct Line {
    int index;
    int length;
    const char* text;
  };
  // CR and LF count as two characters in an index: "ab" and its break fill 0 to 3, so "cde" starts
  // at 4; three letters and a break later the empty line starts at 9, and "f" at 11.
  const Line lines[] = {{0, 2, "ab"}, {4, 3, "cde"}, {9, 0, ""}, {11, 1, "f"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(i), 0), lines[i].index) << i;
    // EM_LINELENGTH takes a character index, not a line number, hence lines[i].index.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(lines[i].index), 0), lines[i].length) << i;
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(lines[i].index), 0), i) << i;
    BYTE buf[16];
    std::memset(buf, '#', sizeof buf);
    // EM_GETLINE reads the buffer's capacity from its first word, low byte first: 10, 0 is ten
    // bytes. The '#' filling shows afterwards how far the copy went.
    buf[0] = 10;
    buf[1] = 0;
    LRESULT n = SendMessage(e, EM_GETLINE, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size_t(n)), lines[i].text) << i;
    // With n below 2, buf[n] still lies in the capacity word and was never '#', so the short lines
    // cannot show a missing terminator.
    if (n >= 2) {
      EXPECT_EQ(buf[n], '#') << "no terminator";
    }
  }
  // The lines are 0 to 3, so 4 is one past the end.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  // -1: the caret's line.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(-1), 0), 4);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  // The capacity bounds the copy.
  BYTE small[4] = {2, 0, '#', '#'};
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 2);
  EXPECT_EQ(small[2], '#');
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small), 2), "cd");
  // Caret keys move by lines and over CR LF as one.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
  SetFocus(e);
  // Position 3 lies between the CR and the LF; End settles at 2, in front of the break.
  h.key(VK_END);
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  h.key(VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  // From column 0 of "cde" the caret goes to column 0 of the empty line, index 9.
  h.key(VK_DOWN);
  EXPECT_EQ(Sel(e), std::make_pair(9, 9));
  // The break in front of index 9 occupies 7 and 8; both go in one keystroke.
  h.key(VK_BACK);  // removes the whole break
  EXPECT_EQ(Text(e), "ab\r\ncde\r\nf");
}

TEST_F(EditTest, WordWrapWithoutAutoHScrollDoesNotStoreSoftBreaks) {
  HWND e = Make(ES_MULTILINE, "hello world again", 84, 100);  // twelve characters a line
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // "hello world " with its trailing space is twelve characters, so "again" starts the second line
  // at 12.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 12);
  // The wrap exists in the layout alone: the text comes back without a CR LF at index 12.
  EXPECT_EQ(Text(e), "hello world again");
}

TEST_F(EditTest, LimitsHoldForTypingNotForReplaceSel) {
  HWND e = Make(ES_AUTOHSCROLL);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  SetFocus(e);
  Records().clear();
  h.type("abcdefg");
  EXPECT_EQ(Text(e), "abcde");
  auto n = Notes();
  // Seven keys against a limit of 5: f and g are refused, and each refusal notifies.
  EXPECT_EQ(std::count(n.begin(), n.end(), EN_MAXTEXT), 2);
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(Text(e), "abcdeXYZ");
  // Lifts the limit; the text already has eight characters, so under the old limit of 5 the "q"
  // would be refused.
  SendMessage(e, EM_LIMITTEXT, 0, 0);  // 0: 65,535
  h.type("q");
  EXPECT_EQ(Text(e), "abcdeXYZq");
  // Without ES_AUTOHSCROLL typing stops at the width.
  HWND narrow = Make(0, "", SysWidth("12345") + 2, 20);  // five characters and the margins
  SetFocus(narrow);
  // The control was sized from the measured width of "12345", so the sixth digit is the first
  // without room, whatever the font's metrics.
  h.type("1234567");
  EXPECT_EQ(Text(narrow), "12345");
}

TEST_F(EditTest, OverLongSetTextIsRefusedAndGetTextKeepsToTheCapacity) {
  HWND e = Make(ES_MULTILINE | ES_AUTOHSCROLL, "keep");
  Records().clear();
  // One character over the largest length. The whole text is refused rather than cut, and the old
  // text stays.
  std::string huge(65536, 'x');
  EXPECT_EQ(SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(huge.c_str())), FALSE);
  EXPECT_EQ(Notes(), std::vector<int>{EN_ERRSPACE});
  EXPECT_EQ(Text(e), "keep");
  huge.resize(65535);
  EXPECT_EQ(SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(huge.c_str())), TRUE);
  EXPECT_EQ(GetWindowTextLength(e), 65535);
  char buf[5] = {'#', '#', '#', '#', '#'};
  // The capacity counts the terminator: 3 allows two characters and the NUL in buf[2], and buf[3]
  // stays as it was.
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), 2);
  EXPECT_STREQ(buf, "xx");
  EXPECT_EQ(buf[3], '#');
}

TEST_F(EditTest, ReadOnlyAndClear) {
  HWND e = Make(ES_AUTOHSCROLL | ES_READONLY, "fixed");
  SetFocus(e);
  h.type("z");
  h.key(VK_BACK);
  EXPECT_EQ(Text(e), "fixed");
  // Typing was refused while read-only; the style has to go before WM_CLEAR can show what an empty
  // and a filled selection do.
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 2));
  SendMessage(e, WM_CLEAR, 0, 0);  // an empty selection: nothing
  EXPECT_EQ(Text(e), "fixed");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 3));
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "fied");
}

TEST_F(EditTest, ShiftAndCtrlKeysSelectAndMoveByWords) {
  HWND e = Make(ES_AUTOHSCROLL, "one two three");
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
  // Ctrl+Right goes to the start of the next word: from 0 over "one " to 4.
  KeyWith(parent, VK_CONTROL, VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  // Shift keeps the anchor at 4 while End takes the other end to 13, the length of the text.
  KeyWith(parent, VK_SHIFT, VK_END);
  EXPECT_EQ(Sel(e), std::make_pair(4, 13));
  h.key(VK_DELETE);
  EXPECT_EQ(Text(e), "one ");
  KeyWith(parent, VK_CONTROL, VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  // Alt+Backspace undoes.
  KeyWith(parent, VK_MENU, VK_BACK);
  // The deletion is still the step to undo, although the caret has moved since.
  EXPECT_EQ(Text(e), "one two three");
}

TEST_F(EditTest, MouseSelectsAndDoubleClickTakesAWord) {
  HWND e = Make(ES_AUTOHSCROLL, "one two three");
  RECT r;
  GetWindowRect(e, &r);
  // Text starts one pixel inside the control, so left edge + margin + width of a prefix is the
  // screen position of the boundary after that prefix.
  int margin = 1;
  h.click(r.left + margin + SysWidth("one t"), r.top + 5);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  // Pressing in the margin, left of the first character, anchors the selection at 0.
  h.mouseDown(r.left + 0, r.top + 5);
  h.mouseMove(r.left + margin + SysWidth("one"), r.top + 5);
  h.mouseUp(r.left + margin + SysWidth("one"), r.top + 5);
  EXPECT_EQ(Sel(e), std::make_pair(0, 3));
  // The click lands inside "three", and the word's full extent, 8 to 13, is taken.
  h.doubleClick(r.left + margin + SysWidth("one two t"), r.top + 5);
  EXPECT_EQ(Sel(e), std::make_pair(8, 13));
}

TEST_F(EditTest, MultiLineEditInADialogKeepsEnterAndCtrlTab) {
  Template t;
  t.items = {
      {0x81, 101, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_TABSTOP, 4, 4, 100, 40, ""},
      {0x81, 102, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, 4, 50, 100, 20, ""},
      {0x80, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 4, 40, 14, "OK"},
  };
  // Reports WM_COMMAND as handled and gives no answer for other messages. The dialog has to
  // outlive the OK command, since the test goes on using its controls.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m == WM_COMMAND) return TRUE;
    return std::nullopt;
  };
  HWND d = Modeless(t);
  HWND e = GetDlgItem(d, 101);
  // Fatal on failure, because the keys that follow are meant for this control.
  ASSERT_EQ(GetFocus(), e);
  Type(d, "a");
  Key(d, VK_RETURN);  // no ES_WANTRETURN: the default button's command
  EXPECT_EQ(Commands(), (std::vector<std::pair<WPARAM, int>>{{IDOK, BN_CLICKED}}));
  EXPECT_EQ(Text(e), "a");
  // Sent straight to the control, so the dialog's key handling has no part in it.
  SendMessage(e, WM_CHAR, 10, 0);  // LF breaks the line
  EXPECT_EQ(Text(e), "a\r\n");
  KeyWith(d, VK_CONTROL, VK_TAB);
  EXPECT_EQ(Text(e), "a\r\n\t");
  Key(d, VK_TAB);  // Tab leaves
  HWND want = GetDlgItem(d, 102);
  EXPECT_EQ(GetFocus(), want);
  Type(d, "x");
  // Drops the earlier IDOK command, so that the empty Commands() below speaks for this Enter
  // alone.
  DlgRecords().clear();
  Key(d, VK_RETURN);  // ES_WANTRETURN: a line break
  EXPECT_EQ(Text(want), "x\r\n");
  EXPECT_TRUE(Commands().empty());
  // Masked, because the control may report other dialog code bits beside this one.
  EXPECT_EQ(SendMessage(want, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

// The transform editor's subclass: Enter arrives as a line feed.
WNDPROC g_editBase;
// Changes a CR character and passes everything on to g_editBase, the procedure that SetWindowLong
// returned. It works without ES_WANTRETURN because Enter reaches the control's procedure as
// WM_CHAR 13, and the edit behind it sees an LF, which breaks the line.
LRESULT CrToLf(HWND hw, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CHAR && w == 13) w = 10;
  return CallWindowProc(g_editBase, hw, m, w, l);
}

TEST_F(EditTest, ASubclassTurningCrIntoLfBreaksLinesInADialog) {
  Template t;
  t.items = {{0x81, 101, ES_MULTILINE | ES_AUTOHSCROLL | WS_TABSTOP, 4, 4, 100, 40, ""},
             {0x80, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 4, 40, 14, "OK"}};
  HWND d = Modeless(t);
  HWND e = GetDlgItem(d, 101);
  g_editBase =
      reinterpret_cast<WNDPROC>(SetWindowLong(e, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CrToLf)));
  Type(d, "a");
  Key(d, VK_RETURN);
  Type(d, "b");
  EXPECT_EQ(Text(e), "a\r\nb");
  EXPECT_TRUE(IsWindow(d));
  // The default button was not pressed: the edit saw no CR to act on.
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0) == 0);
}

TEST_F(EditTest, TabStopsAndScrolling) {
  HWND e = Make(ES_MULTILINE | ES_AUTOHSCROLL, "1\r\n2\r\n3\r\n4");
  int stops[] = {72, 128};
  EXPECT_TRUE(SendMessage(e, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
  HWND single = Make(ES_AUTOHSCROLL);
  // Tab stops belong to multi-line edits; a single-line one refuses them.
  EXPECT_FALSE(SendMessage(single, EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
  // The low word of lParam is the number of lines to scroll down, the high word the horizontal
  // amount.
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(2, 0)));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(WORD(-9), 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

}  // namespace

namespace {

class EditClipboardTest : public EditTest {};

TEST_F(EditClipboardTest, ClearTakesTheSelectionAndNothingWithoutOne) {
  HWND e = Make(ES_AUTOHSCROLL, "abcdef");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
  Records().clear();
  // With a bare caret both messages leave the text alone and send no notification.
  for (UINT m : {WM_CLEAR, WM_CUT}) SendMessage(e, m, 0, 0);
  EXPECT_EQ(Text(e), "abcdef");
  EXPECT_TRUE(Notes().empty());
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 3));
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "adef");
  EXPECT_EQ(Sel(e), std::make_pair(1, 1));
  EXPECT_EQ(Notes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "abcdef");
  // Read-only: neither clear nor cut takes anything.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  // A real selection, so that read-only is the one thing that can stop the clear and the cut.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
  SendMessage(e, WM_CLEAR, 0, 0);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(Text(e), "abcdef");
}

TEST_F(EditClipboardTest, CutKeepsTheTextWhenTheClipboardCannotBeOpened) {
  HWND e = Make(ES_AUTOHSCROLL, "keep me");
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 4));
  // While parent has the clipboard open, the edit cannot open it for the cut. Deleting the
  // selection anyway would lose the text, so it has to stay, by key and by message.
  BOOL held = OpenClipboard(parent);  // another window has it open
  h.keyDown(VK_SHIFT);
  h.key(VK_DELETE);
  h.keyUp(VK_SHIFT);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(Text(e), "keep me");
  // Closes what this test opened; left open, it would block the tests that follow.
  if (held) CloseClipboard();
}

TEST_F(EditClipboardTest, CutCopyAndPasteGoThroughTheClipboardWithItsKeys) {
  // A trial opening, closed again at once because the edit must open the clipboard itself.
  if (!OpenClipboard(parent)) GTEST_SKIP() << "no clipboard to test with";
  CloseClipboard();
  HWND e = Make(ES_AUTOHSCROLL, "one two");
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 4));
  h.keyDown(VK_CONTROL);
  h.key(VK_INSERT);  // copy
  h.keyUp(VK_CONTROL);
  EXPECT_EQ(Text(e), "one two");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(7, 7));
  h.keyDown(VK_SHIFT);
  h.key(VK_INSERT);  // paste
  h.keyUp(VK_SHIFT);
  // Ctrl+Insert took "one " with its space, and the paste goes in at the end, index 7.
  EXPECT_EQ(Text(e), "one twoone ");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 7));
  h.keyDown(VK_SHIFT);
  h.key(VK_DELETE);  // cut
  h.keyUp(VK_SHIFT);
  EXPECT_EQ(Text(e), "one one ");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
  // The cut replaced the clipboard's content, so "two" is pasted now, not "one ".
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "twoone one ");
  // The limit holds for pasting, with EN_MAXTEXT.
  SendMessage(e, EM_LIMITTEXT, 12, 0);
  Records().clear();
  SendMessage(e, WM_PASTE, 0, 0);
  // Eleven characters against a limit of 12: the "t" of "two" goes in at the caret, index 3, and
  // the rest is dropped.
  EXPECT_EQ(Text(e), "twotone one ");  // one character had room
  auto n = Notes();
  EXPECT_NE(std::find(n.begin(), n.end(), EN_MAXTEXT), n.end());
}

}  // namespace
