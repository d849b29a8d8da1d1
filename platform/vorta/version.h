// The module's own version, as its version resource gives it.
#ifndef VORTA_VERSION_H
#define VORTA_VERSION_H

#include <windows.h>

namespace vorta {

struct FileVersion {
  WORD major = 0;
  WORD minor = 0;
  WORD release = 0;
  char language[40] = {};  // name of the first translation, at most 39 characters
};

// The version and language of vorta.dll's file; all zero and empty when the
// file has no usable version resource.
FileVersion ReadOwnVersion();

// "DLL version %u.%02u%c (%s)" filled from the version into text (256
// bytes); returns its length.
int DescribeVersion(const FileVersion& version, char* text);

}  // namespace vorta

// Version word (major in the high word, minor in the low word) with the
// description written to the destination: a text buffer of 256 bytes, a
// window (a value below 0x10000) or null. The description's length goes
// through length when it is not null.
extern "C" DWORD IDENTIFYDLLVERSION(LPSTR destination, WORD FAR* length);

#endif  // VORTA_VERSION_H
