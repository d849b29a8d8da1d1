// The module's export table and its version export.
#include <vorta.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Looks up each entry twice, by name and by ordinal, and requires both lookups to give the same
// address. The addresses found by ordinal are then cast and called, so a swapped pair of ordinals
// would also show as a wrong answer.
TEST(VortaModule, ExportsEveryEntryByNameAtItsOrdinal) {
  HINSTANCE vorta = GetModuleHandle("VORTA");
  ASSERT_TRUE(vorta) << "vorta.dll is linked into this test";
  const std::map<std::string, WORD> expected = {
      {"IDENTIFYDLLVERSION", 2},
      {"VORTACLOSE", 3},
      {"VORTAGET", 8},
      {"VORTAINFO", 9},
      {"VORTACOLUMNLENGTH", 10},
      {"VORTASTART", 11},
      {"VORTAINSERTCOLUMNS", 12},
      {"VORTALOCK", 13},
      {"VORTANEXTCOLUMN", 15},
      {"VORTAOPEN", 16},
      {"VORTAPUT", 17},
      {"VORTASTOP", 18},
      {"VORTAUNLOCK", 19},
      {"VORTASETCOLUMNLENGTH", 24},
      {"VORTACLEAR", 25},
      {"VORTASETNAME", 26},
      {"VORTAERRORTEXT", 27},
      {"VORTADELETECOLUMNS", 28},
  };
  std::map<WORD, FARPROC> byOrdinal;
  for (const auto& [name, ordinal] : expected) {
    FARPROC byName = GetProcAddress(vorta, name.c_str());
    FARPROC atOrdinal = GetProcAddress(vorta, MAKEINTRESOURCE(ordinal));
    // Checked before the comparison because two failed lookups would both be null and count as
    // equal.
    ASSERT_NE(byName, nullptr) << name;
    EXPECT_EQ(byName, atOrdinal) << name << " at " << ordinal;
    byOrdinal[ordinal] = atOrdinal;
  }
  // Neither 14 nor 20 is in the table above, so a lookup by those numbers has to come back null.
  EXPECT_EQ(GetProcAddress(vorta, MAKEINTRESOURCE(14)), nullptr) << "column locks are not reached";
  EXPECT_EQ(GetProcAddress(vorta, MAKEINTRESOURCE(20)), nullptr);

  // Entries reached by ordinal are the functions of those names.
  auto errorText = reinterpret_cast<WORD (*)(WORD, LPSTR, WORD)>(byOrdinal.at(27));
  // The count returned leaves out the terminator: the text has 26 characters, and 64 bytes hold it
  // uncut.
  char text[64];
  EXPECT_EQ(errorText(35340, text, sizeof text), std::strlen("Matrix name already in use"));
  EXPECT_STREQ(text, "Matrix name already in use");
  auto identify = reinterpret_cast<DWORD (*)(LPSTR, WORD*)>(byOrdinal.at(2));
  EXPECT_EQ(identify(nullptr, nullptr), 40u);
  auto start = reinterpret_cast<VORTAANSWER (*)(WORD, WORD, LPVOID, WORD)>(byOrdinal.at(11));
  auto open =
      reinterpret_cast<VORTAANSWER (*)(LPVOID, LPCSTR, WORD*, WORD, WORD)>(byOrdinal.at(16));
  auto close = reinterpret_cast<VORTAANSWER (*)(WORD, WORD)>(byOrdinal.at(3));
  auto stop = reinterpret_cast<VORTAANSWER (*)(WORD, WORD)>(byOrdinal.at(18));
  // The start has to come first, since an open is refused without one. The two opens differ only
  // in case and so count as two openings of one matrix; a single close therefore leaves one, which
  // the stop ends.
  ASSERT_EQ(start(0, 0, nullptr, 1), VORTA_OK);
  WORD m = 0;
  EXPECT_EQ(open(nullptr, "by ordinal", &m, 0x20, 16), VORTA_OK);
  EXPECT_EQ(open(nullptr, "BY ORDINAL", &m, 0x20, 16), VORTA_INFO_EXISTING);
  EXPECT_EQ(close(m, 1), VORTA_INFO_OTHEROPENINGS);
  EXPECT_EQ(stop(0, 0), VORTA_OK);
}

using IdentifyProc = DWORD (*)(LPSTR, WORD*);

// Asks for ordinal 2 in the module already loaded; GetModuleHandle does not load one.
IdentifyProc IdentifyEntry() {
  return reinterpret_cast<IdentifyProc>(
      GetProcAddress(GetModuleHandle("VORTA"), MAKEINTRESOURCE(2)));
}

TEST(VortaModule, IdentifiesItsVersionAs0_40WithTheDescription) {
  IdentifyProc IDENTIFYDLLVERSION = IdentifyEntry();
  ASSERT_NE(IDENTIFYDLLVERSION, nullptr);
  // The major version is in the high word and the minor in the low word, so 0.40 is 0 * 65536 + 40
  // = 40.
  EXPECT_EQ(IDENTIFYDLLVERSION(nullptr, nullptr), 40u) << "major 0, minor 40";
  char text[256];
  // The filler leaves no zero byte behind, so the string built below ends where the export wrote
  // its terminator.
  std::memset(text, '#', sizeof text);
  WORD length = 0;
  EXPECT_EQ(IDENTIFYDLLVERSION(text, &length), 40u);
  std::string description = text;
  EXPECT_EQ(length, description.size());
  // A search by rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(description.rfind("DLL version 0.40  (", 0), 0u)
      << "release 0 is a blank before the language: " << description;
  EXPECT_EQ(description.back(), ')');
  EXPECT_GT(description.size(), std::strlen("DLL version 0.40  ()")) << "the language is named";

  // A window destination that is no window drops the text; the number and
  // the length still come back.
  length = 0;
  // The value 0x1234 is below 0x10000 and must never be written through as a pointer. The length
  // was cleared first, so a match proves that this call set it.
  EXPECT_EQ(IDENTIFYDLLVERSION(reinterpret_cast<LPSTR>(uintptr_t{0x1234}), &length), 40u);
  EXPECT_EQ(length, description.size());
  EXPECT_EQ(IDENTIFYDLLVERSION(nullptr, &length), 40u);
}

}  // namespace
