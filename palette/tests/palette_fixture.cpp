/*
 * Gives each test a fresh harness and box log, and converts between palette entries and raw
 * blocks. RgbDib lays out a header, a table and pixels, while LogEntriesOf parses a block the
 * library made and checks its size on the way. The log is built on the harness, so it is made
 * after it and released before it.
 */
#include "palette_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

void PaletteTest::SetUp() {
  KernelTest::SetUp();
  harness_ = std::make_unique<w16::testing::Harness>();
  log_ = std::make_unique<BoxLog>(*harness_);
}

void PaletteTest::TearDown() {
  EXPECT_TRUE(log_->hadIcons()) << "every box carries the warning icon";
  log_.reset();
  harness_.reset();
  KernelTest::TearDown();
}

std::vector<PALETTEENTRY> LogEntriesOf(HGLOBAL h) {
  std::vector<BYTE> b = BytesOf(h);
  EXPECT_GE(b.size(), 8u);
  // Too short to hold the version and count words read next.
  if (b.size() < 4) return {};
  EXPECT_EQ(b[0] | (b[1] << 8), 0x300);
  size_t n = b[2] | (b[3] << 8);
  EXPECT_EQ(b.size(), n * 4 + 8) << "a logical palette block holds n x 4 + 8 bytes";
  std::vector<PALETTEENTRY> out;
  for (size_t i = 0; i < n && 4 + i * 4 + 4 <= b.size(); ++i)
    out.push_back({b[4 + i * 4], b[5 + i * 4], b[6 + i * 4], b[7 + i * 4]});
  return out;
}

HGLOBAL RgbDib(const std::vector<PALETTEENTRY>& colours, LONG width, LONG height) {
  DibSpec s;
  s.width = width;
  s.height = height;
  s.clrUsed = DWORD(colours.size());
  std::vector<BYTE> v = HeaderBytes(s);
  for (const PALETTEENTRY& c : colours) v.insert(v.end(), {c.peBlue, c.peGreen, c.peRed, 0});
  // Rows are padded to 4 bytes: width 4 gives 4, width 5 gives 8.
  size_t row = ((size_t(width) * 8 + 31) / 32) * 4;
  for (size_t i = 0; i < row * size_t(height); ++i) v.push_back(BYTE(i * 7 + 1));
  return BlockOf(v);
}

bool SameRgb(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}
