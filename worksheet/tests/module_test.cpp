// tabrin.dll's export table and its version export.
#include "worksheet_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks up each listed entry in the loaded module's export table, the way a program that binds at
// run time would. The list is a contract in one direction: an entry that is renamed or dropped
// fails here, while a new export is covered once its name is added.
TEST(TabrinModule, ExportsEveryEntryByName) {
  // GetModuleHandle finds a module that is already loaded and loads nothing itself. A null answer
  // means that the library did not come in with the test program, and the lookups below would have
  // no module to search.
  HINSTANCE tabrin = GetModuleHandle("TABRIN");
  ASSERT_TRUE(tabrin) << "tabrin.dll is linked into this test";
  const char* const names[] = {"IDENTIFYDLLVERSION",
                               "INITDATAWS",
                               "SHUTDOWNDATAWS",
                               "DWINITSYSTEM",
                               "DWSHUTDOWN",
                               "DWDATATYPE",
                               "DWISMISSING",
                               "DWISNUMERIC",
                               "DWISTEXT",
                               "DWBUILDNUMERIC",
                               "DWBUILDTEXT",
                               "DWBUILDMISSING",
                               "DWBUILDBLANK",
                               "DWGETNUMERIC",
                               "DWGETTEXT",
                               "DWFORMATCELL",
                               "DWPARSESTRING",
                               "DWOPENWORKSHEET",
                               "DWCLOSEWORKSHEET",
                               "DWCANJOINWORKSHEET",
                               "DWOPENCOUNT",
                               "DWSETWORKSHEETFLAGS",
                               "DWGETWORKSHEETFLAGS",
                               "DWSETWORKSHEETSIGNATURE",
                               "DWGETWORKSHEETSIGNATURE",
                               "DWRESERVEDROWS",
                               "DWINSERTMODE",
                               "DWENUMWORKSHEETS",
                               "DWENUMWORKSHEETWINDOWS",
                               "DWLOCKMATRIX",
                               "DWUNLOCKMATRIX",
                               "DWLOCKCOLUMNS",
                               "DWUNLOCKCOLUMNS",
                               "DWTWOPENWORKSHEET",
                               "DWTWCLOSEWORKSHEET",
                               "DWTWCLEAR",
                               "DWTWPUTN",
                               "DWTWGETN",
                               "DWPUTN",
                               "DWGETN",
                               "DWDELN",
                               "DWFILLN",
                               "DWPUTABSOLUTEN",
                               "DWGETABSOLUTEN",
                               "DWDELABSOLUTEN",
                               "DWFILLABSOLUTEN",
                               "DWCLEARWORKSHEET",
                               "DWTYPECOUNT",
                               "DWGETCOLUMNSIZE",
                               "DWGETCOLUMNSIZEABSOLUTE",
                               "DWSETCOLUMNSIZE",
                               "DWSETCOLUMNSIZEABSOLUTE",
                               "DWROWSIZE",
                               "DWLASTCOLUMN",
                               "DWLASTVORTACOLUMN",
                               "DWLASTROW",
                               "DWLASTCOLUMNANDROW",
                               "DWGETNEXTCOLUMN",
                               "DWINSERTCOLUMNS",
                               "DWINSERTROWS",
                               "DWINSERTCELLS",
                               "DWDELETECELLS",
                               "DWSETCOLUMNTITLE",
                               "DWGETCOLUMNTITLE",
                               "DWCOLUMNBYTITLE",
                               "DWLOADCOLUMNTITLECOMBOBOX",
                               "DWSELECTCOLUMNTITLECOMBOBOX",
                               "DWLOADCOLUMNTITLECB",
                               "DWSETWORKSHEETNAME",
                               "DWGETWORKSHEETNAME",
                               "DWSETREGION",
                               "DWGETREGION",
                               "DWENUMREGIONS",
                               "DWBLOCKDATASIZE",
                               "DWBLOCKSIZE",
                               "DWINITIALIZEBLOCK",
                               "DWCREATEMEMORYBLOCK",
                               "DWCREATEHANDLEBLOCK",
                               "DWDESTROYBLOCK",
                               "DWCOPYDWTOBLOCK",
                               "DWCOPYBLOCKTODW",
                               "DWTRANSPOSEBLOCK",
                               "DWOFFSETBLOCK",
                               "DWGETBLOCKINFO",
                               "DWISBLOCKREGION",
                               "DWISBLOCKCOLUMN",
                               "DWISBLOCKROW",
                               "DWSORT",
                               "DWSORTRECT",
                               "DWQUICKSORT",
                               "DATAWSGETLASTERROR",
                               "DATAWSERRORSTRING"};
  // EXPECT lets the loop run on after a miss, so one run reports every missing name, and the
  // streamed name tells which it was.
  for (const char* name : names) EXPECT_NE(GetProcAddress(tabrin, name), nullptr) << name;
  // The list spells this entry in capitals. The mixed-case spelling must be found as well, so
  // callers may use either.
  FARPROC identify = GetProcAddress(tabrin, "IdentifyDLLVersion");
  EXPECT_NE(identify, nullptr);
  // MAKEINTRESOURCE packs a number where a name pointer is expected, which makes this a lookup by
  // ordinal. The entry must stay at ordinal 2: a caller that binds by number would otherwise reach
  // another function or none.
  EXPECT_EQ(GetProcAddress(tabrin, MAKEINTRESOURCE(2)), identify);
}

TEST(TabrinModule, VersionComesFromTheModuleFile) {
  using Identify = DWORD (*)(LPSTR, WORD FAR*);
  // GetProcAddress returns an untyped pointer, so the signature is stated here by hand and has to
  // match the exported function; the compiler cannot check it. Going through the export table
  // tests the entry that other modules reach, not just the linked symbol.
  auto identify =
      reinterpret_cast<Identify>(GetProcAddress(GetModuleHandle("TABRIN"), "IDENTIFYDLLVERSION"));
  // Has to be fatal, since the next step calls through the pointer.
  ASSERT_NE(identify, nullptr);
  // Both output arguments may be null when the caller wants nothing but the version number, which
  // is the return value.
  DWORD version = identify(nullptr, nullptr);
  // The exact number is pinned, so raising the module's version means changing this line too.
  EXPECT_EQ(version, 954u);
  // The graph library needs 0.948, statistics 0.942, transforms 0.90.
  for (WORD needed : {948, 942, 90}) EXPECT_GE(LOWORD(version), needed);
}

}  // namespace
