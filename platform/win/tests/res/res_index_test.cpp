/*
 * Tests ResourceIndex against resource blobs built in memory. MakeBlob lays out a 16-byte header,
 * 16-byte entries, the names and then the data; GoodBlob uses it, with StringBlock for the string
 * tables, to make the valid blob that lookups read and the malformed cases damage. Lookups by name
 * go through ResKey::FromApi, which takes a string or a small integer in the pointer.
 */
#include "res_bytes.h"

#include <gtest/gtest.h>

#include "kernel/res_index.h"

#include <functional>

namespace {

using namespace w16::res;
using restest::Bytes;

struct Item {
  DWORD type;  // ids, or kName | offset into the names given
  DWORD name;
  std::vector<BYTE> data;
};

// A blob with the entries in the order given (not sorted) and the names
// area holding `names`, NUL-separated as given.
std::vector<BYTE> MakeBlob(const std::vector<Item>& items, std::string_view names) {
  constexpr DWORD kName = 0x80000000;
  Bytes b;
  b.raw("W16RES").u16(1).u32(DWORD(items.size())).u32(0);
  DWORD namesAt = 16 + 16 * DWORD(items.size());
  // Data starts on a 4-byte boundary: with GoodBlob's six entries the names lie at 112 and end at
  // 138, so the data begins at 140. These sums must agree with the align4 calls below, because the
  // entries store data offsets before the data is appended.
  DWORD dataAt = (namesAt + DWORD(names.size()) + 3) & ~3u;
  DWORD at = dataAt;
  for (const Item& it : items) {
    // Items give name offsets within `names`, but the blob stores them from its own start: in
    // GoodBlob N(11) becomes 0x80000000 | 123. Plain ids pass unchanged.
    auto ref = [&](DWORD v) { return v & kName ? kName | (namesAt + (v & ~kName)) : v; };
    b.u32(ref(it.type)).u32(ref(it.name)).u32(at).u32(DWORD(it.data.size()));
    at = (at + DWORD(it.data.size()) + 3) & ~3u;
  }
  b.raw(names).align4();
  for (const Item& it : items) b.add(it.data).align4();
  b.put32(12, DWORD(b.v.size()));
  return b.v;
}

constexpr DWORD N(DWORD offset) { return 0x80000000 | offset; }

// Names: "CLEARFIELD" at 0, "MYTYPE" at 11, "M\xDCLLER" at 18.
const std::string_view kNames("CLEARFIELD\0MYTYPE\0M\xDCLLER\0", 26);

// Sixteen strings, each a 16-bit length and its bytes without a NUL; unused slots get length 0. If
// a slot is listed twice, the later text wins.
std::vector<BYTE> StringBlock(const std::vector<std::pair<int, std::string>>& strings) {
  Bytes b;
  for (int k = 0; k < 16; ++k) {
    std::string s;
    for (const auto& [slot, text] : strings)
      if (slot == k) s = text;
    b.u16(unsigned(s.size())).raw(s);
  }
  return b.v;
}

// String id n lives in block n / 16 + 1, slot n % 16, so slot 15 of block 4096 is id 65535.
std::vector<BYTE> GoodBlob() {
  return MakeBlob({{kRtDialog, N(0), {1, 2, 3}},
                   {kRtString, 1, StringBlock({{0, "zero"}, {10, "ten"}})},
                   {N(11), 7, {9}},
                   {kRtBitmap, 300, {4, 5}},
                   {kRtBitmap, N(18), {6}},
                   {kRtString, 4096, StringBlock({{15, "last"}})}},
                  kNames);
}

TEST(ResourceIndex, FindsByIdNameWithoutCaseAndHashNumber) {
  auto blob = GoodBlob();
  auto index = ResourceIndex::Open(blob);
  ASSERT_TRUE(index);
  struct Case {
    ResKey type;
    LPCSTR name;
    std::vector<BYTE> data;  // empty: not found
  };
  const Case cases[] = {
      {ResKey::Id(kRtDialog), "ClearField", {1, 2, 3}},
      {ResKey::Id(kRtDialog), "clearfield", {1, 2, 3}},
      {ResKey::Id(kRtDialog), "CLEARFIEL", {}},
      {ResKey::Id(kRtDialog), "CLEARFIELDS", {}},
      {ResKey::Id(kRtBitmap), MAKEINTRESOURCE(300), {4, 5}},
      {ResKey::Id(kRtBitmap), "#300", {4, 5}},
      {ResKey::Id(kRtBitmap), "#0300", {4, 5}},
      {ResKey::Id(kRtBitmap), "#300x", {}},   // not a number: a name
      {ResKey::Id(kRtBitmap), "#70000", {}},  // too large for an id
      {ResKey::Id(kRtBitmap), "#", {}},
      {ResKey::Id(kRtBitmap), "m\xFCller", {6}},  // Windows-1252 letters compare without case
      {ResKey::Text("mytype"), MAKEINTRESOURCE(7), {9}},
      {ResKey::Id(kRtBitmap), MAKEINTRESOURCE(301), {}},
      {ResKey::Id(kRtMenu), MAKEINTRESOURCE(300), {}},
  };
  for (const Case& c : cases) {
    const ResEntry* e = index->Find(c.type, ResKey::FromApi(c.name));
    // A name below 0x10000 is an id and not a readable pointer, so it is printed as a number.
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.name) < 0x10000 ? std::to_string(uintptr_t(c.name)) : c.name);
    if (c.data.empty()) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(std::vector<BYTE>(e->data.begin(), e->data.end()), c.data);
    }
  }
  EXPECT_EQ(index->FindFirst(ResKey::Id(kRtBitmap))->data.size(), 2u);  // ids before names
  EXPECT_EQ(index->FindFirst(ResKey::Id(kRtVersion)), nullptr);
}

TEST(ResourceIndex, StringsComeFromBlocksOfSixteen) {
  auto blob = GoodBlob();
  auto index = ResourceIndex::Open(blob);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->String(0), "zero");
  EXPECT_EQ(index->String(10), "ten");
  EXPECT_EQ(index->String(5), "");  // inside a block, not defined
  EXPECT_EQ(index->String(16), std::nullopt);
  EXPECT_EQ(index->String(65535), "last");
}

TEST(ResourceIndex, TruncatedStringBlockGivesNoString) {
  auto block = StringBlock({{3, "abc"}});
  // Slots 0 to 2 take two bytes each; slot 3 keeps its length and one of three letters, 9 bytes in
  // all. Slot 4 is lost too, since it is found only by stepping over slot 3.
  block.resize(2 * 3 + 2 + 1);  // ends inside string 3
  auto blob = MakeBlob({{kRtString, 1, block}}, "");
  auto index = ResourceIndex::Open(blob);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->String(2), "");
  EXPECT_EQ(index->String(3), std::nullopt);
  EXPECT_EQ(index->String(4), std::nullopt);
}

TEST(ResourceIndex, SectionPaddingAfterTheBlobIsIgnored) {
  auto blob = GoodBlob();
  blob.resize(blob.size() + 12, 0);
  EXPECT_TRUE(ResourceIndex::Open(blob));
}

TEST(ResourceIndex, MalformedBlobsAreRefused) {
  struct Case {
    const char* what;
    // Damages a fresh copy in place. An entry has its type at +0, name at +4, data offset at +8
    // and size at +12. So b[16 + 4] = 122 points the name at the NUL ending CLEARFIELD, and
    // copying 8 bytes to 32 gives the second entry the first one's type and name.
    std::function<void(std::vector<BYTE>&)> spoil;
  };
  // GoodBlob's first entry is at 16, its names at 112.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"bad magic", [](auto& b) { b[0] = 'X'; }},
      {"version 2", [](auto& b) { b[6] = 2; }},
      {"total larger than the data", [](auto& b) { b[12] += 4; }},
      {"total smaller than the header", [](auto& b) { b[12] = 8; b[13] = 0; }},
      {"entry count too large", [](auto& b) { b[8] = 0xFF; b[9] = 0xFF; }},
      {"data outside", [](auto& b) { b[16 + 8] = 0xF0; b[16 + 9] = 0xFF; }},
      {"size outside", [](auto& b) { b[16 + 12] = 0xF0; b[16 + 13] = 0xFF; }},
      {"name offset outside", [](auto& b) { b[16 + 5] = 0x7F; }},
      {"name offset into the header", [](auto& b) { b[16 + 4] = 2; b[16 + 5] = 0; }},
      {"id above 0xFFFF", [](auto& b) { b[16 + 2] = 1; }},
      {"empty name", [](auto& b) { b[16 + 4] = 112 + 10; }},
      {"duplicate entry", [](auto& b) { for (int i = 0; i < 8; ++i) b[32 + i] = b[16 + i]; }},
  };
  for (const Case& c : cases) {
    auto blob = GoodBlob();
    c.spoil(blob);
    std::string why;
    EXPECT_FALSE(ResourceIndex::Open(blob, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The last name unterminated: the blob ends inside it.
  auto blob = MakeBlob({{kRtDialog, N(0), {}}}, "ABC");
  // Drops the padding byte that align4 put after ABC, leaving 35 bytes. The total is lowered to
  // match, since a total above the data size is refused by itself.
  blob.resize(16 + 16 + 3);
  blob[12] = BYTE(blob.size());
  EXPECT_FALSE(ResourceIndex::Open(blob));
}

}  // namespace
