// A filter line taken apart: the first byte chooses the section, the text
// up to the first newline is the key and the rest the value. A slot that
// comes back has every field terminated within its size, a DLL name that
// fits the request, and what the value gave.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "filter_entry.h"

namespace {

bool Terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto kind = (data[0] & 1) ? tabrio::FilterKind::Export : tabrio::FilterKind::Import;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = text.find('\n');
  std::string key = text.substr(0, cut);
  std::string value = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  key = key.c_str();  // as the profile reader hands them over
  value = value.c_str();

  tabrio::FilterSlot slot;
  std::memset(&slot, 0x55, sizeof slot);
  if (!tabrio::ParseFilterEntry(kind, key.c_str(), value.c_str(), &slot)) return 0;
  if (!Terminated(slot.description, sizeof slot.description) ||
      !Terminated(slot.pattern, sizeof slot.pattern) || !Terminated(slot.dll, sizeof slot.dll) ||
      !Terminated(slot.exportType, sizeof slot.exportType))
    __builtin_trap();
  // The DLL name is the value's first part, whole, with ".DLL" when it has no dot.
  const std::string first = value.substr(0, value.find(','));
  const std::string expected = first + (first.find('.') == std::string::npos ? ".DLL" : "");
  if (expected != slot.dll || expected.size() > 256) __builtin_trap();
  if (key.compare(0, std::strlen(slot.description), slot.description) != 0) __builtin_trap();
  if (value.find(slot.pattern) == std::string::npos) __builtin_trap();
  return 0;
}
