// formiq.dll's export table, its version, and the counted start and stop
// with the language library.
#include "formiq_fixture.h"

#include <qzsupport.h>
#include <ver.h>
#include <w16/testing/ini.h>

namespace {

using w16::testing::CrLf;
using w16::testing::WriteIni;

TEST_F(FormiqTest, TheModuleExportsEveryEntryByName) {
  // The handle is for the copy already mapped into this process. GetModuleHandle takes no
  // reference, so nothing has to be freed afterwards.
  HINSTANCE formiq = GetModuleHandle("FORMIQ");
  ASSERT_TRUE(formiq) << "formiq.dll is linked into this test";
  const char* const names[] = {
      "IDENTIFYDLLVERSION", "INITTRANSFORMS",  "SHUTDOWNTRANSFORMS", "EVOPENTFCONTEXT",
      "EVSETTFCONTEXT",     "EVRELEASETFCONTEXT", "EVCLOSETFCONTEXT", "EVINITEVAL",
      "EVSHUTDOWNEVAL",     "EVSETUPFORDW",    "EVSETUPFORSCALARS",  "EVSETTRIGUNITS",
      "EVFLAGERROR",        "EVAPPFLAGERROR",  "EVEXAMINEERROR",     "EVERRORMESSAGE",
      "EVGETERRORVALUES",   "EVSHOWERROR",     "EVGETFPERROR",       "EVSETFPERROR",
      "EVTFEDITDIALOG",     "EVQUERYSAVE",     "EVPARSEMANYSTRINGS", "EVPARSE",
      "EVGETPARSEOFFSET",   "EVSETPARSEOFFSET", "EVPARSEERRORLOC",   "EVBUILDEXPRSTR",
      "EVPRINTEXPR",        "EVCOPYNEWEXPR",   "EVGETSYMBOL",        "EVDEFINESYMBOL",
      "EVGETNEXTSYMBOL",    "EVGETSYMBOLCODE", "EVSETSYMBOLCODE",    "EVKILLSYMBOLTABLE",
      "EVCLEANUP",          "EVPRINTSYMBOLTABLE", "EVANALYSETABLE"};
  // EXPECT rather than ASSERT lets one run list each name that is absent.
  for (const char* name : names) EXPECT_TRUE(GetProcAddress(formiq, name)) << name;
  // MAKEINTRESOURCE passes the number 2 in place of a name pointer, so this pins the ordinal. A
  // caller importing by ordinal must reach the same address as one importing by name.
  EXPECT_EQ(GetProcAddress(formiq, MAKEINTRESOURCE(2)), GetProcAddress(formiq, "IDENTIFYDLLVERSION"));
}

TEST_F(FormiqTest, TheVersionIs027eOfTheModuleFile) {
  auto identify = reinterpret_cast<QZIDENTIFYPROC>(
      GetProcAddress(GetModuleHandle("FORMIQ"), "IDENTIFYDLLVERSION"));
  ASSERT_TRUE(identify);
  // The system supplies the language name, because VerLanguageName answers in the system's own
  // language and a fixed English text would fail elsewhere.
  char language[40];
  VerLanguageName(0x0409, language, sizeof language);
  char description[256] = "";
  WORD length = 0;
  EXPECT_EQ(identify(description, &length), 27u);
  EXPECT_EQ(std::string(description), std::string("FORMIQ version 0.27e (") + language + ")");
  // The reported length leaves out the terminating null.
  EXPECT_EQ(length, std::string(description).size());
  // Both outputs are optional, and the number comes back without them.
  EXPECT_EQ(identify(nullptr, nullptr), 27u);
}

TEST_F(FormiqTest, StartAndStopAreCountedAndTheWorksheetLibraryFollowsThem) {
  // The fixture's own start of the worksheet library is given back first.
  ASSERT_TRUE(SHUTDOWNDATAWS(HINSTANCE()));
  EXPECT_TRUE(INITTRANSFORMS(HINSTANCE()));
  EXPECT_TRUE(INITTRANSFORMS(HINSTANCE()));
  // The two starts are both counted, but the checks below find only one start of the worksheet
  // library behind them.
  EXPECT_EQ(formiq::State().useCount, 2);
  EXPECT_TRUE(SHUTDOWNDATAWS(HINSTANCE())) << "started once";
  EXPECT_FALSE(SHUTDOWNDATAWS(HINSTANCE())) << "and only once";
  // Puts back the start just taken, so that the last stop has one to give up.
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  EXPECT_EQ(SHUTDOWNTRANSFORMS(HINSTANCE()), 0);
  EXPECT_EQ(formiq::State().useCount, 1);
  EXPECT_EQ(SHUTDOWNTRANSFORMS(HINSTANCE()), 0);
  EXPECT_EQ(formiq::State().useCount, 0);
  EXPECT_FALSE(SHUTDOWNDATAWS(HINSTANCE())) << "the last stop stopped it";
  // A stop without a matching start still returns 0 and leaves the count alone.
  EXPECT_EQ(SHUTDOWNTRANSFORMS(HINSTANCE()), 0);
  EXPECT_EQ(formiq::State().useCount, 0) << "no count below zero";
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
}

TEST_F(FormiqTest, ShutdownClosesOnlyTheOwnersContexts) {
  // The instance value 7 is the owner number used for contexts a and c, and 8 stands for another
  // owner.
  ASSERT_TRUE(INITTRANSFORMS(HINSTANCE(WORD(7))));
  short a = 0, b = 0, c = 0;
  ASSERT_EQ(EVOPENTFCONTEXT(&a, 7, 0), 0);
  ASSERT_EQ(EVOPENTFCONTEXT(&b, 8, 0), 0);
  ASSERT_EQ(EVOPENTFCONTEXT(&c, 7, 0), 0);
  // The handle is read before the stop, so the last check does not depend on the context.
  HDW kept = Context(b).tempWorksheet;
  EXPECT_EQ(SHUTDOWNTRANSFORMS(HINSTANCE(WORD(7))), 0);
  EXPECT_FALSE(formiq::FindContext(a));
  EXPECT_TRUE(formiq::FindContext(b));
  EXPECT_FALSE(formiq::FindContext(c));
  // Clearing serves as the probe, since 0 shows that the handle is still accepted.
  EXPECT_EQ(DWCLEARWORKSHEET(kept), 0) << "the other owner's worksheet stays open";
}

TEST_F(FormiqTest, TheLanguageLibraryGivesTheTextsAfterStartAndGoesWithTheLastStop) {
  // Both files are written before the start, because the language library is expected to be loaded
  // when INITTRANSFORMS returns.
  WriteIni("WIN.INI", CrLf({"[Intl]", "sLanguage=tst"}));
  WriteIni("QUOREL.INI", "");
  ASSERT_TRUE(INITTRANSFORMS(HINSTANCE()));
  EXPECT_TRUE(GetModuleHandle("FORMIQINTL"));
  OpenSelected();
  EVFLAGERROR(EVCAT_EVALUATE, EVERR_TOOMANYCONTEXTS, nullptr);
  LPSTR category = nullptr;
  LPSTR code = nullptr;
  EVERRORMESSAGE(&category, &code, nullptr);
  EXPECT_STREQ(category, "Auswertungsfehler");
  EXPECT_STREQ(code, "Keine weiteren Transformationen.");
  // The two pointers still hold the German texts here, so the comparisons below also show that
  // both were replaced.
  EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, nullptr);
  EVERRORMESSAGE(&category, &code, nullptr);
  // Texts the language library lacks.
  EXPECT_STREQ(category, "General failure");
  EXPECT_STREQ(code, "Out of memory");
  EXPECT_EQ(SHUTDOWNTRANSFORMS(HINSTANCE()), 0);
  EXPECT_FALSE(GetModuleHandle("FORMIQINTL"));
  // With the language library unloaded, resources must come from the module itself again, or later
  // text lookups would use a dead handle.
  EXPECT_EQ(formiq::ResourceInstance(), GetModuleHandle("FORMIQ"));
}

}  // namespace
