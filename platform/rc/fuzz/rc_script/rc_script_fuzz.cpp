// Preprocessed script text through the compiler's grammar and blob writer.
#include "diagnostics.h"
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // No folder to look files up in: only absolute paths could name one.
  w16rc::CompileOptions options{"/nonexistent/fuzz.rc", {}};
  std::vector<std::string> deps;
  try {
    auto blob = w16rc::WriteBlob(w16rc::CompileScript(text, options, deps));
    if (blob.size() < 16) __builtin_trap();
  } catch (const w16rc::CompileError&) {
  }
  return 0;
}
