#include "worksheet_fixture.h"

#include <vorta.h>

#include <gtest/gtest.h>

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

TEST_F(Titles, RegionsAreTitledWholeColumns) {
  DWBlock region{};
  region.kind = DWB_REGION;
  region.left = region.right = 3;
  region.top = 0;
  region.bottom = 0xFFFF;
  DWCell name = Text("Counts");
  std::memcpy(region.data, &name, sizeof name);
  EXPECT_EQ(DWSETREGION(ws, &region, 0), 0);
  EXPECT_EQ(Title(3), "Counts");

  DWBlock query{};
  query.kind = DWB_REGION;
  std::memcpy(query.data, &name, sizeof name);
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
    return seen.size() == w1 ? 9 : 0;
  };
  EXPECT_EQ(DWENUMREGIONS(ws, visit, 0, 0, 0), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"A@0", "B@7"}));
  seen.clear();
  EXPECT_EQ(DWENUMREGIONS(ws, visit, 1, 0, 0), 9);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
