// Memory metafiles through the API: recording, playing back pixel for pixel
// like direct drawing, the bits and their checks, and the object table.
#include "gdi/gdi_objects.h"
#include "gdi_api_fixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using w16::gdi::testing::DibBytes;
using w16::gdi::testing::MemDC;

constexpr int kW = 64, kH = 48;

// A 24-bit bitmap painted white, so two pages start out equal and any difference between them
// comes from what was drawn.
struct Page : MemDC {
  Page() : MemDC(kW, kH, 24) {
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  // Reads row by row, so index i is the pixel at x = i % kW, y = i / kW; the comparison below
  // relies on this to name the first wrong pixel.
  std::vector<COLORREF> pixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
};

// Runs draw on a metafile DC in place of a bitmap. CloseMetaFile ends that DC, and the caller owns
// the returned handle.
HMETAFILE Record(const std::function<void(HDC)>& draw) {
  HDC mf = CreateMetaFile(nullptr);
  EXPECT_TRUE(mf);
  draw(mf);
  return CloseMetaFile(mf);
}

// Copies the metafile's bytes and frees the block. GetMetaFileBits uses up the handle, so mf must
// not be played or deleted after this call.
std::vector<uint8_t> Bits(HMETAFILE mf) {
  HGLOBAL h = GetMetaFileBits(mf);
  auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  std::vector<uint8_t> out(p, p + GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return out;
}

// Lends a 16 x 16 picture to use: black, a red top left quarter and one green pixel, lopsided so
// that a flip or shift shows. The bitmap goes out of scope on return, before the metafile is
// played, so the records must hold the pixels themselves.
void Source(HDC dc, const std::function<void(HDC)>& use) {
  MemDC src(16, 16, 24);
  RECT r{0, 0, 16, 16};
  FillRect(src.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT q{0, 0, 8, 8};
  FillRect(src.dc, &q, red);
  DeleteObject(red);
  SetPixel(src.dc, 12, 3, RGB(0, 255, 0));
  (void)dc;
  use(src.dc);
}

// One drawing that must work both on a bitmap DC and on a metafile DC, since the comparison test
// runs it on each.
struct Figure {
  const char* name;
  std::function<void(HDC)> draw;
};

// Each drawing deletes the pens, brushes, fonts and regions it creates, so by the time a metafile
// is played the recorded handles are dead and playback must build its own objects. Tests below
// pick entries 0 and 1 by index.
const Figure kFigures[] = {
    {"pens and lines",
     [](HDC dc) {
       HPEN p = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
       HGDIOBJ old = SelectObject(dc, p);
       MoveTo(dc, 2, 2);
       LineTo(dc, 60, 40);
       POINT pts[] = {{5, 40}, {20, 10}, {40, 44}, {60, 5}};
       SelectObject(dc, GetStockObject(BLACK_PEN));
       Polyline(dc, pts, 4);
       // Takes the pen out of the DC before it is deleted.
       SelectObject(dc, old);
       DeleteObject(p);
     }},
    {"figures with brushes",
     [](HDC dc) {
       HBRUSH h = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
       HGDIOBJ old = SelectObject(dc, h);
       // The background colour fills the gaps between the hatch lines, so it changes how the
       // figures look.
       SetBkColor(dc, RGB(255, 255, 0));
       Rectangle(dc, 2, 2, 30, 20);
       Ellipse(dc, 30, 4, 62, 30);
       SelectObject(dc, GetStockObject(GRAY_BRUSH));
       Pie(dc, 4, 22, 34, 46, 34, 22, 4, 34);
       Arc(dc, 34, 22, 62, 46, 62, 22, 34, 46);
       POINT tri[] = {{40, 40}, {60, 44}, {50, 30}};
       SetPolyFillMode(dc, WINDING);
       Polygon(dc, tri, 3);
       SelectObject(dc, old);
       DeleteObject(h);
     }},
    {"pixels, flood fill and PatBlt",
     [](HDC dc) {
       Rectangle(dc, 10, 10, 30, 30);
       SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
       // The fill spreads from the middle until it meets black, so the outline drawn just before
       // must be there to hold it in.
       FloodFill(dc, 20, 20, RGB(0, 0, 0));
       SetPixel(dc, 40, 5, RGB(0, 128, 0));
       PatBlt(dc, 35, 20, 20, 10, PATCOPY);
       // Overlaps the previous PatBlt at x 45 to 55, y 25 to 30, so the result depends on the
       // records being played in order.
       PatBlt(dc, 45, 25, 15, 15, DSTINVERT);
       SelectObject(dc, GetStockObject(WHITE_BRUSH));
     }},
    {"text with a font",
     [](HDC dc) {
       HFONT f = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
       HGDIOBJ old = SelectObject(dc, f);
       SetTextColor(dc, RGB(0, 0, 160));
       SetBkMode(dc, TRANSPARENT);
       TextOut(dc, 2, 2, "Meta", 4);
       SetBkMode(dc, OPAQUE);
       SetBkColor(dc, RGB(220, 220, 0));
       RECT r{4, 24, 50, 40};
       int dx[] = {9, 9, 9};
       ExtTextOut(dc, 6, 24, ETO_OPAQUE | ETO_CLIPPED, &r, "WWW", 3, dx);
       SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
       TextOut(dc, 62, 46, "r", 1);
       SelectObject(dc, old);
       DeleteObject(f);
     }},
    {"regions and the rectangle helpers",
     [](HDC dc) {
       HRGN a = CreateRectRgn(2, 2, 20, 20);
       HRGN b = CreateRectRgn(10, 10, 30, 26);
       // The overlap from 10,10 to 20,20 drops out, leaving a region that a single rectangle
       // cannot describe.
       CombineRgn(a, a, b, RGN_XOR);
       HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
       FillRgn(dc, a, green);
       SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
       // Moves the region after its first use, so PaintRgn has to record it as it is now, at 40,20
       // to 60,36.
       OffsetRgn(b, 30, 10);
       PaintRgn(dc, b);
       RECT r{34, 2, 60, 14};
       // FillRect accepts a system colour index plus one in place of a brush handle, so the
       // recorder is handed something that is not a real object.
       FillRect(dc, &r, HBRUSH(COLOR_HIGHLIGHT + 1));
       RECT f{2, 30, 30, 46};
       FrameRect(dc, &f, green);
       RECT i{6, 34, 20, 42};
       InvertRect(dc, &i);
       RECT fr{36, 30, 61, 45};
       DrawFocusRect(dc, &fr);
       SelectObject(dc, GetStockObject(WHITE_BRUSH));
       DeleteObject(a);
       DeleteObject(b);
       DeleteObject(green);
     }},
    {"blits from a bitmap and DIBs",
     [](HDC dc) {
       Source(dc, [&](HDC src) {
         BitBlt(dc, 2, 2, 16, 16, src, 0, 0, SRCCOPY);
         StretchBlt(dc, 20, 2, 32, 24, src, 0, 0, 16, 16, SRCCOPY);
         // Starts inside the source at 4,4, so the red quarter's corner lands 4 pixels into the
         // copy and a lost source offset would show.
         BitBlt(dc, 2, 30, 12, 12, src, 4, 4, NOTSRCCOPY);
       });
       DibBytes d(4, 4, 8, 2);
       d.colour(0, RGB(255, 0, 255));
       d.colour(1, RGB(0, 128, 128));
       d.set(1, 1, 1);
       d.set(2, 3, 1);
       StretchDIBits(dc, 40, 28, 16, 16, 0, 0, 4, 4, d.bitsPtr(), d.info(), DIB_RGB_COLORS,
                     SRCCOPY);
       SetDIBitsToDevice(dc, 20, 30, 4, 4, 0, 0, 0, 4, d.bitsPtr(), d.info(), DIB_RGB_COLORS);
     }},
    {"pattern brush",
     [](HDC dc) {
       MemDC pat(8, 8, 24);
       RECT all{0, 0, 8, 8};
       FillRect(pat.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
       RECT q{0, 0, 4, 4};
       HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
       FillRect(pat.dc, &q, blue);
       DeleteObject(blue);
       HBRUSH b = CreatePatternBrush(pat.bitmap);
       // Starts at 3,3, off the 8-pixel grid, so the pattern matches only if playback aligns it to
       // the same origin as direct drawing.
       RECT r{3, 3, 50, 40};
       FillRect(dc, &r, b);
       DeleteObject(b);
     }},
    {"state: mapping, clip, save and restore",
     [](HDC dc) {
       SaveDC(dc);
       SetMapMode(dc, MM_ANISOTROPIC);
       SetWindowExt(dc, 100, 100);
       SetViewportExt(dc, 50, 50);
       SetWindowOrg(dc, -10, -10);
       // The window origin becomes -6,-10. With half a pixel per unit and the viewport at 2,2,
       // logical 0,0 lands on 5,7.
       OffsetWindowOrg(dc, 4, 0);
       SetViewportOrg(dc, 2, 2);
       IntersectClipRect(dc, 0, 0, 80, 70);
       ExcludeClipRect(dc, 20, 20, 40, 40);
       SelectObject(dc, GetStockObject(BLACK_BRUSH));
       Rectangle(dc, 0, 0, 100, 100);
       // Undoes the mapping, both clips and the black brush, so the coordinates that follow are
       // plain pixels again.
       RestoreDC(dc, -1);
       HRGN clip = CreateRectRgn(50, 0, 64, 48);
       SelectClipRgn(dc, clip);
       // The DC keeps its own copy of the clip region, so the handle can go at once.
       DeleteObject(clip);
       SetROP2(dc, R2_NOT);
       Rectangle(dc, 40, 10, 64, 30);
       SelectClipRgn(dc, HRGN());
       SetROP2(dc, R2_COPYPEN);
       SelectObject(dc, GetStockObject(WHITE_BRUSH));
       SetStretchBltMode(dc, COLORONCOLOR);
     }},
};

TEST(MetafileApiTest, PlayingGivesTheSamePixelsAsDrawing) {
  for (const Figure& f : kFigures) {
    Page direct, played;
    f.draw(direct.dc);
    HMETAFILE mf = Record(f.draw);
    ASSERT_TRUE(mf) << f.name;
    EXPECT_TRUE(PlayMetaFile(played.dc, mf)) << f.name;
    std::vector<COLORREF> a = direct.pixels(), b = played.pixels();
    // Guards against a drawing that leaves the page blank, for which direct and played pages would
    // match without proving anything.
    EXPECT_NE(a, Page().pixels()) << f.name << " draws something";
    int differ = 0, first = -1;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) {
        ++differ;
        if (first < 0) first = int(i);
      }
    EXPECT_EQ(differ, 0) << f.name << ": first at " << first % kW << "," << first / kW;
    EXPECT_TRUE(DeleteMetaFile(mf));
  }
}

TEST(MetafileApiTest, PlayingRestoresTheDCsObjectsAndDeletesItsOwn) {
  auto& objects = w16::gdi::GdiObjects::Instance();
  HMETAFILE mf = Record(kFigures[1].draw);
  Page p;
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  SelectObject(p.dc, pen);
  // Counted after the pen exists, so an equal count after playing means the hatch brush made from
  // the records was deleted again.
  const size_t before = objects.Count();
  ASSERT_TRUE(PlayMetaFile(p.dc, mf));
  EXPECT_EQ(objects.Count(), before);
  // SelectObject returns what was selected before, which shows that playback left this pen and the
  // default brush in place.
  EXPECT_EQ(SelectObject(p.dc, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
  EXPECT_EQ(SelectObject(p.dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteMetaFile(mf);
}

TEST(MetafileApiTest, ObjectsTakeTheLowestFreeSlotOnFirstSelect) {
  HDC mf = CreateMetaFile(nullptr);
  EXPECT_EQ(GetDeviceCaps(mf, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(mf, HORZRES), 0);
  HPEN a = CreatePen(PS_SOLID, 2, RGB(0x11, 0x22, 0x33));
  HBRUSH b = CreateSolidBrush(RGB(0x44, 0x55, 0x66));
  EXPECT_EQ(SelectObject(mf, a), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(mf, b), GetStockObject(WHITE_BRUSH));
  // The slot is known, so no second create record is written, but a select record for slot 0 still
  // is.
  EXPECT_EQ(SelectObject(mf, a), HGDIOBJ(a));  // already in slot 0: no new record
  DeleteObject(a);                             // frees slot 0
  HPEN c = CreatePen(PS_DOT, 1, RGB(1, 1, 1));
  SelectObject(mf, c);  // takes slot 0 again
  HMETAFILE h = CloseMetaFile(mf);
  ASSERT_TRUE(h);
  std::vector<uint8_t> bits = Bits(h);
  auto word = [&](size_t at) { return unsigned(bits[at] | bits[at + 1] << 8); };
  // Header: memory metafile, 9 words, version 0x300, its size, 2 objects.
  ASSERT_GE(bits.size(), 18u);
  EXPECT_EQ(word(0), 1u);
  EXPECT_EQ(word(2), 9u);
  EXPECT_EQ(word(4), 0x300u);
  EXPECT_EQ(word(6) | word(8) << 16, bits.size() / 2);
  // Three objects were created, but the third reused slot 0, so the table needs two entries.
  EXPECT_EQ(word(10), 2u);
  const std::vector<uint8_t> records = {
      // CreatePenIndirect: 8 words, style, width (x, y), colour.
      8, 0, 0, 0, 0xFA, 0x02, 0, 0, 2, 0, 0, 0, 0x11, 0x22, 0x33, 0,
      // SelectObject slot 0.
      4, 0, 0, 0, 0x2D, 0x01, 0, 0,
      // CreateBrushIndirect: 7 words, style, colour, hatch.
      7, 0, 0, 0, 0xFC, 0x02, 0, 0, 0x44, 0x55, 0x66, 0, 0, 0,
      // SelectObject slot 1, again slot 0, DeleteObject slot 0.
      4, 0, 0, 0, 0x2D, 0x01, 1, 0, 4, 0, 0, 0, 0x2D, 0x01, 0, 0, 4, 0, 0, 0, 0xF0, 0x01, 0, 0,
      // The dotted pen in slot 0, selected.
      8, 0, 0, 0, 0xFA, 0x02, 2, 0, 1, 0, 0, 0, 1, 1, 1, 0, 4, 0, 0, 0, 0x2D, 0x01, 0, 0,
      // EOF.
      3, 0, 0, 0, 0, 0};
  // The records come to 46 words, 92 bytes, so the block must be exactly 110 bytes with no slack
  // at the end.
  ASSERT_EQ(bits.size(), 18 + records.size());
  EXPECT_TRUE(std::equal(records.begin(), records.end(), bits.begin() + 18));
  DeleteObject(b);
  DeleteObject(c);
}

TEST(MetafileApiTest, BitsRoundTripAndAreCheckedWhenTakenBack) {
  HMETAFILE mf = Record(kFigures[0].draw);
  std::vector<uint8_t> bits = Bits(mf);
  EXPECT_FALSE(DeleteMetaFile(mf)) << "GetMetaFileBits ended the handle";

  auto block = [](const std::vector<uint8_t>& b) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
  };
  // On success the metafile takes over the block, so it is not freed here.
  HMETAFILE back = SetMetaFileBits(block(bits));
  ASSERT_TRUE(back);
  Page direct, played;
  kFigures[0].draw(direct.dc);
  PlayMetaFile(played.dc, back);
  EXPECT_EQ(direct.pixels(), played.pixels());
  // Bits uses up the handle as well, so back needs no DeleteMetaFile.
  EXPECT_EQ(Bits(back), bits);

  struct Broken {
    const char* name;
    size_t at;
    uint8_t value;
  } broken[] = {
      {"type", 0, 3},
      {"header size", 2, 8},
      {"version", 5, 0x02},
      {"size beyond the block", 7, 0x10},
      {"record shorter than 3 words", 18, 2},
  };
  for (const Broken& k : broken) {
    std::vector<uint8_t> b = bits;
    // One byte is changed in an otherwise good metafile, so the refusal can be traced to that
    // field. Byte 5 turns version 0x300 into 0x200; byte 7 raises the size to at least 4096 words.
    b[k.at] = k.value;
    HGLOBAL h = block(b);
    EXPECT_FALSE(SetMetaFileBits(h)) << k.name;
    // A refused block still belongs to the caller.
    GlobalFree(h);
  }
  // Ten bytes end inside the 18-byte header.
  std::vector<uint8_t> shortBlock(bits.begin(), bits.begin() + 10);
  HGLOBAL h = block(shortBlock);
  EXPECT_FALSE(SetMetaFileBits(h));
  GlobalFree(h);
}

TEST(MetafileApiTest, OnlyMemoryMetafilesAndLiveHandles) {
  EXPECT_FALSE(CreateMetaFile("C:\\PICTURE.WMF"));
  EXPECT_FALSE(CloseMetaFile(HDC()));
  Page p;
  EXPECT_FALSE(CloseMetaFile(p.dc)) << "not a metafile DC";
  EXPECT_FALSE(PlayMetaFile(p.dc, HMETAFILE()));
  EXPECT_FALSE(GetMetaFileBits(HMETAFILE()));
  // An empty metafile plays and draws nothing.
  HMETAFILE mf = Record([](HDC) {});
  ASSERT_TRUE(mf);
  std::vector<COLORREF> before = p.pixels();
  EXPECT_TRUE(PlayMetaFile(p.dc, mf));
  EXPECT_EQ(p.pixels(), before);
  EXPECT_TRUE(DeleteMetaFile(mf));
  // The first delete ended the handle, so a second one must fail instead of touching another
  // object.
  EXPECT_FALSE(DeleteMetaFile(mf));
}

}  // namespace
