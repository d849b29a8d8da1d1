// rtf.dll as its callers load it: every export by name and by its fixed
// ordinal, and the library's diagnostics.
#include "texlo_fixture.h"

#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Export {
  const char* name;
  int ordinal;
};

const Export kExports[] = {
    {"WEP", 1},
    {"RTFINITREADSTATE", 3},
    {"RTFTHISCHAR", 4},
    {"RTFGETCHAR", 5},
    {"RTFUNGETCHAR", 6},
    {"RTFDISCARDRESTOFBLOCK", 7},
    {"RTFDEFREADPROC", 8},
    {"RTFREAD", 9},
    {"RTFNILCALLBACK", 10},
    {"RTFVALIDATETEXT", 11},
    {"RTFINITWRITESTATE", 12},
    {"RTFPUTSTRING", 13},
    {"RTFPUTCHAR", 14},
    {"RTFPUTINT", 15},
    {"RTFPUTNUMERIC", 16},
    {"RTFPUTCOMMAND", 17},
    {"RTFWRITE", 18},
    {"RTFWRITESTRING", 19},
    {"RTFDEFWRITEPROC", 20},
    {"RTFWRITEFORMALSTRING", 21},
    {"_RTFREADANDWRITE", 22},
    {"RTFREADANDWRITE", 23},
    {"RTFREWRITESTRING", 24},
    {"RTFREWRITEALLCALLBACK", 25},
    {"RTFREWRITECHARSCALLBACK", 26},
    {"RTFCOUNTCHARSCALLBACK", 27},
    {"RTFEXCLUDECMDCALLBACK", 28},
    {"_RTFSELECTIVEREADANDWRITE", 29},
    {"RTFSELECTIVEREADANDWRITE", 30},
    {"RTFSELECTIVEREWRITE", 31},
    {"RTFEXCLUSIVESELECTIVEREWRITE", 32},
    {"_RTFSELECTIVEINSERTREWRITE", 33},
    {"RTFSELECTIVEINSERTREWRITE", 34},
    {"RTFINSERTPLAINTEXT", 35},
    {"RTFINSERTRTFTEXT", 36},
    {"RTFSTRLEN", 37},
    {"PLAINTEXTTORTF", 38},
    {"RTFTOPLAINTEXT", 39},
    {"RTFSUBSTR", 40},
    {"RTFPLAINTEXTSUBSTR", 41},
    {"RTFCLEARFONTTABLE", 42},
    {"RTFLOOKUPFONT", 43},
    {"RTFADDFONT", 44},
    {"RTFLOOKUPORADDFONT", 45},
    {"RTFADDFONTTOBEMERGED", 46},
    {"RTFLOOKUPFONTINDEX", 47},
    {"RTFWRITEFONTTABLE", 48},
    {"RTFCLEARCOLORTABLE", 49},
    {"RTFLOOKUPCOLOR", 50},
    {"RTFADDCOLOR", 51},
    {"RTFLOOKUPORADDCOLOR", 52},
    {"RTFADDCOLORTOBEMERGED", 53},
    {"RTFLOOKUPCOLORINDEX", 54},
    {"RTFWRITECOLORTABLE", 55},
    {"RTFCREATETEXTSTATE", 56},
    {"RTFDESTROYTEXTSTATE", 57},
    {"RTFRESETTEXTSTATE", 58},
    {"RTFPUSHTEXTSTATE", 59},
    {"RTFPOPTEXTSTATE", 60},
    {"RTFGETTEXTSTATECOLOR", 61},
    {"RTFGETTEXTSTATEFACENAME", 62},
    {"RTFGETTEXTSTATEPITCHANDFAMILY", 63},
    {"RTFGETTEXTSTATEITALIC", 64},
    {"RTFGETTEXTSTATEBOLD", 65},
    {"RTFGETTEXTSTATEUNDERLINE", 66},
    {"RTFGETTEXTSTATEOFFSET", 67},
    {"RTFGETTEXTSTATEFONTSIZE", 68},
    {"RTFGETTEXTSTATEORIENTATION", 69},
    {"RTFSETTEXTSTATECOLOR", 70},
    {"RTFSETTEXTSTATEFONT", 71},
    {"RTFSETTEXTSTATEITALIC", 72},
    {"RTFSETTEXTSTATEBOLD", 73},
    {"RTFSETTEXTSTATEUNDERLINE", 74},
    {"RTFSETTEXTSTATEOFFSET", 75},
    {"RTFSETTEXTSTATEFONTSIZE", 76},
    {"RTFSETTEXTSTATEORIENTATION", 77},
    {"RTFSETTEXTSTATECOLORTABLE", 78},
    {"RTFSETTEXTSTATEFONTTABLE", 79},
};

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

TEST_F(TexloModule, EveryExportIsFoundByNameAndByItsOrdinal) {
  HINSTANCE rtf = Load();
  ASSERT_TRUE(rtf);
  for (const Export& e : kExports) {
    SCOPED_TRACE(e.name);
    FARPROC byName = GetProcAddress(rtf, e.name);
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(GetProcAddress(rtf, MAKEINTRESOURCE(e.ordinal)), byName);
  }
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
