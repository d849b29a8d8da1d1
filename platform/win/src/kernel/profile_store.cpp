/*
 * Loads and saves whole profile files and keeps parsed documents in a cache keyed by host path.
 * Each entry carries a stamp of size, modification time, inode and device; Load compares it with
 * the file on every call, so a change made by another program leads to a new read. Save replaces
 * the file through a temporary one and then caches what it wrote.
 */
#include "kernel/profile_store.h"

#include <w16/diag.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w16::ini {
namespace {

// Far beyond any real profile file; a bigger one is not read into memory.
constexpr int64_t kMaxFileSize = 16 << 20;
// Files kept parsed; the system uses a handful.
constexpr size_t kMaxCached = 64;

// One write may take only part of the data, so the loop goes on with the rest, and it retries when
// a signal interrupts the call.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

ProfileStore& ProfileStore::Instance() {
  static ProfileStore store;
  return store;
}

bool ProfileStore::StampOf(const std::string& hostPath, Stamp* stamp) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp->size = int64_t(st.st_size);
  stamp->mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp->inode = uint64_t(st.st_ino);
  stamp->device = uint64_t(st.st_dev);
  return true;
}

void ProfileStore::Remember(const std::string& hostPath, Entry entry) {
  // A full cache is emptied as a whole before a new path goes in; documents that callers still
  // hold live on through their shared_ptr.
  if (cache_.size() >= kMaxCached && !cache_.contains(hostPath)) cache_.clear();
  cache_[hostPath] = std::move(entry);
}

// The result is never null: a file that is missing, too big or cannot be opened gives the shared
// empty document.
std::shared_ptr<const Document> ProfileStore::Load(const std::string& hostPath) {
  static const auto kEmpty = std::make_shared<const Document>();
  Stamp stamp;
  if (!StampOf(hostPath, &stamp)) {
    cache_.erase(hostPath);
    return kEmpty;
  }
  if (auto it = cache_.find(hostPath); it != cache_.end() && it->second.stamp == stamp) {
    return it->second.doc;
  }
  if (stamp.size > kMaxFileSize) {
    Log("profile file %s is too big to read (%lld bytes)", hostPath.c_str(),
        static_cast<long long>(stamp.size));
    return kEmpty;
  }
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kEmpty;
  std::string text;
  text.resize(size_t(stamp.size));
  size_t got = 0;
  // Read what is there, even when the file changed size since it was looked at.
  for (;;) {
    // A full buffer grows so that one more read can report the end. A file of 100 bytes fills the
    // buffer, which grows to 4196; the next read returns 0 and the text is cut back to 100.
    if (got == text.size()) {
      if (text.size() >= size_t(kMaxFileSize)) break;
      text.resize(text.size() + 4096);
    }
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  // The stamp of what was actually read: a change after this is seen next time.
  struct stat st;
  bool stamped = ::fstat(fd, &st) == 0;
  ::close(fd);
  text.resize(got);
  auto doc = std::make_shared<const Document>(Document::Parse(text));
  if (stamped) {
    stamp.size = int64_t(st.st_size);
    stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = uint64_t(st.st_ino);
    stamp.device = uint64_t(st.st_dev);
    // If the size differs from the bytes read, the file was changing meanwhile; the text is
    // returned but not cached under a stamp that does not fit it.
    if (stamp.size == int64_t(got)) Remember(hostPath, Entry{stamp, doc});
  }
  return doc;
}

bool ProfileStore::Save(const std::string& hostPath, const Document& doc) {
  size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
  std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  // The temporary file is in the target's own folder because rename cannot cross file systems. The
  // rename swaps the file in one step, so a reader sees the old text or the new one, not a part.
  std::string temp = dir + "/." + base + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Log("cannot save profile file %s: %s", hostPath.c_str(), std::strerror(errno));
    return false;
  }
  struct stat old;
  // mkostemp creates the file with mode 0600, so the old file's permissions are carried over, or
  // 0644 is set for a new one.
  mode_t mode = ::stat(hostPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, doc.Serialize());
  // close stands first so that it runs even after a failed write; its own error also counts, since
  // some file systems report a write failure only then.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), hostPath.c_str()) == 0) {
    Stamp stamp;
    // The stamp is taken after the rename, from the file now in place, so the next Load can use
    // the entry without reading.
    if (StampOf(hostPath, &stamp)) {
      Remember(hostPath, Entry{stamp, std::make_shared<const Document>(doc)});
    } else {
      cache_.erase(hostPath);
    }
    return true;
  }
  Log("cannot save profile file %s: %s", hostPath.c_str(), std::strerror(errno));
  ::unlink(temp.c_str());
  return false;
}

}  // namespace w16::ini
