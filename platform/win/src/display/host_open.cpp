#include "display/host_open.h"

#include <w16/diag.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace w16::display {
namespace {

bool& Enabled() {
  static bool enabled = false;
  return enabled;
}

}  // namespace

void EnableHostOpen() { Enabled() = true; }

bool OpenOnHost(const std::string& url) {
  if (!Enabled()) {
    Log("open on the host (headless, not started): %s", url.c_str());
    return true;
  }
  // An argument vector, never a shell: the URL is one argument whatever it
  // holds. The viewer runs as a grandchild, so nothing waits for it and it
  // leaves no zombie; the child reports whether the exec started.
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv);
      char failed = 1;
      (void)!write(pipeFds[1], &failed, 1);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char failed = 0;
  ssize_t n;
  while ((n = read(pipeFds[0], &failed, 1)) < 0 && errno == EINTR) {
  }
  close(pipeFds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || n > 0) {
    Log("xdg-open cannot be started for %s", url.c_str());
    return false;
  }
  return true;
}

}  // namespace w16::display
