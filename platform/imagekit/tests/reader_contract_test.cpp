// What every reader promises whatever the format: the ids of its statuses,
// and an info step that agrees with the decode on the same source.
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace imagekit::test {
namespace {

TEST(StatusIds, AreTheIdsOfTheMessageTable) {
  // The image-file library shows these ids' texts as they stand.
  const std::pair<ReadStatus, int> read[] = {
      {ReadStatus::Ok, 0},          {ReadStatus::NoReader, 2},   {ReadStatus::NotRecognised, 3},
      {ReadStatus::NotFound, 4},    {ReadStatus::NoMemory, 6},   {ReadStatus::BadHandle, 8},
      {ReadStatus::Unsupported, 9}, {ReadStatus::NoModules, 15}, {ReadStatus::Corrupt, 18},
      {ReadStatus::RowTooWide, 25}, {ReadStatus::ReadError, 27}, {ReadStatus::BadCompressed, 28},
      {ReadStatus::CannotOpen, 30}};
  for (auto [s, id] : read) EXPECT_EQ(Code(s), id);
  const std::pair<WriteStatus, int> write[] = {
      {WriteStatus::Ok, 1},          {WriteStatus::NoWriters, 2},     {WriteStatus::BadType, 3},
      {WriteStatus::WriteFailed, 4}, {WriteStatus::NoMemory, 5},      {WriteStatus::BadDib, 6},
      {WriteStatus::BadOption, 7},   {WriteStatus::BadModule, 8},     {WriteStatus::DiskFull, 9},
      {WriteStatus::Exists, 10},     {WriteStatus::CannotCreate, 11}, {WriteStatus::ReadOnly, 12}};
  for (auto [s, id] : write) EXPECT_EQ(Code(s), id);
}

// A source that fails after a number of bytes, like a disk that gives up.
class FailingSource final : public ByteSource {
 public:
  FailingSource(const Bytes& b, size_t failAt) : inner_(b), failAt_(failAt) {}
  int64_t Read(void* dst, size_t n) override {
    if (inner_.Tell() + n > failAt_) return -1;
    return inner_.Read(dst, n);
  }
  bool Seek(uint64_t pos) override { return inner_.Seek(pos); }
  uint64_t Tell() const override { return inner_.Tell(); }
  uint64_t Size() const override { return inner_.Size(); }

 private:
  MemorySource inner_;
  size_t failAt_;
};

TEST(ReaderContract, InfoThenDecodeOnOneSourceAndReadErrors) {
  size_t files = 0;
  for (const auto& dir : std::filesystem::directory_iterator(IMAGEKIT_FUZZ_CORPUS_DIR)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (!entry.path().has_extension()) continue;  // the round trip's tagged inputs
      const ReaderEntry* reader = FindReader(entry.path().extension().string().substr(1));
      ASSERT_NE(reader, nullptr) << entry.path();
      Bytes file = ReadFileBytes(entry.path().string());
      Decoded fresh = Decode(reader->read, file);
      if (fresh.status != ReadStatus::Ok) continue;  // the broken seeds
      SCOPED_TRACE(entry.path().filename().string());
      ++files;
      MemorySource src(file);
      DibFormat info, format;
      ASSERT_EQ(reader->read(src, Limits::Production(), nullptr, info), ReadStatus::Ok);
      Bytes dib;
      DibAllocator alloc = [&](size_t n) {
        dib.assign(n, 0);
        return dib.data();
      };
      ASSERT_EQ(reader->read(src, Limits::Production(), &alloc, format), ReadStatus::Ok);
      EXPECT_EQ(info.InfoHeader(), format.InfoHeader());
      EXPECT_EQ(dib, fresh.dib);
      // A medium that fails part way is a read error, never a success.
      FailingSource failing(file, file.size() / 2);
      Decoded none;
      DibAllocator into = [&](size_t n) {
        none.dib.assign(n, 0);
        return none.dib.data();
      };
      ReadStatus s = reader->read(failing, Limits::Production(), &into, none.format);
      EXPECT_NE(s, ReadStatus::Ok);
    }
  }
  EXPECT_GE(files, 25u);
}

TEST(ReaderContract, AFailedAllocationIsOutOfMemory) {
  Bytes file = Encode("BMP", 0, MakeDib(10, 10, 8, PatternPalette(256)));
  for (const char* type : {"BMP", "TIF", "PCX"}) {
    SCOPED_TRACE(type);
    Bytes f = Encode(type, 0, MakeDib(10, 10, 8, PatternPalette(256)));
    MemorySource src(f);
    DibAllocator refuse = [](size_t) -> uint8_t* { return nullptr; };
    DibFormat format;
    EXPECT_EQ(FindReader(type)->read(src, Limits::Production(), &refuse, format),
              ReadStatus::NoMemory);
  }
}

}  // namespace
}  // namespace imagekit::test
