// Matrix locks: one owner at a time, counted, refusing other owners' changes.
#include "store_fixture.h"

namespace vorta_test {
namespace {

TEST_F(Store, ALockRefusesOtherOwnersChangesAndCloseButNotTheirReads) {
  WORD m = OpenNew("locked");
  PutCells(m, 0, 0, MakeCells(1, 4));
  WORD joined = 0;
  // The second opening keeps the matrix alive when the holder closes its own further down.
  ASSERT_EQ(VORTAOPEN(nullptr, "locked", &joined, 0x20, 16), VORTA_INFO_EXISTING);
  ASSERT_EQ(VORTALOCK(m, kOwner), VORTA_OK);
  const MatrixState before = ReadState(m);

  const WORD o = kOtherOwner;
  std::vector<Cell> cells = MakeCells(50, 2);
  EXPECT_EQ(VORTALOCK(m, o), VORTA_ERR_LOCKEDBYOTHER);
  EXPECT_EQ(VORTAPUT(m, 0, 0, 2, o, cells.data()), VORTA_ERR_LOCKEDCHANGE);
  EXPECT_EQ(VORTASETCOLUMNLENGTH(m, 0, 1, o), VORTA_ERR_LOCKEDCHANGE);
  EXPECT_EQ(VORTACLEAR(m, o), VORTA_ERR_LOCKEDCHANGE);
  EXPECT_EQ(VORTAINSERTCOLUMNS(m, 0, 1, o), VORTA_ERR_LOCKEDCHANGE);
  EXPECT_EQ(VORTADELETECOLUMNS(m, 0, 1, o), VORTA_ERR_LOCKEDCHANGE);
  EXPECT_EQ(VORTACLOSE(m, o), VORTA_ERR_LOCKEDCLOSE);
  // An owner without the lock gets the same answer as if nobody held it, not
  // VORTA_ERR_LOCKEDBYOTHER.
  EXPECT_EQ(VORTAUNLOCK(m, o), VORTA_ERR_NOTLOCKED);
  EXPECT_EQ(ReadState(m), before) << "reads are open to everyone";

  EXPECT_EQ(VORTAPUT(m, 0, 4, 2, kOwner, cells.data()), VORTA_OK) << "the holder may change it";
  EXPECT_EQ(VORTACLOSE(m, kOwner), VORTA_INFO_OTHEROPENINGS) << "and close its opening";
  EXPECT_EQ(VORTAUNLOCK(m, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(m, 0, 0, 2, o, cells.data()), VORTA_OK);
  // Of the two openings the holder's close took one and the refused close none, so this is the
  // last one and answers VORTA_OK instead of VORTA_INFO_OTHEROPENINGS.
  EXPECT_EQ(VORTACLOSE(joined, o), VORTA_OK) << "the refused close kept its opening";
}

TEST_F(Store, LocksAreCountedPerOwner) {
  WORD m = OpenNew("counted");
  std::vector<Cell> cell = MakeCells(1, 1);
  ASSERT_EQ(VORTALOCK(m, kOwner), VORTA_OK);
  ASSERT_EQ(VORTALOCK(m, kOwner), VORTA_OK) << "the same owner again";
  ASSERT_EQ(VORTAUNLOCK(m, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAPUT(m, 0, 0, 1, kOtherOwner, cell.data()), VORTA_ERR_LOCKEDCHANGE)
      << "one lock is still held";
  EXPECT_EQ(VORTALOCK(m, kOtherOwner), VORTA_ERR_LOCKEDBYOTHER);
  ASSERT_EQ(VORTAUNLOCK(m, kOwner), VORTA_OK);
  EXPECT_EQ(VORTAUNLOCK(m, kOwner), VORTA_ERR_NOTLOCKED) << "an unlock without a lock";
  EXPECT_EQ(VORTAPUT(m, 0, 0, 1, kOtherOwner, cell.data()), VORTA_OK);
  ASSERT_EQ(VORTALOCK(m, kOtherOwner), VORTA_OK) << "free for another owner now";
  EXPECT_EQ(VORTALOCK(m, kOwner), VORTA_ERR_LOCKEDBYOTHER);
  // No matrix has handle 0, the value that stands for no handle left to issue.
  EXPECT_EQ(VORTALOCK(0, kOwner), VORTA_ERR_HANDLE);
  EXPECT_EQ(VORTAUNLOCK(0, kOwner), VORTA_ERR_HANDLE);
  // Error codes have the top bit of the WORD set, so they turn negative as a signed 16-bit value:
  // 35358 becomes -30178.
  EXPECT_LT(static_cast<short>(VORTAUNLOCK(m, kOwner)), 0) << "failures are negative";
}

TEST_F(Store, TheLastCloseByTheHolderFreesALockedMatrix) {
  WORD m = OpenNew("held");
  PutCells(m, 0, 0, MakeCells(1, 1));
  ASSERT_EQ(VORTALOCK(m, kOwner), VORTA_OK);
  // The only opening is closed with the lock still held and no unlock before it. The put by
  // another owner below would be refused if the lock had stayed with the name.
  ASSERT_EQ(VORTACLOSE(m, kOwner), VORTA_OK);
  WORD again = OpenNew("held");
  std::vector<Cell> cell = MakeCells(1, 1);
  EXPECT_EQ(VORTAPUT(again, 0, 0, 1, kOtherOwner, cell.data()), VORTA_OK)
      << "the lock went with the matrix";
}

}  // namespace
}  // namespace vorta_test
