// Creation, template copies and deletion by type.
#include <w16/testing/memory_faults.h>

#include "../src/testing_seams.h"

#include "lorva_fixture.h"

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// A freed record cannot be locked to read its header, so the handle itself is asked. An object
// that is kept but marked GPOT_DELETED is not dead by this test, which is why the deletion tests
// check its type as well.
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

// The record takes over the new block, which is freed when the object is deleted. The field is
// overwritten without freeing what it held, so the object must not have a polygon yet.
void GivePolygon(HGLOBAL h, const std::vector<POINT16>& points) {
  HGLOBAL poly = PointBlock(points);
  GPObjectLock rec(h);
  rec->hPolygon = GPWord(poly);
  rec->wShape = GPSHAPE_POLYGONFILLED;
}

using Lifecycle = LorvaTest;

TEST_F(Lifecycle, NewObjectsCarryTheSharedHeader) {
  HGLOBAL page = MakePage();
  HGLOBAL leaf = GPCREATEOBJECT(page, GPOT_LINE);
  ASSERT_TRUE(leaf);
  GPObjectHeader h = Header(leaf);
  EXPECT_EQ(h.type, GPOT_LINE);
  EXPECT_EQ(h.hEgo, GPWord(leaf));
  EXPECT_EQ(h.wShape, GPSHAPE_RECT);
  EXPECT_EQ(h.hPage, GPWord(page));
  EXPECT_EQ(h.hOwner, 0) << "nobody's child yet";
  EXPECT_EQ(GlobalSize(leaf), sizeof(GPObjectHeader)) << "header-only type";
  EXPECT_TRUE(AllUnlocked({leaf, page}));

  // Pages come from their own creator; types without an entry cannot be made.
  int before = LiveGlobalBlocks();
  // Each refusal must be silent and must come without a block left behind, so the count and the
  // boxes are checked once after the whole list.
  for (WORD type : {0, 1, 4, 5, 9, 13, 0xFFFF}) EXPECT_FALSE(GPCREATEOBJECT(page, type)) << type;
  EXPECT_EQ(LiveGlobalBlocks(), before);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Lifecycle, FailedInitialisationOrAllocationLeavesNothing) {
  // Static, because the type table is handed a pointer to it. Its initialiser gets a record and
  // refuses it, so creation already holds memory that it must give back.
  static const GPTypeEntry refusing = {
      .type = GPOT_TEXT,
      .recordSize = sizeof(TestRecord),
      .reportAllocFailure = TRUE,
      .initDefaults = [](LPGPOBJECT) -> WORD { return GPERR_BADVALUE; },
  };
  lorva::testing::SetTypeEntry(GPOT_TEXT, &refusing);
  int before = LiveGlobalBlocks();
  EXPECT_FALSE(Make(GPOT_TEXT));
  EXPECT_EQ(LiveGlobalBlocks(), before);

  // Only the record's allocation fails, so that the box can be shown.
  MemoryFaults faults;
  faults.FailNth(1, FaultHeap::Global);
  EXPECT_FALSE(Make(GPOT_LINE));
  // The list is still empty here, so the refused initialisation above showed no box either.
  EXPECT_TRUE(boxes().empty()) << "this type fails silently";
  // The fault is set again in each round because it fails a single allocation. Two failures of a
  // reporting type must still give one box.
  for (int i = 0; i < 2; ++i) {
    faults.FailNth(1, FaultHeap::Global);
    EXPECT_FALSE(Make(GPOT_TEXT));
  }
  faults.Clear();
  ASSERT_EQ(boxes().size(), 1u) << "the memory message once";
  EXPECT_EQ(boxes()[0].caption, "Window Manager: Create Text");
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

TEST_F(Lifecycle, CopyTakesTheTemplatesHeaderWithItsOwnPolygonAndNoOwner) {
  HGLOBAL page = MakePage();
  HGLOBAL owner = Make(GPOT_BAG, page);
  HGLOBAL templ = Make(GPOT_LINE, page);
  // The template needs an owner before it is copied, or the check for a zero hOwner in the copy
  // would prove nothing.
  Adopt(owner, templ);
  GivePolygon(templ, {{0, 0}, {10, 0}, {0, 10}});
  {
    // The values are unlike one another and partly negative, so a field left out, swapped or
    // narrowed would show. The inner scope releases the lock before the copy is made; the lock
    // checks further down rely on that.
    GPObjectLock rec(templ);
    rec->rcExtent = {-5, 7, 9, -3};
    rec->crColor = 0x00112233;
    rec->wFlags |= GPF_SELECTED;
    rec->wHandles = 0xFFFB;
    rec->dwUser = 77;
  }
  // A second page tells whether hPage comes from the argument or from the copied header.
  HGLOBAL otherPage = MakePage();
  HGLOBAL copy = GPCreateTypedObject(otherPage, GPOT_LINE, templ, 0);
  ASSERT_TRUE(copy);
  // These are copies of the headers as they stand now. They can still be read after the object is
  // deleted, but do not follow later changes such as the adoption below.
  GPObjectHeader t = Header(templ), c = Header(copy);
  EXPECT_EQ(c.hEgo, GPWord(copy));
  EXPECT_EQ(c.hPage, GPWord(otherPage));
  EXPECT_EQ(c.hOwner, 0) << "the header copy does not bring the owner back";
  EXPECT_EQ(c.crColor, t.crColor);
  EXPECT_EQ(c.wFlags, t.wFlags);
  EXPECT_EQ(c.wHandles, t.wHandles);
  EXPECT_EQ(c.dwUser, 77);
  EXPECT_EQ(c.rcExtent.left, -5);
  EXPECT_EQ(c.rcExtent.bottom, -3);
  ASSERT_NE(c.hPolygon, 0);
  // Deleting an object frees its polygon, so a shared block would be freed twice and would leave
  // the surviving object with a dead handle.
  EXPECT_NE(c.hPolygon, t.hPolygon) << "never one block for two objects";
  EXPECT_EQ(PointsOf(GPHandle(c.hPolygon)).size(), 3u);
  EXPECT_EQ(PointsOf(GPHandle(c.hPolygon))[1].x, 10);
  EXPECT_EQ(t.hOwner, GPWord(owner)) << "the template keeps its owner";

  // Linked into the template's owner, the copy is announced like any child.
  ownerNotes().clear();
  Adopt(owner, copy);
  EXPECT_EQ(ownerNotes(), (std::vector<OwnerNote>{{GPWord(owner), SOA_ADDCHILD, GPWord(copy)}}));
  EXPECT_TRUE(AllUnlocked(made_));
  EXPECT_TRUE(AllUnlocked({copy}));

  // Deleting the copy frees its polygon, not the template's.
  WORD copyPolygon = c.hPolygon;
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  EXPECT_TRUE(Dead(GPHandle(copyPolygon)));
  EXPECT_FALSE(Dead(GPHandle(t.hPolygon)));
}

TEST_F(Lifecycle, CopyFromAnUnusableTemplateGivesNothing) {
  HGLOBAL page = MakePage();
  HGLOBAL plot = Make(GPOT_PLOT, page);
  HGLOBAL dead = Make(GPOT_LINE, page);
  GPDELETEOBJECTDIRECT(dead);
  // Counted after the template was deleted. An earlier count would be one too high and could hide
  // one leaked record.
  int before = LiveGlobalBlocks();
  EXPECT_FALSE(GPCreateTypedObject(page, GPOT_LINE, plot, 0)) << "another type";
  EXPECT_FALSE(GPCreateTypedObject(page, GPOT_LINE, dead, 0)) << "a freed template";
  EXPECT_EQ(LiveGlobalBlocks(), before);
  EXPECT_TRUE(AllUnlocked({plot}));
}

TEST_F(Lifecycle, ListOwnerCopiesItsMembersAndItsCopyDeletesOnlyItsOwn) {
  HGLOBAL page = MakePage();
  HGLOBAL bag = Make(GPOT_BAG, page);
  std::vector<HGLOBAL> members = {Make(GPOT_LINE, page), Make(GPOT_SOLID, page),
                                  Make(GPOT_LINE, page)};
  for (HGLOBAL m : members) Adopt(bag, m);
  GivePolygon(members[1], {{1, 1}, {2, 2}, {3, 1}});
  // Adopting the members announced each of them to the bag. Those notes are dropped so that the
  // comparison below sees only what the copy causes.
  ownerNotes().clear();

  HGLOBAL copy = GPCreateTypedObject(page, GPOT_BAG, bag, 0);
  ASSERT_TRUE(copy);
  std::vector<WORD> copied = Children(copy);
  ASSERT_EQ(copied.size(), 3u);
  std::vector<OwnerNote> expected;
  // The types run Line, Solid, Line, so a wrong order would show at the Solid. Each member must be
  // a new object owned by the copy and announced to it in list order.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(copied[i], GPWord(members[i]));
    EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(copied[i])), GPGETOBJECTTYPE(members[i])) << "in order";
    EXPECT_EQ(Header(GPHandle(copied[i])).hOwner, GPWord(copy));
    expected.push_back({GPWord(copy), SOA_ADDCHILD, copied[i]});
  }
  EXPECT_EQ(ownerNotes(), expected) << "only the copy hears of its members";
  EXPECT_EQ(Children(bag).size(), 3u);

  // Deleting a list owner deletes its members too. If the copy had linked the template's own
  // members, they would die here.
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  for (WORD c : copied) EXPECT_TRUE(Dead(GPHandle(c)));
  for (HGLOBAL m : members) EXPECT_EQ(Header(m).hOwner, GPWord(bag));
  for (HGLOBAL m : members) EXPECT_FALSE(Dead(m));
  EXPECT_EQ(Children(bag).size(), 3u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(Lifecycle, CopyFailingAtAnyAllocationLeavesNothingAndTheTemplateWhole) {
  HGLOBAL page = MakePage();
  HGLOBAL bag = Make(GPOT_BAG, page);
  HGLOBAL inner = Make(GPOT_BAG, page);
  // The bag ends up with a Line, an inner bag holding a Solid, and another Line. The nesting makes
  // the copy recurse, and the polygons on the bag and on its last member add allocations at both
  // ends.
  Adopt(bag, Make(GPOT_LINE, page));
  Adopt(bag, inner);
  Adopt(inner, Make(GPOT_SOLID, page));
  Adopt(bag, Make(GPOT_LINE, page));
  GivePolygon(bag, {{0, 0}, {5, 0}, {0, 5}});
  GivePolygon(GPHandle(Children(bag)[2]), {{0, 0}, {5, 0}, {0, 5}});
  std::vector<WORD> before = Children(bag);

  bool succeeded = false;
  // Each round fails one allocation later than the round before. If a copy took 12 allocations,
  // rounds 1 to 12 would fail and round 13 would meet no fault, which ends the loop. The limit of
  // 100 only keeps it from running on, and the check after the loop catches that case.
  for (unsigned n = 1; n < 100 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    int globals = LiveGlobalBlocks(), locals = LiveLocalBlocks();
    MemoryFaults faults;
    faults.FailNth(n, FaultHeap::Both);
    HGLOBAL copy = GPCreateTypedObject(page, GPOT_BAG, bag, 0);
    // A returned copy does not prove that nothing failed, because a missing polygon is tolerated.
    // The fault counter decides instead, and it is read before Clear.
    bool failed = faults.failed() > 0;
    faults.Clear();
    if (!failed) {
      ASSERT_TRUE(copy);
      succeeded = true;
      continue;
    }
    if (copy) {
      // A polygon duplicate that could not be had leaves a copy without it.
      GPDELETEOBJECTDIRECT(copy);
    }
    EXPECT_EQ(LiveGlobalBlocks(), globals);
    EXPECT_EQ(LiveLocalBlocks(), locals);
    // The template must keep the same member handles in the same order, each still owned by the
    // bag, however far the copy had got.
    EXPECT_EQ(Children(bag), before);
    for (WORD child : before) EXPECT_EQ(Header(GPHandle(child)).hOwner, GPWord(bag));
    EXPECT_EQ(Children(inner).size(), 1u);
    EXPECT_TRUE(AllUnlocked(made_));
  }
  EXPECT_TRUE(succeeded);
  EXPECT_LE(boxes().size(), 1u) << "the memory message at most once";
}

TEST_F(Lifecycle, DeletionFollowsEachTypesPolicy) {
  HGLOBAL page = MakePage();
  // The code is stored in the record's own failDelete field, so each object can fail separately. A
  // code of 0 gives an object of the same type that deletes normally.
  auto failing = [&](WORD type, WORD code) {
    HGLOBAL h = Make(type, page);
    GPObjectLock rec(h);
    rec.as<TestRecord>()->failDelete = code;
    return h;
  };
  struct Case {
    const char* what;
    HGLOBAL h;
    WORD result;
    bool freed;
    WORD typeAfter;  // when kept
  };
  HGLOBAL bagWithFailingMember = Make(GPOT_BAG, page);
  HGLOBAL failingMember = failing(GPOT_SYMBOL, GPERR_BADVALUE);
  Adopt(bagWithFailingMember, failingMember);
  // The result and the fate of the record are separate answers. A failing Symbol keeps its type, a
  // failing Plot is kept as GPOT_DELETED, and the bag is freed although it returns its member's
  // error.
  const Case cases[] = {
      {"header-only, freed", Make(GPOT_LINE, page), 0, true, 0},
      {"failing, left untouched", failing(GPOT_SYMBOL, GPERR_BADVALUE), GPERR_BADVALUE, false,
       GPOT_SYMBOL},
      {"not failing, freed", failing(GPOT_SYMBOL, 0), 0, true, 0},
      {"failing, kept marked", failing(GPOT_PLOT, GPERR_CORRUPT), GPERR_CORRUPT, false,
       GPOT_DELETED},
      {"owner of a failing member, freed with the failure", bagWithFailingMember, GPERR_BADVALUE,
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(c.h), c.result);
    EXPECT_EQ(Dead(c.h), c.freed);
    if (!c.freed) {
      EXPECT_EQ(Header(c.h).type, c.typeAfter);
      EXPECT_TRUE(AllUnlocked({c.h}));
    }
  }
  EXPECT_FALSE(Dead(failingMember)) << "the member that failed stays as it was";
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Lifecycle, FailingSecondChildStopsTheRestAndKeepsTheOwnerMarked) {
  HGLOBAL page = MakePage();
  HGLOBAL graph = Make(GPOT_GRAPH, page);
  HGLOBAL first = Make(GPOT_PLOT, page), second = Make(GPOT_PLOT, page),
          third = Make(GPOT_PLOT, page);
  for (HGLOBAL p : {first, second, third}) Adopt(graph, p);
  // Only the middle child fails, which leaves one child on each side to show what happens before
  // and after the failure.
  SetField(second, [](TestRecord& r) { r.failDelete = GPERR_CORRUPT; });

  EXPECT_EQ(GPDELETEGRAPHDIRECT(graph), GPERR_CORRUPT);
  EXPECT_TRUE(Dead(first));
  // GPGETOBJECTTYPE answers 0xFFFF for a kept object that is marked deleted, while the header
  // itself holds GPOT_DELETED. The graph shows both below. Unlike the bag in the policy test, it
  // is not freed when a child fails.
  EXPECT_EQ(GPGETOBJECTTYPE(second), 0xFFFF);
  EXPECT_EQ(GPGETOBJECTTYPE(third), GPOT_PLOT) << "nothing after the failure is deleted";
  EXPECT_FALSE(Dead(graph));
  EXPECT_EQ(Header(graph).type, GPOT_DELETED);
  EXPECT_EQ(GPGETOBJECTTYPE(graph), 0xFFFF);
  EXPECT_TRUE(AllUnlocked({graph, second, third}));
}

TEST_F(Lifecycle, TypedDeletionsCheckTheirHandle) {
  HGLOBAL page = MakePage();
  HGLOBAL leaf = Make(GPOT_LINE, page);
  // A null handle and a handle of another type give different errors, and each shows its own box.
  // The captions below are in call order: the null handle's first, then the Line's. The axis call
  // adds none, so the count stays at 2.
  EXPECT_EQ(GPDELETEGRAPHDIRECT(HGLOBAL()), GPERR_BADTYPE);
  EXPECT_EQ(GPDELETEGRAPHDIRECT(leaf), GPERR_CORRUPT);
  EXPECT_EQ(GPDELETEAXISDIRECT(leaf), GPERR_CORRUPT) << "no axis type: silent";
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].caption, "Window Manager: Destroy Graph");
  EXPECT_EQ(boxes()[1].caption, "Destroy Graph");
  EXPECT_EQ(GPGETOBJECTTYPE(leaf), GPOT_LINE) << "not deleted as another type";
  EXPECT_EQ(GPDELETEPLOTDIRECT(Make(GPOT_PLOT, page)), 0);
  EXPECT_TRUE(AllUnlocked({leaf}));
}

}  // namespace
