// LoadBitmap against the test module BMPPROBE (tests/modules/bmpprobe.rc):
// a one-bit bitmap with an inverted table, an eight-bit one and a broken one.
#include <windows.h>
#include <w16/testing.h>

#include <gtest/gtest.h>

#include "../modules/bmpprobe.h"

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

class LoadBitmapTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    setenv("PEXAL_MODULE_PATH", W16_TEST_MODULE_DIR, 1);
    module_ = LoadLibrary("BMPPROBE");
    ASSERT_GE(static_cast<WORD>(module_), 32);
  }
  void TearDown() override {
    if (static_cast<WORD>(module_) >= 32) FreeLibrary(module_);
    KernelTest::TearDown();
  }

  HINSTANCE module_;
};

BITMAP ObjectOf(HBITMAP b) {
  BITMAP bm{};
  EXPECT_EQ(GetObject(b, sizeof bm, &bm), int(sizeof bm));
  return bm;
}

// The bitmap's pixels as colours, row by row from the top.
std::vector<std::vector<COLORREF>> PixelsOf(HBITMAP b) {
  BITMAP bm = ObjectOf(b);
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_NE(old, HGDIOBJ());
  std::vector<std::vector<COLORREF>> rows(size_t(bm.bmHeight));
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) rows[size_t(y)].push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return rows;
}

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST_F(LoadBitmapTest, OneBitResourceBecomesMonoThroughItsColours) {
  // The table is white then black, so a 0 bit is white: the colours decide,
  // not the bits.
  const std::vector<std::vector<COLORREF>> want = {
      {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kBlack},
      {kWhite, kWhite, kWhite, kWhite, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack},
      {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite, kBlack, kWhite},
  };
  for (LPCSTR name : {LPCSTR(MAKEINTRESOURCE(IDB_MONO)), LPCSTR("#7")}) {
    HBITMAP b = LoadBitmap(module_, name);
    ASSERT_NE(b, HBITMAP());
    BITMAP bm = ObjectOf(b);
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(PixelsOf(b), want);
    EXPECT_TRUE(DeleteObject(b));
  }
}

TEST_F(LoadBitmapTest, EightBitResourceBecomesScreenCompatible) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP like = CreateCompatibleBitmap(screen, 1, 1);
  const BITMAP screenFormat = ObjectOf(like);
  DeleteObject(like);
  DeleteDC(screen);
  // Plain colours match the static ones: the near red becomes red.
  const std::vector<std::vector<COLORREF>> want = {{kBlack, kWhite, kRed, kBlue},
                                                   {kRed, kRed, kWhite, kBlack}};
  HBITMAP first = HBITMAP();
  for (LPCSTR name : {"Colour", "COLOUR"}) {
    HBITMAP b = LoadBitmap(module_, name);
    ASSERT_NE(b, HBITMAP()) << name;
    BITMAP bm = ObjectOf(b);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, screenFormat.bmBitsPixel);
    EXPECT_EQ(bm.bmPlanes, screenFormat.bmPlanes);
    EXPECT_EQ(PixelsOf(b), want);
    // Each call makes a bitmap of its own.
    EXPECT_NE(b, first);
    if (first) DeleteObject(first);
    first = b;
  }
  DeleteObject(first);
}

TEST_F(LoadBitmapTest, MissingOrBrokenBitmapsGiveNothing) {
  ASSERT_NE(FindResource(module_, "Truncated", RT_BITMAP), HRSRC()) << "the broken one is there";
  struct Case {
    bool platform;
    LPCSTR name;
  };
  const Case cases[] = {
      {false, "Nothing"},
      {false, MAKEINTRESOURCE(999)},
      {false, "Truncated"},
      {false, nullptr},
      // The platform's bitmaps are not the module's.
      {true, "Colour"},
      {true, MAKEINTRESOURCE(IDB_MONO)},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(LoadBitmap(cases[i].platform ? HINSTANCE() : module_, cases[i].name), HBITMAP())
        << "case " << i;
}

TEST_F(LoadBitmapTest, ALoadLeavesTheResourceUnlockedAndFreed) {
  HRSRC info = FindResource(module_, "Colour", RT_BITMAP);
  ASSERT_NE(info, HRSRC());
  for (int i = 0; i < 3; ++i) DeleteObject(LoadBitmap(module_, "Colour"));
  HGLOBAL block = LoadResource(module_, info);
  ASSERT_NE(block, HGLOBAL());
  // Ours is now the only use and the block is not locked.
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  EXPECT_FALSE(FreeResource(block));
  EXPECT_TRUE(FreeResource(block));
}

}  // namespace
