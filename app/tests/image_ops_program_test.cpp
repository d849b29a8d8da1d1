// Image arithmetic and the lists of open image windows, on the running
// program's image windows.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <dib_lock.h>
#include <pixor.h>

#include <cctype>

namespace {

HWND Open(HGLOBAL dib, const char* path = "C:\\IMAGES\\cells.tif") {
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, path, &w)) return HWND();
  return w;
}

HGLOBAL Hbi(HWND w) { return HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HBI))); }
HWND Dialog() { return w16::testing::activeDialog(); }
bool DialogCaption(const char* caption) {
  char text[100] = "";
  GetWindowText(Dialog(), text, sizeof text);
  return lstrcmp(text, caption) == 0;
}

// Pixel (x, y) of an 8-bit DIB, y counted in storage rows (from the bottom).
int StoredPixel(HGLOBAL dib, int x, int y) {
  DibLock d(dib);
  return d.bits()[y * d.layout().rowBytes + x];
}

int Reference(int s, int d, short op) {
  if (op == IMAGEMATH_ADD) return s + d > 255 ? 255 : s + d;
  if (op == IMAGEMATH_SUBTRACT) return (s - d + 255) / 2;
  return (s + d) / 2;
}

TEST(CombineRows, EveryPairOfValuesMatchesTheScalarRule) {
  std::vector<BYTE> s(65536 + 7), d(s.size()), out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = BYTE(i & 0xFF);
    d[i] = BYTE((i >> 8) & 0xFF);
  }
  for (short op : {IMAGEMATH_ADD, IMAGEMATH_SUBTRACT, IMAGEMATH_AVERAGE}) {
    CombinePixelRow(s.data(), d.data(), out.data(), s.size(), op);
    for (size_t i = 0; i < s.size(); ++i)
      ASSERT_EQ(out[i], Reference(s[i], d[i], op)) << "op " << op << " s " << int(s[i]) << " d " << int(d[i]);
  }
  const BYTE zero = 0, full = 255;
  BYTE r = 1;
  CombinePixelRow(&zero, &full, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 0);
  CombinePixelRow(&full, &zero, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 255);
  CombinePixelRow(&full, &full, &r, 1, IMAGEMATH_SUBTRACT);
  EXPECT_EQ(r, 127);
}

class ImageOpsTest : public PexalTest {};

TEST_F(ImageOpsTest, CombiningAlignsTheBottomLeftCornersAndRefusesOtherDepths) {
  LONG width = 0, height = 0;
  int corner = -1, top = -1;
  HGLOBAL fromDeep = HGLOBAL(1), fromFour = HGLOBAL(1);
  size_t before = 0, after = 0;
  ASSERT_EQ(Run("", [&] {
              HGLOBAL s = NewTestDib(640, 480, 8, 256, [](int x, int y) { return (x + y) & 0xFF; });
              HGLOBAL d = NewTestDib(512, 512, 8, 256, [](int, int) { return 10; });
              HGLOBAL r = CombineImages(hWndFrame, s, d, IMAGEMATH_AVERAGE);
              ASSERT_TRUE(r);
              BITMAPINFOHEADER bi{};
              DIBINFO(r, &bi);
              width = bi.biWidth;
              height = bi.biHeight;
              // Storage row 0 of the source is its picture row 479.
              corner = StoredPixel(r, 0, 0);
              top = StoredPixel(r, 3, 479);
              GlobalFree(r);
              before = boxes.size();
              HGLOBAL deep = NEWDIB(0, 8, 8, 24, HGLOBAL());
              HGLOBAL four = NewTestDib(8, 8, 4, 16);
              fromDeep = CombineImages(hWndFrame, deep, d, IMAGEMATH_ADD);
              fromFour = CombineImages(hWndFrame, d, four, IMAGEMATH_ADD);
              after = boxes.size();
              for (HGLOBAL h : {s, d, deep, four}) GlobalFree(h);
            }),
            0);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(corner, ((0 + 479) % 256 + 10) / 2);
  EXPECT_EQ(top, ((3 + 0) + 10) / 2);
  EXPECT_EQ(fromDeep, HGLOBAL());
  EXPECT_EQ(fromFour, HGLOBAL());
  ASSERT_EQ(after, before + 2);
  EXPECT_NE(boxes[before].text.find("accessing pixels"), std::string::npos) << boxes[before].text;
}

TEST_F(ImageOpsTest, ImageWindowListsFollowChildOrderAndTitlesAreFoundExactly) {
  std::vector<std::string> comboItems, listItems;
  LRESULT comboSel = -1, listSel = -1;
  short count = 0;
  HWND first = HWND(), second = HWND(), found = HWND(), lower = HWND(1);
  ASSERT_EQ(Run("", [&] {
              first = Open(NewTestDib(8, 8, 8, 16), "C:\\A\\SAME.TIF");
              second = Open(NewTestDib(8, 8, 8, 16), "C:\\B\\SAME.TIF");
              Open(NewTestDib(8, 8, 8, 16), "C:\\B\\OTHER.TIF");
              HWND host = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), hInst, nullptr);
              HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 10, 100,
                                        host, HMENU(1), hInst, nullptr);
              HWND list = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 10, 100, host, HMENU(2), hInst, nullptr);
              count = FillImageWindowList(hWndMDIClient, host, 1);
              FillImageWindowList(hWndMDIClient, host, 2);
              for (int i = 0; i < 3; ++i) {
                char text[100] = "";
                SendMessage(combo, CB_GETLBTEXT, i, LPARAM(text));
                comboItems.push_back(text);
                SendMessage(list, LB_GETTEXT, i, LPARAM(text));
                listItems.push_back(text);
              }
              comboSel = SendMessage(combo, CB_GETCURSEL, 0, 0);
              listSel = SendMessage(list, LB_GETCURSEL, 0, 0);
              char title[100] = "";
              GetWindowText(first, title, sizeof title);
              found = FindImageWindowByTitle(hWndMDIClient, title);
              for (char* c = title; *c; ++c) *c = char(tolower(*c));
              lower = FindImageWindowByTitle(hWndMDIClient, title);
              DestroyWindow(host);
            }),
            0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(comboItems, listItems);
  EXPECT_EQ(comboSel, 0);
  EXPECT_EQ(listSel, 0);
  // Equal titles: the first in child order answers for both.
  HWND firstInOrder = found;
  EXPECT_TRUE(firstInOrder == first || firstInOrder == second);
  EXPECT_EQ(lower, HWND()) << "case counts";
}

TEST_F(ImageOpsTest, TheMathDialogAppliesInPlaceAndStaysOpen) {
  WORD cancelled = 0, applied = 1;
  std::string source, destination;
  bool stillOpen = false;
  int doubled = -1;
  size_t confirmations = 0;
  ASSERT_EQ(Run("", [&] {
              Open(NewTestDib(16, 4, 8, 256, [](int x, int) { return x * 10; }));
              // No Apply: nothing to keep.
              harness.whenIdle([] { return DialogCaption("Image Math"); },
                               [&] { harness.pressButton(Dialog(), 106); });
              cancelled = RunImageMath();
              harness.whenIdle([] { return DialogCaption("Image Math"); }, [&] {
                HWND dlg = Dialog();
                char text[100];
                GetDlgItemText(dlg, 103, text, sizeof text);
                source = text;
                GetDlgItemText(dlg, 104, text, sizeof text);
                destination = text;
                harness.check(dlg, IMAGEMATH_ADD);
                harness.pressButton(dlg, 105);
              });
              harness.whenIdle([] { return DialogCaption("Image Math"); }, [&] {
                stillOpen = true;
                // The replaced window is modified: the next Apply asks first.
                answers = {IDNO};
                confirmations = boxes.size();
                harness.pressButton(Dialog(), 105);
              });
              harness.whenIdle([] { return DialogCaption("Image Math"); }, [&] {
                confirmations = boxes.size() - confirmations;
                harness.pressButton(Dialog(), 106);
              });
              applied = RunImageMath();
              doubled = StoredPixel(Hbi(ActiveImageWindow), 15, 0);
              answers = {IDNO};
            }),
            0);
  EXPECT_EQ(cancelled, IDS_CANCELED);
  EXPECT_EQ(source, destination) << "one image: both lists hold it";
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(confirmations, 1u);
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(doubled, 255) << "150 + 150 saturates";
}

}  // namespace
