// A module built with RC and VERSION 0.27.5: its version is read from the
// module file without loading it, through either of its file names.
#include "rc_run.h"

#include <gtest/gtest.h>

#include "kernel/res_elf.h"
#include "kernel/res_index.h"
#include "kernel/res_version.h"

#include <ver.h>

#include <cstring>

namespace {

using namespace w16::res;

// Loads the file into memory and serves it through the callback that the version reader asks for
// its bytes. A missing file reads as zero bytes, so it gives no version rather than an exception.
std::optional<std::vector<BYTE>> VersionOfFile(const std::string& path) {
  auto bytes = rctest::ReadBytes(path);
  ReadAt read = [&](uint64_t offset, std::span<BYTE> into) {
    // The offset is tested first so that the subtraction cannot wrap, and subtracting instead of
    // adding keeps a huge offset from overflowing.
    if (offset > bytes.size() || bytes.size() - offset < into.size()) return false;
    if (!into.empty()) std::memcpy(into.data(), bytes.data() + offset, into.size());
    return true;
  };
  return ReadFileVersionInfo(read, bytes.size());
}

// Joins four bytes, lowest first, so the value needs no alignment. The caller must make sure that
// at + 3 is inside the span.
DWORD U32(std::span<const BYTE> b, size_t at) {
  return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

// Keeps the value's full length, including the closing zero byte of a string value, which is why
// the expected texts end in \0 and carry the s suffix.
std::string Text(const std::vector<BYTE>& block, const char* path) {
  auto v = QueryVersionValue(block, path);
  return v ? std::string(v->begin(), v->end()) : "<none>";
}

TEST(ModuleVersion, ReadFromTheFileGivesVersionAndTranslation) {
  using namespace std::string_literals;
  for (const char* file : {W16RC_MODULE, W16RC_MODULE_ALIAS}) {
    SCOPED_TRACE(file);
    auto block = VersionOfFile(file);
    ASSERT_TRUE(block);
    auto fixed = QueryVersionValue(*block, "\\");
    ASSERT_TRUE(fixed);
    // Thirteen DWORDs. This must hold before the fixed offsets below are read.
    ASSERT_EQ(fixed->size(), 52u);
    // Each DWORD holds two version parts, the first in the high word: 0.27.5 is stored as
    // 0x0000001B at offset 8 and 0x00050000 at offset 12.
    EXPECT_EQ(U32(*fixed, 8) >> 16, 0u);       // major
    EXPECT_EQ(U32(*fixed, 8) & 0xFFFF, 27u);   // minor
    EXPECT_EQ(U32(*fixed, 12) >> 16, 5u);      // release
    EXPECT_EQ(U32(*fixed, 16), U32(*fixed, 8));  // product version is the file version
    EXPECT_EQ(U32(*fixed, 32), 0x10001u);      // VOS_DOS_WINDOWS16
    EXPECT_EQ(U32(*fixed, 36), 2u);            // VFT_DLL
    auto tr = QueryVersionValue(*block, "\\VarFileInfo\\Translation");
    ASSERT_TRUE(tr);
    ASSERT_EQ(tr->size(), 4u);
    // The low word 0x0409 is the language and the high word 0x04E4 is code page 1252. The string
    // table's name, 040904E4, gives the same two numbers with the language first.
    EXPECT_EQ(U32(*tr, 0), 0x04E40409u);
    char language[40];
    VerLanguageName(U32(*tr, 0) & 0xFFFF, language, sizeof language);
    EXPECT_STREQ(language, "U.S. English");
    EXPECT_EQ(Text(*block, "\\StringFileInfo\\040904E4\\FileVersion"), "0.27.5\0"s);
    EXPECT_EQ(Text(*block, "\\StringFileInfo\\040904E4\\FileDescription"), "Resource \"test\" module\0"s);
    EXPECT_EQ(Text(*block, "\\StringFileInfo\\040904E4\\InternalName"), "RCVERIFY\0"s);
    EXPECT_EQ(Text(*block, "\\StringFileInfo\\040904E4\\OriginalFilename"), "RCVERIFY.DLL\0"s);
  }
}

// The version must not displace the script's own resources: string 10 is looked up by opening the
// module's .w16res section as an index.
TEST(ModuleVersion, ScriptResourcesSitBesideTheGeneratedVersion) {
  auto bytes = rctest::ReadBytes(W16RC_MODULE);
  auto section = FindElfSection(bytes, ".w16res");
  ASSERT_TRUE(section);
  auto index = ResourceIndex::Open(*section);
  ASSERT_TRUE(index);
  auto s = index->String(10);
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, "FORMIQ version %u.%02u%c (%s)");
}

// Three ways to have no version: a file that is not ELF, a file that is not there, and an ELF file
// lacking the section.
TEST(ModuleVersion, FilesWithoutAVersionGiveNone) {
  EXPECT_FALSE(VersionOfFile(std::string(W16RC_DATA) + "/notes.txt"));
  EXPECT_FALSE(VersionOfFile(std::string(W16RC_DATA) + "/missing.dll"));
  // An ELF file without the section: the test program itself.
  EXPECT_FALSE(VersionOfFile("/proc/self/exe"));
}

}  // namespace
