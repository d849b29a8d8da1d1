// The page section's object store over files built from their layout:
// slots, link lists in both byte orders, and damaged lists.
#include <gtest/gtest.h>
#include <rw_builder.h>

#include <map>
#include <tuple>
#include <vector>

#include "page_store.h"

namespace {

using namespace inkova;
using rwfixture::Bytes;
using rwfixture::Order;

// A list runs from link to link by next, where 0 ends it.
struct Entry {
  WORD next, objectClass, slot;
};

// Order::Pc stores the low byte first, the other order the high byte: 0x1234 becomes 34 12 or 12
// 34.
void PutWord(Bytes& b, size_t at, WORD v, Order o) {
  b[at] = BYTE(o == Order::Pc ? v & 0xFF : v >> 8);
  b[at + 1] = BYTE(o == Order::Pc ? v >> 8 : v & 0xFF);
}

// A page section holding the link entries by id and, in class 8, slots
// whose first byte after the first word is their slot number.
Bytes PageFile(const std::map<WORD, Entry>& links, Order order, WORD itemSize = kRWGLargestSlot) {
  rwfixture::Section pg;
  pg.itemSize = itemSize;
  rwfixture::Record drawings;
  drawings.number = kRWGClassDrawing;
  for (int i = 0; i < 4; ++i) {
    Bytes item(itemSize, 0);
    item[2] = BYTE(i);
    drawings.items.push_back(item);
  }
  rwfixture::Record blocks;
  blocks.number = kRWGClassLinks;
  for (const auto& [id, e] : links) {
    // A block holds 32 entries of 16 bytes behind its first word: id 40 goes to block 1 at offset
    // 2 + 8 * 16 = 130. Ids absent from the map keep zero entries.
    const size_t block = id >> 5;
    while (blocks.items.size() <= block) blocks.items.push_back(Bytes(itemSize, 0));
    const size_t at = 2 + (id & 31) * 16;
    PutWord(blocks.items[block], at, e.next, order);
    PutWord(blocks.items[block], at + 6, e.objectClass, order);
    PutWord(blocks.items[block], at + 8, e.slot, order);
  }
  // Records go in by ascending number, 0 to 13; the classes not built above get a record without
  // items.
  for (WORD n = 0; n < 14; ++n) {
    if (n == kRWGClassDrawing) pg.list.push_back(drawings);
    else if (n == kRWGClassLinks) pg.list.push_back(blocks);
    else {
      rwfixture::Record empty;
      empty.number = n;
      pg.list.push_back(empty);
    }
  }
  rwfixture::File f;
  f.order = order;
  f.pg = pg;
  return f.Build();
}

class RWGStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (file_) RWClose(file_);
  }
  // The image is kept in bytes_ so that it lasts as long as file_. If the store refuses the file,
  // file_ stays open for the test or TearDown to close.
  WORD Open(const Bytes& bytes) {
    bytes_ = bytes;
    if (WORD r = RWOpenMemory(&file_, bytes_.data(), bytes_.size(), nullptr, 0)) return r;
    return OpenRWGStore(store_, file_);
  }
  // The walk's result and the (class, slot) pairs it met.
  std::pair<WORD, std::vector<std::pair<WORD, WORD>>> Walk(WORD first) {
    std::vector<std::pair<WORD, WORD>> met;
    // Pairs are collected without reading their slots, so a link into an empty record is met too.
    // Returning 0 lets the walk go on.
    WORD r = WalkRWGLinks(store_, first, [&](const RWGLink& l) {
      met.push_back({l.objectClass, l.slot});
      return WORD(0);
    });
    return {r, met};
  }
  Bytes bytes_;
  RWFileHandle* file_ = nullptr;
  RWGStore store_;
};

TEST_F(RWGStoreTest, ListsInBothByteOrdersAndSlots) {
  // The list from 1 runs 1, 40, 3 and crosses into the second block. Link 5 is on no walked list
  // and must not be met.
  const std::map<WORD, Entry> links = {
      {1, {40, 8, 2}}, {40, {3, 0, 7}}, {3, {0, 8, 1}}, {5, {0, 6, 9}}};
  for (Order order : {Order::Pc, Order::Mac}) {
    SCOPED_TRACE(order == Order::Pc ? "PC" : "Macintosh");
    // Each byte order gets a fresh store, because a store remembers the links it has walked. The
    // null keeps TearDown from closing the old handle again if opening fails.
    if (file_) RWClose(file_);
    file_ = nullptr;
    store_ = {};
    ASSERT_EQ(Open(PageFile(links, order)), 0);
    auto [r, met] = Walk(1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(met, (std::vector<std::pair<WORD, WORD>>{{8, 2}, {0, 7}, {8, 1}}));
    BYTE slot[280] = {};
    ASSERT_EQ(ReadRWGSlot(store_, kRWGClassDrawing, 3, slot, sizeof slot), 0);
    EXPECT_EQ(slot[0], 3) << "the bytes after the first word";
    EXPECT_EQ(Walk(0).second.size(), 0u) << "an empty list";
  }
}

TEST_F(RWGStoreTest, DamagedStoresAndLists) {
  EXPECT_EQ(Open(PageFile({}, Order::Pc, kRWGLargestSlot - 1)), RWG_NOT_RWG) << "items too small";
  RWClose(file_);
  file_ = nullptr;
  store_ = {};

  const std::map<WORD, Entry> links = {
      {1, {2, 8, 0}}, {2, {1, 8, 1}},          // a cycle
      {4, {6, 8, 0}}, {5, {6, 8, 1}}, {6, {0, 8, 2}},  // two lists sharing 6
      {7, {0, 8, 60000}},                      // a slot past the record
      {8, {0, 0x4000, 0}},                     // a class out of range
      {9, {65501, 8, 0}},                      // a link id out of range
      {10, {0, 8, 65501}},                     // a slot out of range
  };
  ASSERT_EQ(Open(PageFile(links, Order::Pc)), 0);
  // A failed slot read becomes the callback's result, which ends the walk with that code.
  auto Read = [&](const RWGLink& l) {
    BYTE slot[280];
    return ReadRWGSlot(store_, l.objectClass, l.slot, slot, sizeof slot);
  };
  EXPECT_EQ(WalkRWGLinks(store_, 1, Read), RWG_NOT_RWG) << "a cycle ends, as a damaged store";
  EXPECT_EQ(Walk(4).first, 0);
  // The walk from 4 has already used link 6, so this one meets 5 and fails at 6. The order of the
  // two walks matters.
  auto [r, met] = Walk(5);
  EXPECT_EQ(r, RWG_NOT_RWG) << "a link walked once per import";
  EXPECT_EQ(met.size(), 1u);
  EXPECT_NE(WalkRWGLinks(store_, 7, Read), 0) << "a slot past the record";
  EXPECT_EQ(WalkRWGLinks(store_, 8, Read), RWG_BAD_VALUE);
  EXPECT_EQ(Walk(9).first, RWG_BAD_VALUE);
  EXPECT_EQ(WalkRWGLinks(store_, 10, Read), RWG_BAD_VALUE);
  EXPECT_EQ(Walk(65501).first, RWG_BAD_VALUE);
  // 900 >> 5 is block 28, while ids up to 10 fill just block 0.
  EXPECT_EQ(Walk(900).first, RWG_BAD_VALUE) << "a link block past the record";
}

}  // namespace
