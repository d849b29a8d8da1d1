// The image printing library's tests: a headless screen with every message
// box answered and logged, the PDF printer as the default printer writing
// into C:\OUT, and the DIBs a print request carries.
#ifndef PRINTOUT_FIXTURE_H
#define PRINTOUT_FIXTURE_H

#include <printout.h>
#include <printout_internal.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <memory>
#include <string>
#include <vector>

#include "dib_blocks.h"

// Answers every message box shown during a test with OK and keeps what each
// said, as "caption: text", and its owner. Other dialogs are left to the
// test's own steps.
class MessageBoxes {
 public:
  explicit MessageBoxes(w16::testing::Harness& harness);
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<HWND>& owners() const { return owners_; }
  bool hadIcons() const { return hadIcons_; }
  void clear() {
    texts_.clear();
    owners_.clear();
  }

 private:
  void AnswerNext();
  w16::testing::Harness& harness_;
  std::vector<std::string> texts_;
  std::vector<HWND> owners_;
  bool hadIcons_ = true;
};

class PrintoutTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The PDF printer as the default at the resolution, writing into C:\OUT.
  void UsePdfPrinter(int dpi = 75);
  // The PDFs in the output folder, by name.
  std::vector<std::string> OutFiles() const;
  std::string OutFile(const std::string& name) const;

  const std::vector<std::string>& boxes() const { return log_->texts(); }
  const std::vector<HWND>& boxOwners() const { return log_->owners(); }
  void clearBoxes() { log_->clear(); }
  w16::testing::Harness& harness() { return *harness_; }

 private:
  std::unique_ptr<w16::testing::Harness> harness_;
  std::unique_ptr<MessageBoxes> log_;
};

// The colour of image pixel (x, y) of a PatternDib: every pixel its own.
COLORREF PatternColour(int x, int y, int width);
// An 8-bit image whose pixel (x, y) (top-down) is index (x + y * width) %
// 256 of a table of distinct RGB colours.
HGLOBAL PatternDib(LONG width, LONG height);
// A one-bit overlay of the size: background colour 0 black, overlay colour
// `colour`; its pixels set where `on` says.
template <class On>
HGLOBAL OverlayDib(LONG width, LONG height, COLORREF colour, On on);
HGLOBAL OverlayBits(LONG width, LONG height, COLORREF colour,
                    const std::vector<std::vector<bool>>& rows);
// A 24-bit memory DC of the size, filled with the colour.
struct MemoryDc {
  MemoryDc(int width, int height, COLORREF fill);
  ~MemoryDc();
  HDC dc;
  HBITMAP bitmap, old;
};

template <class On>
HGLOBAL OverlayDib(LONG width, LONG height, COLORREF colour, On on) {
  std::vector<std::vector<bool>> rows(size_t(height), std::vector<bool>(size_t(width), false));
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) rows[size_t(y)][size_t(x)] = on(int(x), int(y));
  return OverlayBits(width, height, colour, rows);
}

#endif  // PRINTOUT_FIXTURE_H
