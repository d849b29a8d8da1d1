// DOS paths and their host files.
//
// A DOS path is [letter ':'] ['\'] component {'\' component}, '/' standing
// for '\'. It is made absolute against the drive's current directory, "."
// and ".." are folded away, and each component is then found on the host:
// the exact name first, else the first name in byte order that equals it
// without case.
#include <w16/dos.h>

#include "kernel/dos_chars.h"
#include "kernel/dos_drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace w16::dos {
namespace {

void SetError(int* error, int value) {
  if (error) *error = value;
}

// Splits on the separators (both DOS ones, or the host's '/'), dropping empty
// pieces.
std::vector<std::string_view> Split(std::string_view s, bool host = false) {
  auto sep = [host](char c) { return host ? c == '/' : IsSeparator(c); };
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && sep(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !sep(s[i])) ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// Folds one component into the list; false for a name DOS cannot hold.
bool Push(std::vector<std::string_view>& parts, std::string_view c) {
  if (c == ".") return true;
  if (c == "..") {
    if (!parts.empty()) parts.pop_back();  // the parent of a root is the root
    return true;
  }
  // Trailing dots are not part of a DOS name ("NAME." is "NAME"); a name of
  // dots only is no name.
  while (!c.empty() && c.back() == '.') c.remove_suffix(1);
  if (c.empty()) return false;
  for (char ch : c)
    if (IsBadNameChar(static_cast<unsigned char>(ch))) return false;
  parts.push_back(c);
  return true;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0;
}

// The host name in `folder` that equals the DOS name without case, the first
// in byte order when several do; empty when none does.
std::string FindNoCase(const std::string& folder, std::string_view dosName) {
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* e = readdir(dir)) {
    size_t len = std::strlen(e->d_name);
    // A Windows-1252 character takes one to three bytes of UTF-8.
    if (len < dosName.size() || len > 3 * dosName.size()) continue;
    std::string_view name(e->d_name, len);
    if (name == "." || name == "..") continue;
    std::string asDos = FromUtf8(name);
    if (!EqualNoCase(asDos, dosName) || ToUtf8(asDos) != name) continue;
    if (best.empty() || name < best) best = name;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::optional<std::string> FullPathOn(const Drives& drives, std::string_view path, int* error) {
  SetError(error, kErrNone);
  if (path.empty()) {
    SetError(error, kErrFileNotFound);
    return std::nullopt;
  }
  if (path.size() > kMaxPath) {
    SetError(error, kErrPathNotFound);
    return std::nullopt;
  }
  char letter = drives.current();
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(UpperChar(static_cast<unsigned char>(path[0])));
    if (letter < 'A' || letter > 'Z' || !Drives::IsDrive(letter)) {
      SetError(error, kErrPathNotFound);
      return std::nullopt;
    }
    path.remove_prefix(2);
  }
  std::vector<std::string_view> parts;
  if (path.empty() || !IsSeparator(path[0])) {
    std::string_view cwd = drives.Cwd(letter);
    for (std::string_view c : Split(cwd.substr(2))) parts.push_back(c);
  }
  for (std::string_view c : Split(path)) {
    if (!Push(parts, c)) {
      SetError(error, kErrPathNotFound);
      return std::nullopt;
    }
  }
  std::string full{letter, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) full += '\\';
    full += parts[i];
    if (full.size() > kMaxPath) {
      SetError(error, kErrPathNotFound);
      return std::nullopt;
    }
  }
  return full;
}

std::optional<std::string> ToHostOn(const Drives& drives, std::string_view path, int* error) {
  auto full = FullPathOn(drives, path, error);
  if (!full) return std::nullopt;
  std::string host = drives.HostRoot((*full)[0]);
  std::vector<std::string_view> parts = Split(std::string_view(*full).substr(2));
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (parts[i].find_first_of("*?") != std::string_view::npos) {
      SetError(error, last ? kErrFileNotFound : kErrPathNotFound);
      return std::nullopt;
    }
    std::string exact = host + '/' + ToUtf8(parts[i]);
    if (Exists(exact)) {
      host = std::move(exact);
    } else if (std::string found = FindNoCase(host, parts[i]); !found.empty()) {
      host += '/';
      host += found;
    } else if (last) {
      host = std::move(exact);  // a new name keeps the case it was given
      break;
    } else {
      SetError(error, kErrPathNotFound);
      return std::nullopt;
    }
    if (!last && !IsDirectory(host)) {
      SetError(error, kErrPathNotFound);
      return std::nullopt;
    }
  }
  if (host.empty()) host = "/";
  return host;
}

std::optional<std::string> FromHostUnder(std::string_view cRoot, std::string_view hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::vector<std::string_view> parts;
  for (std::string_view c : Split(hostPath.substr(0, hostPath.find('\0')), true)) {
    if (c.find('\\') != std::string_view::npos) return std::nullopt;
    if (c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::vector<std::string_view> root;
  for (std::string_view c : Split(cRoot, true)) root.push_back(c);
  char letter = 'Z';
  size_t first = 0;
  if (!cRoot.empty() && parts.size() >= root.size() &&
      std::equal(root.begin(), root.end(), parts.begin())) {
    letter = 'C';
    first = root.size();
  }
  std::string dos{letter, ':', '\\'};
  for (size_t i = first; i < parts.size(); ++i) {
    std::string name = FromUtf8(parts[i]);
    // The DOS form must lead back to this very name.
    if (ToUtf8(name) != parts[i] || name.back() == '.') return std::nullopt;
    for (char ch : name)
      if (IsBadNameChar(static_cast<unsigned char>(ch))) return std::nullopt;
    if (i > first) dos += '\\';
    dos += name;
    if (dos.size() > kMaxPath) return std::nullopt;
  }
  return dos;
}

std::optional<std::string> FullPath(std::string_view path, int* error) {
  return FullPathOn(Drives::Get(), path, error);
}

std::optional<std::string> ToHost(std::string_view path, int* error) {
  return ToHostOn(Drives::Get(), path, error);
}

std::optional<std::string> FromHost(std::string_view hostPath) {
  return FromHostUnder(Drives::Get().CRoot(), hostPath);
}

}  // namespace w16::dos
