/*
 * Looks up a section in an ELF64 file through a read callback, then uses that search to pull the
 * version block out of a module's resource section. The search goes from the file header to the
 * section table, then to the name table, then compares names. Each size or offset taken from the
 * file is checked against the file size or a fixed cap before it is used to allocate or read.
 */
#include "res_elf.h"

#include "res_index.h"
#include "res_reader.h"
#include "res_version.h"

#include <cstring>

namespace w16::res {
namespace {

constexpr size_t kElfHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
constexpr uint32_t kShtNobits = 8;
constexpr WORD kShnXindex = 0xFFFF;
// Larger tables than these are not a module file's: refuse rather than read.
constexpr uint64_t kMaxSections = 0x10000;
constexpr uint64_t kMaxNames = 1u << 20;
constexpr uint64_t kMaxSectionRead = 64u << 20;

// Two statements fix the order, low half first; within one expression the two reads could happen
// in either order.
uint64_t Get64(ByteReader& r) {
  uint64_t lo = r.u32();
  uint64_t hi = r.u32();
  return lo | (hi << 32);
}

// Subtracts instead of adding, so a huge offset plus size cannot wrap. In a 100-byte file, offset
// 90 with size 10 passes and size 11 fails.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && fileSize - offset >= size;
}

struct Section {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
};

Section ReadSection(std::span<const BYTE> table, size_t index) {
  ByteReader r(table, index * kSectionHeaderSize);
  Section s{};
  s.name = r.u32();
  s.type = r.u32();
  Get64(r);  // flags
  Get64(r);  // address
  s.offset = Get64(r);
  s.size = Get64(r);
  s.link = r.u32();
  return s;
}

}  // namespace

std::optional<FileRange> FindElfSection(const ReadAt& read, uint64_t fileSize, std::string_view name) {
  BYTE header[kElfHeaderSize];
  if (fileSize < kElfHeaderSize || !read(0, header)) return std::nullopt;
  static constexpr BYTE kIdent[] = {0x7F, 'E', 'L', 'F', 2 /* 64-bit */, 1 /* little-endian */};
  if (std::memcmp(header, kIdent, sizeof kIdent) != 0) return std::nullopt;
  // Starts at the header field that holds the section table's offset.
  ByteReader h(header, 0x28);
  uint64_t shoff = Get64(h);
  h.skip(4 + 2 + 2 + 2);  // flags, header size, program header size and count
  WORD shentsize = h.u16();
  uint64_t shnum = h.u16();
  uint64_t shstrndx = h.u16();
  if (!h.ok() || shoff == 0 || shentsize != kSectionHeaderSize) return std::nullopt;

  // Section 0 carries the real counts when they do not fit the header.
  if (shnum == 0 || shstrndx == kShnXindex) {
    if (!Inside(shoff, kSectionHeaderSize, fileSize)) return std::nullopt;
    BYTE first[kSectionHeaderSize];
    if (!read(shoff, first)) return std::nullopt;
    Section s0 = ReadSection(first, 0);
    if (shnum == 0) shnum = s0.size;
    if (shstrndx == kShnXindex) shstrndx = s0.link;
  }
  // The cap bounds the table at 0x10000 * 64 bytes, 4 MiB, and keeps the product below from
  // overflowing; shstrndx below shnum keeps the name section's header inside the table.
  if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum) return std::nullopt;
  if (!Inside(shoff, shnum * kSectionHeaderSize, fileSize)) return std::nullopt;
  std::vector<BYTE> table(shnum * kSectionHeaderSize);
  if (!read(shoff, table)) return std::nullopt;

  Section strtab = ReadSection(table, shstrndx);
  // A NOBITS section occupies no bytes in the file, so its offset and size describe nothing
  // readable.
  if (strtab.type == kShtNobits || strtab.size == 0 || strtab.size > kMaxNames ||
      !Inside(strtab.offset, strtab.size, fileSize))
    return std::nullopt;
  std::vector<BYTE> names(strtab.size);
  if (!read(strtab.offset, names)) return std::nullopt;

  // Section 0 is the reserved null entry.
  for (size_t i = 1; i < shnum; ++i) {
    Section s = ReadSection(table, i);
    // A bad name offset rules out only this section; later ones may still match.
    if (s.name >= names.size()) continue;
    ByteReader n(names, s.name);
    std::string_view sname = n.sz();
    if (!n.ok() || sname != name) continue;
    // The first section with the name decides: if its range is unusable, the search ends instead
    // of trying another.
    if (s.type == kShtNobits || !Inside(s.offset, s.size, fileSize)) return std::nullopt;
    return FileRange{s.offset, s.size};
  }
  return std::nullopt;
}

// Runs the same search over a file already in memory. The result is a view into the caller's bytes
// and is good only as long as they are.
std::optional<std::span<const BYTE>> FindElfSection(std::span<const BYTE> file, std::string_view name) {
  ReadAt read = [file](uint64_t offset, std::span<BYTE> into) {
    if (!Inside(offset, into.size(), file.size())) return false;
    if (!into.empty()) std::memcpy(into.data(), file.data() + offset, into.size());
    return true;
  };
  auto range = FindElfSection(read, file.size(), name);
  if (!range) return std::nullopt;
  return file.subspan(size_t(range->offset), size_t(range->size));
}

std::optional<std::vector<BYTE>> ReadFileVersionInfo(const ReadAt& read, uint64_t fileSize) {
  auto range = FindElfSection(read, fileSize, ".w16res");
  if (!range || range->size == 0 || range->size > kMaxSectionRead) return std::nullopt;
  std::vector<BYTE> blob(range->size);
  if (!read(range->offset, blob)) return std::nullopt;
  auto index = ResourceIndex::Open(blob);
  if (!index) return std::nullopt;
  const ResEntry* e = index->Find(ResKey::Id(kRtVersion), ResKey::Id(1));
  if (!e) e = index->FindFirst(ResKey::Id(kRtVersion));
  if (!e) return std::nullopt;
  DWORD size = VersionBlockSize(e->data);
  if (size == 0) return std::nullopt;
  // Copies the root node alone, without what may follow it in the entry, and so does not depend on
  // blob after the return.
  return std::vector<BYTE>(e->data.begin(), e->data.begin() + size);
}

}  // namespace w16::res
