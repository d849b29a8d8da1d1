#include "filter_entry.h"

#include <cstring>
#include <string_view>

namespace tabrio {
namespace {

// Copies at most size - 1 characters and terminates.
void CopyCut(char* out, size_t size, std::string_view text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

bool ParseFilterEntry(FilterKind kind, const char* key, const char* value, FilterSlot* slot) {
  if (!key || !value || !slot || !*value) return false;
  std::string_view rest(value);
  const size_t comma = rest.find(',');
  std::string_view dll = rest.substr(0, comma);
  std::string_view type, pattern;
  if (kind == FilterKind::Import) {
    if (comma != std::string_view::npos) pattern = rest.substr(comma + 1);
  } else {
    if (comma == std::string_view::npos) return false;
    std::string_view tail = rest.substr(comma + 1);
    const size_t second = tail.find(',');
    if (second == std::string_view::npos) return false;
    type = tail.substr(0, second);
    pattern = tail.substr(second + 1);
  }
  if (dll.empty()) return false;
  // A name cut short would load another module than the one configured, so
  // a name that does not fit is refused instead.
  const bool addExtension = dll.find('.') == std::string_view::npos;
  if (dll.size() + (addExtension ? 4 : 0) > kDllSize - 1) return false;

  *slot = FilterSlot{};
  CopyCut(slot->description, kDescriptionSize, key);
  std::memcpy(slot->dll, dll.data(), dll.size());
  if (addExtension) std::memcpy(slot->dll + dll.size(), ".DLL", 4);
  CopyCut(slot->pattern, kPatternSize, pattern);
  CopyCut(slot->exportType, kExportTypeSize, type);
  return true;
}

}  // namespace tabrio
