// Transform files: a signature line with the trig units, then the text.
#ifndef FORMIQ_XFM_H
#define FORMIQ_XFM_H

#include "formiq_internal.h"

#include <cstddef>
#include <string>
#include <vector>

namespace formiq {

constexpr size_t kLargestTransformFile = 65535;

// What the bytes of a file say: 0 with the units and where the text
// starts, or 33823 (too large) or 33831 (no accepted signature).
struct XfmHeader {
  WORD code = 0;
  WORD units = EVTRIG_DEGREES;
  size_t textStart = 0;
};
XfmHeader ReadXfmHeader(const BYTE* data, size_t size, const std::vector<std::string>& signatures);
// The accepted signatures, from the library's text (read once).
const std::vector<std::string>& AcceptedSignatures();
// Lone CRs and LFs become CR LF, as the edit box keeps them.
std::string WithCrLf(const char* text, size_t length);

// Reads a file into the edit window: 0, or 33823, 33794, 33831, 33824. The
// trig units are set only when the whole file has been read.
WORD ReadTransformFile(LPCSTR path, HWND edit);
// Writes the text under the current trig units: 0 or 33824. The previous
// file stays whole unless every byte reached the disk.
WORD WriteTransformFile(HWND owner, LPCSTR text, LPCSTR path);
// Whether a file opens (false: missing) and carries an accepted signature.
bool CheckTransformFile(LPCSTR path, bool* opens);

}  // namespace formiq

#endif  // FORMIQ_XFM_H
