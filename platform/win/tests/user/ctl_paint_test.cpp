// What the controls look like on the headless screen: WM_CTLCOLOR first,
// the Windows 3.1 faces and marks, selections, focus and the caret.
#include "ctl_paint_fixture.h"

#include "gdi/gdi_seams.h"

#include <cstring>

using namespace dlgtest;

namespace {

// kNavy is the highlight colour that the tests look for behind selected text, and kDark is both
// the button shadow and the colour of disabled text.
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(192, 192, 192),
                   kDark = RGB(128, 128, 128), kNavy = RGB(0, 0, 128);

// Adds pixel probes to the dialog fixture. Coordinates count from the window's outer corner, so
// for a control with a border they are off from client coordinates by the border's width.
class CtlPaintTest : public DialogTest {
 protected:
  // A pixel of a window, relative to its window rectangle.
  COLORREF At(HWND w, int x, int y) const {
    return w16::testing::Harness::pixel(h.windowImage(w), x, y);
  }
  // How many pixels of the window have the colour.
  int Count(HWND w, COLORREF c) const {
    // The image is taken once before the loops, so the whole count belongs to one moment and the
    // window is not captured again for each pixel.
    auto img = h.windowImage(w);
    RECT r;
    GetWindowRect(w, &r);
    int n = 0;
    for (int y = 0; y < r.bottom - r.top; ++y)
      for (int x = 0; x < r.right - r.left; ++x) n += w16::testing::Harness::pixel(img, x, y) == c;
    return n;
  }
  // A dialog with a single control, for tests that go through a table of cases and need nothing
  // else in the picture.
  static Template One(Item it) {
    Template t;
    t.font = true;
    t.items = {it};
    return t;
  }
};

TEST_F(CtlPaintTest, TheParentsCtlColorBrushFillsEachKindButPushFacesStayGrey) {
  struct Case {
    Item item;
    WORD type;
    COLORREF expect;  // near the control's right edge, halfway down
  };
  const Case cases[] = {
      {{kStc, 10, SS_LEFT, 4, 4, 60, 10, "Text"}, CTLCOLOR_STATIC, kBlack},
      {{kEdt, 10, ES_AUTOHSCROLL, 4, 4, 60, 12, "Text"}, CTLCOLOR_EDIT, kBlack},
      {{kLst, 10, 0, 4, 4, 60, 30, ""}, CTLCOLOR_LISTBOX, kBlack},
      {{kBtn, 10, BS_AUTOCHECKBOX, 4, 4, 60, 10, "Check"}, CTLCOLOR_BTN, kBlack},
      {{kBtn, 10, BS_PUSHBUTTON, 4, 4, 60, 14, "Push"}, CTLCOLOR_BTN, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.text + " " + std::to_string(c.type));
    std::vector<WORD> asked;
    // Installed before the dialog is created, because the first painting already sends
    // WM_CTLCOLOR. The high word of lParam names the kind of control. Only the kind under test
    // gets the black brush, while FALSE for the others leaves them their default. Returning
    // nullopt lets the dialog handle a message as usual.
    CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<BOOL> {
      if (m != WM_CTLCOLOR) return std::nullopt;
      asked.push_back(HIWORD(l));
      return HIWORD(l) == c.type ? BOOL(WORD(GetStockObject(BLACK_BRUSH))) : FALSE;
    };
    HWND d = Modeless(One(c.item));
    HWND ctl = GetDlgItem(d, 10);
    RECT r;
    GetClientRect(ctl, &r);
    EXPECT_NE(std::find(asked.begin(), asked.end(), c.type), asked.end());
    // The dialog asks about its own background as well, through the same message.
    EXPECT_NE(std::find(asked.begin(), asked.end(), WORD(CTLCOLOR_DLG)), asked.end());
    // Six pixels in from the right edge is beyond the short text, so this reads the background.
    // The push button stays grey there, since its face does not use the brush.
    EXPECT_EQ(At(ctl, r.right - 6, r.bottom / 2), c.expect);
    DestroyWindow(d);
    // The handler refers to the local vector of this pass, so it must be gone before that vector
    // is destroyed.
    CurrentHandler() = nullptr;
  }
}

TEST_F(CtlPaintTest, DialogBackgroundIsWhiteUnlessCtlColorDlgSaysOtherwise) {
  Template t;
  HWND d = Modeless(t);
  RECT c;
  GetClientRect(d, &c);
  POINT o{0, 0};
  ClientToScreen(d, &o);
  // Takes a new screenshot at each call, so the same probe serves before and after the repaint.
  // The point lies 5 pixels inside the client area.
  auto px = [&] { return w16::testing::Harness::pixel(h.screenshot(), o.x + 5, o.y + 5); };
  EXPECT_EQ(px(), kWhite);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<BOOL> {
    if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_DLG)
      return BOOL(WORD(GetStockObject(GRAY_BRUSH)));
    return std::nullopt;
  };
  // The brush is asked for again only when the background is erased, hence TRUE for the erase
  // flag. GRAY_BRUSH is the darker grey, 128, not the 192 of button faces.
  InvalidateRect(d, nullptr, TRUE);
  h.runUntilIdle();
  EXPECT_EQ(px(), kDark);
}

TEST_F(CtlPaintTest, TheThickDefaultBorderFollowsTheFocusAmongPushButtons) {
  Template t;
  t.font = true;
  t.items = {{kBtn, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14, "OK"},
             {kBtn, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 50, 4, 40, 14, "Cancel"},
             {kEdt, 20, WS_BORDER | WS_TABSTOP, 4, 24, 40, 12, ""}};
  HWND d = Modeless(t);
  HWND ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
  // A default button has a second black ring just inside the first. At x = 1 a plain button shows
  // its white highlight instead, so this one pixel tells the two apart.
  auto thick = [&](HWND b) { return At(b, 1, 5) == kBlack; };  // the second ring
  // With the focus on an edit, no push button holds it and the default mark stays on the
  // template's default button, OK.
  SetFocus(GetDlgItem(d, 20));
  h.runUntilIdle();
  EXPECT_TRUE(thick(ok));
  EXPECT_FALSE(thick(cancel));
  EXPECT_EQ(At(ok, 0, 0), kWhite);  // the border leaves the corners out
  // TRUE in lParam says that wParam is a window handle and not a direction. The message moves the
  // default mark along with the focus.
  SendMessage(d, WM_NEXTDLGCTL, WPARAM(WORD(cancel)), TRUE);
  h.runUntilIdle();
  EXPECT_FALSE(thick(ok));
  EXPECT_TRUE(thick(cancel));
  // The focused button shows the dotted rectangle around its text.
  EXPECT_GT(Count(cancel, kBlack), 0);
  // Pressed, the face loses its highlight: the top-left inner line turns shadow.
  EXPECT_EQ(At(ok, 1, 2), kWhite);
  // This probe works only because OK has lost the thick border by now; otherwise x = 1 would be
  // black in both states.
  SendMessage(ok, BM_SETSTATE, TRUE, 0);
  h.runUntilIdle();
  EXPECT_EQ(At(ok, 1, 2), kDark);
}

TEST_F(CtlPaintTest, CheckBoxesRadiosAndDisabledText) {
  Template t;
  t.font = true;
  t.items = {{kBtn, 11, BS_CHECKBOX, 4, 4, 60, 10, "Box"},
             {kBtn, 12, BS_RADIOBUTTON, 4, 16, 60, 10, "Radio"},
             {kBtn, 13, BS_CHECKBOX | WS_DISABLED, 4, 28, 60, 10, "Off"},
             {kBtn, 14, BS_3STATE, 4, 40, 60, 10, "Three"}};
  HWND d = Modeless(t);
  HWND box = GetDlgItem(d, 11), radio = GetDlgItem(d, 12), off = GetDlgItem(d, 13),
       three = GetDlgItem(d, 14);
  RECT r;
  GetClientRect(box, &r);
  // The box is centred in the height of the control: a client height of 20, for example, gives (20
  // - 13) / 2 = 3 rows above it.
  int top = (r.bottom - 13) / 2;
  // 13 x 13, black frame, white inside; checked, the X crosses the middle.
  EXPECT_EQ(At(box, 0, top), kBlack);
  EXPECT_EQ(At(box, 12, top + 12), kBlack);
  EXPECT_EQ(At(box, 6, top + 6), kWhite);
  CheckDlgButton(d, 11, 1);
  CheckDlgButton(d, 12, 1);
  CheckDlgButton(d, 14, 2);
  h.runUntilIdle();
  // The X follows the two diagonals of the 13 x 13 box. (6, 6) is where they cross, and (3, 9) is
  // on the rising one because 3 + 9 = 12. (6, 2) is on neither, so it must stay white.
  EXPECT_EQ(At(box, 6, top + 6), kBlack);
  EXPECT_EQ(At(box, 3, top + 9), kBlack);
  EXPECT_EQ(At(box, 6, top + 2), kWhite);
  GetClientRect(radio, &r);
  int rtop = (r.bottom - 13) / 2;
  EXPECT_EQ(At(radio, 6, rtop + 6), kBlack);  // the dot
  EXPECT_EQ(At(radio, 0, rtop), kWhite);      // round: the corner is outside
  EXPECT_EQ(At(three, 2, top + 6), kGrey);    // indeterminate: a grey box
  // Disabled: grey text and no black beyond the box.
  EXPECT_GT(Count(off, RGB(128, 128, 128)), 0);
  // Four sides of 13 pixels count each corner twice, so the frame has 52 - 4 = 48 black pixels.
  // One more would mean that some of the text was drawn in black.
  EXPECT_EQ(Count(off, kBlack), 13 * 4 - 4);  // the box's frame only
}

TEST_F(CtlPaintTest, StaticRectanglesAndFramesTakeTheirColours) {
  struct Case {
    DWORD style;
    COLORREF edge, inside;
  };
  const Case cases[] = {
      {SS_BLACKRECT, kBlack, kBlack}, {SS_GRAYRECT, kGrey, kGrey},  {SS_WHITERECT, kWhite, kWhite},
      {SS_BLACKFRAME, kBlack, kNavy}, {SS_GRAYFRAME, kGrey, kNavy}, {SS_WHITEFRAME, kWhite, kNavy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // A navy dialog shows what a frame leaves unpainted.
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<BOOL> {
      // A system colour index plus one may stand in for a brush handle, so no brush has to be
      // created or deleted.
      if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_DLG) return BOOL(COLOR_HIGHLIGHT + 1);
      return std::nullopt;
    };
    HWND d = Modeless(One({kStc, 10, c.style, 4, 4, 20, 16, ""}));
    HWND s = GetDlgItem(d, 10);
    EXPECT_EQ(At(s, 0, 0), c.edge);
    // A point well inside the control: a filled rectangle has its own colour here, while a frame
    // lets the navy dialog show through.
    EXPECT_EQ(At(s, 8, 8), c.inside);
    DestroyWindow(d);
  }
}

TEST_F(CtlPaintTest, StaticTextAlignsAndExpandsTabs) {
  Template t;
  t.font = true;
  t.items = {{kStc, 11, SS_LEFT, 4, 4, 100, 10, "Tx"},
             {kStc, 12, SS_RIGHT, 4, 16, 100, 10, "Tx"},
             {kStc, 13, SS_CENTER, 4, 28, 100, 10, "Tx"},
             {kStc, 14, SS_LEFT, 4, 40, 100, 10, "\tTx"}};
  HWND d = Modeless(t);
  // Scans column by column from the left and returns the x of the first black pixel, so it
  // measures where the text starts whatever the shape of its letters. A control without ink gives
  // -1, which the check that left is at least 0 would catch.
  auto firstInk = [&](int id) {
    HWND s = GetDlgItem(d, id);
    auto img = h.windowImage(s);
    RECT r;
    GetClientRect(s, &r);
    for (int x = 0; x < r.right; ++x)
      for (int y = 0; y < r.bottom; ++y)
        if (w16::testing::Harness::pixel(img, x, y) == kBlack) return x;
    return -1;
  };
  int left = firstInk(11), right = firstInk(12), centre = firstInk(13), tabbed = firstInk(14);
  EXPECT_GE(left, 0);
  EXPECT_LE(left, 2);
  // The same two letters are used in each control, so the starting points differ by alignment
  // alone: left, then centre, then right.
  EXPECT_GT(right, centre);
  EXPECT_GT(centre, left + 40);
  EXPECT_GT(tabbed, left + 20);  // the tab moved the text on
}

TEST_F(CtlPaintTest, EditShowsItsSelectionOnlyWithTheFocusAndTheCaretWhenFocused) {
  Template t;
  t.font = true;
  t.items = {
      {kEdt, 11, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 80, 12, "Selected"},
      {kEdt, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NOHIDESEL, 4, 20, 80, 12, "Kept"}};
  HWND d = Modeless(t);
  HWND a = GetDlgItem(d, 11), b = GetDlgItem(d, 12);
  // lParam packs the start in the low word and the end in the high word. An end of 0xFFFF lies
  // beyond the text and so selects all of "Kept".
  SendMessage(b, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  h.runUntilIdle();
  EXPECT_EQ(GetFocus(), a);  // the first tab stop, its text selected
  // Counting more than 50 navy pixels checks for a highlighted area without depending on the exact
  // width of the font.
  EXPECT_GT(Count(a, kNavy), 50);
  EXPECT_GT(Count(b, kNavy), 50);  // ES_NOHIDESEL keeps it without the focus
  SetFocus(b);
  h.runUntilIdle();
  // The first edit lacks ES_NOHIDESEL, so its highlight disappears as soon as the focus moves to
  // the second.
  EXPECT_EQ(Count(a, kNavy), 0);
  EXPECT_EQ(w16::user::System().caret.Owner(), b);
  // Equal start and end make an empty selection, which removes the highlight and leaves the caret
  // after "Ke".
  SendMessage(b, EM_SETSEL, 0, MAKELPARAM(2, 2));
  h.runUntilIdle();
  EXPECT_EQ(Count(b, kNavy), 0);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_GT(caret.x, 2);
  // The caret is on the screen (screenshots leave it out).
  POINT o = caret;
  ClientToScreen(b, &o);
  EXPECT_EQ(w16::testing::Harness::pixel(w16::gdi::SnapshotScreen(), o.x, o.y + 2), kBlack);
  // The same point reads white here and black in the line before, which proves that the black
  // comes from the caret and not from a letter.
  EXPECT_EQ(w16::testing::Harness::pixel(h.screenshot(), o.x, o.y + 2), kWhite);
  SetFocus(a);
  EXPECT_EQ(w16::user::System().caret.Owner(), a);
}

TEST_F(CtlPaintTest, MultiLineEditScrollsItsLinesAndTellsItsBar) {
  HWND parent = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             usertest::TestInstance(), nullptr);
  HWND e = CreateWindow("EDIT", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix",
                        WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 100, 36, parent,
                        HMENU(WORD(5)), usertest::TestInstance(), nullptr);
  h.runUntilIdle();
  int inkTop = Count(e, kBlack);
  EXPECT_GT(inkTop, 0);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // SB_BOTTOM brings the last line to the top: six lines count from 0, so the first visible one is
  // 5.
  SendMessage(e, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The caret moving below the last row scrolls the text up.
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(20, 20));  // in "five"
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  h.runUntilIdle();
}

TEST_F(CtlPaintTest, ListBoxHighlightsTheSelectionAndOwnerDrawnListsDrawTheirItems) {
  HWND parent = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             usertest::TestInstance(), nullptr);
  HWND l = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 100, 80, parent,
                        HMENU(WORD(7)), usertest::TestInstance(), nullptr);
  for (const char* s : {"a", "b", "c"})
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  h.runUntilIdle();
  EXPECT_EQ(Count(l, kNavy), 0);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  h.runUntilIdle();
  // Rows are one font height tall. With a height of 16, ih + ih / 2 = 24 is the middle of the
  // second row, the selected one, and ih / 2 = 8 the middle of the first. An x of 60 is clear of
  // the one-letter texts.
  int ih = HIWORD(GetDialogBaseUnits());  // the system font's height
  EXPECT_EQ(At(l, 60, ih + ih / 2), kNavy);
  EXPECT_EQ(At(l, 60, ih / 2), kWhite);

  std::vector<DRAWITEMSTRUCT> drawn;
  // Set before the owner-drawn list is created, because the parent has to answer WM_MEASUREITEM
  // during creation for the rows to become 20 pixels tall.
  usertest::CurrentOverride() = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 20;
      return TRUE;
    }
    if (m != WM_DRAWITEM) return std::nullopt;
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    // Copied by value, since the structure belongs to the sender. The device context inside the
    // copy is not for use after the message.
    drawn.push_back(*di);
    FillRect(di->hDC, &di->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
    return TRUE;
  };
  HWND o =
      CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 150,
                   10, 100, 50, parent, HMENU(WORD(8)), usertest::TestInstance(), nullptr);
  for (const char* s : {"x", "y", "z", "w"})
    SendMessage(o, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(o, LB_SETCURSEL, 1, 0);
  // Drops whatever was drawn while the list was filled, so that the count covers just the painting
  // done by the next idle run.
  drawn.clear();
  h.runUntilIdle();
  // The rows that show (two and a half of twenty pixels), the selected one marked.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].CtlType, UINT(ODT_LISTBOX));
  EXPECT_EQ(drawn[0].CtlID, 8u);
  EXPECT_EQ(drawn[1].rcItem.top, 20);
  EXPECT_EQ(drawn[2].itemID, 2u);
  EXPECT_TRUE(drawn[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(drawn[0].itemState & ODS_SELECTED);
  EXPECT_EQ(At(o, 50, 10), kBlack);
  // The override holds a reference to drawn and must not outlive it.
  usertest::CurrentOverride() = nullptr;
}

TEST_F(CtlPaintTest, DropDownListShowsTheSelectionAndItsArrowButton) {
  Template t;
  t.font = true;
  t.items = {{kCmb, 11, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 4, 4, 80, 60, ""}};
  HWND d = Modeless(t);
  HWND c = GetDlgItem(d, 11);
  for (const char* s : {"One", "Two"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(c, CB_SETCURSEL, 1, 0);
  h.runUntilIdle();
  RECT r;
  GetClientRect(c, &r);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  RECT wr;
  GetWindowRect(c, &wr);
  EXPECT_EQ(r.right, wr.right - wr.left);                    // the list's bar is not the combo's
  // The arrow button takes up the rightmost SM_CXVSCROLL pixels: three pixels in is its face, and
  // half its width in is the arrow.
  EXPECT_EQ(At(c, r.right - 3, 3), kGrey);                   // the button's face
  EXPECT_EQ(At(c, r.right - bw / 2, r.bottom / 2), kBlack);  // its arrow
  // Focused, the face's text is highlighted.
  EXPECT_EQ(GetFocus(), c);
  EXPECT_GT(Count(c, kNavy), 20);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  h.runUntilIdle();
  // A dropped list is usually a popup and not a child, so the lookup by id may find nothing, and
  // the search by class name then takes over.
  HWND list = GetDlgItem(c, 1000);
  if (!list) list = h.find({.cls = "LISTBOX"});
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr, cr;
  GetWindowRect(list, &lr);
  GetWindowRect(c, &cr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_GT(Count(list, kNavy), 20);  // the selected item in the dropped list
  // Closes the list again so that no popup is left open when the test ends.
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
  h.runUntilIdle();
}

}  // namespace

namespace {

TEST_F(CtlPaintTest, OwnerDrawnButtonsAskTheirParentToDrawThem) {
  std::vector<DRAWITEMSTRUCT> drawn;
  // In place before the dialog exists, so that the very first painting of the button is recorded.
  CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<BOOL> {
    if (m != WM_DRAWITEM) return std::nullopt;
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    drawn.push_back(*di);
    FillRect(di->hDC, &di->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
    return TRUE;
  };
  HWND d = Modeless(One({kBtn, 10, BS_OWNERDRAW | WS_TABSTOP, 4, 4, 40, 14, "Own"}));
  HWND b = GetDlgItem(d, 10);
  // One change can lead to several draw requests, so the checks below look at the latest one and
  // not at a fixed index.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(drawn.back().CtlID, 10u);
  EXPECT_EQ(drawn.back().hwndItem, b);
  EXPECT_EQ(drawn.back().itemAction, UINT(ODA_DRAWENTIRE));
  // The button is the only tab stop of the dialog, so it has the focus from the start.
  EXPECT_TRUE(drawn.back().itemState & ODS_FOCUS);
  EXPECT_FALSE(drawn.back().itemState & ODS_SELECTED);
  EXPECT_EQ(At(b, 5, 5), kBlack);
  // Sets the pressed look without a mouse. For an owner-drawn button that reaches the parent as
  // ODS_SELECTED.
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  h.runUntilIdle();
  EXPECT_TRUE(drawn.back().itemState & ODS_SELECTED);
  EnableWindow(b, FALSE);
  h.runUntilIdle();
  EXPECT_TRUE(drawn.back().itemState & ODS_DISABLED);
}

}  // namespace

namespace {

// Measures text in the system font on a memory device context, which gives the caret tests an
// expected position that does not come from the edit itself.
int SystemWidth(const char* text) {
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE sz{};
  GetTextExtentPoint(dc, text, int(std::strlen(text)), &sz);
  // The old font goes back first, so that the stock font is no longer selected when the context is
  // deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

TEST_F(CtlPaintTest, TheEditsCaretFollowsTypingAcrossLines) {
  HWND parent = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             usertest::TestInstance(), nullptr);
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 10, 10,
                        200, 100, parent, HMENU(WORD(5)), usertest::TestInstance(), nullptr);
  SetFocus(e);
  h.type("abc");
  POINT p{};
  GetCaretPos(&p);
  // The text starts after a margin of one pixel, so the caret belongs at 1 plus the width of what
  // was typed.
  EXPECT_EQ(p.x, 1 + SystemWidth("abc"));
  EXPECT_EQ(p.y, 0);
  h.type("\nxy");
  GetCaretPos(&p);
  // x starts again on the new row: only "xy" counts, not the "abc" above it, while y grows by one
  // font height.
  EXPECT_EQ(p.x, 1 + SystemWidth("xy"));
  EXPECT_EQ(p.y, int(HIWORD(GetDialogBaseUnits())));
  // Home goes to the start of the current row, not of the whole text, so x returns to the margin.
  h.key(VK_HOME);
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1);
  // Drawn on the screen where it says, the text's ink to its right.
  POINT s{p.x, p.y + 3};
  ClientToScreen(e, &s);
  EXPECT_EQ(w16::testing::Harness::pixel(w16::gdi::SnapshotScreen(), s.x, s.y), kBlack);
  EXPECT_EQ(w16::testing::Harness::pixel(h.screenshot(), s.x, s.y), kWhite);
}

}  // namespace

namespace {

TEST_F(CtlPaintTest, ASingleLineEditScrollsSidewaysToKeepTheCaretInView) {
  HWND parent = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             usertest::TestInstance(), nullptr);
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 60, 20, parent,
                        HMENU(WORD(5)), usertest::TestInstance(), nullptr);
  SetFocus(e);
  // The 26 letters are far wider than the 60 pixels of the control. ES_AUTOHSCROLL lets the edit
  // accept them all and shift its view.
  h.type("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(GetWindowTextLength(e), 26);
  // For a single-line edit this message gives the index of the first visible character, so a value
  // above 0 means that the text has scrolled sideways.
  int first = int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 0);
  POINT p{};
  GetCaretPos(&p);
  // The caret has to end up inside the control and in its right half, behind the last letter. No
  // exact value is asked for, as it depends on the font.
  EXPECT_GT(p.x, 30);
  EXPECT_LE(p.x, 60);
  h.key(VK_HOME);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 1);
}

TEST_F(CtlPaintTest, AListScrollsByItsBarMessages) {
  HWND parent = CreateWindow("Rec", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             usertest::TestInstance(), nullptr);
  HWND l = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 100, 40, parent,
                        HMENU(WORD(7)), usertest::TestInstance(), nullptr);
  for (const char* s : {"a", "b", "c", "d", "e", "f"})
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(l, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 1);
  SendMessage(l, WM_VSCROLL, SB_BOTTOM, 0);
  // The last top index depends on how many rows fit into 40 pixels, so it is read once and then
  // used as the limit that SB_LINEDOWN must not pass.
  int bottom = int(SendMessage(l, LB_GETTOPINDEX, 0, 0));
  EXPECT_GT(bottom, 1);
  SendMessage(l, WM_VSCROLL, SB_LINEDOWN, 0);  // no further than the last page
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), bottom);
  // In the 16-bit message the thumb position is in the low word of lParam, so MAKELPARAM(2, 0)
  // asks for item 2 at the top.
  SendMessage(l, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(2, 0));
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 2);
  SendMessage(l, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
}

}  // namespace
