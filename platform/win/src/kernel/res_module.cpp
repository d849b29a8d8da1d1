/*
 * Builds a module's resource index from its begin and end pointers, falling back to an empty
 * index, and copies single strings out of such an index into caller buffers.
 */
#include "res_module.h"

#include <w16/diag.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace w16::res {

ResourceIndex IndexModuleBlob(const ModuleDescriptor& module) {
  if (!module.resBegin || !module.resEnd || module.resEnd <= module.resBegin) return {};
  std::span<const BYTE> blob(module.resBegin, static_cast<size_t>(module.resEnd - module.resBegin));
  std::string why;
  if (auto index = ResourceIndex::Open(blob, &why)) return std::move(*index);
  Log("module %s: resources ignored: %s", module.name ? module.name : "?", why.c_str());
  return {};
}

int CopyResourceString(const ResourceIndex& index, UINT id, LPSTR buffer, int max) {
  if (!buffer || max < 1) return 0;
  std::optional<std::string_view> s;
  // Wider ids are rejected before the cast, which would otherwise turn 65537 into 1 and fetch
  // another string.
  if (id <= 0xFFFF) s = index.String(static_cast<WORD>(id));
  // One place is kept for the NUL: a max of 5 copies at most 4 characters. A missing string leaves
  // n at 0, so s is not dereferenced below.
  size_t n = s ? std::min(s->size(), static_cast<size_t>(max - 1)) : 0;
  if (n) std::memcpy(buffer, s->data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace w16::res
