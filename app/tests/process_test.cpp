// The real program, started headless on a fresh C: drive.
#include "pexal_fixture.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(ProgramProcess, KeepsRunningUntilStopped) {
  const std::filesystem::path program = PEXAL_PROGRAM;
  if (!std::filesystem::exists(program.parent_path() / "printout.dll"))
    GTEST_SKIP() << "printout.dll is not built yet: the program stops at its version check";
  w16::testing::TempDir drive;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("PEXAL_DISPLAY", "headless", 1);
    setenv("PEXAL_C_DRIVE", drive.path().c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still running";
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
}

}  // namespace
