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

// While a capture is set, everything written to the debug sink goes to it
// instead (tests read it through w16::testing::DebugCapture). Returns the
// capture it replaces, nullptr for none.
using DebugCaptureFn = void (*)(void* context, std::string_view text);
struct DebugCaptureTarget {
  DebugCaptureFn fn = nullptr;
  void* context = nullptr;
};
DebugCaptureTarget SetDebugCapture(DebugCaptureTarget target);

// The place of a code address as the system names it: the offset of p in
// the module that holds it, split into a "segment" number (1 + offset /
// 65536, high word) and the offset within it (low word). 0 when p lies in no
// loaded module.
DWORD LogicalCodeAddress(const void* p);

// The return address of the function that calls CallerAddress: the point in
// that function's caller just behind the call. A support-library function
// that reports where it was called from calls it directly; that function must
// not be inlined into its callers (mark it noinline), or the address is one
// level further out. CallerAddress itself is always inlined, so that it
// reads the calling function's own frame and needs no frame pointers.
[[gnu::always_inline]] inline const void* CallerAddress() {
  return __builtin_extract_return_addr(__builtin_return_address(0));
}

}  // namespace w16

#endif  // W16_DIAG_H
