// Choosing the display when a program starts, through the test program
// tests/entry/entryprobe (its WinMain returns 7): the variables that force a
// backend or size the screen, and a host without any display.
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using w16::testing::ReadHostFile;
using w16::testing::TempDir;

struct Outcome {
  int exitCode = -1;
  std::string errors;  // what the program wrote to standard error
};

// Runs the probe with the display variables cleared, then `env` set.
Outcome Probe(const TempDir& work, const std::vector<std::pair<const char*, const char*>>& env) {
  const std::string errFile = work.path() + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    for (const char* v : {"PEXAL_DISPLAY", "PEXAL_SCREEN", "DISPLAY", "WAYLAND_DISPLAY"})
      unsetenv(v);
    for (auto& [k, v] : env) setenv(k, v, 1);
    int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(120);
    std::string prog = W16_TEST_ENTRY_PROGRAM;
    char* argv[] = {prog.data(), nullptr};
    execv(prog.c_str(), argv);
    _exit(121);
  }
  Outcome r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.exitCode = WEXITSTATUS(status);
  r.errors = ReadHostFile(errFile);
  return r;
}

class DisplayStartTest : public w16::testing::KernelTest {
 protected:
  TempDir work_;
};

TEST_F(DisplayStartTest, WithoutAnyDisplayTheProgramSaysHowToRunHeadlessAndEnds) {
  Outcome r = Probe(work_, {});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.errors, "No display is available; set PEXAL_DISPLAY=headless to run without one.\n");
}

TEST_F(DisplayStartTest, ForcedBackendsAndScreenSizes) {
  struct Case {
    const char* display;
    const char* screen;
    int exitCode;
    const char* errorPart;  // in standard error; "" for nothing written
  };
  const Case cases[] = {
      {"headless", nullptr, 7, ""},
      {"headless", "800x600", 7, ""},
      {"headless", "100x100", 7, "PEXAL_SCREEN=100x100 is not WxH"},
      {"headless", "wide", 7, "the screen is 1024x768"},
      {"vga", nullptr, 1, "PEXAL_DISPLAY=vga is neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display) + " " + (c.screen ? c.screen : "-"));
    std::vector<std::pair<const char*, const char*>> env = {{"PEXAL_DISPLAY", c.display}};
    if (c.screen) env.emplace_back("PEXAL_SCREEN", c.screen);
    Outcome r = Probe(work_, env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (*c.errorPart)
      EXPECT_NE(r.errors.find(c.errorPart), std::string::npos) << r.errors;
    else
      EXPECT_EQ(r.errors, "");
  }
}

}  // namespace
