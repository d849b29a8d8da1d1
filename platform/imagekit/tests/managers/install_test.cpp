// The installation states: the managers loaded from a module folder that
// holds only some of the module files, or damaged ones.
#include "managers/kit.h"

#include <w16/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace imagekit::test {
namespace {

namespace fs = std::filesystem;

// Runs the image and export managers against a temporary module folder whose contents each test
// chooses. The fixture points PEXAL_MODULE_PATH at that folder, Install fills it and loads the
// kit, and the tests then open or write small images and check the status words. The variable must
// be set before the kit loads, and the kit must be freed before the folder is emptied for another
// round. These two lists are the full set of modules, from which tests take one away.
const std::vector<std::string> kReaders = {"he_bmp.dil", "he_tif.dil", "he_gif.dil", "he_pcx.dil",
                                           "he_tga.dil", "he_png.dil", "he_jpg.dil"};
const std::vector<std::string> kWriters = {"imgxbmp.del", "imgxtif.del", "imgxpcx.del",
                                           "imgxeps.del"};

class InstallTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // saved_ stays empty when the variable wasn't set, so TearDown can tell that from an empty
    // value and unset it again.
    if (const char* p = std::getenv("PEXAL_MODULE_PATH")) saved_ = p;
    setenv("PEXAL_MODULE_PATH", modules_.path().c_str(), 1);
  }
  void TearDown() override {
    // The modules are released while their folder and the kernel set up by the base class still
    // exist.
    kit_.Free();
    if (saved_)
      setenv("PEXAL_MODULE_PATH", saved_->c_str(), 1);
    else
      unsetenv("PEXAL_MODULE_PATH");
    KernelTest::TearDown();
  }
  // The managers with these module files beside them; damaged ones hold
  // bytes that are no module.
  void Install(std::vector<std::string> files, const std::vector<std::string>& damaged = {}) {
    // The two managers go in with every installation, so the lists passed in name only readers and
    // writers.
    files.push_back("imageman.dll");
    files.push_back("imgx.dll");
    for (const std::string& f : files)
      fs::copy_file(std::string(IMAGEKIT_MODULE_DIR) + "/" + f, modules_.path() + "/" + f);
    // Written after the copies, so a name found in both lists ends up damaged.
    for (const std::string& f : damaged)
      WriteFileBytes(modules_.path() + "/" + f, Bytes(600, 0x5A));
    ASSERT_TRUE(kit_.Load());
  }
  static std::vector<std::string> Without(std::vector<std::string> all, const std::string& gone) {
    std::erase(all, gone);
    return all;
  }
  std::string Put(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(work_.path() + "/" + name, bytes);
    return Dos(work_.path() + "/" + name);
  }
  // Tries to export a 4 x 4 palette image as the given type and returns the manager's status. The
  // block stays with this function and is freed whatever the status.
  WORD Write(const char* type) {
    HGLOBAL dib = ToBlock(MakeDib(4, 4, 8, PatternPalette(256)));
    std::string name = Dos(work_.path() + "/out." + type);
    // IMGX_REPLACE lets the second round of a test write over the out file left by the first,
    // since work_ isn't emptied between rounds.
    WORD s = kit_.write(name.c_str(), type, dib, nullptr, HWND(), 0, IMGX_REPLACE);
    GlobalFree(dib);
    return s;
  }

  std::optional<std::string> saved_;
  w16::testing::TempDir modules_, work_;
  Kit kit_;
};

TEST_F(InstallTest, NoModulesAtAllAreReportedUntilTheNextOperation) {
  Install({});
  EXPECT_EQ(kit_.status(), IMSTATUS_NOMODULES);
  EXPECT_EQ(kit_.writeStatus(), IMGXSTATUS_NOWRITERS);
  EXPECT_EQ(ExtensionText(kit_), "");
  EXPECT_EQ(kit_.open(Put("a.bmp", Encode("BMP", 0, MakeDib(4, 4, 24, {}))).c_str(), nullptr), 0);
  EXPECT_EQ(kit_.status(), IMSTATUS_NOMODULES);
  EXPECT_EQ(Write("BMP"), IMGXSTATUS_NOWRITERS);
  EXPECT_EQ(kit_.writeStatus(), IMGXSTATUS_NOWRITERS);
}

TEST_F(InstallTest, EveryModuleInstalledStartsAtZero) {
  std::vector<std::string> all = kReaders;
  all.insert(all.end(), kWriters.begin(), kWriters.end());
  Install(all);
  EXPECT_EQ(kit_.status(), IMSTATUS_OK);
  EXPECT_EQ(kit_.writeStatus(), 0);
  EXPECT_EQ(ExtensionText(kit_),
            "*.BMP,*.DIB,*.RLE,*.TIF,*.TIFF,*.GIF,*.PCX,*.TGA,*.PNG,*.JPG,*.JPEG");
}

TEST_F(InstallTest, AMissingOrDamagedReaderMakesItsExtensionsUnknown) {
  Bytes gif = ReadFileBytes(std::string(IMAGEKIT_FUZZ_CORPUS_DIR) + "/gif/2.gif");
  Bytes bmp = Encode("BMP", 0, MakeDib(4, 4, 24, {}));
  // The first round leaves he_gif.dil out; the second puts 600 bytes that are no module under its
  // name. Both must give the same results.
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    kit_.Free();
    for (const auto& e : fs::directory_iterator(modules_.path())) fs::remove(e.path());
    Install(Without(kReaders, "he_gif.dil"),
            damaged ? std::vector<std::string>{"he_gif.dil"} : std::vector<std::string>{});
    EXPECT_EQ(kit_.status(), IMSTATUS_OK);
    EXPECT_EQ(ExtensionText(kit_), "*.BMP,*.DIB,*.RLE,*.TIF,*.TIFF,*.PCX,*.TGA,*.PNG,*.JPG,*.JPEG");
    std::string path = Put("a.gif", gif);
    EXPECT_EQ(kit_.open(path.c_str(), nullptr), 0);
    EXPECT_EQ(kit_.status(), IMSTATUS_NOREADER);
    // Naming the type outright must fail in the same way as finding it by the extension.
    EXPECT_EQ(kit_.open(path.c_str(), "GIF"), 0);
    EXPECT_EQ(kit_.status(), IMSTATUS_NOREADER);
    WORD image = kit_.open(Put("a.bmp", bmp).c_str(), nullptr);
    EXPECT_NE(image, 0) << "the other readers work";
    kit_.close(image);
  }
}

TEST_F(InstallTest, AMissingOrDamagedWriterFailsItsTypeOnly) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    kit_.Free();
    for (const auto& e : fs::directory_iterator(modules_.path())) fs::remove(e.path());
    Install(Without(kWriters, "imgxtif.del"),
            damaged ? std::vector<std::string>{"imgxtif.del"} : std::vector<std::string>{});
    EXPECT_EQ(kit_.writeStatus(), 0);
    EXPECT_EQ(Write("TIF"), IMGXSTATUS_BADMODULE);
    EXPECT_EQ(Write("BMP"), IMGXSTATUS_OK);
    EXPECT_EQ(Write("EPS"), IMGXSTATUS_OK);
    // No writer module in the full list serves GIF, so this is an unknown type, unlike TIF, whose
    // type is known but whose module can't be loaded.
    EXPECT_EQ(Write("GIF"), IMGXSTATUS_BADTYPE);
  }
  EXPECT_FALSE(fs::exists(work_.path() + "/out.TIF"));
}

}  // namespace
}  // namespace imagekit::test
