/*
 * Marks a running program by a non-blocking flock on a file; the kernel drops the lock when the
 * descriptor closes, even if the process dies.
 */
#include "single_instance.h"

#include <w16/diag.h>
#include <w16/dos.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace w16 {

InstanceLock::InstanceLock(const std::string& moduleName) {
  std::string dosPath = "C:\\WINDOWS\\" + moduleName + ".LCK";
  auto host = dos::ToHost(dosPath);
  if (!host) {
    Log("cannot place the instance lock %s", dosPath.c_str());
    return;
  }
  fd_ = open(host->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Log("cannot open the instance lock %s: %s", host->c_str(), std::strerror(errno));
    return;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Only EWOULDBLOCK means another holder; any other failure is logged and the program counts as
    // the first copy.
    if (errno == EWOULDBLOCK) {
      heldElsewhere_ = true;
    } else {
      Log("cannot lock %s: %s", host->c_str(), std::strerror(errno));
    }
    close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace w16
