/*
 * Drives LISTBOX windows with LB_ messages, clicks and keys, and checks contents, selection,
 * return values and the notifications sent to the parent. SetUp creates the parent frame, and Make
 * then places a list with control id 60 in it. Notes picks notifications out of the shared records
 * by that id, and Row turns an index into a point to click, so both depend on the id and place
 * that Make gives. The last tests cover owner-drawn item heights, answered through a message
 * override, and LB_DIR on a temporary directory.
 */
#include "dialog_fixture.h"

#include <filesystem>
#include <fstream>

using namespace dlgtest;
using usertest::Records;

namespace {

class ListBoxTest : public DialogTest {
 protected:
  HWND parent;
  void SetUp() override {
    DialogTest::SetUp();
    parent = Frame(0, 0, 600, 400);
  }
  // 10 rows of 16 pixels.
  HWND Make(DWORD style) {
    // Each list gets the same place and id. It has no border, so row 0 starts right at the top
    // edge, as Row expects.
    HWND l = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 160, parent,
                          HMENU(WORD(60)), usertest::TestInstance(), nullptr);
    h.runUntilIdle();
    return l;
  }
  static LRESULT Add(HWND l, const char* s) {
    return SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  static std::string ItemText(HWND l, int i) {
    char buf[256] = {};
    // A negative result is an error. The marker text makes it show up in a comparison instead of
    // passing for an empty item.
    if (SendMessage(l, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf)) < 0) return "<err>";
    return buf;
  }
  static std::vector<std::string> Items(HWND l) {
    std::vector<std::string> out;
    for (int i = 0; i < int(SendMessage(l, LB_GETCOUNT, 0, 0)); ++i) out.push_back(ItemText(l, i));
    return out;
  }
  std::vector<int> Notes() {
    std::vector<int> out;
    // The control id is in wParam and the notification code in the high word of lParam. The cast
    // to short keeps the sign, without which a negative code such as LBN_ERRSPACE would not match.
    for (auto& r : Of(WM_COMMAND))
      if (r.wParam == 60) out.push_back(int(short(HIWORD(r.lParam))));
    return out;
  }
  // The screen point of row i.
  static POINT Row(HWND l, int i) {
    RECT r;
    GetWindowRect(l, &r);
    // Aims at the middle of a row 16 pixels high, so row 2 is 40 pixels down. This holds for rows
    // 0 to 9 of a list that is not scrolled.
    return POINT{r.left + 20, r.top + i * 16 + 8};
  }
  static std::vector<int> Selected(HWND l) {
    int buf[64];
    LRESULT n = SendMessage(l, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(buf));
    // LB_ERR is negative and would give a range that ends before it starts, so it is raised to 0
    // and yields an empty result.
    return std::vector<int>(buf, buf + std::max<LRESULT>(n, 0));
  }
};

TEST_F(ListBoxTest, SortedListsKeepCaseFreeOrderWithEqualTextsAfter) {
  HWND l = Make(LBS_SORT | LBS_HASSTRINGS);
  for (const char* s : {"pear", "Apple", "banana", "apple", "Cherry"}) {
    LRESULT i = Add(l, s);
    SendMessage(l, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<uintptr_t>(s) & 0xFFFF);
  }
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Apple", "apple", "banana", "Cherry", "pear"}));
  // Apple and apple hold places 0 and 1, so the third equal text goes in at 2.
  EXPECT_EQ(Add(l, "APPLE"), 2);  // after the equal ones
  // Unsorted: insertion where asked, -1 at the end.
  HWND u = Make(0);
  Add(u, "b");
  Add(u, "a");
  SendMessage(u, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendMessage(u, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("last"));
  // The list has four items, so 9 is past the end. The insertion fails and the contents stay as
  // they were.
  EXPECT_EQ(SendMessage(u, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(Items(u), (std::vector<std::string>{"first", "b", "a", "last"}));
  // Deleting returns the number of items left.
  EXPECT_EQ(SendMessage(u, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(Items(u), (std::vector<std::string>{"first", "a", "last"}));
}

TEST_F(ListBoxTest, FindStringIsAPrefixWithoutCaseAfterTheStartAndWraps) {
  HWND l = Make(LBS_HASSTRINGS);
  for (const char* s : {"alpha", "Beta", "alphabet", "gamma"}) Add(l, s);
  struct Case {
    int start;
    const char* find;
    LRESULT found;
    UINT msg;
  };
  // The search begins after the start index and wraps, looking at the start item last. From 2,
  // "alp" passes gamma and wraps to 0. The exact search from 0 rejects alphabet and comes back to
  // 0. An index past the end, such as 99, still finds its match.
  const Case cases[] = {
      {-1, "ALP", 0, LB_FINDSTRING},       {0, "alp", 2, LB_FINDSTRING},
      {2, "alp", 0, LB_FINDSTRING},        {-1, "b", 1, LB_FINDSTRING},
      {-1, "zeta", LB_ERR, LB_FINDSTRING}, {-1, "ALPHA", 0, LB_FINDSTRINGEXACT},
      {0, "alpha", 0, LB_FINDSTRINGEXACT}, {-1, "alph", LB_ERR, LB_FINDSTRINGEXACT},
      {99, "gam", 3, LB_FINDSTRING},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(l, c.msg, WPARAM(c.start), reinterpret_cast<LPARAM>(c.find)), c.found)
        << c.start << " " << c.find;
  // The same prefix search, but the item found is selected as well.
  EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("gA")), 3);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(ListBoxTest, StaleIndexesAndWrongModesGiveLbErr) {
  HWND single = Make(LBS_HASSTRINGS);
  HWND multi = Make(LBS_MULTIPLESEL | LBS_HASSTRINGS);
  Add(single, "a");
  Add(multi, "a");
  char buf[8];
  struct Case {
    HWND l;
    UINT msg;
    WPARAM w;
    LPARAM lp;
  };
  // Each list holds one item, so index 1 is the first stale one. The remaining cases send a
  // multiple-selection message to the single list, or the other way round.
  const Case cases[] = {
      {single, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)},
      {single, LB_GETTEXTLEN, 5, 0},
      {single, LB_DELETESTRING, 1, 0},
      {single, LB_GETITEMDATA, WPARAM(-1), 0},
      {single, LB_SETITEMDATA, 3, 7},
      {single, LB_GETSEL, 2, 0},
      {single, LB_SETSEL, 1, 0},
      {single, LB_GETSELCOUNT, 0, 0},
      {single, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(buf)},
      {single, LB_SETCURSEL, 4, 0},
      {multi, LB_SETCURSEL, 0, 0},
      {multi, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("a")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(c.l, c.msg, c.w, c.lp), LB_ERR) << std::hex << c.msg;
  EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), LB_ERR);
  // With no such window there is no list to answer, so the result is 0 and not LB_ERR.
  EXPECT_EQ(SendMessage(HWND(0x7777), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, ItemDataIsKeptPerItem) {
  HWND l = Make(LBS_SORT | LBS_HASSTRINGS);
  Add(l, "same");
  SendMessage(l, LB_SETITEMDATA, 0, 1);
  Add(l, "same");
  SendMessage(l, LB_SETITEMDATA, 1, 2);
  // The new item sorts first and pushes the two equal ones to 1 and 2. Their data has to move
  // along with them.
  Add(l, "a");
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 1);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), 2);
}

TEST_F(ListBoxTest, TheItemCountIsCapped) {
  HWND l = Make(LBS_HASSTRINGS);
  // 32767 is the largest signed 16-bit value. Checking the returned index each time stops the loop
  // at the first failure.
  for (int i = 0; i < 32767; ++i) ASSERT_EQ(Add(l, "x"), i);
  Records().clear();
  EXPECT_EQ(Add(l, "one too many"), LB_ERRSPACE);
  // The list was made without LBS_NOTIFY, yet the out-of-space note is still sent.
  EXPECT_EQ(Notes(), std::vector<int>{LBN_ERRSPACE});
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 32767);
}

TEST_F(ListBoxTest, SingleSelectionByMouseAndKeysNotifiesWithLbsNotifyOnly) {
  HWND l = Make(LBS_NOTIFY | LBS_HASSTRINGS);
  for (const char* s : {"ant", "bee", "cat", "bat", "cow"}) Add(l, s);
  Records().clear();
  POINT p = Row(l, 2);
  h.click(p.x, p.y);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), l);
  auto n = Notes();
  // Notes are counted by kind, so their order and any other notes do not matter.
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SELCHANGE), 1);
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SETFOCUS), 1);
  Records().clear();
  h.doubleClick(p.x, p.y);
  n = Notes();
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_DBLCLK), 1);
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SELCHANGE), 0);  // the same item
  struct Step {
    WORD vk;
    LRESULT sel;
  };
  // Starts from item 2. Letters search onwards from the selection and wrap: from 3, B passes cow
  // and ant to reach bee at 1, the next B finds bat at 3, and C then finds cow at 4.
  for (Step s : {Step{VK_DOWN, 3}, Step{VK_HOME, 0}, Step{VK_END, 4}, Step{VK_UP, 3}, Step{'B', 1},
                 Step{'B', 3}, Step{'C', 4}}) {
    // The navigation keys have codes below 'A', so this test tells them from letters, which are
    // typed as lower-case text.
    if (s.vk >= 'A')
      h.type(std::string(1, char(s.vk - 'A' + 'a')));
    else
      h.key(s.vk);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), s.sel) << s.vk;
  }
  // LB_SETCURSEL does not notify; without LBS_NOTIFY a click does not either.
  Records().clear();
  SendMessage(l, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Notes().empty());
  // This list lies at the same place as the first one, and the click below has to reach the newer
  // of the two.
  HWND quiet = Make(LBS_HASSTRINGS);
  Add(quiet, "a");
  Records().clear();
  p = Row(quiet, 0);
  h.click(p.x, p.y);
  n = Notes();
  EXPECT_EQ(std::count(n.begin(), n.end(), LBN_SELCHANGE), 0);
  EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesByClickAndSpace) {
  HWND l = Make(LBS_MULTIPLESEL | LBS_NOTIFY | LBS_HASSTRINGS);
  for (const char* s : {"a", "b", "c", "d"}) Add(l, s);
  POINT p = Row(l, 1);
  h.click(p.x, p.y);
  p = Row(l, 3);
  h.click(p.x, p.y);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 3}));
  h.click(p.x, p.y);
  EXPECT_EQ(Selected(l), (std::vector<int>{1}));
  h.key(VK_UP);  // moves the caret only
  EXPECT_EQ(SendMessage(l, LB_GETCARETINDEX, 0, 0), 2);
  // Space toggles the item at the caret, which Up has moved from 3 to 2.
  h.type(" ");
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 2}));
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 2);
  // Both ends of the range are included, so 0 to 3 selects all four items.
  SendMessage(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 3));
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 4);
  // An index of -1 applies to the whole list.
  SendMessage(l, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, ExtendedSelectionShiftExtendsCtrlTogglesAndDragRanges) {
  HWND l = Make(LBS_EXTENDEDSEL | LBS_HASSTRINGS);
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) Add(l, s);
  // A modifier of 0 stands for a plain click. The key is let go again afterwards so that it does
  // not affect the next click.
  auto clickWith = [&](int row, WORD mod) {
    if (mod) w16::user::System().input.Key(mod, true);
    POINT p = Row(l, row);
    h.click(p.x, p.y);
    if (mod) h.keyUp(mod);
  };
  clickWith(1, 0);
  EXPECT_EQ(Selected(l), (std::vector<int>{1}));
  clickWith(3, VK_SHIFT);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 2, 3}));
  clickWith(5, VK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 2, 3, 5}));
  // Ctrl on a selected row takes out that row alone and leaves the others selected.
  clickWith(2, VK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{1, 3, 5}));
  clickWith(0, 0);
  EXPECT_EQ(Selected(l), (std::vector<int>{0}));
  POINT a = Row(l, 4), b = Row(l, 2);
  // The drag runs upwards, so the anchor stays at 4 and the caret ends at 2.
  h.mouseDown(a.x, a.y);
  h.mouseMove(b.x, b.y);
  h.mouseUp(b.x, b.y);
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 3, 4}));
  h.keyDown(VK_SHIFT);
  // The caret moves from 2 to 3 while the anchor stays at 4, so the range shrinks instead of
  // growing.
  h.key(VK_DOWN);
  h.keyUp(VK_SHIFT);
  EXPECT_EQ(Selected(l), (std::vector<int>{3, 4}));  // from the anchor to the caret
}

TEST_F(ListBoxTest, OwnerDrawnListsTakeTheMeasuredItemHeight) {
  std::vector<MEASUREITEMSTRUCT> asked;
  // Installed before the list is created, because the question about the height comes during
  // creation. The request is copied before the answer is written, so the offered default of 16 can
  // be checked.
  usertest::CurrentOverride() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_MEASUREITEM) return std::nullopt;
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    asked.push_back(*mis);
    mis->itemHeight = 20;
    return TRUE;
  };
  // LBS_HASSTRINGS makes the list keep the texts although the owner draws them, so they can be
  // read back below.
  HWND l = Make(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].CtlType, UINT(ODT_LISTBOX));
  EXPECT_EQ(asked[0].CtlID, 60u);
  EXPECT_EQ(asked[0].itemHeight, 16u);
  for (const char* s : {"a", "b", "c"}) Add(l, s);
  EXPECT_EQ(ItemText(l, 1), "b");
  RECT r;
  GetWindowRect(l, &r);
  h.click(r.left + 5, r.top + 2 * 20 + 5);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  asked.clear();
  HWND c =
      CreateWindow("COMBOBOX", "",
                   WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                   250, 10, 100, 100, parent, HMENU(WORD(61)), usertest::TestInstance(), nullptr);
  ASSERT_TRUE(c);
  ASSERT_FALSE(asked.empty());
  // A combo box may ask more than once, so only the last request is checked.
  EXPECT_EQ(asked.back().CtlType, UINT(ODT_COMBOBOX));
  EXPECT_EQ(asked.back().CtlID, 61u);
}

TEST_F(ListBoxTest, DirListsFilesFoldersAndDrivesByAttribute) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time apart, and anything left under that
  // name is removed first.
  fs::path root = fs::temp_directory_path() / ("lbdir" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "sub");
  // The temporary stream closes at the end of its statement, so each file is complete before it is
  // listed.
  std::ofstream(root / "a.txt") << "x";
  std::ofstream(root / "b.bmp") << "x";
  std::ofstream(root / ".hidden.txt") << "x";
  // The host path is put behind drive Z: and its slashes are turned round to form a DOS path.
  std::string dos = "Z:" + root.string();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  // Lists one pattern in a fresh sorted list and returns the result of LB_DIR with the items. The
  // names are put in lower case so that the checks do not depend on how the listing spells them.
  auto dir = [&](UINT attrs, const std::string& pattern) {
    HWND l = Make(LBS_SORT | LBS_HASSTRINGS);
    std::string spec = dos + "\\" + pattern;
    LRESULT r = SendMessage(l, LB_DIR, attrs, reinterpret_cast<LPARAM>(spec.c_str()));
    auto items = Items(l);
    for (auto& s : items)
      for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    DestroyWindow(l);
    return std::make_pair(r, items);
  };
  auto [r1, files] = dir(DDL_READWRITE, "*.*");
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.bmp"}));
  // The result is the index of the last item, so two files give 1.
  EXPECT_EQ(r1, 1);
  EXPECT_EQ(dir(DDL_READWRITE, "*.TXT").second, std::vector<std::string>{"a.txt"});
  // A leading dot counts as hidden. Asking for hidden files adds them to the ordinary ones, hence
  // two.
  EXPECT_EQ(dir(DDL_HIDDEN, "*.txt").second.size(), 2u);
  EXPECT_EQ(dir(DDL_DIRECTORY, "*.*").second,
            (std::vector<std::string>{"[..]", "[sub]", "a.txt", "b.bmp"}));
  // DDL_EXCLUSIVE drops the ordinary files that the same request listed above.
  EXPECT_EQ(dir(DDL_DIRECTORY | DDL_EXCLUSIVE, "*.*").second,
            (std::vector<std::string>{"[..]", "[sub]"}));
  auto drives = dir(DDL_DRIVES | DDL_EXCLUSIVE, "*.*").second;
  // Other drives may be listed too, so the two are looked for instead of comparing the whole list.
  EXPECT_NE(std::find(drives.begin(), drives.end(), "[-c-]"), drives.end());
  EXPECT_NE(std::find(drives.begin(), drives.end(), "[-z-]"), drives.end());
  EXPECT_EQ(dir(DDL_READWRITE, "nosuch\\*.*").first, LB_ERR);
  fs::remove_all(root);
}

}  // namespace
