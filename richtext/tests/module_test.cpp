// rtf.dll as its callers load it, under both its names, and the library's
// diagnostics.
#include "texlo_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TexloModule : public TexloTest {
 protected:
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    TexloTest::TearDown();
  }
  HINSTANCE Load() {
    module_ = LoadLibrary("RTF.DLL");
    return module_;
  }
  HINSTANCE module_ = HINSTANCE();
};

// Every export by name and ordinal is walked in shell_test.cpp.
TEST_F(TexloModule, BothNamesFindTheModuleAndItReadsTexts) {
  HINSTANCE rtf = Load();
  ASSERT_TRUE(rtf);
  // The module's own name finds the same file.
  HINSTANCE texlo = LoadLibrary("TEXLO");
  EXPECT_EQ(texlo, rtf);
  if (texlo) FreeLibrary(texlo);

  // A text read through the module, its tables in a state it made.
  auto validate = reinterpret_cast<short (*)(LPCSTR, short)>(GetProcAddress(rtf, "RTFVALIDATETEXT"));
  ASSERT_NE(validate, nullptr);
  EXPECT_EQ(validate("{\\rtf1 a}", 1), 0);
  EXPECT_EQ(validate("{\\b\\rtf1 a}", 1), RTFERR_SYNTAX);
}

// Setting a colour or a font on a state without the table writes the
// developer's diagnostic when QUOREL.INI turns it on.
TEST_F(TexloModule, SettingAColorOrFontWithoutItsTableWritesADiagnostic) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  HINSTANCE rtf = Load();
  ASSERT_TRUE(rtf);
  auto setColor = reinterpret_cast<short (*)(RTFTextState*, COLORREF)>(
      GetProcAddress(rtf, "RTFSETTEXTSTATECOLOR"));
  auto setFont = reinterpret_cast<short (*)(RTFTextState*, BYTE, LPCSTR)>(
      GetProcAddress(rtf, "RTFSETTEXTSTATEFONT"));
  ASSERT_TRUE(setColor && setFont);
  RTFTextState s;
  RTFRESETTEXTSTATE(&s);
  w16::testing::DebugCapture debug;
  EXPECT_EQ(setColor(&s, 0xFF), 0);
  EXPECT_EQ(setFont(&s, 32, "Arial"), 0);
  EXPECT_EQ(s.color, 0xFFu) << "the state keeps the colour";
  EXPECT_STREQ(s.face, "Arial");
  EXPECT_EQ(s.pitchAndFamily, 32);
  EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                               "Attempt to set color before setting color table.",
                               "Attempt to set font before setting font table."}));
}

}  // namespace
