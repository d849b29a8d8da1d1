/*
 * Checks the column titles of a worksheet: the rules for setting them, the search for a column by
 * title or number, the filling of a combo box, and regions, which are titles seen as whole-column
 * blocks. Each test opens a fresh worksheet, sets titles through the public calls, and then checks
 * what later calls return, store or send. Columns count from 0 in arguments but from 1 in text, so
 * the column passed as 2 appears as "3".
 */
#include "worksheet_fixture.h"

#include <vorta.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Titles : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ws = Open("Data");
    ASSERT_NE(ws, 0);
  }
  std::string Title(WORD column) {
    // The junk shows that an untitled column is written as an empty text and not left alone.
    char buffer[16] = "junk";
    DWGETCOLUMNTITLE(ws, column, buffer);
    return buffer;
  }
  HDW ws = 0;
};

TEST_F(Titles, SetAndGetWithTheirBroadcast) {
  TakeBroadcasts();
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 2, "Area"), 0);
  EXPECT_EQ(Title(2), "Area");
  EXPECT_EQ(DWGETCOLUMNTITLE(ws, 2, nullptr), 4);
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{ws, DWN_TITLECHANGED, 2, 0, 0}}));
  EXPECT_EQ(Title(3), "");
  EXPECT_EQ(DWGETCOLUMNTITLE(ws, 3, nullptr), 0);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(ws, DWF_CHANGED), 0u) << "titles are no change of cells";
}

TEST_F(Titles, TitleRules) {
  // In DWCOLUMNBYTITLE a whole number means a column, "12" being column 11, so it cannot serve as
  // a title; "1.5" can.
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 0, "12"), DWERR_WRONGTYPE);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 0, "1.5"), 0);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 0, "1.5"), 0) << "a column's own title again";
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 1, "1.5"), DWERR_BADARGUMENT);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 1, "1.5 "), 0);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 2, nullptr), DWERR_BADARGUMENT);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, VORTA_COLUMN_LIMIT, "x"), DWERR_BADCOLUMN);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 0, ""), 0);
  EXPECT_EQ(Title(0), "") << "an empty text clears the title";
}

TEST_F(Titles, UniquenessIsTestedOnTheStoredForm) {
  // Titles are cut to 15 characters, so the texts ending in A and B both become "Measurement one"
  // and clash. The comparison ignores case too.
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 0, "Measurement one A"), 0);
  EXPECT_EQ(Title(0), "Measurement one");
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 1, "Measurement one B"), DWERR_BADARGUMENT);
  EXPECT_EQ(DWSETCOLUMNTITLE(ws, 1, "MEASUREMENT ONE"), DWERR_BADARGUMENT);
  EXPECT_EQ(Title(1), "");
}

TEST_F(Titles, ColumnByTitleOrNumber) {
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 5, "Perimeter"), 0);
  struct Case {
    const char* text;
    // The low word is the column, and a high word of 1 marks a number out of range. The limit is
    // 16300 here: "16300" gives the last column, 16299, while "0", "-4" and "16301" give the same
    // column with the mark.
    DWORD expected;
  } cases[] = {
      {"3", 2},
      {"0", MAKELONG(VORTA_COLUMN_LIMIT - 1, 1)},
      {"-4", MAKELONG(VORTA_COLUMN_LIMIT - 1, 1)},
      {"99999999999999", MAKELONG(VORTA_COLUMN_LIMIT - 1, 1)},
      {"16300", VORTA_COLUMN_LIMIT - 1},
      {"16301", MAKELONG(VORTA_COLUMN_LIMIT - 1, 1)},
      {"perimeter", 5},
      {"Area", DW_NOCOLUMN},
      {"", DW_NOCOLUMN},
  };
  for (const Case& c : cases) EXPECT_EQ(DWCOLUMNBYTITLE(ws, c.text), c.expected) << c.text;
}

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(Titles, ColumnByTheTextOfAWindow) {
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 5, "Perimeter"), 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.hInstance = HINSTANCE(WORD(0x55));
  wc.lpszClassName = "TitleText";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND edit = CreateWindow("TitleText", "perimeter", WS_OVERLAPPED, 0, 0, 50, 20, HWND(), HMENU(),
                           wc.hInstance, nullptr);
  ASSERT_TRUE(edit);
  // The call takes a text or a window handle in the same parameter. The handle is passed as a
  // pointer value with nothing above its low word.
  auto asArgument = [](HWND h) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(WORD(h)));
  };
  EXPECT_EQ(DWCOLUMNBYTITLE(ws, asArgument(edit)), 5u);
  SetWindowText(edit, "4");
  EXPECT_EQ(DWCOLUMNBYTITLE(ws, asArgument(edit)), 3u);
  // Only the first 31 characters of a window's text are read.
  SetWindowText(edit, (std::string(31, ' ') + "7").c_str());
  // The 7 is character 32 and is cut off, so only blanks are left to look up.
  EXPECT_EQ(DWCOLUMNBYTITLE(ws, asArgument(edit)), DW_NOCOLUMN);
  DestroyWindow(edit);
  EXPECT_EQ(DWCOLUMNBYTITLE(ws, asArgument(edit)), DW_NOCOLUMN) << "no window, no text";
}

// Points at a vector local to the test, so it must be null again before that vector ends.
std::vector<std::string>* g_added = nullptr;

// Plays the combo box: an added string is stored and answered with its index, counted from 0.
// Messages for the window text go to DefWindowProc, which lets GetWindowText read the selection.
LRESULT CALLBACK RecordingComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 3 && g_added) {  // CB_ADDSTRING
    g_added->push_back(reinterpret_cast<LPCSTR>(l));
    return static_cast<LRESULT>(g_added->size() - 1);
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(Titles, ComboBoxGetsTitlesOrNumbers) {
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 0, "Area"), 0);
  // Column 2 has cells but no title and is listed by its number, 2 + 1 = 3. Columns 1 and 3 have
  // neither and are left out.
  PutNumbers(ws, 2, {1, 2});
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 4, "Perimeter"), 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = &RecordingComboProc;
  wc.hInstance = HINSTANCE(WORD(0x55));
  wc.lpszClassName = "RecordingCombo";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND combo = CreateWindow("RecordingCombo", "", WS_OVERLAPPED, 0, 0, 80, 20, HWND(), HMENU(),
                            wc.hInstance, nullptr);
  ASSERT_TRUE(combo);
  std::vector<std::string> added;
  g_added = &added;
  EXPECT_EQ(DWLOADCOLUMNTITLECB(ws, combo, 2), 0);
  g_added = nullptr;
  EXPECT_EQ(added, (std::vector<std::string>{"Area", "3", "Perimeter"}));
  char text[32];
  GetWindowText(combo, text, sizeof text);
  EXPECT_STREQ(text, "3");
  EXPECT_EQ(DWSELECTCOLUMNTITLECOMBOBOX(ws, combo, 4), 0);
  GetWindowText(combo, text, sizeof text);
  EXPECT_STREQ(text, "Perimeter");
  EXPECT_EQ(DWSELECTCOLUMNTITLECOMBOBOX(ws, combo, 0xFFFF), 0);
  GetWindowText(combo, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(DWLOADCOLUMNTITLECOMBOBOX(0, combo), DWERR_BADHANDLE);
}

TEST_F(Titles, RegionsAreTitledWholeColumns) {
  DWBlock region{};
  region.kind = DWB_REGION;
  region.left = region.right = 3;
  region.top = 0;
  region.bottom = 0xFFFF;
  DWCell name = Text("Counts");
  // The name travels as a text cell at the start of the block's data, and setting the region makes
  // it the title of column 3.
  std::memcpy(region.data, &name, sizeof name);
  EXPECT_EQ(DWSETREGION(ws, &region, 0), 0);
  EXPECT_EQ(Title(3), "Counts");

  DWBlock query{};
  query.kind = DWB_REGION;
  std::memcpy(query.data, &name, sizeof name);
  // The query holds just the kind and the name; the call fills in the edges.
  EXPECT_EQ(DWGETREGION(ws, &query), 0);
  EXPECT_EQ(query.left, 3);
  EXPECT_EQ(query.right, 3);
  EXPECT_EQ(query.top, 0);
  EXPECT_EQ(query.bottom, 0xFFFF);

  DWBlock part = region;
  part.bottom = 10;
  EXPECT_EQ(DWSETREGION(ws, &part, 0), DWERR_NOTIMPLEMENTED);
  DWBlock wrongKind = region;
  wrongKind.kind = DWB_MEMORY;
  EXPECT_EQ(DWSETREGION(ws, &wrongKind, 0), DWERR_WRONGTYPE);
  EXPECT_EQ(DWSETREGION(ws, nullptr, 0), DWERR_BADARGUMENT);
  DWCell other = Text("None");
  std::memcpy(query.data, &other, sizeof other);
  EXPECT_EQ(DWGETREGION(ws, &query), DWERR_BADARGUMENT);
}

TEST_F(Titles, EnumRegionsVisitsTitledColumnsInOrder) {
  // The titles are set out of order, and column 3 gets cells but no title, so the visits must be
  // column 0, then column 7.
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 7, "B"), 0);
  ASSERT_EQ(DWSETCOLUMNTITLE(ws, 0, "A"), 0);
  PutNumbers(ws, 3, {1});
  static std::vector<std::string> seen;
  seen.clear();
  auto visit = [](HDW, LPDWBLOCK region, WORD w1, WORD) -> WORD {
    DWCell name;
    std::memcpy(&name, region->data, sizeof name);
    char text[16];
    DWGETTEXT(&name, text);
    seen.push_back(std::string(text) + "@" + std::to_string(region->left));
    // A nonzero answer ends the walk and becomes its result. With w1 as 1 that happens at the
    // first region; 0 cannot match, since seen already holds an entry.
    return seen.size() == w1 ? 9 : 0;
  };
  EXPECT_EQ(DWENUMREGIONS(ws, visit, 0, 0, 0), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"A@0", "B@7"}));
  seen.clear();
  EXPECT_EQ(DWENUMREGIONS(ws, visit, 1, 0, 0), 9);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
