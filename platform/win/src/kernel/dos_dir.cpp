// Listing a DOS folder.
#include <w16/dos.h>

#include "kernel/dos_chars.h"
#include "kernel/dos_time.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace w16::dos {

std::optional<std::vector<DirEntry>> ListDirectory(std::string_view folder,
                                                   std::string_view pattern, int* error) {
  if (error) *error = kErrNone;
  auto host = ToHost(folder, error);
  DIR* dir = host ? opendir(host->c_str()) : nullptr;
  if (!dir) {
    // Replaces whatever code ToHost set: any folder that cannot be opened is reported as path not
    // found.
    if (error) *error = kErrPathNotFound;
    return std::nullopt;
  }
  // The root becomes empty so that joining with '/' below gives "/name" and not "//name".
  std::string prefix = *host == "/" ? "" : *host;
  std::vector<DirEntry> entries;
  while (const dirent* e = readdir(dir)) {
    std::string_view hostName = e->d_name;
    if (hostName == "." || hostName == "..") continue;
    std::string name = FromUtf8(hostName);
    // Keeps only names a DOS path can lead back to. A character outside Windows-1252 turns into
    // '?' and fails the round trip, and a trailing dot would be stripped when the path is parsed.
    if (ToUtf8(name) != hostName || name.back() == '.' ||
        std::any_of(name.begin(), name.end(),
                    [](char c) { return IsBadNameChar(static_cast<unsigned char>(c)) || c == '\\'; }))
      continue;
    if (!MatchWildcard(pattern, name)) continue;
    struct stat st;
    std::string path = prefix + '/' + std::string(hostName);
    if (stat(path.c_str(), &st) != 0) continue;  // a dangling link
    DirEntry d;
    d.name = std::move(name);
    if (S_ISDIR(st.st_mode)) {
      d.attributes = kAttrDirectory;
    } else {
      d.attributes = kAttrArchive;
      // The size field holds 32 bits, so a 5 GB file shows as 0xFFFFFFFF instead of wrapping to
      // about 1 GB.
      d.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : DWORD(st.st_size);
    }
    // Reads d.name because name was moved from above.
    if (d.name[0] == '.') d.attributes |= kAttrHidden;
    if (!(st.st_mode & S_IWUSR)) d.attributes |= kAttrReadOnly;
    PackDosTime(st.st_mtime, &d.date, &d.time);
    entries.push_back(std::move(d));
  }
  closedir(dir);
  // readdir gives no fixed order; sorting by byte makes the result repeatable, with "B" before
  // "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace w16::dos
