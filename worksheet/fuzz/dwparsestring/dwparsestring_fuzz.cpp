// DWPARSESTRING on arbitrary text: the cell it builds is always one of the
// kinds a worksheet holds, its tag is the result, and a text cell holds the
// text's characters.
#include <tabrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first zero, as a caller's text ends
  DWCell cell;
  WORD tag = DWPARSESTRING(&cell, text.c_str());
  if (tag != cell.tag) __builtin_trap();
  bool known = (tag >= 1 && tag <= DWT_TEXTMAX) || tag == DWT_NUMBER || tag == DWT_BLANK ||
               tag == DWT_MISSING;
  if (!known) __builtin_trap();
  if (tag <= DWT_TEXTMAX) {
    char back[16];
    if (!DWGETTEXT(&cell, back) || std::strlen(back) > tag) __builtin_trap();
    if (text.find(back) == std::string::npos) __builtin_trap();
  }
  return 0;
}
