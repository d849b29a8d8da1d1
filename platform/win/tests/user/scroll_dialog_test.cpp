// A scroll bar in a dialog: made from its template, reached with Tab, and
// given the arrow keys instead of moving the focus.
#include "dialog_fixture.h"

namespace {

using namespace dlgtest;

class ScrollDialogTest : public DialogTest {};

TEST_F(ScrollDialogTest, ScrollBarInADialogTakesTheArrowKeys) {
  Template t;
  t.items = {
      {0x81, 101, WS_TABSTOP | WS_BORDER, 10, 10, 60, 12},
      {0x84, 102, WS_TABSTOP | SBS_VERT, 80, 10, 10, 60},
      {0x80, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 10, 40, 14, "OK"},
  };
  HWND d = Modeless(t);
  ASSERT_TRUE(d);
  HWND bar = GetDlgItem(d, 102);
  ASSERT_TRUE(bar);
  int lo = -1, hi = -1;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 0));
  SetScrollRange(bar, SB_CTL, 1, 9, TRUE);
  SetFocus(GetDlgItem(d, 101));
  Key(d, VK_TAB);
  ASSERT_EQ(GetFocus(), bar);
  DlgRecords().clear();
  Key(d, VK_DOWN);
  Key(d, VK_UP);
  EXPECT_EQ(GetFocus(), bar);
  std::vector<std::pair<WORD, HWND>> got;
  for (auto& r : DlgRecords())
    if (r.msg == WM_VSCROLL) got.emplace_back(WORD(r.wParam), HWND(HIWORD(r.lParam)));
  EXPECT_EQ(got,
            (std::vector<std::pair<WORD, HWND>>{
                {SB_LINEDOWN, bar}, {SB_ENDSCROLL, bar}, {SB_LINEUP, bar}, {SB_ENDSCROLL, bar}}));
  DestroyWindow(d);
}

}  // namespace
