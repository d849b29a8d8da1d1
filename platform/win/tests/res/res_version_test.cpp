/*
 * Tests reading version information, from a bare block up to a whole ELF file. Write turns a tree
 * of Node into the nested block format, and VersionBlock builds one sample that is queried by path
 * and then damaged. BlobWithVersion wraps such a block in a resource blob, MakeElf puts the blob
 * in a named section, and VersionOf runs ReadFileVersionInfo over the result. The malformed cases
 * patch fixed byte offsets, so they depend on the exact layout these builders produce.
 */
#include "res_bytes.h"

#include <gtest/gtest.h>

#include "kernel/res_elf.h"
#include "kernel/res_version.h"

#include <cstring>
#include <functional>

namespace {

using namespace w16::res;
using restest::Bytes;
using namespace std::string_literals;

struct Node {
  std::string key;
  std::vector<BYTE> value;
  std::vector<Node> children;
};

// A node is its length, its value length, the key with its NUL, padding, the value and then the
// children. The length is known only once the children are written, so it is patched in last.
// Alignment happens before a node starts: a parent's length covers the gaps between its children,
// but a node doesn't count padding after itself.
void Write(Bytes& out, const Node& n) {
  out.align4();
  size_t start = out.v.size();
  out.u16(0).u16(unsigned(n.value.size())).sz(n.key).align4().add(n.value);
  for (const Node& c : n.children) Write(out, c);
  out.put16(start, unsigned(out.v.size() - start));
}

// The text and its NUL.
std::vector<BYTE> Text(const std::string& s) { return std::vector<BYTE>(s.c_str(), s.c_str() + s.size() + 1); }

std::vector<BYTE> VersionBlock() {
  Bytes fixed;
  // Thirteen DWORDs, 52 bytes. The version is packed in 16-bit halves: 27 is 0.27 and 5 << 16 is
  // 5.0, which agrees with the FileVersion text below.
  for (DWORD v : {0xFEEF04BDu, 0x10000u, 27u, 5u << 16, 27u, 5u << 16, 0x3Fu, 0u, 0x10001u, 2u, 0u, 0u, 0u}) fixed.u32(v);
  Node root{"VS_VERSION_INFO", fixed.v,
            {Node{"StringFileInfo", {},
                  {Node{"040904E4", {},
                        {Node{"FileVersion", Text("0.27.5"), {}}, Node{"InternalName", Text("FORMIQ"), {}}}}}},
             Node{"VarFileInfo", {}, {Node{"Translation", {0x09, 0x04, 0xE4, 0x04}, {}}}}}};
  Bytes out;
  Write(out, root);
  return out.v;
}

// A missing value becomes a marker text, so it can't be mistaken for an empty one.
std::string Query(const std::vector<BYTE>& block, const char* path) {
  auto v = QueryVersionValue(block, path);
  return v ? std::string(v->begin(), v->end()) : "<none>";
}

TEST(VersionWalk, FindsFixedInfoStringsAndTranslationWithoutCase) {
  auto block = VersionBlock();
  EXPECT_EQ(VersionBlockSize(block), block.size());
  EXPECT_EQ(Query(block, "\\").size(), 52u);
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904E4\\FileVersion"), "0.27.5\0"s);
  EXPECT_EQ(Query(block, "\\STRINGFILEINFO\\040904e4\\internalname"), "FORMIQ\0"s);
  EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"), "\x09\x04\xE4\x04"s);
  EXPECT_EQ(Query(block, "\\VarFileInfo\\Missing"), "<none>");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904E4\\FileVersion\\Deeper"), "<none>");
}

TEST(VersionWalk, RefusesNodesThatLeaveTheirParent) {
  auto block = VersionBlock();
  // The StringFileInfo node starts after the root's key and fixed info.
  size_t sfi = 4 + 16 + 52;
  // Guards the sum above (header 4, key with NUL 16, fixed info 52): if the layout changed, the
  // patches below would hit the wrong bytes.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&block[sfi + 4])), "StringFileInfo");
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> spoil;
    // Chosen so that the walk meets the damaged node: VarFileInfo is reached only by stepping over
    // StringFileInfo and its false length.
    const char* path;
  };
  const Case cases[] = {
      {"child longer than the root", [&](auto& b) { b[sfi] = 0xF0; b[sfi + 1] = 0x7F; }, "\\StringFileInfo"},
      {"child length below its header", [&](auto& b) { b[sfi] = 3; b[sfi + 1] = 0; }, "\\VarFileInfo\\Translation"},
      {"value longer than its node", [&](auto& b) { b[sfi + 2] = 0xFF; }, "\\StringFileInfo"},
      {"root longer than the data", [](auto& b) { b[1] = 0x7F; }, "\\"},
      {"root is not VS_VERSION_INFO", [](auto& b) { b[4] = 'X'; }, "\\"},
  };
  for (const Case& c : cases) {
    auto b = block;
    c.spoil(b);
    EXPECT_FALSE(QueryVersionValue(b, c.path)) << c.what;
  }
  // A key that runs to the end of its node.
  Bytes unterminated;
  // Length 8 is the 4-byte header plus four key letters, which leaves no room for a NUL inside the
  // node.
  unterminated.u16(8).u16(0).raw("VS_V");
  EXPECT_EQ(VersionBlockSize(unterminated.v), 0u);
  EXPECT_EQ(VersionBlockSize({}), 0u);
}

// A minimal little-endian ELF64 file: a null section, `name` holding data,
// and the section-name table.
std::vector<BYTE> MakeElf(const std::string& name, const std::vector<BYTE>& data) {
  // Section names are offsets into this table: `name` is at 1 and .shstrtab at name.size() + 2,
  // which is 9 for .w16res.
  std::string names = "\0"s + name + "\0.shstrtab\0"s;
  Bytes f;
  f.u8(0x7F).raw("ELF").u8(2).u8(1).u8(1).u8(0).u64(0);  // ident
  f.u16(3).u16(62).u32(1).u64(0).u64(0);                // type, machine, version, entry, phoff
  // The section table comes last in the file, so its offset, at 0x28 in the header, is written as
  // 0 and patched at the end.
  size_t shoffAt = f.v.size();
  f.u64(0).u32(0).u16(64).u16(56).u16(0).u16(64).u16(3).u16(2);
  size_t dataAt = f.v.size();
  f.add(data);
  size_t namesAt = f.v.size();
  f.raw(names);
  while (f.v.size() % 8) f.u8(0);
  size_t shoff = f.v.size();
  for (int i = 0; i < 64; ++i) f.u8(0);  // section 0
  f.u32(1).u32(1).u64(2).u64(0).u64(dataAt).u64(data.size()).u32(0).u32(0).u64(16).u64(0);
  f.u32(DWORD(name.size() + 2)).u32(3).u64(0).u64(0).u64(namesAt).u64(names.size()).u32(0).u32(0).u64(1).u64(0);
  for (int i = 0; i < 8; ++i) f.v[shoffAt + i] = BYTE(uint64_t(shoff) >> (8 * i));
  return f.v;
}

std::vector<BYTE> BlobWithVersion(const std::vector<BYTE>& version) {
  Bytes b;
  b.raw("W16RES").u16(1).u32(1).u32(0);
  // One entry of type 16 (RT_VERSION) and name 1, with its data at 32, right behind the entry.
  b.u32(16).u32(1).u32(32).u32(DWORD(version.size()));
  b.add(version).align4();
  b.put32(12, DWORD(b.v.size()));
  return b.v;
}

std::optional<std::vector<BYTE>> VersionOf(const std::vector<BYTE>& file) {
  ReadAt read = [&](uint64_t offset, std::span<BYTE> into) {
    // The offset is compared first so that the subtraction can't wrap below zero.
    if (offset > file.size() || file.size() - offset < into.size()) return false;
    if (!into.empty()) std::memcpy(into.data(), file.data() + offset, into.size());
    return true;
  };
  return ReadFileVersionInfo(read, file.size());
}

TEST(ElfReader, FindsTheResourceSectionAndItsVersion) {
  auto blob = BlobWithVersion(VersionBlock());
  auto elf = MakeElf(".w16res", blob);
  auto section = FindElfSection(elf, ".w16res");
  ASSERT_TRUE(section);
  EXPECT_EQ(std::vector<BYTE>(section->begin(), section->end()), blob);
  EXPECT_FALSE(FindElfSection(elf, ".w16re"));
  auto version = VersionOf(elf);
  ASSERT_TRUE(version);
  EXPECT_EQ(*version, VersionBlock());

  EXPECT_FALSE(VersionOf(MakeElf(".other", blob)));
  EXPECT_FALSE(VersionOf(MakeElf(".w16res", {1, 2, 3})));
  auto badVersion = VersionBlock();
  badVersion[4] = 'X';
  EXPECT_FALSE(VersionOf(MakeElf(".w16res", BlobWithVersion(badVersion))));
}

TEST(ElfReader, RefusesMalformedHeaders) {
  auto good = MakeElf(".w16res", BlobWithVersion(VersionBlock()));
  size_t shoff = 0;
  for (int i = 0; i < 8; ++i) shoff |= size_t(good[0x28 + i]) << (8 * i);
  // The header of the resource section, behind the 64-byte null section. Its type is at 4, file
  // offset at 0x18 and size at 0x20, so a 1 in byte 0x18 + 4 moves the data 4 GiB further.
  size_t sec1 = shoff + 64;
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> spoil;
  };
  const Case cases[] = {
      {"not ELF", [](auto& b) { b[1] = 'X'; }},
      {"32-bit", [](auto& b) { b[4] = 1; }},
      {"big-endian", [](auto& b) { b[5] = 2; }},
      {"section headers outside", [](auto& b) { b[0x28 + 3] = 0x10; }},
      {"odd section header size", [](auto& b) { b[0x3A] = 40; }},
      {"name table index too large", [](auto& b) { b[0x3E] = 3; }},
      {"too many sections", [](auto& b) { b[0x3C] = 0xFF; b[0x3D] = 0x7F; }},
      {"section data outside", [&](auto& b) { b[sec1 + 0x18 + 4] = 1; }},
      {"section size outside", [&](auto& b) { b[sec1 + 0x20 + 5] = 1; }},
      {"section without data", [&](auto& b) { b[sec1 + 4] = 8; }},
      {"name outside the name table", [&](auto& b) { b[sec1 + 1] = 0x10; }},
      {"truncated", [](auto& b) { b.resize(b.size() - 1); }},
  };
  for (const Case& c : cases) {
    auto b = good;
    c.spoil(b);
    EXPECT_FALSE(FindElfSection(b, ".w16res")) << c.what;
  }
  // No prefix shorter than the 64-byte ELF header may be accepted.
  for (size_t n = 0; n < 64; ++n) EXPECT_FALSE(FindElfSection(std::span(good).first(n), ".w16res"));
}

TEST(ElfReader, ReadsExtendedSectionCounts) {
  // The count 3 and name table index 2 stay as MakeElf wrote them; they only move into the null
  // section's header.
  auto elf = MakeElf(".w16res", {7});
  size_t shoff = 0;
  for (int i = 0; i < 8; ++i) shoff |= size_t(elf[0x28 + i]) << (8 * i);
  elf[0x3C] = 0;  // e_shnum 0: section 0's size holds the count
  elf[shoff + 0x20] = 3;
  elf[0x3E] = 0xFF;  // SHN_XINDEX: section 0's link holds the name table
  elf[0x3F] = 0xFF;
  elf[shoff + 0x28] = 2;
  auto section = FindElfSection(elf, ".w16res");
  ASSERT_TRUE(section);
  EXPECT_EQ(section->size(), 1u);
}

}  // namespace
