// A started worksheet library and statistics library on the headless screen:
// a frame with an MDI client, a data worksheet window in it whose notify
// window is the frame, and the virtual clock.
#ifndef STATLO_TESTS_FIXTURE_H
#define STATLO_TESTS_FIXTURE_H

#include <statlo_internal.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

DWCell Num(long double value);
DWCell Text(const char* text);
DWCell Missing();

class ColStatTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The data window's worksheet.
  HDW Data() const;
  // Writes cells down a data column from row 0.
  void Put(WORD column, std::initializer_list<DWCell> cells);
  void PutNumbers(WORD column, std::initializer_list<long double> values);
  // A statistics window on the data window, all four places left default.
  HWND OpenStats();
  // Runs the timer until every pending column is recomputed.
  void Settle();
  // Moves the clock by whole ticks.
  void Ticks(int n) { harness.advance(static_cast<DWORD>(n) * 100); }

  // A statistic cell as the worksheet shows it: a number as %.6Lg, "--",
  // "" for a blank or no cell, else the text.
  std::string Shown(HWND stats, WORD statistic, WORD column);
  std::optional<long double> Number(HWND stats, WORD statistic, WORD column);
  // The label of a row of the statistics window.
  std::string Label(HWND stats, WORD row);
  LRESULT Send(HWND ws, WPARAM code, LPARAM lParam = 0) {
    return SendMessage(ws, DWM_DATAWS, code, lParam);
  }
  std::string Caption(HWND w);
  static std::string ScreenshotPath(const std::string& name);

  w16::testing::Harness harness;
  HWND frame = HWND();
  HWND client = HWND();
  HWND data = HWND();
};

#endif  // STATLO_TESTS_FIXTURE_H
