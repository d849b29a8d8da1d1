// The palette library's tests: a headless screen, the boxes the library
// shows, and palettes and DIB tables built by hand.
#ifndef PALETTE_FIXTURE_H
#define PALETTE_FIXTURE_H

#include <palette.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <memory>
#include <string>
#include <vector>

#include "box_log.h"
#include "dib_blocks.h"

class PaletteTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::vector<std::string>& boxes() const { return log_->boxes(); }
  const BoxLog& log() const { return *log_; }
  void clearBoxes() { log_->clear(); }
  w16::testing::Harness& harness() { return *harness_; }

 private:
  std::unique_ptr<w16::testing::Harness> harness_;
  std::unique_ptr<BoxLog> log_;
};

// The entries of a logical palette block; its version and count checked.
std::vector<PALETTEENTRY> LogEntriesOf(HGLOBAL h);
// An 8-bit DIB whose table holds the given RGB colours (r, g, b).
HGLOBAL RgbDib(const std::vector<PALETTEENTRY>& colours, LONG width = 4, LONG height = 2);
bool SameRgb(const PALETTEENTRY& a, const PALETTEENTRY& b);

#endif  // PALETTE_FIXTURE_H
