// Where a profile file name leads: WIN.INI and bare private names are in the
// Windows directory, anything with a folder or a drive is a DOS path.
#ifndef W16_KERNEL_PROFILE_PATHS_H
#define W16_KERNEL_PROFILE_PATHS_H

#include <optional>
#include <string>
#include <string_view>

namespace w16::ini {

inline constexpr std::string_view kWindowsDirectory = "C:\\WINDOWS";

// The DOS path of a profile file name ("QUOREL.INI" is
// C:\WINDOWS\QUOREL.INI); nullopt for an empty name.
std::optional<std::string> ProfileDosPath(std::string_view name);
// Its host path; nullopt when the drive or a folder on the way is missing.
std::optional<std::string> ProfileHostPath(std::string_view name);

}  // namespace w16::ini

#endif  // W16_KERNEL_PROFILE_PATHS_H
