// Pictures of attribute values: which resource each id and value gives,
// and the symbol pictures with their text form and overlays.
#include <lorva.h>

#include <string>
#include <vector>

#include "lorva_fixture.h"

namespace {

// Each bitmap is reduced to its size and one flag per pixel, so that two pictures compare with ==.
// The flags are stored row by row, pixel (x, y) at y * w + x, and a missing bitmap becomes a
// picture of width 0. The tests read the export's answer and the expected resource through the
// same function and compare the results.
struct Pixels {
  int w = 0, h = 0;
  std::vector<bool> dark;
  bool operator==(const Pixels&) const = default;
};

Pixels Read(HBITMAP bitmap) {
  Pixels p;
  BITMAP bm{};
  // Both failures end in the empty picture, by which the tests recognise that an id has none.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return p;
  p.w = bm.bmWidth;
  p.h = bm.bmHeight;
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.dark.push_back(GetPixel(dc, x, y) == RGB(0, 0, 0));
  // The bitmap must leave the DC before the caller deletes it, since GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  return p;
}

class Pictures : public LorvaLibraryTest {
 protected:
  Pixels Resource(UINT id) {
    HBITMAP b = LoadBitmap(lorva_, MAKEINTRESOURCE(id));
    Pixels p = Read(b);
    DeleteObject(b);
    return p;
  }
  // The picture of the export, read and deleted.
  Pixels Picture(WORD id, WORD selector, WORD value) {
    // The low word of the result is the bitmap handle; zero there reads as width 0.
    HBITMAP b(LOWORD(GPATTRIBUTEBITMAP(id, selector, value)));
    Pixels p = Read(b);
    if (b) DeleteObject(b);
    return p;
  }
};

TEST_F(Pictures, EveryResourceLoadsAsAOneBitPicture) {
  const std::pair<UINT, UINT> ranges[] = {
      {1025, 1028}, {2001, 2008}, {2011, 2014}, {2016, 2019}, {2021, 2024}, {2031, 2036},
      {2041, 2048}, {2058, 2059}, {2061, 2067}, {2081, 2087}, {2101, 2103}, {3001, 3007},
      {3101, 3117}};
  int count = 0;
  for (auto [first, last] : ranges) {
    for (UINT id = first; id <= last; ++id, ++count) {
      HBITMAP b = LoadBitmap(lorva_, MAKEINTRESOURCE(id));
      ASSERT_TRUE(b) << id;
      BITMAP bm{};
      ASSERT_TRUE(GetObject(b, sizeof bm, &bm));
      EXPECT_EQ(bm.bmBitsPixel * bm.bmPlanes, 1) << id;
      // For example, 2061 is 16 by 16, 2101 is 32 by 16 and 3001 is 64 by 40.
      int w = id >= 3000 ? 64 : (id >= 2058 && id <= 2087) ? 16 : 32;
      EXPECT_EQ(bm.bmWidth, w) << id;
      EXPECT_EQ(bm.bmHeight, id >= 3000 ? 40 : 16) << id;
      DeleteObject(b);
    }
  }
  EXPECT_EQ(count, 81);
}

TEST_F(Pictures, IdsAndValuesChooseTheirResources) {
  // Id 0x602 with value 8 gives 2008. For 0x702 the low byte picks the shape and a high byte of 2
  // moves 20 further: 3 gives 2063, 0x203 gives 2083.
  struct Case {
    WORD id, selector, value;
    UINT resource;  // 0: no picture
  } cases[] = {
      {0x115, 1, 1, 3007}, {0x115, 4, 1, 3004}, {0x115, 7, 3, 3001}, {0x115, 5, 1, 0},
      {0x246, 1, 1, 3117}, {0x246, 3, 2, 3111}, {0x246, 1, 7, 3101}, {0x246, 2, 1, 0},
      {0x301, 0, 1, 2021}, {0x301, 0, 4, 2024}, {0x301, 0, 5, 0},    {0x301, 0, 0, 0},
      {0x318, 0, 6, 2036}, {0x318, 0, 7, 0},    {0x337, 0, 3, 2103}, {0x337, 0, 4, 0},
      {0x43A, 0, 1, 1025}, {0x43A, 0, 5, 0},    {0x602, 0, 8, 2008}, {0x602, 0, 9, 0},
      {0x607, 0, 4, 2014}, {0x607, 0, 5, 0},    {0x608, 0, 1, 2016}, {0x608, 0, 0, 0},
      {0x801, 0, 8, 2048}, {0x801, 0, 0, 0},    {0x702, 0, 3, 2063}, {0x702, 0, 0x203, 2083},
      {0x702, 0, 0x0021, 0}, {0x702, 0, 0, 0},  {0x603, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Pixels got = Picture(c.id, c.selector, c.value);
    if (!c.resource) {
      EXPECT_EQ(got.w, 0) << std::hex << c.id << " " << c.value;
      continue;
    }
    // Two empty pictures would be equal too; the test above rules that out by loading each
    // resource named here.
    EXPECT_EQ(got, Resource(c.resource)) << std::hex << c.id << " " << c.value;
  }
}

TEST_F(Pictures, SymbolOverlaysInvertThePictureWhereTheyMark) {
  // Shape 4 takes its overlay one pixel lower.
  struct Case {
    // High byte bit 8 picks overlay 2059 and bit 4 picks 2058; 0xC02 has both and 2059 wins. Bit 2
    // changes the base instead, so 0xA03 starts from 2083.
    WORD value;
    UINT base, overlay;
    int y;
  } cases[] = {
      {0x804, 2064, 2059, 1}, {0x404, 2064, 2058, 1}, {0xC02, 2062, 2059, 0},
      {0xA03, 2083, 2059, 0}, {0x606, 2086, 2058, 0},
  };
  for (const Case& c : cases) {
    Pixels overlay = Resource(c.overlay);
    Pixels got = Picture(0x702, 0, c.value);
    Pixels base = Resource(c.base);
    ASSERT_EQ(got.w, base.w) << std::hex << c.value;
    ASSERT_EQ(got.h, base.h);
    for (int y = 0; y < got.h; ++y)
      for (int x = 0; x < got.w; ++x) {
        // For 0x804, picture row 0 gives oy = -1 and stays unmarked, while row 1 takes overlay row
        // 0.
        int oy = y - c.y;
        bool mark = oy >= 0 && oy < overlay.h && overlay.dark[size_t(oy * overlay.w + x)];
        bool was = base.dark[size_t(y * base.w + x)];
        // A dark overlay pixel flips the picture; a white one leaves it.
        EXPECT_EQ(got.dark[size_t(y * got.w + x)], mark ? !was : was)
            << std::hex << c.value << " at " << std::dec << x << "," << y;
      }
  }
}

TEST_F(Pictures, OtherShapesAreDrawnAsTheirCharacters) {
  HDC screen = GetDC(HWND());
  HGDIOBJ old = SelectObject(screen, GetStockObject(ANSI_VAR_FONT));
  DWORD one = GetTextExtent(screen, "A", 1);
  DWORD two = GetTextExtent(screen, "AB", 2);
  SelectObject(screen, old);
  ReleaseDC(HWND(), screen);

  Pixels a = Picture(0x702, 0, 'A');
  EXPECT_EQ(a.w, LOWORD(one));
  EXPECT_EQ(a.h, HIWORD(one));
  int inked = 0;
  for (bool d : a.dark) inked += d;
  EXPECT_GT(inked, 0) << "the letter is drawn in black";
  EXPECT_LT(inked, a.w * a.h) << "on white";
  // The low byte is drawn first: 0x41 is A, then 0x42 is B.
  Pixels ab = Picture(0x702, 0, 0x4241);
  EXPECT_EQ(ab.w, LOWORD(two));
  // A high byte below the blank holds flags, not a character.
  EXPECT_EQ(Picture(0x702, 0, 0x0241), a);
  Pixels dotted = Picture(0x702, 0, 0x0441);
  EXPECT_EQ(dotted.w, a.w);
  EXPECT_NE(dotted, a) << "the dotted overlay";
  EXPECT_GT(Picture(0x702, 0, '9').w, 0) << "digits are characters too";
  EXPECT_EQ(Picture(0x702, 0, '#').w, 0);
}

}  // namespace
