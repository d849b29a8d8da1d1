// The library's own pages, its stock colours and its scratch worksheet.
#include <tabrin.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

// GlobalFlags answers for a handle without locking it, so this can be asked after the block has
// been freed. It speaks of the handle only and says nothing of what a live block holds.
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

class LibraryPages : public LorvaTest {
 protected:
  // The base call has to stay, because this override replaces it and LorvaTest's own preparation
  // would otherwise not run. Install comes second so that nothing the base sets up can undo it.
  void SetUp() override {
    LorvaTest::SetUp();
    testtypes::Install(true);
  }
};

TEST_F(LibraryPages, StockColoursAndTheAutomaticCycle) {
  struct Case {
    const char* what;
    COLORREF got;
    COLORREF expected;
  };
  // The table is filled while no colour is excluded, so it must stay ahead of the exclusion checks
  // below. Zero and negatives give Clear, and positive numbers repeat every 16: 17 is 1 again, and
  // 32767 is 2047 full rounds plus 15.
  const Case cycle[] = {
      {"0", GPAutoColor(0), 0xFF000000},        {"-1", GPAutoColor(-1), 0xFF000000},
      {"-7", GPAutoColor(-7), 0xFF000000},      {"1", GPAutoColor(1), 0x00000000},
      {"3", GPAutoColor(3), 0x000000FF},        {"6 is blue", GPAutoColor(6), 0x00FF0000},
      {"13 is dark blue", GPAutoColor(13), 0x00800000}, {"16", GPAutoColor(16), 0x00808080},
      {"17 starts again", GPAutoColor(17), 0x00000000}, {"32767", GPAutoColor(32767), GPAutoColor(15)},
  };
  for (const Case& c : cycle) EXPECT_EQ(c.got, c.expected) << c.what;
  // A COLORREF keeps red in its low byte, so 0x00FF0000 is blue. The lookup gives 0 for Clear and
  // -1 for a colour outside the cycle, which keeps the two apart.
  EXPECT_EQ(GPStockColorIndex(0x00000000), 1) << "black, not a blue";
  EXPECT_EQ(GPStockColorIndex(0x00FF0000), 6);
  EXPECT_EQ(GPStockColorIndex(0xFF000000), 0);
  EXPECT_EQ(GPStockColorIndex(0x00123456), -1);

  // The call returns the previous exclusion, with Clear meaning none, and the new one lasts across
  // calls. Without white 15 colours remain: 2 gives the red that was 3, 15 gives the grey that was
  // 16, and 16 is black again.
  EXPECT_EQ(GPExcludeStockColor(0x00FFFFFF), 0xFF000000u) << "nothing was excluded";
  EXPECT_EQ(GPAutoColor(2), 0x000000FFu) << "white is skipped";
  EXPECT_EQ(GPAutoColor(1), 0x00000000u);
  EXPECT_EQ(GPAutoColor(15), 0x00808080u);
  EXPECT_EQ(GPAutoColor(16), 0x00000000u);
  EXPECT_EQ(GPExcludeStockColor(0x00123456), 0x00FFFFFFu) << "not a stock colour: kept";
  EXPECT_EQ(GPExcludeStockColor(0xFF000000), 0x00FFFFFFu) << "Clear ends the exclusion";
  EXPECT_EQ(GPAutoColor(2), 0x00FFFFFFu);

  // Clear stays Clear whatever the step. Other results match the index plus the step: red is 3, so
  // one step gives 4, green; an unknown colour is -1, so steps of 0 and 1 still end at Clear and 2
  // reaches black at 1.
  EXPECT_EQ(GPStockColorStep(0xFF000000, 5), 0xFF000000u);
  EXPECT_EQ(GPStockColorStep(0x000000FF, 1), 0x0000FF00u);
  EXPECT_EQ(GPStockColorStep(0x00123456, 0), 0xFF000000u);
  EXPECT_EQ(GPStockColorStep(0x00123456, 1), 0xFF000000u);
  EXPECT_EQ(GPStockColorStep(0x00123456, 2), 0x00000000u);
}

TEST_F(LibraryPages, DefaultsPagesAreCountedPerInstance) {
  HINSTANCE client(WORD(0x321)), other(WORD(0x654));
  HGLOBAL page = GPCREATEDEFAULTS(client);
  ASSERT_TRUE(page);
  char name[512];
  GPGETPAGEATTRIBUTEDIRECT(page, SPA_NAME, name);
  EXPECT_STREQ(name, "Defaults");
  std::vector<WORD> kinds;
  // The index travels by value inside the pointer argument, and the child's handle comes back in
  // the numeric result. The positions count from zero, so the Line is child 1.
  for (LONG i = 0; i < 3; ++i)
    kinds.push_back(GPGETOBJECTTYPE(GPHandle(WORD(
        GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(LONG_PTR(i)))))));
  EXPECT_EQ(kinds, (std::vector<WORD>{GPOT_SOLID, GPOT_LINE, GPOT_TEXT}));
  EXPECT_EQ(GPGETOBJECTTYPE(GPResolveCurrent(page, GPOT_CORE)), GPOT_TEXT) << "the Text is current";
  EXPECT_EQ(GPFindChildOfType(page, GPOT_LINE),
            GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(1)));

  EXPECT_EQ(GPCREATEDEFAULTS(client), page) << "a second start shares it";
  EXPECT_EQ(GPGETDEFAULTSHANDLE(client), page);
  EXPECT_EQ(GPDEFAULTSPAGEHANDLE(page), page);
  HGLOBAL second = GPCREATEDEFAULTS(other);
  EXPECT_NE(second, page);
  // The client was started twice, so the first stop only brings its count from 2 to 1 and the
  // second frees the page. The other instance's page must outlive both.
  EXPECT_EQ(GPDESTROYDEFAULTS(client), 0);
  EXPECT_FALSE(Dead(page)) << "one start is left";
  EXPECT_EQ(GPDESTROYDEFAULTS(client), 0);
  EXPECT_TRUE(Dead(page));
  EXPECT_EQ(GPGETDEFAULTSHANDLE(client), HGLOBAL());
  EXPECT_EQ(GPDESTROYDEFAULTS(client), 0) << "none left: nothing to do";
  EXPECT_EQ(GPGETDEFAULTSHANDLE(other), second);

  // A page that cannot be made leaves no entry behind.
  HINSTANCE third(WORD(0x987));
  // Counted before the failure, so that a local block kept for the third instance would show as a
  // difference.
  int locals = LiveLocalBlocks();
  w16::testing::MemoryFaults faults;
  faults.FailNth(1, w16::testing::FaultHeap::Global);
  EXPECT_FALSE(GPCREATEDEFAULTS(third));
  faults.Clear();
  EXPECT_EQ(GPGETDEFAULTSHANDLE(third), HGLOBAL());
  EXPECT_EQ(LiveLocalBlocks(), locals);
}

TEST_F(LibraryPages, DefaultsObjectThePageCannotTakeIsDeleted) {
  HINSTANCE client(WORD(0x321));
  // The page's three list nodes fail: each object is made and deleted again.
  int globals = LiveGlobalBlocks();
  w16::testing::MemoryFaults faults;
  // The first local allocation still succeeds, so the page itself can be made while its child list
  // stays empty.
  faults.FailFrom(2, w16::testing::FaultHeap::Local);
  HGLOBAL page = GPCREATEDEFAULTS(client);
  faults.Clear();
  ASSERT_TRUE(page);
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(page, SPA_CHILDLIST, nullptr), 0);
  EXPECT_EQ(GPDESTROYDEFAULTS(client), 0);
  // Destroying the page could not reach objects that never joined its list, so the count only
  // returns to its start if creation had deleted them itself.
  EXPECT_EQ(LiveGlobalBlocks(), globals) << "no object left unowned";
}

TEST_F(LibraryPages, ClipboardPageLivesFromRegistrationToTheLastStop) {
  HINSTANCE library(WORD(0x111));
  EXPECT_FALSE(GPSetClipboardPageAttribute(SPA_WIDTH, 100));
  EXPECT_FALSE(GPEmptyClipboardPage());
  EXPECT_TRUE(GPCreateLibraryClipboardPage(library));
  // A refused second registration is not counted as another start: the single stop below already
  // frees the page.
  EXPECT_FALSE(GPCreateLibraryClipboardPage(library)) << "there is one already";
  HGLOBAL clip = lorva::testing::ClipboardPage();
  char name[512];
  GPGETPAGEATTRIBUTEDIRECT(clip, SPA_NAME, name);
  EXPECT_STREQ(name, "Page Clipboard");
  GPSetClipboardPageAttribute(SPA_WIDTH, 4000);
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(clip, SPA_WIDTH, nullptr), 4000);
  HGLOBAL copied = Make(GPOT_LINE, clip);
  GPSetClipboardPageAttribute(SPA_ADDCHILD, GPWord(copied));
  EXPECT_TRUE(GPEmptyClipboardPage());
  EXPECT_TRUE(Dead(copied));
  EXPECT_TRUE(GPDestroyLibraryClipboardPage(library));
  EXPECT_TRUE(Dead(clip));
  // Stopping when no page is left still reports success, unlike the attribute and emptying calls,
  // which fail without a page.
  EXPECT_TRUE(GPDestroyLibraryClipboardPage(library));
}

TEST_F(LibraryPages, ScratchWorksheetStopsOnlyWhatItStarted) {
  w16::testing::Harness harness;
  HINSTANCE library(WORD(0x111));
  // The program's own use of the worksheet library.
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  // This worksheet is the witness: its open count must stay at 1 through every session call below,
  // including the closes that have nothing to close.
  HDW programs = DWOPENWORKSHEET("Data", 1, 0);
  ASSERT_NE(programs, 0);

  GPCloseWorksheetSession(library);
  EXPECT_EQ(DWOPENCOUNT(programs), 1) << "a session never opened stops nothing";

  EXPECT_TRUE(GPOpenWorksheetSession(library));
  WORD scratch = GPScratchWorksheet();
  EXPECT_NE(scratch, 0);
  EXPECT_NE(scratch, programs);
  EXPECT_TRUE(GPOpenWorksheetSession(library));
  EXPECT_EQ(GPScratchWorksheet(), scratch) << "one per library";
  // Sessions are not counted, in contrast to the defaults pages: one close ends what two opens
  // asked for. The saved number is needed afterwards, since GPScratchWorksheet then gives 0.
  GPCloseWorksheetSession(library);
  EXPECT_EQ(GPScratchWorksheet(), 0);
  EXPECT_EQ(DWOPENCOUNT(scratch), 0);
  EXPECT_EQ(DWOPENCOUNT(programs), 1) << "the program's worksheet stays";
  GPCloseWorksheetSession(library);
  EXPECT_EQ(DWOPENCOUNT(programs), 1);
  EXPECT_TRUE(SHUTDOWNDATAWS(HINSTANCE()));
}

}  // namespace
