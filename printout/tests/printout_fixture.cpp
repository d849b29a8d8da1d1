/*
 * Gives each printing test its own harness, in which a step that renews itself answers message
 * boxes, and builds the settings and bitmaps the tests feed in. The box log keeps a reference to
 * the harness, so SetUp creates the harness first and TearDown releases it after the log. Both
 * bitmap builders append a colour table and bottom-up rows to the header bytes, then pass the
 * result to BlockOf.
 */
#include "printout_fixture.h"

#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The ids of a message box's icon and text.
constexpr int kBoxIcon = 0xFFFF, kBoxText = 0xFFFE;

// Other dialogs share the class #32770, so the text control's id tells a message box apart; null
// when none is visible.
HWND ShownMessageBox(w16::testing::Harness& h) {
  for (HWND w : h.findAll({.cls = "#32770"}))
    if (IsWindowVisible(w) && GetDlgItem(w, kBoxText)) return w;
  return HWND();
}

std::string TextOf(HWND w) {
  char text[1024] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

}  // namespace

MessageBoxes::MessageBoxes(w16::testing::Harness& harness) : harness_(harness) { AnswerNext(); }

// Each registration deals with one box: the condition waits for it, and the action logs it,
// answers it and registers again.
void MessageBoxes::AnswerNext() {
  harness_.whenIdle([this] { return ShownMessageBox(harness_) != HWND(); },
                    [this] {
                      HWND box = ShownMessageBox(harness_);
                      // One box without an icon keeps this false for the rest of the test, as
                      // clear() leaves it alone.
                      hadIcons_ = hadIcons_ && GetDlgItem(box, kBoxIcon);
                      texts_.push_back(TextOf(box) + ": " + TextOf(GetDlgItem(box, kBoxText)));
                      owners_.push_back(GetWindow(box, GW_OWNER));
                      // Posted, not sent, so the box closes from its own message loop once this
                      // step has returned.
                      PostMessage(box, WM_COMMAND, IDOK, 0);
                      AnswerNext();
                    });
}

void PrintoutTest::SetUp() {
  KernelTest::SetUp();
  harness_ = std::make_unique<w16::testing::Harness>();
  log_ = std::make_unique<MessageBoxes>(*harness_);
  printout::testing::ResetState();
  printout::testing::SetEscapeProc(nullptr);
}

void PrintoutTest::TearDown() {
  printout::testing::SetEscapeProc(nullptr);
  printout::testing::ResetState();
  EXPECT_TRUE(log_->hadIcons()) << "every box carries the warning icon";
  log_.reset();
  harness_.reset();
  KernelTest::TearDown();
}

void PrintoutTest::UsePdfPrinter(int dpi) {
  using w16::testing::CrLf;
  const std::string resolution = "Resolution=" + std::to_string(dpi);
  w16::testing::WriteIni(
      "WIN.INI", CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:", "[devices]",
                       "PDF Printer=PDFPRINT,PDF:", "[PDF Printer,PDF:]", resolution.c_str(),
                       "OutputFolder=C:\\OUT"}));
  fs::create_directories(cDrive() + "/OUT");
}

std::vector<std::string> PrintoutTest::OutFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cDrive() + "/OUT", ec))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string PrintoutTest::OutFile(const std::string& name) const {
  return w16::testing::ReadHostFile(cDrive() + "/OUT/" + name);
}

// Colours repeat every 256 pixels. For (3, 2) in width 100, i is 203 and the colour RGB(203, 52,
// 141).
COLORREF PatternColour(int x, int y, int width) {
  const int i = (x + y * width) % 256;
  return RGB(i, 255 - i, (i * 7) & 0xFF);
}

HGLOBAL PatternDib(LONG width, LONG height) {
  DibSpec s;
  s.width = width;
  s.height = height;
  s.clrUsed = 256;
  std::vector<BYTE> v = HeaderBytes(s);
  for (int i = 0; i < 256; ++i) {
    // Width 256 and row 0 make the index i itself, so table and pixels agree.
    const COLORREF c = PatternColour(i, 0, 256);
    v.insert(v.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
  }
  // Rows are padded to four bytes: a width of 10 takes 12.
  const size_t row = ((size_t(width) * 8 + 31) / 32) * 4;
  for (LONG y = height - 1; y >= 0; --y) {  // bottom-up
    std::vector<BYTE> r(row, 0);
    for (LONG x = 0; x < width; ++x) r[size_t(x)] = BYTE((x + y * width) % 256);
    v.insert(v.end(), r.begin(), r.end());
  }
  return BlockOf(v);
}

HGLOBAL OverlayBits(LONG width, LONG height, COLORREF colour,
                    const std::vector<std::vector<bool>>& rows) {
  DibSpec s;
  s.width = width;
  s.height = height;
  s.bits = 1;
  std::vector<BYTE> v = HeaderBytes(s);
  v.insert(v.end(), {0, 0, 0, 0, GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
  const size_t row = ((size_t(width) + 31) / 32) * 4;
  for (LONG y = height - 1; y >= 0; --y) {
    std::vector<BYTE> r(row, 0);
    // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
    for (LONG x = 0; x < width; ++x)
      if (rows[size_t(y)][size_t(x)]) r[size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
    v.insert(v.end(), r.begin(), r.end());
  }
  return BlockOf(v);
}

MemoryDc::MemoryDc(int width, int height, COLORREF fill) {
  dc = CreateCompatibleDC(HDC());
  bitmap = CreateBitmap(width, height, 1, 24, nullptr);
  old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
  HBRUSH brush = CreateSolidBrush(fill);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

MemoryDc::~MemoryDc() {
  // A bitmap cannot be deleted while selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
