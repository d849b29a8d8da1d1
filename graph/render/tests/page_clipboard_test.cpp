// Copy, cut, paste and clear between page windows through the clipboard:
// the private block naming the clipboard page and the page's picture, the
// paste of a DIB as a picture object, and a cut that cannot reach the
// clipboard leaving the selection where it is.
#include <vector>

#include "page_fixture.h"

namespace {

class PageClipboard : public PageWindowTest {
 protected:
  void SetUp() override {
    PageWindowTest::SetUp();
    window = OpenPage("Plot 1");
    ASSERT_TRUE(window);
    page = PageOf(window);
    for (int i = 0; i < 3; ++i) {
      HGLOBAL s = GPCreateTypedObject(page, GPOT_SOLID, HGLOBAL(), 0);
      const RECT16 e = {short(1000 * i), 3000, short(1000 * i + 500), 2000};
      GPSETOBJECTATTRIBUTEDIRECT(s, SOA_EXTENT, reinterpret_cast<GPVALUE>(&e));
      GPSETPAGEATTRIBUTEDIRECT(page, SPA_ADDCHILD, GPVALUE(GPWord(s)));
      children.push_back(GPWord(s));
    }
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
  }
  void Select(std::initializer_list<int> which) {
    GPSETPAGEATTRIBUTEDIRECT(page, SPA_DESELECT, 0);
    for (int i : which) GPSETPAGEATTRIBUTEDIRECT(page, SPA_SELECTADD, children[i]);
  }
  HWND window{};
  HGLOBAL page{};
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
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(pasted[1]), SOA_EXTENT, &first);
  EXPECT_EQ(first.left, 2000) << "in the order copied";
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
  EXPECT_EQ(Children(page).size(), 3u) << "and paste brings it back";
  // Clear deletes the selection without touching the clipboard.
  Select({0, 2});
  SendMessage(window, 0x141C, 0, 0);
  EXPECT_EQ(Children(page).size(), 1u);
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
  const struct {
    WPARAM w;
    LPARAM l;
    LRESULT r;
  } cases[] = {{0, 0, LRESULT(own)}, {0, 1, LRESULT(own)}, {0, 2, CF_METAFILEPICT},
               {own, 0, CF_METAFILEPICT}, {own, 2, CF_METAFILEPICT}, {own, 1, 0},
               {0, 3, 0}, {CF_TEXT, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SendMessage(window, 0x1424, c.w, c.l), c.r) << c.w << " " << c.l;

  HGLOBAL block = HGLOBAL(WORD(SendMessage(window, 0x1425, own, 0)));
  ASSERT_TRUE(block);
  auto bytes = static_cast<const BYTE*>(GlobalLock(block));
  EXPECT_EQ(WORD(bytes[0] | bytes[1] << 8), GPWord(page));
  GlobalUnlock(block);
  GlobalFree(block);
  HGLOBAL pict = HGLOBAL(WORD(SendMessage(window, 0x1425, CF_METAFILEPICT, 0)));
  ASSERT_TRUE(pict);
  GPFreeMetafilePict(pict);
  EXPECT_EQ(SendMessage(window, 0x1425, CF_TEXT, 0), 0);
}
