// A page window in place of one of a worksheet window's two callback
// subscribers, its page holding three graphs that mark themselves when a
// column changes: single-cell writes, the worksheet callback alone, the
// render check with two subscribers and scheduling with eight slots used.
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include "test_types.h"
#include "../../graph/model/src/testing_seams.h"
#include "../../graph/render/src/testing_seams.h"

namespace {

// Follows a worksheet change on its way to a page redraw and times separate stages of that way.
// Setup opens both libraries, a worksheet window with a silent subscriber, and a page window over
// the same worksheet; its destructor closes them again. Each benchmark has its own Setup, built
// before the timed loop, and then writes cells, calls the worksheet callback, asks for the render
// check or schedules an update. The render log and the test notes are shared by the whole process,
// so the benchmark that counts redraws has to empty them before it counts.
const HINSTANCE kClient = HINSTANCE(WORD(0x55));

LRESULT OwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }
// Does no work and returns 0, so a benchmark with this subscriber measures the notification and
// not its handling. It serves worksheet and page subscriptions alike.
WORD Quiet(HWND, HWND, WORD, WORD, LPARAM) { return 0; }

class Setup {
 public:
  Setup() {
    GPLoadPageLibrary(GetModuleHandle("LORVA"));
    INITDATAWS(HINSTANCE());
    INITPAGE(kClient);
    // The test type has to be in place before the loop below creates the graphs.
    lorva::testing::SetTypeEntry(GPOT_GRAPH, &testtypes::kGraph);
    // A box would wait for an answer nobody gives.
    GPSetUnfinishedWarning(FALSE);
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = kClient;
    wc.lpszClassName = "BenchOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("BenchOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                          HWND(), HMENU(), kClient, nullptr);
    ws_ = OPENDATAWSWINDOW(HWND(), "Bench", 0, 0, 600, 440, owner_);
    sub_ = CreateWindow("BenchOwner", "Sub", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), kClient,
                        nullptr);
    DWSubscriber s{};
    s.window = WORD(sub_);
    s.flags = DWSF_NOMESSAGE | DWSF_NOCHANGEMESSAGE;
    s.callback = &Quiet;
    SendMessage(ws_, DWM_DATAWS, DWM_ADDSUBSCRIBER, reinterpret_cast<LPARAM>(&s));
    page_ = OPENPAGEWINDOW(HWND(), "Plot", 0, 0, 300, 200, ws_);
    hPage_ = GPGetPageViewRecord(page_)->hPage;
    for (int i = 0; i < 3; ++i) {
      HGLOBAL graph = GPCreateTypedObject(hPage_, GPOT_GRAPH, HGLOBAL(), 0);
      GPSETPAGEATTRIBUTEDIRECT(hPage_, SPA_ADDCHILD, GPVALUE(GPWord(graph)));
    }
    hdw_ = HDW(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
  }
  ~Setup() {
    // The windows go first, while both libraries are still running; the page library is shut down
    // before the worksheet library.
    DestroyWindow(owner_);
    DestroyWindow(sub_);
    SHUTDOWNPAGE(kClient);
    lorva::testing::ResetPageLibrary();
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  HWND ws() const { return ws_; }
  HWND page() const { return page_; }
  HGLOBAL hPage() const { return hPage_; }
  HDW hdw() const { return hdw_; }

 private:
  HWND owner_, ws_, sub_, page_;
  HGLOBAL hPage_;
  HDW hdw_ = 0;
};

// Counts the log entries for pictures made of this page; each comparison adds 0 or 1. The log must
// be cleared beforehand, or earlier redraws are counted too.
int Updates(HGLOBAL page) {
  int n = 0;
  for (const auto& call : lorva::testing::RenderLog())
    n += call.name == "GPMakePageMetafilePictFlags" && call.handle == GPWord(page);
  return n;
}

// The writes fill 100 columns of 1,000 rows, row by row: write 12345 goes to column 45, row 123.
constexpr int kWrites = 100000;
constexpr WORD kColumns = 100;

void BM_SingleCellWritesWithAPageWindow(benchmark::State& state) {
  Setup s;
  DWCell cell;
  DWBUILDBLANK(&cell);
  int updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DWCLEARWORKSHEET(s.hdw());
    // Clearing the worksheet may itself schedule a redraw. It is flushed while the clock is
    // stopped, and the log is emptied only afterwards, so neither its time nor its log entry
    // counts.
    GPFlushPageUpdates();
    LorvaTestNotes().clear();
    lorva::testing::ClearRenderLog();
    state.ResumeTiming();
    for (int i = 0; i < kWrites; ++i)
      DWPUTN(s.hdw(), &cell, static_cast<WORD>(i % kColumns), static_cast<WORD>(i / kColumns), 1);
    // Flushing inside the timed part charges the redraw still pending to the writes that caused
    // it.
    GPFlushPageUpdates();
    updates = Updates(s.hPage());
  }
  state.counters["page updates"] = updates;
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SingleCellWritesWithAPageWindow)->Unit(benchmark::kMillisecond);

void BM_WorksheetCallbackCellsChanged(benchmark::State& state) {
  Setup s;
  WORD column = 0;
  for (auto _ : state) {
    PAGEDATAWSUPDATEFUNC(s.ws(), s.page(), DWN_CELLSCHANGED, column, MAKELONG(0, 0));
    // The mask keeps the column within 0 to 63: after 63 comes 64 & 63 = 0.
    column = WORD((column + 1) & 63);
    if (LorvaTestNotes().size() > 100000) LorvaTestNotes().clear();
  }
}
BENCHMARK(BM_WorksheetCallbackCellsChanged);

void BM_RenderCheckTwoCallbackSubscribers(benchmark::State& state) {
  Setup s;
  HWND subs[2];
  for (HWND& w : subs) {
    w = CreateWindow("BenchOwner", "Sub", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), kClient,
                     nullptr);
    GPSubscriber r{};
    r.window = WORD(w);
    r.flags = GPSF_NOMESSAGE | GPSF_NOCHANGEMESSAGE;
    r.callback = &Quiet;
    SendMessage(s.page(), GPM_SUBSCRIBE, 0, reinterpret_cast<LPARAM>(&r));
  }
  {
    // The record stays locked for the loop, and the inner block unlocks it before the subscribers'
    // windows are destroyed.
    GPObjectLock rec(s.hPage());
    auto* page = rec.as<GPPageRecord>();
    for (auto _ : state) benchmark::DoNotOptimize(GPRenderCheck(page, nullptr));
  }
  for (HWND w : subs) DestroyWindow(w);
}
BENCHMARK(BM_RenderCheckTwoCallbackSubscribers);

void BM_SchedulePageUpdateEightSlotsUsed(benchmark::State& state) {
  Setup s;
  GPFlushPageUpdates();  // the window's own page leaves its slot
  HGLOBAL pages[8];
  for (HGLOBAL& p : pages) {
    p = GPCREATEPAGE(HWND(), nullptr);
    GPSchedulePageUpdate(p);
  }
  if (lorva::testing::UpdateSlots().size() != 8) state.SkipWithError("not eight slots");
  // This page was scheduled last of the eight and already has its slot, so the number of slots in
  // use stays at eight.
  for (auto _ : state) GPSchedulePageUpdate(pages[7]);
  for (HGLOBAL p : pages) GPDeletePage(p);
}
BENCHMARK(BM_SchedulePageUpdateEightSlotsUsed);

}  // namespace

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
