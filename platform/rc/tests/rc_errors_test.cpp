// Bad scripts: each gives "<file>(<line>) : error: <text>", exit status 1,
// and leaves neither an output file nor a depfile behind.
#include "rc_run.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// One failing script and the message it must give. The line counts from 1 and is where the error
// is reported; text is what follows "error: ". The name becomes both the test name and part of the
// folder name, so it must be unique and made of letters, digits or underscores.
struct BadScript {
  const char* name;
  std::string script;
  int line;
  const char* text;
};

std::string ManyControls(int n) {
  std::string s = "D DIALOG 0, 0, 10, 10\nBEGIN\n";
  for (int i = 0; i < n; ++i) s += "  LTEXT \"x\", 1, 0, 0, 1, 1\n";
  return s + "END\n";
}

std::string DeepMenu(int depth) {
  std::string s = "M MENU\nBEGIN\n";
  for (int i = 0; i < depth; ++i) s += "POPUP \"p\"\nBEGIN\n";
  s += "MENUITEM \"x\", 1\n";
  for (int i = 0; i <= depth; ++i) s += "END\n";
  return s;
}

const BadScript kBadScripts[] = {
    {"UnknownWord", "\nFOO\n", 2, "unknown statement 'FOO'"},
    {"Win32Statement", "X DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", 1, "unknown statement 'DIALOGEX'"},
    {"StrayEnd", "END\n", 1, "unknown statement 'END'"},
    {"DuplicateName", "a RCDATA BEGIN 1 END\nA RCDATA BEGIN 2 END\n", 2,
     "duplicate resource: type 10 name \"A\""},
    {"DuplicateString", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 4, "duplicate string id 1"},
    {"StringTooLong", "STRINGTABLE BEGIN 1 \"" + std::string(4096, 'x') + "\" END\n", 1,
     "string longer than 4095 characters"},
    {"UnterminatedString", "STRINGTABLE BEGIN\n1 \"abc\nEND\n", 2, "unterminated string"},
    {"TooManyControls", ManyControls(256), 258, "dialog has more than 255 controls"},
    {"MissingFile", "B BITMAP \"nothere.bmp\"\n", 1, "cannot find file \"nothere.bmp\""},
    {"TextAsBitmap", "B BITMAP \"notes.txt\"\n", 1, "\"notes.txt\": not a BMP file"},
    {"BitmapAsIcon", "I ICON \"small.bmp\"\n", 1, "\"small.bmp\": not an ICO file"},
    {"IconAsCursor", "C CURSOR \"two.ico\"\n", 1, "\"two.ico\": not a CUR file"},
    {"MissingEnd", "M MENU\nBEGIN\n  MENUITEM \"x\", 1\n", 4, "missing END"},
    {"EmptyPopup", "M MENU\nBEGIN\n  POPUP \"p\"\n  BEGIN\n  END\nEND\n", 3, "a menu or popup has no items"},
    {"UnknownMenuOption", "M MENU BEGIN MENUITEM \"x\", 1, BOLD END\n", 1, "unknown menu option 'BOLD'"},
    {"IdTooLarge", "\n70000 RCDATA BEGIN END\n", 2, "resource id 70000 is out of range"},
    {"UndefinedName", "D DIALOG 0, 0, WIDTH, 1\nBEGIN\nEND\n", 1, "'WIDTH' is not a defined number"},
    {"DivisionByZero", "D DIALOG 0, 0, 4 / 0, 1\nBEGIN\nEND\n", 1, "division by zero"},
    {"UnknownControl", "D DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER 1, 0, 0, 1, 1\nEND\n", 3,
     "unknown control statement 'SLIDER'"},
    {"MissingComma", "D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\" 1, 0, 0, 1, 1\nEND\n", 3,
     "expected ',' but found '1'"},
    {"LongAcceleratorKey", "A ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", 3,
     "an accelerator key is one character or ^ and a letter, not \"ab\""},
    {"BadControlKey", "A ACCELERATORS BEGIN \"^1\", 1 END\n", 1, "bad control key \"^1\""},
    {"CaretWithVirtkey", "A ACCELERATORS BEGIN \"^C\", 1, VIRTKEY END\n", 1, "a ^ key cannot be VIRTKEY"},
    {"EmptyAccelerators", "A ACCELERATORS BEGIN END\n", 1, "accelerator table has no entries"},
    {"UnknownAccelOption", "A ACCELERATORS BEGIN \"a\", 1, META END\n", 1, "unknown accelerator option 'META'"},
    {"ValueTooWide", "R RCDATA BEGIN 0x12345 END\n", 1, "value does not fit in a WORD (write it with L)"},
    {"UnknownVersionItem", "1 VERSIONINFO\nBEGIN\n  ITEM \"a\"\nEND\n", 3, "unknown version statement 'ITEM'"},
    {"DeepMenu", DeepMenu(17), 35, "menu nested too deeply"},
    {"DeepExpression", "R RCDATA BEGIN " + std::string(300, '(') + "1" + std::string(300, ')') + " END\n", 1,
     "expression nested too deeply"},
    {"NoWindows1252Form", "STRINGTABLE BEGIN\n 1 \"ok \xE2\x9C\x93\"\nEND\n", 2,
     "character U+2713 has no Windows-1252 form"},
    {"NoType", "Lonely 5\n", 2, "expected a file name or BEGIN but found end of file"},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be described
// by the raw bytes of the struct.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

// Runs a single table entry in its own folder, so a file found there afterwards can only come from
// this run.
TEST_P(BadScripts, FailWithFileAndLineAndLeaveNoOutput) {
  const BadScript& c = GetParam();
  fs::path dir = rctest::ScratchDir(std::string("bad_") + c.name);
  fs::path script = dir / "bad.rc";
  rctest::WriteText(script, c.script);
  // The folder just made holds the script alone. The data folder on the include path supplies
  // small.bmp, two.ico and notes.txt, so those cases get past the search and fail on the file's
  // format.
  auto r = rctest::RunRc(script, dir, {"-I", W16RC_DATA});
  EXPECT_EQ(r.exitCode, 1);
  // The closing newline is part of the expected text, so a message that goes on after the text
  // does not match. Other output before or after the message is accepted.
  std::string expected = script.string() + "(" + std::to_string(c.line) + ") : error: " + c.text + "\n";
  EXPECT_NE(r.errors.find(expected), std::string::npos) << "expected: " << expected << "got: " << r.errors;
  EXPECT_FALSE(fs::exists(r.out));
  EXPECT_FALSE(fs::exists(r.depfile));
  // The temporary name beside the output is checked too, so a half-written file may not stay
  // behind.
  EXPECT_FALSE(fs::exists(r.out.string() + ".tmp"));
}

// Takes test names from the table, which gives names such as
// Rc/BadScripts.FailWithFileAndLineAndLeaveNoOutput/StrayEnd instead of an index that shifts when
// a row is inserted.
INSTANTIATE_TEST_SUITE_P(Rc, BadScripts, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// The other side of the DeepMenu case: 16 levels compile, 17 do not. Change both numbers together
// if the limit moves.
TEST(RcErrors, MenusNestedAsDeepAsTheReaderAllowsCompile) {
  fs::path dir = rctest::ScratchDir("deep_ok");
  rctest::WriteText(dir / "ok.rc", DeepMenu(16));
  auto r = rctest::RunRc(dir / "ok.rc", dir);
  EXPECT_EQ(r.exitCode, 0) << r.errors;
}

// Both encodings stand in one script, so the choice between them cannot be made once for the whole
// file. The lone byte E9 stays as it is, while the UTF-8 sequences E2 82 AC and C3 A9 become the
// single bytes 80 and E9.
TEST(RcStrings, Windows1252BytesAreKeptAndUtf8IsConverted) {
  fs::path dir = rctest::ScratchDir("cp1252");
  // 0xE9 alone is not UTF-8: a script written in Windows-1252.
  rctest::WriteText(dir / "s.rc", "STRINGTABLE BEGIN\n 1 \"caf\xE9\"\n 2 \"\xE2\x82\xAC \xC3\xA9\"\nEND\n");
  auto r = rctest::RunRc(dir / "s.rc", dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  auto blob = rctest::ReadBytes(r.out);
  // The text is searched for in the raw output, so the test does not depend on where the string
  // block lies.
  std::string all(blob.begin(), blob.end());
  EXPECT_NE(all.find("caf\xE9"), std::string::npos);
  EXPECT_NE(all.find("\x80 \xE9"), std::string::npos);
}

TEST(RcErrors, ErrorInAnIncludedFileNamesThatFile) {
  fs::path dir = rctest::ScratchDir("included");
  rctest::WriteText(dir / "part.rc", "// a part\n\nX DIALOGEX 1, 1, 1, 1\n");
  rctest::WriteText(dir / "main.rc", "#define A 1\n#include \"part.rc\"\n");
  auto r = rctest::RunRc(dir / "main.rc", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("part.rc(3) : error: unknown statement 'DIALOGEX'"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(r.out));
}

// This message is matched without a file and line, unlike the errors in the table.
TEST(RcErrors, PreprocessorFailureFailsTheCompile) {
  fs::path dir = rctest::ScratchDir("cpp");
  rctest::WriteText(dir / "bad.rc", "#include \"missing.h\"\n");
  auto r = rctest::RunRc(dir / "bad.rc", dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("error: the preprocessor failed"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(r.out));
  EXPECT_FALSE(fs::exists(r.depfile));
}

// Both runs share one folder and so one output path. Calling ScratchDir again between them would
// delete the very file the test wants to see kept.
TEST(RcErrors, FailedCompileKeepsThePreviousOutput) {
  fs::path dir = rctest::ScratchDir("keep");
  rctest::WriteText(dir / "a.rc", "A RCDATA BEGIN 1 END\n");
  auto good = rctest::RunRc(dir / "a.rc", dir);
  ASSERT_EQ(good.exitCode, 0) << good.errors;
  auto before = rctest::ReadBytes(good.out);
  // The same script, now without its END, fails after a good output already exists.
  rctest::WriteText(dir / "a.rc", "A RCDATA BEGIN 1\n");
  auto bad = rctest::RunRc(dir / "a.rc", dir);
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(rctest::ReadBytes(bad.out), before);
}

}  // namespace
