// lorva.dll's export table and its version export.
#include <lorva.h>
#include <qz_version.h>
#include <w16/testing.h>

#include <string>

namespace {

// Loads the library by file name at run time and checks it from outside: first that the listed
// exports resolve, then what the version export answers. Both tests take their entry points from
// GetProcAddress, so they test the export table itself. Each test loads the library for itself and
// frees it at the end, so neither depends on the other or on their order.
class LorvaModule : public w16::testing::KernelTest {};

// The loop goes from the table to the module and not back, so a new export is covered only once it
// has a row here.
TEST_F(LorvaModule, BindsEveryExportByNameAndByOrdinal) {
  HINSTANCE lorva = LoadLibrary("lorva.dll");
  ASSERT_TRUE(lorva);
  struct Export {
    const char* name;
    int ordinal;
  };
  // Row order does not matter, since each row is looked up on its own: ordinal 63 stands after 98.
  // What counts is the pairing of name and number.
  const Export exports[] = {
      {"WEP", 1},
      {"IDENTIFYDLLVERSION", 2},
      {"GPBUILDUNITSTRING", 11},
      {"GPPARSEUNITSTRING", 12},
      {"GPATTRIBUTEBITMAP", 13},
      {"_DELETEELEMENT", 17},
      {"_APPENDLISTELEMENT", 18},
      {"_LISTLENGTH", 19},
      {"GPCREATEGALLERY", 24},
      {"GPDESTROYGALLERY", 25},
      {"GPGALLERYPAGEHANDLE", 26},
      {"GPDATAWSFOOTERFUNC", 29},
      {"GPDATAWSFORMATFUNC", 30},
      {"GPDATAWSPARSEFUNC", 31},
      {"GPDATAWSRENDERFUNC", 32},
      {"GPCOLORINSTRING", 35},
      {"GPCOLORINCELL", 36},
      {"GPCOLORINWORKSHEET", 37},
      {"GPPUTCOLORINSTRING", 38},
      {"GPPUTCOLORINCELL", 39},
      {"GPPUTCOLORINWORKSHEET", 40},
      {"GPSYMBOLINSTRING", 41},
      {"GPSYMBOLINCELL", 42},
      {"GPSYMBOLINWORKSHEET", 43},
      {"GPPUTSYMBOLINSTRING", 44},
      {"GPPUTSYMBOLINCELL", 45},
      {"GPPUTSYMBOLINWORKSHEET", 46},
      {"GPPATTERNINSTRING", 47},
      {"GPPATTERNINCELL", 48},
      {"GPPATTERNINWORKSHEET", 49},
      {"GPPUTPATTERNINSTRING", 50},
      {"GPPUTPATTERNINCELL", 51},
      {"GPPUTPATTERNINWORKSHEET", 52},
      {"GPLINEINSTRING", 53},
      {"GPLINEINCELL", 54},
      {"GPLINEINWORKSHEET", 55},
      {"GPPUTLINEINSTRING", 56},
      {"GPPUTLINEINCELL", 57},
      {"GPPUTLINEINWORKSHEET", 58},
      {"GPDIRECTIONINCELL", 59},
      {"GPCREATEGRAPH", 61},
      {"GPCREATEPLOT", 62},
      {"GPGETGRAPHATTRIBUTE", 80},
      {"GPGETPLOTATTRIBUTE", 81},
      {"GPGETGRAPHATTRIBUTEDIRECT", 84},
      {"GPGETPLOTATTRIBUTEDIRECT", 85},
      {"GPSETGRAPHATTRIBUTE", 89},
      {"GPSETGRAPHATTRIBUTEDIRECT", 93},
      {"GPSETPLOTATTRIBUTE", 97},
      {"GPSETPLOTATTRIBUTEDIRECT", 98},
      {"GPCREATEAXIS", 63},
      {"GPGETAXISATTRIBUTE", 69},
      {"GPGETAXISATTRIBUTEDIRECT", 70},
      {"GPSETAXISATTRIBUTE", 90},
      {"GPSETAXISATTRIBUTEDIRECT", 94},
      {"GPGETOBJECTTYPE", 101},
      {"GPCREATEOBJECT", 102},
      {"GPDELETEOBJECTDIRECT", 103},
      {"GPDELETEGRAPHDIRECT", 104},
      {"GPDELETEPLOTDIRECT", 105},
      {"GPDELETEAXISDIRECT", 106},
      {"GPGETOBJECTATTRIBUTEDIRECT", 107},
      {"GPSETOBJECTATTRIBUTEDIRECT", 108},
      {"GPGETOBJECTATTRIBUTE", 109},
      {"GPSETOBJECTATTRIBUTE", 110},
      {"GPENUMOBJECTATTRIBUTESDIRECT", 111},
      {"GPENUMPAGEATTRIBUTESDIRECT", 112},
      {"GPENUMGRAPHATTRIBUTESDIRECT", 113},
      {"GPENUMPLOTATTRIBUTESDIRECT", 114},
      {"GPENUMAXISATTRIBUTESDIRECT", 115},
      {"GPENUMPAGEATTRIBUTES", 116},
      {"GPENUMGRAPHATTRIBUTES", 117},
      {"GPCREATEPAGE", 118},
      {"GPSETDEFAULTPAGESIZE", 119},
      {"GPGETPAGEATTRIBUTEDIRECT", 120},
      {"GPSETPAGEATTRIBUTEDIRECT", 121},
      {"GPGETPAGEATTRIBUTE", 122},
      {"GPSETPAGEATTRIBUTE", 123},
      {"_GPSETALLGRAPHS", 124},
      {"GPCLEANPAGE", 125},
      {"GPCREATEDEFAULTS", 126},
      {"GPDESTROYDEFAULTS", 127},
      {"GPGETDEFAULTSHANDLE", 128},
      {"GPDEFAULTSPAGEHANDLE", 129},
      {"SHUTDOWNSTOCKEXTERNAL", 130},
  };
  for (const Export& e : exports) {
    FARPROC byName = GetProcAddress(lorva, e.name);
    // MAKEINTRESOURCE puts the ordinal into the pointer argument with a zero high part, which is
    // how GetProcAddress tells a number from a name.
    FARPROC byOrdinal = GetProcAddress(lorva, MAKEINTRESOURCE(e.ordinal));
    // Needed beside the comparison below: two failed lookups would both be null and would compare
    // equal.
    EXPECT_TRUE(byName) << e.name;
    EXPECT_EQ(byName, byOrdinal) << e.name << " @" << e.ordinal;
  }
  // The module's own object model answers: no handle is an object yet.
  auto getType = reinterpret_cast<WORD (*)(HGLOBAL)>(GetProcAddress(lorva, "GPGETOBJECTTYPE"));
  // Ends the test here if the lookup failed, before the calls through the pointer.
  ASSERT_TRUE(getType);
  EXPECT_EQ(getType(HGLOBAL()), 0xFFFF);
  // The two special handles get different answers, 0xFFFF for null and 0 for 0xFFFF, so both have
  // to be pinned down.
  EXPECT_EQ(getType(HGLOBAL(WORD(0xFFFF))), 0);
  FreeLibrary(lorva);
}

TEST_F(LorvaModule, DescribesItsVersionAsAnAdvancedLibrary) {
  HINSTANCE lorva = LoadLibrary("lorva.dll");
  ASSERT_TRUE(lorva);
  auto identify = reinterpret_cast<QZIDENTIFYPROC>(GetProcAddress(lorva, "IDENTIFYDLLVERSION"));
  ASSERT_TRUE(identify);
  // With both pointers null the export still returns the version word, so a caller needs no buffer
  // for it.
  EXPECT_EQ(identify(nullptr, nullptr), QZ_VERSIONWORD(0, 46));
  // Zeroed, so the text ends properly even if the call writes nothing.
  char text[256] = {};
  WORD length = 0;
  identify(text, &length);
  // rfind starting at position 0 can match only at the very start, so this is a prefix test; the
  // text after the parenthesis is left open.
  EXPECT_EQ(std::string(text).rfind("Advanced DLL version 0.46  (", 0), 0u)
      << "release 0 is a blank" << text;
  // The reported length leaves out the terminating zero.
  EXPECT_EQ(length, std::string(text).size());
  FreeLibrary(lorva);
}

}  // namespace
