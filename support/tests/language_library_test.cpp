// Switching a library's resources to the language library the settings name.
#include "support_fixture.h"

#include <string>

#include "qzstrs.h"

namespace {

using w16::testing::CrLf;
using w16::testing::WriteIni;

// Passed by each Load call; the missing-library test checks that it reaches the box unchanged.
constexpr DWORD kTopic = 0x0400FFFE;
constexpr UINT kIconStop = 0x0010;  // MB_ICONHAND

class LanguageLibrary : public SupportTest {
 protected:
  // The module path has to be set before LoadLibrary, because QZSTRS is looked up there. In Win16
  // a LoadLibrary result below 32 is an error code and not a handle.
  void SetUp() override {
    SupportTest::SetUp();
    setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
    own_ = LoadLibrary("QZSTRS");
    ASSERT_GE(static_cast<WORD>(own_), 32);
  }
  void TearDown() override {
    FreeLibrary(own_);
    SupportTest::TearDown();
  }
  void Settings(const std::string& winIni, const std::string& quorelIni) {
    WriteIni("WIN.INI", winIni);
    WriteIni("QUOREL.INI", quorelIni);
  }
  // own_ is also the fallback, so a result equal to own_ means no other library was taken. Only a
  // different handle is an extra load that the caller has to free.
  HINSTANCE Load() {
    return QZLoadLanguageLibrary(own_, "FormiqIntl", IDS_TRANSFORMS, IDS_NO_LANGUAGE, kTopic);
  }
  // Reason 2 is the Win16 LoadLibrary code for a file that was not found. The same reason is
  // expected for the codes refused because of their characters.
  static std::string NotFound(const std::string& file) {
    return "Could not find international language library '" + file +
           "' (reason 2.)  Resorting to U.S. English.";
  }

  HINSTANCE own_ = HINSTANCE();
};

TEST_F(LanguageLibrary, TheLibrarysOwnResourcesWhenNoOtherLanguageIsWanted) {
  struct Case {
    std::string winIni;
    std::string quorelIni;
  } cases[] = {
      {"", ""},
      {CrLf({"[Intl]", "sLanguage="}), CrLf({"[Intl]", "sLanguage="})},
      {CrLf({"[Intl]", "sLanguage=ENU"}), ""},
      {"", CrLf({"[Intl]", "sLanguage=enu"})},
      {CrLf({"[Intl]", "sLanguage=deu"}), CrLf({"[Intl]", "deu=Enu"})},
  };
  // The last case goes through the mapping: deu becomes Enu, which counts as ENU whatever its
  // case, so no library is looked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winIni + "|" + c.quorelIni);
    Settings(c.winIni, c.quorelIni);
    EXPECT_EQ(Load(), own_);
    EXPECT_TRUE(qz::testing::BoxCalls().empty());
  }
  EXPECT_EQ(GetModuleHandle("FORMIQINTL"), HMODULE()) << "nothing was loaded";
}

TEST_F(LanguageLibrary, TheLanguageIsMappedToTheCodeThatNamesTheLibrary) {
  struct Case {
    std::string winIni;
    std::string quorelIni;
  } cases[] = {
      // deu maps to tst: FORMIQINTL.TST.
      {CrLf({"[Intl]", "sLanguage=deu"}), CrLf({"[Intl]", "deu=tst"})},
      // Without a mapping the language is the code; QUOREL.INI when WIN.INI has none.
      {"", CrLf({"[Intl]", "sLanguage=tst"})},
      // Three characters at most of each.
      {CrLf({"[Intl]", "sLanguage=deutsch"}), CrLf({"[Intl]", "deu=tstx"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.winIni + "|" + c.quorelIni);
    Settings(c.winIni, c.quorelIni);
    HINSTANCE library = Load();
    ASSERT_GE(static_cast<WORD>(library), 32);
    EXPECT_NE(library, own_);
    char text[40] = "";
    // The same string id reads "Transforms" in own_, so the German text shows which module
    // answered.
    LoadString(library, IDS_TRANSFORMS, text, sizeof text);
    EXPECT_STREQ(text, "Transformationen") << "the resources come from the language library";
    EXPECT_TRUE(qz::testing::BoxCalls().empty());
    // Balances the load made in this round, so the next case starts without the language library.
    FreeLibrary(library);
  }
}

TEST_F(LanguageLibrary, AMissingLibraryIsReportedAndTheOwnResourcesAreUsed) {
  Settings(CrLf({"[Intl]", "sLanguage=fra"}), "");
  EXPECT_EQ(Load(), own_);
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  const auto& box = qz::testing::BoxCalls().back();
  EXPECT_FALSE(box.system);
  EXPECT_EQ(box.owner, 0);
  // The caption is string IDS_TRANSFORMS from own_, since no language library could supply it.
  EXPECT_EQ(box.caption, "Transforms");
  EXPECT_EQ(box.text, NotFound("FORMIQINTL.FRA"));
  EXPECT_EQ(box.level, 0x01FF);
  EXPECT_EQ(box.style, kIconStop);
  EXPECT_EQ(box.helpTopic, kTopic);
}

TEST_F(LanguageLibrary, ACodeThatIsNotLettersAndDigitsIsNeverLoaded) {
  // Each code would otherwise make a path of the library's file name.
  struct Case {
    const char* code;
    // The expected name holds the code cut to three characters and in capitals: "..\x" leaves
    // "..\" after the dot. The quoted case ends up empty, because profile reads strip a pair of
    // enclosing quotes.
    const char* file;
  } cases[] = {
      {"..\\x", "FORMIQINTL...\\"}, {"t/t", "FORMIQINTL.T/T"}, {"t:", "FORMIQINTL.T:"},
      {"t.t", "FORMIQINTL.T.T"},    {"t*", "FORMIQINTL.T*"},   {"\"\"", "FORMIQINTL."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each round expects exactly one box, so the calls recorded in the round before must be gone.
    qz::testing::ResetModuleState();
    std::string mapping = std::string("deu=") + c.code;
    Settings(CrLf({"[Intl]", "sLanguage=deu"}), CrLf({"[Intl]", mapping.c_str()}));
    EXPECT_EQ(Load(), own_);
    ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
    EXPECT_EQ(qz::testing::BoxCalls().back().text, NotFound(c.file));
  }
  EXPECT_EQ(GetModuleHandle("FORMIQINTL"), HMODULE());
}

}  // namespace
