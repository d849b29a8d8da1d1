// Editing a page window on a 1024 x 768 headless screen: the handle under
// the mouse over a page of 1,000 objects, one drag move of a 50-object
// selection, a rubber band's end over 1,000 objects, undo save and undo of
// 200 lines, solids and texts, copying that page (with a graph) to the
// clipboard beside drawing it into a metafile, and printing it on the PDF
// printer at 300 dpi, Letter.
#include <gp_model.h>
#include <gp_render.h>
#include <tabrin.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "../../graph/model/src/testing_seams.h"
#include "../../graph/render/src/testing_seams.h"
#include "bench_drive.h"

namespace {

namespace fs = std::filesystem;

const HINSTANCE kClient = HINSTANCE(WORD(0x57));
std::string g_out;

// A C: drive whose WIN.INI makes the PDF printer at 300 dpi the default.
void MakeDrive() { g_out = BenchPdfPrinterDrive(); }

LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// An MDI frame filling the screen with one page window of count objects
// (solids, lines and texts in turn, or solids only) in a grid over the page.
class EditPage {
 public:
  EditPage(int count, bool mixed, bool graph = false) {
    MakeDrive();
    GPLoadPageLibrary(GetModuleHandle("LORVA"));
    INITDATAWS(HINSTANCE());
    INITPAGE(kClient);
    GPSetUnfinishedWarning(FALSE);
    WNDCLASS wc{};
    wc.lpfnWndProc = &FrameProc;
    wc.hInstance = kClient;
    wc.lpszClassName = "EditBenchFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("EditBenchFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024,
                          768, HWND(), HMENU(), kClient, nullptr);
    RECT rc;
    GetClientRect(frame_, &rc);
    CLIENTCREATESTRUCT ccs{HMENU(), 100};
    client_ = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                           rc.right, rc.bottom, frame_, HMENU(WORD(1)), kClient, &ccs);
    ws_ = OPENDATAWSWINDOW(client_, "Bench", 0, 0, 200, 100, frame_);
    window_ = OPENPAGEWINDOW(client_, "Plot", 0, 0, short(rc.right), short(rc.bottom), ws_);
    view_ = GPGetPageViewRecord(window_);
    page_ = view_->hPage;
    const WORD types[3] = {GPOT_SOLID, GPOT_LINE, GPOT_TEXT};
    for (int i = 0; i < count; ++i) {
      const short x = short(-4000 + (i % 40) * 200), y = short(5000 - (i / 40) * 400);
      HGLOBAL h = GPCreateTypedObject(page_, mixed ? types[i % 3] : WORD(GPOT_SOLID), HGLOBAL(), 0);
      const RECT16 e{x, y, short(x + 150), short(y - 300)};
      GPSETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
      GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPVALUE(GPWord(h)));
    }
    if (graph) {
      HGLOBAL g = GPCreateTypedObject(page_, GPOT_GRAPH, HGLOBAL(), 0);
      const RECT16 e{-3000, -1000, 3000, -5000};
      GPSETOBJECTATTRIBUTEDIRECT(g, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
      GPSETPAGEATTRIBUTEDIRECT(page_, SPA_ADDCHILD, GPVALUE(GPWord(g)));
    }
    GPSETPAGEATTRIBUTEDIRECT(page_, SPA_DESELECT, 0);
    GPFlushPageUpdates();
  }
  ~EditPage() {
    DestroyWindow(frame_);
    SHUTDOWNPAGE(kClient);
    lorva::testing::ResetPageLibrary();
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
  }
  // A page point as an lParam of the window's client area.
  LPARAM At(short x, short y) const {
    HDC dc = GPGetPageViewDC(window_, page_);
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    GPReleasePageViewDC(window_, dc);
    return MAKELPARAM(WORD(short(p.x)), WORD(short(p.y)));
  }
  LPARAM Moved(LPARAM at, int dx, int dy) const {
    return MAKELPARAM(WORD(short(LOWORD(at)) + dx), WORD(short(HIWORD(at)) + dy));
  }
  WORD Child(int i) const { return GPChildAt(static_cast<LPGPPAGE>(GlobalLock(page_))->hChildren, i); }
  void Unlock() const { GlobalUnlock(page_); }
  HWND window() const { return window_; }
  HGLOBAL page() const { return page_; }
  LPGPPAGEVIEW view() const { return view_; }

 private:
  HWND frame_, client_, ws_, window_;
  LPGPPAGEVIEW view_;
  HGLOBAL page_;
};

void Select(const EditPage& p, int count) {
  for (int i = 0; i < count; ++i) {
    WORD child = p.Child(i);
    p.Unlock();
    GPSETPAGEATTRIBUTEDIRECT(p.page(), SPA_SELECTADD, child);
  }
}

// A mouse move without a button over the primary selected object's corner.
void HandleUnderPoint(benchmark::State& state) {
  EditPage p(1000, false);
  Select(p, 1);
  const LPARAM corner = p.At(-4000, 5000);
  for (auto _ : state) SendMessage(p.window(), WM_MOUSEMOVE, 0, corner);
}
BENCHMARK(HandleUnderPoint)->Unit(benchmark::kMicrosecond);

// One move of a drag that carries 50 selected objects: handles or shapes
// erased, each object moved, drawn again.
void DragMove50(benchmark::State& state) {
  EditPage p(1000, false);
  // The last one selected is the primary object, whose body the press
  // grabs: objects 40..49 lie in the second row.
  Select(p, 50);
  const LPARAM from = p.At(-2125, 4450);
  SendMessage(p.window(), WM_LBUTTONDOWN, MK_LBUTTON, from);
  SendMessage(p.window(), WM_MOUSEMOVE, MK_LBUTTON, p.Moved(from, 3, 3));
  int step = 0;
  for (auto _ : state) {
    SendMessage(p.window(), WM_MOUSEMOVE, MK_LBUTTON, p.Moved(from, 3 + (step & 1) * 6, 3));
    ++step;
  }
  SendMessage(p.window(), WM_LBUTTONUP, 0, p.Moved(from, 3, 3));
  // The objects went with the mouse: a drag, not a press that moved nothing.
  WORD first = p.Child(0);
  p.Unlock();
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(first), SOA_EXTENT, &e);
  state.counters["moved"] = double(e.left + 4000);
  (void)first;
}
BENCHMARK(DragMove50)->Unit(benchmark::kMillisecond);

// The end of a rubber band over half the page of 1,000 objects: each is
// asked whether it lies inside, and those that do are selected.
void RubberBandEnd1000(benchmark::State& state) {
  EditPage p(1000, false);
  const LPARAM from = p.At(-4200, 5400), to = p.At(4200, 0);
  for (auto _ : state) {
    state.PauseTiming();
    SendMessage(p.window(), WM_LBUTTONDOWN, MK_LBUTTON, from);
    SendMessage(p.window(), WM_MOUSEMOVE, MK_LBUTTON, p.Moved(from, 4, 4));
    SendMessage(p.window(), WM_MOUSEMOVE, MK_LBUTTON, to);
    state.ResumeTiming();
    SendMessage(p.window(), WM_LBUTTONUP, 0, to);
  }
  state.counters["selected"] =
      double(GPGETPAGEATTRIBUTEDIRECT(p.page(), SPA_SELECTEDCOUNT, nullptr));
}
BENCHMARK(RubberBandEnd1000)->Unit(benchmark::kMillisecond);

void UndoSave200(benchmark::State& state) {
  EditPage p(200, true);
  for (auto _ : state) SendMessage(p.window(), 0x141E, 0, reinterpret_cast<LPARAM>("Move"));
  GPDiscardUndo();
}
BENCHMARK(UndoSave200)->Unit(benchmark::kMillisecond);

// Undo and redo alternate: each is one undo of the whole page.
void Undo200(benchmark::State& state) {
  EditPage p(200, true);
  SendMessage(p.window(), 0x141E, 0, reinterpret_cast<LPARAM>("Move"));
  for (auto _ : state) SendMessage(p.window(), 0x1420, 0, 0);
  GPDiscardUndo();
}
BENCHMARK(Undo200)->Unit(benchmark::kMillisecond);

// Copying everything of the 200-object page with a graph, and drawing the
// same page into its cached picture, for the ratio of the two.
void CopyToClipboard(benchmark::State& state) {
  EditPage p(200, true, true);
  Select(p, 201);
  for (auto _ : state) SendMessage(p.window(), 0x141A, 0, 0);
  if (OpenClipboard(p.window())) {
    EmptyClipboard();
    CloseClipboard();
  }
}
BENCHMARK(CopyToClipboard)->Unit(benchmark::kMillisecond);

void RenderToMetafile(benchmark::State& state) {
  EditPage p(200, true, true);
  for (auto _ : state) GPFreeMetafilePict(GPMakePageMetafilePictFlags(p.window(), p.page(), 0x801));
}
BENCHMARK(RenderToMetafile)->Unit(benchmark::kMillisecond);

// The same page printed on the PDF printer at 300 dpi, Letter: one job.
void PrintPage(benchmark::State& state) {
  EditPage p(200, true, true);
  for (auto _ : state) {
    if (!GPPrintPage(p.window(), HDC(), "LORVA")) {
      state.SkipWithError("printing failed");
      break;
    }
    state.PauseTiming();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_out, ec)) fs::remove(e.path(), ec);
    state.ResumeTiming();
  }
}
BENCHMARK(PrintPage)->Unit(benchmark::kMillisecond);

}  // namespace
