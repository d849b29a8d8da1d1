// The profile calls of the Windows API over the profile store.
#include <w16/diag.h>
#include <w16/profile.h>

#include "kernel/profile_paths.h"
#include "kernel/profile_store.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using w16::ini::Document;
using w16::ini::ProfileStore;

// A bare name, so ProfileHostPath places it in the Windows directory.
constexpr std::string_view kWinIni = "WIN.INI";

// A value as the caller sees it: a C string ends at the first NUL.
std::string_view AsCString(std::string_view s) { return s.substr(0, s.find('\0')); }

// A caller's text for a diagnostic line, control characters shown as '?'
// so that the line stays one line.
std::string Printable(LPCSTR text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

// Cuts the text to size - 1 bytes and terminates it: "ABCDE" into 4 bytes leaves "ABC" and returns
// 3. The size check has to come first, because size_t(size) - 1 would wrap to a huge number for a
// size of 0.
int CopyOut(std::string_view text, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  size_t n = std::min(text.size(), size_t(size) - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return int(n);
}

// Key names, each NUL-terminated, and a final NUL. Names that do not fit are
// left out whole, so the list never ends in half a name; the call then
// answers size - 2 as Windows does.
int CopyNames(const std::vector<std::string_view>& names, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  size_t cap = size_t(size);
  size_t at = 0;
  bool shortened = false;
  for (std::string_view raw : names) {
    std::string_view name = AsCString(raw);
    // An empty name would write a lone NUL, which a caller walking the list takes for its end.
    if (name.empty()) continue;
    // The 2 stands for the name's own NUL and the one that closes the list. With size 8, "ab"
    // moves at to 3 and "cde" still fits, since 3 + 3 + 2 is 8; no further name would.
    if (at + name.size() + 2 > cap) {
      shortened = true;
      break;
    }
    std::memcpy(buf + at, name.data(), name.size());
    at += name.size();
    buf[at++] = '\0';
  }
  // The check above leaves at below cap, so this writes at least the closing NUL, also when there
  // are no names.
  std::memset(buf + at, 0, cap - at);
  if (shortened) return size >= 2 ? size - 2 : 0;
  return int(at);
}

// A null section yields the default, or an empty string if the key is null too; a null key lists
// the section's key names. A file name without a host path reads as an empty document, so it takes
// the same way to the default as a missing key. Exceptions end here, because the callers are
// extern "C" functions.
int GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size, std::string_view file) {
  try {
    std::string_view fallback = def ? def : "";
    if (!section) return CopyOut(key ? fallback : "", buf, size);
    auto host = w16::ini::ProfileHostPath(file);
    auto doc = host ? ProfileStore::Instance().Load(*host) : std::make_shared<const Document>();
    if (!key) return CopyNames(doc->Keys(section), buf, size);
    // The value is a view into the document; doc keeps that alive until the copy is done, even if
    // the store drops its entry.
    auto value = doc->Get(section, key);
    return CopyOut(value ? AsCString(*value) : fallback, buf, size);
  } catch (...) {
    return CopyOut("", buf, size);
  }
}

UINT GetInt(LPCSTR section, LPCSTR key, int def, std::string_view file) {
  try {
    if (!section || !key) return UINT(def);
    auto host = w16::ini::ProfileHostPath(file);
    if (!host) return UINT(def);
    auto doc = ProfileStore::Instance().Load(*host);
    auto value = doc->Get(section, key);
    if (!value) return UINT(def);
    std::string_view s = *value;
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    // At least one digit must follow the optional minus: "-" and "abc" give the default, "12abc"
    // gives 12.
    if (s.empty() || s.front() < '0' || s.front() > '9') return UINT(def);
    UINT n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') break;
      // A number too big for UINT wraps around instead of giving the default.
      n = n * 10 + UINT(c - '0');
    }
    // "-5" comes back as the unsigned value that turns into -5 when the caller casts it to a
    // signed type of the same width.
    return negative ? 0u - n : n;
  } catch (...) {
    return UINT(def);
  }
}

// Reads the whole document, changes a copy and saves it whole. The texts are checked before the
// file is touched, since Document::Set expects writable ones.
BOOL WriteString(LPCSTR section, LPCSTR key, LPCSTR value, std::string_view file) {
  try {
    if (!section) return !key && !value;  // a flush: everything is on disk already
    if (!w16::ini::IsWritableSection(section)) {
      w16::Log("profile write refused: section \"%s\"", Printable(section).c_str());
      return FALSE;
    }
    if (key && !w16::ini::IsWritableKey(key)) {
      w16::Log("profile write refused: key \"%s\" in [%s]", Printable(key).c_str(), section);
      return FALSE;
    }
    if (key && value && !w16::ini::IsWritableValue(value)) {
      w16::Log("profile write refused: a line break in the value of %s in [%s]", key, section);
      return FALSE;
    }
    auto host = w16::ini::ProfileHostPath(file);
    if (!host) return FALSE;
    ProfileStore& store = ProfileStore::Instance();
    // The loaded document is const and may be shared with the cache, so the edit works on a copy;
    // when the save fails, the cached one is unchanged.
    Document doc = *store.Load(*host);
    // A null key deletes the section, a null value deletes the key, and with both given the key is
    // set.
    bool changed = !key     ? doc.DeleteSection(section)
                   : !value ? doc.DeleteKey(section, key)
                            : doc.Set(section, key, value);
    // Deleting what is not there, or setting the same text again, succeeds without writing the
    // file.
    if (!changed) return TRUE;
    return store.Save(*host, doc) ? TRUE : FALSE;
  } catch (...) {
    return FALSE;
  }
}

// A null name becomes an empty one, for which ProfileHostPath gives nullopt: reads then answer the
// default and writes fail.
std::string_view FileName(LPCSTR file) {
  return file ? std::string_view(file) : std::string_view();
}

}  // namespace

extern "C" {

int GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                     LPSTR lpszReturnBuffer, int cbReturnBuffer) {
  return GetString(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer, cbReturnBuffer, kWinIni);
}

UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  return GetInt(lpszSection, lpszEntry, nDefault, kWinIni);
}

BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString) {
  return WriteString(lpszSection, lpszEntry, lpszString, kWinIni);
}

int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename) {
  return GetString(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer, cbReturnBuffer,
                   FileName(lpszFilename));
}

UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename) {
  return GetInt(lpszSection, lpszEntry, nDefault, FileName(lpszFilename));
}

BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                               LPCSTR lpszFilename) {
  return WriteString(lpszSection, lpszEntry, lpszString, FileName(lpszFilename));
}

UINT GetWindowsDirectory(LPSTR lpszWinPath, UINT cbWinPath) {
  std::string_view dir = w16::ini::kWindowsDirectory;
  // The directory has 10 characters, so a buffer of 10 is too small: nothing is written and 11,
  // the size needed with the NUL, is returned. A buffer of 11 is filled and 10 is returned.
  if (!lpszWinPath || cbWinPath <= dir.size()) return UINT(dir.size() + 1);
  std::memcpy(lpszWinPath, dir.data(), dir.size());
  lpszWinPath[dir.size()] = '\0';
  return UINT(dir.size());
}

}  // extern "C"
