// The parser of a command's text form on arbitrary text: the answer is a
// known code with its argument, 36107 for an unknown name or 36109 for a
// malformed text, and a quoted argument lies inside the text.
#include <window_internal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A few names stand in for the string table, with the codes they hold.
std::vector<std::string> Names() {
  std::vector<std::string> names(212);
  names[10] = "SelectCell";
  names[45] = "MoveSelection";
  names[66] = "SetWorksheetName";
  names[69] = "ExecuteString";
  names[182] = "SetAppLong";
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> names = Names();
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first zero, as a caller's text ends
  const std::string before = text;
  tabrin::ParsedCommand parsed = tabrin::ParseCommandText(text.c_str(), names);
  if (text != before) __builtin_trap();
  switch (parsed.error) {
    case 0:
      if (parsed.code >= names.size() || names[parsed.code].empty()) __builtin_trap();
      if (parsed.quoted && text.find(parsed.text) == std::string::npos) __builtin_trap();
      break;
    case DWERR_NOTIMPLEMENTED:
    case DWERR_BADARGUMENT:
      break;
    default:
      __builtin_trap();
  }
  return 0;
}
