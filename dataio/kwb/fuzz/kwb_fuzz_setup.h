// What the KWB fuzz targets share: a C: drive of their own, the worksheet
// library started, and small worksheets.
#ifndef KWB_FUZZ_SETUP_H
#define KWB_FUZZ_SETUP_H

#include <kwb.h>
#include <qz_real.h>
#include <tabrin.h>

#include <cstdlib>
#include <string>

namespace kwbfuzz {

inline const std::string& CDrive() {
  static const std::string drive = [] {
    char folder[] = "/tmp/kwbfuzzXXXXXX";
    std::string made = mkdtemp(folder) ? folder : "/tmp";
    setenv("PEXAL_C_DRIVE", made.c_str(), 1);
    LoadLibrary("TABRIN.DLL");
    INITDATAWS(HINSTANCE());
    return made;
  }();
  return drive;
}

inline HDW NewSheet() { return DWOPENWORKSHEET(nullptr, 1, DWOPENFLAGS(0, 8)); }

// The result codes a read or a save may give.
inline bool KnownResult(WORD e) {
  return e == 0 || e == KWB_PROBEYES || e == KWB_CANCELLED || (e >= 33025 && e <= 33072);
}

}  // namespace kwbfuzz

#endif  // KWB_FUZZ_SETUP_H
