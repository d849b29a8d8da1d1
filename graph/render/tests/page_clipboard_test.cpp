// Copy, cut, paste and clear between page windows through the clipboard:
// the private block naming the clipboard page and the page's picture, the
// paste of a DIB as a picture object, and a cut that cannot reach the
// clipboard leaving the selection where it is.
#include <vector>

#include "page_fixture.h"

namespace {

// Gives each test an open page window whose page has three solids side by side and nothing
// selected. Solid i spans x from 1000 * i to 1000 * i + 500 and y from 3000 down to 2000, so its
// left edge tells which solid a copy came from.
class PageClipboard : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    window = OpenPage("Plot 1");
    ASSERT_TRUE(window);
    page = PageOf(window);
    for (int i = 0; i < 3; ++i) {
      HGLOBAL s = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
      // The order is left, top, right, bottom. With y up on the page the top is the larger number:
      // solid 2 is {2000, 3000, 2500, 2000}.
      const RECT16 e = {short(1000 * i), 3000, short(1000 * i + 500), 2000};
      GPSETOBJECTATTRIBUTEDIRECT(s, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
      GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(s)));
      children.push_back(GPWord(s));
    }
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  }
  // Makes the selection exactly the listed solids. SPA_SELECTADD only adds, so the old selection
  // has to go first. The indexes refer to the handles made in SetUp, not to the page's present
  // order.
  void Select(std::initializer_list<int> which) {
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
    for (int i : which) GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, children[i]);
  }
  HWND window{};
  HGLOBAL page{};
  // The handles in creation order. The list is not updated when a test cuts or clears, so an entry
  // may name a solid that has left the page.
  std::vector<WORD> children;
};

}  // namespace

TEST_F(PageClipboard, CopyOffersThePrivateBlockAndAnUprightPictureAndPasteCopiesBack) {
  HGLOBAL clip = GPCREATECLIPBOARDPAGE(Client());
  ASSERT_TRUE(clip);
  RECT16 e{};
  GPGETOBJECTATTRIBUTEDIRECT(page, SOA_EXTENT, &e);

  // Nothing selected: the copy works and a paste adds nothing.
  SendMessage(window, 0x141A, 0, 0);
  EXPECT_TRUE(Children(clip).empty());
  EXPECT_EQ(SendMessage(window, 0x141B, 0, 0), 0);
  EXPECT_EQ(Children(page).size(), 3u);

  Select({0, 2});
  SendMessage(window, 0x141A, 0, 0);
  ASSERT_EQ(Children(clip).size(), 2u);
  // The handles read below belong to the clipboard: they are unlocked but not freed, and used only
  // while it is open. It is closed again before the pastes further down, which need the clipboard
  // themselves.
  ASSERT_TRUE(OpenClipboard(window));
  HGLOBAL block = HGLOBAL(GetClipboardData(GPGetPageClipboardFormat()));
  ASSERT_TRUE(block);
  EXPECT_EQ(GlobalSize(block), 2u);
  auto bytes = static_cast<const BYTE*>(GlobalLock(block));
  EXPECT_EQ(WORD(bytes[0] | bytes[1] << 8), GPWord(clip)) << "little-endian, the clipboard page";
  GlobalUnlock(block);
  HGLOBAL pictBlock = HGLOBAL(GetClipboardData(CF_METAFILEPICT));
  ASSERT_TRUE(pictBlock);
  auto pict = static_cast<const METAFILEPICT*>(GlobalLock(pictBlock));
  EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
  // A page unit is a thousandth of an inch and a METAFILEPICT extent counts hundredths of a
  // millimetre, 2540 to the inch. A page 8500 wide gives 21590, and 11000 high gives 27940.
  EXPECT_EQ(pict->xExt, (e.right - e.left) * 2540 / 1000);
  EXPECT_EQ(pict->yExt, (e.top - e.bottom) * 2540 / 1000);
  GlobalUnlock(pictBlock);
  CloseClipboard();
  RECT16 after{};
  GPGETOBJECTATTRIBUTEDIRECT(clip, SOA_EXTENT, &after);
  EXPECT_EQ(after.left, e.left) << "the picture moved the page back";
  EXPECT_EQ(after.top, e.top);

  // Into a second window, twice: copies each time, the originals stay.
  HWND second = OpenPage("Plot 2");
  HGLOBAL other = PageOf(second);
  EXPECT_EQ(SendMessage(second, 0x141B, 0, 0), 0);
  EXPECT_EQ(SendMessage(second, 0x141B, 0, 0), 0);
  std::vector<WORD> pasted = Children(other);
  ASSERT_EQ(pasted.size(), 4u);
  for (WORD h : pasted) EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(h)), GPOT_SOLID);
  RECT16 first{};
  // Two pastes of solids 0 and 2 give left edges 0, 2000, 0, 2000, so entry 1 is the second copy
  // of the first paste.
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(pasted[1]), SOA_EXTENT, &first);
  EXPECT_EQ(first.left, 2000) << "in the order copied";
  // Pasting copies from the clipboard page without emptying it, which is why the second paste
  // found the same two objects.
  EXPECT_EQ(Children(clip).size(), 2u);
  DestroyWindow(second);
}

TEST_F(PageClipboard, CutClearsOnlyWhatReachedTheClipboard) {
  Select({1});
  // Another window holds the clipboard open: nothing can be copied.
  HWND holder = Listener();
  ASSERT_TRUE(OpenClipboard(holder));
  SendMessage(window, 0x1419, 0, 0);
  EXPECT_EQ(Children(page).size(), 3u) << "the selection stays where it was";
  CloseClipboard();
  SendMessage(window, 0x1419, 0, 0);
  std::vector<WORD> left = Children(page);
  EXPECT_EQ(left, (std::vector<WORD>{children[0], children[2]}));
  EXPECT_EQ(SendMessage(window, 0x141B, 0, 0), 0);
  // What comes back is a copy, so the count is checked and not the handle.
  EXPECT_EQ(Children(page).size(), 3u) << "and paste brings it back";
  // Clear deletes the selection without touching the clipboard.
  Select({0, 2});
  SendMessage(window, 0x141C, 0, 0);
  EXPECT_EQ(Children(page).size(), 1u);
  // Asking for the clipboard page again yields the one already in use: it still holds the solid
  // that was cut, and neither the paste nor the clear changed that.
  EXPECT_EQ(Children(GPCREATECLIPBOARDPAGE(Client())).size(), 1u);
  DestroyWindow(holder);
}

TEST_F(PageClipboard, PastesADibAsAPictureAndNothingAsBusy) {
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(GPPasteIntoPage(window), GPERR_BUSY) << "nothing to paste";
  EXPECT_EQ(SendMessage(window, 0x141B, 0, 0), 0) << "the message answers 0 all the same";

  // A 2 x 2 24-bit packed DIB.
  const DWORD size = sizeof(BITMAPINFOHEADER) + 2 * 8;
  // The zero fill also sets the fields not written below, so the DIB is uncompressed and has no
  // colour table.
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
  auto info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = 2;
  info->biHeight = 2;
  info->biPlanes = 1;
  info->biBitCount = 24;
  GlobalUnlock(dib);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  // From here the clipboard owns the block, so the test must not free it.
  SetClipboardData(CF_DIB, dib);
  CloseClipboard();
  EXPECT_EQ(SendMessage(window, 0x141B, 0, 0), 0);
  std::vector<WORD> now = Children(page);
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(now.back())), GPOT_EXTERNAL);
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(now.back()), SXA_STOCKKIND, nullptr), 3);
  EXPECT_NE(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(now.back()), SXA_DATA, nullptr), 0)
      << "its own copy of a whole DIB";

  // A bitmap alone is converted into the object's own packed DIB.
  HDC screen = GetDC(HWND());
  // Made from the screen DC because a new memory DC would give a monochrome bitmap. Nothing is
  // drawn in it, so only the presence of data is checked here.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(HWND(), screen);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  EXPECT_EQ(GPPasteIntoPage(window), 0);
  now = Children(page);
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(now.back()), SXA_STOCKKIND, nullptr),
            3);
  EXPECT_NE(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(now.back()), SXA_DATA, nullptr), 0);
}

TEST_F(PageClipboard, FormatQueriesAndMadeData) {
  const UINT own = GPGetPageClipboardFormat();
  ASSERT_TRUE(own);
  // In these rows w acts as the format answered last, with 0 to start, and l as a filter: 0 admits
  // both formats, 1 the private one, 2 the picture. Starting at {0, 0} gives the private format,
  // {own, 0} then gives the picture, and an answer of 0 means there is no further format.
  const struct {
    WPARAM w;
    LPARAM l;
    LRESULT r;
  } cases[] = {{0, 0, LRESULT(own)}, {0, 1, LRESULT(own)}, {0, 2, CF_METAFILEPICT},
               {own, 0, CF_METAFILEPICT}, {own, 2, CF_METAFILEPICT}, {own, 1, 0},
               {0, 3, 0}, {CF_TEXT, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SendMessage(window, 0x1424, c.w, c.l), c.r) << c.w << " " << c.l;

  // Here the data is made for the caller without the clipboard. The block names the window's own
  // page, not the clipboard page, and the caller has to free it.
  HGLOBAL block = HGLOBAL(WORD(SendMessage(window, 0x1425, own, 0)));
  ASSERT_TRUE(block);
  auto bytes = static_cast<const BYTE*>(GlobalLock(block));
  EXPECT_EQ(WORD(bytes[0] | bytes[1] << 8), GPWord(page));
  GlobalUnlock(block);
  GlobalFree(block);
  HGLOBAL pict = HGLOBAL(WORD(SendMessage(window, 0x1425, CF_METAFILEPICT, 0)));
  ASSERT_TRUE(pict);
  // The block holds a handle to a separate metafile, so GlobalFree on the block alone would leave
  // the metafile behind.
  GPFreeMetafilePict(pict);
  EXPECT_EQ(SendMessage(window, 0x1425, CF_TEXT, 0), 0);
}

namespace {

// The colour of a pixel (top-down y) of a packed DIB of 8, 24 or 32 bits.
COLORREF DibPixel(const BITMAPINFOHEADER* info, int x, int y) {
  const int bits = info->biBitCount;
  // Rounds a row up to whole 32-bit units: 4 pixels of 24 bits are 96 bits or 12 bytes, and 2
  // pixels are 48 bits, rounded up to 8 bytes.
  const size_t stride = (size_t(info->biWidth) * bits + 31) / 32 * 4;
  // A biClrUsed of 0 means the full table, 256 entries at 8 bits. Deeper pixels are taken to have
  // no table.
  const DWORD colours = bits <= 8 ? (info->biClrUsed ? info->biClrUsed : 1u << bits) : 0;
  auto base = reinterpret_cast<const uint8_t*>(info) + info->biSize;
  // Rows are stored bottom-up, so y 0 of a DIB 3 high is stored row 2. This relies on a positive
  // biHeight.
  const uint8_t* row = base + colours * 4 + stride * size_t(info->biHeight - 1 - y);
  const uint8_t* px = bits == 8 ? base + row[x] * 4 : row + size_t(x) * (bits / 8);
  // Both table entries and pixels are stored blue, green, red.
  return RGB(px[2], px[1], px[0]);
}

// The clipboard's picture played the way another program would play it:
// MM_ANISOTROPIC with only the viewport set, into a white bitmap.
class PlayedPicture {
 public:
  PlayedPicture(HGLOBAL pictBlock, int width, int height) {
    auto pict = static_cast<const METAFILEPICT*>(GlobalLock(pictBlock));
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    // Whitened before the mapping mode changes, while a logical unit is still one pixel.
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
    SaveDC(dc_);
    SetMapMode(dc_, pict->mm);
    // Must follow SetMapMode, since the viewport extent can be set only in the isotropic and
    // anisotropic modes. The window is left to the metafile's own records.
    SetViewportExtEx(dc_, width, height, nullptr);
    PlayMetaFile(dc_, pict->hMF);
    // Back to one unit a pixel, because GetPixel in Dark takes logical coordinates.
    RestoreDC(dc_, -1);
    GlobalUnlock(pictBlock);
  }
  ~PlayedPicture() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC and bitmap a second time.
  PlayedPicture(const PlayedPicture&) = delete;
  PlayedPicture& operator=(const PlayedPicture&) = delete;
  bool Dark(int x, int y) const { return GetPixel(dc_, x, y) == RGB(0, 0, 0); }

 private:
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
};

}  // namespace

// The solids lie at x 0..500, 2000..2500 and y 3000..2000 of an 8500 x 11000
// page centred on the origin: played at 10 page units a pixel, 425..475 and
// 625..675 pixels across, 250..350 down when the picture is upright.
TEST_F(PageClipboard, ThePicturePlaysAsTheUprightPageIntoAnyViewport) {
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(children[0]), SOA_COLOR, GPVALUE(RGB(0, 0, 0)));
  GPSETOBJECTATTRIBUTEDIRECT(GPHandle(children[2]), SOA_COLOR, GPVALUE(RGB(0, 0, 0)));
  Select({0, 2});
  SendMessage(window, 0x141A, 0, 0);
  ASSERT_TRUE(OpenClipboard(window));
  HGLOBAL pictBlock = HGLOBAL(GetClipboardData(CF_METAFILEPICT));
  ASSERT_TRUE(pictBlock);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    PlayedPicture image(pictBlock, 850 / scale, 1100 / scale);
    for (auto [x, y] : {std::pair{450, 300}, {650, 300}, {430, 255}, {670, 345}})
      EXPECT_TRUE(image.Dark(x / scale, y / scale)) << x << "," << y;
    // The points at y 800 mirror those at 300 in a height of 1100 and would be dark if the picture
    // were upside down. 550,300 lies in solid 1 (525..575 across), which was not selected. 240 and
    // 360 are just above and below the solids.
    for (auto [x, y] : {std::pair{450, 800}, {650, 800}, {550, 300}, {450, 240}, {450, 360}})
      EXPECT_FALSE(image.Dark(x / scale, y / scale)) << x << "," << y;
    EXPECT_FALSE(image.Dark(2, 2)) << "no frame";
    EXPECT_FALSE(image.Dark(848 / scale, 1098 / scale)) << "no shadow";
  }
  CloseClipboard();
}

// A bitmap alone becomes the picture's own DIB with the bitmap's pixels; a
// DIB beside it is taken first; a DIB that is not whole gives a picture
// without data.
TEST_F(PageClipboard, PastedBitmapsAndDibsBecomePictures) {
  auto bitmap = [] {
    HDC screen = GetDC(HWND());
    HBITMAP b = CreateCompatibleBitmap(screen, 4, 3);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    PatBlt(dc, 0, 0, 4, 3, BLACKNESS);
    // One red pixel in the top right corner of a black bitmap shows up a flipped row order, a
    // mirrored row or swapped red and blue.
    SetPixel(dc, 3, 0, RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    return b;
  };
  // The size is independent of the width and height, so the header can promise more pixels than
  // the block holds.
  auto dib = [](LONG width, LONG height, DWORD size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    auto info = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = width;
    info->biHeight = height;
    info->biPlanes = 1;
    info->biBitCount = 24;
    GlobalUnlock(h);
    return h;
  };
  struct Case {
    const char* what;
    bool withBitmap;
    LONG dibWidth;   // 0: no DIB
    DWORD dibBytes;  // after the header
    LONG width;      // of the picture's DIB, 0: no data
  };
  // The widths tell the sources apart: 4 is the bitmap, 2 the DIB. A 2 x 2 DIB needs just the 16
  // bytes it gets, while 64 x 64 needs 192 * 64 = 12288 and has only 16.
  const Case cases[] = {
      {"bitmap alone", true, 0, 0, 4},
      {"DIB first", true, 2, 16, 2},
      {"DIB cut short", false, 64, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    if (c.dibWidth) SetClipboardData(CF_DIB, dib(c.dibWidth, c.dibWidth, sizeof(BITMAPINFOHEADER) + c.dibBytes));
    if (c.withBitmap) SetClipboardData(CF_BITMAP, bitmap());
    CloseClipboard();
    // Counted anew for each case, as the pictures pasted earlier stay on the page.
    const size_t before = Children(page).size();
    EXPECT_EQ(GPPasteIntoPage(window), 0);
    std::vector<WORD> now = Children(page);
    ASSERT_EQ(now.size(), before + 1);
    HGLOBAL picture = GPHandle(now.back());
    EXPECT_EQ(GPGETOBJECTTYPE(picture), GPOT_EXTERNAL);
    HGLOBAL data = HGLOBAL(WORD(GPGETOBJECTATTRIBUTEDIRECT(picture, SXA_DATA, nullptr)));
    // A DIB that is cut short still pastes with answer 0 and adds a picture object; only its data
    // handle is null.
    if (!c.width) {
      EXPECT_FALSE(data);
      continue;
    }
    ASSERT_TRUE(data);
    auto info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
    EXPECT_EQ(info->biWidth, c.width);
    if (c.width == 4) {
      EXPECT_EQ(info->biHeight, 3);
      EXPECT_EQ(DibPixel(info, 3, 0), RGB(255, 0, 0)) << "the bitmap's own pixels";
      EXPECT_EQ(DibPixel(info, 0, 0), RGB(0, 0, 0));
    }
    GlobalUnlock(data);
  }
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  CloseClipboard();
}
