// Each module that carries the support library has its own copy of its
// state: two modules loaded side by side, and the test program's own copy.
#include "support_fixture.h"

#include <string>

namespace {

using w16::testing::CrLf;
using w16::testing::DebugCapture;
using w16::testing::WriteIni;

class ModuleState : public SupportTest {
 protected:
  // The modules have to be two different ones, since loading the same module twice would give one
  // handle and one shared state.
  void SetUp() override {
    SupportTest::SetUp();
    setenv("PEXAL_MODULE_PATH", QZ_TEST_MODULE_DIR, 1);
    a_ = LoadLibrary("QZMODA");
    b_ = LoadLibrary("QZMODB");
    ASSERT_GE(static_cast<WORD>(a_), 32);
    ASSERT_GE(static_cast<WORD>(b_), 32);
    ASSERT_NE(a_, b_);
  }
  void TearDown() override {
    FreeLibrary(a_);
    FreeLibrary(b_);
    SupportTest::TearDown();
  }
  // F must match the exported function's real signature, because the cast from GetProcAddress
  // cannot check it.
  template <class F>
  F Proc(HINSTANCE module, const char* name) {
    auto proc = reinterpret_cast<F>(GetProcAddress(module, name));
    EXPECT_NE(proc, nullptr) << name;
    return proc;
  }
  // Asks through the module's own export and so reads that module's copy. Calling QZGetProfileFile
  // directly reads the test program's.
  std::string Profile(HINSTANCE module) {
    char buffer[300] = "";
    Proc<int (*)(LPSTR, int)>(module, "QZMGETPROFILE")(buffer, sizeof buffer);
    return buffer;
  }
  std::string Base(HINSTANCE module) {
    char buffer[300] = "";
    Proc<int (*)(LPSTR, int)>(module, "QZMGETBASE")(buffer, sizeof buffer);
    return buffer;
  }

  HINSTANCE a_, b_;
};

TEST_F(ModuleState, OneModulesProfileFileLeavesTheOthersAlone) {
  auto setA = Proc<BOOL (*)(LPCSTR)>(a_, "QZMSETPROFILE");
  ASSERT_TRUE(setA("C:\\WINDOWS\\FILTERA.INI"));
  EXPECT_EQ(Profile(a_), "C:\\WINDOWS\\FILTERA.INI");
  // Module B still has the default, WIN.INI in the Windows directory.
  EXPECT_EQ(Profile(b_), "C:\\WINDOWS\\WIN.INI");
  char own[300];
  QZGetProfileFile(own, sizeof own);
  EXPECT_STREQ(own, "C:\\WINDOWS\\WIN.INI") << "the test program's own copy";
  // Now the other way round: a change in the test program must not reach either module.
  QZSetProfileFile("C:\\WINDOWS\\MINE.INI");
  EXPECT_EQ(Profile(a_), "C:\\WINDOWS\\FILTERA.INI");
  EXPECT_EQ(Profile(b_), "C:\\WINDOWS\\WIN.INI");
}

TEST_F(ModuleState, OneModulesBaseDirectoryLeavesTheOthersAlone) {
  Proc<BOOL (*)(LPCSTR)>(b_, "QZMSETBASE")("C:\\PLUGINS");
  // The separator is added when the directory is stored, as in the test program's own copy.
  EXPECT_EQ(Base(b_), "C:\\PLUGINS\\");
  // No base directory was set in this module, so the result is empty.
  EXPECT_EQ(Base(a_), "");
}

TEST_F(ModuleState, OneModulesBoxThresholdAndHelpTopicLeaveTheOthersAlone) {
  auto levelA = Proc<int (*)(int)>(a_, "QZMSETLEVEL");
  auto levelB = Proc<int (*)(int)>(b_, "QZMSETLEVEL");
  // Returns the threshold before the change. The calls with -1 only ask, so they leave the values
  // under test alone.
  EXPECT_EQ(levelA(40), 0);
  EXPECT_EQ(levelB(-1), 0);
  EXPECT_EQ(QZSetMessageBoxLevel(-1), 0) << "the test program's own copy";
  EXPECT_EQ(levelA(-1), 40);

  // Both modules carry a build with the help state per module.
  auto topicA = Proc<DWORD (*)(DWORD)>(a_, "QZMSETTOPIC");
  auto topicB = Proc<DWORD (*)(DWORD)>(b_, "QZMSETTOPIC");
  topicA(0x0D000005);
  // B still reports 0, the value for no topic, although A has just stored one.
  EXPECT_EQ(topicB(QZ_HELP_QUERY), 0u);
  EXPECT_EQ(topicA(QZ_HELP_QUERY), 0x0D000005u);
}

TEST_F(ModuleState, EachModuleReadsAndKeepsItsOwnDiagnosticSwitches) {
  auto traceA = Proc<int (*)(LPCSTR)>(a_, "QZMTRACE");
  auto traceB = Proc<int (*)(LPCSTR)>(b_, "QZMTRACE");
  DebugCapture debug;
  traceA("a, switched off");  // A reads its switches now: off
  // The file must be written after A's first trace and before B's: each module reads its switches
  // at its first trace and then keeps them.
  WriteIni("QUOREL.INI", CrLf({"[Development]", "AUXprintf=1"}));
  traceB("b, switched on");  // B reads them only now: on
  traceA("a, still off");
  // Only B's line arrives. A's second trace stays silent although the file now switches tracing
  // on, so A did not read it again.
  EXPECT_EQ(debug.text(), "b, switched on\r\n");
}

}  // namespace
