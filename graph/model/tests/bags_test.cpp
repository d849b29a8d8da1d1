// Bags: members moved, aligned, resized, drawn and deleted with the bag, the
// cursor, and the guards that keep every member in one bag once.
#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

// The value word carries a plain number, an object's handle word or a pointer cast to GPVALUE,
// depending on the attribute id. A bag answers 0 when it takes the value and a GPERR code when it
// refuses a member.
GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE Get(HGLOBAL h, WORD id, LPVOID arg = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, arg); }
// A freed handle is reported through GMEM_INVALID_HANDLE, so deletion can be checked without
// locking the object. The answer holds as long as no later allocation has been given the same
// handle value.
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

class Bags : public LorvaTest {
 protected:
  // The order matters: the base fixture comes first, then the test types, and then the library's
  // own bag entry over them, so that GPCreateBag below makes a real bag. The bag needs the page to
  // exist already.
  void SetUp() override {
    LorvaTest::SetUp();
    testtypes::Install(true);
    lorva::testing::SetTypeEntry(GPOT_BAG, &kGPBagType);
    page = GPCREATEPAGE(HWND(), nullptr);
    bag = GPCreateBag(page);
  }
  // Makes an object on the page, gives it its extent and appends it to the bag. Appending keeps
  // the order of the calls, which the list comparisons in the tests rely on.
  HGLOBAL Member(WORD type, RECT16 extent) {
    HGLOBAL h = Make(type, page);
    SetExtent(h, extent);
    EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(h)), 0);
    return h;
  }
  // Reads SBA_MEMBERS as the local handle of the first list node and follows the nodes to the end.
  // Each key is a member's handle word, and an empty bag answers 0, which gives an empty vector.
  std::vector<WORD> Members(HGLOBAL b) {
    std::vector<WORD> out;
    HLOCAL node = HLOCAL(WORD(Get(b, SBA_MEMBERS)));
    while (node) {
      WORD key = 0;
      ListGetKey(node, &key);
      out.push_back(key);
      ListGetNext(node, &node);
    }
    return out;
  }
  HGLOBAL page, bag;
};

TEST_F(Bags, NewBagShowsEveryHandleButTheMove) {
  ASSERT_TRUE(bag);
  GPObjectHeader h = Header(bag);
  EXPECT_EQ(h.type, GPOT_BAG);
  // 0xFFFB is 0xFFFF without the bit 0x0004, the one handle the bag does not show.
  EXPECT_EQ(h.wHandles, 0xFFFB);
  EXPECT_EQ(h.crColor, 0u);
  EXPECT_EQ(h.hPage, GPWord(page));
  EXPECT_EQ(Get(bag, SBA_MEMBERS), 0);
  // The highest and the lowest bit are both set, so a flags value cut to 16 bits would not read
  // back.
  Set(bag, SBA_FLAGS, GPVALUE(0x80000001u));
  EXPECT_EQ(Get(bag, SBA_FLAGS), GPVALUE(0x80000001u));
  // Neither of these two ids gives a value, and both answer 0. Everything up to here leaves a
  // single message box between them.
  EXPECT_EQ(Get(bag, SBA_SEEK), 0);
  EXPECT_EQ(Get(bag, 0xC77), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Get Bag");
}

TEST_F(Bags, CursorSeeksAndReplacesMembers) {
  HGLOBAL a = Member(GPOT_SOLID, {}), b = Member(GPOT_SOLID, {}), c = Member(GPOT_SOLID, {});
  HGLOBAL x = Make(GPOT_LINE, page);
  // Seeking past the last of three members leaves no current node and stops the index at 3, the
  // member count.
  Set(bag, SBA_SEEK, 5);
  GPBagRecord r;
  {
    GPObjectLock rec(bag);
    r = *rec.as<GPBagRecord>();
  }
  EXPECT_FALSE(r.hCursor) << "past the end";
  EXPECT_EQ(r.wCursorIndex, 3);
  // With no node under the cursor the call still answers 0, so success here does not mean that a
  // member was replaced.
  EXPECT_EQ(Set(bag, SBA_PUTNEXT, GPWord(x)), 0);
  EXPECT_EQ(Members(bag), (std::vector<WORD>{GPWord(a), GPWord(b), GPWord(c)})) << "nothing changed";
  // Positions count from 0, so 1 is b. PUTNEXT puts x in its place and steps on to position 2,
  // where the next PUT finds c.
  Set(bag, SBA_SEEK, 1);
  Set(bag, SBA_PUTNEXT, GPWord(x));
  EXPECT_EQ(Members(bag), (std::vector<WORD>{GPWord(a), GPWord(x), GPWord(c)}));
  // b left the list in the step before, so it may come back in. It replaces c, and the cursor
  // stays on position 2.
  Set(bag, SBA_PUT, GPWord(b));
  EXPECT_EQ(Members(bag), (std::vector<WORD>{GPWord(a), GPWord(x), GPWord(b)})) << "put does not advance";
  // a still stands at position 0, so putting it at position 2 as well would list it twice.
  Set(bag, SBA_PUT, GPWord(a));
  EXPECT_EQ(Members(bag)[2], GPWord(b)) << "already a member: refused";
  // c was replaced above and is free again, so after the rewind it can take the first position
  // from a.
  Set(bag, SBA_REWIND, 0);
  Set(bag, SBA_PUT, GPWord(c));
  EXPECT_EQ(Members(bag)[0], GPWord(c));
}

// Vertical values grow upwards, so top is the larger one. Dragging the bottom right corner keeps
// the top left corner (0, 1000) in place and doubles both sides: a point (x, y) goes to (2x, 1000
// - 2 * (1000 - y)).
TEST_F(Bags, CornerDragScalesTheMembers) {
  SetExtent(bag, {0, 1000, 1000, 0});
  HGLOBAL solid = Member(GPOT_SOLID, {0, 500, 500, 0});
  HGLOBAL text = Member(GPOT_TEXT, {250, 400, 300, 100});
  // The grabbed handle decides what the following drag does with its delta, so it has to be set
  // first.
  Set(bag, SOA_GRABHANDLE, GPH_BOTTOMRIGHT);
  POINT16 delta = {1000, -1000};
  EXPECT_EQ(Set(bag, SOA_DRAG, reinterpret_cast<GPVALUE>(&delta)), 0);
  EXPECT_EQ(Extent(bag).right, 2000);
  EXPECT_EQ(Extent(bag).bottom, -1000);
  RECT16 s = Extent(solid);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.right, 1000);
  EXPECT_EQ(s.top, 0) << "500 above the old bottom: 1000 above the new one";
  EXPECT_EQ(s.bottom, -1000);
  // The text moves with its tack point (250, 100) -> (500, -800).
  EXPECT_EQ(Extent(text).left, 500);
  EXPECT_EQ(Extent(text).bottom, -800);
  // The width of 50 is kept: 500 + 50. Scaling the right edge like the solid's would have given
  // 600.
  EXPECT_EQ(Extent(text).right, 550) << "moved, not resized";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Bags, MoveAndAlignMoveEveryMemberAlike) {
  SetExtent(bag, {100, 200, 400, 0});
  HGLOBAL a = Member(GPOT_SOLID, {100, 200, 200, 100}), b = Member(GPOT_LINE, {300, 50, 400, 0});
  RECT16 reference = {300, 1000, 900, 500};
  // The bag's left edge goes from 100 to 300 and every member moves by the same 200. Aligning b by
  // its own left edge would put it at 300 instead of 500.
  EXPECT_EQ(Set(bag, SOA_ALIGNLEFT, reinterpret_cast<GPVALUE>(&reference)), 0);
  EXPECT_EQ(Extent(bag).left, 300);
  EXPECT_EQ(Extent(a).left, 300);
  EXPECT_EQ(Extent(b).left, 500);
  EXPECT_EQ(Extent(b).bottom, 0) << "no vertical move";
  // A move drag adds the delta to the positions left by the alignment: a goes from 300 to 290, and
  // the top of b from 50 to 57.
  Set(bag, SOA_GRABHANDLE, GPH_MOVE);
  POINT16 delta = {-10, 7};
  Set(bag, SOA_DRAG, reinterpret_cast<GPVALUE>(&delta));
  EXPECT_EQ(Extent(a).left, 290);
  EXPECT_EQ(Extent(b).top, 57);
  EXPECT_EQ(Set(bag, SOA_ALIGNLEFT, 0), 0) << "no reference: nothing";
  EXPECT_EQ(Extent(bag).left, 290);
}

TEST_F(Bags, EmptyKeepsTheMembersAndDeleteMembersDeletesThem) {
  HGLOBAL a = Member(GPOT_SOLID, {}), b = Member(GPOT_LINE, {});
  // Emptying unlinks the members without deleting them. The same two objects can then be appended
  // again below, since they no longer count as members.
  Set(bag, SBA_EMPTY, 0);
  EXPECT_TRUE(Members(bag).empty());
  EXPECT_FALSE(Dead(a));
  EXPECT_FALSE(Dead(b));
  Set(bag, SBA_APPEND, GPWord(a));
  Set(bag, SBA_APPEND, GPWord(b));
  Set(bag, SBA_DELETEMEMBERS, 0);
  EXPECT_TRUE(Dead(a));
  EXPECT_TRUE(Dead(b));
  // The list must be empty after the deletion too, or it would still name handles that are dead.
  EXPECT_TRUE(Members(bag).empty());
}

TEST_F(Bags, MembersAreCheckedSoNoneIsDeletedTwice) {
  HGLOBAL member = Member(GPOT_SOLID, {});
  HGLOBAL dead = Make(GPOT_LINE, page);
  GPDELETEOBJECTDIRECT(dead);
  // GPERR_BADTYPE answers a handle with no live object behind it. GPERR_BADVALUE, below, answers a
  // live object that may not join this bag.
  EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(dead)), GPERR_BADTYPE);
  EXPECT_EQ(Set(bag, SBA_APPEND, 0x7777), GPERR_BADTYPE);
  EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(bag)), GPERR_BADVALUE) << "itself";
  EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(page)), GPERR_BADVALUE) << "a page";
  EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(member)), GPERR_BADVALUE) << "already in";
  // Builds the chain outer, inner, bag, member, so the checks that follow have to look through
  // several levels of bags.
  HGLOBAL outer = GPCreateBag(page), inner = GPCreateBag(page);
  EXPECT_EQ(Set(outer, SBA_APPEND, GPWord(inner)), 0);
  EXPECT_EQ(Set(inner, SBA_APPEND, GPWord(bag)), 0);
  // Taking outer in would close a ring of bags, and a deletion that goes down through the members
  // would come back to where it began.
  EXPECT_EQ(Set(bag, SBA_APPEND, GPWord(outer)), GPERR_BADVALUE) << "a bag that holds it";
  EXPECT_EQ(Set(outer, SBA_APPEND, GPWord(member)), GPERR_BADVALUE) << "held deeper already";
  // The answer 1 does not tell whether the object joined: outer refused this same member just
  // before. The deletion below shows that it is still held in one place.
  EXPECT_EQ(Set(member, SOA_JOINBAG, GPWord(outer)), 1) << "the join answers 1 all the same";
  EXPECT_EQ(GPDELETEOBJECTDIRECT(outer), 0);
  EXPECT_TRUE(Dead(inner));
  EXPECT_TRUE(Dead(bag));
  EXPECT_TRUE(Dead(member)) << "deleted once, through the inner bag";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Bags, CopiesAreSilentAndDeleteOnlyTheirOwnMembers) {
  HGLOBAL a = Member(GPOT_SOLID, {1, 2, 3, 4}), b = Member(GPOT_TEXT, {});
  // Makes the original bag the owner of a, so that the test can see the owner of the copied member
  // changed to the copy.
  Set(a, SOA_OWNER, GPWord(bag));
  HGLOBAL copy = GPCreateTypedObject(page, GPOT_BAG, bag, 0);
  ASSERT_TRUE(copy);
  std::vector<WORD> copied = Members(copy);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_NE(copied[0], GPWord(a));
  // The copied member has to point at the new bag. An owner word taken over unchanged would still
  // name the original.
  EXPECT_EQ(Header(GPHandle(copied[0])).hOwner, GPWord(copy));
  EXPECT_TRUE(boxes().empty()) << "the members joining say nothing";
  GPBagRecord r;
  {
    // The record is copied out while the lock is held, and the block releases the lock before the
    // checks and the deletion run.
    GPObjectLock rec(copy);
    r = *rec.as<GPBagRecord>();
  }
  EXPECT_EQ(r.hCursor, r.hMembers) << "the cursor on the first member";
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  for (WORD c : copied) EXPECT_TRUE(Dead(GPHandle(c)));
  EXPECT_FALSE(Dead(a));
  EXPECT_FALSE(Dead(b));
}

TEST_F(Bags, MemberListIsWalkedForTheWriterAndOtherIdsReachTheMembers) {
  HGLOBAL graph = Member(GPOT_GRAPH, {});
  HGLOBAL text = Member(GPOT_TEXT, {});
  // The bag's user data comes back as the last argument of the member callback, which answers 0
  // only if it finds 0x66 there.
  GPSETOBJECTATTRIBUTEDIRECT(bag, SOA_USERDATA, 0x66);
  // The lambda must not capture anything, because the unary plus turns it into a plain function
  // pointer. The list it fills is therefore static and has to be cleared first.
  static std::vector<WORD> seen;
  seen.clear();
  auto collect = [](HGLOBAL member, WORD, WORD, LONG_PTR user) -> GPVALUE {
    seen.push_back(GPWord(member));
    return user == 0x66 ? 0 : 1;
  };
  EXPECT_EQ(Set(bag, SBA_MEMBERS, reinterpret_cast<GPVALUE>(+collect)), 0) << "as SBA_ENUMMEMBERS";
  EXPECT_EQ(seen, (std::vector<WORD>{GPWord(graph), GPWord(text)}));
  Set(bag, SBA_ENUMMEMBERS, reinterpret_cast<GPVALUE>(+collect));
  // The list was not cleared between the two calls, so two members visited twice make four
  // entries.
  EXPECT_EQ(seen.size(), 4u);

  ownerNotes().clear();
  // The bag passes an id that is not its own on to its members. The single note comes from the
  // graph, while 0x503 below reaches the text's size.
  Set(bag, 0x2A1, 0x1234);
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(graph), 0x2A1, 0x1234}}));
  Set(text, SOA_CLEARFLAGS, GPF_DIRTY);
  Set(bag, 0x503, 900);
  EXPECT_EQ(Record(text).size, 900);
}

TEST_F(Bags, ValidationGathersTheMembersAndNothingIsInvalidated) {
  Member(GPOT_SOLID, {-100, 50, 0, -20});
  Member(GPOT_LINE, {200, 300, 250, 100});
  // Clears what building the members has logged, so that the loop at the end sees calls from
  // marking, validating and colouring the bag.
  lorva::testing::ClearRenderLog();
  // The mark comes before the validation, which then takes the outermost edges of the two members:
  // left -100 and bottom -20 from the solid, top 300 and right 250 from the line.
  Set(bag, SOA_MARK, GPF_NEEDSVALIDATION);
  Set(bag, SOA_VALIDATE, 0);
  RECT16 e = Extent(bag);
  EXPECT_EQ(e.left, -100);
  EXPECT_EQ(e.top, 300);
  EXPECT_EQ(e.right, 250);
  EXPECT_EQ(e.bottom, -20);
  Set(bag, SOA_COLOR, 0x00112233);
  EXPECT_EQ(Header(bag).wFlags & GPF_DIRTY, GPF_DIRTY);
  for (const auto& call : RenderLog())
    EXPECT_NE(call.name, "GPInvalidateObjectExtent") << "a bag never invalidates itself";
}

}  // namespace

namespace {

TEST_F(Bags, CopyShortOfMemoryKeepsTheMembersMade) {
  for (int i = 0; i < 3; ++i) Member(GPOT_LINE, {});
  w16::testing::MemoryFaults faults;
  faults.FailNth(3, w16::testing::FaultHeap::Global);  // the bag, a member, then the second member
  HGLOBAL copy = GPCreateTypedObject(page, GPOT_BAG, bag, 0);
  // The faults are lifted before the checks, so that nothing the checks allocate can fail as well.
  faults.Clear();
  ASSERT_TRUE(copy);
  EXPECT_EQ(Members(copy).size(), 1u) << "stops at the failure, keeps the first";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Create Bag");
  EXPECT_EQ(Members(bag).size(), 3u);
  // Counted just before the deletion, which must free two global blocks: the copied bag and the
  // one member it got.
  int globals = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  EXPECT_EQ(LiveGlobalBlocks(), globals - 2);

  faults.FailNth(1, w16::testing::FaultHeap::Global);
  EXPECT_FALSE(GPCreateBag(page));
  faults.Clear();
  EXPECT_EQ(boxes().size(), 1u) << "the memory message was shown once already";
  // The source block is valid, so the empty answer comes from the failed allocation for the copy.
  faults.FailNth(1, w16::testing::FaultHeap::Global);
  EXPECT_FALSE(GPCopyGlobalBlock(GPHandle(Header(bag).hEgo)));
  faults.Clear();
}

}  // namespace
