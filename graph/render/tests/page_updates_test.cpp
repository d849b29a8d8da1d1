// Deferred page updates on the virtual clock: a change is drawn half a
// second later, a burst once, an edit holds, and the eight slots overflow
// into updates at once.
#include "page_fixture.h"

using lorva::testing::UpdateSlots;

namespace {

// The width is 8000 on each call, so in a burst the later calls write a value that is already
// there. The tests rely on such a call restarting the countdown too.
void Change(HGLOBAL page) { GPSETPAGEATTRIBUTEDIRECT(page, SPA_WIDTH, 8000); }

// Gives a count rather than a yes or no, so that a page entered twice shows up as 2.
int SlotsOf(HGLOBAL page) {
  int n = 0;
  for (const auto& s : UpdateSlots()) n += s.page == GPWord(page);
  return n;
}

}  // namespace

TEST_F(PageWindowTest, AChangeIsDrawnHalfASecondLaterAndABurstOnce) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  // Starts the count afresh, so that drawing done while the window opened is not taken for the
  // change's update.
  lorva::testing::ClearRenderLog();
  Change(page);
  harness.advance(400);
  EXPECT_EQ(Updates(page), 0);
  harness.advance(100);
  EXPECT_EQ(Updates(page), 1) << "500 ms after the change";
  harness.advance(2000);
  EXPECT_EQ(Updates(page), 1) << "and only once";

  lorva::testing::ClearRenderLog();
  // The changes fall at 0, 300, 600, 900 and 1200 ms and the loop ends at 1500. Without the
  // restart the first one would have been drawn at 500. The last is due at 1700, which the 200 ms
  // after the loop reach exactly.
  for (int i = 0; i < 5; ++i) {
    Change(page);
    harness.advance(300);
  }
  EXPECT_EQ(Updates(page), 0) << "each change restarts the countdown";
  harness.advance(200);
  EXPECT_EQ(Updates(page), 1) << "one update 500 ms after the last change";
}

TEST_F(PageWindowTest, AnEditHoldsTheUpdateAsLongAsItLasts) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  lorva::testing::ClearRenderLog();
  // The hold must come before the change; the callback is called directly, in the worksheet's
  // place.
  PAGEDATAWSUPDATEFUNC(ws, window, DWN_EDITSTART, 0, 0);
  Change(page);
  harness.advance(60000);
  EXPECT_EQ(Updates(page), 0);
  GPFlushPageUpdates();
  EXPECT_EQ(Updates(page), 0) << "a flush leaves held pages";
  PAGEDATAWSUPDATEFUNC(ws, window, DWN_EDITEND, 0, 0);
  // The countdown runs from the end of the edit, not from the change a minute earlier: nothing at
  // 400 ms, the update at 500.
  harness.advance(400);
  EXPECT_EQ(Updates(page), 0);
  harness.advance(100);
  EXPECT_EQ(Updates(page), 1);
}

TEST_F(PageWindowTest, HoldMessageCountsHoldsAndNeverGoesBelowZero) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  // Drops any slot that opening the window left for the page, so that the first hold has to make a
  // new one.
  GPCancelPageUpdate(page);
  // The new slot answers 0 although it is held from now on: the second hold answers 2, so the
  // first one did count.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 1, 5), 0) << "a new slot answers 0";
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 1, 5), 2);
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 0, 5), 1);
  // The release that brings the count to 0 sets the countdown from its own lParam, here 3 instead
  // of 5.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 0, 3), 0);
  EXPECT_EQ(UpdateSlots()[0].countdown, 3);
  // An edit end heard without its start leaves no debt: the next edit holds.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 0, 5), 0);
  // Had the extra release taken the count to -1, this hold would only bring it back to 0 and the
  // change below would be drawn.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 1, 5), 1);
  lorva::testing::ClearRenderLog();
  Change(page);
  harness.advance(2000);
  EXPECT_EQ(Updates(page), 0) << "held";
  // Negative ticks would count down for ever: they give the default.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 0, LPARAM(-7)), 0);
  EXPECT_EQ(UpdateSlots()[0].countdown, 5);
  GPCancelPageUpdate(page);
  // 65535 is -1 when read as a 16-bit number, so it gives the default of 5 as well. The cancel has
  // removed the slot, and the release makes one.
  EXPECT_EQ(SendMessage(window, GPM_HOLDUPDATE, 0, LPARAM(WORD(-1))), 0) << "not found: scheduled";
  EXPECT_EQ(UpdateSlots()[0].countdown, 5);
  // Five ticks last 500 ms, so one tick is 100 ms.
  harness.advance(500);
  EXPECT_EQ(Updates(page), 1);
}

TEST_F(PageWindowTest, NinthPendingPageIsUpdatedAtOnce) {
  std::vector<HGLOBAL> pages;
  for (int i = 0; i < 9; ++i) pages.push_back(GPCREATEPAGE(HWND(), nullptr));
  ASSERT_NE(OpenPage(), HWND()) << "the timer runs";
  lorva::testing::ClearRenderLog();
  for (int i = 0; i < 8; ++i) GPSchedulePageUpdate(pages[i]);
  EXPECT_EQ(UpdateSlots().size(), 8u);
  // The eight slots are taken, so this page is drawn within the call itself; the clock has not
  // moved. The pages already waiting keep their countdown.
  GPSchedulePageUpdate(pages[8]);
  EXPECT_EQ(Updates(pages[8]), 1);
  EXPECT_EQ(Updates(pages[0]), 0);
  harness.advance(500);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Updates(pages[i]), 1) << i;
  // These pages were made without a window that would delete them on closing, so the test has to.
  for (HGLOBAL p : pages) GPDeletePage(p);
}

TEST_F(PageWindowTest, SecondWindowKeepsTheTimerAndThePendingUpdates) {
  HWND first = OpenPage("A");
  UINT timer = lorva::testing::UpdateTimer();
  ASSERT_NE(timer, 0u);
  lorva::testing::ClearRenderLog();
  Change(PageOf(first));
  // The second window opens 200 ms into the countdown and the remaining 300 ms must still suffice.
  // A restarted timer or emptied slots would make the update late or lose it.
  harness.advance(200);
  HWND second = OpenPage("B");
  ASSERT_TRUE(second);
  EXPECT_EQ(lorva::testing::UpdateTimer(), timer);
  harness.advance(300);
  EXPECT_EQ(Updates(PageOf(first)), 1);
}

TEST_F(PageWindowTest, FlushRunsPendingUpdatesAndCancelDropsThem) {
  HGLOBAL a = GPCREATEPAGE(HWND(), nullptr), b = GPCREATEPAGE(HWND(), nullptr);
  HGLOBAL c = GPCREATEPAGE(HWND(), nullptr);
  ASSERT_NE(OpenPage(), HWND());
  lorva::testing::ClearRenderLog();
  GPSchedulePageUpdate(a);
  GPSchedulePageUpdate(b);
  // A hold takes a slot even though nothing about the page has changed.
  GPHoldPageUpdate(c, TRUE, 5);
  GPCancelPageUpdate(b);
  GPCancelPageUpdate(c);
  EXPECT_EQ(SlotsOf(c), 1) << "a held slot is not cancelled";
  GPFlushPageUpdates();
  EXPECT_EQ(Updates(a), 1);
  EXPECT_EQ(Updates(b), 0);
  EXPECT_EQ(Updates(c), 0);
  // A page scheduled again finds its own slot, never a second one.
  GPSchedulePageUpdate(a);
  GPSchedulePageUpdate(c);
  EXPECT_EQ(SlotsOf(c), 1);
  EXPECT_EQ(SlotsOf(a), 1);
  for (HGLOBAL p : {a, b, c}) GPDeletePage(p);
}

TEST_F(PageWindowTest, AnUpdateThatSchedulesAgainIsKept) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  lorva::testing::ClearRenderLog();
  GPSchedulePageUpdate(page);
  harness.advance(500);
  EXPECT_EQ(Updates(page), 1);
  GPSchedulePageUpdate(page);
  // This call uses up one of the five ticks by hand, so the 400 ms below supply the other four.
  GPUpdateTimerTick();  // nested ticks are allowed
  EXPECT_EQ(SlotsOf(page), 1);
  harness.advance(400);
  EXPECT_EQ(Updates(page), 2);
}

TEST_F(PageWindowTest, ClosedWindowLeavesNoHeldSlotForItsPagesHandle) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  PAGEDATAWSUPDATEFUNC(ws, window, DWN_EDITSTART, 0, 0);
  ASSERT_EQ(SlotsOf(page), 1);
  // The edit is still open here. Global handles can be reused, so a held slot left behind could
  // block the updates of a later page with the same handle.
  ASSERT_TRUE(CLOSEPAGEWINDOW(window));
  harness.runUntilIdle();
  EXPECT_EQ(SlotsOf(page), 0) << "the edit's end never comes: the slot goes with the page";
}

TEST_F(PageWindowTest, ChangesOfObjectsScheduleTheirPage) {
  HWND window = OpenPage();
  HGLOBAL page = PageOf(window);
  HGLOBAL line = GPCreateTypedObject(page, GPOT_LINE, HGLOBAL(), 0);
  ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(line))), 0);
  // Lets the update caused by adding the line run out first, so that the slot and the drawing
  // checked below come from the line's own change.
  harness.advance(1000);
  lorva::testing::ClearRenderLog();
  // The call is given only the line; the slot has to appear under the page that the line was added
  // to.
  GPSETOBJECTATTRIBUTEDIRECT(line, 0x601, 40);
  EXPECT_EQ(SlotsOf(page), 1);
  harness.advance(500);
  EXPECT_EQ(Updates(page), 1);
}
