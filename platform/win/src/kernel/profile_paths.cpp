/*
 * Turns a profile file name into a DOS path and that into a host path; a bare name gets the
 * Windows directory in front, and an empty one gives nullopt in both steps.
 */
#include "kernel/profile_paths.h"

#include <w16/dos.h>

namespace w16::ini {

std::optional<std::string> ProfileDosPath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find_first_of("\\/:") == std::string_view::npos) {
    std::string path(kWindowsDirectory);
    path += '\\';
    path += name;
    return path;
  }
  return std::string(name);
}

std::optional<std::string> ProfileHostPath(std::string_view name) {
  auto dos = ProfileDosPath(name);
  if (!dos) return std::nullopt;
  return dos::ToHost(*dos);
}

}  // namespace w16::ini
