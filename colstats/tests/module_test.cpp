// The module file: its exports, its version, and the counted start and stop
// with the recomputation timer.
#include "statlo_fixture.h"

#include <cstring>

namespace {

TEST_F(ColStatTest, ModuleExportsEveryEntryByName) {
  HINSTANCE module = GetModuleHandle("STATLO");
  ASSERT_TRUE(module);
  // Callers look these names up at run time, so a renamed or dropped export fails here and not in
  // the caller.
  for (const char* name : {"IDENTIFYDLLVERSION",
                           "INITCOLSTAT",
                           "SHUTDOWNCOLSTAT",
                           "OPENCOLSTATWINDOW",
                           "CLOSECOLSTATWINDOW",
                           "ISHANDLECOLSTATWINDOW",
                           "COLSTATSPONSORDATAWS",
                           "COLSTATROWFUNC",
                           "ASSIGNCOLSTAT",
                           "NEXTFREECOLSTATROW",
                           "COLSTATPREFERENCEDIALOG",
                           "COLSTATPREFDLGPROC",
                           "COLSTATDATAWSUPDATEFUNC",
                           "COLSTATINTERNALUPDATEFUNC",
                           "COLSTATTIMERPROC",
                           "UPDATECOLSTATCOLUMN",
                           "ISCOLSTATCOLUMNINVALID",
                           "ISCOLSTATCOLUMNBUSY",
                           "GETWORKINGSTATISTICCOLUMN",
                           "_GETWORKINGSTATISTIC",
                           "SETCOLSTATUPDATEFUNCTION",
                           "PUTCOLSTAT",
                           "GETCOLSTAT",
                           "PUTCOLSTATNUMBER",
                           "PUTCOLSTATBLANK",
                           "GETCOLSTATNUMBER"})
    EXPECT_TRUE(GetProcAddress(module, name)) << name;
  // Ordinal 2 and the name in mixed case must lead to one and the same function.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(2)),
            GetProcAddress(module, "IdentifyDLLVersion"));
}

TEST_F(ColStatTest, VersionComesFromTheVersionResource) {
  auto identify = reinterpret_cast<DWORD (*)(LPSTR, WORD FAR*)>(
      GetProcAddress(GetModuleHandle("STATLO"), "IDENTIFYDLLVERSION"));
  ASSERT_TRUE(identify);
  char text[256] = "";
  WORD length = 0;
  const DWORD version = identify(text, &length);
  EXPECT_EQ(version, 18UL);
  // Sixteen characters cover "DLL version 0.18" exactly, so text after it is free to vary. The 18
  // returned above matches the digits after the point.
  EXPECT_EQ(std::strncmp(text, "DLL version 0.18", 16), 0) << text;
  EXPECT_EQ(length, std::strlen(text));
  // Both outputs are optional, and the number is returned without them.
  EXPECT_EQ(identify(nullptr, nullptr), 18UL);
}

// Follows the use count from the fixture's one start: 2 after another start, 1 after a stop with
// the timer still running, and 0 after the next stop, which ends the timer. A further stop changes
// nothing and a new start brings a timer back.
TEST_F(ColStatTest, LastShutdownStopsTheTimer) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  // A second user and one stop: the timer still defers.
  ASSERT_TRUE(INITCOLSTAT(HINSTANCE()));
  EXPECT_TRUE(SHUTDOWNCOLSTAT(HINSTANCE()));
  PutNumbers(0, {1, 2, 3});
  EXPECT_TRUE(ISCOLSTATCOLUMNINVALID(stats, 0));
  EXPECT_EQ(Shown(stats, CS_SIZE, 0), "");
  Settle();
  EXPECT_EQ(Shown(stats, CS_SIZE, 0), "3");
  // The last stop kills it: changes are summarised at once.
  EXPECT_TRUE(SHUTDOWNCOLSTAT(HINSTANCE()));
  EXPECT_EQ(statlo::State().timer, 0u);
  // No wait is needed here: without a timer the change is computed before PutNumbers returns, so
  // the column is already valid.
  PutNumbers(0, {1, 2, 3, 4});
  EXPECT_FALSE(ISCOLSTATCOLUMNINVALID(stats, 0));
  EXPECT_EQ(Shown(stats, CS_SIZE, 0), "4");
  EXPECT_TRUE(SHUTDOWNCOLSTAT(HINSTANCE())) << "a stop too many still answers 1";
  // Starting again starts a timer again.
  ASSERT_TRUE(INITCOLSTAT(HINSTANCE()));
  EXPECT_NE(statlo::State().timer, 0u);
}

}  // namespace
