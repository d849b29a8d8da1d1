// Child-list walks and the Sets applied to many children at once.
#include "lorva_fixture.h"

namespace {

// The user value carries the vector to fill and the second value carries the count at which to
// stop. With 0 the walk runs to its end, because the size is at least 1 by the time it is
// compared.
WORD CALLBACK Collect(HGLOBAL child, LONG_PTR user, LONG_PTR second) {
  auto* seen = reinterpret_cast<std::vector<WORD>*>(user);
  seen->push_back(GPWord(child));
  return seen->size() == size_t(second) ? 7 : 0;
}

class Walks : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    page = MakePage();
    kids = {Make(GPOT_LINE, page), Make(GPOT_SOLID, page), Make(GPOT_LINE, page)};
    // Adoption order becomes list order, which the tests rely on when they compare walks with
    // kids.
    for (HGLOBAL k : kids) Adopt(page, k);
  }
  void Select(HGLOBAL h) { GPSETOBJECTATTRIBUTEDIRECT(h, SOA_SELECTED, 1); }
  // Read from the page record at each call, so a test gets the current list handle.
  HLOCAL List() const { return Record(page).children; }
  HGLOBAL page;
  std::vector<HGLOBAL> kids;
};

TEST_F(Walks, EveryChildOrTheSelectedOnesInListOrder) {
  std::vector<WORD> seen;
  EXPECT_EQ(GPWalkChildren(page, Collect, LONG_PTR(&seen), 0), 0);
  EXPECT_EQ(seen, (std::vector<WORD>{GPWord(kids[0]), GPWord(kids[1]), GPWord(kids[2])}));
  seen.clear();
  EXPECT_EQ(GPWalkList(List(), Collect, LONG_PTR(&seen), 2), 7) << "nonzero stops";
  EXPECT_EQ(seen.size(), 2u);

  // Selected in reverse, so the result below can only match if the walk follows the list and not
  // the order of selection.
  Select(kids[2]);
  Select(kids[1]);
  seen.clear();
  EXPECT_EQ(GPWalkSelectedChildren(page, Collect, LONG_PTR(&seen), 0), 0);
  EXPECT_EQ(seen, (std::vector<WORD>{GPWord(kids[1]), GPWord(kids[2])}));
  seen.clear();
  GPWalkSelected(List(), Collect, LONG_PTR(&seen), 0);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(GPCountSelectedChildren(List()), 2);
  EXPECT_EQ(GPFirstSelectedChild(page), GPWord(kids[1]));
  EXPECT_EQ(GPFindChildOfType(page, GPOT_SOLID), GPWord(kids[1]));
  EXPECT_EQ(GPFindChildOfType(page, GPOT_PLOT), 0);
  // A null parent is an error, unlike the 0 for a parent without a child of that type.
  EXPECT_EQ(GPFindChildOfType(HGLOBAL(), GPOT_LINE), GPERR_BADTYPE);
  POINT16 pt = {1005, 1005};
  // Top is above bottom here, as y grows upwards, and the point (1005, 1005) lies inside.
  SetExtent(kids[2], {1000, 1010, 1010, 1000});
  EXPECT_EQ(GPFirstNonzeroGet(List(), SOA_HITTEST, &pt), GPWord(kids[2]));

  // Nothing to walk.
  seen.clear();
  EXPECT_EQ(GPWalkChildren(HGLOBAL(), Collect, LONG_PTR(&seen), 0), 0);
  EXPECT_EQ(GPWalkList(HLOCAL(), Collect, LONG_PTR(&seen), 0), 0);
  EXPECT_EQ(GPFirstSelectedChild(HGLOBAL(WORD(0x7777))), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(Walks, BulkSetsReachTheirChildrenQuietly) {
  EXPECT_EQ(GPSetOnSelectionByHandle(page, SOA_COLOR, 0x0000FF), 0) << "nothing selected";
  for (HGLOBAL k : kids) EXPECT_EQ(Header(k).crColor, 0u);

  Select(kids[0]);
  Select(kids[2]);
  EXPECT_EQ(GPSetOnSelectionByHandle(page, SOA_COLOR, 0x0000FF), 0);
  // A Set returns the value it replaces: the first call gave 0, this one gives the colour the
  // first call stored.
  EXPECT_EQ(GPSetOnSelectionByHandle(page, SOA_COLOR, 0x00FF00), 0x0000FF) << "the last result";
  EXPECT_EQ(Header(kids[0]).crColor, 0x00FF00u);
  EXPECT_EQ(Header(kids[1]).crColor, 0u);
  {
    GPObjectLock rec(page);
    // The old shape 1 comes back and all three become 2. The next Set returns that 2 and moves
    // only the selected first and last child to 3, leaving 2, 3 in use.
    EXPECT_EQ(GPSetOnAllChildren(rec.get(), SOA_SHAPE, 2), 1);
    EXPECT_EQ(GPSetOnSelection(rec.get(), SOA_SHAPE, 3), 2);
  }
  for (HGLOBAL k : kids) EXPECT_NE(Header(k).wShape, 1);

  // Children that do not know an id stay silent, and the warning is back.
  EXPECT_EQ(GPSetOnAllChildrenByHandle(page, 0x0605, 1), 0);
  EXPECT_TRUE(boxes().empty());
  // The call returns the previous setting, so TRUE shows that the bulk Set turned the warning back
  // on.
  EXPECT_TRUE(GPSetUnfinishedWarning(TRUE));
  GPSetUnfinishedWarning(FALSE);
  GPSetOnAllChildrenByHandle(page, 0x0605, 1);
  // Passing TRUE also switches the warning on again, which the three boxes counted below depend
  // on.
  EXPECT_FALSE(GPSetUnfinishedWarning(TRUE)) << "restored to off";

  // A plain list Set keeps the warning as it is.
  EXPECT_EQ(GPSetOnList(List(), SOA_USERDATA, 5), 0);
  for (HGLOBAL k : kids) EXPECT_EQ(Header(k).dwUser, 5);
  GPSetOnList(List(), 0x0605, 1);
  EXPECT_EQ(boxes().size(), 3u);
  EXPECT_TRUE(AllUnlocked(made_));
}

TEST_F(Walks, ChildDeletedDuringAWalkIsPassedOver) {
  struct State {
    std::vector<HGLOBAL> kids;
    int visits = 0;
  } state{kids};
  // Without captures the lambda converts to a plain callback, so its state travels through the
  // user value. The first visit deletes the second child and returns 0; the next receives the dead
  // handle, whose type reads 0xFFFF, and returns 1 to end the walk.
  auto deleteNext = [](HGLOBAL child, LONG_PTR user, LONG_PTR) -> WORD {
    auto* s = reinterpret_cast<State*>(user);
    ++s->visits;
    if (child == s->kids[0]) GPDELETEOBJECTDIRECT(s->kids[1]);
    return GPGETOBJECTTYPE(child) == 0xFFFF ? 1 : 0;
  };
  EXPECT_EQ(GPWalkChildren(page, deleteNext, LONG_PTR(&state), 0), 1)
      << "the deleted child is seen as no object";
  EXPECT_EQ(GPSetOnAllChildrenByHandle(page, SOA_COLOR, 4), 0);
  EXPECT_EQ(Header(kids[2]).crColor, 4u);
}

}  // namespace

namespace {

GPVALUE CALLBACK CountChild(HGLOBAL child, WORD, WORD, LONG_PTR ownerUser) {
  auto* seen = reinterpret_cast<std::vector<WORD>*>(ownerUser);
  seen->push_back(GPWord(child));
  return seen->size() == 2 ? 0x55 : 0;
}

TEST_F(Walks, ChildListSetCallsBackWithTheOwnersUserValue) {
  std::vector<WORD> seen;
  EXPECT_EQ(GPCallChildListProc(List(), CountChild, LONG_PTR(&seen)), 0x55) << "nonzero stops";
  EXPECT_EQ(seen, (std::vector<WORD>{GPWord(kids[0]), GPWord(kids[1])}));
  // A null callback yields 0 even though the list has children.
  EXPECT_EQ(GPCallChildListProc(List(), nullptr, 0), 0);
  EXPECT_EQ(GPCallChildListProc(HLOCAL(), CountChild, LONG_PTR(&seen)), 0);
}

}  // namespace
