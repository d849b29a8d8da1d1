// The version export: the version word of the module's file and its
// one-line description.
#include "version.h"

#include <vorta.h>
#include <ver.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace vorta {

FileVersion ReadOwnVersion() {
  // Read from the module's file, as any other file's version would be.
  FileVersion none;
  HMODULE self = GetModuleHandle("VORTA");
  char file[260];
  if (!self || GetModuleFileName(self, file, sizeof file) <= 0) return none;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(file, &handle);
  if (size == 0 || size >= 0xFFFF) return none;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
  if (!block || !GetFileVersionInfo(file, handle, size, block.get())) return none;

  FileVersion v;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.get(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return none;
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  v.major = HIWORD(fixed.dwFileVersionMS);
  v.minor = LOWORD(fixed.dwFileVersionMS);
  v.release = HIWORD(fixed.dwFileVersionLS);
  // No translation block leaves the language empty.
  if (VerQueryValue(block.get(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    DWORD translation;
    std::memcpy(&translation, value, sizeof translation);
    VerLanguageName(LOWORD(translation), v.language, sizeof v.language);
  }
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
