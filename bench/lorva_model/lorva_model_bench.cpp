// Renders issue many Gets, every Set locks, checks, marks and invalidates,
// and saves and loads enumerate every row: the generic attribute paths on
// header-only objects, each beside a property-bag baseline doing the same
// work in a std::unordered_map.
#include <gp_model.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "test_types.h"
#include "testing_seams.h"

namespace {

// A 60-row table with a selector repeated five times over two rows.
std::vector<GPAttributeDescriptor> SixtyRows() {
  std::vector<GPAttributeDescriptor> rows;
  // The ids run from 0x200 to 0x23B, one LONG row each; the two assignments below replace only the
  // flags of 0x20A and 0x20B, so their ids and types stay.
  for (WORD i = 0; i < 60; ++i) rows.push_back({WORD(0x200 + i), GPVK_LONG, GPDF_PERSISTENT});
  rows[10].dwFlags = GPDF_PERSISTENT | GPDF_SELECTOR | GPDF_GROUPSTART | 5;
  rows[11].dwFlags = GPDF_PERSISTENT | GPDF_GROUPEND;
  return rows;
}
// Must stay above kTabled, which reads data() and size() while it is initialised: globals in one
// file are set up from top to bottom, and the other order would register an empty table.
const std::vector<GPAttributeDescriptor> kRows = SixtyRows();

const GPTypeEntry kTabled = {.type = GPOT_GRAPH, .recordSize = sizeof(GPObjectHeader),
                             .table = kRows.data(), .tableRows = WORD(kRows.size())};

// The static initialiser runs the lambda on the first call only, so each benchmark can call this
// without knowing which of them runs first.
void Setup() {
  static bool done = [] {
    std::string drive = (std::filesystem::temp_directory_path() / "lorvabench.XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so the path has to be a writable string
    // and is complete only after this call.
    if (!mkdtemp(drive.data())) std::abort();
    setenv("PEXAL_C_DRIVE", drive.c_str(), 1);
    testtypes::Install();
    lorva::testing::SetTypeEntry(GPOT_GRAPH, &kTabled);
    GPSetUnfinishedWarning(FALSE);
    return true;
  }();
  (void)done;
}

// Gives back a positioned line object with its mark and dirty flag cleared, so every benchmark
// starts from the same state. The caller disposes of it, by deleting it or by appending it to a
// parent.
HGLOBAL NewLeaf() {
  Setup();
  HGLOBAL h = GPCreateTypedObject(HGLOBAL(), GPOT_LINE, HGLOBAL(), 0);
  GPSETOBJECTATTRIBUTEDIRECT(h, SOA_POSITION, MAKELONG(100, 200));
  GPSETOBJECTATTRIBUTEDIRECT(h, SOA_MARK, 0);
  GPSETOBJECTATTRIBUTEDIRECT(h, SOA_CLEARFLAGS, GPF_DIRTY);
  return h;
}

// Averages the locks since before over the iterations: a counter going from 500 to 2500 in 1000
// iterations reports 2. Call it after the loop and before the object is deleted, or the locks of
// the deletion are counted too.
void LocksPerCall(benchmark::State& state, unsigned before) {
  state.counters["locks/call"] =
      double(lorva::testing::ObjectLocks() - before) / double(state.iterations());
}

void BM_GetPosition(benchmark::State& state) {
  HGLOBAL h = NewLeaf();
  // Read after NewLeaf, so the locks taken while creating the object stay out of the average.
  unsigned before = lorva::testing::ObjectLocks();
  for (auto _ : state) benchmark::DoNotOptimize(GPGETOBJECTATTRIBUTEDIRECT(h, SOA_POSITION, nullptr));
  LocksPerCall(state, before);
  GPDELETEOBJECTDIRECT(h);
}
BENCHMARK(BM_GetPosition);

void BM_GetExtent(benchmark::State& state) {
  HGLOBAL h = NewLeaf();
  RECT16 r;
  unsigned before = lorva::testing::ObjectLocks();
  for (auto _ : state) benchmark::DoNotOptimize(GPGETOBJECTATTRIBUTEDIRECT(h, SOA_EXTENT, &r));
  LocksPerCall(state, before);
  GPDELETEOBJECTDIRECT(h);
}
BENCHMARK(BM_GetExtent);

void BM_SetPosition(benchmark::State& state) {
  HGLOBAL h = NewLeaf();
  DWORD v = 0;
  unsigned before = lorva::testing::ObjectLocks();
  // The mask keeps both halves within 0..255, and bit 0 flips on each pass, so two successive
  // calls never store the same position: 255 is followed by 256, which is masked to 0.
  for (auto _ : state) benchmark::DoNotOptimize(GPSETOBJECTATTRIBUTEDIRECT(h, SOA_POSITION, ++v & 0x00FF00FF));
  LocksPerCall(state, before);
  GPDELETEOBJECTDIRECT(h);
}
BENCHMARK(BM_SetPosition);

// The user value carries the address of the caller's DWORD total, which must outlive the
// enumeration.
WORD CALLBACK CountRow(HGLOBAL, WORD, WORD, DWORD flags, LONG_PTR user) {
  *reinterpret_cast<DWORD*>(user) += flags & 0xFF;
  return 0;
}

void BM_EnumerateGenericAndSixtyRows(benchmark::State& state) {
  Setup();
  HGLOBAL h = GPCreateTypedObject(HGLOBAL(), GPOT_GRAPH, HGLOBAL(), 0);
  DWORD sum = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(GPENUMOBJECTATTRIBUTESDIRECT(h, CountRow, GPENUM_REPEATGROUPS, LONG_PTR(&sum)));
  GPDELETEOBJECTDIRECT(h);
}
BENCHMARK(BM_EnumerateGenericAndSixtyRows);

void BM_CopyTemplateWithTenChildren(benchmark::State& state) {
  Setup();
  HGLOBAL templ = GPCreateTypedObject(HGLOBAL(), GPOT_BAG, HGLOBAL(), 0);
  for (int i = 0; i < 10; ++i) testtypes::AppendChild(templ, NewLeaf());
  for (auto _ : state) {
    // The deletion is inside the timed loop, so the figure is for making and destroying a copy.
    HGLOBAL copy = GPCreateTypedObject(HGLOBAL(), GPOT_BAG, templ, 0);
    GPDELETEOBJECTDIRECT(copy);
    // The test owner writes down what it hears; the notes are not timed work.
    LorvaTestNotes().clear();
  }
  GPDELETEOBJECTDIRECT(templ);
}
BENCHMARK(BM_CopyTemplateWithTenChildren);

// --- The property-bag baseline ----------------------------------------------

using Bag = std::unordered_map<uint16_t, int64_t>;
// Nine ids, each holding its own number. The baselines below rely on 1 and 192 being among them.
Bag NewBag() {
  Bag bag;
  for (uint16_t id : {1, 3, 4, 11, 17, 29, 163, 164, 192}) bag[id] = id;
  return bag;
}

void BM_BaselineGet(benchmark::State& state) {
  Bag bag = NewBag();
  // The result of find is used unchecked because NewBag always puts in id 1.
  for (auto _ : state) benchmark::DoNotOptimize(bag.find(1)->second);
}
BENCHMARK(BM_BaselineGet);

void BM_BaselineSet(benchmark::State& state) {
  Bag bag = NewBag();
  int64_t v = 0;
  for (auto _ : state) {
    auto& slot = bag[1];
    benchmark::DoNotOptimize(std::exchange(slot, ++v));
    // Stands for the marking a Set does. The first pass turns 192 (0xC0) into 240 (0xF0); later
    // passes write the same value again.
    bag[192] |= 0x30;
  }
}
BENCHMARK(BM_BaselineSet);

void BM_BaselineEnumerate(benchmark::State& state) {
  // 86 rows in all. The 8 are the extra rows of the repeated group: five passes over two rows make
  // 10, and 2 of those are already among the 60.
  std::vector<std::pair<uint16_t, uint32_t>> rows(18 + 60 + 8);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = {uint16_t(i), uint32_t(i)};
  DWORD sum = 0;
  for (auto _ : state) {
    for (const auto& row : rows) sum += row.second & 0xFF;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineEnumerate);

void BM_BaselineCopyWithTenChildren(benchmark::State& state) {
  std::vector<Bag> children(10, NewBag());
  Bag templ = NewBag();
  for (auto _ : state) {
    // Copies all ten maps node by node; both copies are destroyed at the end of the pass, so that
    // is timed as well.
    std::vector<Bag> copy = children;
    Bag self = templ;
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(self.size());
  }
}
BENCHMARK(BM_BaselineCopyWithTenChildren);

}  // namespace
