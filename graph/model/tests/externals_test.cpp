// Externals with their callbacks and stock kinds, and the packed-DIB helpers
// of the picture externals.
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <cstring>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using lorva::testing::RenderLog;

GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
GPVALUE Get(HGLOBAL h, WORD id, LPVOID arg = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, arg); }
// Ask before allocating again: a later block may take over a freed handle and make it look alive.
bool Dead(HGLOBAL h) { return GlobalFlags(h) & GMEM_INVALID_HANDLE; }

// A block of the given header fields and size, for the checks.
HGLOBAL HeaderBlock(DWORD headerSize, LONG w, LONG h, WORD planes, WORD bits, DWORD clrUsed,
                    DWORD blockSize) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(p, &headerSize, 4);
  // A 12-byte core header keeps width and height as 16-bit words, so its four fields fill bytes
  // 4..11. The longer layout has 32-bit sizes and a colour count at 32..35.
  if (headerSize == 12) {
    WORD f[4] = {WORD(w), WORD(h), planes, bits};
    // Blocks too short for a 40-byte header keep just the size field, since the later writes would
    // run past their end. Header size 64 also gets the 40-byte layout.
    std::memcpy(p + 4, f, 8);
  } else if (blockSize >= 40) {
    std::memcpy(p + 4, &w, 4);
    std::memcpy(p + 8, &h, 4);
    std::memcpy(p + 12, &planes, 2);
    std::memcpy(p + 14, &bits, 2);
    std::memcpy(p + 32, &clrUsed, 4);
  }
  GlobalUnlock(block);
  return block;
}

class Externals : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    testtypes::Install(true);
    // Set after the test types are installed, so that the library's own External entry is the one
    // in the slot when objects are made.
    lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kGPExternalType);
    page = GPCREATEPAGE(HWND(), nullptr);
  }
  HGLOBAL page;
};

// Walks one External through kinds 1, 2 and 0 and checks that the callbacks, the stored kind and
// the picture change together, or not at all when a kind is refused.
TEST_F(Externals, StockKindsInstallTheirCallbacks) {
  HGLOBAL ext = GPCreateExternal(page);
  ASSERT_TRUE(ext);
  EXPECT_EQ(Header(ext).wHandles, 0xFFFB);
  EXPECT_EQ(Get(ext, SXA_RENDERPROC), 0);
  EXPECT_EQ(Set(ext, SXA_STOCKKIND, 1), 0);
  EXPECT_EQ(Get(ext, SXA_STOCKKIND), 3) << "kind 1 is stored as 3";
  EXPECT_EQ(Get(ext, SXA_RENDERPROC), reinterpret_cast<GPVALUE>(&GPDrawDibExternal));
  EXPECT_EQ(Get(ext, SXA_DESTROYPROC), reinterpret_cast<GPVALUE>(&SHUTDOWNSTOCKEXTERNAL));
  HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, 16);
  Set(ext, SXA_DATA, GPWord(picture));
  EXPECT_EQ(Set(ext, SXA_STOCKKIND, 4), GPERR_BADVALUE);
  // The low word of 0x10002 is 2, a kind that is accepted below, so the whole value has to be
  // checked and not just its low half.
  EXPECT_EQ(Set(ext, SXA_STOCKKIND, 0x10002), GPERR_BADVALUE);
  EXPECT_EQ(Get(ext, SXA_STOCKKIND), 3) << "unchanged";
  EXPECT_FALSE(Dead(picture)) << "a refused kind loses no picture";
  EXPECT_EQ(Set(ext, SXA_STOCKKIND, 2), 0);
  EXPECT_TRUE(Dead(picture)) << "the old kind's picture went first";
  EXPECT_EQ(Get(ext, SXA_DATA), 0);
  EXPECT_NE(Get(ext, SXA_RENDERPROC), 0);
  EXPECT_NE(Get(ext, SXA_RENDERPROC), reinterpret_cast<GPVALUE>(&GPDrawDibExternal));
  EXPECT_EQ(Set(ext, SXA_STOCKKIND, 0), 0);
  EXPECT_EQ(Get(ext, SXA_RENDERPROC), 0);
  EXPECT_EQ(Get(ext, SXA_DESTROYPROC), 0);
  EXPECT_EQ(LONG(Get(ext, SXA_STOCKKIND)), 0);
  EXPECT_TRUE(boxes().empty());
}

// Shuts the same External down twice and then deletes it. Clearing the data field on the first
// shutdown is what keeps the later two from freeing the stale handle.
TEST_F(Externals, StockPictureIsFreedOnceAndNeverAgain) {
  // The handle is in the low word of the result, so it is cut out before being turned back into an
  // HGLOBAL.
  HGLOBAL ext = GPHandle(LOWORD(GPCreatePictureExternal(page, HANDLE(), 0, 3)));
  ASSERT_TRUE(ext);
  HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, 16);
  Set(ext, SXA_DATA, GPWord(picture));
  EXPECT_EQ(SHUTDOWNSTOCKEXTERNAL(ext), 0);
  EXPECT_TRUE(Dead(picture));
  EXPECT_EQ(Get(ext, SXA_DATA), 0) << "the field is cleared";
  HGLOBAL reused = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_EQ(SHUTDOWNSTOCKEXTERNAL(ext), 0);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(ext), 0);
  EXPECT_FALSE(Dead(reused)) << "a block that may have taken the old handle is safe";

  // Without a stock kind the data field is just a value to the library, so the block is still
  // alive after the shutdown.
  HGLOBAL plain = GPCreateExternal(page);
  HGLOBAL own = GlobalAlloc(GMEM_MOVEABLE, 16);
  Set(plain, SXA_DATA, GPWord(own));
  EXPECT_EQ(SHUTDOWNSTOCKEXTERNAL(plain), 0);
  EXPECT_FALSE(Dead(own)) << "kind 0 frees nothing";
}

TEST_F(Externals, PicturesAreOwnCopiesOfWholeDibs) {
  HGLOBAL dib = EightBitDib(2, 2, {RGB(255, 0, 0), RGB(0, 0, 255)}, {0, 1, 1, 0});
  HGLOBAL ext = GPHandle(LOWORD(GPCreatePictureExternal(page, dib, 0, 3)));
  ASSERT_TRUE(ext);
  HGLOBAL data = GPHandle(WORD(Get(ext, SXA_DATA)));
  ASSERT_TRUE(data);
  // A different handle with equal size and bytes proves a copy, so the caller still owns the DIB
  // it passed in.
  EXPECT_NE(data, dib);
  ASSERT_EQ(GlobalSize(data), GlobalSize(dib));
  auto* a = static_cast<BYTE*>(GlobalLock(data));
  auto* b = static_cast<BYTE*>(GlobalLock(dib));
  EXPECT_EQ(std::memcmp(a, b, GlobalSize(dib)), 0);
  GlobalUnlock(data);
  GlobalUnlock(dib);

  // The header promises 100 rows of 100 bytes after a 1024-byte colour table, 11064 bytes with the
  // header, but the block was allocated with 60.
  HGLOBAL broken = HeaderBlock(40, 100, 100, 1, 8, 0, 60);  // rows missing
  HGLOBAL empty = GPHandle(LOWORD(GPCreatePictureExternal(page, broken, 0, 3)));
  ASSERT_TRUE(empty);
  EXPECT_EQ(Get(empty, SXA_DATA), 0) << "no data: the renderer's placeholder";
  HGLOBAL taken = GPHandle(LOWORD(GPCreatePictureExternal(page, broken, 0, 0)));
  EXPECT_EQ(Get(taken, SXA_DATA), GPWord(broken)) << "kind 0 takes the handle itself";

  // A copy of the External has its own picture; both free their own.
  HGLOBAL copy = GPCreateTypedObject(page, GPOT_EXTERNAL, ext, 0);
  ASSERT_TRUE(copy);
  HGLOBAL copied = GPHandle(WORD(Get(copy, SXA_DATA)));
  EXPECT_NE(copied, data);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(ext), 0);
  EXPECT_TRUE(Dead(data));
  EXPECT_FALSE(Dead(copied));
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0);
  EXPECT_TRUE(Dead(copied));

  // A duplicate that cannot be had leaves the copy without a picture.
  HGLOBAL again = GPHandle(LOWORD(GPCreatePictureExternal(page, dib, 0, 3)));
  w16::testing::MemoryFaults faults;
  // The first allocation has to succeed for the copy to exist at all; failing the second hits the
  // duplicate of the picture.
  faults.FailNth(2, w16::testing::FaultHeap::Global);
  HGLOBAL poor = GPCreateTypedObject(page, GPOT_EXTERNAL, again, 0);
  faults.Clear();
  ASSERT_TRUE(poor);
  EXPECT_EQ(Get(poor, SXA_DATA), 0) << "never the template's block";
  EXPECT_EQ(GPDELETEOBJECTDIRECT(poor), 0);
  // Deleting the copy must leave the template's picture alive, which would fail if the copy had
  // fallen back to sharing the handle.
  EXPECT_FALSE(Dead(GPHandle(WORD(Get(again, SXA_DATA)))));
  EXPECT_TRUE(boxes().empty());
}

struct Calls {
  int validated = 0, destroyed = 0;
  WORD lastAttr = 0;
};
// Global because the callbacks are plain function pointers and cannot capture anything. The test
// resets it before use.
Calls g_calls;

TEST_F(Externals, CallbacksTakeValidationDestructionAndTheirOwnIds) {
  g_calls = {};
  HGLOBAL ext = GPCreateExternal(page);
  // The unary plus turns the lambda into a function pointer, which the cast to GPVALUE needs.
  Set(ext, SXA_VALIDATEPROC, reinterpret_cast<GPVALUE>(+[](HGLOBAL) -> WORD {
        ++g_calls.validated;
        return 0;
      }));
  Set(ext, SXA_DESTROYPROC, reinterpret_cast<GPVALUE>(+[](HGLOBAL) -> WORD {
        ++g_calls.destroyed;
        return 0;
      }));
  // Each field gets twice its own id, so two fields sharing storage would show up. The value left
  // in SXA_DATA is used again by the set and get callbacks below.
  for (WORD id : {SXA_USER1, SXA_USER2, SXA_USER3, SXA_DATA}) Set(ext, id, id * 2);
  for (WORD id : {SXA_USER1, SXA_USER2, SXA_USER3, SXA_DATA}) EXPECT_EQ(Get(ext, id), id * 2);

  GPSetUnfinishedWarning(TRUE);
  // With no set or get callback installed, an unknown id answers 0 and raises one warning box for
  // each direction.
  EXPECT_EQ(Set(ext, 0x123, 1), 0);
  EXPECT_EQ(Get(ext, 0x123), 0);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].caption, "Set External");
  EXPECT_EQ(boxes()[1].caption, "Get External");
  Set(ext, SXA_SETPROC, reinterpret_cast<GPVALUE>(+[](HGLOBAL, GPVALUE data, WORD wAttr, GPVALUE v) -> GPVALUE {
        g_calls.lastAttr = wAttr;
        return data + v;
      }));
  Set(ext, SXA_GETPROC, reinterpret_cast<GPVALUE>(+[](HGLOBAL, GPVALUE data, WORD, LPVOID) -> GPVALUE {
        return data * 10;
      }));
  // The callback receives the data field, SXA_DATA * 2, and adds the value 1. The get below
  // multiplies the same data by 10, which gives SXA_DATA * 20.
  EXPECT_EQ(Set(ext, 0x123, 1), SXA_DATA * 2 + 1);
  EXPECT_EQ(g_calls.lastAttr, 0x123);
  EXPECT_EQ(Get(ext, 0x456), SXA_DATA * 20);

  // The temporary lock ends with this statement, so the object is unlocked again before the
  // validation set reaches it.
  GPObjectLock(ext)->wFlags = GPF_NEEDSVALIDATION;
  lorva::testing::ClearRenderLog();
  Set(ext, SOA_VALIDATE, 0);
  EXPECT_EQ(g_calls.validated, 1);
  EXPECT_EQ(Header(ext).wFlags & GPF_NEEDSVALIDATION, 0) << "then the object check";
  int context = 0;
  Set(ext, SOA_RENDER, reinterpret_cast<GPVALUE>(&context));
  // The colour set is made while the render log is recording, so an invalidation caused by it
  // would be found in the loop below.
  Set(ext, SOA_COLOR, 5);
  bool rendered = false;
  for (const auto& call : RenderLog()) {
    rendered |= call.name == "GPRenderExternal";
    EXPECT_NE(call.name, "GPInvalidateObjectExtent") << "an External never invalidates itself";
  }
  EXPECT_TRUE(rendered);
  EXPECT_EQ(GPDELETEOBJECTDIRECT(ext), 0);
  EXPECT_EQ(g_calls.destroyed, 1);
}

TEST_F(Externals, DibHeadersAreCheckedAgainstTheirBlock) {
  struct Case {
    const char* what;
    HGLOBAL block;
    bool valid;
    WORD colours;
  };
  // Block sizes are header, colour table and rows, with each row padded to four bytes. A 3-pixel
  // 24-bit row is 9 bytes and takes 12. The cut 4-bit case needs 16 rows of 8 bytes, 128, but has
  // 100. The cases with two planes or 16 bits have room for their rows, so they are refused for
  // the field itself. Colour counts are listed for refused headers too.
  const Case cases[] = {
      {"8-bit, no colour count", HeaderBlock(40, 4, 2, 1, 8, 0, 40 + 1024 + 8), true, 256},
      {"8-bit, 5 colours", HeaderBlock(40, 4, 2, 1, 8, 5, 40 + 20 + 8), true, 5},
      {"24-bit", HeaderBlock(40, 3, 1, 1, 24, 0, 40 + 12), true, 0},
      {"1-bit core", HeaderBlock(12, 8, 1, 1, 1, 0, 12 + 6 + 4), true, 2},
      {"4-bit, rows cut", HeaderBlock(40, 16, 16, 1, 4, 0, 40 + 64 + 100), false, 16},
      {"more colours than bits name", HeaderBlock(40, 4, 1, 1, 4, 17, 40 + 68 + 4), false, 17},
      {"two planes", HeaderBlock(40, 4, 1, 2, 8, 0, 40 + 1024 + 4), false, 256},
      {"16 bits", HeaderBlock(40, 4, 1, 1, 16, 0, 40 + 8), false, 0},
      {"header size 64", HeaderBlock(64, 4, 1, 1, 8, 0, 2000), false, 256},
      {"negative height", HeaderBlock(40, 4, -1, 1, 8, 0, 40 + 1024 + 4), false, 256},
      {"huge width", HeaderBlock(40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 24, 0, 64), false, 0},
      {"shorter than a header", HeaderBlock(40, 4, 1, 1, 8, 0, 20), false, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GPDibIsValid(c.block), c.valid);
    auto* header = static_cast<BYTE*>(GlobalLock(c.block));
    // The colour count of a 40-byte header ends at byte 36, so shorter blocks are not asked for
    // one.
    if (GlobalSize(c.block) >= 36) {
      EXPECT_EQ(GPDibColorCount(header), c.colours);
    }
    // GPDibBits gets only the locked pointer, yet it must answer null when the rows are cut, so
    // the size of the block behind the pointer has to count.
    EXPECT_EQ(GPDibBits(header) != nullptr, c.valid);
    GlobalUnlock(c.block);
    // Starting at -1 shows that a refused DIB has its width written as 0 and not just left alone.
    LONG w = -1, h = -1;
    EXPECT_EQ(GPDibSize(c.block, &w, &h), c.valid);
    if (!c.valid) {
      EXPECT_EQ(w, 0);
    }
    // An External is made for refused blocks as well, but its data field stays 0.
    HGLOBAL ext = GPHandle(LOWORD(GPCreatePictureExternal(page, c.block, 0, 2)));
    EXPECT_EQ(Get(ext, SXA_DATA) != 0, c.valid);
  }
  // Index 3 is the 1-bit core case, so the order of the table matters here. Its two colours of
  // three bytes give 6.
  auto* core = static_cast<BYTE*>(GlobalLock(cases[3].block));
  EXPECT_EQ(GPDibColorTableSize(core), 6) << "three bytes a colour";
  LONG w = 0, h = 0;
  // A null pointer for the height is accepted when just the width is wanted.
  GPDibDimensions(core, &w, nullptr);
  EXPECT_EQ(w, 8);
  GlobalUnlock(cases[3].block);
  EXPECT_EQ(GPDibBits(nullptr), nullptr);
  (void)h;
}

TEST_F(Externals, DrawDibByPixelsOneToOneAndStretched) {
  w16::testing::Harness harness;
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, surface);
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // Red and blue lie on opposite diagonals, so a picture flipped either way would put blue at the
  // top-left and fail.
  HGLOBAL dib = EightBitDib(2, 2, {red, blue}, {0, 1, 1, 0});

  RECT same = {1, 1, 3, 3};
  EXPECT_NE(GPDrawDib(dc, &same, dib, nullptr, HPALETTE()), 0);
  EXPECT_EQ(GetPixel(dc, 1, 1), red) << "top-left";
  EXPECT_EQ(GetPixel(dc, 2, 1), blue);
  EXPECT_EQ(GetPixel(dc, 1, 2), blue);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "nothing outside";

  // Each source pixel now covers a 2 by 2 square: red fills 4..5 in both directions, and blue
  // starts at x = 6.
  RECT twice = {4, 4, 8, 8};
  EXPECT_NE(GPDrawDib(dc, &twice, dib, nullptr, HPALETTE()), 0);
  EXPECT_EQ(GetPixel(dc, 4, 4), red);
  EXPECT_EQ(GetPixel(dc, 5, 5), red);
  EXPECT_EQ(GetPixel(dc, 6, 5), blue);
  EXPECT_EQ(GetPixel(dc, 7, 7), red);

  // In a y-up mapping the picture stands upright.
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  // The mapping mode comes first because MM_TEXT ignores the extents. Device y is then 8 minus
  // logical y, so logical 4 down to 0 covers device rows 4..7.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 8, 8);
  SetViewportExt(dc, 8, -8);
  SetViewportOrg(dc, 0, 8);
  RECT up = {0, 4, 4, 0};  // logical: top above bottom
  EXPECT_NE(GPDrawDib(dc, &up, dib, nullptr, HPALETTE()), 0);
  // GetPixel takes logical coordinates, so the plain mapping is restored before the pixels are
  // read.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrg(dc, 0, 0);
  EXPECT_EQ(GetPixel(dc, 0, 4), red) << "the top-left pixel is at the top-left";
  EXPECT_EQ(GetPixel(dc, 3, 4), blue);
  EXPECT_EQ(GetPixel(dc, 0, 7), blue);

  HGLOBAL broken = HeaderBlock(40, 100, 100, 1, 8, 0, 60);
  EXPECT_EQ(GPDrawDib(dc, &same, broken, nullptr, HPALETTE()), 0) << "no data, nothing drawn";
  EXPECT_EQ(GPDrawDib(dc, &same, HGLOBAL(), nullptr, HPALETTE()), 0);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST_F(Externals, BitmapToDibRoundTrip) {
  w16::testing::Harness harness;
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 3);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 5, 3, BLACKNESS);
  // Two different colours in opposite corners reveal a flip, a swap of colour channels or a
  // shifted row after the round trip.
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  SetPixel(dc, 4, 2, RGB(255, 0, 0));
  // A bitmap can be selected into just one DC at a time, so it is taken out before the conversion
  // gets it.
  SelectObject(dc, old);

  HGLOBAL dib = GPBitmapToDib(HDC(), bitmap, HPALETTE());
  ASSERT_TRUE(dib);
  EXPECT_TRUE(GPDibIsValid(dib));
  LONG w = 0, h = 0;
  EXPECT_TRUE(GPDibSize(dib, &w, &h));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);

  HBITMAP back = CreateCompatibleBitmap(GetDC(HWND()), 5, 3);
  old = SelectObject(dc, back);
  RECT all = {0, 0, 5, 3};
  GPDrawDib(dc, &all, dib, nullptr, HPALETTE());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 4, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 0));
  LONG lw = 0, lh = 0;
  GPDibLogicalSize(dib, dc, &lw, &lh);
  EXPECT_EQ(lw, 5);
  // Window over viewport extent is 200/100 and 300/100, so 5 by 3 pixels become 10 by 9 logical
  // units. The height stays positive although the viewport's y extent is negative.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 200, 300);
  SetViewportExt(dc, 100, -100);
  GPDibLogicalSize(dib, dc, &lw, &lh);
  EXPECT_EQ(lw, 10);
  EXPECT_EQ(lh, 9);
  SelectObject(dc, old);
  DeleteDC(dc);

  // With a null DC the conversion depends on getting a screen DC, so the forced failure must end
  // in a null handle.
  harness.failNextGetDC();
  EXPECT_FALSE(GPBitmapToDib(HDC(), bitmap, HPALETTE())) << "no screen DC";
  EXPECT_FALSE(GPBitmapToDib(HDC(), HBITMAP(), HPALETTE()));
  GlobalFree(dib);
}

}  // namespace
