/*
 * Tests the step from a module's resource blob to strings in a caller's buffer. StringBlob builds
 * a valid blob with one string; CopyResourceString copies from it with various ids and buffer
 * sizes, and IndexModuleBlob is given a damaged, a good and an absent blob while a DebugCapture
 * records the log.
 */
#include "res_bytes.h"

#include <gtest/gtest.h>
#include <w16/testing/debug_capture.h>

#include "kernel/res_module.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace w16::res;
using restest::Bytes;

// Header and single entry take 16 bytes each, so the block starts at 32. Slot 1 of block 1 is
// string id 1.
std::vector<BYTE> StringBlob() {
  Bytes block;
  for (int k = 0; k < 16; ++k) {
    std::string s = k == 1 ? "Operation Canceled" : "";
    block.u16(unsigned(s.size())).raw(s);
  }
  Bytes b;
  b.raw("W16RES").u16(1).u32(1).u32(0);
  b.u32(kRtString).u32(1).u32(32).u32(DWORD(block.v.size()));
  b.add(block.v).align4();
  b.put32(12, DWORD(b.v.size()));
  return b.v;
}

TEST(CopyResourceString, CopiesTruncatesAndTerminates) {
  auto blob = StringBlob();
  auto index = *ResourceIndex::Open(blob);
  struct Case {
    UINT id;
    int max;
    const char* text;
  };
  const Case cases[] = {
      {1, 64, "Operation Canceled"},
      {1, 19, "Operation Canceled"},  // exactly enough
      {1, 10, "Operation"},           // short buffer
      {1, 1, ""},                     // room for the NUL only
      {2, 64, ""},                    // missing in its block
      {17, 64, ""},                   // no block
      {0x10001, 64, ""},              // beyond any id
  };
  // The text has 18 characters, so 19 is the smallest size that holds it whole. Id 17 maps to
  // block 2, and 0x10001 would find string 1 if it were cut to 16 bits.
  for (const Case& c : cases) {
    char buf[80];
    std::memset(buf, 'X', sizeof buf);
    int n = CopyResourceString(index, c.id, buf, c.max);
    EXPECT_STREQ(buf, c.text) << c.id << " " << c.max;
    EXPECT_EQ(n, int(std::strlen(c.text)));
    EXPECT_EQ(buf[c.max], 'X');
  }
  char untouched = 'X';
  EXPECT_EQ(CopyResourceString(index, 1, &untouched, 0), 0);
  EXPECT_EQ(CopyResourceString(index, 1, &untouched, -5), 0);
  EXPECT_EQ(untouched, 'X');
  EXPECT_EQ(CopyResourceString(index, 1, nullptr, 10), 0);
}

TEST(IndexModuleBlob, BadBlobMeansNoResourcesAndOneDiagnosticLine) {
  auto good = StringBlob();
  auto bad = good;
  bad[6] = 9;  // unknown version
  w16::ModuleDescriptor m{};
  m.name = "BROKEN";

  // Created before the first call and kept to the end, so the final line count covers all three
  // calls.
  w16::testing::DebugCapture capture;
  m.resBegin = bad.data();
  m.resEnd = bad.data() + bad.size();
  EXPECT_TRUE(IndexModuleBlob(m).empty());
  EXPECT_EQ(capture.text(), "w16: module BROKEN: resources ignored: unknown blob version\n");

  m.resBegin = good.data();
  m.resEnd = good.data() + good.size();
  EXPECT_EQ(IndexModuleBlob(m).entries().size(), 1u);
  m.resBegin = m.resEnd = nullptr;
  EXPECT_TRUE(IndexModuleBlob(m).empty());
  EXPECT_EQ(capture.lines().size(), 1u) << "good and empty blobs say nothing";
}

}  // namespace
