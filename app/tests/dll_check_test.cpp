/*
 * Runs the program with start-up DLL rows supplied by each test, through one helper that swaps in
 * the program's table, and judges them by the message boxes shown and whether `ran` was set.
 */
#include "pexal_fixture.h"

namespace {

class DllCheckTest : public PexalTest {
 protected:
  void Check(std::initializer_list<DllVersionRow> rows) {
    table_.assign(rows.begin(), rows.end());
    // The program gets a bare pointer, so the rows live in a member that outlasts `Run`.
    StartupDllTable = table_.data();
    StartupDllCount = int(table_.size());
    EXPECT_EQ(Run(""), 0);
  }
  std::vector<DllVersionRow> table_;
};

TEST_F(DllCheckTest, EveryFailingRowShowsItsBoxBeforeStartUpEnds) {
  Check({{"nosuch.dll", 1, 0}, {"tabrin.dll", 0, 948}, {"tabrin.dll", 1, 0}});
  // Three rows give two boxes: tabrin.dll is 0.954, so minor 948 passes while major 1 does not.
  EXPECT_FALSE(ran);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "DLL Version Verification");
  EXPECT_EQ(boxes[0].text, "Unable to obtain DLL version for nosuch.dll: LoadLibrary failed, error #2");
  EXPECT_EQ(boxes[1].text,
            "You have an invalid version of the file 'tabrin.dll.'\n\nVersion 1.xx is "
            "required.\n\nYour version is:  Advanced DLL version 0.954  (U.S. English)");
  // The frame's window class is still unregistered, so start-up ended before making it.
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(GetModuleHandle("PEXAL"), "FrameWindow", &wc));
}

TEST_F(DllCheckTest, TheMinorMustBeAtLeastTheOneRequired) {
  Check({{"tabrin.dll", 0, 955}, {"imgx.dll", 0, 1}});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "You have an invalid version of the file 'tabrin.dll.'\n\nVersion 0.955 or later is "
            "required.\n\nYour version is: Advanced DLL version 0.954  (U.S. English)");
  EXPECT_EQ(boxes[1].text, "Unable to obtain DLL version for imgx.dll: GetProcAddress failed");
}

TEST_F(DllCheckTest, AnEqualMinorPasses) {
  Check({{"tabrin.dll", 0, 954}, {"session.dll", 5, 1}, {"statlo.dll", 0, 18}});
  EXPECT_TRUE(ran) << (boxes.empty() ? "" : boxes[0].text);
}

}  // namespace
