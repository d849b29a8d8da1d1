// The broken corpus: small files named for their fault, each read by the
// reader of its extension. Every one gives its status quickly, and the
// sanitizer build checks that none leaks.
#include "broken_expected.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace imagekit::test {
namespace {

namespace fs = std::filesystem;

TEST(BrokenCorpus, EveryFileGivesItsStatusWithinASecond) {
  size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(IMAGEKIT_BROKEN_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    Bytes file = ReadFileBytes(entry.path().string());
    EXPECT_LE(file.size(), 4096u);
    const ReaderEntry* reader = FindReader(entry.path().extension().string().substr(1));
    ASSERT_NE(reader, nullptr);
    ReadStatus want = ReadStatus::NotRecognised;  // the empty and one-byte files
    if (auto it = kExpected.find(name); it != kExpected.end())
      want = it->second;
    else
      ASSERT_TRUE(name.rfind("empty.", 0) == 0 || name.rfind("one-byte.", 0) == 0)
          << "no expected status";
    auto start = std::chrono::steady_clock::now();
    Decoded d = Decode(reader->read, file, Limits::Fuzz());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(int(d.status), int(want));
    EXPECT_LE(d.allocations, 1);
    EXPECT_LT(took, std::chrono::seconds(1));
    // The info step agrees wherever it can tell.
    Decoded info = Inspect(reader->read, file, Limits::Fuzz());
    if (info.status != ReadStatus::Ok) {
      EXPECT_EQ(int(info.status), int(d.status));
    }
    ++seen;
  }
  EXPECT_EQ(seen, kExpected.size() + kBrokenUnrecognised);
}

TEST(ReaderTable, ExtensionsFindTheirReaderWithoutCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"bmp", "HE_BMP"},  {"DIB", "HE_BMP"}, {"Rle", "HE_BMP"},  {"tif", "HE_TIF"},
      {"TIFF", "HE_TIF"}, {"gif", "HE_GIF"}, {"pcx", "HE_PCX"},  {"tga", "HE_TGA"},
      {"png", "HE_PNG"},  {"jpg", "HE_JPG"}, {"JPEG", "HE_JPG"}, {"jpe", "HE_JPG"}};
  for (const auto& [ext, module] : cases) {
    ASSERT_NE(FindReader(ext), nullptr) << ext;
    EXPECT_STREQ(FindReader(ext)->module, module);
  }
  for (const char* none : {"dat", "", "TI", "TIFFF", "EPS"})
    EXPECT_EQ(FindReader(none), nullptr) << none;
}

TEST(ReaderTable, ContentOfAnotherFormatIsNotRecognised) {
  // What lets the caller retry with other readers: a GIF behind every other reader.
  Bytes gif = ReadFileBytes(std::string(IMAGEKIT_BROKEN_DIR) + "/no-image.gif");
  ASSERT_FALSE(gif.empty());
  for (const ReaderEntry& r : Readers()) {
    if (std::string(r.module) == "HE_GIF") continue;
    EXPECT_EQ(Decode(r.read, gif).status, ReadStatus::NotRecognised) << r.module;
  }
}

}  // namespace
}  // namespace imagekit::test
