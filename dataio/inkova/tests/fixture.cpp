#include "fixture.h"

#include <qz_real.h>
#include <qz_testing.h>

#include <w16/testing/common_dialogs.h>

#include <cstring>
#include <filesystem>

#include "inkova_internal.h"

namespace inkovatest {

namespace fs = std::filesystem;
using w16::testing::activeDialog;

std::string Caption(HWND w) {
  char text[300] = "";
  if (w) GetWindowText(w, text, sizeof text);
  return text;
}

void InkovaTest::SetUp() {
  KernelTest::SetUp();
  qz::testing::ResetModuleState();
  fs::create_directories(cDrive() + "/DATA");
  fs::create_directories(cDrive() + "/PEXAL");
  w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                              "[Quorel DW Import Filters]\r\n"
                              "RWG and RW5 Files=inkova,*.RWG;*.RW5\r\n");
  for (const char* m : {"TABRIN.DLL", "INKOVA.DLL"}) {
    HINSTANCE i = LoadLibrary(m);
    ASSERT_GE(WORD(i), 32) << m;
    modules_.push_back(i);
  }
  inkova_ = modules_[1];
  // The linked-in code takes its texts from the module.
  g_inkovaInstance = inkova_;
  InkovaSetLayout(inkova_);
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  frame_ = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ws_ = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, frame_, 0);
  ASSERT_TRUE(ws_);
  h.runUntilIdle();
}

void InkovaTest::TearDown() {
  if (IsWindow(frame_)) DestroyWindow(frame_);
  h.runUntilIdle();
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) FreeLibrary(*it);
  KernelTest::TearDown();
}

HDW InkovaTest::Sheet() const { return HDW(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0)); }

std::string InkovaTest::WriteBytes(const std::string& name, const std::string& bytes) {
  w16::testing::WriteHostFile(cDrive() + "/DATA/" + name, bytes);
  return "C:\\DATA\\" + name;
}

std::string InkovaTest::Write(const std::string& name, const rwfixture::File& f) {
  const rwfixture::Bytes b = f.Build();
  return WriteBytes(name, std::string(b.begin(), b.end()));
}

long double InkovaTest::At(WORD column, WORD row) const {
  DWCell cell;
  DWGETN(Sheet(), &cell, column, row, 1);
  if (cell.tag != DWT_NUMBER) return -1;
  long double v;
  std::memcpy(&v, cell.value, 10);
  return v;
}

BYTE InkovaTest::TagAt(WORD column, WORD row) const {
  DWCell cell;
  DWGETN(Sheet(), &cell, column, row, 1);
  return cell.tag;
}

std::string InkovaTest::TextAt(WORD column, WORD row) const {
  DWCell cell;
  DWGETN(Sheet(), &cell, column, row, 1);
  if (cell.tag < 1 || cell.tag > DWT_TEXTMAX) return "<no text>";
  return std::string(reinterpret_cast<const char*>(cell.value), cell.tag);
}

std::string InkovaTest::Title(WORD column) const {
  char title[64] = "";
  DWGETCOLUMNTITLE(Sheet(), column, title);
  return title;
}

void InkovaTest::Put(WORD column, WORD row, long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  DWCell c;
  DWBUILDNUMERIC(&c, &r);
  ASSERT_EQ(DWPUTN(Sheet(), &c, column, row, 1), 0);
}

WORD InkovaTest::Import(const std::string& file, DWORD flags, WORD column, WORD row) {
  auto import = Entry<DWIMPORTDATAPROC>("_IMPORTDATA");
  const WORD r = import(HINSTANCE(WORD(0x99)), frame_, ws_, column, row, file.c_str(),
                        "C:\\PEXAL\\TELLURIX.INI", flags, DWF_HELPTOPIC);
  h.runUntilIdle();
  return r;
}

void InkovaTest::AnswerBox(const std::string& caption) {
  h.whenIdle([caption] { return Caption(activeDialog()) == caption; },
             [this] {
               boxes_.push_back(h.messageBoxText());
               h.answerMessageBox(IDOK);
             });
}

void InkovaTest::OnDialog(const std::string& caption, std::function<void(HWND)> act) {
  h.whenIdle([caption] { return Caption(activeDialog()).rfind(caption, 0) == 0; },
             [act] { act(activeDialog()); });
}

rwfixture::File Numbers(WORD columns, WORD rows, rwfixture::Order order) {
  using namespace rwfixture;
  File f;
  f.order = order;
  Section dw;
  dw.itemSize = order == Order::Pc ? 8 : 10;
  dw.second = rows;
  Section sw;
  for (WORD c = 0; c < columns; ++c) {
    Record r;
    r.number = c;
    for (WORD row = 0; row < rows; ++row)
      r.items.push_back(order == Order::Pc ? PcDouble(1000.0 * c + row)
                                           : MacReal(1000.0L * c + row));
    dw.list.push_back(r);
    sw.list.push_back(SwRecord(c, "Column " + std::to_string(c)));
  }
  f.dw = dw;
  f.sw = sw;
  return f;
}

}  // namespace inkovatest
