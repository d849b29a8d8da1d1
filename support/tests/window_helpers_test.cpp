// The window helpers on real windows: 32-bit properties, user longs, texts
// and captions, placement, pumping, edit output, spin fields, expanding
// dialogs and the wait cursor.
#include "window_fixture.h"

#include <w16/testing/ini.h>

#include <array>

#include "qzstrs.h"

namespace {

using w16::testing::CrLf;
using w16::testing::DebugCapture;
using w16::testing::MemoryFaults;
using w16::testing::WriteIni;

// Adds nothing to the fixture. It gives these tests a suite name and is the base of the edit, spin
// and expand fixtures, so each test starts with a new harness and a newly loaded strings module.
class WindowHelpers : public WindowTest {};

TEST_F(WindowHelpers, PropertyLongsAreTwoWordHalvesUnderTheirNames) {
  HWND w = Frame();
  // The two halves differ, so a swap of the low word 0x5678 and the high word 0x1234 would show in
  // the property checks below.
  EXPECT_TRUE(QZSetWindowPropLong(w, "Anchor", 0x12345678));
  EXPECT_EQ(QZGetWindowPropLong(w, "Anchor"), 0x12345678);
  EXPECT_EQ(static_cast<WORD>(GetProp(w, "LoAnchor")), 0x5678);
  EXPECT_EQ(static_cast<WORD>(GetProp(w, "HiAnchor")), 0x1234);
  // Only the first 15 characters of a name count.
  EXPECT_TRUE(QZSetWindowPropLong(w, "ABCDEFGHIJKLMNOpq", -2));
  // The names differ only from the 16th character on, so both lead to the same pair of properties.
  // As 32 bits, -2 is 0xFFFFFFFE, which makes the low half 0xFFFE.
  EXPECT_EQ(QZGetWindowPropLong(w, "ABCDEFGHIJKLMNOxx"), -2);
  EXPECT_EQ(static_cast<WORD>(GetProp(w, "LoABCDEFGHIJKLMNO")), 0xFFFE);
  // A missing half reads 0.
  SetProp(w, "LoHalf", HANDLE(7));
  EXPECT_EQ(QZGetWindowPropLong(w, "Half"), 7);
  // Only LoHalf was set, and removal reports TRUE only when both halves were there.
  EXPECT_FALSE(QZRemoveWindowPropLong(w, "Half"));
  EXPECT_TRUE(QZRemoveWindowPropLong(w, "Anchor"));
  EXPECT_EQ(QZGetWindowPropLong(w, "Anchor"), 0);
  EXPECT_FALSE(GetProp(w, "HiAnchor"));

  EXPECT_FALSE(QZSetWindowPropLong(HWND(0x7777), "Anchor", 1)) << "no window";
  EXPECT_EQ(QZGetWindowPropLong(HWND(0x7777), "Anchor"), 0);
}

TEST_F(WindowHelpers, AnAtomForANameIsRefusedWithTheDiagnosticLine) {
  WriteIni("QUOREL.INI", CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  WriteIni("WIN.INI", CrLf({"[Development]", "Quiet=0", "UseAUX=1"}));
  qz::testing::ResetModuleState();
  HWND w = Frame();
  DebugCapture debug;
  // MAKEINTRESOURCE makes a pointer whose value is just the number 0xC001. It has no characters
  // behind it, so the helper has to notice this before it reads the name as text.
  EXPECT_FALSE(QZSetWindowPropLong(w, MAKEINTRESOURCE(0xC001), 5));
  EXPECT_EQ(QZGetWindowPropLong(w, MAKEINTRESOURCE(0xC001)), 0);
  // The refusal is checked in every build, the debug line only in builds that have diagnostic
  // switches.
  if (qz::kBuild.diagnostics != qz::DiagnosticSwitches::None) {
    EXPECT_NE(debug.text().find("Not prepared to handle atoms here yet.\r\n"), std::string::npos);
  }
}

TEST_F(WindowHelpers, TheUserLongSaysWhetherItWasFree) {
  HWND w = Frame();
  EXPECT_EQ(QZGetWindowUserLong(w), 0);
  EXPECT_TRUE(QZSetWindowUserLong(w, 0x00010002));
  // FALSE is no failure here: the new value is stored all the same, as the next line shows. The
  // result only tells whether the long was 0 before.
  EXPECT_FALSE(QZSetWindowUserLong(w, 5)) << "it held a value";
  EXPECT_EQ(QZGetWindowUserLong(w), 5);
  // The class made by Frame has 12 extra bytes, so offset 8 is its last long. A change of
  // cbWndExtra there affects this check.
  EXPECT_EQ(GetWindowLong(w, 8), 5);
  QZClearWindowUserLong(w);
  EXPECT_EQ(QZGetWindowUserLong(w), 0);
}

TEST_F(WindowHelpers, TextsAreCopiedAndAppendedFromTextsAndWindows) {
  HWND a = Frame("Alpha");
  HWND b = Frame("Beta");
  EXPECT_EQ(QZCopyWindowText(a, "Gamma"), 5);
  EXPECT_EQ(Text(a), "Gamma");
  EXPECT_EQ(QZCopyWindowText(a, QZ_WINDOWTEXT(b)), 4);
  EXPECT_EQ(Text(a), "Beta");
  // The result is the length of the whole new text, not of the part added: 4 + 9 = 13, then 13 + 4
  // = 17.
  EXPECT_EQ(QZAppendWindowText(a, " and more"), 13);
  EXPECT_EQ(QZAppendWindowText(a, QZ_WINDOWTEXT(b)), 17);
  EXPECT_EQ(Text(a), "Beta and moreBeta");

  EXPECT_EQ(QZCopyWindowText(HWND(0x7777), "x"), -1);
  EXPECT_EQ(QZAppendWindowText(HWND(0x7777), "x"), -1);
  EXPECT_EQ(QZCopyWindowText(a, QZ_WINDOWTEXT(0x7777)), -1) << "the source is no window";
  {
    MemoryFaults faults;
    // Running out of memory gives -1, just as a bad window does. The text check after the block
    // shows that neither failed call changed the window.
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(QZAppendWindowText(a, "x"), -1);
    EXPECT_EQ(QZCopyWindowText(a, QZ_WINDOWTEXT(b)), -1);
  }
  EXPECT_EQ(Text(a), "Beta and moreBeta");
}

TEST_F(WindowHelpers, CaptionsAreTitleDashText) {
  HWND w = Frame("Worksheet - old");
  HWND other = Frame("C:\\DATA\\CELLS.DAT");
  // The title is what stands before the " - ", and a null text leaves the title alone.
  // QZCAPTION_NODIR drops the directory but keeps the drive, so C:\DATA\A.TIF becomes C:A.TIF
  // unless QZCAPTION_NODRIVE is given too.
  struct Case {
    const char* before;
    LPCSTR text;
    WORD flags;
    const char* after;
  } cases[] = {
      {"Worksheet - old", "new", 0, "Worksheet - new"},
      {"Worksheet", "new", 0, "Worksheet - new"},
      {"Worksheet - old", "new", QZCAPTION_REPLACE, "new"},
      {"Worksheet - old", nullptr, 0, "Worksheet"},
      {"Sheet", "C:\\DATA\\A.TIF", QZCAPTION_NODRIVE, "Sheet - \\DATA\\A.TIF"},
      {"Sheet", "C:\\DATA\\A.TIF", QZCAPTION_NODIR, "Sheet - C:A.TIF"},
      {"Sheet", "C:\\DATA\\A.TIF", QZCAPTION_NODIR | QZCAPTION_NODRIVE, "Sheet - A.TIF"},
      {"Sheet - x", QZ_WINDOWTEXT(other), QZCAPTION_WINDOW | QZCAPTION_NODIR,
       "Sheet - C:CELLS.DAT"},
      {"Sheet", QZ_TEXTID(IDS_ADVANCED), QZCAPTION_STRINGID, "Sheet - Advanced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SetWindowText(w, c.before);
    QZSetWindowCaption(w, c.text, c.flags);
    EXPECT_EQ(Text(w), c.after);
  }
  // The caption stays within 127 characters.
  SetWindowText(w, "Title");
  std::string longText(300, 'x');
  QZSetWindowCaption(w, longText.c_str(), 0);
  // "Title - " takes 8 of the 127 characters, so 119 of the 300 x's are left.
  EXPECT_EQ(Text(w), "Title - " + std::string(127 - 8, 'x'));
}

TEST_F(WindowHelpers, PlaceWindowAlignsAndKeepsTheWindowOnTheScreen) {
  int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  HWND w = Frame();
  HWND ref = Frame("Reference");
  MoveWindow(ref, 100, 100, 200, 100, TRUE);
  RECT r;
  // Without a reference window the screen is the reference. The code is read as in QZAlignRect:
  // the high nibble places horizontally, the low one vertically, and 5 makes the right or bottom
  // edges equal.
  EXPECT_TRUE(QZPlaceWindow(w, HWND(), 0x55));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, cx);
  EXPECT_EQ(r.bottom, cy);
  EXPECT_EQ(r.right - r.left, 300) << "the size is kept";

  // The reference spans 100 to 300 across and starts at 100 down. Nibble 7 puts the window just
  // right of it, at 300, and nibble 3 makes the tops equal, at 100.
  EXPECT_TRUE(QZPlaceWindow(w, ref, 0x73));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 100);

  // Outside the screen: pushed back unless 0x0100 says not to.
  MoveWindow(ref, cx - 50, cy - 50, 40, 40, TRUE);
  RECT f;
  GetWindowRect(ref, &f);
  // Placed below and to the right of a reference this near the corner, a window 300 wide would run
  // off the screen, so it is moved back until its edges meet the screen's.
  EXPECT_TRUE(QZPlaceWindow(w, ref, 0x77));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, cx);
  EXPECT_EQ(r.bottom, cy);
  EXPECT_TRUE(QZPlaceWindow(w, ref, 0x177));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, f.right);
  EXPECT_EQ(r.top, f.bottom);
  // A window larger than the screen ends at the left and top edges.
  MoveWindow(w, 0, 0, cx + 100, cy + 40, TRUE);
  EXPECT_TRUE(QZPlaceWindow(w, HWND(), 0x44));
  GetWindowRect(w, &r);
  // Centring alone would give a left of -50 and a top of -20, half of the extra 100 and 40.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);

  EXPECT_FALSE(QZPlaceWindow(HWND(0x7777), HWND(), 0x44));
  // A null reference means the screen, but a handle that is no window is a failure.
  EXPECT_FALSE(QZPlaceWindow(w, HWND(0x7777), 0x44));
}

TEST_F(WindowHelpers, RectanglesConvertBothCornersAndBitmapsGiveTheirSize) {
  HWND w = Frame();
  RECT r = {0, 0, 10, 20};
  QZClientToScreenRect(w, &r);
  POINT origin = {0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.bottom, origin.y + 20);
  QZScreenToClientRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 20);

  HBITMAP bm = CreateBitmap(33, 17, 1, 1, nullptr);
  int width = 0, height = 0;
  // The size comes back packed, width in the low word and height in the high word. Either pointer
  // may be null when only the packed value is wanted.
  EXPECT_EQ(QZGetBitmapSize(bm, &width, &height), MAKELONG(33, 17));
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 17);
  EXPECT_EQ(QZGetBitmapSize(bm, nullptr, nullptr), MAKELONG(33, 17));
  DeleteObject(bm);
}

TEST_F(WindowHelpers, PumpingSaysWhetherTheWindowWasPainted) {
  HWND w = Frame();
  HWND other = Frame("Other");
  InvalidateRect(other, nullptr, TRUE);
  // Frame has already run the queue until idle, so no paint is pending for w. Painting the other
  // window must not count.
  EXPECT_FALSE(QZPumpMessages(w));
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(other, WM_NULL, 0, 0);
  EXPECT_TRUE(QZPumpMessages(w));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE)) << "nothing left waiting";
}

class EditHelpers : public WindowHelpers {
 protected:
  HWND Edit() {
    HWND frame = Frame();
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 100,
                             frame, HMENU(7), strings, nullptr);
    return edit;
  }
};

TEST_F(EditHelpers, PrintfInsertsAtTheCaretWithLineEndsExpanded) {
  HWND edit = Edit();
  SetWindowText(edit, "<>");
  // The selection's start and end travel in the two words of the last parameter. Both are 1, which
  // puts the caret between the brackets without selecting anything.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(1, 1));
  EXPECT_EQ(QZEditPrintf(edit, "%d\n%s\n", 42, static_cast<LPCSTR>("two")), 0);
  EXPECT_EQ(Text(edit), "<42\r\ntwo\r\n>");

  // A text of line ends only doubles in length: all of it arrives.
  SetWindowText(edit, "");
  std::string ends(1000, '\n');
  QZEditPrintf(edit, "%s", ends.c_str());
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "\r\n";
  EXPECT_EQ(Text(edit), expected);

  SetWindowText(edit, "");
  {
    MemoryFaults faults;
    // Only the first global allocation is made to fail. The edit control then receives a fixed
    // text in place of the formatted one.
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    QZEditPrintf(edit, "value %d", 1);
  }
  EXPECT_EQ(Text(edit), "<NO MEMORY>");
  EXPECT_EQ(QZEditSetTabStops(edit, 1, std::array<int, 1>{16}.data()), 0);
}

class SpinAndExpand : public WindowHelpers {
 protected:
  // Makes the modeless dialog and lets its messages settle before anything is measured. It may
  // return null, so callers assert it first, and they destroy the dialog themselves.
  HWND Dialog() {
    HWND dlg = CreateDialog(strings, "QZHELPDLG", HWND(), &Proc);
    h->runUntilIdle();
    return dlg;
  }
  static BOOL Proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
  std::string Field(HWND dlg) {
    char text[40];
    GetDlgItemText(dlg, IDC_VALUE, text, sizeof text);
    return text;
  }
};

TEST_F(SpinAndExpand, SpinStepsTheNumberAndKeepsItsSuffix) {
  HWND dlg = Dialog();
  ASSERT_TRUE(dlg);
  // A step that passes a limit stops there and returns TRUE: 95 + 10 = 105 becomes 100, and -5 -
  // 60 = -65 becomes -20. Jumping to the top or bottom lands on a limit but returns FALSE. Actions
  // 4 and 9 leave the field alone.
  struct Case {
    const char* before;
    int action;
    BOOL fSigned;
    const char* after;
    BOOL clamped;
  } cases[] = {
      {"95 %", QZSPIN_UP, FALSE, "100 %", TRUE},
      {"50 %", QZSPIN_UP, FALSE, "60 %", FALSE},
      {"50", QZSPIN_DOWN, FALSE, "40", FALSE},
      {"50", QZSPIN_PAGEUP, FALSE, "100", TRUE},
      {"-5mm", QZSPIN_PAGEDOWN, TRUE, "-20mm", TRUE},
      {"-5mm", QZSPIN_DOWN, TRUE, "-15mm", FALSE},
      {"7", QZSPIN_TOP, TRUE, "100", FALSE},
      {"7", QZSPIN_BOTTOM, TRUE, "-20", FALSE},
      {"7", 4, TRUE, "7", FALSE},
      {"7", 9, TRUE, "7", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SetDlgItemText(dlg, IDC_VALUE, c.before);
    // Limits widen as the value does: unsigned fields take 0 as the minimum.
    int low = c.fSigned ? -20 : 0;
    EXPECT_EQ(QZSpinDlgItemInt(dlg, IDC_VALUE, 10, 60, low, 100, c.action, c.fSigned), c.clamped);
    EXPECT_EQ(Field(dlg), c.after);
  }
  // The list holds one beep of type 0 for the whole table, so neither clamping nor action 9 makes
  // a sound.
  EXPECT_EQ(qz::testing::Beeps(), std::vector<UINT>{0}) << "action 4 beeps";
  // Unsigned limits and values are 16-bit.
  SetDlgItemText(dlg, IDC_VALUE, "65530");
  // 65530 + 10 is 65540, which would wrap to 4 in 16 bits. The limit must be applied before the
  // sum is cut to a word.
  EXPECT_TRUE(QZSpinDlgItemInt(dlg, IDC_VALUE, 10, 10, 0, 65535, QZSPIN_UP, FALSE));
  EXPECT_EQ(Field(dlg), "65535");
  DestroyWindow(dlg);
}

TEST_F(SpinAndExpand, ExpandCutsTheDialogAtTheMarkerAndDisablesIt) {
  HWND dlg = Dialog();
  ASSERT_TRUE(dlg);
  HWND marker = GetDlgItem(dlg, IDC_MARKER);
  RECT m, d;
  // The marker is measured once, before the dialog is resized. These screen coordinates stay
  // usable because the dialog's left edge does not move.
  GetWindowRect(marker, &m);
  GetWindowRect(dlg, &d);
  int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);

  EXPECT_FALSE(QZExpandDialog(dlg, IDC_MARKER, FALSE, FALSE));
  RECT cut;
  GetWindowRect(dlg, &cut);
  EXPECT_EQ(cut.left, d.left) << "not moved";
  EXPECT_EQ(cut.right, m.left + fx);
  EXPECT_EQ(cut.bottom, m.top + fy);
  EXPECT_FALSE(IsWindowEnabled(marker));

  // The third argument opens the width up to the marker's right edge. With the fourth still FALSE,
  // the bottom stays cut at the marker's top.
  EXPECT_TRUE(QZExpandDialog(dlg, IDC_MARKER, TRUE, FALSE));
  RECT wide;
  GetWindowRect(dlg, &wide);
  EXPECT_EQ(wide.right, m.right + fx);
  EXPECT_EQ(wide.bottom, m.top + fy);
  DestroyWindow(dlg);
}

TEST_F(WindowHelpers, WaitCursorWithoutAMouseLeavesTheDisplayCountAsItWas) {
  h->setMousePresent(false);
  // ShowCursor returns the count after its change, so raising it and subtracting 1 gives the count
  // as it was. The ShowCursor(FALSE) that follows takes the raise back; each reading in this test
  // needs that pair.
  int before = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  EXPECT_TRUE(QZBeginWaitCursor(0, 0, 0));
  int during = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  EXPECT_EQ(during, before + 1) << "the hourglass is shown";
  EXPECT_TRUE(QZEndWaitCursor());
  int after = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  EXPECT_EQ(after, before);

  h->setMousePresent(true);
  before = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  QZBeginWaitCursor(0, 0, 0);
  int withMouse = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  QZEndWaitCursor();
  // With a mouse present the display count is left alone.
  EXPECT_EQ(withMouse, before);
}

TEST_F(WindowHelpers, WaitCursorShowsTheHourglassAndBringsTheCursorBack) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
  // With null handles the comparisons below would prove nothing.
  if (!arrow || !wait) GTEST_SKIP() << "the system cursors are not loaded yet";
  SetCursor(arrow);
  QZBeginWaitCursor(0, 0, 0);
  EXPECT_EQ(GetCursor(), wait);
  QZEndWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
