// The main of every test program. Before any test runs it gives the process
// its test C: drive and puts the test-only modules on the module path, and
// before each test it puts that module path back, so a test program run
// whole in one process sees the same platform as one test run alone: the
// kernel reads its drive table once per process (a test that reached the
// kernel first would otherwise fix C: to the user's own), and a test that
// narrows the module search would hide the program folder from the rest.
#include <gtest/gtest.h>

#include <w16/testing.h>

#include <cstdlib>
#include <string>

namespace {

std::string g_modulePath;
bool g_hasModulePath = false;

class TestPlatformEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    w16::testing::UseProcessCDrive();
#ifdef W16_TEST_MODULE_FOLDER
    w16::testing::AddModuleFolder(W16_TEST_MODULE_FOLDER);
#endif
    if (const char* path = std::getenv("PEXAL_MODULE_PATH")) {
      g_modulePath = path;
      g_hasModulePath = true;
    }
  }
};

class ModulePathReset : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    if (g_hasModulePath)
      setenv("PEXAL_MODULE_PATH", g_modulePath.c_str(), 1);
    else
      unsetenv("PEXAL_MODULE_PATH");
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TestPlatformEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModulePathReset);
  return RUN_ALL_TESTS();
}
