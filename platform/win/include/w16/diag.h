// Diagnostic lines of the platform (platform extension).
#ifndef W16_DIAG_H
#define W16_DIAG_H

#include <w16/types.h>

#include <string_view>

namespace w16 {

// Writes one "w16: <text>" line to the debug sink: the file named by
// PEXAL_DEBUG_LOG, else standard error.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text as it stands to the debug sink (OutputDebugString's sink).
void WriteDebug(std::string_view text);

}  // namespace w16

#endif  // W16_DIAG_H
