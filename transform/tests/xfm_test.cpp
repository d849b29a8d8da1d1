// Transform files: the signature line, where the text starts, line ends,
// sizes, and saves that keep the previous file when they fail.
#include "formiq_fixture.h"

#include <xfm.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace formiq;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TransformFiles : public FormiqTest {
 protected:
  void SetUp() override {
    FormiqTest::SetUp();
    OpenSelected();
  }
  std::string Path(const char* name) { return folder_.Path(name); }
  TempFolder folder_;
};

TEST_F(TransformFiles, TheSignatureLineGivesUnitsAndWhereTheTextStarts) {
  struct Case {
    std::string bytes;
    WORD code;
    WORD units;
    size_t start;
  } cases[] = {
      {"qzv4R\r\nx = 1\r\n", 0, EVTRIG_RADIANS, 7},
      {"qzv5X\r\nx = 1\r\n", 0, EVTRIG_DEGREES, 7},
      {"qzv5G\r\n", 0, EVTRIG_GRADS, 7},
      {"qzv5\r\nx", 0, EVTRIG_DEGREES, 6},
      {"qzv6D\r\nx = 1\r\n", EVERR_BADFILETYPE, 0, 0},
      {"QZV5D\r\n", EVERR_BADFILETYPE, 0, 0},
      {"", EVERR_BADFILETYPE, 0, 0},
      // Line ends of other systems: the text starts after the line's own end.
      {"qzv5D\nx = 1\ny = 2\n", 0, EVTRIG_DEGREES, 6},
      {"qzv5R\rx = 1", 0, EVTRIG_RADIANS, 6},
      // Only the first line, with or without a line end: no text, and no
      // read past the end.
      {"qzv5D", 0, EVTRIG_DEGREES, 5},
      {"qzv5D\r", 0, EVTRIG_DEGREES, 6},
      // A first line longer than the ten bytes looked at.
      {"qzv5Rxxxxxxxxxx\r\nx = 1", 0, EVTRIG_RADIANS, 17},
      {std::string(70000, 'a'), EVERR_FILETOOLARGE, 0, 0},
  };
  for (const Case& c : cases) {
    XfmHeader h = ReadXfmHeader(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(),
                                AcceptedSignatures());
    EXPECT_EQ(h.code, c.code) << c.bytes.substr(0, 20);
    if (c.code) continue;
    EXPECT_EQ(h.units, c.units) << c.bytes;
    EXPECT_EQ(h.textStart, c.start) << c.bytes;
  }
  EXPECT_EQ(WithCrLf("a\nb\rc\r\nd", 8), "a\r\nb\r\nc\r\nd");
}

TEST_F(TransformFiles, ASavedTextLoadsAndSavesBackByteForByte) {
  const std::string first = Path("one.xfm"), second = Path("two.xfm");
  EVSETTRIGUNITS(EVTRIG_GRADS);
  ASSERT_EQ(WriteTransformFile(HWND(), "x = 1\r\ny = sin(x)", first.c_str()), 0);
  EXPECT_EQ(Slurp(first), "qzv5G\r\nx = 1\r\ny = sin(x)\r\n") << "a final line end is added";
  EVSETTRIGUNITS(EVTRIG_DEGREES);
  HWND edit = CreateWindow("Edit", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100,
                           CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                                        HINSTANCE(), nullptr),
                           HMENU(), HINSTANCE(), nullptr);
  ASSERT_EQ(ReadTransformFile(first.c_str(), edit), 0);
  EXPECT_EQ(CurrentTrigUnits(*Current()), EVTRIG_GRADS);
  char text[128];
  GetWindowText(edit, text, sizeof text);
  ASSERT_EQ(WriteTransformFile(HWND(), text, second.c_str()), 0);
  EXPECT_EQ(Slurp(second), Slurp(first));

  // A file of LF line ends keeps its first character and its lines.
  Spit(second, "qzv5R\nx = 1 ; one\ny = 2\n");
  ASSERT_EQ(ReadTransformFile(second.c_str(), edit), 0);
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "x = 1 ; one\r\ny = 2\r\n");

  // Failed reads change neither the edit box nor the units.
  struct Bad {
    std::string bytes;
    WORD code;
  } bad[] = {{"qzv6D\r\nz = 3\r\n", EVERR_BADFILETYPE},
             {"qzv5G\r\n" + std::string(70000, ' '), EVERR_FILETOOLARGE}};
  EVSETTRIGUNITS(EVTRIG_RADIANS);
  for (const Bad& b : bad) {
    Spit(second, b.bytes);
    EXPECT_EQ(ReadTransformFile(second.c_str(), edit), b.code);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "x = 1 ; one\r\ny = 2\r\n");
    EXPECT_EQ(CurrentTrigUnits(*Current()), EVTRIG_RADIANS);
  }
  EXPECT_EQ(ReadTransformFile(Path("missing.xfm").c_str(), edit), EVERR_DISK);
  bool opens = true;
  EXPECT_FALSE(CheckTransformFile(Path("missing.xfm").c_str(), &opens));
  EXPECT_FALSE(opens);
  EXPECT_TRUE(CheckTransformFile(first.c_str(), &opens));
}

TEST_F(TransformFiles, AShortWriteKeepsThePreviousFile) {
  const std::string path = Path("kept.xfm");
  Spit(path, "qzv5D\r\nold = 1\r\n");
  // A child whose files may not grow past 20 bytes: the save's writes fall
  // short, and the old file must stay as it was.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {20, 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string text(200, 'x');
    _exit(WriteTransformFile(HWND(), text.c_str(), path.c_str()) == EVERR_DISK ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write answers 33824";
  EXPECT_EQ(Slurp(path), "qzv5D\r\nold = 1\r\n");
}

}  // namespace
