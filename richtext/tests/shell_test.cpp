// The library shell: the set-up pair, the memory checker's messages, the
// version, and the whole export table.
#include "texlo_fixture.h"

#include <testing_seams.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the library's set-up count, where the memory checker's messages go, the version text and
// the export table. The set-up test calls the linked functions directly, while the others load
// RTF.DLL and fetch each export by name through Load and then Proc. Every test starts from a reset
// font cache, and teardown undoes leftover set-ups before it frees the module.
class Shell : public TexloTest {
 protected:
  void SetUp() override {
    TexloTest::SetUp();
    texlo::testing::ResetFontCache();
  }
  void TearDown() override {
    // SHUTDOWNRTF answers 1 while a set-up is outstanding and 0 once none is left, so this drains
    // whatever a test that stopped at a failed assertion left behind.
    while (SHUTDOWNRTF()) {
    }
    if (module_) FreeLibrary(module_);
    TexloTest::TearDown();
  }
  // Must run before Proc, which looks names up in the handle stored here; teardown frees that
  // handle.
  HINSTANCE Load() { return module_ = LoadLibrary("RTF.DLL"); }
  template <typename F>
  F Proc(const char* name) {
    // The cast takes the caller's signature on trust: an F that does not match the export still
    // compiles.
    return reinterpret_cast<F>(GetProcAddress(module_, name));
  }
  HINSTANCE module_ = HINSTANCE();
};

TEST_F(Shell, TheSetUpPairCountsUsesAndKeepsACacheLevel) {
  using namespace texlo::testing;
  EXPECT_EQ(SHUTDOWNRTF(), 0) << "without INITRTF nothing happens";
  EXPECT_EQ(FontCacheLevels(), 0);
  // The cache still works level by level.
  EXPECT_EQ(RTFINITFONTCACHE(), 0);
  EXPECT_EQ(FontCacheLevels(), 1);
  // Gives back the level just taken; left in place, it would make the count after the two INITRTF
  // calls 3 instead of 2.
  EXPECT_EQ(RTFTERMFONTCACHE(), 0);

  EXPECT_EQ(INITRTF(0), 1);
  // A different argument gets the same answer, and the call still adds a level of its own.
  EXPECT_EQ(INITRTF(7), 1);
  EXPECT_EQ(FontCacheLevels(), 2);
  RTFTextState ts;
  RTFRESETTEXTSTATE(&ts);
  RTFTextStyles st;
  HDC dc = CreateCompatibleDC(HDC());
  RTFExtentMetrics m;
  // The plain "a" and the bold "b" need a font each, hence the 2 cached fonts expected below,
  // counted after the DC is gone.
  RTFGETEXTENTMETRICSEX(dc, HDC(), "a{\\b b}", &ts, 0, &m);
  DeleteDC(dc);
  EXPECT_EQ(CachedFonts(), 2);
  EXPECT_EQ(RTFGETTEXTSTYLES("x", &ts, 0, &st), 0);
  EXPECT_EQ(SHUTDOWNRTF(), 1);
  EXPECT_EQ(FontCacheLevels(), 1);
  EXPECT_EQ(CachedFonts(), 2) << "the first shutdown keeps the cache";
  EXPECT_EQ(SHUTDOWNRTF(), 1);
  EXPECT_EQ(FontCacheLevels(), 0);
  EXPECT_EQ(CachedFonts(), 0) << "the last one deletes the fonts";
  // Two set-ups allow two shutdowns; a third finds the count at zero and leaves it there.
  EXPECT_EQ(SHUTDOWNRTF(), 0);
}

// While the library is set up, the memory checker's messages are its
// diagnostics; afterwards they go where they went before.
TEST_F(Shell, TheMemoryCheckersMessagesBecomeDiagnostics) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  ASSERT_TRUE(Load());
  auto init = Proc<short (*)(short)>("INITRTF");
  auto shutdown = Proc<short (*)()>("SHUTDOWNRTF");
  ASSERT_TRUE(init && shutdown);
  // The address of a local variable was never handed out by the memory checker, so freeing it must
  // be reported as an unknown pointer.
  int bogus = 0;
  {
    w16::testing::DebugCapture debug;
    EXPECT_EQ(init(0), 1);
    MCGLOBALFREEPTR(&bogus, "here.c", 7);
    // The whole list is compared, so exactly one line may appear: the library's "RTF/MC: " prefix,
    // then the checker's own text with the file and line passed in.
    EXPECT_EQ(debug.lines(),
              std::vector<std::string>{"RTF/MC: MC: free of unknown pointer at here.c(7)"});
  }
  EXPECT_EQ(shutdown(), 1);
  w16::testing::DebugCapture debug;
  MCGLOBALFREEPTR(&bogus, "here.c", 8);
  // Only the absence of the library's prefix is required; where the message goes instead is left
  // open.
  EXPECT_EQ(debug.text().find("RTF/MC"), std::string::npos);
}

TEST_F(Shell, TheVersionDescribesTheModulesOwnFile) {
  ASSERT_TRUE(Load());
  auto identify = Proc<DWORD (*)(LPSTR, WORD*)>("IDENTIFYDLLVERSION");
  ASSERT_TRUE(identify);
  char text[128] = "";
  // A marker value, so that the later comparison shows the call really wrote the second argument.
  WORD result = 0xEEEE;
  EXPECT_EQ(identify(text, &result), 0u) << "no version resource: version 0.00";
  const std::string expected = "Custom Control DLL version 0.00";
  EXPECT_EQ(std::string(text).substr(0, expected.size()), expected) << text;
  EXPECT_NE(result, 0xEEEE);
  char again[128] = "";
  EXPECT_EQ(identify(again, nullptr), 0u);
  EXPECT_STREQ(again, text) << "a null second argument still fills the buffer";
  // After the last shutdown the instance is forgotten; the module's own
  // file is described still.
  Proc<short (*)(short)>("INITRTF")(0);
  Proc<short (*)()>("SHUTDOWNRTF")();
  char after[128] = "";
  identify(after, nullptr);
  EXPECT_STREQ(after, text);
}

TEST_F(Shell, TheModuleExportsItsNinetyThreeNamesAtTheirOrdinals) {
  ASSERT_TRUE(Load());
  const char* const names[] = {
      "WEP", "IDENTIFYDLLVERSION", "RTFINITREADSTATE", "RTFTHISCHAR", "RTFGETCHAR",
      "RTFUNGETCHAR", "RTFDISCARDRESTOFBLOCK", "RTFDEFREADPROC", "RTFREAD", "RTFNILCALLBACK",
      "RTFVALIDATETEXT", "RTFINITWRITESTATE", "RTFPUTSTRING", "RTFPUTCHAR", "RTFPUTINT",
      "RTFPUTNUMERIC", "RTFPUTCOMMAND", "RTFWRITE", "RTFWRITESTRING", "RTFDEFWRITEPROC",
      "RTFWRITEFORMALSTRING", "_RTFREADANDWRITE", "RTFREADANDWRITE", "RTFREWRITESTRING",
      "RTFREWRITEALLCALLBACK", "RTFREWRITECHARSCALLBACK", "RTFCOUNTCHARSCALLBACK",
      "RTFEXCLUDECMDCALLBACK", "_RTFSELECTIVEREADANDWRITE", "RTFSELECTIVEREADANDWRITE",
      "RTFSELECTIVEREWRITE", "RTFEXCLUSIVESELECTIVEREWRITE", "_RTFSELECTIVEINSERTREWRITE",
      "RTFSELECTIVEINSERTREWRITE", "RTFINSERTPLAINTEXT", "RTFINSERTRTFTEXT", "RTFSTRLEN",
      "PLAINTEXTTORTF", "RTFTOPLAINTEXT", "RTFSUBSTR", "RTFPLAINTEXTSUBSTR", "RTFCLEARFONTTABLE",
      "RTFLOOKUPFONT", "RTFADDFONT", "RTFLOOKUPORADDFONT", "RTFADDFONTTOBEMERGED",
      "RTFLOOKUPFONTINDEX", "RTFWRITEFONTTABLE", "RTFCLEARCOLORTABLE", "RTFLOOKUPCOLOR",
      "RTFADDCOLOR", "RTFLOOKUPORADDCOLOR", "RTFADDCOLORTOBEMERGED", "RTFLOOKUPCOLORINDEX",
      "RTFWRITECOLORTABLE", "RTFCREATETEXTSTATE", "RTFDESTROYTEXTSTATE", "RTFRESETTEXTSTATE",
      "RTFPUSHTEXTSTATE", "RTFPOPTEXTSTATE", "RTFGETTEXTSTATECOLOR", "RTFGETTEXTSTATEFACENAME",
      "RTFGETTEXTSTATEPITCHANDFAMILY", "RTFGETTEXTSTATEITALIC", "RTFGETTEXTSTATEBOLD",
      "RTFGETTEXTSTATEUNDERLINE", "RTFGETTEXTSTATEOFFSET", "RTFGETTEXTSTATEFONTSIZE",
      "RTFGETTEXTSTATEORIENTATION", "RTFSETTEXTSTATECOLOR", "RTFSETTEXTSTATEFONT",
      "RTFSETTEXTSTATEITALIC", "RTFSETTEXTSTATEBOLD", "RTFSETTEXTSTATEUNDERLINE",
      "RTFSETTEXTSTATEOFFSET", "RTFSETTEXTSTATEFONTSIZE", "RTFSETTEXTSTATEORIENTATION",
      "RTFSETTEXTSTATECOLORTABLE", "RTFSETTEXTSTATEFONTTABLE", "HALFPITCHTOLP",
      "RTFINITEXTENTMETRICS", "RTFMAXEXTENTMETRICS", "RTFGETEXTENTMETRICSEX",
      "RTFRENDERBASELEFTALIGNEDEX", "RTFRECTEXTENT", "RTFGETEXTENTSEX", "RTFRENDEREX",
      "RTFGETTEXTSTYLES", "RTFAPPLYSCRIPT", "RTFINITFONTCACHE", "RTFTERMFONTCACHE", "INITRTF",
      "SHUTDOWNRTF"};
  // Position in the list stands for the ordinal, so a miscounted list stops the test before the
  // loop.
  ASSERT_EQ(std::size(names), 93u);
  // WEP is 1, the version 2, and the rest follow from 3 in the table's order.
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    FARPROC byName = GetProcAddress(module_, names[i]);
    // Needed beside the next check, where two failed lookups would compare equal.
    EXPECT_NE(byName, nullptr);
    // The index starts at 0 and ordinals at 1: WEP at index 0 is ordinal 1, SHUTDOWNRTF at index
    // 92 is ordinal 93.
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCE(i + 1)), byName);
  }
  int exported = 0;
  // With 1 to 93 matched above, a total of 93 means that ordinals 94 to 199 are empty.
  for (int ordinal = 1; ordinal < 200; ++ordinal)
    exported += GetProcAddress(module_, MAKEINTRESOURCE(ordinal)) != nullptr;
  EXPECT_EQ(exported, 93);
}

}  // namespace
