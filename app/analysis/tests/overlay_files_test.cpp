// Overlay planes in files beside their image: the names, what a file may
// bring into a slot, and saving and loading through the program's windows.
#include "pexal_fixture.h"

#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <pictal.h>
#include <pixor.h>

#include "image_windows.h"
#include "overlay.h"
#include "overlay_files.h"
#include "overlay_windows.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(OverlayFilesCoreTest, NamesReplaceTheFileNamesExtension) {
  struct Case {
    const char* path;
    short k;
    const char* name;
  };
  // The index k counts from 0 and the extension's digit from 1. A dot starts an extension in the
  // last path part alone: the one in the directory A.B is left as it is, and A.B.C loses its C.
  const Case cases[] = {
      {"C:\\IMG\\CELL.TIF", 0, "C:\\IMG\\CELL.OV1"}, {"C:\\IMG\\CELL.TIF", 3, "C:\\IMG\\CELL.OV4"},
      {"C:\\IMG\\CELL", 0, "C:\\IMG\\CELL.OV1"},     {"C:\\A.B\\CELL", 0, "C:\\A.B\\CELL.OV1"},
      {"A.B.C", 0, "A.B.OV1"},
  };
  for (const Case& c : cases) {
    char out[260] = "";
    EXPECT_TRUE(OverlayFileName(c.path, c.k, out));
    EXPECT_STREQ(out, c.name) << c.path;
  }
}

TEST(OverlayFilesCoreTest, OnlyAOneBitPlaneOfTheImagesSizeIsAccepted) {
  struct Case {
    const char* name;
    LONG width, height;
    WORD bits;
    DWORD colours;  // 0: as made
    bool accepted;
  };
  // Each case but the first differs from the 13 x 3 one-bit image in one property. The last keeps
  // the size and depth but declares one colour where a plane needs two.
  const Case cases[] = {
      {"right size", 13, 3, 1, 0, true},      {"one narrower", 12, 3, 1, 0, false},
      {"one taller", 13, 4, 1, 0, false},     {"4-bit", 13, 3, 4, 0, false},
      {"8-bit", 13, 3, 8, 0, false},          {"one-entry table", 13, 3, 1, 1, false},
  };
  for (const Case& c : cases) {
    HGLOBAL dib = NEWDIB(BI_RGB, c.width, c.height, c.bits, HGLOBAL());
    ASSERT_TRUE(dib) << c.name;
    if (c.colours) {
      auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
      bi->biClrUsed = c.colours;
      GlobalUnlock(dib);
    }
    EXPECT_EQ(overlay::AcceptablePlane(dib, 13, 3), c.accepted) << c.name;
    GlobalFree(dib);
  }
}

// The program sees the directory of cDrive() as its drive C, so these helpers look at the files
// from the host's side, where the letter case of a name can matter. Touch leaves a file that is
// not a bitmap.
class OverlayFilesTest : public PexalTest {
 protected:
  std::string Host(const std::string& name) const { return cDrive() + "/" + name; }
  bool Exists(const std::string& name) const {
    return std::filesystem::is_regular_file(Host(name));
  }
  void Touch(const std::string& name) const { std::ofstream(Host(name)) << "stale"; }
};

// The DIB is made in memory, so the path is a title and need not name an existing file; the
// overlay file names are derived from it. The pixel values (x + y) % 15 run from 0 to 14 in a
// table of 16 entries, so entry 15 is unused, which the burn tests count on.
HWND OpenTitled(int width, int height, const char* path) {
  HGLOBAL dib = NewTestDib(width, height, 8, 16, [](int x, int y) { return (x + y) % 15; });
  HWND w = HWND();
  if (!CreateImageWindowFromDib(dib, 0, 1.0, nullptr, path, &w)) return HWND();
  SetImageWindowInfo(w, 1, IWI_TITLED);
  return w;
}

// Hands out the handle after the record is unlocked again. It is good while the slot keeps that
// plane, so it must be fetched anew after a step that may replace or clear it.
HGLOBAL PlaneOf(HWND w, int n) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  HGLOBAL h = p->Ovl[n].plane;
  UnlockImageRecord(w);
  return h;
}

// Plane n of the active image made, coloured and marked in a pattern of its
// own.
void MakePlane(HWND w, short n, COLORREF colour) {
  // CreateOverlayPlane and SetOverlayColor take no window and work on the active image, so this
  // has to be set first.
  ActiveImageWindow = w;
  ASSERT_EQ(CreateOverlayPlane(n), 0);
  SetOverlayColor(n, GetRValue(colour), GetGValue(colour), GetBValue(colour));
  HGLOBAL plane = PlaneOf(w, n);
  const int width = int(GetImageWindowInfo(w, IWI_WIDTH));
  const int height = int(GetImageWindowInfo(w, IWI_HEIGHT));
  // Plane 0 marks the points where 2x + y is a multiple of 3, so 0, 3, 6 in row 0 and 1, 4, 7 in
  // row 1; plane 1 marks whole rows, since 3x drops out.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PUTDIBPIXEL(plane, x, y, (x * (n + 2) + y) % 3 == 0);
}

// A copy of one slot's state, pixels included, that can still be compared after the windows are
// closed. Without a plane the list of bits stays empty.
struct SlotRead {
  bool plane;
  WORD visible, modified;
  COLORREF color;
  std::vector<int> bits;
};

SlotRead ReadSlot(HWND w, int n) {
  LPIMAGEPRIVDATA p = LockImageRecord(w);
  SlotRead r{p->Ovl[n].plane != HGLOBAL(), p->Ovl[n].visible, p->Ovl[n].modified,
             p->Ovl[n].color, {}};
  // The pixels are read while the record is locked, bottom row first and left to right, so two
  // reads of equal planes give equal lists.
  if (HGLOBAL plane = p->Ovl[n].plane)
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) r.bits.push_back(int(GETDIBPIXEL(plane, x, y)));
  UnlockImageRecord(w);
  return r;
}

TEST_F(OverlayFilesTest, SavingSeparatelyWritesTheKeptPlanesAndOpeningBringsThemBack) {
  SlotRead saved[4], loaded[4];
  WORD result = 1, loadResult = 1;
  bool files[4] = {};
  ASSERT_EQ(Run("", [&] {
              // Slots 1 and 3 get no plane below, so the save has to remove both of these leftover
              // files.
              Touch("CELL.OV2");
              Touch("CELL.OV4");
              HWND w = OpenTitled(13, 3, "C:\\CELL.BMP");
              ASSERT_TRUE(w);
              MakePlane(w, 0, RGB(255, 0, 0));
              MakePlane(w, 2, RGB(0, 0, 255));
              for (int i = 0; i < 4; ++i) saved[i] = ReadSlot(w, i);
              result = WORD(SendMessage(w, WM_COMMAND, 1003, 0));
              for (int i = 0; i < 4; ++i) files[i] = Exists("CELL.OV" + std::to_string(i + 1));
              // A second window with the same title and empty slots; the planes it ends up with
              // can have come from the files alone.
              HWND again = OpenTitled(13, 3, "C:\\CELL.BMP");
              loadResult = LoadOverlayFiles("C:\\CELL.BMP", again);
              for (int i = 0; i < 4; ++i) loaded[i] = ReadSlot(again, i);
              CloseImages();
            }),
            0);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(files[0]);
  EXPECT_FALSE(files[1]) << "the stale file of a plane not kept goes";
  EXPECT_TRUE(files[2]);
  EXPECT_FALSE(files[3]);
  EXPECT_EQ(loadResult, 0);
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(loaded[i].plane);
    EXPECT_EQ(loaded[i].visible, 1);
    // A loaded plane matches its file and is not marked, unlike one just made by
    // overlay::CreatePlane.
    EXPECT_EQ(loaded[i].modified, 0);
    EXPECT_EQ(loaded[i].color, saved[i].color);
    EXPECT_EQ(loaded[i].bits, saved[i].bits);
  }
  EXPECT_FALSE(loaded[1].plane);
  EXPECT_FALSE(loaded[3].plane);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OverlayFilesTest, TheFileIsAOneBitBmpOfThePlane) {
  std::vector<unsigned char> bytes;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenTitled(13, 3, "C:\\SMALL.BMP");
              ASSERT_TRUE(w);
              MakePlane(w, 0, RGB(10, 20, 30));
              ASSERT_EQ(SendMessage(w, WM_COMMAND, 1003, 0), 0);
              std::ifstream in(Host("SMALL.OV1"), std::ios::binary);
              bytes.assign(std::istreambuf_iterator<char>(in), {});
              CloseImages();
            }),
            0);
  // Rows bottom-up, 4 bytes each (13 pixels), leftmost pixel in the high bit.
  ASSERT_GE(bytes.size(), 14u + 40u + 8u + 12u);
  // Header fields are stored low byte first. The cast on the top byte keeps the shift by 24 out of
  // the sign bit of an int.
  auto u32 = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24;
  };
  auto u16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(10), 14u + 40u + 8u) << "the rows follow the two entries";
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 13u);
  EXPECT_EQ(u32(22), 3u);
  EXPECT_EQ(u16(26), 1);
  EXPECT_EQ(u16(28), 1);
  EXPECT_EQ(u32(30), 0u);
  // The table follows the 14-byte file header and the 40-byte info header. RGB(10, 20, 30) is
  // stored as 30, 20, 10, 0.
  const std::vector<unsigned char> table(bytes.begin() + 54, bytes.begin() + 62);
  EXPECT_EQ(table, (std::vector<unsigned char>{0, 0, 0, 0, 30, 20, 10, 0}));
  for (int y = 0; y < 3; ++y) {
    // Rebuilds the row from MakePlane's formula for plane 0. Row 0 has bits 0, 3, 6, 9 and 12,
    // which gives 0x92, 0x48, 0, 0; the zeros also require the unused bits and bytes of the row to
    // be clear.
    std::vector<unsigned char> row(4, 0);
    for (int x = 0; x < 13; ++x)
      if ((x * 2 + y) % 3 == 0) row[x / 8] |= 0x80 >> (x % 8);
    const std::vector<unsigned char> got(bytes.begin() + 62 + 4 * y, bytes.begin() + 66 + 4 * y);
    EXPECT_EQ(got, row) << "row " << y;
  }
}

TEST_F(OverlayFilesTest, AFileOfTheWrongSizeIsRefusedAndTheNextStillLoads) {
  WORD result = 0;
  SlotRead wrong{}, good{};
  ASSERT_EQ(Run("", [&] {
              // A well-formed one-bit bitmap, so its size is what makes it unfit for the 13 x 3
              // image.
              HGLOBAL small = NEWDIB(BI_RGB, 10, 10, 1, HGLOBAL());
              ASSERT_EQ(SAVEBITMAPTOFILE(small, "C:\\CELL.OV2", "BMP", 0, 0), 0);
              GlobalFree(small);
              HWND w = OpenTitled(13, 3, "C:\\CELL.BMP");
              MakePlane(w, 2, RGB(0, 0, 255));
              // Writes plane 3 straight to its file. Saving the image instead would also deal with
              // CELL.OV2, which has to stay as it is.
              ASSERT_EQ(SaveOverlayPlaneFile("C:\\CELL.OV3", PlaneOf(w, 2)), 0);
              HWND again = OpenTitled(13, 3, "C:\\CELL.BMP");
              result = LoadOverlayFiles("C:\\CELL.BMP", again);
              wrong = ReadSlot(again, 1);
              good = ReadSlot(again, 2);
              // Word 0 of the window holds the record's handle. Its lock count must be back at 0,
              // on the path that refused a file as well.
              EXPECT_EQ(GlobalFlags(HGLOBAL(GetWindowWord(again, 0))) & GMEM_LOCKCOUNT, 0u);
              CloseImages();
            }),
            0);
  EXPECT_EQ(result, 16100);
  EXPECT_FALSE(wrong.plane);
  EXPECT_TRUE(good.plane);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Internal Error: Invalid image format");
}

TEST_F(OverlayFilesTest, AFailedPlaneWriteKeepsTheEarlierFilesAndTheMarks) {
  WORD first = 1, second = 0;
  SlotRead earlier{}, reread{};
  WORD marks[3] = {};
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenTitled(13, 3, "C:\\CELL.BMP");
              ASSERT_TRUE(w);
              for (short n : {0, 1, 2}) MakePlane(w, n, RGB(0, 200, 0));
              first = WORD(SendMessage(w, WM_COMMAND, 1003, 0));
              // Plane 3 as the first save wrote it; the pixel flipped later makes the plane in
              // memory differ from this.
              earlier = ReadSlot(w, 2);
              std::filesystem::remove(Host("CELL.OV2"));
              // A directory of that name cannot be opened as a file, so the write of plane 2 fails
              // while the names of planes 1 and 3 stay writable.
              std::filesystem::create_directory(Host("CELL.OV2"));
              // Plane 3 changes; its file must keep the earlier plane.
              HGLOBAL plane = PlaneOf(w, 2);
              LPIMAGEPRIVDATA p = LockImageRecord(w);
              // Marks the planes by hand as changed, so that the second save has a reason to write
              // them and a mark still set afterwards means that it was not cleared.
              for (OverlaySlot& s : p->Ovl) s.modified = 1;
              UnlockImageRecord(w);
              PUTDIBPIXEL(plane, 1, 1, !GETDIBPIXEL(plane, 1, 1));
              SetImageWindowInfo(w, 1, IWI_MODIFIED);
              second = WORD(SendMessage(w, WM_COMMAND, 1003, 0));
              p = LockImageRecord(w);
              for (int i = 0; i < 3; ++i) marks[i] = p->Ovl[i].modified;
              UnlockImageRecord(w);
              HWND again = OpenTitled(13, 3, "C:\\CELL.BMP");
              // The result is not checked, as the directory still stands where plane 2's file
              // would be; plane 3 is what matters.
              LoadOverlayFiles("C:\\CELL.BMP", again);
              reread = ReadSlot(again, 2);
              std::filesystem::remove(Host("CELL.OV2"));
              CloseImages();
            }),
            0);
  EXPECT_EQ(first, 0);
  EXPECT_NE(second, 0) << "the save reports the failed plane";
  // Planes 1 and 3 keep their marks although nothing stood in the way of their own files: the save
  // counts as done for the set of planes or not at all.
  EXPECT_EQ(marks[0], 1);
  EXPECT_EQ(marks[1], 1);
  EXPECT_EQ(marks[2], 1) << "the planes still ask before they are lost";
  EXPECT_EQ(reread.bits, earlier.bits) << "the earlier file of plane 3 is kept";
  EXPECT_GE(boxes.size(), 1u);
}

}  // namespace

namespace {

TEST_F(OverlayFilesTest, OverlayControlShowsAndHidesPlanesAndCancelPutsThemBack) {
  struct Case {
    const char* name;
    int button;
    WORD visible0, visible2;  // after the dialog
  };
  // Plane 1 starts visible and plane 3 hidden, and both boxes are clicked. OK leaves the swapped
  // state 0 and 1, Cancel goes back to 1 and 0.
  const Case cases[] = {{"OK keeps the clicks", IDOK, 0, 1}, {"Cancel restores", IDCANCEL, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool enabled[4] = {}, checked[4] = {}, during[2] = {}, screen = false;
    WORD after[2] = {9, 9};
    std::string why;
    ASSERT_EQ(Run("", [&] {
                HWND w = OpenTitled(64, 48, "C:\\CELL.BMP");
                ASSERT_TRUE(w);
                MakePlane(w, 0, RGB(255, 0, 0));
                MakePlane(w, 2, RGB(0, 0, 255));
                LPIMAGEPRIVDATA p = LockImageRecord(w);
                p->Ovl[2].visible = 0;
                UnlockImageRecord(w);
                // The steps are queued before the command is sent, because SendMessage returns
                // when the dialog has closed. Box 135 + k belongs to plane k, so 135 and 137 are
                // the planes that exist.
                harness.whenIdle(
                    [&] {
                      HWND d = harness.activeDialog();
                      return d && harness.item(d, 135);
                    },
                    [&] {
                      HWND d = harness.activeDialog();
                      for (int k = 0; k < 4; ++k) {
                        enabled[k] = IsWindowEnabled(harness.item(d, 135 + k));
                        checked[k] = IsDlgButtonChecked(d, 135 + k);
                      }
                      harness.pressButton(d, 135);
                      harness.pressButton(d, 137);
                    });
                // The clicks are taken by the dialog's loop before this step.
                harness.whenIdle(
                    [&] {
                      HWND d = harness.activeDialog();
                      return d && harness.item(d, 137) && IsDlgButtonChecked(d, 137);
                    },
                    [&] {
                      HWND d = harness.activeDialog();
                      LPIMAGEPRIVDATA q = LockImageRecord(w);
                      // Taken from the record with the dialog still open, so Cancel has a real
                      // change to undo.
                      during[0] = q->Ovl[0].visible;
                      during[1] = q->Ovl[2].visible;
                      UnlockImageRecord(w);
                      if (c.button == IDOK) {
                        harness.runUntilIdle();
                        screen = w16::testing::Harness::matchesPng(
                            harness.windowImage(d),
                            std::string(ANALYSIS_TEST_DATA) + "/overlay_control.png", &why);
                      }
                      harness.pressButton(d, c.button);
                    });
                SendMessage(w, WM_COMMAND, 15005, 0);
                p = LockImageRecord(w);
                after[0] = p->Ovl[0].visible;
                after[1] = p->Ovl[2].visible;
                UnlockImageRecord(w);
                CloseImages();
              }),
              0);
    EXPECT_TRUE(enabled[0]);
    EXPECT_FALSE(enabled[1]) << "no plane, no box";
    EXPECT_TRUE(enabled[2]);
    EXPECT_FALSE(enabled[3]);
    EXPECT_TRUE(checked[0]);
    EXPECT_FALSE(checked[2]);
    EXPECT_FALSE(during[0]) << "a click shows at once";
    EXPECT_TRUE(during[1]);
    EXPECT_EQ(after[0], c.visible0);
    EXPECT_EQ(after[1], c.visible2);
    if (c.button == IDOK) {
      EXPECT_TRUE(screen) << why;
    }
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace

namespace {

// What a burn can change in an image: the pixel values, the first 16 words of the colour table and
// the palette. A pixel's colour is found in two steps, as entries[table[value]].
struct Burnt {
  std::vector<int> pixels;
  std::vector<WORD> table;
  PALETTEENTRY entries[256];
};

Burnt ReadImage(HWND w) {
  Burnt b{};
  HGLOBAL dib = HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB)));
  BITMAPINFOHEADER bi{};
  DIBINFO(dib, &bi);
  for (LONG y = 0; y < bi.biHeight; ++y)
    for (LONG x = 0; x < bi.biWidth; ++x) b.pixels.push_back(int(GETDIBPIXEL(dib, x, y)));
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  // The table is read as words, that is, as indexes into the window's palette rather than as
  // colours.
  const WORD* t = reinterpret_cast<const WORD*>(p + bi.biSize);
  for (int i = 0; i < 16; ++i) b.table.push_back(t[i]);
  GlobalUnlock(dib);
  GetPaletteEntries(HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL))), 0, 256, b.entries);
  return b;
}

// Planes 1 (red, columns 0 to 3) and 3 (blue, columns 2 to 5) of a 16 x 4
// image, overlapping in columns 2 and 3.
void OverlappingPlanes(HWND w) {
  MakePlane(w, 0, RGB(255, 0, 0));
  MakePlane(w, 2, RGB(0, 0, 255));
  HGLOBAL p0 = PlaneOf(w, 0), p2 = PlaneOf(w, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      PUTDIBPIXEL(p0, x, y, x < 4);
      PUTDIBPIXEL(p2, x, y, x >= 2 && x < 6);
    }
}

TEST_F(OverlayFilesTest, BurningPaintsTheTopPlaneAndMovesOtherPixelsOffTheTakenEntries) {
  Burnt before{}, after{}, untouched{};
  WORD none = 1, result = 1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenTitled(16, 4, "C:\\CELL.BMP");
              ASSERT_TRUE(w);
              before = ReadImage(w);
              none = MergeOverlaysIntoImage(w);
              untouched = ReadImage(w);
              OverlappingPlanes(w);
              result = MergeOverlaysIntoImage(w);
              after = ReadImage(w);
              CloseImages();
            }),
            0);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(untouched.pixels, before.pixels) << "no visible plane changes nothing";
  EXPECT_EQ(result, 0);
  // Values 0 to 14 are used: plane 1 takes the unused 15, plane 3 then 14.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const int was = before.pixels[size_t(y * 16 + x)], now = after.pixels[size_t(y * 16 + x)];
      // Columns 0 and 1 belong to plane 1 alone, columns 2 and 3 to both planes and 4 and 5 to
      // plane 3 alone. The value 14 first stood at the four points where x + y is 14, from (11, 3)
      // to (14, 0), outside both planes; those pixels would turn blue if they kept it.
      if (x < 2) {
        EXPECT_EQ(now, 15);
      } else if (x < 6) {
        EXPECT_EQ(now, 14) << "the higher plane covers the lower";
      } else if (was == 14) {
        EXPECT_NE(now, 14) << "moved off the taken entry";
        EXPECT_NE(now, 15);
      } else {
        EXPECT_EQ(now, was);
      }
    }
  const PALETTEENTRY red = after.entries[after.table[15]], blue = after.entries[after.table[14]];
  EXPECT_EQ(RGB(red.peRed, red.peGreen, red.peBlue), RGB(255, 0, 0));
  EXPECT_EQ(RGB(blue.peRed, blue.peGreen, blue.peBlue), RGB(0, 0, 255));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// Its caption goes on with the image's name.
bool SaveOptionsUp() {
  char caption[200] = "";
  if (HWND d = w16::testing::activeDialog()) GetWindowText(d, caption, sizeof caption);
  return std::string(caption).rfind("Image Save Options", 0) == 0;
}
// Tells the file dialog by exclusion: a dialog is up and it is not the options one.
bool FileDialogUp() { return w16::testing::activeDialog() && !SaveOptionsUp(); }

// Compares the three colour bytes and leaves peFlags out, since the flags are no part of the
// colour.
bool SameEntries(const Burnt& a, const Burnt& b) {
  for (int i = 0; i < 256; ++i)
    if (a.entries[i].peRed != b.entries[i].peRed || a.entries[i].peGreen != b.entries[i].peGreen ||
        a.entries[i].peBlue != b.entries[i].peBlue)
      return false;
  return true;
}

// Saving with "Save overlays as part of image" through the program's Save
// As: a cancelled file dialog gives back pixels, palette and planes; a
// written file holds the burnt image and the planes are gone.
TEST_F(OverlayFilesTest, PartOfImageBurnsAtSaveAndACancelledSaveGivesEverythingBack) {
  Burnt before{}, afterCancel{}, afterSave{};
  HGLOBAL planesAfterCancel[4] = {}, planesAfterSave[4] = {};
  WORD cancelled = 0, saved = 1;
  bool written = false, oneFile = false;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenTitled(16, 4, "C:\\CELL.BMP");
              ASSERT_TRUE(w);
              OverlappingPlanes(w);
              before = ReadImage(w);
              // Picks button 120 of the pair 120 and 121, then posts OK so that the dialog's own
              // loop handles it after the step has ended.
              auto partOfImage = [] {
                HWND d = w16::testing::activeDialog();
                CheckRadioButton(d, 120, 121, 120);
                PostMessage(d, WM_COMMAND, IDOK, 0);
              };
              // The steps have to be queued before SaveImageCommand, which returns once both
              // dialogs are done. Their conditions keep them in order: the second one holds off
              // while the options dialog is up.
              harness.whenIdle(&SaveOptionsUp, partOfImage);
              harness.whenIdle(&FileDialogUp, [] { w16::testing::cancelDialog(); });
              cancelled = SaveImageCommand(w, TRUE);
              afterCancel = ReadImage(w);
              for (int k = 0; k < 4; ++k) planesAfterCancel[k] = PlaneOf(w, k);
              harness.whenIdle(&SaveOptionsUp, partOfImage);
              harness.whenIdle(&FileDialogUp, [] { w16::testing::chooseFile("C:\\BURNT.BMP"); });
              saved = SaveImageCommand(w, TRUE);
              afterSave = ReadImage(w);
              for (int k = 0; k < 4; ++k) planesAfterSave[k] = PlaneOf(w, k);
              CloseImages();
            }),
            0);
  // The file dialog gives the name in lower case.
  written = Exists("burnt.bmp");
  // Both letter cases are tried, because the name's case comes from the dialog and the host's
  // files may tell them apart.
  oneFile = !Exists("burnt.ov1") && !Exists("burnt.ov3") && !Exists("BURNT.OV1");
  EXPECT_NE(cancelled, 0);
  EXPECT_EQ(afterCancel.pixels, before.pixels) << "the pixels come back";
  EXPECT_TRUE(SameEntries(afterCancel, before)) << "and the palette's colours";
  EXPECT_TRUE(planesAfterCancel[0]);
  EXPECT_TRUE(planesAfterCancel[2]);
  EXPECT_EQ(saved, 0);
  EXPECT_TRUE(written);
  EXPECT_TRUE(oneFile) << "the planes went into the image, not beside it";
  EXPECT_FALSE(planesAfterSave[0]) << "the burnt planes are cleared";
  EXPECT_FALSE(planesAfterSave[2]);
  // As the burn without windows gives it: plane 1 on the unused value 15,
  // plane 3 over it on 14.
  EXPECT_EQ(afterSave.pixels[0], 15);
  EXPECT_EQ(afterSave.pixels[3], 14);
  const PALETTEENTRY red = afterSave.entries[afterSave.table[15]];
  EXPECT_EQ(RGB(red.peRed, red.peGreen, red.peBlue), RGB(255, 0, 0));
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
}

}  // namespace

namespace {

// The procedure that SetWindowLong replaced. It is kept at file level because a window procedure
// gets no argument of its own to carry it in.
WNDPROC g_imageProc;

// The image window, subclassed: when the progress box it owns disables it,
// the box's Cancel is pressed through the box's own message pump (at its
// first update, after the palette entries have changed).
LRESULT CALLBACK CancelBurnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  constexpr UINT kPress = WM_USER + 9;
  // A zero wParam means that the window is being disabled. Posting puts the press off until
  // messages are next pumped; WM_ENABLE itself still goes on to the image's own procedure.
  if (msg == WM_ENABLE && !wParam) PostMessage(hwnd, kPress, 0, 0);
  if (msg == kPress) {
    HWND box = GetActiveWindow();
    if (box && box != hWndFrame) SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  return CallWindowProc(g_imageProc, hwnd, msg, wParam, lParam);
}

// A burn that is cancelled part way, or cannot copy the image to restore it
// from, leaves pixels and palette as they were.
TEST_F(OverlayFilesTest, ACancelledOrShortOfMemoryBurnLeavesTheImageAsItWas) {
  struct Case {
    const char* name;
    bool cancel;
    WORD result;
    const char* box;
  };
  const Case cases[] = {
      {"cancelled on its box", true, 16735, "Operation canceled at your request"},
      {"no memory for the restore copy", false, 16290,
       "There is insufficient memory for this operation.  Please close one or more "
       "applications and try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share the list of boxes, so it is emptied before the count of one is checked.
    boxes.clear();
    Burnt before{}, after{};
    WORD result = 0;
    ASSERT_EQ(Run("", [&] {
                // At 8 bits this image has 64 * 300 = 19200 bytes of pixels, past the limit of
                // 10000 set for the second case.
                HWND w = OpenTitled(64, 300, "C:\\TALL.BMP");
                ASSERT_TRUE(w);
                MakePlane(w, 1, RGB(0, 255, 0));
                MakePlane(w, 3, RGB(255, 255, 0));
                before = ReadImage(w);
                if (c.cancel) {
                  g_imageProc = reinterpret_cast<WNDPROC>(SetWindowLong(
                      w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CancelBurnProc)));
                  result = MergeOverlaysIntoImage(w);
                  // The image's own procedure goes back in before the window is closed.
                  SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_imageProc));
                } else {
                  // The counts' block is small; the image's copy is not.
                  w16::testing::MemoryFaults faults;
                  faults.FailAbove(10000, w16::testing::FaultHeap::Global);
                  result = MergeOverlaysIntoImage(w);
                }
                after = ReadImage(w);
                CloseImages();
              }),
              0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(after.pixels, before.pixels);
    EXPECT_TRUE(SameEntries(after, before));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes.size(), 1u) << boxes.back().text;
  }
}

}  // namespace

namespace {

TEST_F(OverlayFilesTest, ATableShorterThanThePlanesIsRefusedWithNothingChanged) {
  std::vector<int> before, after;
  WORD result = 0;
  ASSERT_EQ(Run("", [&] {
              // The table has two entries and the pixels use both, while three planes would need
              // an entry apiece.
              HGLOBAL dib = NewTestDib(8, 4, 8, 2, [](int x, int) { return x & 1; });
              HWND w = HWND();
              ASSERT_TRUE(CreateImageWindowFromDib(dib, 0, 1.0, nullptr, "C:\\TWO.BMP", &w));
              for (short n : {0, 1, 2}) MakePlane(w, n, RGB(0, 255, 0));
              before = ReadImage(w).pixels;
              result = MergeOverlaysIntoImage(w);
              after = ReadImage(w).pixels;
              CloseImages();
            }),
            0);
  EXPECT_EQ(result, 18132);
  EXPECT_EQ(after, before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failure while building palette");
}

}  // namespace

namespace {

TEST_F(OverlayFilesTest, TheNearestEntryIsTheOneOfTheNearestPaletteColour) {
  short exact = -1, near = -1;
  WORD error = 1;
  ASSERT_EQ(Run("", [&] {
              HWND w = OpenTitled(16, 4, "C:\\CELL.BMP");
              ASSERT_TRUE(w);
              HGLOBAL dib = HGLOBAL(WORD(GetImageWindowInfo(w, IWI_HDIB)));
              HPALETTE hpal = HPALETTE(WORD(GetImageWindowInfo(w, IWI_HPAL)));
              // The first search is for an exact colour of the table. The second is off by 3, -2
              // and 1 in red, green and blue and must still come out at entry 9.
              exact = FindNearestDibColorIndex(dib, hpal, TestDibColour(5), &error);
              const COLORREF c = TestDibColour(9);
              near = FindNearestDibColorIndex(
                  dib, hpal, RGB(GetRValue(c) + 3, GetGValue(c) - 2, GetBValue(c) + 1), &error);
              CloseImages();
            }),
            0);
  EXPECT_EQ(exact, 5);
  EXPECT_EQ(near, 9);
  EXPECT_EQ(error, 0);
}

}  // namespace
