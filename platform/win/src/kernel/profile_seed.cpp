// The Windows directory as a first run finds it: the maker's shared profile
// file, empty, and a WIN.INI with the default printer and the international
// settings the system reads.
#include <w16/diag.h>
#include <w16/dos.h>
#include <w16/hooks.h>

#include "kernel/profile_document.h"
#include "kernel/profile_paths.h"
#include "kernel/profile_store.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w16 {
namespace {

constexpr const char* kWinIniText =
    "[windows]\r\n"
    "device=PDF Printer,PDFPRINT,PDF:\r\n"
    "\r\n"
    "[devices]\r\n"
    "PDF Printer=PDFPRINT,PDF:\r\n"
    "\r\n"
    "[intl]\r\n"
    "sLanguage=enu\r\n"
    "sDecimal=.\r\n"
    "sThousand=,\r\n"
    "iDate=0\r\n"
    "sDate=/\r\n"
    "iTime=0\r\n"
    "sTime=:\r\n"
    "s1159=AM\r\n"
    "s2359=PM\r\n"
    "iTLZero=0\r\n"
    "iMeasure=1\r\n";

// Anything at the path counts, not just a regular file, and a stat that fails for whatever reason
// reads as absent.
bool Exists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

}  // namespace

// Makes the directory first, since both files go into it. Each file is created only when absent,
// so settings saved in an earlier run are kept.
void SeedWindowsDirectory() {
  try {
    auto dir = dos::ToHost(ini::kWindowsDirectory);
    if (!dir) {
      Log("cannot reach the Windows directory %s", std::string(ini::kWindowsDirectory).c_str());
      return;
    }
    // EEXIST is the usual answer on later runs and not a failure.
    if (::mkdir(dir->c_str(), 0755) != 0 && errno != EEXIST) {
      Log("cannot make the Windows directory %s: %s", dir->c_str(), std::strerror(errno));
      return;
    }
    if (auto quorel = ini::ProfileHostPath("QUOREL.INI"); quorel && !Exists(*quorel)) {
      // O_EXCL covers a file that appears after the check above: the open then fails with EEXIST,
      // which is ignored, and the other file's contents stay.
      int fd = ::open(quorel->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
      } else if (errno != EEXIST) {
        Log("cannot make %s: %s", quorel->c_str(), std::strerror(errno));
      }
    }
    if (auto win = ini::ProfileHostPath("WIN.INI"); win && !Exists(*win)) {
      // Save logs its own failures, so the result is not looked at here.
      ini::ProfileStore::Instance().Save(*win, ini::Document::Parse(kWinIniText));
    }
  } catch (...) {
    Log("cannot seed the Windows directory");
  }
}

}  // namespace w16
