/*
 * Exercises dialogs from template bytes to the end of their modal or modeless life. Most tests
 * build the Navigation() template, open it with Modeless() or Modal(), feed keys or messages, and
 * then check focus, button states and the messages recorded by TestDlgProc. A per-test handler can
 * override that procedure by returning a value; std::nullopt leaves the default behaviour in
 * place. Modal calls block, so whatever is to happen inside them is queued with whenIdle
 * beforehand. The last group loads a real module and finds its dialog templates by name or number.
 */
#include "dialog_fixture.h"

#include "kernel/res_dialog.h"

#include <w16/clock.h>

using namespace dlgtest;
using usertest::Records;

namespace {

// Nonzero class bytes, which Template::Bytes writes as a single byte; a zero class makes it write
// className as a string instead.
constexpr BYTE kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// The order and flags matter to the keyboard tests. Tab stops run 101, 110, 120, OK, Cancel.
// WS_GROUP on 110 and again on 120 makes 110 to 112 one group, and the label stands directly
// before the edit so that its mnemonic can pass the focus on.
Template Navigation() {
  Template t;
  t.font = true;
  t.items = {
      {kStatic, 100, SS_LEFT, 4, 4, 40, 10, "&Name:"},
      {kEdit, 101, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 4, 80, 12, "abc"},
      {kButton, 110, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 20, 50, 10, "&One"},
      {kButton, 111, BS_AUTORADIOBUTTON, 4, 32, 50, 10, "&Two"},
      {kButton, 112, BS_AUTORADIOBUTTON, 4, 44, 50, 10, "T&hree"},
      {kButton, 120, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 60, 20, 50, 10, "&Check"},
      {kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 4, 40, 14, "OK"},
      {kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 140, 22, 40, 14, "Cancel"},
  };
  return t;
}

// The measures a font gives as dialog base units, taken here the long way:
// the rounded average of the 52 letters and the font's height.
POINT UnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE all{};
  // Adding 26, half of 52, rounds to the nearest pixel: an extent of 300 gives 326 / 52 = 6, where
  // plain division would give 5.
  GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &all);
  // The caller's font must be out of the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return POINT{(all.cx + 26) / 52, tm.tmHeight};
}

TEST_F(DialogTest, TemplateLayoutIsInDialogFontUnits) {
  HWND owner = Frame(100, 50, 500, 400);
  Template t;
  t.font = true;  // Helv 8, made bold at 8 * 96 / 72 pixels
  t.items = {{kButton, 7, BS_PUSHBUTTON, 10, 20, 40, 12, "A"},
             {kStatic, 8, SS_LEFT, 0, 0, 4, 8, "B"}};
  HWND d = Modeless(t, owner);
  ASSERT_TRUE(d);
  HFONT font = HFONT(WORD(SendMessage(d, WM_GETFONT, 0, 0)));
  ASSERT_TRUE(font);
  LOGFONT lf{};
  ASSERT_TRUE(GetObject(font, sizeof lf, &lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, so the height is -11. The negative sign asks
  // for character height rather than cell height.
  EXPECT_EQ(lf.lfHeight, -MulDiv(8, 96, 72));
  EXPECT_STREQ(lf.lfFaceName, "Helv");
  // Every control was given it.
  EXPECT_EQ(SendDlgItemMessage(d, 7, WM_GETFONT, 0, 0), LRESULT(WORD(font)));
  EXPECT_EQ(SendDlgItemMessage(d, 8, WM_GETFONT, 0, 0), LRESULT(WORD(font)));
  POINT u = UnitsOf(font);
  POINT sysUnits = UnitsOf(HFONT());
  ASSERT_NE(u.x * 100 + u.y, sysUnits.x * 100 + sysUnits.y);  // the test tells them apart
  RECT c;
  GetClientRect(d, &c);
  // Four horizontal units make one average character width and eight vertical units one font
  // height. With a width of 6 pixels, 200 units become 300 pixels.
  EXPECT_EQ(c.right, 200 * u.x / 4);
  EXPECT_EQ(c.bottom, 100 * u.y / 8);
  HWND first = GetWindow(d, GW_CHILD);
  EXPECT_EQ(GetDlgCtrlID(first), 7);  // template order is Z order
  EXPECT_EQ(GetDlgCtrlID(GetWindow(first, GW_HWNDNEXT)), 8);
  RECT r = ClientRectIn(first);
  EXPECT_EQ(r.left, 10 * u.x / 4);
  EXPECT_EQ(r.top, 20 * u.y / 8);
  EXPECT_EQ(r.right - r.left, 40 * u.x / 4);
  EXPECT_EQ(r.bottom - r.top, 12 * u.y / 8);
  // Chosen so that left and top map to exactly one base unit, and right and bottom to two.
  RECT m{4, 8, 8, 16};
  MapDialogRect(d, &m);
  EXPECT_EQ(m.left, u.x);
  EXPECT_EQ(m.top, u.y);
  EXPECT_EQ(m.right, 2 * u.x);
  EXPECT_EQ(m.bottom, 2 * u.y);
  // x, y are relative to the owner's client area.
  POINT origin{0, 0};
  // The owner's client origin on screen is the base for the dialog's template position of 10, 10.
  ClientToScreen(owner, &origin);
  POINT dc{0, 0};
  ClientToScreen(d, &dc);
  EXPECT_EQ(dc.x, origin.x + 10 * u.x / 4);
  EXPECT_EQ(dc.y, origin.y + 10 * u.y / 8);
  RECT wr;
  EXPECT_EQ(GetDialogBaseUnits(), DWORD(MAKELONG(sysUnits.x, sysUnits.y)));
  DestroyWindow(d);
  // The dialog's own font went with it.
  EXPECT_FALSE(GetObject(font, sizeof lf, &lf));

  Template sys;  // no DS_SETFONT: the system font's units
  sys.x = 2000;  // moved back on screen
  HWND s = Modeless(sys);
  // A reply of 0 means that no font was set and the system font is in use.
  EXPECT_EQ(SendMessage(s, WM_GETFONT, 0, 0), 0);
  GetClientRect(s, &c);
  EXPECT_EQ(c.right, 200 * sysUnits.x / 4);
  EXPECT_EQ(c.bottom, 100 * sysUnits.y / 8);
  GetWindowRect(s, &wr);
  EXPECT_LE(wr.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(DialogTest, DialogWordsAndClass) {
  HWND d = Modeless(Navigation());
  char cls[16];
  GetClassName(d, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32770");
  EXPECT_EQ(GetWindowLong(d, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&TestDlgProc));
  SetWindowLong(d, DWL_USER, 0x12345678);
  EXPECT_EQ(GetWindowLong(d, DWL_USER), 0x12345678);
  // A handled message answers with DWL_MSGRESULT.
  CurrentHandler() = [](HWND hd, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m != WM_USER + 77) return std::nullopt;
    SetWindowLong(hd, DWL_MSGRESULT, 99);
    return TRUE;
  };
  EXPECT_EQ(SendMessage(d, WM_USER + 77, 0, 0), 99);
  // The low word carries the default id and the high word the mark that there is one.
  EXPECT_EQ(LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_EQ(HIWORD(SendMessage(d, DM_GETDEFID, 0, 0)), DC_HASDEFID);
}

TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStopWithItsTextSelected) {
  HWND d = Modeless(Navigation());
  HWND edit = GetDlgItem(d, 101);
  EXPECT_EQ(GetFocus(), edit);
  // The low word is the start of the selection and the high word its end, so 0 and 3 cover all of
  // "abc".
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
  bool sawInit = false;
  for (auto& r : DlgRecords())
    if (r.msg == WM_INITDIALOG) {
      sawInit = true;
      // WM_INITDIALOG names in wParam the control that is about to get the focus.
      EXPECT_EQ(HWND(WORD(r.wParam)), edit);
    }
  EXPECT_TRUE(sawInit);
  DestroyWindow(d);

  CurrentHandler() = [](HWND hd, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m != WM_INITDIALOG) return std::nullopt;
    SetFocus(GetDlgItem(hd, IDCANCEL));
    // FALSE keeps the focus the handler has just set; TRUE would let the dialog move it to the
    // first tab stop.
    return FALSE;
  };
  d = Modeless(Navigation());
  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDCANCEL));
}

TEST_F(DialogTest, EndDialogInInitDialogEndsBeforeTheDialogIsShown) {
  HWND owner = Frame(0, 0, 300, 300);
  bool shown = false;
  CurrentHandler() = [&](HWND hd, UINT m, WPARAM w, LPARAM) -> std::optional<BOOL> {
    if (m == WM_INITDIALOG) {
      EndDialog(hd, 42);
      return TRUE;
    }
    // A nonzero wParam means the window is being shown, zero that it is being hidden.
    if (m == WM_SHOWWINDOW && w) shown = true;
    return std::nullopt;
  };
  EXPECT_EQ(Modal(Navigation(), owner), 42);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(h.find({.cls = "#32770"}));
}

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndEnablesItBeforeTheDialogGoes) {
  HWND owner = Frame(0, 0, 300, 300);
  HWND child = Child(owner, 5, 0, 0, 10, 10);
  h.runUntilIdle();
  bool enabledAtDestroy = false;
  CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    // Sampled while the dialog is being destroyed. Were the owner still disabled then, it could
    // not take the activation back, and another window might get it.
    if (m == WM_DESTROY) enabledAtDestroy = IsWindowEnabled(owner);
    return std::nullopt;
  };
  bool checked = false;
  // Runs inside the modal loop, the only time the disabled owner and the active dialog can be
  // observed. Escape then ends the loop through the IDCANCEL branch of TestDlgProc.
  h.whenIdle(nullptr, [&] {
    HWND d = h.find({.cls = "#32770"});
    EXPECT_TRUE(IsWindowVisible(d));  // shown without WS_VISIBLE
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), d);
    checked = true;
    QueueKey(VK_ESCAPE);
  });
  Records().clear();
  EXPECT_EQ(Modal(Navigation(), child), IDCANCEL);  // a child stands for its top-level window
  EXPECT_TRUE(checked);
  EXPECT_TRUE(enabledAtDestroy);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // While the loop waits, the owner is told so by WM_ENTERIDLE, with MSGF_DIALOGBOX naming a
  // dialog as the source.
  auto idle = Of(WM_ENTERIDLE);
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle[0].hwnd, owner);
  EXPECT_EQ(idle[0].wParam, WPARAM(MSGF_DIALOGBOX));
}

TEST_F(DialogTest, NoIdleMessageWithDsNoIdleMsg) {
  HWND owner = Frame(0, 0, 300, 300);
  Template t = Navigation();
  t.style |= DS_NOIDLEMSG;
  h.whenIdle(nullptr, [&] { QueueKey(VK_ESCAPE); });
  Records().clear();
  EXPECT_EQ(Modal(t, owner), IDCANCEL);
  EXPECT_TRUE(Of(WM_ENTERIDLE).empty());
}

TEST_F(DialogTest, EndDialogFromOutsideAnyDispatchEndsTheWaitingLoop) {
  // Nothing else is queued: the loop must see the end without another
  // message arriving.
  h.whenIdle(nullptr, [&] { EndDialog(h.find({.cls = "#32770"}), 17); });
  EXPECT_EQ(Modal(Navigation()), 17);
  EXPECT_FALSE(h.find({.cls = "#32770"}));
}

TEST_F(DialogTest, QuitEndsTheModalLoopWithZeroAndIsPostedAgain) {
  h.whenIdle(nullptr, [] { PostQuitMessage(5); });
  EXPECT_EQ(Modal(Navigation()), 0);
  MSG m;
  // The modal loop consumes the quit message to end itself, so it must post it again for the outer
  // loop, exit code included. Taking it out here also keeps it from remaining in the queue.
  ASSERT_TRUE(PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(h.find({.cls = "#32770"}));
}

TEST_F(DialogTest, MissingTruncatedOrFailingTemplatesGiveMinusOne) {
  EXPECT_EQ(DialogBox(usertest::TestInstance(), "NOSUCH", HWND(), &TestDlgProc), -1);
  EXPECT_FALSE(CreateDialog(usertest::TestInstance(), "NOSUCH", HWND(), &TestDlgProc));
  auto bytes = Navigation().Bytes();
  // The cuts fall at different places: 0 leaves nothing, 5 ends after the style and the item
  // count, and 20 ends after the caption, just before the font size (4 + 1 + 8 + 1 + 1 + 5 bytes).
  // The last one drops only the final byte.
  for (size_t cut : {size_t(0), size_t(5), size_t(20), bytes.size() - 1}) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    EXPECT_EQ(
        w16::user::DialogBoxIndirectParam(usertest::TestInstance(), part, HWND(), &TestDlgProc, 0),
        -1)
        << cut;
  }
  Template bad = Navigation();
  // Class byte 0 makes Bytes write the class name. The template is therefore well formed, and the
  // failure comes only when this control is created, after which no dialog may be left behind.
  bad.items.push_back({0, 9, 0, 0, 0, 5, 5, "", "NoSuchClass"});
  EXPECT_EQ(Modal(bad), -1);
  EXPECT_FALSE(h.find({.cls = "#32770"}));
}

TEST_F(DialogTest, TemplatesByNameComeFromTheLookup) {
  auto bytes = Navigation().Bytes();
  w16::user::SetDialogTemplateLookup(
      [&](HINSTANCE, LPCSTR name) -> std::optional<std::vector<BYTE>> {
        // The number is tested first because an integer id arrives in the pointer itself;
        // comparing 400 as a string would read from that address.
        if (reinterpret_cast<uintptr_t>(name) == 400 || lstrcmpi(name, "Setup") == 0) return bytes;
        return std::nullopt;
      });
  // The focus is in the edit, so Enter picks the default button, OK.
  h.whenIdle(nullptr, [&] { QueueKey(VK_RETURN); });
  EXPECT_EQ(DialogBox(usertest::TestInstance(), "SETUP", HWND(), &TestDlgProc), IDOK);
  h.whenIdle(nullptr, [&] { QueueKey(VK_ESCAPE); });
  EXPECT_EQ(DialogBoxParam(usertest::TestInstance(), reinterpret_cast<LPCSTR>(400), HWND(),
                           &TestDlgProc, 0),
            IDCANCEL);
  // The lookup refers to the local bytes, so it must be removed before the test returns.
  w16::user::SetDialogTemplateLookup(nullptr);
}

// The F1 help hook of the dialogs: it posts a command and answers 0.
HWND g_helpTarget;
int g_f1Seen = 0;
LRESULT HelpHook(int code, WPARAM, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  // Counting only the key-up gives one count for each press, so a message passed to the hook twice
  // would show as 2.
  if (code == MSGF_DIALOGBOX && m->message == WM_KEYUP && m->wParam == VK_F1) {
    ++g_f1Seen;
    PostMessage(g_helpTarget, WM_COMMAND, 900, 0x1234);
  }
  // Zero lets the dialog go on handling the message; a nonzero answer would swallow it.
  return 0;
}

TEST_F(DialogTest, TheMessageFilterSeesEachMessageOnceInModalAndModelessDialogs) {
  HWND owner = Frame(0, 0, 300, 300);
  g_helpTarget = owner;
  g_f1Seen = 0;
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, &HelpHook, usertest::TestInstance(), HTASK());
  // F1 is queued ahead of Escape so that the loop is still running when the hook gets it.
  h.whenIdle(nullptr, [&] {
    QueueKey(VK_F1);
    QueueKey(VK_ESCAPE);
  });
  Records().clear();
  EXPECT_EQ(Modal(Navigation(), owner), IDCANCEL);
  EXPECT_EQ(g_f1Seen, 1);
  // The hook only posts its command, so the queue is run out before the commands are counted.
  h.runUntilIdle();
  int helps = 0;
  for (auto& r : Of(WM_COMMAND)) helps += r.wParam == 900 && r.hwnd == owner;
  EXPECT_EQ(helps, 1);

  g_f1Seen = 0;
  HWND d = Modeless(Navigation(), owner);
  // A modeless dialog has no loop of its own; Key reaches the hook through the IsDialogMessage
  // call in Pump.
  Key(d, VK_F1);
  EXPECT_EQ(g_f1Seen, 1);
  UnhookWindowsHookEx(hook);
}

TEST_F(DialogTest, TabWalksVisibleEnabledTabStopsAndWraps) {
  HWND d = Modeless(Navigation());
  HWND edit = GetDlgItem(d, 101), one = GetDlgItem(d, 110), check = GetDlgItem(d, 120),
       ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
  EXPECT_EQ(GetFocus(), edit);
  std::vector<HWND> seen;
  // Five tabs make a full circle back to the edit. Radio buttons 111 and 112 are passed over
  // because they lack WS_TABSTOP.
  for (int i = 0; i < 5; ++i) {
    Key(d, VK_TAB);
    seen.push_back(GetFocus());
  }
  EXPECT_EQ(seen, (std::vector<HWND>{one, check, ok, cancel, edit}));
  KeyWith(d, VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), cancel);
  EnableWindow(check, FALSE);
  ShowWindow(ok, SW_HIDE);
  // With the check box disabled and OK hidden, Cancel is the next stop after the first radio
  // button. TRUE in the next call searches backwards over the same gap.
  EXPECT_EQ(GetNextDlgTabItem(d, one, FALSE), cancel);
  EXPECT_EQ(GetNextDlgTabItem(d, cancel, TRUE), one);
  EXPECT_EQ(GetNextDlgTabItem(d, HWND(), FALSE), edit);
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndCheckAutoRadioButtons) {
  HWND d = Modeless(Navigation());
  HWND one = GetDlgItem(d, 110), two = GetDlgItem(d, 111), three = GetDlgItem(d, 112);
  SetFocus(one);
  Key(d, VK_DOWN);
  EXPECT_EQ(GetFocus(), two);
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 1u);
  // From the second button, one press goes to the third and the next wraps to the first; the check
  // mark moves along with the focus.
  Key(d, VK_DOWN);
  Key(d, VK_DOWN);  // wraps to the group's first
  EXPECT_EQ(GetFocus(), one);
  EXPECT_EQ(IsDlgButtonChecked(d, 110), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 112), 0u);
  Key(d, VK_UP);
  EXPECT_EQ(GetFocus(), three);
  // The group ends before 120, which starts a new one, so next after the third button is the
  // first, and previous from the first is the third.
  EXPECT_EQ(GetNextDlgGroupItem(d, three, FALSE), one);
  EXPECT_EQ(GetNextDlgGroupItem(d, one, TRUE), three);
  // The checked radio button is the group's tab stop.
  EXPECT_TRUE(GetWindowLong(three, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLong(one, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(DialogTest, MnemonicsClickButtonsAndLabelsPassTheFocusOn) {
  HWND d = Modeless(Navigation());
  HWND edit = GetDlgItem(d, 101);
  SetFocus(GetDlgItem(d, IDCANCEL));
  KeyWith(d, VK_MENU, 'C');  // Alt+C: focus and click the check box
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 120));
  EXPECT_EQ(IsDlgButtonChecked(d, 120), 1u);
  Type(d, "h");  // alone: the focus control does not want characters
  EXPECT_EQ(IsDlgButtonChecked(d, 112), 1u);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 112));
  Type(d, "n");  // the label gives the focus to the edit after it
  EXPECT_EQ(GetFocus(), edit);
  Type(d, "c");  // the edit wants characters: typed, not a mnemonic
  // The label's mnemonic selected the edit's text as it passed the focus, so the typed letter
  // replaces "abc" instead of adding to it.
  EXPECT_EQ(Text(edit), "c");
  // The box toggles on each click, so a second mnemonic click would have cleared it.
  EXPECT_EQ(IsDlgButtonChecked(d, 120), 1u);
  auto cmds = Commands();
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), std::pair<WPARAM, int>{120, BN_CLICKED}),
            cmds.end());
}

TEST_F(DialogTest, EnterPressesTheFocusedPushButtonOrTheDefaultOne) {
  // Answering TRUE to each command keeps TestDlgProc from reaching EndDialog on IDOK or IDCANCEL.
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m == WM_COMMAND) return TRUE;  // keep the dialog up
    return std::nullopt;
  };
  HWND d = Modeless(Navigation());
  struct Case {
    int focusId;
    int defId;  // 0: leave as is
    WPARAM expected;
  };
  // In an edit, Enter goes to the default button; on a push button, to that button itself. A check
  // box does not count as a push button, so the new default applies. Id 555 has no control, yet
  // the command still carries it.
  for (Case c : {Case{101, 0, IDOK}, Case{IDCANCEL, 0, IDCANCEL}, Case{120, IDCANCEL, IDCANCEL},
                 Case{110, 555, 555}}) {
    if (c.defId) SendMessage(d, DM_SETDEFID, WPARAM(c.defId), 0);
    SetFocus(GetDlgItem(d, c.focusId));
    // Cleared after the focus is set, so that only what Enter causes is counted.
    DlgRecords().clear();
    Key(d, VK_RETURN);
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u) << c.focusId;
    EXPECT_EQ(cmds[0].first, c.expected) << c.focusId;
  }
  // A disabled default button beeps instead.
  SendMessage(d, DM_SETDEFID, IDOK, 0);
  EnableWindow(GetDlgItem(d, IDOK), FALSE);
  SetFocus(GetDlgItem(d, 101));
  DlgRecords().clear();
  // The count is a running total, so the check compares it with its value just before the key.
  unsigned beeps = h.beeps();
  Key(d, VK_RETURN);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(h.beeps(), beeps + 1);
}

TEST_F(DialogTest, EscapeSendsCancelEvenWhenTheButtonIsHidden) {
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m == WM_COMMAND) return TRUE;
    return std::nullopt;
  };
  HWND d = Modeless(Navigation());
  ShowWindow(GetDlgItem(d, IDCANCEL), SW_HIDE);
  Key(d, VK_ESCAPE);
  auto cmds = Commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0], (std::pair<WPARAM, int>{IDCANCEL, BN_CLICKED}));
  // WM_CLOSE asks for the same.
  DlgRecords().clear();
  SendMessage(d, WM_CLOSE, 0, 0);
  // Running to idle lets the command arrive even if WM_CLOSE only queued it. The dialog survives
  // because the handler answers the command itself.
  h.runUntilIdle();
  EXPECT_EQ(Commands(), (std::vector<std::pair<WPARAM, int>>{{IDCANCEL, BN_CLICKED}}));
  EXPECT_TRUE(IsWindow(d));
}

TEST_F(DialogTest, TheDefaultBorderFollowsTheFocusAmongPushButtons) {
  HWND d = Modeless(Navigation());
  HWND ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
  // A push button reports through WM_GETDLGCODE whether it is currently drawn and treated as the
  // default.
  auto isDefault = [](HWND b) {
    return (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  };
  EXPECT_TRUE(isDefault(ok));
  // Four tabs from the edit pass 110, 120 and OK and stop on Cancel.
  Key(d, VK_TAB);
  Key(d, VK_TAB);
  Key(d, VK_TAB);
  Key(d, VK_TAB);
  ASSERT_EQ(GetFocus(), cancel);
  EXPECT_TRUE(isDefault(cancel));
  EXPECT_FALSE(isDefault(ok));
  Key(d, VK_TAB);  // to the edit: the default id's button again
  EXPECT_TRUE(isDefault(ok));
  EXPECT_FALSE(isDefault(cancel));
}

TEST_F(DialogTest, ActivationRestoresTheSavedFocus) {
  HWND other = Frame(400, 400, 100, 100);
  HWND d = Modeless(Navigation());
  HWND check = GetDlgItem(d, 120);
  SetFocus(check);
  SetActiveWindow(other);
  EXPECT_NE(GetFocus(), check);
  SetActiveWindow(d);
  EXPECT_EQ(GetFocus(), check);
  // With lParam FALSE, a wParam of 0 means the next tab stop, which after the check box is OK.
  // With TRUE, wParam is the handle of the control to focus.
  SendMessage(d, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK));
  SendMessage(d, WM_NEXTDLGCTL, WPARAM(WORD(GetDlgItem(d, 101))), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
}

TEST_F(DialogTest, GetDlgItemIntRanges) {
  HWND d = Modeless(Navigation());
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  // Values must fit in 16 bits: 0 to 65535 unsigned, -32768 to 32767 signed. A signed result comes
  // back as its 16-bit pattern, so "-5" gives 65531. Spaces around the number are accepted; a plus
  // sign, inner spaces, trailing letters and empty text fail with 0.
  const Case cases[] = {
      {"123", FALSE, 123, TRUE},
      {"  42  ", FALSE, 42, TRUE},
      {"-5", TRUE, UINT(WORD(-5)), TRUE},
      {"-5", FALSE, 0, FALSE},
      {"32767", TRUE, 32767, TRUE},
      {"32768", TRUE, 0, FALSE},
      {"-32768", TRUE, 0x8000, TRUE},
      {"-32769", TRUE, 0, FALSE},
      {"65535", FALSE, 65535, TRUE},
      {"65536", FALSE, 0, FALSE},
      {"12a", FALSE, 0, FALSE},
      {"", FALSE, 0, FALSE},
      {"+3", TRUE, 0, FALSE},
      {"1 2", FALSE, 0, FALSE},
      {"0x10", FALSE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetDlgItemText(d, 101, c.text);
    // 7 is neither TRUE nor FALSE, so the check fails if the call leaves the flag unwritten.
    BOOL ok = 7;
    EXPECT_EQ(GetDlgItemInt(d, 101, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemText(d, 101, "9");
  EXPECT_EQ(GetDlgItemInt(d, 101, nullptr, FALSE), 9u);  // the flag may be null
  SetDlgItemInt(d, 101, UINT(-1234), TRUE);
  EXPECT_EQ(Text(GetDlgItem(d, 101)), "-1234");
  // Setting is not held to the 16-bit range that reading has: 70000 is written in full.
  SetDlgItemInt(d, 101, 70000, FALSE);
  EXPECT_EQ(Text(GetDlgItem(d, 101)), "70000");
  EXPECT_EQ(GetDlgItemInt(d, 999, nullptr, FALSE), 0u);
}

TEST_F(DialogTest, ItemCallsFindTheFirstChildWithTheId) {
  Template t = Navigation();
  // Two controls share id 421; the lookup goes in template order, so the first one answers.
  t.items.push_back({kButton, 421, BS_CHECKBOX, 0, 60, 20, 10, "first"});
  t.items.push_back({kButton, 421, BS_CHECKBOX, 30, 60, 20, 10, "second"});
  HWND d = Modeless(t);
  EXPECT_EQ(Text(GetDlgItem(d, 421)), "first");
  EXPECT_FALSE(GetDlgItem(d, 422));
  EXPECT_FALSE(GetDlgItem(HWND(0x7777), 421));
  // Filled beforehand so that the check can tell an emptied buffer from an untouched one.
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(GetDlgItemText(d, 999, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(SendDlgItemMessage(d, 101, WM_GETTEXTLENGTH, 0, 0), 3);
  // Checks the third id given and clears the others between the first two.
  CheckRadioButton(d, 110, 112, 111);
  EXPECT_EQ(IsDlgButtonChecked(d, 110), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 1u);
  CheckRadioButton(d, 110, 112, 112);
  EXPECT_EQ(IsDlgButtonChecked(d, 111), 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, 112), 1u);
  CheckDlgButton(d, 120, 1);
  EXPECT_EQ(IsDlgButtonChecked(d, 120), 1u);
}

TEST_F(DialogTest, EndDialogHidesAModelessDialog) {
  HWND d = Modeless(Navigation());
  // There is no modal loop to end here, so the window is only hidden and its owner still has to
  // destroy it.
  EndDialog(d, 3);
  EXPECT_TRUE(IsWindow(d));
  EXPECT_FALSE(IsWindowVisible(d));
}

TEST_F(DialogTest, TemplateParsingStopsAtTheGivenSize) {
  auto bytes = Navigation().Bytes();
  // Tries each length short of the full one. The remaining bytes still lie in memory behind the
  // span, so a parser that read past its end would find valid data and wrongly succeed.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::span<const BYTE> part(bytes.data(), n);
    EXPECT_FALSE(w16::res::DialogTemplate::Parse(part)) << n;
  }
  EXPECT_TRUE(w16::res::DialogTemplate::Parse(bytes));
}

}  // namespace

namespace {

// Looks templates up in a loaded module's resources instead of through an installed lookup
// function. The module is loaded before each test and freed after it.
class DialogByNameTest : public DialogTest {
 protected:
  HINSTANCE probe;
  void SetUp() override {
    DialogTest::SetUp();
    // The folder has to be set before LoadLibrary searches for the module.
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
    probe = LoadLibrary("DLGPROBE");
    // Values below 32 are error codes rather than module handles, hence the same test before
    // FreeLibrary: TearDown runs even when this assertion fails.
    ASSERT_GE(WORD(probe), 32) << "dlgprobe.dll is in the module folders";
  }
  void TearDown() override {
    if (WORD(probe) >= 32) FreeLibrary(probe);
    DialogTest::TearDown();
  }
  // Ends the modal dialog with that caption once it waits for input.
  void AnswerWhenShown(const char* caption, int id) {
    h.whenIdle([this, caption] { return h.find({.text = caption}) != HWND(); },
               [this, caption, id] {
                 HWND d = h.find({.text = caption});
                 PostMessage(d, WM_COMMAND, WPARAM(id), 0);
               });
  }
};

TEST_F(DialogByNameTest, TemplatesAreFoundByNameWithoutCaseOrByNumber) {
  HWND seen = HWND();
  CurrentHandler() = [&](HWND d, UINT m, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (m == WM_INITDIALOG) seen = d;
    return std::nullopt;
  };
  AnswerWhenShown("Named", IDCANCEL);
  EXPECT_EQ(DialogBox(probe, "pRoBe", HWND(), &TestDlgProc), IDCANCEL);
  ASSERT_TRUE(seen);
  AnswerWhenShown("Numbered", IDOK);
  EXPECT_EQ(DialogBoxParam(probe, MAKEINTRESOURCE(400), HWND(), &TestDlgProc, 7), IDOK);
  AnswerWhenShown("Numbered", IDOK);
  // A string of # and digits names the same template as the integer id 400.
  EXPECT_EQ(DialogBox(probe, "#400", HWND(), &TestDlgProc), IDOK);

  HWND d = CreateDialogParam(probe, "PROBE", HWND(), &TestDlgProc, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(Text(d), "Named");
  EXPECT_TRUE(GetDlgItem(d, 101));
  EXPECT_NE(SendMessage(d, WM_GETFONT, 0, 0), 0);  // its FONT line
  // The controls belong to the module the template came from, not to the test's own instance.
  EXPECT_EQ(GetWindowWord(GetDlgItem(d, 101), GWW_HINSTANCE), WORD(probe));
  DestroyWindow(d);
  d = CreateDialog(probe, MAKEINTRESOURCE(400), HWND(), &TestDlgProc);
  ASSERT_TRUE(d);
  EXPECT_EQ(Text(d), "Numbered");
  DestroyWindow(d);
}

TEST_F(DialogByNameTest, AMissingTemplateFails) {
  EXPECT_EQ(DialogBox(probe, "NoSuchDialog", HWND(), &TestDlgProc), -1);
  EXPECT_EQ(DialogBox(probe, MAKEINTRESOURCE(401), HWND(), &TestDlgProc), -1);
  EXPECT_EQ(DialogBox(HINSTANCE(), "Probe", HWND(), &TestDlgProc), -1);  // not the platform's
  // The modeless call reports failure as a null window, where the modal ones return -1.
  EXPECT_EQ(CreateDialog(probe, "NoSuchDialog", HWND(), &TestDlgProc), HWND());
  EXPECT_EQ(DialogBox(probe, nullptr, HWND(), &TestDlgProc), -1);
}

}  // namespace
