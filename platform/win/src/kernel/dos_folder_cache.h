// Host folders as the DOS namespace sees them: for each DOS name without
// case, the host name it stands for. Looking a name up without case means
// reading the whole folder, so listings are kept and reused while the
// folder's modification time shows that nothing in it changed.
#ifndef W16_KERNEL_DOS_FOLDER_CACHE_H
#define W16_KERNEL_DOS_FOLDER_CACHE_H

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>

namespace w16::dos {

class FolderCache {
 public:
  struct Match {
    std::string name;        // the host name; empty when there is none
    bool directory = false;  // known from the listing without a stat
  };

  static FolderCache& Get();

  // The host name in `folder` that equals the DOS name without case, the
  // first in byte order when several do.
  Match FindNoCase(const std::string& folder, std::string_view dosName);

 private:
  struct Listing {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    std::unordered_map<std::string, Match> byUpperName;  // upper-case DOS name
  };

  static bool Read(const std::string& folder, Listing& out);

  std::unordered_map<std::string, Listing> folders_;
};

}  // namespace w16::dos

#endif  // W16_KERNEL_DOS_FOLDER_CACHE_H
