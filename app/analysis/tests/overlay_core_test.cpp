// The overlay core on records without windows: planes, colours, resets,
// lent surfaces, the DIB conversions, the context copy and the extents.
#include <w16/testing.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <dib_layout.h>
#include <pixor.h>

#include <array>
#include <cstring>
#include <memory>

#include "image_record.h"
#include "overlay.h"
#include "overlay_test_support.h"

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

constexpr COLORREF kSlotColors[OVERLAY_SLOTS] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                                 RGB(255, 255, 0), RGB(255, 255, 255)};

// A zero-filled record with slots as a new record has them and a
// processing DIB from NEWDIB.
struct Record {
  // make_unique zero-fills the record, so the planes start null. The value -1 in the four extent
  // fields stands for no extent, which GetExtent later reads as the whole image.
  Record(short width, short height) : p(std::make_unique<ImagePrivData>()) {
    p->width = width;
    p->height = height;
    p->hbi = NEWDIB(BI_RGB, width, height, 8, HGLOBAL());
    p->aoiSource = -1;
    for (int i = 0; i < OVERLAY_SLOTS; ++i) {
      p->Ovl[i].color = kSlotColors[i];
      p->Ovl[i].xMin = p->Ovl[i].xMax = p->Ovl[i].yMin = p->Ovl[i].yMax = -1;
    }
  }
  ~Record() {
    for (OverlaySlot& s : p->Ovl)
      if (s.plane) GlobalFree(s.plane);
    GlobalFree(p->hbi);
  }
  ImagePrivData& operator*() { return *p; }
  ImagePrivData* operator->() { return p.get(); }
  std::unique_ptr<ImagePrivData> p;
};

// Colour-table entry i of a plane as a COLORREF.
COLORREF Entry(HGLOBAL plane, int i) {
  // A packed DIB has its 40-byte header first and then 4-byte entries stored blue, green, red,
  // reserved, so entry 1 starts at byte 44. The reserved byte goes into the top eight bits of the
  // result, which makes a comparison with RGB() fail unless that byte is 0.
  auto* p = static_cast<BYTE*>(GlobalLock(plane));
  const BYTE* q = p + 40 + 4 * i;
  const COLORREF c = RGB(q[2], q[1], q[0]) | (DWORD(q[3]) << 24);
  GlobalUnlock(plane);
  return c;
}

void SetEntry(HGLOBAL plane, int i, COLORREF c) {
  auto* p = static_cast<BYTE*>(GlobalLock(plane));
  BYTE* q = p + 40 + 4 * i;
  q[0] = GetBValue(c);
  q[1] = GetGValue(c);
  q[2] = GetRValue(c);
  GlobalUnlock(plane);
}

// A block that claims a header size no DIB has.
void BreakHeader(HGLOBAL dib) {
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  DibPut32(p, DIBH_SIZE, 7);
  GlobalUnlock(dib);
}

class OverlayCoreTest : public w16::testing::KernelTest {
 protected:
  // Queues one step that waits until the active window has a control 0xFFFE and then posts IDOK to
  // it. It has to be queued before the call that raises the box, because that call does not come
  // back until the box is answered. Two boxes need two calls.
  void AnswerNextBox() {
    harness.whenIdle([] { return GetActiveWindow() && GetDlgItem(GetActiveWindow(), 0xFFFE); },
                     [] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
  }
  w16::testing::Harness harness;  // the headless screen the surfaces are made on
};

TEST_F(OverlayCoreTest, ANewPlaneIsAnEmptyOneBitDibOfTheImageInTheSlotsColour) {
  Record rec(37, 21);
  ASSERT_EQ(overlay::CreatePlane(*rec, 1), 0);
  const OverlaySlot& s = rec->Ovl[1];
  ASSERT_TRUE(s.plane);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(s.plane, &bi));
  EXPECT_EQ(bi.biWidth, 37);
  EXPECT_EQ(bi.biHeight, 21);
  EXPECT_EQ(bi.biBitCount, 1);
  EXPECT_EQ(bi.biCompression, DWORD(BI_RGB));
  EXPECT_EQ(Entry(s.plane, 0), RGB(0, 0, 0));
  EXPECT_EQ(Entry(s.plane, 1), RGB(0, 255, 0)) << "entry 1 holds the slot's colour";
  EXPECT_EQ(s.visible, 1);
  EXPECT_EQ(s.modified, 1);
  EXPECT_EQ(CountBits(s.plane), 0);

  for (short bad : {short(-1), short(5)}) EXPECT_EQ(overlay::CreatePlane(*rec, bad), -4);
  {
    // PIXOR says it has no memory, twice; the slot stays empty.
    AnswerNextBox();
    AnswerNextBox();
    // Global allocations fail from the first one on until the closing brace; the scope ends the
    // faults before the slot is looked at and the record is freed.
    MemoryFaults faults;
    faults.FailFrom(1, FaultHeap::Global);
    EXPECT_EQ(overlay::CreatePlane(*rec, 2), -5);
  }
  EXPECT_FALSE(rec->Ovl[2].plane);
  EXPECT_EQ(rec->Ovl[2].modified, 0) << "a plane that could not be made marks nothing";
}

TEST_F(OverlayCoreTest, ColoursPackBothWaysAndTheTableWinsOverTheField) {
  Record rec(8, 8);
  OverlaySlot& s = rec->Ovl[0];
  // Without a plane only the field holds the colour.
  EXPECT_EQ(overlay::SetColor(s, 10, 20, 30), 0);
  // Red sits in the low byte of a COLORREF: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which gives
  // 0x001E140A.
  EXPECT_EQ(s.color, COLORREF(0x001E140A));
  COLORREF c = 0;
  EXPECT_EQ(overlay::GetColor(s, &c), 0);
  EXPECT_EQ(c, COLORREF(0x001E140A));

  ASSERT_EQ(overlay::CreatePlane(*rec, 0), 0);
  EXPECT_EQ(Entry(s.plane, 1), RGB(10, 20, 30));
  EXPECT_EQ(overlay::SetColor(s, 200, 100, 50), 0);
  EXPECT_EQ(Entry(s.plane, 1), RGB(200, 100, 50)) << "stored as blue, green, red, 0";
  EXPECT_EQ(Entry(s.plane, 0), RGB(0, 0, 0));
  // A plane read from elsewhere may disagree: its table is what shows.
  SetEntry(s.plane, 1, RGB(1, 2, 3));
  // The field was last set to 200, 100, 50, so reading 1, 2, 3 back shows that the table is asked
  // first when a plane exists.
  EXPECT_EQ(overlay::GetColor(s, &c), 0);
  EXPECT_EQ(c, RGB(1, 2, 3));

  BreakHeader(s.plane);
  EXPECT_EQ(overlay::SetColor(s, 1, 1, 1), 16270);
  EXPECT_EQ(overlay::GetColor(s, &c), 16270);
}

TEST_F(OverlayCoreTest, ResettingEmptiesAPlanesSlotAndLeavesAnEmptySlotAsItIs) {
  Record rec(8, 8);
  OverlaySlot& empty = rec->Ovl[3];
  empty.valueSet[2] = 0x80;
  empty.madeByThreshold = 1;
  empty.annotated = 1;
  empty.xMin = 2;
  empty.yMax = 5;
  // The fields set above differ from a cleared slot, so a reset that ignored the missing plane
  // would show up in this byte-wise comparison.
  const OverlaySlot before = empty;
  overlay::ResetSlot(empty);
  EXPECT_EQ(std::memcmp(&empty, &before, sizeof before), 0) << "a slot without a plane is kept";

  OverlaySlot& full = rec->Ovl[1];
  ASSERT_EQ(overlay::CreatePlane(*rec, 1), 0);
  full.valueSet[7] = 0xFFFFFFFF;
  full.madeByThreshold = full.flag2 = full.annotated = full.flag4 = 1;
  full.OvlDD = GlobalAlloc(GHND, 16);
  full.xMin = full.xMax = full.yMin = full.yMax = 3;
  overlay::ResetSlot(full);
  // Built from zero, so the comparison covers the handles, flags and value set as well as the two
  // things a reset keeps or sets: the colour stays and the extent becomes -1.
  OverlaySlot expected{};
  expected.color = kSlotColors[1];
  expected.xMin = expected.xMax = expected.yMin = expected.yMax = -1;
  EXPECT_EQ(std::memcmp(&full, &expected, sizeof expected), 0)
      << "everything but the colour cleared, the extent none";
}

TEST_F(OverlayCoreTest, ALentSurfaceStoresWhatWasDrawnAtThePlaneRow) {
  Record rec(40, 30);
  WORD error = 1;
  HDC hdc = overlay::LendSurface(*rec, 2, &error);
  ASSERT_TRUE(hdc) << error;
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(rec->Ovl[2].plane) << "an empty slot gets a plane";
  // Whatever colours the drawing used, the table comes back.
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(hdc, red);
  // LineTo leaves out its end point, so this line sets no pixel, and the count of 1 further down
  // belongs to the LineOnSurface call alone.
  MoveTo(hdc, 0, 0);
  LineTo(hdc, 0, 0);
  SelectObject(hdc, old);
  DeleteObject(red);
  // The call takes the surface height and plane coordinates: plane row 7 counted from the bottom
  // is surface row 30 - 1 - 7 = 22 from the top.
  overlay::LineOnSurface(hdc, 30, 5, 7, 5, 7);
  EXPECT_EQ(overlay::ReturnSurface(*rec, 2, hdc), 0);
  const HGLOBAL plane = rec->Ovl[2].plane;
  EXPECT_EQ(CountBits(plane), 1) << "a line from a point to itself sets one bit";
  EXPECT_EQ(GETDIBPIXEL(plane, 5, 7), 1) << "at plane row y, counted from the bottom";
  EXPECT_EQ(Entry(plane, 0), RGB(0, 0, 0));
  EXPECT_EQ(Entry(plane, 1), RGB(0, 0, 255));
  EXPECT_FALSE(overlay::SurfaceLent(2));

  // A longer line keeps both ends; text sets bits too.
  hdc = overlay::LendSurface(*rec, 2, &error);
  ASSERT_TRUE(hdc);
  overlay::LineOnSurface(hdc, 30, 10, 2, 14, 2);
  overlay::TextOnSurface(hdc, 30, 20, 29, "W");
  EXPECT_EQ(overlay::ReturnSurface(*rec, 2, hdc), 0);
  for (int x = 10; x <= 14; ++x) EXPECT_EQ(GETDIBPIXEL(rec->Ovl[2].plane, x, 2), 1) << x;
  // The line has 5 bits and the stroke at (5, 7) adds at most one, so a count above 7 needs bits
  // from the text.
  EXPECT_GT(CountBits(rec->Ovl[2].plane), 7) << "the text drew below its top-left corner";
}

TEST_F(OverlayCoreTest, SurfacesArePairedPerSlotNumberWhicheverRecordAsks) {
  Record a(16, 16), b(16, 16);
  WORD error = 0;
  EXPECT_FALSE(overlay::LendSurface(*a, 5, &error));
  EXPECT_EQ(error, 16467);
  EXPECT_FALSE(overlay::LendSurface(*a, -1, &error));
  EXPECT_EQ(error, 16467);
  EXPECT_EQ(overlay::ReturnSurface(*a, 3, HDC()), 22782) << "nothing lent";

  // Lent to record a until the return near the end. While it is out, slot 3 is refused to both
  // records, but slot 1 can still be lent.
  HDC hdc = overlay::LendSurface(*a, 3, &error);
  ASSERT_TRUE(hdc);
  EXPECT_FALSE(overlay::LendSurface(*a, 3, &error));
  EXPECT_EQ(error, 22783);
  EXPECT_FALSE(overlay::LendSurface(*b, 3, &error)) << "the table is shared by all records";
  EXPECT_EQ(error, 22783);
  EXPECT_FALSE(b->Ovl[3].plane) << "a refused lend makes no plane";
  HDC other = overlay::LendSurface(*b, 1, &error);
  EXPECT_TRUE(other) << "another slot number is free";
  EXPECT_EQ(overlay::ReturnSurface(*b, 1, other), 0);
  EXPECT_EQ(overlay::ReturnSurface(*a, 3, hdc), 0);
  EXPECT_EQ(overlay::ReturnSurface(*a, 3, hdc), 22782) << "returned once";
}

TEST_F(OverlayCoreTest, AReturnWithoutMemoryKeepsTheOldPlaneAndFreesTheEntry) {
  // The size matters for the fault below: 64 one-bit pixels take 8 bytes a row, and 48 rows make
  // 384 bytes, past the limit of 300.
  Record rec(64, 48);
  WORD error = 0;
  HDC hdc = overlay::LendSurface(*rec, 0, &error);
  ASSERT_TRUE(hdc);
  overlay::LineOnSurface(hdc, 48, 3, 3, 3, 3);
  ASSERT_EQ(overlay::ReturnSurface(*rec, 0, hdc), 0);
  const HGLOBAL kept = rec->Ovl[0].plane;

  hdc = overlay::LendSurface(*rec, 0, &error);
  ASSERT_TRUE(hdc);
  overlay::LineOnSurface(hdc, 48, 10, 10, 40, 10);
  {
    // The plane's rows are the only block past 300 bytes that the return
    // asks for: growing DibFromBitmap's header block to them fails.
    MemoryFaults faults;
    faults.FailAbove(300, FaultHeap::Global);
    EXPECT_EQ(overlay::ReturnSurface(*rec, 0, hdc), 16290);
    EXPECT_GE(faults.failed(), 1u);
  }
  EXPECT_EQ(rec->Ovl[0].plane, kept) << "the old plane stays";
  EXPECT_EQ(CountBits(kept), 1) << "only this surface's strokes are lost";
  EXPECT_EQ(GETDIBPIXEL(kept, 3, 3), 1);
  EXPECT_EQ(Entry(kept, 1), RGB(255, 0, 0));
  EXPECT_FALSE(overlay::SurfaceLent(0)) << "the entry is free again";
  hdc = overlay::LendSurface(*rec, 0, &error);
  ASSERT_TRUE(hdc);
  EXPECT_EQ(overlay::ReturnSurface(*rec, 0, hdc), 0);
}

TEST_F(OverlayCoreTest, DibFromBitmapRoundsTheDepthAndSizesTheBlock) {
  struct Case {
    WORD bits;
    WORD depth;
  };
  // Requested depths go up to the next of 1, 4, 8 and 24 bits. A request of 0 takes the bitmap's
  // own depth, 8 here, and is therefore kept away from RoundDibDepth.
  const Case cases[] = {{0, 8},  {1, 1},  {2, 4},  {3, 4},   {4, 4},  {5, 8},
                        {8, 8},  {9, 24}, {16, 24}, {24, 24}, {32, 24}};
  HDC screen = GetDC(HWND());
  HBITMAP bm = CreateCompatibleBitmap(screen, 13, 5);  // the screen is 8 bits
  ReleaseDC(HWND(), screen);
  ASSERT_TRUE(bm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    if (c.bits) {
      EXPECT_EQ(overlay::RoundDibDepth(c.bits), c.depth);
    }
    HGLOBAL dib = DibFromBitmap(bm, BI_RGB, c.bits, HPALETTE());
    ASSERT_TRUE(dib);
    BITMAPINFOHEADER bi{};
    ASSERT_TRUE(DIBINFO(dib, &bi));
    EXPECT_EQ(bi.biBitCount, c.depth);
    EXPECT_EQ(bi.biWidth, 13);
    EXPECT_EQ(bi.biHeight, 5);
    // A 24-bit DIB has no colour table. At 8 bits the block is 40 + 1024 + 16 * 5 = 1144 bytes, as
    // 13 pixels are padded to a 16-byte row; at 24 bits it is 40 + 40 * 5 = 240.
    const DWORD table = c.depth == 24 ? 0 : (DWORD(1) << c.depth) * 4;
    EXPECT_EQ(GlobalSize(dib), 40 + table + DibRowBytes(13, c.depth) * 5);
    GlobalFree(dib);
  }
  DeleteObject(bm);
  EXPECT_FALSE(DibFromBitmap(HBITMAP(), BI_RGB, 1, HPALETTE()));

  struct Size {
    LONG width, height;
    WORD depth;
    DWORD compression;
    unsigned long long bytes;
  };
  // One-bit rows of 100 pixels need 13 bytes and are padded to 16, hence 160 for ten rows. The
  // RLE8 figure is one and a half times the 1000 plain bytes. The last case has 40000 rows of
  // 120000 bytes; in 32 bits that would wrap to 505032704.
  const Size sizes[] = {
      {100, 10, 1, BI_RGB, 160},
      {100, 10, 24, BI_RGB, 3000},
      {100, 10, 8, BI_RLE8, 1500},
      // Past 32 bits: the size must not wrap into a short block.
      {40000, 40000, 24, BI_RGB, 4800000000ULL},
  };
  for (const Size& s : sizes)
    EXPECT_EQ(overlay::ComputedImageBytes(s.width, s.height, s.depth, s.compression), s.bytes)
        << s.width << "x" << s.height << "x" << s.depth;
}

TEST_F(OverlayCoreTest, GrowDibZeroesTheExtraBytesAndReportsWhatItCannotDo) {
  HGLOBAL dib = NEWDIB(BI_RGB, 10, 4, 8, HGLOBAL());
  // Header, 256 entries of 4 bytes and four rows of 10 pixels padded to 12 bytes: 1112 bytes in
  // total.
  const DWORD natural = 40 + 1024 + 12 * 4;
  // Leftovers past the natural size must not show through.
  dib = GlobalReAlloc(dib, natural + 50, GMEM_MOVEABLE);
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  std::memset(p + natural, 0xAB, 50);
  GlobalUnlock(dib);
  WORD error = 1;
  // Growth counts from the natural size, not from the block's: the block has 1162 bytes, and
  // asking for 100 extra gives 1212, not 1262. From here on the returned handle is the one in use.
  HGLOBAL grown = overlay::GrowDibBlock(dib, 100, &error);
  ASSERT_TRUE(grown);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(GlobalSize(grown), natural + 100);
  p = static_cast<BYTE*>(GlobalLock(grown));
  int nonzero = 0;
  for (DWORD i = natural; i < natural + 100; ++i) nonzero += p[i] != 0;
  GlobalUnlock(grown);
  EXPECT_EQ(nonzero, 0);

  EXPECT_FALSE(overlay::GrowDibBlock(HGLOBAL(), 10, &error));
  EXPECT_EQ(error, 22624);
  {
    MemoryFaults faults;
    faults.FailAbove(natural, FaultHeap::Global);
    EXPECT_FALSE(overlay::GrowDibBlock(grown, 200, &error));
    EXPECT_EQ(error, 16290);
  }
  // Added in 32 bits, 0xFFFFFFFF and 1112 would wrap to 1111, a size that could be allocated; the
  // call has to fail instead.
  EXPECT_FALSE(overlay::GrowDibBlock(grown, 0xFFFFFFFFu, &error)) << "past the largest block";
  EXPECT_EQ(error, 16290);
  EXPECT_EQ(GlobalSize(grown), natural + 100) << "a failed growth leaves the DIB";
  BreakHeader(grown);
  EXPECT_FALSE(overlay::GrowDibBlock(grown, 10, &error));
  EXPECT_EQ(error, 16270);
  GlobalFree(grown);
}

TEST_F(OverlayCoreTest, CopyingAContextSetsEveryPixelThatIsNotBlackRowsFlipped) {
  constexpr int W = 21, H = 6;
  HGLOBAL plane = NEWDIB(BI_RGB, W, H, 1, HGLOBAL());
  {
    // Every bit set to start with, so that black visibly clears.
    auto* p = static_cast<BYTE*>(GlobalLock(plane));
    // The rows start at byte 48, after the 40-byte header and two 4-byte entries. A row of 21 bits
    // takes 4 bytes, so 24 bytes are filled.
    std::memset(p + 48, 0xFF, DibRowBytes(W, 1) * H);
    GlobalUnlock(plane);
  }
  HDC screen = GetDC(HWND());
  HDC hdc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, W, H);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(hdc, bm);
  PatBlt(hdc, 0, 0, W, H, BLACKNESS);
  SetPixel(hdc, 3, 1, RGB(128, 128, 128));   // dark grey
  // Context rows count from the top and plane rows from the bottom: context row 5 becomes plane
  // row 0 and context row 1 becomes plane row 4.
  SetPixel(hdc, 20, 5, RGB(255, 255, 255));  // last column, bottom context row
  short dibError = 0;
  EXPECT_EQ(overlay::CopySurfaceToPlane(hdc, plane, &dibError), 0);
  EXPECT_EQ(CountBits(plane), 2);
  EXPECT_EQ(GETDIBPIXEL(plane, 3, H - 1 - 1), 1);
  EXPECT_EQ(GETDIBPIXEL(plane, 20, 0), 1);

  // Every row-access slot held: the plane cannot be opened, and PIXOR's
  // code says why.
  HGLOBAL others[FAST_OVERLAY_SLOTS];
  short slots[FAST_OVERLAY_SLOTS];
  for (int i = 0; i < FAST_OVERLAY_SLOTS; ++i) {
    others[i] = NEWDIB(BI_RGB, 4, 4, 1, HGLOBAL());
    char mode[] = "r";
    slots[i] = OPENFASTOVERLAY(others[i], mode, &dibError);
    ASSERT_TRUE(slots[i]);
  }
  // Nothing is wrong with the plane here. The result says that opening failed and dibError says
  // why.
  EXPECT_EQ(overlay::CopySurfaceToPlane(hdc, plane, &dibError), 16100);
  EXPECT_EQ(dibError, DIBERR_TOOMANY);
  for (int i = 0; i < FAST_OVERLAY_SLOTS; ++i) {
    // The slots must be free again before the next calls, or those would fail for want of a slot
    // rather than for the DIB.
    CLOSEFASTOVERLAY(slots[i]);
    GlobalFree(others[i]);
  }
  EXPECT_EQ(GlobalFlags(plane) & GMEM_LOCKCOUNT, 0u) << "nothing left locked";

  BreakHeader(plane);
  EXPECT_EQ(overlay::CopySurfaceToPlane(hdc, plane, &dibError), 16270);
  SelectObject(hdc, old);
  DeleteObject(bm);
  DeleteDC(hdc);
  GlobalFree(plane);

  // A DIB that is not a plane cannot be opened for rows.
  HGLOBAL grey = NEWDIB(BI_RGB, W, H, 8, HGLOBAL());
  screen = GetDC(HWND());
  EXPECT_EQ(overlay::CopySurfaceToPlane(screen, grey, &dibError), 16270);
  ReleaseDC(HWND(), screen);
  GlobalFree(grey);
}

TEST_F(OverlayCoreTest, ExtentsFollowTheirFourRulesAndAreNotClipped) {
  Record rec(50, 40);
  short x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // Reads into the outer variables and returns them as xMin, xMax, yMin, yMax, so their last
  // values stay behind for later steps.
  auto get = [&](short plane) {
    overlay::GetExtent(*rec, plane, &x0, &x1, &y0, &y1);
    return std::array<short, 4>{x0, x1, y0, y1};
  };
  using E = std::array<short, 4>;
  EXPECT_EQ(get(0), (E{0, 49, 0, 39})) << "no extent reads as the whole image";
  overlay::InflateExtent(*rec, 0, 3);
  EXPECT_EQ(rec->Ovl[0].xMin, -1) << "inflating no extent leaves none";
  overlay::ExtendExtent(*rec, 0, 7, 9);
  EXPECT_EQ(get(0), (E{7, 7, 9, 9})) << "the first point makes a one-pixel extent";
  overlay::ExtendExtent(*rec, 0, 3, 12);
  overlay::ExtendExtent(*rec, 0, 10, 2);
  EXPECT_EQ(get(0), (E{3, 10, 2, 12}));
  overlay::SetExtent(*rec, 1, 1, 48, 0, 39);
  overlay::InflateExtent(*rec, 1, 5);
  EXPECT_EQ(get(1), (E{-4, 53, -5, 44})) << "past the image border on every side";

  // Slot numbers outside the user planes touch nothing.
  const OverlaySlot scratch = rec->Ovl[4];
  x0 = 77;
  overlay::GetExtent(*rec, 4, &x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 77);
  overlay::SetExtent(*rec, 4, 1, 2, 3, 4);
  overlay::ExtendExtent(*rec, -1, 1, 1);
  overlay::InflateExtent(*rec, 9, 1);
  EXPECT_EQ(std::memcmp(&rec->Ovl[4], &scratch, sizeof scratch), 0);
}

TEST_F(OverlayCoreTest, PointsFlipAtTheImageHeightAndTheAreaOfInterestIsTheImage) {
  Record rec(50, 40);
  POINT pt{6, 0};
  overlay::FlipPoint(*rec, &pt);
  EXPECT_EQ(pt.y, 39);
  EXPECT_EQ(pt.x, 6);
  overlay::FlipPoint(*rec, &pt);
  EXPECT_EQ(pt.y, 0) << "the flip is its own inverse";
  for (short flag : {short(-1), short(0), short(3)}) {
    rec->aoiSource = flag;
    // Preset to a value that is not a bound, so that an output left unwritten would be noticed.
    short l = 9, r = 9, t = 9, b = 9;
    overlay::AoiRect(*rec, &l, &r, &t, &b);
    const std::array<short, 4> bounds{l, r, t, b};
    EXPECT_EQ(bounds, (std::array<short, 4>{0, 49, 0, 39})) << flag;
  }
  EXPECT_STREQ(OverlayNames(0), "Overlay 1 (Red)");
  EXPECT_STREQ(OverlayNames(3), "Overlay 4 (Yellow)");
  EXPECT_STREQ(OverlayNames(4), "");
  EXPECT_STREQ(OverlayNames(-1), "");
}

}  // namespace
