// The 16-bit VS_VERSION_INFO layout: nested nodes of
//   WORD length, WORD value length, key (NUL-terminated), pad to 4,
//   value, pad to 4, children
// with every offset aligned relative to the start of the block. The root is
// "VS_VERSION_INFO" and its value the VS_FIXEDFILEINFO.
#ifndef W16_KERNEL_RES_VERSION_H
#define W16_KERNEL_RES_VERSION_H

#include <w16/types.h>

#include <optional>
#include <span>
#include <string_view>

namespace w16::res {

// The length of the version block at the start of data: its root's length,
// or 0 when the root is not a version node lying inside data.
DWORD VersionBlockSize(std::span<const BYTE> data);

// The value a query path names: "\" the root's fixed information,
// "\VarFileInfo\Translation", "\StringFileInfo\040904E4\FileVersion" and so
// on, keys compared without case. nullopt when the path names nothing or a
// node on the way does not lie inside its parent.
std::optional<std::span<const BYTE>> QueryVersionValue(std::span<const BYTE> block, std::string_view path);

}  // namespace w16::res

#endif  // W16_KERNEL_RES_VERSION_H
