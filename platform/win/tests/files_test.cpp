// DOS files: OpenFile and the _l calls, safe saving, the run time's
// directory calls and folder listings.
#include <windows.h>
#include <w16dos.h>
#include <w16/dos.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using w16::testing::ReadHostFile;
using w16::testing::WriteHostFile;
namespace fs = std::filesystem;

// Checks the DOS file calls against the host file system: a test acts through C: paths, then looks
// at the same files under root_ with host functions. The fixture puts old.txt in Data and makes
// C:\DATA current, which the bare names rely on. A save runs from _lcreat, or OpenFile with
// OF_CREATE, through _lwrite to _lclose, and its outcome is settled at the close. Names shows
// whether a temporary file was left beside the target. The clock test at the end needs no fixture.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// Host names in a folder, temporary files included.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  // The directory iterator gives no fixed order, so the names are sorted to be comparable with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

class FilesTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    root_ = RealPath(cDrive());
    WriteHostFile(root_ + "/Data/old.txt", "old content");
    // Drives count from 1 for A:, so 3 is C:. The host folder is Data, and C:\DATA finds it
    // because lookup ignores case.
    ASSERT_EQ(_chdrive(3), 0);
    ASSERT_EQ(_chdir("C:\\DATA"), 0);
  }
  std::string root_;
};

TEST_F(FilesTest, WrittenFileReadsBack) {
  HFILE h = _lcreat("new.TXT", 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "hello, world", 12), 12u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Data/new.TXT"), "hello, world");

  h = _lopen("C:\\data\\NEW.txt", READ);
  ASSERT_NE(h, HFILE_ERROR);
  char buf[32] = {};
  // The last argument is the origin: 0 the start, 1 the current position, 2 the end. Seeking to 7
  // of 12 leaves the 5 bytes of "world". From the end, -5 gives 7 again, and -8 from there would
  // be -1, which is refused.
  EXPECT_EQ(_llseek(h, 0, 2), 12);
  EXPECT_EQ(_llseek(h, 7, 0), 7);
  EXPECT_EQ(_lread(h, buf, sizeof buf), 5u);  // a short read at the end
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(_lread(h, buf, sizeof buf), 0u);
  EXPECT_EQ(_llseek(h, -5, 1), 7);
  EXPECT_EQ(_llseek(h, -8, 1), HFILE_ERROR);  // before the start
  // Origin 3 is none of the three known ones and fails like a bad position.
  EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "x", 1), UINT(HFILE_ERROR));  // opened for reading
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, StaleAndGarbageHandlesFailSoftly) {
  HFILE h = _lopen("old.txt", READ_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lclose(h), 0);
  char buf[4];
  // The first entry is the handle just closed; nothing has been opened since, so its number cannot
  // have been given out again.
  for (HFILE bad : {h, HFILE(0), HFILE(1), HFILE(-1), HFILE(0x12345), HFILE(4711)}) {
    EXPECT_EQ(_lread(bad, buf, 4), UINT(HFILE_ERROR)) << bad;
    EXPECT_EQ(_lwrite(bad, buf, 4), UINT(HFILE_ERROR)) << bad;
    EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR) << bad;
    EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
    unsigned d, t;
    EXPECT_NE(_dos_getftime(bad, &d, &t), 0u) << bad;
  }
  EXPECT_EQ(_lopen("missing.txt", READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\DATA", READ), HFILE_ERROR);  // a folder is no file
  EXPECT_EQ(_lopen(nullptr, READ), HFILE_ERROR);
}

TEST_F(FilesTest, SaveReplacesTheOldFileOnlyOnClose) {
  // The name differs in case from the host's old.txt but means the same file, and the finished
  // save keeps the host's spelling.
  HFILE h = _lcreat("OLD.TXT", 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "new", 3), 3u);
  // Until the close, the old file is there as it was, beside the new data.
  EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "old content");
  // The two names are old.txt and the temporary file that receives the new data.
  EXPECT_EQ(Names(root_ + "/Data").size(), 2u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "new");
  EXPECT_EQ(Names(root_ + "/Data"), std::vector<std::string>{"old.txt"});
}

TEST_F(FilesTest, FailedSaveKeepsTheOldFile) {
  // A file size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again. With SIGXFSZ ignored, a
  // write past 16 bytes returns an error instead of ending the process, so the 64 bytes cannot all
  // be written.
  small.rlim_cur = 16;
  for (UINT style : {UINT(0), UINT(OF_CREATE | OF_READWRITE)}) {
    OFSTRUCT of;
    // Style 0 stands for _lcreat here, so both ways of starting a save go through the same
    // failure.
    HFILE h = style ? OpenFile("old.txt", &of, style) : _lcreat("old.txt", 0);
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string data(64, 'n');
    UINT written = _lwrite(h, data.data(), UINT(data.size()));
    // The limit is lifted before the checks, so the next write can succeed and the failure at the
    // close must come from the earlier write.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_NE(written, UINT(data.size()));
    EXPECT_EQ(_lwrite(h, "more", 4), 4u);  // later writes do not mend the save
    // The close is where the program learns that the save failed: the temporary file is dropped
    // and the old file stays.
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "old content");
    EXPECT_EQ(Names(root_ + "/Data"), std::vector<std::string>{"old.txt"});
  }
}

TEST_F(FilesTest, FilesOpenAtExitAreSaved) {
  // The statement runs in a child process. It leaves the handle open, so the save has to be
  // finished during std::exit, and the parent then looks at the result on disk.
  EXPECT_EXIT(
      {
        HFILE h = _lcreat("old.txt", 0);
        _lwrite(h, "saved at exit", 13);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "saved at exit");
  EXPECT_EQ(Names(root_ + "/Data"), std::vector<std::string>{"old.txt"});
}

// A process starts a save of old.txt and is killed in the middle of a large
// write: old.txt stays as it was and the temporary file stays behind, until
// the next save in that folder removes it. Temporaries of a live process, of
// another folder, and names that only look like ours are left alone.
TEST_F(FilesTest, KilledSavesTemporaryGoesAtTheNextSaveInItsFolder) {
  const std::string data = root_ + "/Data";
  // Through this pipe the writer reports that it is well into its save, so that the kill does not
  // come too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(ready[0]);
    HFILE h = _lcreat("old.txt", 0);
    if (h == HFILE_ERROR) _exit(1);
    const std::string chunk(1 << 16, 'w');
    for (int k = 0;; ++k) {
      if (_lwrite(h, chunk.data(), UINT(chunk.size())) != chunk.size()) _exit(2);
      // At k = 16, 17 chunks of 65536 bytes are written, 1114112 in total. That is more than the 1
      // MiB the size check below asks for.
      if (k == 16 && write(ready[1], "w", 1) != 1) _exit(3);
      if (k == 1 << 14) pause();  // 1 GB written and still not killed
    }
  }
  // With the parent's copy of the write end closed, a writer that dies early makes the read return
  // 0 instead of blocking forever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer never got going";
  close(ready[0]);
  ASSERT_EQ(kill(writer, SIGKILL), 0);
  int status = 0;
  // A killed child keeps its process id until it is waited for, so it must be reaped before the
  // next save can find that id gone.
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status));

  // Another process that stays alive while its temporary lies there.
  const pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    pause();
    _exit(0);
  }
  // A temporary's name carries the id of the process that made it, which is how a leftover can be
  // told from a save still going on.
  const std::string writers = ".~w16-" + std::to_string(writer) + "-";
  std::vector<std::string> left;
  for (const std::string& name : Names(data))
    if (name.starts_with(writers)) left.push_back(name);
  ASSERT_EQ(left.size(), 1u) << "the killed save's temporary";
  EXPECT_GT(fs::file_size(data + "/" + left[0]), size_t(1) << 20);
  EXPECT_EQ(ReadHostFile(data + "/old.txt"), "old content");

  const std::string liveTemp = ".~w16-" + std::to_string(live) + "-1.tmp";
  const std::string dead = std::to_string(writer);
  // Each name misses the pattern of a dead process's temporary in one way: a live id, a letter for
  // the number, an extra ending, no leading dot, no id.
  const std::vector<std::string> kept = {
      liveTemp, ".~w16-" + dead + "-x.tmp", ".~w16-" + dead + "-2.tmp.bak",
      "~w16-" + dead + "-3.tmp", ".~w16--4.tmp"};
  for (const std::string& name : kept) WriteHostFile(data + "/" + name, "kept");
  WriteHostFile(root_ + "/Other/.~w16-" + dead + "-5.tmp", "another folder");
  // A folder stays too, even though its name fits the pattern exactly.
  fs::create_directory(data + "/.~w16-" + dead + "-6.tmp");

  // This save triggers the cleaning in Data. The live process is killed only after the close,
  // since its temporary is kept because its owner still runs.
  HFILE h = _lcreat("new.txt", 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lclose(h), 0);
  kill(live, SIGKILL);
  waitpid(live, &status, 0);

  std::vector<std::string> expected = kept;
  // The killed writer's own temporary is missing from this list, so the comparison also proves
  // that it was removed.
  expected.insert(expected.end(), {".~w16-" + dead + "-6.tmp", "new.txt", "old.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(data), expected);
  EXPECT_EQ(ReadHostFile(data + "/old.txt"), "old content");
  EXPECT_TRUE(fs::exists(root_ + "/Other/.~w16-" + dead + "-5.tmp"));
}

TEST_F(FilesTest, SaveKeepsOrSetsTheFileRights) {
  // Mode 0640 is read and write for the owner and read for the group. The replacement is a new
  // file, so the rights must be carried over to it.
  ASSERT_EQ(chmod((root_ + "/Data/old.txt").c_str(), 0640), 0);
  HFILE h = _lcreat("old.txt", 0);
  ASSERT_NE(h, HFILE_ERROR);
  ASSERT_EQ(_lclose(h), 0);
  EXPECT_EQ(fs::status(root_ + "/Data/old.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  h = _lcreat("ro.txt", 1);  // read-only attribute: still written through h
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "ro", 2), 2u);
  ASSERT_EQ(_lclose(h), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Data/ro.txt"), "ro");
  // A read-only file is neither replaced nor opened for writing.
  EXPECT_EQ(_lcreat("ro.txt", 0), HFILE_ERROR);
  EXPECT_EQ(_lopen("ro.txt", WRITE), HFILE_ERROR);
  OFSTRUCT of;
  EXPECT_EQ(OpenFile("ro.txt", &of, OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(w16::dos::kErrAccessDenied));
  EXPECT_EQ(_lcreat("C:\\DATA", 0), HFILE_ERROR);  // nor is a folder
}

TEST_F(FilesTest, ZeroLengthWriteTruncatesAtThePosition) {
  HFILE h = _lopen("old.txt", READ_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 3, 0), 3);
  // A count of zero is not an empty operation: it sets the end of the file at position 3, so "old
  // content" becomes "old".
  EXPECT_EQ(_lwrite(h, "", 0), 0u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "old");
}

TEST_F(FilesTest, OpenFileActionsAndErrorCodes) {
  OFSTRUCT of;
  // The structure is filled with junk first, so the name and the zero error code checked below
  // must have been written by the call.
  std::memset(&of, 0x55, sizeof of);
  // Parsing only makes the full name.
  EXPECT_EQ(OpenFile("sub\\..\\Nothing.Here", &of, OF_PARSE), 0);
  EXPECT_STREQ(of.szPathName, "C:\\DATA\\Nothing.Here");
  EXPECT_EQ(of.nErrCode, 0u);
  EXPECT_FALSE(fs::exists(root_ + "/Data/Nothing.Here"));

  HFILE h = OpenFile("OLD.TXT", &of, OF_EXIST);
  EXPECT_NE(h, HFILE_ERROR);
  // The full name keeps the case the caller typed, not that of the host's old.txt.
  EXPECT_STREQ(of.szPathName, "C:\\DATA\\OLD.TXT");
  // OF_EXIST returns a value other than HFILE_ERROR, but the file is already closed again, so the
  // value cannot be used as a handle.
  EXPECT_EQ(_lclose(h), HFILE_ERROR);  // nothing was left open

  h = OpenFile("c:\\data\\old.txt", &of, OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  char buf[3];
  EXPECT_EQ(_lread(h, buf, 3), 3u);
  EXPECT_EQ(_lwrite(h, "!", 1), 1u);
  EXPECT_EQ(_lclose(h), 0);
  // Reading and writing share one position: after three bytes are read, the "!" replaces the space
  // in "old content".
  EXPECT_EQ(ReadHostFile(root_ + "/Data/old.txt"), "old!content");

  h = OpenFile("made.dat", &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\DATA\\made.dat");
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_TRUE(fs::exists(root_ + "/Data/made.dat"));

  EXPECT_NE(OpenFile("MADE.DAT", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(fs::exists(root_ + "/Data/made.dat"));

  fs::create_directory(root_ + "/Data/folder.dat");
  // The error codes are 2 for a file not found, 3 for a missing folder or drive or an invalid
  // name, and 5 for access denied. A folder gives 5 when named by its full path, but 2 as a bare
  // name, because the search passes over it.
  struct Case {
    const char* name;
    UINT style;
    UINT error;
  } cases[] = {
      {"missing.dat", OF_READ, 2},
      {"missing.dat", OF_EXIST, 2},
      {"missing.dat", OF_DELETE, 2},
      {"C:\\nope\\x.dat", OF_READ, 3},
      {"C:\\nope\\x.dat", OF_CREATE, 3},
      {"Q:\\x.dat", OF_READ, 3},
      {"Q:\\x.dat", OF_PARSE, 3},
      {"a|b", OF_PARSE, 3},
      {"*.dat", OF_READ, 2},
      {"C:\\DATA", OF_READ, 5},  // a folder is no file
      {"folder.dat", OF_READ, 2},  // nor is it found as one by the search
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenFile(c.name, &of, c.style), HFILE_ERROR) << c.name;
    EXPECT_EQ(of.nErrCode, c.error) << c.name;
  }
  EXPECT_EQ(OpenFile("old.txt", nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, LongestPathFitsWholeAndALongerOneIsRefused) {
  // The drive and root take 3 characters, the folder 250, the separator 1 and the name 5, which
  // makes 259. One more digit gives 260, which is refused with nothing created.
  std::string folder = "C:\\" + std::string(250, 'f');
  ASSERT_EQ(mkdir((root_ + "/" + std::string(250, 'f')).c_str(), 0777), 0);
  OFSTRUCT of;
  std::string fits = folder + "\\12345";  // 259 characters
  HFILE h = OpenFile(fits.c_str(), &of, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), fits);
  EXPECT_EQ(_lclose(h), 0);

  std::string over = folder + "\\123456";
  EXPECT_EQ(OpenFile(over.c_str(), &of, OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(w16::dos::kErrPathNotFound));
  EXPECT_EQ(_lcreat(over.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(Names(root_ + "/" + std::string(250, 'f')), std::vector<std::string>{"12345"});
}

TEST_F(FilesTest, BareNameSearchOrder) {
  w16::testing::TempDir modules;
  std::string moduleDir = RealPath(modules.path());
  // The module path is a list separated by colons; its first folder does not exist and must not
  // stop the search.
  setenv("PEXAL_MODULE_PATH", ("/nonexistent:" + moduleDir).c_str(), 1);
  const std::string places[] = {root_ + "/Data", root_ + "/WINDOWS", root_ + "/WINDOWS/SYSTEM",
                                moduleDir};
  // Each copy contains the path of its own folder, so the content read back tells which one was
  // opened.
  for (const std::string& p : places) WriteHostFile(p + "/lookup.dat", p);
  std::string moduleDos = *w16::dos::FromHost(moduleDir);
  const std::string expected[] = {"C:\\DATA\\LOOKUP.DAT", "C:\\WINDOWS\\LOOKUP.DAT",
                                  "C:\\WINDOWS\\SYSTEM\\LOOKUP.DAT", moduleDos + "\\LOOKUP.DAT"};
  OFSTRUCT of;
  // Each round deletes the copy it found, so the next has to move on: current folder, WINDOWS,
  // SYSTEM, then the module folder.
  for (size_t i = 0; i < 4; ++i) {
    HFILE h = OpenFile("LOOKUP.DAT", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR) << i;
    EXPECT_STREQ(of.szPathName, expected[i].c_str());
    char buf[300] = {};
    _lread(h, buf, sizeof buf - 1);
    EXPECT_EQ(std::string(buf), places[i]);
    EXPECT_EQ(_lclose(h), 0);
    fs::remove(places[i] + "/lookup.dat");
  }
  EXPECT_EQ(OpenFile("LOOKUP.DAT", &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2u);

  // A name with a folder is not searched; creating or deleting never is.
  WriteHostFile(root_ + "/WINDOWS/only.ini", "x");
  EXPECT_EQ(OpenFile(".\\only.ini", &of, OF_READ), HFILE_ERROR);
  // The file in WINDOWS would be found by a search, so the failure shows that deleting looks in
  // the current folder alone.
  EXPECT_EQ(OpenFile("only.ini", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_TRUE(fs::exists(root_ + "/WINDOWS/only.ini"));
  // Creating makes a second only.ini in the current folder and does not reuse the one in WINDOWS.
  HFILE h = OpenFile("only.ini", &of, OF_CREATE);
  EXPECT_STREQ(of.szPathName, "C:\\DATA\\only.ini");
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, AtMost255FilesAreOpen) {
  std::vector<HFILE> open;
  for (int i = 0; i < 255; ++i) {
    HFILE h = _lopen("old.txt", READ);
    ASSERT_NE(h, HFILE_ERROR) << i;
    open.push_back(h);
  }
  OFSTRUCT of;
  EXPECT_EQ(OpenFile("old.txt", &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(w16::dos::kErrTooManyOpenFiles));
  EXPECT_EQ(_lcreat("full.txt", 0), HFILE_ERROR);
  // The refused save must leave neither the target nor a temporary, so Data still has old.txt as
  // its one entry.
  EXPECT_FALSE(fs::exists(root_ + "/Data/full.txt"));
  EXPECT_EQ(Names(root_ + "/Data").size(), 1u);  // no temporary file left behind
  // Closing one file frees one place, so the next open succeeds again.
  EXPECT_EQ(_lclose(open.back()), 0);
  open.pop_back();
  HFILE h = _lopen("old.txt", READ);
  EXPECT_NE(h, HFILE_ERROR);
  open.push_back(h);
  for (HFILE f : open) EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FilesTest, CurrentDirectoryCalls) {
  char buf[260];
  EXPECT_EQ(_getcwd(buf, sizeof buf), buf);
  EXPECT_STREQ(buf, "C:\\DATA");
  char exact[8];
  EXPECT_EQ(_getcwd(exact, 8), exact);  // "C:\DATA" and its NUL
  char shortBuf[7] = "xxxxxx";
  errno = 0;
  EXPECT_EQ(_getcwd(shortBuf, 7), nullptr);  // too short: refused, not cut
  EXPECT_EQ(errno, ERANGE);
  EXPECT_STREQ(shortBuf, "xxxxxx");
  // With a null buffer the call allocates the result, and the caller has to free it.
  char* allocated = _getcwd(nullptr, 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_STREQ(allocated, "C:\\DATA");
  std::free(allocated);

  EXPECT_EQ(_getdrive(), 3);
  // Each drive has its own current directory. Changing that of Z: leaves C: as the current drive
  // until _chdrive(26) switches over, and C: still remembers C:\DATA afterwards.
  EXPECT_EQ(_chdir("Z:\\usr"), 0);
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_STREQ(_getdcwd(26, buf, sizeof buf), "Z:\\usr");
  EXPECT_EQ(_chdrive(26), 0);
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "Z:\\usr");
  EXPECT_STREQ(_getdcwd(3, buf, sizeof buf), "C:\\DATA");
  // There is no drive D: here, so the switch fails and Z: stays current.
  EXPECT_EQ(_chdrive(4), -1);
  EXPECT_EQ(_getdrive(), 26);
  EXPECT_EQ(_getdcwd(4, buf, sizeof buf), nullptr);
  errno = 0;
  EXPECT_EQ(_chdir("C:\\missing"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_chdir("C:\\DATA\\old.txt"), -1);
}

TEST_F(FilesTest, UnlinkAndRename) {
  WriteHostFile(root_ + "/Data/target.kwb", "old target");
  WriteHostFile(root_ + "/Data/run1.ktm", "new data");
  // The new name is replaced in one step, its case as it was.
  EXPECT_EQ(_rename("RUN1.KTM", "TARGET.KWB"), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Data/target.kwb"), "new data");
  EXPECT_EQ(Names(root_ + "/Data"), (std::vector<std::string>{"old.txt", "target.kwb"}));
  // A new name keeps the case given.
  EXPECT_EQ(_rename("target.kwb", "C:\\Renamed.Kwb"), 0);
  EXPECT_EQ(ReadHostFile(root_ + "/Renamed.Kwb"), "new data");
  errno = 0;
  EXPECT_EQ(_rename("gone.ktm", "x.ktm"), -1);
  EXPECT_EQ(errno, ENOENT);
  // The target folder does not exist, so the rename fails and the source must stay where it was.
  EXPECT_EQ(_rename("old.txt", "C:\\nope\\x.txt"), -1);
  EXPECT_TRUE(fs::exists(root_ + "/Data/old.txt"));

  EXPECT_EQ(_unlink("OLD.TXT"), 0);
  EXPECT_FALSE(fs::exists(root_ + "/Data/old.txt"));
  errno = 0;
  EXPECT_EQ(_unlink("OLD.TXT"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_unlink("C:\\DATA"), -1);
  EXPECT_TRUE(fs::is_directory(root_ + "/Data"));
}

TEST_F(FilesTest, FileTimeIsTheDosPackedLastWrite) {
  // The times below are built with timegm, which takes UTC, so the zone is set to UTC as well to
  // make the DOS time come out the same.
  setenv("TZ", "UTC", 1);
  tzset();
  // The date holds the year since 1980 from bit 9, the month from bit 5 and the day. The time
  // holds the hour from bit 11, the minute from bit 5 and the seconds halved. So 2024 is stored as
  // 44 and second 13 as 6, which loses the odd second.
  struct Case {
    int year, month, day, hour, minute, second;
    unsigned date, time;
  } cases[] = {
      {2024, 3, 5, 14, 30, 13, (44u << 9) | (3u << 5) | 5u, (14u << 11) | (30u << 5) | 6u},
      {1980, 1, 1, 0, 0, 0, (1u << 5) | 1u, 0u},
      {1975, 6, 1, 12, 0, 0, (1u << 5) | 1u, 0u},  // before DOS time: its first day
  };
  for (const Case& c : cases) {
    struct tm tm {};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/Data/old.txt").c_str(), times, 0), 0);
    HFILE h = _lopen("old.txt", READ);
    unsigned date = 0, time = 0;
    EXPECT_EQ(_dos_getftime(h, &date, &time), 0u);
    EXPECT_EQ(date, c.date) << c.year;
    EXPECT_EQ(time, c.time) << c.year;
    _lclose(h);
  }
}

TEST_F(FilesTest, ListDirectoryMatchesAndDescribesEntries) {
  WriteHostFile(root_ + "/Data/b.txt", "bb");
  WriteHostFile(root_ + "/Data/A.TXT", "a");
  WriteHostFile(root_ + "/Data/x.dat", "");
  WriteHostFile(root_ + "/Data/.hidden.txt", "");
  WriteHostFile(root_ + "/Data/\xE6\x97\xA5.txt", "");  // no DOS form: not listed
  WriteHostFile(root_ + "/Data/sub.txt/inner", "");
  ASSERT_EQ(chmod((root_ + "/Data/b.txt").c_str(), 0444), 0);
  // The value starts at -1, so the 0 expected later must have been stored by the call.
  int error = -1;
  auto list = w16::dos::ListDirectory("c:\\data", "*.TXT", &error);
  ASSERT_TRUE(list);
  EXPECT_EQ(error, 0);
  std::vector<std::string> names;
  for (const auto& e : *list) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.txt", "A.TXT", "b.txt", "old.txt", "sub.txt"}));
  using namespace w16::dos;
  // The indexes follow the order just checked, which ignores case: A.TXT comes before b.txt. Index
  // 2 is b.txt, which mode 0444 makes read-only, and index 4 is the folder sub.txt.
  EXPECT_EQ((*list)[0].attributes, kAttrArchive | kAttrHidden);
  EXPECT_EQ((*list)[1].attributes, kAttrArchive);
  EXPECT_EQ((*list)[1].size, 1u);
  EXPECT_EQ((*list)[2].attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ((*list)[4].attributes, kAttrDirectory);
  EXPECT_NE((*list)[3].date, 0);

  auto all = ListDirectory("C:\\DATA");
  ASSERT_TRUE(all);
  // The six entries are the five names above and x.dat; the name without a DOS form is left out
  // here too.
  EXPECT_EQ(all->size(), 6u);
  EXPECT_EQ(ListDirectory("C:\\nope", "*.*", &error), std::nullopt);
  EXPECT_EQ(error, kErrPathNotFound);
  // The path exists but is a file, and a file cannot be listed.
  EXPECT_EQ(ListDirectory("C:\\DATA\\old.txt", "*.*", &error), std::nullopt);
}

}  // namespace

TEST(DosClock, DateAndTimeAreTheHostsLocalTime) {
  // The host clock is read on both sides of the DOS calls, because the hour or day may change in
  // between.
  std::time_t before = std::time(nullptr);
  dosdate_t date{};
  dostime_t time{};
  _dos_getdate(&date);
  _dos_gettime(&time);
  std::time_t after = std::time(nullptr);
  // Either end of the call may lie across a change of hour or day.
  auto matches = [&](std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // The host counts years from 1900 and months from 0, while the DOS structure holds the full
    // year and months from 1.
    return date.year == unsigned(local.tm_year + 1900) && date.month == local.tm_mon + 1 &&
           date.day == local.tm_mday && date.dayofweek == local.tm_wday &&
           time.hour == local.tm_hour;
  };
  EXPECT_TRUE(matches(before) || matches(after));
  EXPECT_LT(time.minute, 60);
  EXPECT_LT(time.second, 60);
  EXPECT_LT(time.hsecond, 100);
  _dos_getdate(nullptr);  // tolerated
  _dos_gettime(nullptr);
}
