// The readers of typed margins and scales on arbitrary text: a value from 1
// to 32767 or a refusal, and a refusal leaves the value alone. The
// layout dialog reads at most 31 characters of a margin and 9 of a scale.
#include <printout_internal.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first zero, as an edit's text ends
  for (size_t limit : {size_t(31), size_t(9), text.size()}) {
    const std::string cut = text.substr(0, limit);
    short value = -1;
    if (printout::ReadMarginText(cut.c_str(), &value)) {
      if (value < 1) __builtin_trap();
    } else if (value != -1) {
      __builtin_trap();
    }
    value = -1;
    if (printout::ReadScaleText(cut.c_str(), &value)) {
      if (value < 1) __builtin_trap();
    } else if (value != -1) {
      __builtin_trap();
    }
  }
  return 0;
}
