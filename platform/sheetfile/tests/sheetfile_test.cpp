// The spreadsheet-file library: its calls through the loaded module (the
// ordinals its importers bind, errors and texts, each format's cell types,
// the export rules), and its readers directly for workbooks built here and
// for the limits.
#include <dlwbc31.h>
#include <minizip/zip.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memzip.h"
#include "sheet.h"

namespace {

namespace fs = std::filesystem;

// Declares a member with the name and the type of the function in the header, and fills it from
// the loaded module. Inside Library the name then means the pointer, so the tests call through the
// module and need not link to it.
#define BIND(name) decltype(&::name) name = reinterpret_cast<decltype(&::name)>(Get(#name))

struct Library {
  // Must stay the first member: the bound pointers below are initialized in order of declaration,
  // and Get() reads this handle for them.
  HINSTANCE m;
  explicit Library(HINSTANCE module) : m(module) {}
  FARPROC Get(const char* name) { return GetProcAddress(m, name); }
  BIND(DSYSINIT);
  BIND(DSYSEXIT);
  BIND(DSYSERRGET);
  BIND(DSYSERRMSG);
  BIND(DOBJECTNEW);
  BIND(DOBJECTDELETE);
  BIND(DFILEOPENIMPORT);
  BIND(DFILEOPENEXPORT);
  BIND(DFILECLOSE);
  BIND(DFILEGETSIZE);
  BIND(DFILEPUTSIZE);
  BIND(DFILEGETFLAGS);
  BIND(DFILEIMPORTSTART);
  BIND(DFILEIMPORTCELL);
  BIND(DFILEIMPORTSTOP);
  BIND(DFILEEXPORTSTART);
  BIND(DFILEEXPORTCELL);
  BIND(DFILEEXPORTSTOP);
  BIND(DFILEPUTCOLUMNINFO);
  BIND(DCELLGETTYPE);
  BIND(DCELLGETSHORT);
  BIND(DCELLGETDOUBLE);
  BIND(DCELLGETALPHA);
  BIND(DCELLPUTTYPE);
  BIND(DCELLPUTSHORT);
  BIND(DCELLPUTDOUBLE);
  BIND(DCELLPUTALPHA);
  BIND(DCELLPUTFORMATCODE);
  BIND(DCELLPUTDECIMALCOUNT);
  BIND(DCOLPUTWIDTH);
};

// One cell as the tests compare it. In the tables below type 1 is blank, 2 a short, 3 a double and
// 4 text. Numbers are compared exactly, so the tests use values that a double holds without
// rounding.
struct Value {
  WORD type;
  double number;
  std::string text;
  bool operator==(const Value&) const = default;
};
// Lets a failed comparison print the cells instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Value& v) {
  return o << "{" << v.type << "," << v.number << ",\"" << v.text << "\"}";
}

// Loads and starts the library afresh for each test and undoes both afterwards, so handles and
// pending errors do not carry over.
class SheetFileTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    fs::create_directories(cDrive() + "/DATA");
    module_ = LoadLibrary("DLWBC31.DLL");
    // In 16-bit Windows, LoadLibrary returns an error code below 32 on failure. The check must
    // come before the binding, which looks names up in the module.
    ASSERT_GE(WORD(module_), 32);
    lib_ = std::make_unique<Library>(module_);
    ASSERT_TRUE(lib_->DSYSINIT(0, 0));
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at an assertion, so both the library and the module
    // handle are tested first. The library is stopped before its module is freed, because DSYSEXIT
    // is code inside it.
    if (lib_) lib_->DSYSEXIT(0, 0);
    lib_.reset();
    if (WORD(module_) >= 32) FreeLibrary(module_);
    KernelTest::TearDown();
  }
  WORD Pending() {
    // The 99 is none of the codes the tests expect, so a call that wrote nothing would show.
    // Reading does not clear the error: the tests below read the same one twice.
    WORD code = 99;
    EXPECT_TRUE(lib_->DSYSERRGET(&code));
    return code;
  }
  std::string Message(WORD code) {
    char text[80];
    lib_->DSYSERRMSG(code, text, sizeof text);
    return text;
  }
  std::string Host(const std::string& name) { return cDrive() + "/DATA/" + name; }
  // Every cell of a file as the importer sees it, row by row.
  std::vector<std::vector<Value>> Import(const std::string& dos) {
    Library& l = *lib_;
    std::vector<std::vector<Value>> out;
    // A failed open is recorded as a test failure and gives an empty table, so the caller's
    // comparison fails as well instead of working on a null handle.
    DWORD f = l.DFILEOPENIMPORT(dos.c_str(), 0, 0, 0);
    EXPECT_NE(f, 0u) << dos << " error " << Pending();
    if (!f) return out;
    DWORD rows = 0;
    WORD columns = 0;
    EXPECT_TRUE(l.DFILEGETSIZE(f, &rows, &columns));
    // One cell object serves the whole import; each DFILEIMPORTCELL call fills it anew.
    DWORD cell = l.DOBJECTNEW(DLWB_OBJ_CELL);
    EXPECT_TRUE(l.DFILEIMPORTSTART(f));
    for (DWORD r = 0; r < rows; ++r) {
      out.emplace_back();
      for (WORD c = 0; c < columns; ++c) {
        EXPECT_TRUE(l.DFILEIMPORTCELL(f, cell, r, c));
        // Only the getter that fits the type is called. The other fields keep 0 and the empty
        // string, so the expected tables can be written with the same defaults.
        Value v{l.DCELLGETTYPE(cell), 0, ""};
        if (v.type == DLWB_SHORT) v.number = l.DCELLGETSHORT(cell);
        if (v.type == DLWB_DOUBLE) v.number = l.DCELLGETDOUBLE(cell);
        // DCELLGETALPHA is given no size, so the text and its terminator must fit in 16 bytes. The
        // longest text imported here, the one with "quoted" in it, has 14 characters.
        char text[16] = "";
        if (v.type == DLWB_ALPHA) l.DCELLGETALPHA(cell, text);
        v.text = text;
        out.back().push_back(v);
      }
    }
    EXPECT_TRUE(l.DFILEIMPORTSTOP(f));
    l.DOBJECTDELETE(cell);
    EXPECT_TRUE(l.DFILECLOSE(f));
    return out;
  }
  // Writes rows of values; returns the export stop's result.
  WORD Export(const std::string& dos, const char* type, const std::vector<std::vector<Value>>& rows) {
    // Returns 0 both when the open fails and when the stop does. After a failed open, stopError_
    // keeps its former value, so it means something only once a stop was reached.
    Library& l = *lib_;
    DWORD f = l.DFILEOPENEXPORT(dos.c_str(), type, 0);
    if (!f) return 0;
    DWORD cell = l.DOBJECTNEW(DLWB_OBJ_CELL);
    DWORD column = l.DOBJECTNEW(DLWB_OBJ_COLUMN);
    // The width is taken from the first row, so the rows given should be of equal length.
    l.DFILEPUTSIZE(f, DWORD(rows.size()), WORD(rows.empty() ? 0 : rows[0].size()));
    l.DCOLPUTWIDTH(column, 15);
    l.DFILEPUTCOLUMNINFO(f, 0, column);
    EXPECT_TRUE(l.DFILEEXPORTSTART(f));
    for (DWORD r = 0; r < rows.size(); ++r)
      for (WORD c = 0; c < rows[r].size(); ++c) {
        const Value& v = rows[r][c];
        l.DCELLPUTTYPE(cell, v.type);
        if (v.type == DLWB_SHORT) l.DCELLPUTSHORT(cell, short(v.number));
        if (v.type == DLWB_DOUBLE) {
          l.DCELLPUTDOUBLE(cell, v.number);
          l.DCELLPUTFORMATCODE(cell, 128);
          l.DCELLPUTDECIMALCOUNT(cell, 6);
        }
        // Called for numbers and blanks too, whose text is empty in the tables.
        l.DCELLPUTALPHA(cell, v.text.c_str());
        EXPECT_TRUE(l.DFILEEXPORTCELL(f, cell, r, c));
      }
    WORD stopped = l.DFILEEXPORTSTOP(f);
    // Read at once: a later call that succeeds resets the pending error, and the deletes and the
    // close that follow would hide the reason.
    stopError_ = Pending();
    l.DOBJECTDELETE(cell);
    l.DOBJECTDELETE(column);
    l.DFILECLOSE(f);
    return stopped;
  }
  HINSTANCE module_{};
  std::unique_ptr<Library> lib_;
  WORD stopError_ = 0;  // the pending error right after the last export's stop
};

// Importers may bind by number instead of by name, so the numbers are part of the interface:
// moving an export would break them although the names still resolve.
TEST_F(SheetFileTest, TheImportersOrdinalsAreTheNamedCalls) {
  const std::pair<int, const char*> ordinals[] = {
      {2, "DSYSINIT"},          {27, "DFILECLOSE"},     {53, "DFILEOPENIMPORT"},
      {55, "DFILEGETSIZE"},     {59, "DFILEIMPORTSTART"}, {61, "DFILEIMPORTCELL"},
      {63, "DOBJECTNEW"},       {73, "DCELLGETSHORT"},  {75, "DCELLGETDOUBLE"},
      {82, "DCELLGETTYPE"},     {104, "DSYSERRGET"},    {105, "DSYSERRMSG"}};
  for (const auto& [ordinal, name] : ordinals) {
    FARPROC byOrdinal = GetProcAddress(module_, MAKEINTRESOURCE(ordinal));
    EXPECT_NE(byOrdinal, nullptr) << ordinal;
    EXPECT_EQ(byOrdinal, GetProcAddress(module_, name)) << name;
  }
  // The export start must be a function of its own, not another name for the import start at 59.
  EXPECT_NE(GetProcAddress(module_, "DFILEEXPORTSTART"), GetProcAddress(module_, MAKEINTRESOURCE(59)));
}

TEST_F(SheetFileTest, ErrorsAreCodesWithTexts) {
  Library& l = *lib_;
  EXPECT_EQ(l.DFILEOPENIMPORT("C:\\DATA\\NONE.CSV", 0, 0, 0), 0u);
  EXPECT_EQ(Pending(), DLWBERR_CANNOTOPEN);
  // Reads the error a second time, which shows that Pending() leaves it in place.
  EXPECT_EQ(Message(Pending()), "Cannot open the file");
  // A type of 0 is the failure result; the types of real cells start at 1.
  EXPECT_EQ(l.DCELLGETTYPE(12345), 0);
  EXPECT_EQ(Pending(), DLWBERR_HANDLE);
  EXPECT_EQ(l.DFILEOPENEXPORT("C:\\DATA\\X.ODS", "ODS", 0), 0u);
  EXPECT_EQ(Message(Pending()), "Unknown export type");
  DWORD cell = l.DOBJECTNEW(DLWB_OBJ_CELL);
  EXPECT_NE(cell, 0u);
  // The successful DOBJECTNEW has cleared the error left by the failed open before it.
  EXPECT_EQ(Pending(), 0);
  // A cell is no file.
  EXPECT_EQ(l.DFILECLOSE(cell), 0);
  EXPECT_EQ(Pending(), DLWBERR_HANDLE);
  const std::vector<std::string> texts = {
      "The library is not started", "Cannot open the file", "The file format is not known",
      "Unknown export type", "Cannot write the file", "Not enough memory", "Bad handle",
      "Cell outside the sheet", "Cells are not given row by row", "The file is damaged",
      "The sheet is too large", "Database formats cannot be written"};
  // Codes run from 1 and the list from 0, hence the minus one. Reordering the codes would change
  // what importers show.
  for (WORD code = 1; code <= 12; ++code) EXPECT_EQ(Message(code), texts[code - 1]);
  char small[6] = "XXXXX";
  // The size counts the terminator: 4 bytes hold "Bad" and the null, and the rest of the message
  // is cut. The buffer is larger than the size passed and filled beforehand, so the null must come
  // from the call.
  EXPECT_TRUE(l.DSYSERRMSG(DLWBERR_HANDLE, small, 4));
  EXPECT_STREQ(small, "Bad");
  // Stopped, the library refuses everything.
  EXPECT_TRUE(l.DSYSEXIT(0, 0));
  // Even the call that makes objects fails while stopped, yet the error can still be read.
  EXPECT_EQ(l.DOBJECTNEW(DLWB_OBJ_CELL), 0u);
  EXPECT_EQ(Pending(), DLWBERR_NOTSTARTED);
  EXPECT_TRUE(l.DSYSINIT(0, 0));
  EXPECT_EQ(l.DCELLGETTYPE(cell), 0);  // its objects went with it
}

TEST_F(SheetFileTest, TextFilesGiveEachCellItsType) {
  // -32768 is the smallest short and stays one; 32768 is one too many and becomes a double, as
  // does 1e3 although it is whole. In the second row the spaces around 7 are ignored, a quoted
  // empty field is blank, and the two absent fields are filled with blanks to the width of the
  // first row.
  w16::testing::WriteHostFile(Host("A.CSV"),
                              "12,-32768,32768,2.5,1e3,abc\r\n,\"q,\"\"x\"\"\", 7 ,\"\"\r\n");
  // A tab inside quotes on the first line does not make it tab-separated.
  w16::testing::WriteHostFile(Host("B.TXT"), "\r\n\"a\tb\",c\r\n");
  // Here the tabs separate, and the comma inside the quotes stays text.
  w16::testing::WriteHostFile(Host("C.TAB"), "1\t\"two, three\"\n\t4.5\n");
  // The length is given because the text contains a null byte, at which a plain literal would end.
  // That byte makes the reader refuse it as text.
  w16::testing::WriteHostFile(Host("BIN.CSV"), std::string("a,b\0c", 5));
  const std::vector<std::vector<Value>> a = {
      {{2, 12, ""}, {2, -32768, ""}, {3, 32768, ""}, {3, 2.5, ""}, {3, 1000, ""}, {4, 0, "abc"}},
      {{1, 0, ""}, {4, 0, "q,\"x\""}, {2, 7, ""}, {1, 0, ""}, {1, 0, ""}, {1, 0, ""}}};
  EXPECT_EQ(Import("C:\\DATA\\A.CSV"), a);
  // The empty first line is kept as a row of blanks, so row numbers match the lines.
  EXPECT_EQ(Import("C:\\DATA\\B.TXT"),
            (std::vector<std::vector<Value>>{{{1, 0, ""}, {1, 0, ""}}, {{4, 0, "a\tb"}, {4, 0, "c"}}}));
  EXPECT_EQ(Import("C:\\DATA\\C.TAB"), (std::vector<std::vector<Value>>{
                                           {{2, 1, ""}, {4, 0, "two, three"}},
                                           {{1, 0, ""}, {3, 4.5, ""}}}));
  EXPECT_EQ(lib_->DFILEOPENIMPORT("C:\\DATA\\BIN.CSV", 0, 0, 0), 0u);
  EXPECT_EQ(Pending(), DLWBERR_FORMAT);
}

TEST_F(SheetFileTest, TheWindowsDecimalCharacterReadsAsANumber) {
  // Must be set before the import. Tabs separate the fields here, so the comma in "2,5" can only
  // be a decimal sign, and 3.25 shows that the point still works beside it.
  WriteProfileString("intl", "sDecimal", ",");
  w16::testing::WriteHostFile(Host("D.TAB"), "2,5\t3.25\r\n");
  EXPECT_EQ(Import("C:\\DATA\\D.TAB"),
            (std::vector<std::vector<Value>>{{{3, 2.5, ""}, {3, 3.25, ""}}}));
}

TEST_F(SheetFileTest, EachFormatRoundTrips) {
  const std::vector<std::vector<Value>> rows = {
      {{2, 5, ""}, {3, 0.125, ""}, {4, 0, "text, \"quoted\""}},
      {{1, 0, ""}, {4, 0, " padded "}, {3, -1.5e10, ""}}};
  // The lower-case "tab" shows that the type's case does not matter.
  for (const char* type : {"CSV", "tab", "TXT", "XLSX"}) {
    const std::string dos = std::string("C:\\DATA\\ROUND.") + type;
    ASSERT_TRUE(Export(dos, type, rows)) << type << " " << Pending();
    std::vector<std::vector<Value>> back = Import(dos);
    ASSERT_EQ(back.size(), 2u) << type;
    // The numbers survive exactly: 0.125 needs three of the six decimals asked for, and -1.5e10 is
    // whole.
    EXPECT_EQ(back[0][0], (Value{2, 5, ""})) << type;
    EXPECT_EQ(back[0][1], (Value{3, 0.125, ""})) << type;
    EXPECT_EQ(back[0][2], (Value{4, 0, "text, \"quoted\""})) << type;
    EXPECT_EQ(back[1][0].type, DLWB_BLANK) << type;
    // Spaces around text are kept, unlike those around a number in the CSV test above.
    EXPECT_EQ(back[1][1], (Value{4, 0, " padded "})) << type;
    EXPECT_EQ(back[1][2], (Value{3, -1.5e10, ""})) << type;
  }
  // Text alone would pass the checks above with any separator that both sides agree on; the raw
  // bytes show tabs and a quoted text.
  EXPECT_EQ(w16::testing::ReadHostFile(Host("ROUND.TXT")).substr(0, 11), "5\t0.125\t\"te");
}

TEST_F(SheetFileTest, DatabaseTypesOpenButCannotBeWritten) {
  Library& l = *lib_;
  DWORD f = l.DFILEOPENEXPORT("C:\\DATA\\X.DBF", "dbf", 0);
  ASSERT_NE(f, 0u);
  WORD flags = 0;
  EXPECT_TRUE(l.DFILEGETFLAGS(f, &flags));
  // The open succeeds so that a caller can ask for the flags and learn that this is a database
  // type; the refusal comes at the start.
  EXPECT_EQ(flags, DLWB_FLAG_DATABASE);
  EXPECT_EQ(l.DFILEEXPORTSTART(f), 0);
  EXPECT_EQ(Message(Pending()), "Database formats cannot be written");
  l.DFILECLOSE(f);
  // The refused start must not have created the target.
  EXPECT_FALSE(fs::exists(Host("X.DBF")));
}

TEST_F(SheetFileTest, AFailedExportLeavesTheOldTargetAsItWas) {
  Library& l = *lib_;
  const std::string old = "the old contents\r\n";
  for (const char* type : {"CSV", "XLSX"}) {
    const std::string name = std::string("OLD.") + type;
    w16::testing::WriteHostFile(Host(name), old);
    DWORD f = l.DFILEOPENEXPORT(("C:\\DATA\\" + name).c_str(), type, 0);
    DWORD cell = l.DOBJECTNEW(DLWB_OBJ_CELL);
    ASSERT_TRUE(l.DFILEEXPORTSTART(f));
    l.DCELLPUTTYPE(cell, DLWB_SHORT);
    l.DCELLPUTSHORT(cell, 3);
    // The first cell goes to row 5, so skipping rows is allowed; what matters is the order.
    EXPECT_TRUE(l.DFILEEXPORTCELL(f, cell, 5, 0));
    if (std::string(type) == "XLSX") {
      // Constant memory: a row before the last one written is refused.
      EXPECT_EQ(l.DFILEEXPORTCELL(f, cell, 4, 0), 0);
      EXPECT_EQ(Pending(), DLWBERR_ORDER);
      // A refused cell does not end the export: the current row still takes its next column.
      EXPECT_TRUE(l.DFILEEXPORTCELL(f, cell, 5, 1));
    }
    EXPECT_TRUE(l.DFILECLOSE(f));  // without a stop
    // Without a stop the export is abandoned, and the target keeps its former bytes.
    EXPECT_EQ(w16::testing::ReadHostFile(Host(name)), old) << type;
  }
  // Nothing left behind in the folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cDrive() + "/DATA"))
    names.push_back(e.path().filename().string());
  // The directory gives its entries in no fixed order. Two names exactly also means that no
  // temporary file was left.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OLD.CSV", "OLD.XLSX"}));
  // A target in a folder that does not exist fails at the stop, in words.
  EXPECT_EQ(Export("C:\\NOPE\\X.CSV", "CSV", {{{2, 1, ""}}}), 0);
  EXPECT_EQ(stopError_, DLWBERR_CANNOTOPEN);
}

// A workbook built here with minizip's writer, part by part.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& parts, fs::path at) {
  // The mode 0 creates the zip anew, so a test can build several at the same path in turn.
  zipFile z = zipOpen64(at.string().c_str(), 0);
  for (const auto& [name, body] : parts) {
    zipOpenNewFileInZip64(z, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          9, 1);
    zipWriteInFileInZip(z, body.data(), unsigned(body.size()));
    zipCloseFileInZip(z);
  }
  // The close writes the zip's directory at the end, so the bytes can be read back only after it.
  zipClose(z, nullptr);
  return w16::testing::ReadHostFile(at.string());
}

// The first sheet listed has the higher sheetId and the id rId7, so a reader that went by number
// would take the wrong one.
const char kWorkbook[] =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"First\" sheetId=\"2\" r:id=\"rId7\"/>"
    "<sheet name=\"Other\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// The wanted relationship comes second and its target starts with a slash, while the first has a
// relative target. Taking the first entry would lead to the empty sheet1.xml.
const char kRels[] =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/first.xml\"/></Relationships>";

// The shared strings are 0 "plain", 1 "rich", joined from two runs without the phonetic one, and 2
// a word with an accent in UTF-8.
std::vector<std::pair<std::string, std::string>> Parts(const std::string& sheet) {
  return {{"xl/workbook.xml", kWorkbook},
          {"xl/_rels/workbook.xml.rels", kRels},
          {"xl/sharedStrings.xml",
           "<sst><si><t>plain</t></si><si><r><t>ri</t></r><r><t>ch</t></r>"
           "<rPh><t>phonetic</t></rPh></si><si><t>caf\xc3\xa9</t></si></sst>"},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
          {"xl/worksheets/first.xml", sheet}};
}

TEST_F(SheetFileTest, AWorkbookGivesItsFirstSheetsCachedValues) {
  // C1 comes before A1, so cells need not be in column order. The formula's text is skipped and
  // its stored 41 taken, true reads as the short 1, and 70000, too large for a short, as a double.
  // The accented letter, two bytes in UTF-8, comes back as the single byte E9.
  Zip(Parts("<worksheet><dimension ref=\"A1:Z500\"/><sheetData>"
            "<row r=\"1\"><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"A1\" t=\"s\"><v>0</v></c>"
            "<c r=\"B1\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\"><f>SUM(X1:X9)</f><v>41</v></c><c r=\"B2\" t=\"b\"><v>1</v></c>"
            "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D2\"><v>70000</v></c>"
            "<c r=\"E2\" t=\"s\"><v>2</v></c></row></sheetData></worksheet>"),
      Host("WB.XLSX"));
  // The lying dimension is not taken: the size comes from the cells.
  EXPECT_EQ(Import("C:\\DATA\\WB.XLSX"),
            (std::vector<std::vector<Value>>{
                {{4, 0, "plain"}, {4, 0, "inline"}, {4, 0, "rich"}, {1, 0, ""}, {1, 0, ""}},
                {{2, 41, ""}, {2, 1, ""}, {4, 0, "#DIV/0!"}, {3, 70000, ""}, {4, 0, "caf\xe9"}}}));
}

TEST_F(SheetFileTest, DamagedWorkbooksAreRefusedInWords) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> parts;
    WORD error;
  };
  auto sheet = [](const std::string& data) {
    return Parts("<worksheet><sheetData>" + data + "</sheetData></worksheet>");
  };
  auto without = [](std::vector<std::pair<std::string, std::string>> p, const std::string& name) {
    // The list is taken by value, so removing a part changes a copy.
    std::erase_if(p, [&](const auto& e) { return e.first == name; });
    return p;
  };
  std::string deep;
  for (int i = 0; i < 80; ++i) deep += "<row>";
  // Index 9 points past the three strings; "1A" has its digits before the letter; XFE is column
  // 16385 and A1048577 row 1048577, each one past the limit. A missing workbook part means an
  // unknown format, a missing sheet part damage.
  const Case cases[] = {
      {"string index", sheet("<row><c r=\"A1\" t=\"s\"><v>9</v></c></row>"), DLWBERR_DAMAGED},
      {"bad reference", sheet("<row><c r=\"1A\"><v>1</v></c></row>"), DLWBERR_DAMAGED},
      {"past the columns", sheet("<row><c r=\"XFE1\"><v>1</v></c></row>"), DLWBERR_DAMAGED},
      {"past the rows", sheet("<row><c r=\"A1048577\"><v>1</v></c></row>"), DLWBERR_DAMAGED},
      {"not a number", sheet("<row><c r=\"A1\"><v>abc</v></c></row>"), DLWBERR_DAMAGED},
      {"deep", sheet(deep), DLWBERR_DAMAGED},
      {"doctype", Parts("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet/>"), DLWBERR_DAMAGED},
      {"no workbook", without(sheet(""), "xl/workbook.xml"), DLWBERR_FORMAT},
      {"no sheet part", without(sheet(""), "xl/worksheets/first.xml"), DLWBERR_DAMAGED},
  };
  for (const Case& c : cases) {
    Zip(c.parts, Host("BAD.XLSX"));
    EXPECT_EQ(lib_->DFILEOPENIMPORT("C:\\DATA\\BAD.XLSX", 0, 0, 0), 0u) << c.what;
    EXPECT_EQ(Pending(), c.error) << c.what;
  }
  // A zip cut short.
  std::string whole = Zip(sheet(""), Host("CUT.XLSX"));
  // The zip's directory sits at the end, so half the bytes have lost it and the open itself fails.
  w16::testing::WriteHostFile(Host("CUT.XLSX"), whole.substr(0, whole.size() / 2));
  EXPECT_EQ(lib_->DFILEOPENIMPORT("C:\\DATA\\CUT.XLSX", 0, 0, 0), 0u);
  EXPECT_EQ(Pending(), DLWBERR_DAMAGED);
}

// Calls the readers directly, without the module, so that the limits can be set small enough to
// reach.
TEST(SheetFileLimits, SheetsPastTheLimitsAreRefused) {
  sheetfile::Limits limits;
  limits.cells = 10;
  limits.textBytes = 100;
  limits.partBytes = 1 << 16;
  sheetfile::Sheet sheet;
  // Six cells and five make 11, one past the limit of 10.
  EXPECT_EQ(sheetfile::ReadText("1,2,3,4,5,6\n7,8,9,10,11\n", '.', sheet, limits),
            sheetfile::kTooLarge);
  sheetfile::Sheet big;
  // One byte past the limit of 100.
  EXPECT_EQ(sheetfile::ReadText(std::string(101, 'x'), '.', big, limits), sheetfile::kTooLarge);
  // One enormous line is one cell, not a crash.
  sheetfile::Sheet line;
  // Raised to 16 MiB so that the line of 8 MiB is within the limit and is really read.
  limits.textBytes = 1 << 24;
  EXPECT_EQ(sheetfile::ReadText(std::string(1 << 23, 'y'), '.', line, limits), sheetfile::kOk);
  EXPECT_EQ(line.count(), 1u);
  // An unbalanced quote runs to the end of the file.
  sheetfile::Sheet quote;
  EXPECT_EQ(sheetfile::ReadText("a,\"b\nc,d\n", '.', quote, limits), sheetfile::kOk);
  // An assertion, because the next line dereferences the cell.
  ASSERT_NE(quote.at(0, 1), nullptr);
  EXPECT_EQ(quote.at(0, 1)->text, "b\nc,d\n");

  // An inflate bomb: a small zip whose sheet part inflates past the part
  // limit is stopped while inflating.
  std::string zeros(1 << 20, ' ');
  fs::path at = fs::temp_directory_path() / "sheetfile_bomb.zip";
  std::string bytes = Zip({{"xl/workbook.xml", kWorkbook},
                           {"xl/_rels/workbook.xml.rels", kRels},
                           {"xl/worksheets/first.xml", "<worksheet>" + zeros + "</worksheet>"}},
                          at);
  fs::remove(at);
  // Shows that the zip is small on disk, though its sheet part inflates to over 1 MiB against a
  // part limit of 64 KiB. It also has no shared strings, which must not be the reason it fails.
  EXPECT_LT(bytes.size(), 10000u);
  sheetfile::MemoryZip zip{bytes};
  zlib_filefunc64_def f = zip.functions();
  sheetfile::Sheet bomb;
  // The zip is read from memory through the functions passed in; no file called "bomb" exists.
  EXPECT_EQ(sheetfile::ReadWorkbook(&f, "bomb", bomb, limits), sheetfile::kTooLarge);
  // Too many shared strings.
  limits.strings = 2;
  std::string strings = Zip(Parts("<worksheet/>"), fs::temp_directory_path() / "sheetfile_s.zip");
  sheetfile::MemoryZip z2{strings};
  f = z2.functions();
  EXPECT_EQ(sheetfile::ReadWorkbook(&f, "s", bomb, limits), sheetfile::kTooLarge);
}

}  // namespace
