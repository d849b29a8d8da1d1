/*
 * Checks how error codes are reported: QZSignalError turns a code into a box with a message from a
 * string table, the place and the code, and its variants name the place by file and line or by
 * code address. QZInitSignalError must first supply the module, the strings and the signature, so
 * tests of real codes call Init and then read the last recorded box. In a build that keeps a
 * history the same call also adds an entry to QUOREL.INI; QZAppendErrorHistory is tested on that
 * profile directly. The last test covers the separate report of bad parameters.
 */
#include "support_fixture.h"

#include "qzstrs.h"

#include <regex>
#include <string>

namespace {

using w16::testing::DebugCapture;
using w16::testing::ReadIni;

// Compared with the high byte of a code without its bit 15: 0x8D04 gives 0x0D00 and matches,
// 0x0804 gives 0x0800 and does not.
constexpr WORD kSignature = 0x0D00;
constexpr UINT kBase = IDS_ERROR_BASE;
constexpr UINT kCaption = IDS_WORKSHEET;
constexpr UINT kNoMemory = IDS_NO_MEMORY;
constexpr DWORD kTopic = 0x0D000042;

class SignalError : public SupportTest {
 protected:
  void SetUp() override {
    SupportTest::SetUp();
    // A real module, so that its file name (qzstrs.dll) is known, with the
    // texts below in its string table.
    setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
    module_ = LoadLibrary("QZSTRS");
    // In 16-bit Windows LoadLibrary reports failure with a value below 32, not only with 0.
    ASSERT_GE(static_cast<WORD>(module_), 32);
  }
  void TearDown() override {
    FreeLibrary(module_);
    SupportTest::TearDown();
  }
  void Init() {
    // A failed ASSERT leaves only this helper, not the test that called it; the checks there would
    // then run uninitialised.
    ASSERT_TRUE(
        QZInitSignalError(module_, module_, kSignature, kCaption, kBase, kNoMemory, kTopic));
  }
  // Call this only after a box has been shown, as there is no last element in an empty list.
  const qz::testing::BoxCall& LastBox() { return qz::testing::BoxCalls().back(); }

  HINSTANCE module_;
};

TEST_F(SignalError, BeforeInitialisationItSaysSoAndGivesMinusOne) {
  DebugCapture debug;
  // Even without initialisation the caller gets a box and a debug line, but the result is -1 and
  // not the code.
  EXPECT_EQ(QZSignalError(HWND(), 0x8D04, nullptr, 0, 0, "here"), -1);
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  EXPECT_EQ(LastBox().caption, "MSGBOX");
  EXPECT_EQ(LastBox().text, "QZInitSignalError must be called first!");
  EXPECT_EQ(LastBox().level, 255);
  EXPECT_EQ(LastBox().style, 0u);
  EXPECT_EQ(LastBox().helpTopic, HELP_NULL);
  EXPECT_NE(debug.text().find("QZInitSignalError must be called first!"), std::string::npos);
}

TEST_F(SignalError, InitialisationRefusesZerosAndAMissingNoMemoryText) {
  // Each row spoils one argument and keeps the others valid. The last one gives an id that has no
  // string, so the no-memory text must be loaded at initialisation and not when it is needed.
  struct Case {
    HMODULE module;
    HINSTANCE strings;
    UINT caption, base, noMemory;
  } cases[] = {
      {HMODULE(), module_, kCaption, kBase, kNoMemory},
      {module_, HINSTANCE(), kCaption, kBase, kNoMemory},
      {module_, module_, 0, kBase, kNoMemory},
      {module_, module_, kCaption, 0, kNoMemory},
      {module_, module_, kCaption, kBase, 0},
      {module_, module_, kCaption, kBase, 999},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(
        QZInitSignalError(c.module, c.strings, kSignature, c.caption, c.base, c.noMemory, 0));
  EXPECT_EQ(QZSignalError(HWND(), 0x8D04, nullptr, 0, 0, "x"), -1) << "still not initialised";
  // Shutting down succeeds even though no initialisation did.
  EXPECT_TRUE(QZShutdownSignalError(module_));
}

TEST_F(SignalError, TheCodesLowByteChoosesTheMessageWhenTheSignatureMatches) {
  Init();
  struct Case {
    WORD code;
    const char* message;
  } cases[] = {
      {0x8D04, "Column out of range."},
      {0x0D04, "Column out of range."},  // bit 15 is not compared
      {0x8DFF, "Last one."},
      {0x8D05, "Out of memory."},  // a missing string gives the no-memory text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QZSignalError(HWND(7), c.code, nullptr, 0, 0, "DWPUTN"), c.code);
    char expected[128];
    // Three line ends separate message and place when there is no extra text; the file name comes
    // from the module handle.
    wsprintf(expected, "%s\n\n\nqzstrs.dll DWPUTN %04x", c.message, c.code);
    EXPECT_EQ(LastBox().text, expected);
    EXPECT_EQ(LastBox().owner, 7);
    EXPECT_EQ(LastBox().caption, "Worksheet") << "the caption id from the module's strings";
    EXPECT_EQ(LastBox().level, 255);
    EXPECT_EQ(LastBox().helpTopic, kTopic);
  }
}

TEST_F(SignalError, AnotherLibrarysCodeIsShownAsUnrecognised) {
  Init();
  DebugCapture debug;
  EXPECT_EQ(QZSignalError(HWND(), 0x0804, "row 3", 0, 0, "here"), 0x0804);
  const char* unrecognised = "/* Unrecognized signature on error 0804; expect 0d00 */";
  // The notice takes the place of the message, the extra text follows on its own line, and the
  // caller still gets the code back.
  EXPECT_EQ(LastBox().text, std::string(unrecognised) + "\nrow 3\n\n\nqzstrs.dll here 0804");
  EXPECT_NE(debug.text().find(unrecognised), std::string::npos);
}

TEST_F(SignalError, TheIconIsAlwaysTheStopSignAndButtonsGiveTheAnswer) {
  Init();
  // MB_YESNO with the question icon: the icon is replaced, task-modal added.
  qz::testing::SetBoxAnswer(7);
  EXPECT_EQ(QZSignalError(HWND(), 0x8D04, nullptr, 0, 0x0024, "x"), 7) << "IDNO";
  // 0x0024 is the buttons 4 plus the icon 0x20. The icon becomes 0x10 and the task-modal bit
  // 0x2000 is added, which makes 0x2014.
  EXPECT_EQ(LastBox().style, 0x2014u);
  // With 0 set as the answer, the box gives its default button.
  qz::testing::SetBoxAnswer(0);
  EXPECT_EQ(QZSignalError(HWND(), 0x8D04, nullptr, 0, 0x0004, "x"), 6) << "IDYES, the default";
  // 0x0030 is an icon without buttons. A plain OK box has nothing to tell, so the code is returned
  // instead of IDOK.
  EXPECT_EQ(QZSignalError(HWND(), 0x8D04, nullptr, 0, 0x0030, "x"), 0x8D04)
      << "no buttons asked for: the code";
  EXPECT_EQ(LastBox().style, 0x2010u);
}

TEST_F(SignalError, LocationsFromFileAndLineOrFromACodeAddress) {
  Init();
  // A line above 65535 shows that the number is not cut to 16 bits, which would print 4464.
  QZSignalErrorFileLine(HWND(), 0x8D04, nullptr, 0, 0, "cells.c", 70000);
  EXPECT_NE(LastBox().text.find("qzstrs.dll cells.c(70000) 8d04"), std::string::npos)
      << LastBox().text;

  LPCVOID here = QZGetCallerAddress();
  LPCVOID there = QZGetCallerAddress();
  EXPECT_NE(here, nullptr);
  EXPECT_NE(here, there) << "each call names its own return point";
  QZSignalErrorAt(HWND(), 0x8D04, nullptr, 0, 0, here);
  // The place is shown as segment and offset, four hex digits each, taken from the high and low
  // word of the logical address.
  DWORD place = QZLogicalAddress(here);
  char location[16];
  wsprintf(location, " %04x:%04x ", HIWORD(place), LOWORD(place));
  EXPECT_NE(LastBox().text.find(location), std::string::npos) << LastBox().text;
}

TEST_F(SignalError, ALongExtraTextIsCutNotOverrun) {
  Init();
  std::string extra(5000, 'e');
  QZSignalError(HWND(), 0x8D04, extra.c_str(), 0, 0, "x");
  // The limit holds for the whole box text, message included, not for the extra text alone.
  EXPECT_EQ(LastBox().text.size(), 1023u);
}

TEST_F(SignalError, ErrorsAreAppendedToTheHistoryInTheBuildThatKeepsOne) {
  Init();
  QZSignalError(HWND(), 0x8D04, "row 3", 0, 0, "DWPUTN");
  QZSignalError(HWND(), 0x8D05, nullptr, 0, 0, "DWGETN");
  std::string quorel = ReadIni("QUOREL.INI");
  // A build without a history must not even create the section.
  if constexpr (!qz::kBuild.errorHistory) {
    EXPECT_EQ(quorel.find("Error History"), std::string::npos);
    return;
  }
  // The default "(none)" tells a missing key from one that is present but empty.
  auto key = [](const char* name) {
    char value[256];
    GetPrivateProfileString("Error History", name, "(none)", value, sizeof value, "QUOREL.INI");
    return std::string(value);
  };
  // LastError holds the number of the newest entry; with no history before, numbering starts at 1.
  EXPECT_EQ(key("LastError"), "2");
  EXPECT_EQ(key("Error 1 Module"), "qzstrs.dll");
  EXPECT_EQ(key("Error 1 Code"), "8d04");
  EXPECT_EQ(key("Error 1 Location"), "DWPUTN");
  EXPECT_EQ(key("Error 1 Message"), "Column out of range.");
  EXPECT_EQ(key("Error 1 Info"), "row 3");
  EXPECT_EQ(key("Error 2 Code"), "8d05");
  EXPECT_EQ(key("Error 2 Message"), "Out of memory.");
  EXPECT_EQ(key("Error 2 Info"), "(none)") << "no extra text, no Info key";
  std::regex time(R"(\d{4}\.\d\d\.\d\d \d{1,2}\.\d\d\.\d\d)");
  EXPECT_TRUE(std::regex_match(key("Error 2 Time"), time)) << key("Error 2 Time");
  // The keys of an entry in their order.
  size_t module = quorel.find("Error 1 Module"), code = quorel.find("Error 1 Code"),
         info = quorel.find("Error 1 Info"), at = quorel.find("Error 1 Time");
  EXPECT_TRUE(module < code && code < info && info < at);
}

TEST_F(SignalError, HistoryContinuesFromTheLastEntryNumber) {
  // Only the counter is there, no entry 41, so the next number must come from LastError plus one
  // and not from counting entries.
  w16::testing::WriteIni("QUOREL.INI", w16::testing::CrLf({"[Error History]", "LastError=41"}));
  // The history can be written without Init, as the caller hands over every text itself.
  EXPECT_TRUE(QZAppendErrorHistory(0x0801, "INTEXA.DLL", "here", "Bad file.", nullptr));
  char value[32];
  GetPrivateProfileString("Error History", "LastError", "", value, sizeof value, "QUOREL.INI");
  EXPECT_STREQ(value, "42");
  GetPrivateProfileString("Error History", "Error 42 Module", "", value, sizeof value,
                          "QUOREL.INI");
  EXPECT_STREQ(value, "INTEXA.DLL");
}

TEST_F(SignalError, TextsOverSeveralLinesAreKeptOnOneLineInTheHistory) {
  QZAppendErrorHistory(0x0801, "INTEXA.DLL", "here", "Bad file.\r\nCheck it.", "line 1\nline 2");
  char value[64];
  GetPrivateProfileString("Error History", "Error 1 Message", "(none)", value, sizeof value,
                          "QUOREL.INI");
  // A profile value ends at its line end, so each such character becomes a space: the pair \r\n
  // gives two, a lone \n one.
  EXPECT_STREQ(value, "Bad file.  Check it.");
  GetPrivateProfileString("Error History", "Error 1 Info", "(none)", value, sizeof value,
                          "QUOREL.INI");
  EXPECT_STREQ(value, "line 1 line 2");
}

TEST(BadParameters, ReportsTheFunctionInTheLibrarysBox) {
  // There is no fixture here, so the test resets the module itself, first so that exactly one box
  // is counted and at the end to leave nothing behind.
  qz::testing::ResetModuleState();
  EXPECT_EQ(QZReportBadParameters("EvaluateSymbol"), 1) << "IDOK";
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  const auto& box = qz::testing::BoxCalls()[0];
  EXPECT_FALSE(box.system);
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.caption, "MSGBOX");
  EXPECT_EQ(box.level, 255);
  EXPECT_EQ(box.style, 0u);
  EXPECT_EQ(box.helpTopic, HELP_NULL);
  EXPECT_EQ(box.text, "BAD PARAMETER(S) PASSED TO EvaluateSymbol");
  qz::testing::ResetModuleState();
}

}  // namespace
