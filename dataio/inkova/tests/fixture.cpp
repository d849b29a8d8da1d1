/*
 * Gives each test a fresh headless screen with the import module loaded, and helpers that write
 * input files and read the worksheet back. A test builds a file, writes it to drive C under its
 * host path, and hands the returned DOS path to the import. The cell helpers then look up the
 * worksheet handle anew on each call.
 */
#include "fixture.h"

#include <cell_values.h>
#include <qz_real.h>
#include <qz_testing.h>

#include <w16/testing/common_dialogs.h>

#include <cstring>
#include <filesystem>

#include "inkova_internal.h"

namespace inkovatest {

void InkovaTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  Start({"INKOVA.DLL"}, 400, 300);
  w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                              "[Quorel DW Import Filters]\r\n"
                              "RWG and RW5 Files=inkova,*.RWG;*.RW5\r\n");
  inkova_ = Module(0);
  // The linked-in code takes its texts from the module.
  g_inkovaInstance = inkova_;
  // Comes after g_inkovaInstance is set; the linked-in copy of the code has its own layout to
  // fill.
  InkovaSetLayout(inkova_);
  boxCaption_ = "Importing RWG file";
}

HDW InkovaTest::Sheet() const { return PluginTest::Sheet(ws_); }

std::string InkovaTest::WriteBytes(const std::string& name, const std::string& bytes) {
  w16::testing::WriteHostFile(cDrive() + "/DATA/" + name, bytes);
  return "C:\\DATA\\" + name;
}

std::string InkovaTest::Write(const std::string& name, const rwfixture::File& f) {
  const rwfixture::Bytes b = f.Build();
  return WriteBytes(name, std::string(b.begin(), b.end()));
}

long double InkovaTest::At(WORD column, WORD row) const {
  // A stored -1 looks the same as a cell without a number, so tests that need the difference check
  // the tag.
  return NumberOr(CellAt(Sheet(), column, row), -1);
}

BYTE InkovaTest::TagAt(WORD column, WORD row) const { return CellAt(Sheet(), column, row).tag; }

std::string InkovaTest::TextAt(WORD column, WORD row) const {
  return TextOr(CellAt(Sheet(), column, row), "<no text>");
}

std::string InkovaTest::Title(WORD column) const {
  char title[64] = "";
  DWGETCOLUMNTITLE(Sheet(), column, title);
  return title;
}

void InkovaTest::Put(WORD column, WORD row, long double v) {
  const DWCell c = Num(v);
  ASSERT_EQ(DWPUTN(Sheet(), &c, column, row, 1), 0);
}

WORD InkovaTest::Import(const std::string& file, DWORD flags, WORD column, WORD row) {
  return ImportData(inkova_, file.c_str(), flags, column, row);
}

rwfixture::File Numbers(WORD columns, WORD rows, rwfixture::Order order) {
  using namespace rwfixture;
  return ColumnsFile(order, columns, rows, [order](WORD c, WORD row) {
    // Column 2, row 3 holds 2003 in either byte order, so a misplaced cell shows where it came
    // from.
    return order == Order::Pc ? PcDouble(1000.0 * c + row) : MacReal(1000.0L * c + row);
  });
}

}  // namespace inkovatest
