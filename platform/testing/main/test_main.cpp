// The main of every test program. Before any test runs it gives the process
// its test C: drive and puts the test-only modules on the module path, so a
// test program run whole in one process sees the same platform as one test
// run alone: the kernel reads its drive table once per process, and a test
// that reached the kernel first would otherwise fix C: to the user's own.
#include <gtest/gtest.h>

#include <w16/testing.h>

#include <cstdlib>
#include <string>

namespace {

class TestPlatformEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    w16::testing::UseProcessCDrive();
#ifdef W16_TEST_MODULE_FOLDER
    w16::testing::AddModuleFolder(W16_TEST_MODULE_FOLDER);
#endif
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TestPlatformEnvironment);
  return RUN_ALL_TESTS();
}
