// The resource and version calls against the test module RESPROBE
// (tests/modules/resprobe.rc, VERSION 0.27.5, with resalias.dll a second
// file name of it) and against the platform's own resources.
#include <windows.h>
#include <ver.h>
#include <w16/dos.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include "../modules/resprobe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using w16::testing::ReadHostFile;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;

const std::string kModuleHost = std::string(W16_TEST_MODULE_DIR) + "/resprobe.dll";
const std::string kAliasHost = std::string(W16_TEST_MODULE_DIR) + "/resalias.dll";

// Gives an empty string when the host path has no DOS form, so a failed mapping shows up later as
// a file without a version.
std::string DosOf(const std::string& host) {
  auto dos = w16::dos::FromHost(host);
  return dos ? *dos : std::string();
}

// Reads byte by byte, low byte first, so the position needs no alignment and the result does not
// depend on the host's byte order.
DWORD U32(const void* p, size_t at) {
  auto* b = static_cast<const BYTE*>(p) + at;
  return DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
}

// Points the module search at the test modules for each test. A test that gets its module from
// Probe leaves the release to TearDown; a test that calls LoadLibrary itself must also call
// FreeLibrary itself.
class ResourceApiTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    KernelTest::TearDown();
  }
  HINSTANCE Probe() {
    if (!module_) module_ = LoadLibrary("RESPROBE");
    // LoadLibrary reports errors as values below 32. The check does not stop the test, so the
    // handle is returned even when loading failed.
    EXPECT_GE(static_cast<WORD>(module_), 32);
    return module_;
  }

  HINSTANCE module_;
};

// The version block of a file through the VER calls, empty when there is
// none.
std::vector<BYTE> VersionBlock(const std::string& file) {
  // A non-zero start value proves that the size call itself writes 0 here, whether or not the file
  // has a version.
  DWORD handle = 0xDEAD;
  DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  if (!size) return {};
  std::vector<BYTE> block(size);
  EXPECT_TRUE(GetFileVersionInfo(file.c_str(), 0, size, block.data()));
  return block;
}

struct Version {
  DWORD major = 0, minor = 0, release = 0;
  std::string language;
  std::string fileVersion;
};

// What the system's version reading takes from a block.
Version Describe(const std::vector<BYTE>& block) {
  Version v;
  void* p = nullptr;
  UINT len = 0;
  // The path "\\" selects the root's own value, the 52-byte fixed version record. Each query below
  // stands alone, so a missing part leaves its default in the result.
  if (VerQueryValue(block.data(), "\\", &p, &len)) {
    EXPECT_EQ(len, 52u);
    auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(p);
    EXPECT_EQ(fixed->dwSignature, DWORD(VS_FFI_SIGNATURE));
    // Each half packs two 16-bit numbers. Version 0.27.5 has 0x0000001B in the upper half, giving
    // 0 and 27, and 5 in the high word of the lower half. The fourth number is not looked at.
    v.major = HIWORD(fixed->dwFileVersionMS);
    v.minor = LOWORD(fixed->dwFileVersionMS);
    v.release = HIWORD(fixed->dwFileVersionLS);
  }
  if (VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &p, &len)) {
    EXPECT_EQ(len, 4u);
    // The low word is the language and the high word the code page. The string table's key writes
    // them in the opposite order, language first, which gives 040904E4 in the query below.
    EXPECT_EQ(U32(p, 0), 0x04E40409u) << "language 0x0409, code page 0x04E4";
    char name[40];
    VerLanguageName(LOWORD(U32(p, 0)), name, sizeof name);
    v.language = name;
  }
  if (VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &p, &len))
    v.fileVersion.assign(static_cast<const char*>(p), len);
  return v;
}

void ExpectProbeVersion(const Version& v) {
  EXPECT_EQ(v.major, 0u);
  EXPECT_EQ(v.minor, 27u);
  EXPECT_EQ(v.release, 5u);
  EXPECT_EQ(v.language, "U.S. English");
  // The s suffix keeps the written NUL, making seven characters. A plain literal would be cut at
  // the NUL and would not match the text taken with its full length.
  EXPECT_EQ(v.fileVersion, "0.27.5\0"s) << "a text's length counts its NUL";
}

TEST_F(ResourceApiTest, VersionReadFromTheFileWithoutLoadingIt) {
  // Both host files must describe the same version, so the result cannot depend on the name the
  // file was opened under.
  for (const std::string& host : {kModuleHost, kAliasHost}) {
    SCOPED_TRACE(host);
    auto block = VersionBlock(DosOf(host));
    ASSERT_FALSE(block.empty());
    ExpectProbeVersion(Describe(block));
  }
  // A bare name is searched as OpenFile searches: the module folders here.
  ExpectProbeVersion(Describe(VersionBlock("resprobe.dll")));
  EXPECT_EQ(GetModuleHandle("RESPROBE"), HMODULE()) << "reading the version loads nothing";
}

TEST_F(ResourceApiTest, LoadedModuleGivesTheSameVersionThroughItsFileName) {
  for (const char* name : {"RESPROBE", "RESALIAS"}) {
    SCOPED_TRACE(name);
    HINSTANCE h = LoadLibrary(name);
    ASSERT_GE(static_cast<WORD>(h), 32);
    char file[260];
    // The name reported for the loaded module goes back into the file-based version calls, which
    // ties the two ways of naming a module together.
    ASSERT_GT(GetModuleFileName(h, file, sizeof file), 0);
    ExpectProbeVersion(Describe(VersionBlock(file)));
    FreeLibrary(h);
  }
}

TEST_F(ResourceApiTest, FilesWithoutAUsableVersionGiveSizeZero) {
  TempDir dir;
  WriteHostFile(dir.path() + "/notes.txt", "just some text\r\n");
  // A module file cut short: its section headers are gone.
  std::string module = ReadHostFile(kModuleHost);
  WriteHostFile(dir.path() + "/cut.dll", module.substr(0, module.size() / 2));
  WriteHostFile(dir.path() + "/empty.dll", "");
  std::filesystem::create_directory(dir.path() + "/folder.dll");
  const std::string cases[] = {
      DosOf(dir.path() + "/notes.txt"),
      DosOf(dir.path() + "/cut.dll"),
      DosOf(dir.path() + "/empty.dll"),
      DosOf(dir.path() + "/folder.dll"),
      DosOf(dir.path() + "/missing.dll"),
      "NOSUCHFILE.DLL",
      "",
  };
  // Each kind of unusable file must fail alike in both calls: size 0 with the handle cleared from
  // 0xDEAD, then a refused read, although a buffer is offered.
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    DWORD handle = 0xDEAD;
    EXPECT_EQ(GetFileVersionInfoSize(file.c_str(), &handle), 0u);
    EXPECT_EQ(handle, 0u);
    BYTE buf[64];
    EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, sizeof buf, buf));
  }
  EXPECT_EQ(GetFileVersionInfoSize(nullptr, nullptr), 0u);
}

TEST_F(ResourceApiTest, ShortBufferGetsNothingCopied) {
  std::string file = DosOf(kModuleHost);
  DWORD size = GetFileVersionInfoSize(file.c_str(), nullptr);
  ASSERT_GT(size, 52u);
  // The eight extra bytes are guards behind the block, and the 0xCC fill makes any write visible.
  std::vector<BYTE> buf(size + 8, 0xCC);
  // One byte too few must refuse the whole copy. The count below then finds each byte still 0xCC,
  // so no partial block was left behind.
  EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, size - 1, buf.data()));
  EXPECT_EQ(std::count(buf.begin(), buf.end(), 0xCC), std::ptrdiff_t(buf.size()));
  EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, size, nullptr));
  EXPECT_TRUE(GetFileVersionInfo(file.c_str(), 0, size + 8, buf.data()));
  // The call was told that size + 8 bytes are available, yet the first byte after the block keeps
  // its fill.
  EXPECT_EQ(buf[size], 0xCC) << "only the block is copied";
}

TEST_F(ResourceApiTest, QueriesCompareKeysWithoutCaseAndKeepChildrenInsideParents) {
  auto block = VersionBlock(DosOf(kModuleHost));
  ASSERT_FALSE(block.empty());
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\stringfileinfo\\040904e4\\fILEdESCRIPTION", &p, &len));
  EXPECT_EQ(std::string(static_cast<const char*>(p), len), "Resource probe\0"s);
  EXPECT_GE(static_cast<BYTE*>(p), block.data());
  EXPECT_LE(static_cast<BYTE*>(p) + len, block.data() + block.size()) << "points into the block";

  for (const char* missing : {"\\StringFileInfo\\040904E4\\Comments", "\\StringFileInfo\\04070000",
                              "\\VarFileInfo\\Translations", "\\NoSuchBlock"}) {
    // Both outputs start with values a failed query may not leave behind, so the checks prove that
    // failure resets them to null and 0.
    p = block.data();
    len = 99;
    EXPECT_FALSE(VerQueryValue(block.data(), missing, &p, &len)) << missing;
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(len, 0u);
  }
  EXPECT_FALSE(VerQueryValue(block.data(), nullptr, &p, &len));
  EXPECT_FALSE(VerQueryValue(nullptr, "\\", &p, &len));
  EXPECT_FALSE(VerQueryValue(block.data(), "\\", nullptr, &len));

  // StringFileInfo claiming to reach past the root: nothing under it is
  // read, and the root's own value still is.
  std::string bytes(block.begin(), block.end());
  // The keys in this block are single-byte text, so a plain search finds them. A node starts four
  // bytes before its key, with its length in the first word and its value length in the second.
  size_t key = bytes.find("StringFileInfo");
  ASSERT_NE(key, std::string::npos);
  std::vector<BYTE> broken = block;
  // Takes the distance from the node's start to the block's end and adds 4. With a 400-byte block
  // and a node at 72, the claimed length is 332, so the node would end at 404.
  WORD past = WORD(block.size() - (key - 4) + 4);
  // The length is stored low byte first, and only these two bytes differ from the valid block.
  broken[key - 4] = BYTE(past);
  broken[key - 3] = BYTE(past >> 8);
  EXPECT_FALSE(VerQueryValue(broken.data(), "\\StringFileInfo\\040904E4\\FileVersion", &p, &len));
  EXPECT_TRUE(VerQueryValue(broken.data(), "\\", &p, &len));
  EXPECT_EQ(len, 52u);
}

TEST_F(ResourceApiTest, LoadStringCopiesTruncatesAndTerminates) {
  HINSTANCE h = Probe();
  struct Case {
    UINT id;
    int max;
    const char* text;
  };
  // The text column also fixes the return value, which leaves out the NUL: "Hello, world" has 12
  // characters and needs a max of 13. Strings are stored in blocks of sixteen, with id n in block
  // n / 16 + 1, so 3 belongs to block 1 and 40 to block 3.
  const Case cases[] = {
      {IDS_HELLO, 64, "Hello, world"},
      {IDS_HELLO, 13, "Hello, world"},  // exactly enough
      {IDS_HELLO, 6, "Hello"},          // short buffer
      {IDS_HELLO, 1, ""},               // room for the NUL only
      {IDS_EMPTY, 64, ""},
      {3, 64, ""},   // missing from a block that exists
      {40, 64, ""},  // no block
      {IDS_OTHER_BLOCK, 64, "Seventeen"},
      {IDS_SIXTY, 64, "A sixty-character text for the message boxes of the system!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " max " << c.max);
    char buf[80];
    // The buffer is larger than the biggest max, 64, so buf[c.max] can be read in each case and
    // must still hold its X.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(LoadString(h, c.id, buf, c.max), int(std::strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(buf[c.max], 'X') << "nothing written past max";
  }
  char buf[4] = "abc";
  EXPECT_EQ(LoadString(h, IDS_HELLO, buf, 0), 0);
  EXPECT_EQ(LoadString(h, IDS_HELLO, buf, -1), 0);
  EXPECT_STREQ(buf, "abc") << "max below 1 writes nothing";
  EXPECT_EQ(LoadString(h, IDS_HELLO, nullptr, 64), 0);
  // Unlike a max below 1, a failed lookup with room in the buffer does write: "abc" becomes an
  // empty string.
  EXPECT_EQ(LoadString(HINSTANCE(WORD(0x7777)), IDS_HELLO, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "") << "a handle that is no module finds no string";
}

TEST_F(ResourceApiTest, FindResourceByIdNameWithoutCaseAndNumberText) {
  HINSTANCE h = Probe();
  struct Case {
    LPCSTR name;
    LPCSTR type;
    DWORD size;  // 0: not found
  };
  // A name that starts with # is a decimal id, for types as well: "#10" is the same type as
  // RT_RCDATA. Without the # the digits are an ordinary name, so "123" finds nothing.
  const Case cases[] = {
      {MAKEINTRESOURCE(IDR_NUMBERED), RT_RCDATA, 4},
      {"#123", RT_RCDATA, 4},
      {"#123", "#10", 4},
      {"ClearField", RT_RCDATA, 7},
      {"CLEARFIELD", RT_RCDATA, 7},
      {"clearfield", RT_RCDATA, 7},
      {"Thing", "mytype", 5},
      {"THING", "MyType", 5},
      {"ClearField", RT_DIALOG, 0},
      {"ClearFields", RT_RCDATA, 0},
      {MAKEINTRESOURCE(124), RT_RCDATA, 0},
      {"123", RT_RCDATA, 0},  // a name, not an id
      {"#", RT_RCDATA, 0},
  };
  for (const Case& c : cases) {
    // An id travels as a pointer value below 0x10000. Printing it as text would read from that
    // address, so such cases are traced as "id".
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.name) < 0x10000 ? "id" : c.name);
    HRSRC r = FindResource(h, c.name, c.type);
    EXPECT_EQ(bool(r), c.size != 0);
    // Size 0 stands for not found because SizeofResource gives 0 for the null handle that a failed
    // search returns.
    EXPECT_EQ(SizeofResource(h, r), c.size);
  }
  HRSRC a = FindResource(h, "ClearField", RT_RCDATA);
  EXPECT_EQ(FindResource(h, "clearFIELD", RT_RCDATA), a) << "one handle per resource";
  EXPECT_NE(FindResource(h, "#123", RT_RCDATA), a);
  EXPECT_EQ(SizeofResource(HINSTANCE(), a), 0u) << "a handle belongs to its module";
  EXPECT_EQ(SizeofResource(h, HRSRC(WORD(0x7777))), 0u);
}

TEST_F(ResourceApiTest, NullInstanceReachesThePlatformsOwnVersion) {
  HINSTANCE h = Probe();
  const LPCSTR kVersionType = MAKEINTRESOURCE(16);
  HRSRC r = FindResource(HINSTANCE(), MAKEINTRESOURCE(VS_VERSION_INFO), kVersionType);
  ASSERT_TRUE(r);
  // The same id and type exist in the test module too, so different handles prove that the null
  // instance searched somewhere else.
  EXPECT_NE(r, FindResource(h, MAKEINTRESOURCE(VS_VERSION_INFO), kVersionType));
  EXPECT_EQ(FindResource(HINSTANCE(), "ClearField", RT_RCDATA), HRSRC()) << "not the module's";
  HGLOBAL g = LoadResource(HINSTANCE(), r);
  ASSERT_TRUE(g);
  auto* block = static_cast<const BYTE*>(LockResource(g));
  ASSERT_NE(block, nullptr);
  // The memory block has exactly the resource's size, with no rounding up visible to the caller.
  EXPECT_EQ(GlobalSize(g), SizeofResource(HINSTANCE(), r));
  void* p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(block, "\\", &p, &len));
  auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x0003000Au) << "3.10";
  ASSERT_TRUE(VerQueryValue(block, "\\VarFileInfo\\Translation", &p, &len));
  EXPECT_EQ(U32(p, 0), 0x04E40409u);
  UnlockResource(g);
  EXPECT_FALSE(FreeResource(g));
}

TEST_F(ResourceApiTest, LoadResourceCountsUsesOfOneBlock) {
  HINSTANCE h = Probe();
  HRSRC r = FindResource(h, "ClearField", RT_RCDATA);
  ASSERT_TRUE(r);
  HGLOBAL g = LoadResource(h, r);
  ASSERT_TRUE(g);
  // This second load also counts as a use of the block, which is why two FreeResource calls are
  // needed below before the handle becomes invalid.
  EXPECT_EQ(LoadResource(h, r), g) << "loading again gives the same block";
  EXPECT_EQ(GlobalSize(g), 7u);
  auto* data = static_cast<const char*>(LockResource(g));
  ASSERT_NE(data, nullptr);
  // The expected text needs its length of 7, as the data has two bytes after "clear" and no NUL to
  // stop at.
  EXPECT_EQ(std::string(data, 7), "clear\x02\x01"s);
  UnlockResource(g);
  HGLOBAL other = LoadResource(h, FindResource(h, "Thing", "MYTYPE"));
  EXPECT_TRUE(other);
  EXPECT_NE(other, g) << "one block per resource";
  EXPECT_FALSE(FreeResource(other));

  EXPECT_FALSE(FreeResource(g)) << "0 on success";
  EXPECT_NE(GlobalFlags(g), UINT(GMEM_INVALID_HANDLE)) << "one use is left";
  EXPECT_FALSE(FreeResource(g));
  EXPECT_EQ(GlobalFlags(g), UINT(GMEM_INVALID_HANDLE)) << "freed with its last use";
  EXPECT_TRUE(FreeResource(g)) << "no longer a loaded resource";

  // The resource handle outlives its memory: after the last use was freed, the same r loads the
  // data once more.
  HGLOBAL again = LoadResource(h, r);
  ASSERT_TRUE(again);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(again)), 5), "clear");
  UnlockResource(again);
  EXPECT_FALSE(FreeResource(again));

  // The null instance is a valid owner, as the platform's version test shows, but r was found in
  // h, so the pair is refused.
  EXPECT_EQ(LoadResource(HINSTANCE(), r), HGLOBAL()) << "another module's handle";
  EXPECT_EQ(LoadResource(h, HRSRC()), HGLOBAL());
  EXPECT_TRUE(FreeResource(HGLOBAL()));
  HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_TRUE(FreeResource(plain)) << "a block that is no resource is left alone";
  EXPECT_EQ(GlobalSize(plain), 16u);
  GlobalFree(plain);
}

TEST_F(ResourceApiTest, UnloadFreesTheModulesLoadedResources) {
  // Loaded directly and not through Probe, because the test unloads the module itself and TearDown
  // must not free it a second time.
  HINSTANCE h = LoadLibrary("RESPROBE");
  ASSERT_GE(static_cast<WORD>(h), 32);
  HRSRC r = FindResource(h, "ClearField", RT_RCDATA);
  HGLOBAL g = LoadResource(h, r);
  ASSERT_TRUE(g);
  // Raises the use count to two without a matching free, so the unload has to discard the block
  // whatever its count.
  LoadResource(h, r);
  ASSERT_NE(LockResource(g), nullptr);  // even a locked one goes
  FreeLibrary(h);
  EXPECT_EQ(GlobalFlags(g), UINT(GMEM_INVALID_HANDLE));
  // A non-zero result means the handle is refused: the unload already took the block, so there is
  // nothing left to free.
  EXPECT_TRUE(FreeResource(g));
  EXPECT_EQ(SizeofResource(h, r), 0u);

  // Loaded again, the module's resources are read afresh.
  HINSTANCE again = LoadLibrary("RESPROBE");
  ASSERT_GE(static_cast<WORD>(again), 32);
  HRSRC r2 = FindResource(again, "clearfield", RT_RCDATA);
  EXPECT_EQ(SizeofResource(again, r2), 7u);
  HGLOBAL g2 = LoadResource(again, r2);
  ASSERT_TRUE(g2);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(g2)), 5), "clear");
  UnlockResource(g2);
  char buf[32];
  // The 12 characters of "Hello, world", without the NUL, show that strings can be read after the
  // reload too.
  EXPECT_EQ(LoadString(again, IDS_HELLO, buf, sizeof buf), 12);
  FreeLibrary(again);
  EXPECT_EQ(GlobalFlags(g2), UINT(GMEM_INVALID_HANDLE)) << "freed though never freed by the caller";
}

}  // namespace
