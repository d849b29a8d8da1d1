/*
 * Checks the life of the private record that an image window keeps behind a handle in its
 * CBHPRIVDATA window word: start values, indexed access, emptying, destruction and duplication.
 * Tests reach the record through WithRecord, which pairs lock and unlock, and use Fill to give it
 * handles of its own before it is emptied or copied. Error boxes are part of the expected
 * behaviour, so ExpectBoxes is given a count and the texts are then read from the boxes list.
 * Several tests finish by requiring a lock count of zero, which catches a path that locks the
 * record and returns early.
 */
#include "workspace_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cstring>
#include <vector>

namespace {

class ImageRecordTest : public WorkspaceTest {
 protected:
  // Runs the body on the locked record.
  template <class F>
  void WithRecord(HWND w, F&& body) {
    LPIMAGEPRIVDATA p = LockImageRecord(w);
    // A failed ASSERT returns from this helper alone. The body is then skipped and the calling
    // test runs on, with the variables the body should have filled left as they were.
    ASSERT_TRUE(p);
    body(*p);
    UnlockImageRecord(w);
  }
  // Snapshots the raw bytes of the record, so two snapshots are equal only if no field changed.
  // Handles are compared as values; the contents of the blocks they name are not looked at.
  std::vector<BYTE> Bytes(HWND w) {
    std::vector<BYTE> out;
    WithRecord(w, [&](ImagePrivData& p) {
      const auto* b = reinterpret_cast<const BYTE*>(&p);
      out.assign(b, b + sizeof p);
    });
    return out;
  }
  // The fill byte identifies the block later: FirstByte reads it back from a copy. Whoever stores
  // the handle owns the block.
  static HGLOBAL Block(BYTE fill, DWORD size = 64) {
    HGLOBAL h = GlobalAlloc(GHND, size);
    std::memset(GlobalLock(h), fill, size);
    GlobalUnlock(h);
    return h;
  }
  // Reads the count through the handle in the window word, without locking the record, so the
  // measurement does not alter what it measures.
  static int RecordLocks(HWND w) { return GetGlobalLockCount(HGLOBAL(GetWindowWord(w, CBHPRIVDATA))); }
  static BYTE FirstByte(HGLOBAL h) {
    BYTE b = *static_cast<BYTE*>(GlobalLock(h));
    GlobalUnlock(h);
    return b;
  }
  // A record that owns one of everything it can own.
  void Fill(HWND w, HWND companion = HWND()) {
    // The fields are overwritten without freeing what they held, so this belongs on a fresh
    // record.
    WithRecord(w, [&](ImagePrivData& p) {
      lstrcpy(p.path, "C:\\PICS\\IMAGE.BMP");
      p.zoom = 2.0;
      p.width = 8;
      p.height = 4;
      p.hbi = NewIndexDib(8, 4, 7);
      p.hdib = NewIndexDib(8, 4, 9);
      p.hpal = NewPalette();
      p.hbm = CreateBitmap(8, 4, 1, 1, nullptr);
      // Different fill bytes let a copy taken from the wrong field show up, for example 0x30 for
      // the plane of slot 0 and 0x33 for that of slot 3.
      p.FFTr = Block(0x21);
      p.FFTi = Block(0x22);
      p.Ovl[0].plane = Block(0x30);
      p.Ovl[3].plane = Block(0x33);
      p.Ovl[1].OvlDD = Block(0x41);
      p.Ovl[0].visible = 1;
      p.Ovl[0].valueSet[2] = 0x80;
      p.hCountWksp = Block(0x50);
      p.hObj = Block(0x51);
      p.hwndCompanion = companion;
      p.calibration.spatialFlag = 1;
      p.calibration.intensityFlag = 1;
      p.calibration.intensityTable[5] = 2.5;
      lstrcpy(p.calibration.intensityUnit, "OD");
    });
  }
};

TEST_F(ImageRecordTest, OnlyUnownedWindowsOfTheImageClassAreImageWindows) {
  HWND image = NewImageWindow();
  HWND other = NewFrame();
  // The class is right here, but the window has an owner, and that alone must disqualify it.
  HWND owned = CreateWindow("ImageWindow", "icon title", WS_POPUP, 0, 0, 10, 10, other, HMENU(),
                            hInst, nullptr);
  HWND gone = NewImageWindow();
  // The record is found through the window word, so it has to be destroyed while the window still
  // exists.
  DestroyImageRecord(gone);
  DestroyWindow(gone);
  HWND empty = CreateWindow("ImageWindow", "no record", WS_OVERLAPPED, 0, 0, 10, 10, HWND(),
                            HMENU(), hInst, nullptr);
  EXPECT_TRUE(IsImageWindow(image));
  EXPECT_TRUE(IsImageWindow(empty));
  for (HWND w : {HWND(), gone, owned, other}) {
    EXPECT_FALSE(IsImageWindow(w)) << WORD(w);
    EXPECT_EQ(LockImageRecord(w), nullptr) << "silently";
  }
  EXPECT_EQ(LockImageRecord(empty), nullptr) << "no record in the word";
  // Unlocking reports what locking passes over quietly: one box per call, with a different text
  // for a wrong window and for a missing record. The result is TRUE in both cases.
  ExpectBoxes(2, [&] {
    EXPECT_TRUE(UnlockImageRecord(other));
    EXPECT_TRUE(UnlockImageRecord(empty));
  });
  EXPECT_EQ(boxes[0].text, Internal("Attempt to unlock image structure of non-image window"));
  EXPECT_EQ(boxes[1].text, Internal("Unable to obtain hImage window word"));
}

TEST_F(ImageRecordTest, ANewRecordHasItsStartValues) {
  // The new record takes its path from this global, so it must be set before the window is
  // created.
  lstrcpy(szCurrentImageName, "C:\\PICS\\NEW.TIF");
  HWND w = NewImageWindow();
  WithRecord(w, [](ImagePrivData& p) {
    EXPECT_STREQ(p.path, "C:\\PICS\\NEW.TIF");
    EXPECT_EQ(p.zoom, 1.0);
    EXPECT_TRUE(IsRectEmpty(&p.aoiRect));
    EXPECT_EQ(p.keepInMemory, 1);
    EXPECT_EQ(p.eraseAndRedraw, 1);
    EXPECT_EQ(p.renderDirectly, 1);
    EXPECT_EQ(p.updateColorsNow, 0);
    EXPECT_EQ(p.backgroundMode, OPAQUE);
    // A COLORREF holds red in its lowest byte, so these are red, green, blue, yellow and white.
    // The loop indexes this array by slot, so a further slot needs a further colour here.
    const COLORREF colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < OVERLAY_SLOTS; ++i) {
      EXPECT_EQ(p.Ovl[i].color, colors[i]);
      EXPECT_EQ(p.Ovl[i].xMin, -1);
      EXPECT_EQ(p.Ovl[i].yMax, -1);
      EXPECT_EQ(p.Ovl[i].plane, HGLOBAL());
    }
  });
  // The field holds -1 as a 16-bit word, and this index reads back sign-extended.
  EXPECT_EQ(GetImageWindowInfo(w, IWI_AOISOURCE), 0xFFFFFFFFu);
  EXPECT_EQ(GetImageWindowInfo(w, IWI_OVERLAYDISPLAY), 4u);
  EXPECT_EQ(GetImageWindowInfo(w, IWI_COLORUSAGE), 1u);
  EXPECT_EQ(*GetZoom(w), 1.0);
  // Even without a window GetZoom returns a pointer that can be followed, and it reads 0.0.
  EXPECT_EQ(*GetZoom(HWND()), 0.0);
}

TEST_F(ImageRecordTest, IndexedFieldsStoreTheLowWordAndReadBackExtended) {
  HWND w = NewImageWindow();
  // Handles and the two words that read as handles come back zero-extended,
  // the other fields sign-extended. Each index gets its own value, so that
  // two indices sharing a field would show.
  struct Case {
    short index;
    bool zeroExtended;
  } cases[] = {{IWI_HDIB, true},      {IWI_HBI, true},       {IWI_MODIFIED, false},
               {IWI_PAINTABLE, false}, {IWI_AOISOURCE, false}, {IWI_HEIGHT, false},
               {IWI_WIDTH, false},    {IWI_WORD21, false},   {IWI_OVERLAYDISPLAY, false},
               {IWI_FFTR, true},      {IWI_FFTI, true},      {IWI_WORD25, true},
               {IWI_COLORUSAGE, false}, {IWI_COMPANION, true}, {IWI_LUTSAVE, false},
               {IWI_TITLED, false}};
  // The high word must be dropped and bit 15 is set to expose the kind of extension. An index of 3
  // would give 0xABCD8003, which reads back as 0x00008003 when zero-extended and 0xFFFF8003 when
  // sign-extended.
  auto valueOf = [](short index) { return DWORD(0xABCD0000u | (0x8000u + DWORD(index))); };
  // All writes come before the first read; reading after each write would miss a later index
  // overwriting an earlier field.
  for (const Case& c : cases) EXPECT_TRUE(SetImageWindowInfo(w, valueOf(c.index), c.index));
  for (const Case& c : cases) {
    const WORD low = LOWORD(valueOf(c.index));
    const DWORD want = c.zeroExtended ? DWORD(low) : DWORD(LONG(short(low)));
    EXPECT_EQ(GetImageWindowInfo(w, c.index), want) << c.index;
  }
  EXPECT_TRUE(SetImageWindowInfo(w, 640, IWI_WIDTH));
  EXPECT_EQ(GetImageWindowInfo(w, IWI_WIDTH), 640u);
  EXPECT_EQ(GetImageWindowInfo(w, IWI_HEIGHT), DWORD(LONG(short(0x8000 + IWI_HEIGHT))))
      << "the height stays";
  // Nothing the record names may stay behind for its destruction.
  for (short i : {IWI_HDIB, IWI_HBI, IWI_FFTR, IWI_FFTI, IWI_COMPANION})
    SetImageWindowInfo(w, 0, i);
  EXPECT_FALSE(SetImageWindowInfo(NewFrame(), 1, IWI_WIDTH)) << "no record to lock";
  EXPECT_EQ(GetImageWindowInfo(HWND(), IWI_WIDTH), 0u);
}

TEST_F(ImageRecordTest, UnknownIndicesAreReportedAndChangeNothing) {
  HWND w = NewImageWindow();
  const std::vector<BYTE> before = Bytes(w);
  // Three indices with one read and one write each make six boxes. They alternate, so boxes[0] and
  // boxes[1] are the two messages for index 9.
  ExpectBoxes(6, [&] {
    for (short index : {9, 13, 33}) {
      EXPECT_EQ(GetImageWindowInfo(w, index), 0u);
      EXPECT_FALSE(SetImageWindowInfo(w, 0xFFFFFFFF, index));
    }
  });
  EXPECT_EQ(boxes[0].text,
            Internal("Unknown IWI Index in GetImageWindowInfo().\nPossible cause: Arguments switched"));
  EXPECT_EQ(boxes[1].text,
            Internal("Unknown IWI Index in SetImageWindowInfo().\nPossible cause: Arguments switched"));
  EXPECT_EQ(Bytes(w), before);
  EXPECT_EQ(RecordLocks(w), 0) << "the record is not left locked";
}

TEST_F(ImageRecordTest, ANewPaletteReplacesAndDeletesTheOldOneOnly) {
  HWND w = NewImageWindow();
  const HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
  HPALETTE first = NewPalette(), second = NewPalette(16), third = NewPalette(8);
  EXPECT_TRUE(SetImageWindowInfo(w, WORD(first), IWI_HPAL));
  EXPECT_TRUE(SetImageWindowInfo(w, WORD(first), IWI_HPAL));
  EXPECT_TRUE(IsLivePalette(first)) << "the same palette again is not deleted";
  EXPECT_TRUE(SetImageWindowInfo(w, WORD(second), IWI_HPAL));
  EXPECT_FALSE(IsLivePalette(first));
  EXPECT_EQ(GetImageWindowInfo(w, IWI_HPAL), DWORD(WORD(second)));
  // Replacing the palette must not depend on getting a DC: the old one is still deleted and the
  // new one stored.
  harness.failNextGetDC();
  EXPECT_TRUE(SetImageWindowInfo(w, WORD(third), IWI_HPAL)) << "without a DC";
  EXPECT_FALSE(IsLivePalette(second));
  EXPECT_EQ(GetImageWindowInfo(w, IWI_HPAL), DWORD(WORD(third)));
  EXPECT_TRUE(IsLivePalette(stock));
  HDC dc = GetDC(w);
  // SelectPalette returns the palette it displaces, so getting the stock one back shows that the
  // DC was not left holding a deleted palette.
  EXPECT_EQ(SelectPalette(dc, stock, FALSE), stock) << "the window's DC holds the stock palette";
  ReleaseDC(w, dc);
}

TEST_F(ImageRecordTest, EmptyingReleasesEverythingAndClosesTheCompanion) {
  HWND w = NewImageWindow();
  HWND companion = NewFrame("Companion");
  Fill(w, companion);
  HGLOBAL hbi, hdib, planes[2], rest[5];
  HPALETTE hpal;
  HBITMAP hbm;
  // The handles are noted beforehand, because emptying sets the fields to null and there would be
  // nothing left to test.
  WithRecord(w, [&](ImagePrivData& p) {
    p.hbi = p.hdib;  // one DIB serving as both is freed once
    hbi = p.hbi;
    hdib = p.hdib;
    hpal = p.hpal;
    hbm = p.hbm;
    planes[0] = p.Ovl[0].plane;
    planes[1] = p.Ovl[3].plane;
    HGLOBAL r[] = {p.FFTr, p.FFTi, p.Ovl[1].OvlDD, p.hCountWksp, p.hObj};
    std::copy(std::begin(r), std::end(r), rest);
  });
  FreeImageRecordContents(w);
  EXPECT_FALSE(IsWindow(companion)) << "closed";
  EXPECT_FALSE(IsLiveBlock(hdib));
  EXPECT_FALSE(IsLivePalette(hpal));
  BITMAP bm;
  // GetObject returns 0 once the handle no longer names a GDI object.
  EXPECT_FALSE(GetObject(hbm, sizeof bm, &bm));
  for (HGLOBAL h : planes) EXPECT_FALSE(IsLiveBlock(h));
  for (HGLOBAL h : rest) EXPECT_FALSE(IsLiveBlock(h));
  EXPECT_TRUE(IsLivePalette(HPALETTE(GetStockObject(DEFAULT_PALETTE))));
  (void)hbi;
  // Emptying leaves the record itself in place: it can still be locked, with its handles null.
  WithRecord(w, [](ImagePrivData& p) {
    EXPECT_EQ(p.hdib, HGLOBAL());
    EXPECT_EQ(p.hbi, HGLOBAL());
    EXPECT_EQ(p.hpal, HPALETTE());
    EXPECT_EQ(p.hbm, HBITMAP());
    EXPECT_EQ(p.hObj, HGLOBAL());
    EXPECT_EQ(p.hwndCompanion, HWND());
  });
  EXPECT_EQ(RecordLocks(w), 0);
}

TEST_F(ImageRecordTest, ReleasesThatFailAreListedInOneShutdownBox) {
  HWND w = NewImageWindow("PLANES.BMP");
  Fill(w);
  WithRecord(w, [](ImagePrivData& p) {
    // Freed behind the record's back.
    GlobalFree(p.Ovl[3].plane);
    GlobalFree(p.hObj);
  });
  ExpectBoxes(1, [&] { FreeImageRecordContents(w); });
  EXPECT_EQ(boxes[0].caption, "Shutdown Error");
  // The text is built from the window title, the number of failures and the name of each field
  // that failed, here the plane of slot 3 and hObj.
  EXPECT_EQ(boxes[0].text, "PLANES.BMP: 2 cleanup failures:  Ovl3 lpImage->hObj");
  EXPECT_EQ(boxes[0].owner, HWND());
  EXPECT_EQ(RecordLocks(w), 0) << "the record is unlocked";
  WithRecord(w, [](ImagePrivData& p) {
    EXPECT_EQ(p.hdib, HGLOBAL()) << "the rest was released";
    // The two dead handles are cleared by hand, so that a later emptying of this record does not
    // try to free them again.
    p.Ovl[3].plane = HGLOBAL();
    p.hObj = HGLOBAL();
  });
}

TEST_F(ImageRecordTest, ALockedRecordIsReportedAndFreedAllTheSame) {
  HWND w = NewImageWindow();
  // Kept aside because destruction zeroes the window word, after which the block could not be
  // found.
  const HGLOBAL h = HGLOBAL(GetWindowWord(w, CBHPRIVDATA));
  // This lock is deliberately left without its unlock, to leave the count above zero.
  ASSERT_TRUE(LockImageRecord(w));
  ExpectBoxes(1, [&] { EXPECT_TRUE(DestroyImageRecord(w)); });
  EXPECT_EQ(boxes[0].text, Internal("Image Window Structure lock count > 0"));
  EXPECT_FALSE(IsLiveBlock(h));
  EXPECT_EQ(GetWindowWord(w, CBHPRIVDATA), 0);
  ExpectBoxes(1, [&] { EXPECT_TRUE(DestroyImageRecord(w)); });
  // The boxes list grows across both ExpectBoxes calls, so the second message is at index 1.
  EXPECT_EQ(boxes[1].text, Internal("Can't get hImage from CBHPRIVDATA"));
}

TEST_F(ImageRecordTest, ADuplicateOutlivesItsSourceWithCopiesOfItsOwn) {
  HWND source = NewImageWindow();
  HWND companion = NewFrame("Companion");
  Fill(source, companion);
  HWND copy = NewImageWindow("COPY");
  ASSERT_TRUE(DuplicateImageRecord(source, copy));
  // A plain copy of the fields, used to compare handle values. It owns nothing and must not be
  // released.
  ImagePrivData was{};
  WithRecord(source, [&](ImagePrivData& p) { was = p; });
  WithRecord(copy, [&](ImagePrivData& p) {
    EXPECT_STREQ(p.path, "C:\\PICS\\IMAGE.BMP");
    EXPECT_EQ(p.zoom, 2.0);
    EXPECT_EQ(p.Ovl[0].valueSet[2], 0x80u);
    EXPECT_EQ(p.hwndCompanion, HWND()) << "the companion stays the source's";
    // The flag is cleared in the duplicate while the table and the unit text are carried over.
    EXPECT_EQ(p.calibration.intensityFlag, 0) << "the copy starts uncalibrated";
    EXPECT_EQ(p.calibration.intensityTable[5], 2.5) << "with the table still present";
    EXPECT_STREQ(p.calibration.intensityUnit, "OD");
    EXPECT_NE(p.hbi, was.hbi);
    EXPECT_NE(p.hdib, was.hdib);
    EXPECT_NE(p.hpal, was.hpal);
    EXPECT_NE(p.hbm, was.hbm);
    EXPECT_NE(p.Ovl[0].plane, was.Ovl[0].plane);
    EXPECT_NE(p.hObj, was.hObj);
  });
  // The source goes first, so a handle shared by both records would be dead when the copy is read
  // below.
  DestroyImageRecord(source);
  DestroyWindow(source);
  DestroyWindow(companion);
  WithRecord(copy, [&](ImagePrivData& p) {
    // The pixels follow the header and a colour table of 256 entries of 4 bytes, which is 1024
    // bytes. The value 7 is the one Fill gave to hbi, against 9 for hdib.
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(p.hbi))[sizeof(BITMAPINFOHEADER) + 1024], 7);
    GlobalUnlock(p.hbi);
    BITMAPINFOHEADER bi{};
    std::memcpy(&bi, GlobalLock(p.hdib), sizeof bi);
    GlobalUnlock(p.hdib);
    EXPECT_EQ(bi.biWidth, 8);
    EXPECT_TRUE(IsLivePalette(p.hpal));
    WORD entries = 0;
    // For a palette, GetObject writes the number of entries as a WORD.
    GetObject(p.hpal, sizeof entries, &entries);
    EXPECT_EQ(entries, 256);
    BITMAP bm{};
    EXPECT_TRUE(GetObject(p.hbm, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(FirstByte(p.Ovl[0].plane), 0x30);
    EXPECT_EQ(FirstByte(p.Ovl[3].plane), 0x33);
    EXPECT_EQ(FirstByte(p.Ovl[1].OvlDD), 0x41);
    EXPECT_EQ(FirstByte(p.FFTr), 0x21);
    EXPECT_EQ(FirstByte(p.hCountWksp), 0x50);
    EXPECT_EQ(FirstByte(p.hObj), 0x51);
  });
  EXPECT_EQ(RecordLocks(copy), 0);
}

TEST_F(ImageRecordTest, AFailedDuplicationLeavesBothRecordsAndNothingBehind) {
  HWND source = NewImageWindow();
  Fill(source);
  HWND target = NewImageWindow("TARGET");
  // A mark that differs from the source's 0: it must survive each failed run and be overwritten by
  // the successful one.
  SetImageWindowInfo(target, 3, IWI_WORD21);
  const std::vector<BYTE> sourceBytes = Bytes(source), targetBytes = Bytes(target);
  const int blocks = LiveBlocks(), gdi = LiveGdiObjects(), locks = HeldLocks();
  int failures = 0;
  // Run n makes the nth global allocation fail. Once n exceeds the number of allocations the
  // duplicate makes, it succeeds and the loop ends; 100 is just a bound against looping on.
  for (unsigned n = 1; n < 100; ++n) {
    bool done = false;
    const size_t seen = boxes.size();
    AnswerBoxes(1);
    {
      // The fault object lives only in this block, so the snapshots and counts taken below run
      // without it.
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      done = DuplicateImageRecord(source, target);
    }
    // Leaves before the comparisons, because a successful run is meant to change the target.
    if (done) break;
    ++failures;
    EXPECT_EQ(boxes.size(), seen + 1) << "allocation " << n << " is reported once";
    EXPECT_EQ(Bytes(source), sourceBytes) << n;
    EXPECT_EQ(Bytes(target), targetBytes) << n;
    // Copies made before the failing allocation must have been freed again. At n = 5 that would be
    // the blocks from the first four allocations.
    EXPECT_EQ(LiveBlocks(), blocks) << n;
    EXPECT_EQ(LiveGdiObjects(), gdi) << n;
    EXPECT_EQ(HeldLocks(), locks) << n;
  }
  // Nine is the number of global blocks Fill stores: two DIBs, FFTr, FFTi, two planes, one OvlDD,
  // hCountWksp and hObj.
  EXPECT_GE(failures, 9) << "every copy the duplicate makes can fail";
  EXPECT_EQ(GetImageWindowInfo(target, IWI_WORD21), 0u) << "the last run succeeded";
}

TEST_F(ImageRecordTest, DuplicationNeedsATargetWindowAndTwoRecords) {
  HWND source = NewImageWindow();
  EXPECT_FALSE(DuplicateImageRecord(source, HWND()));
  EXPECT_FALSE(DuplicateImageRecord(source, NewFrame()));
  EXPECT_FALSE(DuplicateImageRecord(NewFrame(), source));
  // The source took part in all three refusals, twice as source and once as target, and must not
  // stay locked after them.
  EXPECT_EQ(RecordLocks(source), 0);
}

}  // namespace
