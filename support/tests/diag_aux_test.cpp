/*
 * Checks AUXprintf, the formatted trace call, against the diagnostic switches of the build under
 * test: one kind of build reads QUOREL.INI, another WIN.INI, and a third has no output at all. A
 * test writes the profile, resets the module so that it reads the switches afresh, traces
 * something, and then looks at the captured debug text, the recorded boxes or the recorded beeps.
 * Tests that need output skip themselves in a build without it.
 */
#include "support_fixture.h"

#include <string>

namespace {

using qz::DiagnosticSwitches;
using w16::testing::CrLf;
using w16::testing::DebugCapture;
using w16::testing::WriteIni;

constexpr DiagnosticSwitches kSwitches = qz::kBuild.diagnostics;

class AuxPrintf : public SupportTest {
 protected:
  // Turns the trace on through the build's own switches; false when the
  // build has none.
  bool SwitchOn(bool toDebugger) {
    if (kSwitches == DiagnosticSwitches::QuorelIni)
      WriteIni("QUOREL.INI", CrLf({"[Development]", "AUXprintf=1",
                                   toDebugger ? "AUXprintf.AUX=1" : "AUXprintf.AUX=0"}));
    else if (kSwitches == DiagnosticSwitches::WinIniQuiet)
      WriteIni("WIN.INI", CrLf({"[Development]", "Quiet=0", toDebugger ? "UseAUX=1" : "UseAUX=0"}));
    // The reset has to follow the write: switches already read are kept, so without it the new
    // profile would go unnoticed.
    qz::testing::ResetModuleState();
    return kSwitches != DiagnosticSwitches::None;
  }
};

TEST_F(AuxPrintf, WithoutADevelopmentSectionNothingIsShownEvenWithTheEndFlag) {
  DebugCapture debug;
  // AUX_FATAL can be passed here only because the trace is off; with the trace on it ends the
  // process, as the death test shows.
  EXPECT_EQ(AUXprintf(AUX_FATAL | AUX_BEEP | AUX_CLEAR, "trace %d", 5), 0);
  EXPECT_EQ(debug.text(), "");
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  EXPECT_TRUE(qz::testing::Beeps().empty());
}

// Which profile settings switch the trace on, build by build.
TEST_F(AuxPrintf, EachBuildReadsItsOwnSwitches) {
  struct Case {
    const char* quorel;
    const char* winIni;
    bool onInQuorelBuilds;
    bool onInWinIniBuilds;
  } cases[] = {
      {"AUXprintf=1", "Quiet=1", true, false},
      {"AUXprintf=0", "Quiet=0", false, true},
      {"AUXprintf=7", "", true, false},
      {"", "", false, false},
  };
  for (const Case& c : cases) {
    WriteIni("QUOREL.INI", CrLf({"[Development]", c.quorel}));
    WriteIni("WIN.INI", CrLf({"[Development]", c.winIni}));
    qz::testing::ResetModuleState();
    DebugCapture debug;
    AUXprintf(0, "value %d", 42);
    // Each build answers only to its own profile. In the second row a QUOREL.INI build stays
    // silent although WIN.INI says Quiet=0, while a WIN.INI build prints. The last row shows that
    // missing keys mean off in both.
    bool expected = kSwitches == DiagnosticSwitches::QuorelIni     ? c.onInQuorelBuilds
                    : kSwitches == DiagnosticSwitches::WinIniQuiet ? c.onInWinIniBuilds
                                                                   : false;
    EXPECT_EQ(debug.text(), expected ? "value 42\r\n" : "") << c.quorel << " / " << c.winIni;
  }
}

TEST_F(AuxPrintf, DestinationSwitchZeroShowsEachTraceInABox) {
  if (!SwitchOn(false)) GTEST_SKIP() << "this build has no diagnostic output";
  DebugCapture debug;
  EXPECT_EQ(AUXprintf(0, "%s at %ld", "trace", 70000L), 0);
  EXPECT_EQ(debug.text(), "");
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  const auto& box = qz::testing::BoxCalls()[0];
  EXPECT_TRUE(box.system);
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.caption, "AUXprintf");
  EXPECT_EQ(box.text, "trace at 70000");
  EXPECT_EQ(box.style, 0x0010u) << "MB_ICONHAND";
}

TEST_F(AuxPrintf, FlagsEndTheLineBeepAndClear) {
  if (!SwitchOn(true)) GTEST_SKIP() << "this build has no diagnostic output";
  DebugCapture debug;
  AUXprintf(AUX_NOENDLINE, "no end");
  EXPECT_EQ(debug.text(), "no end");
  EXPECT_TRUE(qz::testing::Beeps().empty());
  debug.clear();
  AUXprintf(AUX_BEEP | AUX_CLEAR, "after");
  std::string blank;
  for (int i = 0; i < 25; ++i) blank += "\r\n";
  // The clearing is 25 line ends written ahead of the text, and the text still gets its own line
  // end because AUX_NOENDLINE is not set.
  EXPECT_EQ(debug.text(), blank + "after\r\n");
  EXPECT_EQ(qz::testing::Beeps(), std::vector<UINT>{0});
}

TEST_F(AuxPrintf, SwitchesAreReadOnceAndKept) {
  if (kSwitches == DiagnosticSwitches::None) GTEST_SKIP();
  DebugCapture debug;
  // With no profile written yet, this call makes the module read its switches as off; the profile
  // written next comes too late.
  AUXprintf(0, "before");
  if (kSwitches == DiagnosticSwitches::QuorelIni)
    WriteIni("QUOREL.INI", CrLf({"[Development]", "AUXprintf=1"}));
  else
    WriteIni("WIN.INI", CrLf({"[Development]", "Quiet=0"}));
  AUXprintf(0, "later");
  EXPECT_EQ(debug.text(), "") << "the module keeps the switches it read first";
}

TEST_F(AuxPrintf, LongOutputIsCutAtTheBlock) {
  if (!SwitchOn(true)) GTEST_SKIP();
  std::string longText(3000, 'x');
  DebugCapture debug;
  AUXprintf(0, "%s", longText.c_str());
  // Of 3000 characters 1023 come out, and the line end is added after the cut, not lost with it.
  EXPECT_EQ(debug.text(), std::string(1023, 'x') + "\r\n");
}

TEST_F(AuxPrintf, OutOfMemoryWritesTheFormatUnformatted) {
  if (!SwitchOn(true)) GTEST_SKIP();
  DebugCapture debug;
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(AUXprintf(0, "value %d", 1), 0);
  }
  // Without memory to format in, %d appears as it stands, after a notice and with a beep that was
  // not asked for.
  EXPECT_EQ(debug.text(), "NO MEMORY in AUX(v)printf\r\nvalue %d\r\n");
  EXPECT_EQ(qz::testing::Beeps(), std::vector<UINT>{0});

  // The same failure with the box as destination: the notice becomes the caption and the raw
  // format the text.
  SwitchOn(false);
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Global);
    AUXprintf(0, "value %d", 1);
  }
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  EXPECT_EQ(qz::testing::BoxCalls()[0].caption, "NO MEMORY in AUX(v)printf");
  EXPECT_EQ(qz::testing::BoxCalls()[0].text, "value %d");
}

using AuxPrintfDeathTest = AuxPrintf;

TEST_F(AuxPrintfDeathTest, TheEndFlagEndsTheProgramAfterTheOutput) {
  if (!SwitchOn(true)) GTEST_SKIP();
  // EXPECT_DEATH runs the call in a child process and matches its error output. The order in the
  // pattern shows that the text is out before the program ends.
  EXPECT_DEATH(AUXprintf(AUX_FATAL, "last %s", "words"), "last words(.|\n)*FatalExit\\(-1\\)");
}

}  // namespace
