#include "kernel/dos_folder_cache.h"

#include "kernel/dos_chars.h"

#include <w16/dos.h>

#include <dirent.h>
#include <sys/stat.h>

namespace w16::dos {
namespace {

// A folder changed within this many seconds of being read may change again
// without its time moving (file systems keep coarse times, FAT two seconds),
// so its listing is not reused.
constexpr time_t kSettleSeconds = 3;

// Keeps the cache small; past this many folders it starts afresh.
constexpr size_t kMaxFolders = 512;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string UpperName(std::string_view dos) {
  std::string up(dos);
  for (char& c : up) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return up;
}

}  // namespace

FolderCache& FolderCache::Get() {
  static FolderCache cache;
  return cache;
}

bool FolderCache::Read(const std::string& folder, Listing& out) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return false;
  struct stat st;
  if (fstat(dirfd(dir), &st) != 0) {
    closedir(dir);
    return false;
  }
  out.dev = st.st_dev;
  out.ino = st.st_ino;
  out.mtime = st.st_mtim;
  out.byUpperName.clear();
  while (const dirent* e = readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    std::string dos = FromUtf8(name);
    if (ToUtf8(dos) != name) continue;  // no Windows-1252 form
    Match& m = out.byUpperName[UpperName(dos)];
    if (m.name.empty() || name < m.name) m = {std::string(name), e->d_type == DT_DIR};
  }
  closedir(dir);
  return true;
}

FolderCache::Match FolderCache::FindNoCase(const std::string& folder, std::string_view dosName) {
  struct stat st;
  if (stat(folder.empty() ? "/" : folder.c_str(), &st) != 0) return {};
  auto it = folders_.find(folder);
  bool fresh = it != folders_.end() && it->second.dev == st.st_dev &&
               it->second.ino == st.st_ino && SameTime(it->second.mtime, st.st_mtim);
  if (!fresh) {
    Listing listing;
    if (!Read(folder, listing)) return {};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bool settled = now.tv_sec - listing.mtime.tv_sec >= kSettleSeconds;
    if (!settled) {
      auto m = listing.byUpperName.find(UpperName(dosName));
      if (it != folders_.end()) folders_.erase(it);
      return m == listing.byUpperName.end() ? Match{} : m->second;
    }
    if (folders_.size() >= kMaxFolders) folders_.clear();
    it = folders_.insert_or_assign(folder, std::move(listing)).first;
  }
  auto m = it->second.byUpperName.find(UpperName(dosName));
  return m == it->second.byUpperName.end() ? Match{} : m->second;
}

}  // namespace w16::dos
