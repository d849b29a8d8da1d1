// The in-process test support of the platform.
#ifndef W16_TESTING_H
#define W16_TESTING_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace w16::testing {

// A folder that exists for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Base fixture for tests of the kernel layer: every test gets a fresh C:
// drive: the process's test C: folder (PEXAL_C_DRIVE), emptied before and
// after each test. CTest runs each test in its own process, so the
// platform's state starts fresh too.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The host folder that is drive C:.
  const std::string& cDrive() const { return cdrive_->path(); }

 private:
  TempDir* cdrive_ = nullptr;
};

// Gives the process its test C: drive (PEXAL_C_DRIVE), one temporary folder
// shared by every test of the program and removed when the process that
// made it ends. The test main calls it before any test runs.
void UseProcessCDrive();
// Appends a host folder to PEXAL_MODULE_PATH unless it is listed already.
void AddModuleFolder(const std::string& folder);

// Writes a host file (test set-up only).
void WriteHostFile(const std::string& path, const std::string& content);
// Reads a host file; empty when it does not exist.
std::string ReadHostFile(const std::string& path);
// The lines of a text, without their '\n'; a last line without one counts.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace w16::testing

#endif  // W16_TESTING_H
