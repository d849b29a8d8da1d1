// The program entry, driven through the test program tests/entry/entryprobe
// (linked with the module LINKED), which notes what WinMain was given.
#include <windows.h>
#include <w16/dos.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::ReadHostFile;
using w16::testing::SplitLines;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;

// Runs the probe as a child process, then compares its exit code and the event lines it wrote.
// Probe fills a Launch, Start forks and executes it, Wait collects the exit code and Events reads
// what the child left in work_. Events are compared after the child has been waited for, since
// until then the list may be incomplete. Runs within one test share work_, so they use different
// event file names.
struct Launch {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::string cwd;
};

// Starts the probe; returns its process id.
pid_t Start(const Launch& l) {
  pid_t pid = fork();
  if (pid == 0) {
    // Codes 120 and 121 differ from the results the tests expect, 3 and 7, so a failed chdir or
    // execv fails the comparison.
    if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) _exit(120);
    setenv("PEXAL_DISPLAY", "headless", 0);  // the probe needs no window
    for (auto& [k, v] : l.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    std::string prog = W16_TEST_ENTRY_PROGRAM;
    argv.push_back(prog.data());
    // execv wants writable pointers, so the arguments are copied; the copies must live until the
    // call.
    std::vector<std::string> args = l.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(121);
  }
  return pid;
}

// Gives the child's exit code, or -1 if waiting failed or a signal ended it.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EntryTest : public w16::testing::KernelTest {
 protected:
  std::string EventFile(const std::string& name) const { return work_.path() + "/" + name; }
  std::vector<std::string> Events(const std::string& name) const {
    return SplitLines(ReadHostFile(EventFile(name)));
  }
  Launch Probe(const std::string& events, std::vector<std::string> args = {}) const {
    return Launch{std::move(args), {{"W16TEST_EVENTS", EventFile(events)}}, work_.path()};
  }
  static std::string DosOf(const std::string& host) {
    auto dos = w16::dos::FromHost(host);
    // A path without a DOS form becomes "?", so a comparison fails instead of reading an empty
    // optional.
    return dos ? *dos : std::string("?");
  }

  TempDir work_;
};

TEST_F(EntryTest, LinkedModulesStartBeforeWinMainAndEndAfterIt) {
  EXPECT_EQ(Wait(Start(Probe("e"))), 7) << "the exit code is WinMain's result";
  std::vector<std::string> expected = {
      "LINKED LibMain with handle",
      "WinMain prev=0000 show=1 linked=5",
      "cmd=[]",
      "self export found",
      "file=[" + DosOf(W16_TEST_ENTRY_PROGRAM) + "]",
      "LINKED WEP 1",
  };
  EXPECT_EQ(Events("e"), expected);
  // The lock file outlives the program, so its presence alone does not mean that a copy is
  // running.
  EXPECT_TRUE(fs::exists(cDrive() + "/WINDOWS/ENTRYPROBE.LCK"));
}

TEST_F(EntryTest, StartupHookEndsTheProgramBeforeAnyModuleStarts) {
  Launch l = Probe("e");
  l.env.emplace_back("W16TEST_STARTUP_EXIT", "3");
  EXPECT_EQ(Wait(Start(l)), 3);
  EXPECT_EQ(Events("e"), std::vector<std::string>{"startup hook"});
}

TEST_F(EntryTest, CommandLineGivesExistingHostPathsInDosForm) {
  WriteHostFile(cDrive() + "/Sub/File.txt", "x");
  WriteHostFile(work_.path() + "/rel.txt", "x");
  struct Case {
    std::string arg;
    std::string expected;
  } cases[] = {
      {"hello", "hello"},
      {cDrive() + "/Sub/File.txt", "C:\\Sub\\File.txt"},
      {cDrive() + "/Sub/", "C:\\Sub"},
      {cDrive() + "/Sub/../Sub/File.txt", "C:\\Sub\\File.txt"},
      {"rel.txt", DosOf(work_.path()) + "\\rel.txt"},
      {"/no/such/path", "/no/such/path"},
      {"two words", "two words"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"-x", "-x"},
  };
  std::vector<std::string> args;
  std::string expected;
  for (const Case& c : cases) {
    args.push_back(c.arg);
    // The arguments are joined by single spaces without quotes, so "two words" looks like two
    // arguments in the result.
    expected += (expected.empty() ? "" : " ") + c.expected;
  }
  ASSERT_EQ(Wait(Start(Probe("e", args))), 7);
  std::vector<std::string> e = Events("e");
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[2], "cmd=[" + expected + "]");
}

TEST_F(EntryTest, SecondInstanceSeesAPreviousInstance) {
  std::string hold = work_.path() + "/hold";
  WriteHostFile(hold, "");
  Launch first = Probe("first");
  first.env.emplace_back("W16TEST_HOLD", hold);
  pid_t a = Start(first);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The second copy must start while the first is running, so this polls for "ready", for 20
  // seconds at most.
  while (ReadHostFile(EventFile("first")).find("ready") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  EXPECT_EQ(Wait(Start(Probe("second"))), 7);
  // Removing the file releases the first copy, so this has to come before the wait for it.
  fs::remove(hold);
  EXPECT_EQ(Wait(a), 7);
  EXPECT_EQ(Wait(Start(Probe("third"))), 7);

  // Cuts the second event after 17 characters, which leaves the handle and drops the show and
  // linked values.
  auto prevOf = [&](const std::string& name) {
    std::vector<std::string> e = Events(name);
    return e.size() >= 2 ? e[1].substr(0, std::string("WinMain prev=0000").size()) : "";
  };
  EXPECT_EQ(prevOf("first"), "WinMain prev=0000");
  EXPECT_EQ(prevOf("second"), "WinMain prev=FFFE") << "the first copy still runs";
  EXPECT_EQ(prevOf("third"), "WinMain prev=0000") << "the lock goes with the process";
}

}  // namespace
