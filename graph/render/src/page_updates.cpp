// Deferred page updates: a change schedules its page, the library's 100 ms
// timer counts each page down and then draws it again into its cached
// picture, so that a burst of changes costs one drawing. An edit in the
// worksheet holds its page's update until the edit ends.
#include "page_library.h"
#include "testing_seams.h"

namespace lorva::render {
namespace {

// The slot of the page, else the first free one, else the one at the
// high-water mark. The page's own slot comes first so that a page never
// has two, one of them held and the other not.
WORD FindSlot(WORD page) {
  PageLibraryState& s = PageLibrary();
  WORD freeSlot = s.slotsUsed;
  for (WORD i = 0; i < s.slotsUsed; ++i) {
    if (s.slots[i].page == page) return i;
    if (!s.slots[i].page && freeSlot == s.slotsUsed) freeSlot = i;
  }
  return freeSlot;
}

// Pages can be deleted by their clients while an update waits.
void UpdatePage(WORD page) {
  if (GPGETOBJECTTYPE(GPHandle(page)) != GPOT_PAGE) return;
  GPSETPAGEATTRIBUTEDIRECT(GPHandle(page), SPA_UPDATE, 0);
}

void CountDown(UpdateSlot& slot) {
  PageLibraryState& s = PageLibrary();
  if (slot.countdown <= 0) return;
  if (--slot.countdown != 0 || !slot.page || slot.hold > 0) return;
  WORD page = slot.page;
  // Freed first: the update may schedule the page again.
  slot.page = 0;
  UpdatePage(page);
  (void)s;
}

}  // namespace
}  // namespace lorva::render

using lorva::render::PageLibrary;
using lorva::render::PageLibraryState;

void GPScheduleUpdate(HGLOBAL hPage, short ticks, short hold) {
  PageLibraryState& s = PageLibrary();
  WORD page = GPWord(hPage);
  if (!page) return;
  WORD i = lorva::render::FindSlot(page);
  if (i >= lorva::render::kUpdateSlots) {
    lorva::render::UpdatePage(page);
    return;
  }
  if (s.slots[i].hold <= 0) s.slots[i] = {page, ticks, hold};
  if (i >= s.slotsUsed) s.slotsUsed = WORD(i + 1);
}

void GPSchedulePageUpdate(HGLOBAL hPage) { GPScheduleUpdate(hPage, lorva::render::kUpdateTicks, 0); }

void GPCancelPageUpdate(HGLOBAL hPage) {
  lorva::testing::LogRenderCall("GPCancelPageUpdate", GPWord(hPage));
  PageLibraryState& s = PageLibrary();
  WORD i = lorva::render::FindSlot(GPWord(hPage));
  if (i < s.slotsUsed && s.slots[i].page == GPWord(hPage) && s.slots[i].hold <= 0) s.slots[i] = {};
}

void GPDropPageUpdate(HGLOBAL hPage) {
  PageLibraryState& s = PageLibrary();
  for (WORD i = 0; i < s.slotsUsed; ++i)
    if (s.slots[i].page == GPWord(hPage)) s.slots[i] = {};
}

// A release never takes the count below 0: an edit end heard without its
// start (a window subscribed during the edit) would otherwise leave the
// next edit unheld.
short GPHoldPageUpdate(HGLOBAL hPage, BOOL hold, short ticks) {
  PageLibraryState& s = PageLibrary();
  WORD page = GPWord(hPage);
  if (ticks < 0) ticks = lorva::render::kUpdateTicks;
  if (!page) return 0;
  for (WORD i = 0; i < s.slotsUsed; ++i) {
    auto& slot = s.slots[i];
    if (slot.page != page) continue;
    if (hold)
      ++slot.hold;
    else if (slot.hold > 0)
      --slot.hold;
    if (slot.hold <= 0) slot.countdown = ticks;
    return slot.hold;
  }
  GPScheduleUpdate(hPage, ticks, hold ? 1 : 0);
  return 0;
}

void GPUpdateTimerTick(void) {
  PageLibraryState& s = PageLibrary();
  lorva::render::DeleteUnlockedPages(false);
  // Updates may schedule or tick again: every slot is read afresh.
  for (WORD i = 0; i < s.slotsUsed && i < lorva::render::kUpdateSlots; ++i)
    lorva::render::CountDown(s.slots[i]);
}

void GPFlushPageUpdates(void) {
  PageLibraryState& s = PageLibrary();
  for (WORD i = 0; i < s.slotsUsed; ++i)
    if (s.slots[i].countdown > 0 && s.slots[i].hold <= 0) s.slots[i].countdown = 1;
  GPUpdateTimerTick();
}

void GPInvalidateObjectExtent(LPGPOBJECT rec) {
  lorva::testing::LogRenderCall("GPInvalidateObjectExtent", rec ? rec->hEgo : 0);
  if (!rec || !rec->hPage || rec->hPage == 0xFFFF) return;
  HGLOBAL page = GPHandle(rec->hPage);
  if (GPGETOBJECTTYPE(page) != GPOT_PAGE || GlobalSize(page) < sizeof(GPPageRecord)) return;
  if (GPSETPAGEATTRIBUTEDIRECT(page, SPA_UPDATE, reinterpret_cast<GPVALUE>(&rec->rcExtent)) == 0)
    GPSchedulePageUpdate(page);
}

BOOL GPStartUpdateTimer(void) {
  PageLibraryState& s = PageLibrary();
  if (s.timer) return TRUE;
  for (auto& slot : s.slots) slot = {};
  s.slotsUsed = 0;
  if (!s.timerProc)
    s.timerProc = reinterpret_cast<TIMERPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&GPTIMERPROC), s.instance));
  if (!s.timerProc) return FALSE;
  s.timer = SetTimer(HWND(), 0, 100, s.timerProc);
  return s.timer != 0;
}

void GPStopUpdateTimer(void) {
  PageLibraryState& s = PageLibrary();
  if (s.timer) KillTimer(HWND(), s.timer);
  s.timer = 0;
  if (s.timerProc) FreeProcInstance(reinterpret_cast<FARPROC>(s.timerProc));
  s.timerProc = nullptr;
}

extern "C" void CALLBACK GPTIMERPROC(HWND, UINT, UINT, DWORD) { GPUpdateTimerTick(); }

namespace lorva::testing {

std::vector<UpdateSlot> UpdateSlots() {
  std::vector<UpdateSlot> out;
  PageLibraryState& s = PageLibrary();
  for (WORD i = 0; i < s.slotsUsed; ++i)
    out.push_back({s.slots[i].page, s.slots[i].countdown, s.slots[i].hold});
  return out;
}

UINT UpdateTimer() { return PageLibrary().timer; }

}  // namespace lorva::testing
