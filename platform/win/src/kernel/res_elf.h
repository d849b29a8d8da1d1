// Finds a section of an ELF64 file by name, reading only the headers, the
// section-name table and the section itself: how a module's resources are
// read from its file without loading it.
#ifndef W16_KERNEL_RES_ELF_H
#define W16_KERNEL_RES_ELF_H

#include <w16/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace w16::res {

// Reads exactly into.size() bytes at offset; false on a short read or error.
using ReadAt = std::function<bool(uint64_t offset, std::span<BYTE> into)>;

struct FileRange {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The file range of the named section, which lies inside the file. nullopt
// when the file is not a little-endian ELF64 file or has no such section.
std::optional<FileRange> FindElfSection(const ReadAt& read, uint64_t fileSize, std::string_view name);
std::optional<std::span<const BYTE>> FindElfSection(std::span<const BYTE> file, std::string_view name);

// The module's version block read from its file: the .w16res section, its
// index, the version entry (id 1 when there are several) and that entry's
// root node. nullopt when any of them is missing or malformed.
std::optional<std::vector<BYTE>> ReadFileVersionInfo(const ReadAt& read, uint64_t fileSize);

}  // namespace w16::res

#endif  // W16_KERNEL_RES_ELF_H
