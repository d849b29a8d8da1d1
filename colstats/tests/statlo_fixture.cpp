/*
 * Gives each test a running pair of libraries and a small desktop, then takes both down again.
 * SetUp stores the frame, MDI client and data window that the window helpers rely on, so it has to
 * succeed first. Test values go into the worksheet behind the data window, and results are read
 * from a statistics window by statistic and column. Between the two a test calls Settle, because
 * the statistics are computed on timer ticks.
 */
#include "statlo_fixture.h"

#include <w16/module.h>

#include <cstdio>

namespace {

LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

}  // namespace

DWCell Num(long double value) {
  QZREAL real = QZRealFromLongDouble(value);
  DWCell cell;
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

DWCell Text(const char* text) {
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  return cell;
}

DWCell Missing() {
  DWCell cell;
  DWBUILDMISSING(&cell);
  return cell;
}

void ColStatTest::SetUp() {
  KernelTest::SetUp();
  // The worksheet library starts before the statistics library that works on its windows; TearDown
  // stops them in the opposite order.
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  // The library's code is linked into this program; its load step is run
  // as the module's would be.
  ASSERT_TRUE(LibMain(GetModuleHandle("STATLO"), 0, 0, nullptr));
  ASSERT_TRUE(INITCOLSTAT(HINSTANCE()));
  WNDCLASS wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = HINSTANCE(WORD(0x55));
  wc.lpszClassName = "StatsFrame";
  wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
  // The result is not tested here: without the class, CreateWindow returns null and the assertion
  // on frame stops the setup.
  RegisterClass(&wc);
  frame = CreateWindow("StatsFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                       0, 900, 700, HWND(), HMENU(), HINSTANCE(WORD(0x55)), nullptr);
  ASSERT_TRUE(frame);
  RECT rc;
  GetClientRect(frame, &rc);
  CLIENTCREATESTRUCT ccs{HMENU(), 100};
  client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                        rc.right, rc.bottom, frame, HMENU(WORD(1)), HINSTANCE(WORD(0x55)), &ccs);
  ASSERT_TRUE(client);
  data = OPENDATAWSWINDOW(client, "Measures", 10, 10, 520, 250, frame);
  ASSERT_TRUE(data);
  harness.runUntilIdle();
}

void ColStatTest::TearDown() {
  // Destroying the frame takes the client and the windows inside it along. The check covers a
  // setup that stopped before the frame existed.
  if (IsWindow(frame)) DestroyWindow(frame);
  harness.runUntilIdle();
  // This call pairs with INITCOLSTAT in SetUp; the loop then drops uses still counted, so the next
  // test starts from zero.
  SHUTDOWNCOLSTAT(HINSTANCE());
  while (statlo::State().useCount) SHUTDOWNCOLSTAT(HINSTANCE());
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  KernelTest::TearDown();
}

HDW ColStatTest::Data() const {
  return HDW(LOWORD(SendMessage(data, DWM_DATAWS, DWM_MATRIXHANDLE, 0)));
}

void ColStatTest::Put(WORD column, std::initializer_list<DWCell> cells) {
  std::vector<DWCell> v(cells);
  // A failed assertion returns from this helper only; the calling test carries on.
  ASSERT_EQ(DWPUTN(Data(), v.data(), column, 0, static_cast<WORD>(v.size())), 0);
}

void ColStatTest::PutNumbers(WORD column, std::initializer_list<long double> values) {
  std::vector<DWCell> v;
  for (long double x : values) v.push_back(Num(x));
  ASSERT_EQ(DWPUTN(Data(), v.data(), column, 0, static_cast<WORD>(v.size())), 0);
}

HWND ColStatTest::OpenStats() {
  const short d = static_cast<short>(CW_USEDEFAULT);
  HWND w = OPENCOLSTATWINDOW(client, d, d, d, d, data);
  harness.runUntilIdle();
  return w;
}

// The count is fixed and the pending list is not consulted: 8 quiet ticks leave 392 of the 400 for
// columns.
void ColStatTest::Settle() {
  // Eight quiet ticks and one a column; a few more cover later nodes.
  for (int i = 0; i < 400; ++i) Ticks(1);
}

std::optional<long double> ColStatTest::Number(HWND stats, WORD statistic, WORD column) {
  long double x = 0;
  if (GETCOLSTATNUMBER(stats, &x, CSINDEX(statistic, column)) != 0) return std::nullopt;
  return x;
}

std::string ColStatTest::Shown(HWND stats, WORD statistic, WORD column) {
  DWCell cell;
  if (GETCOLSTAT(stats, &cell, CSINDEX(statistic, column)) != 0) return "<error>";
  if (DWISMISSING(&cell)) return "--";
  QZREAL real;
  if (DWGETNUMERIC(&cell, &real)) {
    char text[64];
    // Six significant digits, trailing zeros dropped: 5 reads "5" and 2/3 reads "0.666667".
    std::snprintf(text, sizeof text, "%.6Lg", QZRealToLongDouble(real));
    return text;
  }
  char text[16] = "";
  if (DWGETTEXT(&cell, text)) return text;
  return "??";
}

std::string ColStatTest::Label(HWND stats, WORD row) {
  // Starts empty, so a row that writes no label reads as "".
  char text[40] = "";
  COLSTATROWFUNC(stats, row, text, 32);
  return text;
}

std::string ColStatTest::Caption(HWND w) {
  char text[160] = "";
  GetWindowText(w, text, sizeof text);
  return text;
}

std::string ColStatTest::ScreenshotPath(const std::string& name) {
  return std::string(STATLO_SCREENSHOT_DIR) + "/" + name;
}

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
