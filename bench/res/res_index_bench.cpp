// The look-ups behind LoadString and FindResource, over a blob the size of a
// large module's: 512 strings and 200 named dialogs.
#include <benchmark/benchmark.h>

#include "kernel/res_index.h"
#include "kernel/res_module.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace w16::res;

// Builds a resource blob in memory, byte by byte in little-endian order, and times the index over
// it. MakeBlob lays out a header, a table of entries, the names and then the data, and every
// benchmark starts from such a blob. Two of them open the index once and time only look-ups; the
// last times the opening itself. A change to the layout ResourceIndex::Open expects has to be
// followed in MakeBlob.
struct Builder {
  std::vector<BYTE> v;
  void u16(unsigned x) { v.push_back(BYTE(x)); v.push_back(BYTE(x >> 8)); }
  void u32(DWORD x) { u16(x & 0xFFFF); u16(x >> 16); }
  void put32(size_t at, DWORD x) { for (int i = 0; i < 4; ++i) v[at + i] = BYTE(x >> (8 * i)); }
};

std::vector<BYTE> MakeBlob() {
  struct Entry {
    DWORD type, name;
    std::vector<BYTE> data;
  };
  std::vector<Entry> entries;
  std::string names;
  const std::string text(60, 'x');
  // Strings are grouped in blocks of 16, numbered from 1: string 300 is in block 300 / 16 + 1 =
  // 19, at place 300 % 16 = 12.
  for (WORD block = 1; block <= 32; ++block) {
    Builder b;
    for (int k = 0; k < 16; ++k) {
      // A length word comes before the characters and there is no terminator, so a block takes 16
      // * (2 + 60) = 992 bytes.
      b.u16(unsigned(text.size()));
      b.v.insert(b.v.end(), text.begin(), text.end());
    }
    entries.push_back({kRtString, block, b.v});
  }
  std::vector<DWORD> nameOffsets;
  for (int i = 0; i < 200; ++i) {
    nameOffsets.push_back(DWORD(names.size()));
    // 7919 shares no factor with 1000, so the 200 numbers all differ, and they come out unsorted:
    // 0, 919, 838, 757.
    names += "DIALOG" + std::to_string(i * 7919 % 1000);
    names += '\0';
  }
  Builder b;
  for (char c : std::string_view("W16RES")) b.v.push_back(BYTE(c));
  size_t count = entries.size() + nameOffsets.size();
  b.u16(1);
  b.u32(DWORD(count));
  // Holds the place of the total size at offset 12, which is known only at the end and patched in
  // there.
  b.u32(0);
  // The header and each entry take 16 bytes; with 32 + 200 entries the names start at 16 + 16 *
  // 232 = 3728.
  DWORD namesAt = DWORD(16 + 16 * count);
  DWORD dataAt = (namesAt + DWORD(names.size()) + 3) & ~3u;
  DWORD at = dataAt;
  for (const Entry& e : entries) {
    b.u32(e.type); b.u32(e.name); b.u32(at); b.u32(DWORD(e.data.size()));
    // Rounds up to a multiple of 4 just as the padding after each entry's data does; the two must
    // agree or later offsets point to the wrong bytes.
    at = (at + DWORD(e.data.size()) + 3) & ~3u;
  }
  for (DWORD off : nameOffsets) {
    // The top bit marks the name as an offset into the blob instead of a number. The dialogs have
    // length 0, so they can share one data offset.
    b.u32(kRtDialog); b.u32(0x80000000 | (namesAt + off)); b.u32(dataAt); b.u32(0);
  }
  b.v.insert(b.v.end(), names.begin(), names.end());
  while (b.v.size() % 4) b.v.push_back(0);
  for (const Entry& e : entries) {
    b.v.insert(b.v.end(), e.data.begin(), e.data.end());
    while (b.v.size() % 4) b.v.push_back(0);
  }
  b.put32(12, DWORD(b.v.size()));
  return b.v;
}

// What LoadString does once the module is known: find the string, copy at
// most max - 1 characters and terminate.
void BM_LoadString60(benchmark::State& state) {
  auto blob = MakeBlob();
  auto index = *ResourceIndex::Open(blob);
  char buf[256];
  // 300 and 301 are neighbours in block 19, so both look-ups succeed.
  UINT id = 300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CopyResourceString(index, id, buf, sizeof buf));
    id = id == 300 ? 301 : 300;
  }
}
BENCHMARK(BM_LoadString60);

// FindResource by name: the API's key (without case) through the index.
void BM_FindResourceByName(benchmark::State& state) {
  auto blob = MakeBlob();
  auto index = *ResourceIndex::Open(blob);
  // These are dialogs 1, 2, 0 and 3 in mixed case. The mask in the loop needs a power of two as
  // the array's length.
  const char* names[] = {"Dialog919", "dialog838", "DIALOG0", "Dialog757"};
  size_t i = 0;
  for (auto _ : state) {
    const ResEntry* e = index.Find(ResKey::Id(kRtDialog), ResKey::FromApi(names[i++ & 3]));
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_FindResourceByName);

// Checking and indexing a module's blob when it registers.
void BM_OpenIndex(benchmark::State& state) {
  auto blob = MakeBlob();
  for (auto _ : state) benchmark::DoNotOptimize(ResourceIndex::Open(blob));
}
BENCHMARK(BM_OpenIndex);

}  // namespace
