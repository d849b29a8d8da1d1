#include "kernel/profile_store.h"

#include <w16/testing.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using w16::ini::Document;
using w16::ini::ProfileStore;
using w16::testing::ReadHostFile;
using w16::testing::TempDir;
using w16::testing::WriteHostFile;

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SetMtime(const std::string& path, long sec) {
  timespec times[2] = {{sec, 0}, {sec, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(ProfileStore, KeepsAParsedFileUntilItChangesOnDisk) {
  TempDir dir;
  std::string path = dir.path() + "/a.ini";
  ProfileStore& store = ProfileStore::Instance();
  EXPECT_EQ(store.Load(path)->LineCount(), 0u);  // missing reads as empty

  WriteHostFile(path, "[s]\r\nk=1\r\n");
  SetMtime(path, 1000);
  auto first = store.Load(path);
  EXPECT_EQ(first->Get("s", "k").value_or(""), "1");
  EXPECT_EQ(store.Load(path), first);  // same size and time: the parsed copy

  WriteHostFile(path, "[s]\r\nk=2\r\n");  // same size, new time
  SetMtime(path, 2000);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "2");

  WriteHostFile(path, "[s]\r\nk=333\r\n");  // new size, same time
  SetMtime(path, 2000);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "333");

  // Replaced by another file of the same size and time.
  std::string other = dir.path() + "/b.ini";
  WriteHostFile(other, "[s]\r\nk=444\r\n");
  SetMtime(other, 2000);
  std::filesystem::rename(other, path);
  EXPECT_EQ(store.Load(path)->Get("s", "k").value_or(""), "444");

  std::filesystem::remove(path);
  EXPECT_EQ(store.Load(path)->LineCount(), 0u);
}

TEST(ProfileStore, SavesWholeFilesWithCrLfAndNoTemporaryLeft) {
  TempDir dir;
  std::string path = dir.path() + "/a.ini";
  WriteHostFile(path, "; kept\n[s]\nk=1\n");
  chmod(path.c_str(), 0640);
  ProfileStore& store = ProfileStore::Instance();
  Document doc = *store.Load(path);
  doc.Set("s", "j", "2");
  ASSERT_TRUE(store.Save(path, doc));
  EXPECT_EQ(ReadHostFile(path), "; kept\r\n[s]\r\nk=1\r\nj=2\r\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.ini"});
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(store.Load(path)->Get("s", "j").value_or(""), "2");
}

TEST(ProfileStore, FailedSaveKeepsWhatWasThere) {
  TempDir dir;
  Document doc = Document::Parse("[s]\r\nk=1\r\n");
  ProfileStore& store = ProfileStore::Instance();
  EXPECT_FALSE(store.Save(dir.path() + "/missing/a.ini", doc));
  // A folder in the way cannot be replaced by the file.
  std::filesystem::create_directory(dir.path() + "/busy.ini");
  WriteHostFile(dir.path() + "/busy.ini/inside", "x");
  EXPECT_FALSE(store.Save(dir.path() + "/busy.ini", doc));
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"busy.ini"});
  EXPECT_EQ(ReadHostFile(dir.path() + "/busy.ini/inside"), "x");
}

}  // namespace
