// Every support test gets a fresh C: drive and a module state as at load.
#ifndef QZ_SUPPORT_FIXTURE_H
#define QZ_SUPPORT_FIXTURE_H

#include <qzsupport.h>
#include <qz_testing.h>

#include <w16/testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

class SupportTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetModuleState();
  }
  void TearDown() override {
    qz::testing::ResetModuleState();
    KernelTest::TearDown();
  }
};

#endif  // QZ_SUPPORT_FIXTURE_H
