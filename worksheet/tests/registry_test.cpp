/*
 * Exercises the worksheet registry through its exported calls: opening and joining by name, user
 * counts, names, flags, enumeration, matrix locks, and starting and stopping the library. The
 * Registry and Obsolete tests run without starting the library themselves, while the Library tests
 * sit on the bare kernel fixture and call INITDATAWS and SHUTDOWNDATAWS, because the start count
 * is what they measure. Refusals are checked by the answer and then by the state left behind.
 * Where the registry's own count could hide a leftover opening, a test opens the same name
 * directly in the store with VORTAOPEN.
 */
#include "worksheet_fixture.h"

#include <testing_seams.h>
#include <vorta.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Registry : public WorksheetTest {};

std::string Name(HDW hdw) {
  char name[300] = "";
  DWGETWORKSHEETNAME(hdw, name, sizeof name);
  return name;
}

TEST_F(Registry, OpenCreatesAndJoinsUpToFourUsers) {
  HDW a = Open("Data", 1);
  ASSERT_NE(a, 0);
  EXPECT_EQ(DWOPENCOUNT(a), 1);
  EXPECT_EQ(DWRESERVEDROWS(a), 8);
  for (WORD user = 2; user <= 4; ++user) {
    EXPECT_TRUE(DWCANJOINWORKSHEET(a));
    EXPECT_EQ(Open("DATA", user), a) << "names compare without case";
  }
  EXPECT_EQ(DWOPENCOUNT(a), 4);
  EXPECT_FALSE(DWCANJOINWORKSHEET(a));
  // A refused opening answers only with handle 0; the reason has to be fetched from
  // DATAWSGETLASTERROR. User 5 gets in below once user 3 has closed, so the limit counts present
  // users, not openings made so far.
  EXPECT_EQ(Open("Data", 5), 0);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_JOINREFUSED);
  EXPECT_EQ(DWCLOSEWORKSHEET(a, 3), 0);
  EXPECT_EQ(Open("Data", 5), a);
  // Users stay in the order they came, the closed one left out.
  std::vector<WORD> users;
  // The callback captures nothing so that it converts to a plain function pointer; the vector
  // reaches it through the data argument. Answering 0 lets the enumeration go on.
  auto collect = [](WORD user, HDW, LPVOID data) -> WORD {
    static_cast<std::vector<WORD>*>(data)->push_back(user);
    return 0;
  };
  EXPECT_EQ(DWENUMWORKSHEETWINDOWS(a, collect, &users), 4);
  EXPECT_EQ(users, (std::vector<WORD>{1, 2, 4, 5}));
}

TEST_F(Registry, RefusedJoinsLeaveTheStoreCountEqualToTheUsers) {
  // The first opening fixes the reserved rows at 8, so a join asking for 4 is refused. If a
  // refused join left its opening in the store, the single close below would not free the matrix
  // and the last VORTAOPEN would meet the old one.
  HDW a = Open("Data", 1, 0, 8);
  EXPECT_EQ(Open("Data", 2, 0, 4), 0);  // reserved rows differ
  EXPECT_EQ(Open("Data", 2, static_cast<WORD>(DWF_MUSTBENEW), 8), 0);
  EXPECT_EQ(DWOPENCOUNT(a), 1);
  // One close ends the only opening: the store frees the matrix.
  EXPECT_EQ(DWCLOSEWORKSHEET(a, 1), 0);
  EXPECT_EQ(DWOPENCOUNT(a), 0);
  WORD matrix = 0;
  EXPECT_EQ(VORTAOPEN(nullptr, "Data", &matrix, 0x20, 16), VORTA_OK) << "a new matrix";
  VORTACLOSE(matrix, 0);
}

TEST_F(Registry, ExclusiveWorksheetsRefuseJoins) {
  HDW a = Open("Mine", 1, static_cast<WORD>(DWF_EXCLUSIVE));
  ASSERT_NE(a, 0);
  EXPECT_FALSE(DWCANJOINWORKSHEET(a));
  EXPECT_EQ(Open("Mine", 2), 0);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_JOINREFUSED);
  EXPECT_EQ(DWOPENCOUNT(a), 1);
}

TEST_F(Registry, AMatrixWithoutARecordIsRefusedAndItsOpeningClosed) {
  WORD matrix = 0;
  // Opening straight in the store makes a matrix that the registry has no record of, so Open finds
  // the name taken but has nothing to join.
  ASSERT_EQ(VORTAOPEN(nullptr, "Foreign", &matrix, 0, 16), VORTA_OK);
  EXPECT_EQ(Open("Foreign"), 0);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_INTERNAL);
  EXPECT_EQ(VORTACLOSE(matrix, 0), VORTA_OK) << "only the first opening remained";
}

TEST_F(Registry, CloseByAnUnknownUserChangesNothing) {
  HDW a = Open("Data", 1);
  ASSERT_EQ(Open("Data", 2), a);
  // User 9 never opened the worksheet. Were the store closed before the user is looked up, one of
  // the two real users would lose the matrix while still counted.
  EXPECT_EQ(DWCLOSEWORKSHEET(a, 9), DWERR_WINDOWMISSING);
  EXPECT_EQ(DWOPENCOUNT(a), 2);
  // The store still has both openings: two closes are needed to free it.
  EXPECT_EQ(DWCLOSEWORKSHEET(a, 1), 0);
  EXPECT_EQ(DWOPENCOUNT(a), 1);
  EXPECT_EQ(DWCLOSEWORKSHEET(a, 2), 0);
  EXPECT_EQ(DWOPENCOUNT(a), 0);
}

TEST_F(Registry, ClosedAndBadHandlesAreRefused) {
  HDW a = Open("Data");
  ASSERT_EQ(DWCLOSEWORKSHEET(a, 1), 0);
  // Zero, a handle that was good until its close, and an arbitrary number must be answered alike.
  // The form of refusal differs by call: DWRESERVEDROWS gives 0xFFFF because 0 is a real answer
  // there, while DWOPENCOUNT and DWGETWORKSHEETFLAGS give a plain 0.
  for (HDW bad : {HDW(0), a, HDW(0x7777)}) {
    EXPECT_EQ(DWCLOSEWORKSHEET(bad, 1), DWERR_BADHANDLE);
    EXPECT_EQ(DWOPENCOUNT(bad), 0);
    EXPECT_EQ(DWRESERVEDROWS(bad), 0xFFFF);
    EXPECT_EQ(DWGETWORKSHEETFLAGS(bad, 0), 0u);
    EXPECT_EQ(DWINSERTMODE(bad, 1), DWERR_BADHANDLE);
    DWCell cell;
    EXPECT_EQ(DWPUTN(bad, &cell, 0, 0, 1), DWERR_BADHANDLE);
    EXPECT_EQ(DWGETN(bad, &cell, 0, 0, 1), DWERR_BADHANDLE);
    EXPECT_EQ(DWENUMWORKSHEETWINDOWS(bad, nullptr, nullptr), DWERR_BADHANDLE);
  }
}

TEST_F(Registry, TemporaryNamesCountUp) {
  // A null name makes a new worksheet on each call, even for the same user, and sets DWF_TEMPORARY
  // although the flags passed are 0. The expected names rely on the numbering starting at 1 for
  // this test.
  HDW a = DWOPENWORKSHEET(nullptr, 1, 0);
  HDW b = DWOPENWORKSHEET(nullptr, 1, 0);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(Name(a), "Temporary Worksheet 1");
  EXPECT_EQ(Name(b), "Temporary Worksheet 2");
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, DWF_TEMPORARY), DWF_TEMPORARY);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(b, DWF_TEMPORARY), DWF_TEMPORARY);
}

TEST_F(Registry, APrivateTemporaryWorksheetCannotBeJoined) {
  HDW a = DWOPENWORKSHEET(nullptr, 1, DWF_EXCLUSIVE | DWF_MUSTBENEW);
  ASSERT_NE(a, 0);
  // A mask of 0 asks for the whole flag word; any other mask returns just the bits it names.
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, 0), DWF_EXCLUSIVE | DWF_MUSTBENEW | DWF_TEMPORARY);
  EXPECT_EQ(DWRESERVEDROWS(a), 0);
  EXPECT_EQ(DWOPENWORKSHEET(Name(a).c_str(), 2, 0), 0);
  EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_JOINREFUSED);
  EXPECT_EQ(DWOPENCOUNT(a), 1);
}

TEST_F(Registry, NamesAreSetAndCutToTheBuffer) {
  HDW a = Open("Data");
  std::string path = "C:\\" + std::string(250, 'd') + "\\A.KWB";  // 259 characters
  EXPECT_EQ(DWSETWORKSHEETNAME(a, path.c_str()), 0);
  EXPECT_EQ(Name(a), path);
  char small[5];
  // Five bytes hold four characters and the closing zero, and the returned length leaves the zero
  // out: the path is cut to "C:\d" and the answer is 4.
  EXPECT_EQ(DWGETWORKSHEETNAME(a, small, sizeof small), 4u);
  EXPECT_STREQ(small, "C:\\d");
  EXPECT_EQ(DWSETWORKSHEETNAME(a, nullptr), DWERR_BADARGUMENT);
}

TEST_F(Registry, FlagsAndSignature) {
  HDW a = Open("Data", 1, static_cast<WORD>(DWF_LIBRARYOPENED));
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, 0), DWF_LIBRARYOPENED);
  // Setting returns the former flags. Mask 0 with TRUE turns on all 32 bits; the next call clears
  // DWF_CHANGED alone and returns only the former state of that bit.
  EXPECT_EQ(DWSETWORKSHEETFLAGS(a, 0, TRUE), DWF_LIBRARYOPENED);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, 0), 0xFFFFFFFFu);
  EXPECT_EQ(DWSETWORKSHEETFLAGS(a, DWF_CHANGED, FALSE), DWF_CHANGED);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, DWF_CHANGED), 0u);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, DWF_CHANGED | DWF_TEMPORARY), DWF_TEMPORARY);
  // The 0 here is the former signature, not a success code, as the second call shows by returning
  // 0x0D00.
  EXPECT_EQ(DWSETWORKSHEETSIGNATURE(a, 0x0D00), 0);
  EXPECT_EQ(DWGETWORKSHEETSIGNATURE(a), 0x0D00);
  EXPECT_EQ(DWSETWORKSHEETSIGNATURE(a, 7), 0x0D00);
}

TEST_F(Registry, JoinersDoNotChangeTheFlags) {
  HDW a = Open("Data", 1);
  ASSERT_EQ(Open("Data", 2, static_cast<WORD>(DWF_LIBRARYOPENED)), a);
  EXPECT_EQ(DWGETWORKSHEETFLAGS(a, 0), 0u);
}

TEST_F(Registry, InsertModeIsAnnouncedAndMayBeVetoed) {
  HDW a = Open("Data");
  TakeBroadcasts();
  EXPECT_EQ(DWINSERTMODE(a, 1), 0);
  EXPECT_EQ(TakeBroadcasts(), (std::vector<Broadcast>{{a, DWN_INSERTMODECHANGED, 1, 0, 0}}));
  EXPECT_EQ(DWINSERTMODE(a, 0xFFFF), 1);
  EXPECT_TRUE(TakeBroadcasts().empty()) << "a query announces nothing";
  veto_ = 1;
  // A change that went through would also return 1, the former mode, so only the query that
  // follows shows that the veto worked.
  EXPECT_EQ(DWINSERTMODE(a, 0), 1);
  EXPECT_EQ(DWINSERTMODE(a, 0xFFFF), 1) << "the veto kept the mode";
}

TEST_F(Registry, EnumerationGoesNewestFirstAndStopsOnAnAnswer) {
  HDW a = Open("A"), b = Open("B"), c = Open("C");
  EXPECT_EQ(DWENUMWORKSHEETS(nullptr, 0, 0), 3);
  std::vector<HDW> order;
  // This callback has no data argument, and a lambda without captures can still reach a static
  // variable, so the current vector is passed through this pointer.
  static std::vector<HDW>* seen;
  seen = &order;
  auto record = [](HDW h, DWORD, WORD users, WORD w1, WORD w2) -> WORD {
    EXPECT_EQ(users, 1);
    EXPECT_EQ(w1, 11);
    EXPECT_EQ(w2, 22);
    seen->push_back(h);
    return 0;
  };
  EXPECT_EQ(DWENUMWORKSHEETS(record, 11, 22), 3);
  EXPECT_EQ(order, (std::vector<HDW>{c, b, a}));
  order.clear();
  // An answer other than 0 ends the walk and becomes the result: the second worksheet answers 5,
  // so the call returns 5 instead of the count 3.
  auto stopSecond = [](HDW h, DWORD, WORD, WORD, WORD) -> WORD {
    seen->push_back(h);
    return seen->size() == 2 ? 5 : 0;
  };
  EXPECT_EQ(DWENUMWORKSHEETS(stopSecond, 0, 0), 5);
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(Registry, LocksAreCountedRecordsOfTheirOwn) {
  HDW a = Open("Data");
  HDW lock = 0;
  EXPECT_EQ(DWLOCKMATRIX(a, &lock), 0);
  ASSERT_NE(lock, 0);
  EXPECT_NE(lock, a);
  // A lock record is no worksheet.
  DWCell cell = Num(1);
  EXPECT_EQ(DWPUTN(lock, &cell, 0, 0, 1), DWERR_BADHANDLE);
  EXPECT_EQ(DWOPENCOUNT(lock), 0);
  // The worksheet's own owner is refused while the lock is held.
  EXPECT_EQ(DWPUTN(a, &cell, 0, 0, 1), VORTA_ERR_LOCKEDCHANGE);
  HDW again = 0;
  // Locking through the lock handle raises the count on the same record to 2. The first unlock
  // therefore hands back the lock, and the second hands back the worksheet and ends the record.
  EXPECT_EQ(DWLOCKMATRIX(lock, &again), 0);
  EXPECT_EQ(again, lock);
  HDW back = 0;
  EXPECT_EQ(DWUNLOCKMATRIX(lock, &back), 0);
  EXPECT_EQ(back, lock) << "one lock is still held";
  EXPECT_EQ(DWUNLOCKMATRIX(lock, &back), 0);
  EXPECT_EQ(back, a);
  EXPECT_EQ(DWPUTN(a, &cell, 0, 0, 1), 0);
  EXPECT_EQ(DWUNLOCKMATRIX(lock, &back), VORTA_ERR_HANDLE) << "the lock record is gone";
  EXPECT_EQ(DWUNLOCKMATRIX(a, &back), VORTA_ERR_NOTLOCKED);
  EXPECT_EQ(DWLOCKMATRIX(0, &back), VORTA_ERR_HANDLE);
}

TEST_F(Registry, ASecondLockOfAnotherOwnerIsRefusedAndKeepsNoRecord) {
  HDW a = Open("Data");
  HDW first = 0, second = 0;
  ASSERT_EQ(DWLOCKMATRIX(a, &first), 0);
  // Locking again through the worksheet handle counts as another owner; only the handle in first
  // could lock deeper. The refused call still writes the worksheet's own handle to second.
  EXPECT_EQ(DWLOCKMATRIX(a, &second), VORTA_ERR_LOCKEDBYOTHER);
  EXPECT_EQ(second, a);
  HDW back = 0;
  EXPECT_EQ(DWUNLOCKMATRIX(first, &back), 0);
}

TEST_F(Registry, ColumnLocksAreNotImplemented) {
  HDW a = Open("Data");
  HDW out = 0;
  EXPECT_EQ(DWLOCKCOLUMNS(a, 0, 1, &out), DWERR_NOTIMPLEMENTED);
  EXPECT_EQ(out, a);
  EXPECT_EQ(DWUNLOCKCOLUMNS(a, 0, 1, &out), DWERR_NOTIMPLEMENTED);
}

TEST_F(Registry, NoMemoryForARecordLeavesNothingOpen) {
  {
    // The failures last as long as this object, so the inner braces decide which calls run short
    // of memory and let the checks after them allocate normally.
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(Open("Data"), 0);
    EXPECT_EQ(DATAWSGETLASTERROR(HWND(), 0), DWERR_NOMEMORY);
    HDW a = Open("Other");
    EXPECT_EQ(a, 0);
  }
  EXPECT_EQ(DWENUMWORKSHEETS(nullptr, 0, 0), 0);
  WORD matrix = 0;
  EXPECT_EQ(VORTAOPEN(nullptr, "Data", &matrix, 0x20, 16), VORTA_OK) << "the store kept nothing";
  VORTACLOSE(matrix, 0);
  HDW a = Open("Data2");
  HDW lock = 0;
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(DWLOCKMATRIX(a, &lock), DWERR_NOMEMORY);
  }
  DWCell cell = Num(1);
  // A lock left in the store without its record would make this write fail with
  // VORTA_ERR_LOCKEDCHANGE.
  EXPECT_EQ(DWPUTN(a, &cell, 0, 0, 1), 0) << "no lock was taken";
}

class Library : public w16::testing::KernelTest {
 protected:
  void TearDown() override {
    tabrin::testing::SetVortaVersionSource(nullptr);
    // Stops until no start is left, so a test may end with starts outstanding, as
    // TheRealStoreIsRecentEnough does.
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
    KernelTest::TearDown();
  }
};

TEST_F(Library, StartAndStopAreCounted) {
  EXPECT_FALSE(SHUTDOWNDATAWS(HINSTANCE()));
  EXPECT_TRUE(INITDATAWS(HINSTANCE()));
  EXPECT_TRUE(INITDATAWS(HINSTANCE()));
  HDW a = DWOPENWORKSHEET("Data", 1, 0);
  ASSERT_NE(a, 0);
  EXPECT_TRUE(SHUTDOWNDATAWS(HINSTANCE()));
  EXPECT_EQ(DWOPENCOUNT(a), 1) << "still started";
  EXPECT_TRUE(SHUTDOWNDATAWS(HINSTANCE()));
  EXPECT_EQ(DWOPENCOUNT(a), 0) << "the last stop ends every worksheet";
  EXPECT_FALSE(SHUTDOWNDATAWS(HINSTANCE()));
  // A later start begins again.
  EXPECT_TRUE(INITDATAWS(HINSTANCE()));
  EXPECT_NE(DWOPENWORKSHEET("Data", 1, 0), 0);
}

TEST_F(Library, AnOldStoreIsRefused) {
  struct Case {
    // The low word is the part after the point and the high word the part before it: MAKELONG(35,
    // 0) is 0.35, one below the lowest accepted. MAKELONG(0, 1) is 1.0 and must pass, so the low
    // word alone cannot decide.
    DWORD version;
    BOOL started;
  } cases[] = {{MAKELONG(35, 0), FALSE},
               {0, FALSE},
               {MAKELONG(36, 0), TRUE},
               {MAKELONG(40, 0), TRUE},
               {MAKELONG(0, 1), TRUE}};
  w16::testing::Harness harness;
  std::vector<SeenBox> boxes;
  for (const Case& c : cases) {
    // Static, because the version source is a lambda without captures and could not read a local
    // variable.
    static DWORD version;
    version = c.version;
    tabrin::testing::SetVortaVersionSource([] { return version; });
    if (!c.started) AnswerNextBox(harness, boxes);
    EXPECT_EQ(INITDATAWS(HINSTANCE()), c.started) << c.version;
    if (c.started) {
      EXPECT_TRUE(SHUTDOWNDATAWS(HINSTANCE()));
    }
    EXPECT_FALSE(SHUTDOWNDATAWS(HINSTANCE())) << "a refusal counts nothing";
  }
  const char* need = ", need version 0.36 or newer.)  Cannot continue.";
  EXPECT_EQ(
      boxes,
      (std::vector<SeenBox>{
          {"Data Worksheet",
           std::string("Library VORTA is not correct version; (found version 0.35") + need, true},
          {"Data Worksheet",
           std::string("Library VORTA is not correct version; (found version 0.00") + need,
           true}}));
}

TEST_F(Library, TheRealStoreIsRecentEnough) { EXPECT_TRUE(INITDATAWS(HINSTANCE())); }

TEST_F(Library, VersionWordAndDescription) {
  char text[256] = "";
  WORD length = 0;
  DWORD version = IDENTIFYDLLVERSION(text, &length);
  EXPECT_EQ(version, 954u);
  EXPECT_GE(LOWORD(version), 948) << "what the graph library needs";
  EXPECT_STREQ(text, "Advanced DLL version 0.954  (U.S. English)");
  EXPECT_EQ(length, lstrlen(text));
  EXPECT_EQ(IDENTIFYDLLVERSION(nullptr, nullptr), 954u);
}

}  // namespace

namespace {

class Obsolete : public WorksheetTest {};

TEST_F(Obsolete, FourKeyedTemporaryMatrices) {
  w16::testing::Harness harness;
  std::vector<SeenBox> boxes;
  // Six boxes need answers: four openings, the refused fifth key, and key 5 again after key 2 has
  // freed its slot.
  for (int k = 0; k < 6; ++k) AnswerNextBox(harness, boxes);
  for (WORD key = 1; key <= 4; ++key) EXPECT_EQ(DWTWOPENWORKSHEET(key), 0) << key;
  EXPECT_EQ(DWTWOPENWORKSHEET(5), DWERR_TOOMANYTEMPWS);
  DWCell cells[2] = {Num(1), Num(2)};
  EXPECT_EQ(DWTWPUTN(2, cells, 0, 0, 2), 0);
  DWCell back[2];
  EXPECT_EQ(DWTWGETN(2, back, 0, 0, 2), 0);
  EXPECT_EQ(Show(back[1]), "2");
  EXPECT_EQ(DWTWCLEAR(2), 0);
  EXPECT_EQ(DWTWCLOSEWORKSHEET(2), 0);
  EXPECT_EQ(DWTWCLOSEWORKSHEET(2), DWERR_NOTEMPWS);
  EXPECT_EQ(DWTWPUTN(2, cells, 0, 0, 2), DWERR_NOTEMPWS);
  EXPECT_EQ(DWTWOPENWORKSHEET(5), 0) << "the freed slot is used again";
  EXPECT_EQ(DWENUMWORKSHEETS(nullptr, 0, 0), 0) << "no worksheet records";
  // Every opening warns first, also the refused one.
  ASSERT_EQ(boxes.size(), 6u);
  for (const SeenBox& box : boxes)
    EXPECT_EQ(box, (SeenBox{"DWTWOpenWorksheet",
                            "Somebody is still using 'DWTW' services.  Please use proper "
                            "temporary-worksheet services!",
                            false}));
}

}  // namespace
