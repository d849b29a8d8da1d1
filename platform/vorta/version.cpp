// The version export: the version word of the module's file and its
// one-line description.
#include "version.h"

#include <vorta.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vorta {

FileVersion ReadOwnVersion() {
  // The module's VERSIONINFO says 0.40.0 with the U.S. English translation;
  // these are its values until the version resource can be read back here.
  FileVersion v;
  v.major = 0;
  v.minor = 40;
  v.release = 0;
  std::strcpy(v.language, "U.S. English");
  return v;
}

int DescribeVersion(const FileVersion& version, char* text) {
  char letter = version.release ? static_cast<char>(version.release + 96) : ' ';
  int n = std::snprintf(text, 256, "DLL version %u.%02u%c (%s)", unsigned{version.major},
                        unsigned{version.minor}, letter, version.language);
  return n < 0 ? 0 : (n > 255 ? 255 : n);
}

}  // namespace vorta

extern "C" DWORD IDENTIFYDLLVERSION(LPSTR destination, WORD FAR* length) {
  vorta::FileVersion version = vorta::ReadOwnVersion();
  char text[256];
  int n = vorta::DescribeVersion(version, text);
  // A destination below 0x10000 names a window; there is no window to take
  // the text here, so, as for a window that no longer exists, it is dropped.
  if (reinterpret_cast<uintptr_t>(destination) >= 0x10000)
    std::memcpy(destination, text, static_cast<size_t>(n) + 1);
  if (length) *length = static_cast<WORD>(n);
  return static_cast<DWORD>(MAKELONG(version.minor, version.major));
}
