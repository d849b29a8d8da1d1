// KWBWRITEGPTOFILEEX and KWBREADGPFROMFILEEX of a page of 20 two-dimensional
// graphs and 200 texts (and of the page twice as large), beside the model's
// own copy of the same page (GPNewPage with it as template). The write is
// also measured into a memory stream.
#include <benchmark/benchmark.h>
#include <gp_model.h>
#include <kwb.h>
#include <tabrin.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Prepares the process for pages: the environment is set before the module is loaded and the
// worksheets are initialised.
struct Setup {
  Setup() {
    char folder[] = "/tmp/kwbpagebenchXXXXXX";
    drive = mkdtemp(folder) ? folder : "/tmp";
    setenv("PEXAL_C_DRIVE", drive.c_str(), 1);
    setenv("PEXAL_MODULE_PATH", KWB_BENCH_MODULES, 0);
    LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
  }
  std::string drive;
};

// Hands a child to its owner by setting attribute attr to the child's handle, passed as a WORD.
void Attach(HGLOBAL owner, WORD attr, HGLOBAL child) {
  GPSETOBJECTATTRIBUTEDIRECT(owner, attr, GPVALUE(WORD(child)));
}

// graphs graphs of three axes and five plots of two tuples, and texts texts.
HGLOBAL BuildPage(int graphs, int texts) {
  // Being static, this runs once, before the first page is made. At scale 1 the loops below create
  // 20 * (1 + 3 + 5 + 10) = 380 objects for the graphs and 200 texts.
  static Setup setup;
  HGLOBAL page = GPCREATEPAGE(HWND(), "Bench");
  for (int g = 0; g < graphs; ++g) {
    HGLOBAL graph = GPCREATEOBJECT(page, GPOT_GRAPH);
    Attach(page, SPA_ADDCHILD, graph);
    for (int a = 0; a < 3; ++a) Attach(graph, 0x20E, GPCREATEOBJECT(page, GPOT_AXIS));
    for (int p = 0; p < 5; ++p) {
      HGLOBAL plot = GPCREATEOBJECT(page, GPOT_PLOT);
      Attach(graph, 0x202, plot);
      GPSETOBJECTATTRIBUTEDIRECT(plot, 0x307, 0);
      for (int t = 0; t < 2; ++t) Attach(plot, 0x306, GPCREATEOBJECT(page, GPOT_TUPLE));
    }
  }
  for (int t = 0; t < texts; ++t) {
    HGLOBAL text = GPCREATEOBJECT(page, GPOT_TEXT);
    Attach(page, SPA_ADDCHILD, text);
    GPSETOBJECTATTRIBUTEDIRECT(text, 0x502, reinterpret_cast<GPVALUE>("Label"));
  }
  return page;
}

// Keeps one page per scale for the whole run. A new map entry starts as a null handle, which means
// not built yet. Benchmarks share these pages and must not delete them, since a later benchmark
// would get the stale handle.
HGLOBAL Page(int scale) {
  static std::map<int, HGLOBAL> pages;
  HGLOBAL& p = pages[scale];
  if (!p) p = BuildPage(20 * scale, 200 * scale);
  return p;
}

// The scale is part of the name, so the two page sizes do not overwrite each other's file.
std::string File(int scale) { return "C:\\PAGE" + std::to_string(scale) + ".KWB"; }

void BM_PageWrite(benchmark::State& state) {
  const int scale = int(state.range(0));
  HGLOBAL page = Page(scale);
  for (auto _ : state) {
    if (KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, File(scale).c_str(), nullptr, 0, 0, 0))
      state.SkipWithError("the write failed");
  }
  // After the timing, a seek to the end (origin 2) gives the file's size for the report.
  HFILE f = _lopen(File(scale).c_str(), READ);
  state.counters["bytes"] = double(_llseek(f, 0, 2));
  _lclose(f);
}

// The same write into a memory stream: the file's share of the time.
void BM_PageWriteMemory(benchmark::State& state) {
  HGLOBAL page = Page(int(state.range(0)));
  for (auto _ : state) {
    KWBMEMDESC desc{};
    // The stream starts as a block of 16 bytes, a new one for every pass.
    desc[KWB_MEMDESC_HANDLE] = WORD(GlobalAlloc(GMEM_MOVEABLE, 16));
    if (KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), page, "", desc, 0, 0, 0))
      state.SkipWithError("the write failed");
    // The handle is taken from the descriptor again, so the block freed is the one it names after
    // the write.
    GlobalFree(HGLOBAL(desc[KWB_MEMDESC_HANDLE]));
  }
}

void BM_PageRead(benchmark::State& state) {
  const int scale = int(state.range(0));
  // The file is written first, so this benchmark can run alone.
  KWBWRITEGPTOFILEEX(HINSTANCE(), HWND(), Page(scale), File(scale).c_str(), nullptr, 0, 0, 0);
  for (auto _ : state) {
    // Each pass reads into a new page, so nothing piles up from pass to pass. Making and deleting
    // that page is kept out of the time.
    state.PauseTiming();
    HGLOBAL fresh = GPCREATEPAGE(HWND(), "Read");
    state.ResumeTiming();
    if (KWBREADGPFROMFILEEX(HINSTANCE(), HWND(), fresh, File(scale).c_str(), 0, nullptr, 0, 0, 0))
      state.SkipWithError("the read failed");
    state.PauseTiming();
    GPDELETEOBJECTDIRECT(fresh);
    state.ResumeTiming();
  }
}

void BM_PageCopy(benchmark::State& state) {
  HGLOBAL page = Page(int(state.range(0)));
  for (auto _ : state) {
    HGLOBAL copy = GPNewPage(HWND(), nullptr, page);
    // Only the copying is timed, not the deletion.
    state.PauseTiming();
    GPDELETEOBJECTDIRECT(copy);
    state.ResumeTiming();
  }
}

}  // namespace

// Argument 1 is 20 graphs and 200 texts, argument 2 is 40 and 400; comparing the two shows how the
// time grows with the page.
BENCHMARK(BM_PageCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWrite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWriteMemory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageRead)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
