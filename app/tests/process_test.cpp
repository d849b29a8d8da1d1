// The real program, started on a fresh C: drive.
#include "pexal_fixture.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A headless program has no source of input, so its message loop would end
// at once; the program runs on the SDL display of a virtual X server.
TEST(ProgramProcess, KeepsRunningUntilStopped) {
  const std::filesystem::path program = PEXAL_PROGRAM;
  const char* xvfb = "/usr/bin/xvfb-run";
  if (!std::filesystem::exists(xvfb)) GTEST_SKIP() << "no virtual X server to run on";
  w16::testing::TempDir drive;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    setenv("PEXAL_DISPLAY", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PEXAL_C_DRIVE", drive.path().c_str(), 1);
    execl(xvfb, xvfb, "-a", program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  int status = 0;
  const pid_t ended = waitpid(pid, &status, WNOHANG);
  EXPECT_EQ(ended, 0) << "the program ended with "
                      << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  kill(-pid, SIGTERM);
  waitpid(pid, &status, 0);
}

}  // namespace
