/*
 * Exercises a singly linked list whose nodes are movable local heap blocks, each reached through a
 * 16-bit handle. The fixture owns one list through head_, fills it with Make and reads it back
 * with Keys and Node, so most checks compare the key order after an operation. Walks come in two
 * kinds: ListEnum hands the callback a node, while ListEnumLinks also hands over the link word
 * that names the node, so the callback can unlink or insert. The module must be initialised before
 * the first list call, and nodes must be freed before it is shut down. The last tests cover a full
 * heap and the change count.
 */
#include <qzsupport.h>

#include <w16/testing.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

class ListModule : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(ListInit(HINSTANCE(1)), 1);
  }
  // The nodes go first, while both the list module and the local heap are still up. ListFreeAll
  // also has to cope with a list the test already emptied.
  void TearDown() override {
    ListFreeAll(&head_);
    ListShutdown(HINSTANCE(1));
    KernelTest::TearDown();
  }

  // The keys in list order, walking with the accessors.
  std::vector<WORD> Keys() const {
    // Starts at the head and follows the next handles until a null one ends the loop, so an empty
    // list gives an empty vector.
    std::vector<WORD> keys;
    for (HLOCAL h = head_; h;) {
      WORD key = 0;
      EXPECT_EQ(ListGetKey(h, &key), 1);
      keys.push_back(key);
      // The same variable is input and output: the handle is passed by value, then overwritten
      // with the next one.
      EXPECT_EQ(ListGetNext(h, &h), 1);
    }
    return keys;
  }

  // Appends to whatever the list already holds, so calling it twice extends the list. A failed
  // ASSERT leaves only this helper, not the calling test.
  void Make(std::initializer_list<WORD> keys, WORD dataSize = 8) {
    for (WORD k : keys) ASSERT_EQ(AppendListElement(&head_, k, dataSize), 1);
  }

  // Positions count from 0. The position must lie inside the list, because a failed search does
  // not set h.
  HLOCAL Node(WORD position) const {
    HLOCAL h;
    EXPECT_EQ(FindListElement(head_, &h, position, 1), 1);
    return h;
  }

  // Null stands for the empty list. Calls that may replace the first node take its address, the
  // others take the handle.
  HLOCAL head_ = HLOCAL();
};

using KeyList = std::vector<WORD>;

TEST_F(ListModule, PushLinksAZeroFilledNodeInFront) {
  ASSERT_EQ(ListPush(&head_, 7, 6), 1);
  ASSERT_EQ(ListPush(&head_, 9, 6), 1);
  EXPECT_EQ(Keys(), (KeyList{9, 7}));
  // 6 bytes of data were asked for, so the block has 6 + 4 = 10 bytes; the extra 4 are the node's
  // own header.
  EXPECT_EQ(LocalSize(head_), 10u) << "data size + 4 bytes";
  BYTE data[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(ListReadData(head_, data, 6), 1);
  for (BYTE b : data) EXPECT_EQ(b, 0);

  // A push through a node's next field inserts behind that node.
  auto* first = static_cast<LPLISTNODE>(LocalLock(head_));
  // The node stays locked during the push because the address of its next field is in use, and an
  // allocation may move unlocked blocks. The new node takes over the old link to 7, which gives 9,
  // 8, 7.
  ASSERT_EQ(ListPush(&first->next, 8, 0), 1);
  LocalUnlock(head_);
  EXPECT_EQ(Keys(), (KeyList{9, 8, 7}));
}

TEST_F(ListModule, AppendOnAnEmptyListMakesTheHead) {
  ASSERT_EQ(AppendListElement(&head_, 5, 4), 1);
  EXPECT_NE(head_, HLOCAL());
  Make({6, 7});
  EXPECT_EQ(Keys(), (KeyList{5, 6, 7}));
}

TEST_F(ListModule, InsertPutsTheNodeBehindTheNthOrLast) {
  // n says how many nodes stay in front of the new one: 0 makes it the head, 2 puts it after key
  // 2, and 10 runs past the three nodes and ends as an append.
  const struct {
    WORD n;
    KeyList keys;
  } cases[] = {{0, {9, 1, 2, 3}},
               {1, {1, 9, 2, 3}},
               {2, {1, 2, 9, 3}},
               {3, {1, 2, 3, 9}},
               {10, {1, 2, 3, 9}}};
  for (const auto& c : cases) {
    ListFreeAll(&head_);
    Make({1, 2, 3});
    ASSERT_EQ(InsertListElement(&head_, 9, 4, c.n), 1);
    EXPECT_EQ(Keys(), c.keys) << "n = " << c.n;
  }
  ListFreeAll(&head_);
  // With no nodes to count, n = 5 still succeeds and the new node becomes the head.
  ASSERT_EQ(InsertListElement(&head_, 9, 4, 5), 1);
  EXPECT_EQ(Keys(), (KeyList{9}));
}

TEST_F(ListModule, FindByKeyOrByPosition) {
  // Key 20 appears at positions 1 and 3, so a search by key and one by position can be told apart.
  Make({10, 20, 30, 20});
  HLOCAL found = HLOCAL(0x7777);
  EXPECT_EQ(FindListElement(head_, &found, 0, 1), 1);
  EXPECT_EQ(found, head_) << "position 0 is the first node";
  EXPECT_EQ(FindListElement(head_, &found, 20, 0), 1);
  EXPECT_EQ(found, Node(1)) << "the first node with the key";
  EXPECT_EQ(FindListElement(head_, &found, 3, 2), 1);
  EXPECT_EQ(found, Node(3)) << "any nonzero mode is by position";

  // A marker that is no node's handle: it must still be there after the failed searches, which
  // shows that a miss leaves the output alone.
  found = HLOCAL(0x7777);
  EXPECT_EQ(FindListElement(head_, &found, 4, 1), 0) << "a position equal to the length";
  EXPECT_EQ(FindListElement(head_, &found, 99, 0), 0);
  EXPECT_EQ(found, HLOCAL(0x7777));
  EXPECT_EQ(FindListElement(HLOCAL(), &found, 0, 1), 0);
  // Without an output pointer the call is a plain test for the key's presence.
  EXPECT_EQ(FindListElement(head_, nullptr, 30, 0), 1);
}

TEST_F(ListModule, DeleteRemovesAndFreesOnlyTheFirstNodeWithTheKey) {
  // The deletions below take a middle node, the head, the last node and finally the only node,
  // since each of these rewrites a different link.
  Make({1, 2, 3, 2});
  HLOCAL second = Node(1);
  EXPECT_EQ(DeleteElement(&head_, 2), 1);
  EXPECT_EQ(Keys(), (KeyList{1, 3, 2}));
  // LocalLock gives null for a handle whose block was freed, so the node was released and not just
  // unlinked.
  EXPECT_EQ(LocalLock(second), nullptr) << "the node is freed";

  EXPECT_EQ(DeleteElement(&head_, 1), 1);
  EXPECT_EQ(Keys(), (KeyList{3, 2})) << "the head moves on";
  EXPECT_EQ(DeleteElement(&head_, 2), 1);
  EXPECT_EQ(Keys(), (KeyList{3})) << "the last node";
  EXPECT_EQ(DeleteElement(&head_, 42), 0);
  EXPECT_EQ(DeleteElement(&head_, 3), 1);
  EXPECT_EQ(head_, HLOCAL());
  EXPECT_EQ(DeleteElement(&head_, 3), 0) << "empty list";
  EXPECT_EQ(DeleteElement(nullptr, 3), 0);
}

TEST_F(ListModule, LengthCountsEveryNode) {
  EXPECT_EQ(ListLength(HLOCAL()), 0u);
  Make({4, 4, 4});
  EXPECT_EQ(ListLength(head_), 3u);
}

TEST_F(ListModule, DataIsFourLittleEndianBytesAtTheStartOfTheDataArea) {
  Make({1, 2});
  // Writes by key, while the read below goes by handle and takes the raw bytes. Only four bytes
  // are stored, so the other half of the 8-byte data area keeps its zeros.
  EXPECT_EQ(ListSetData(head_, 2, 0x11223344u), 1);
  BYTE raw[8];
  ASSERT_EQ(ListReadData(Node(1), raw, 8), 1);
  const BYTE expected[8] = {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(raw[i], expected[i]) << i;

  DWORD value = 0;
  EXPECT_EQ(ListGetData(head_, 2, &value), 1);
  EXPECT_EQ(value, 0x11223344u);
  EXPECT_EQ(ListGetData(head_, 2, nullptr), 1);
  // No node has key 3, and both the read and the write report that with 0.
  EXPECT_EQ(ListGetData(head_, 3, &value), 0);
  EXPECT_EQ(ListSetData(head_, 3, 1), 0);
}

TEST_F(ListModule, SmallNodesKeepOnlyTheirOwnDataBytes) {
  ASSERT_EQ(ListPush(&head_, 1, 2), 1);
  // The data area has 2 bytes, so only the low word 0xCCDD is stored and the call still succeeds.
  // Reading it back fills the upper half with zeros.
  EXPECT_EQ(ListSetData(head_, 1, 0xAABBCCDDu), 1);
  DWORD value = 0;
  EXPECT_EQ(ListGetData(head_, 1, &value), 1);
  EXPECT_EQ(value, 0xCCDDu);

  BYTE bytes[3] = {};
  // Unlike ListSetData, the raw copies refuse a size that does not fit instead of shortening it;
  // exactly 2 bytes are accepted.
  EXPECT_EQ(ListWriteData(head_, bytes, 3), 0) << "more than the data area";
  EXPECT_EQ(ListReadData(head_, bytes, 3), 0);
  EXPECT_EQ(ListWriteData(head_, bytes, 2), 1);
}

TEST_F(ListModule, AccessorsRefuseANullNode) {
  WORD key = 5;
  HLOCAL next;
  BYTE b;
  EXPECT_EQ(ListGetKey(HLOCAL(), &key), 0);
  EXPECT_EQ(ListSetKey(HLOCAL(), 1), 0);
  EXPECT_EQ(ListGetNext(HLOCAL(), &next), 0);
  EXPECT_EQ(ListWriteData(HLOCAL(), &b, 1), 0);
  EXPECT_EQ(ListReadData(HLOCAL(), &b, 1), 0);
  Make({1});
  EXPECT_EQ(ListSetKey(head_, 77), 1);
  EXPECT_EQ(Keys(), (KeyList{77}));
}

// Carried through the walk's user value. stopAt = 0 means no early stop here, because none of the
// keys is 0.
struct Visit {
  std::vector<WORD> keys;
  WORD stopAt;
};

// A zero answer continues the walk. The stop answer is 100 + key, so the test can see that
// ListEnum returns the callback's own value and not just 1.
WORD CALLBACK Record(LPLISTNODE node, LONG_PTR user) {
  auto* v = reinterpret_cast<Visit*>(user);
  v->keys.push_back(node->key);
  return node->key == v->stopAt ? WORD(100 + node->key) : WORD(0);
}

TEST_F(ListModule, EnumStopsAtTheFirstNonzeroAnswer) {
  Make({1, 2, 3});
  Visit all{{}, 0};
  EXPECT_EQ(ListEnum(head_, Record, reinterpret_cast<LONG_PTR>(&all)), 0);
  EXPECT_EQ(all.keys, (KeyList{1, 2, 3}));
  Visit some{{}, 2};
  // The callback answers 100 + 2 at the second node, so key 3 is not visited.
  EXPECT_EQ(ListEnum(head_, Record, reinterpret_cast<LONG_PTR>(&some)), 102);
  EXPECT_EQ(some.keys, (KeyList{1, 2}));
  EXPECT_EQ(ListEnum(HLOCAL(), Record, reinterpret_cast<LONG_PTR>(&all)), 0);
}

// Unlinks (without freeing) every node with an odd key, collecting them.
WORD CALLBACK UnlinkOdd(LPLISTNODE node, HLOCAL FAR* link, LONG_PTR user) {
  auto* unlinked = reinterpret_cast<std::vector<HLOCAL>*>(user);
  // The link word is head_ for the first node and the next field of the node before it for the
  // others.
  EXPECT_EQ(LocalHandle(node), *link) << "the link word names the node";
  // The handle has to be saved before the link word is overwritten, since that word is what names
  // the node in the list.
  if (node->key % 2) {
    unlinked->push_back(*link);
    *link = node->next;
  }
  return 0;
}

TEST_F(ListModule, LinkWalkCallbacksMayUnlinkNodes) {
  // The odd keys cover the head, two neighbours (3 and 5) and the last node. After 3 is unlinked
  // the same link word names 5, so the walk must not step past it.
  Make({1, 2, 3, 5, 4, 7});
  std::vector<HLOCAL> unlinked;
  EXPECT_EQ(ListEnumLinks(&head_, UnlinkOdd, reinterpret_cast<LONG_PTR>(&unlinked)), 0);
  EXPECT_EQ(Keys(), (KeyList{2, 4}));
  EXPECT_EQ(unlinked.size(), 4u);
  // Unlinking left these blocks allocated, and ListFreeAll can no longer reach them.
  for (HLOCAL h : unlinked) LocalFree(h);
}

// Puts a node with key 100 + key in front of every node with an even key.
WORD CALLBACK InsertBeforeEven(LPLISTNODE node, HLOCAL FAR* link, LONG_PTR user) {
  reinterpret_cast<std::vector<WORD>*>(user)->push_back(node->key);
  // Pushing through the link word puts the new node between that word and the current node. For
  // key 2 at the head this makes 102, 2.
  if (node->key % 2 == 0) {
    EXPECT_EQ(ListPush(link, WORD(100 + node->key), 0), 1);
  }
  return 0;
}

TEST_F(ListModule, LinkWalkCallbacksMayInsertBeforeTheNode) {
  Make({2, 3, 4});
  std::vector<WORD> visited;
  EXPECT_EQ(ListEnumLinks(&head_, InsertBeforeEven, reinterpret_cast<LONG_PTR>(&visited)), 0);
  // The walk goes on from the node it passed to the callback, so 102 and 104 are inserted behind
  // its back and are not visited.
  EXPECT_EQ(visited, (KeyList{2, 3, 4})) << "each node once, the new ones not";
  EXPECT_EQ(Keys(), (KeyList{102, 2, 3, 104, 4}));
}

TEST_F(ListModule, NodesSurviveMovesOfTheHeap) {
  Make({1, 2, 3}, 4);
  // Gives every node its own value, so mixed-up or lost data would show after the blocks have
  // moved.
  for (WORD i = 0; i < 3; ++i) ASSERT_EQ(ListSetData(head_, WORD(i + 1), 0xC0DE0000u + i), 1);
  // Growing an unlocked block moves it; the list only holds handles.
  for (WORD i = 0; i < 3; ++i) {
    HLOCAL h = Node(i);
    void* before = LocalLock(h);
    LocalUnlock(h);
    // The handle must stay the same while the address changes. Links holding addresses would
    // dangle here, links holding handles do not.
    ASSERT_EQ(LocalReAlloc(h, 4096, LMEM_MOVEABLE), h);
    void* after = LocalLock(h);
    LocalUnlock(h);
    EXPECT_NE(before, after);
  }
  EXPECT_EQ(Keys(), (KeyList{1, 2, 3}));
  for (WORD i = 0; i < 3; ++i) {
    DWORD value = 0;
    EXPECT_EQ(ListGetData(head_, WORD(i + 1), &value), 1);
    EXPECT_EQ(value, 0xC0DE0000u + i);
  }
  EXPECT_EQ(DeleteElement(&head_, 2), 1);
  EXPECT_EQ(Keys(), (KeyList{1, 3}));
}

// Carries the second list into the walk and collects its length once per outer node.
struct Nested {
  HLOCAL other;
  std::vector<DWORD> lengths;
};

// Searches and counts another list while the outer walk is still in progress, so a walk must not
// keep its position in state shared between lists.
WORD CALLBACK WalkAnother(LPLISTNODE node, LONG_PTR user) {
  auto* n = reinterpret_cast<Nested*>(user);
  HLOCAL found;
  EXPECT_EQ(FindListElement(n->other, &found, node->key, 0), 1);
  n->lengths.push_back(ListLength(n->other));
  return 0;
}

TEST_F(ListModule, WalkCallbacksMayWalkAndSearchOtherLists) {
  Make({1, 2});
  HLOCAL other = HLOCAL();
  // The order differs from the outer list, so the search for key 1 has to go past the first node.
  for (WORD k : {2, 1, 3}) ASSERT_EQ(AppendListElement(&other, k, 0), 1);
  Nested n{other, {}};
  EXPECT_EQ(ListEnum(head_, WalkAnother, reinterpret_cast<LONG_PTR>(&n)), 0);
  // The outer list has two nodes and the other has three, hence two entries of 3.
  EXPECT_EQ(n.lengths, (std::vector<DWORD>{3, 3}));
  ListFreeAll(&other);
}

TEST_F(ListModule, TheModuleCallbacksWorkThroughTheWalks) {
  Make({1, 2});
  EXPECT_EQ(ListEnum(head_, _LISTLENGTH, 0), 0) << "a null count is allowed";
  ListAppendRequest request = {3, 4};
  // The append happens during the walk and its nonzero answer 1 ends it, so the new node is not
  // walked in turn.
  EXPECT_EQ(ListEnum(head_, _APPENDLISTELEMENT, reinterpret_cast<LONG_PTR>(&request)), 1);
  EXPECT_EQ(Keys(), (KeyList{1, 2, 3}));
  // Input and output share this word: the key to delete goes in and the unlinked node's handle
  // comes out.
  WORD key = 2;
  HLOCAL second = Node(1);
  EXPECT_EQ(ListEnumLinks(&head_, _DELETEELEMENT, reinterpret_cast<LONG_PTR>(&key)), 1);
  EXPECT_EQ(HLOCAL(key), second) << "the key is replaced by the node's handle";
  EXPECT_EQ(Keys(), (KeyList{1, 3}));
  // The callback only unlinks the node; freeing it is left to whoever started the walk.
  LocalFree(second);
}

TEST_F(ListModule, FreeAllFreesEveryNode) {
  Make({1, 2, 3});
  // The handles are collected first, because the list cannot supply them once it is freed.
  std::vector<HLOCAL> nodes = {Node(0), Node(1), Node(2)};
  EXPECT_EQ(ListFreeAll(&head_), 1);
  EXPECT_EQ(head_, HLOCAL());
  // LocalSize answers 0 for a handle that no longer has a block.
  for (HLOCAL h : nodes) EXPECT_EQ(LocalSize(h), 0u);
  // A made-up handle is enough, since ListInitHead only overwrites the head with null. On a real
  // list that would lose the nodes.
  HLOCAL kept = HLOCAL(0x1234);
  EXPECT_EQ(ListInitHead(&kept), 1);
  EXPECT_EQ(kept, HLOCAL()) << "without freeing anything";
}

TEST_F(ListModule, ExhaustedLocalHeapLeavesTheListUnchanged) {
  Make({1, 2, 3});
  MemoryFaults faults;
  // From the first attempt on, local allocations fail until Clear.
  faults.FailFrom(1, FaultHeap::Local);
  HLOCAL empty = HLOCAL();
  EXPECT_EQ(ListPush(&head_, 9, 4), 0);
  EXPECT_EQ(AppendListElement(&head_, 9, 4), 0);
  EXPECT_EQ(AppendListElement(&empty, 9, 4), 0);
  for (WORD n : {0, 1, 3, 10}) EXPECT_EQ(InsertListElement(&head_, 9, 4, n), 0) << n;
  EXPECT_EQ(empty, HLOCAL());
  // One push, two appends and four inserts make 7. A lower number would mean a call gave up before
  // it tried to allocate.
  EXPECT_EQ(faults.failed(), 7u) << "every attempt reached the heap";
  faults.Clear();
  EXPECT_EQ(Keys(), (KeyList{1, 2, 3}));
  EXPECT_EQ(ListLength(head_), 3u);
}

// A walker over a copy of a list trusts the copy while the count stands
// still: every way of changing a list must move it, and no read may.
WORD CALLBACK KeepEveryNode(LPLISTNODE, HLOCAL FAR*, LONG_PTR) { return 0; }

TEST_F(ListModule, TheChangeCountMovesOnEveryChangeAndOnNoRead) {
  // changes tells whether the step has to move the count.
  struct Step {
    const char* what;
    std::function<void()> run;
    bool changes;
  };
  // The steps share head_ and build on each other, so their order matters. From 1, 2, 3, 4 the
  // first three give 9, 1, 7, 2, 3, 4, 8; the delete drops 2, the rekey turns 9 into 6, and the
  // unlinking walk leaves 6, 4, 8. The remake then supplies the keys that the reading steps look
  // for.
  const std::vector<Step> steps = {
      {"push", [this] { ListPush(&head_, 9, 0); }, true},
      {"append", [this] { AppendListElement(&head_, 8, 0); }, true},
      {"insert", [this] { InsertListElement(&head_, 7, 0, 2); }, true},
      {"delete", [this] { DeleteElement(&head_, 2); }, true},
      {"rekey", [this] { ListSetKey(head_, 6); }, true},
      {"unlink in a walk",
       [this] {
         std::vector<HLOCAL> unlinked;
         ListEnumLinks(&head_, UnlinkOdd, reinterpret_cast<LONG_PTR>(&unlinked));
         for (HLOCAL h : unlinked) LocalFree(h);
       },
       true},
      {"free all", [this] { ListFreeAll(&head_); }, true},
      {"remake", [this] { Make({1, 2, 3}); }, true},
      {"length", [this] { ListLength(head_); }, false},
      {"find", [this] { HLOCAL h; FindListElement(head_, &h, 3, 0); }, false},
      {"data", [this] { ListSetData(head_, 1, 5); }, false},
      {"walk that keeps", [this] { ListEnumLinks(&head_, KeepEveryNode, 0); }, false},
      {"delete of a missing key", [this] { DeleteElement(&head_, 99); }, false},
  };
  Make({1, 2, 3, 4});
  for (const Step& step : steps) {
    const DWORD before = ListChangeCount();
    step.run();
    // Compared only for being different, so an operation may move the count by more than one.
    EXPECT_EQ(ListChangeCount() != before, step.changes) << step.what;
  }
}

}  // namespace
