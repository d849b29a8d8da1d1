// A page holding every graph type and plot kind, imported and then written
// to a KWB file and read back into a fresh page: both pages store the same
// tree. The import is also checked to build every object of the file.
#include <gtest/gtest.h>
#include <kwb.h>
#include <page_store_builder.h>
#include <page_tree.h>

#include <string>

#include "fixture.h"
#include "page_walk.h"

namespace {

using namespace rwfixture;

class RWGRoundTripTest : public inkovatest::InkovaTest {
 protected:
  void SetUp() override {
    InkovaTest::SetUp();
    // The pie plots' column is found by its title.
    for (WORD c = 0; c < 3; ++c) {
      for (WORD row = 0; row < 4; ++row) Put(c, row, 10 * c + row + 1);
      ASSERT_EQ(DWSETCOLUMNTITLE(Sheet(), c, ("Column " + std::to_string(c + 1)).c_str()), 0);
    }
  }
  // The file's page built into a page without a window.
  WORD Build(const PageStore& store, HGLOBAL page) {
    const Bytes b = store.Build().Build();
    RWFileHandle* h = nullptr;
    BYTE header[RW_HEADER_SIZE];
    if (WORD r = RWOpenMemory(&h, b.data(), b.size(), header, 0)) return r;
    return inkova::ImportRWGPageFrom(frame_, h, header, {HWND(), page}, ws_, nullptr);
  }
};

TEST_F(RWGRoundTripTest, EveryKindThroughAKwbFile) {
  HGLOBAL page = GPCREATEPAGE(HWND(), "Imported");
  ASSERT_TRUE(page);
  ASSERT_EQ(Build(EveryKindPage(), page), 0);
  // Three graphs, eight plots, the axes (two shared by the flat graph's
  // plots, three of the deep graph's) and two texts: each object of the
  // file is there.
  const std::string tree = PageTree(page);
  for (const char* name : {"Flat", "Pie", "Deep", "Plot 0", "Plot 1", "Plot 2", "Plot 6", "Pie 200",
                           "Pie 800", "Deep 100", "Deep 101", "Inside", "Title", "Dose", "Response",
                           "Across", "Along", "Height"})
    EXPECT_NE(tree.find(name), std::string::npos) << name;

  ASSERT_EQ(KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, "C:\\DATA\\PAGE.KWB", nullptr, 0, 0, 0), 0);
  HGLOBAL back = GPCREATEPAGE(HWND(), "Read");
  ASSERT_TRUE(back);
  ASSERT_EQ(KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), back, "C:\\DATA\\PAGE.KWB", 0, nullptr, 0, 0, 0),
            0);
  EXPECT_EQ(PageTreeObjects(back), PageTreeObjects(page));
  EXPECT_EQ(WithoutNormalised(PageTree(back)), WithoutNormalised(tree));
  EXPECT_EQ(GPDELETEOBJECTDIRECT(back), 0);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
}

// The fuzz corpus's pages in the Macintosh layouts and in the old layouts
// of RW410 import whole: the walk's code would end the import early.
TEST_F(RWGRoundTripTest, EveryKindPageImportsFromEachLayout) {
  for (const auto& [order, version] : {std::pair{Order::Mac, "RW500"}, std::pair{Order::Pc, "RW410"}}) {
    HGLOBAL page = GPCREATEPAGE(HWND(), "Imported");
    ASSERT_TRUE(page);
    EXPECT_EQ(Build(EveryKindPage(order, version), page), 0) << version;
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
  }
}

}  // namespace
