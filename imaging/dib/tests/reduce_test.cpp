// Colour reduction and the usable-format entry, with the real progress box
// on the headless screen: palettes, mapping, grey methods, cancels pressed in
// each stage, failures and their boxes.
#include <gtest/gtest.h>
#include <pixor.h>
#include <w16/testing.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dib_blocks.h"
#include "pixor_fixture.h"

namespace {

using Bgr = std::array<BYTE, 3>;  // stored byte order: blue, green, red

constexpr char kCancelBox[] = "Color Reduction: Cancelled at your request.";

// A 24-bit DIB whose pixel (x, y) (y counted in stored rows) is f(x, y).
HGLOBAL MakeRgb(LONG w, LONG h, const std::function<Bgr(LONG, LONG)>& f) {
  DibSpec s;
  s.width = w;
  s.height = h;
  s.bits = 24;
  HGLOBAL dib = MakeDib(s);
  BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
  const size_t row = ((size_t(w) * 24 + 31) / 32) * 4;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) std::memcpy(p + 40 + y * row + x * 3, f(x, y).data(), 3);
  GlobalUnlock(dib);
  return dib;
}

HGLOBAL Solid(LONG w, LONG h, Bgr c) {
  return MakeRgb(w, h, [c](LONG, LONG) { return c; });
}

// The colour-table entry i of an 8-bit DIB, in stored order.
Bgr Entry(HGLOBAL dib, int i) {
  std::vector<BYTE> b = BytesOf(dib);
  return {b[40 + i * 4], b[40 + i * 4 + 1], b[40 + i * 4 + 2]};
}

// The index at (x, y) of an 8-bit DIB.
BYTE IndexAt(HGLOBAL dib, LONG x, LONG y) {
  std::vector<BYTE> b = BytesOf(dib);
  LONG w = LONG(b[4] | (b[5] << 8));
  size_t row = ((size_t(w) * 8 + 31) / 32) * 4;
  return b[40 + 1024 + y * row + x];
}

bool IsGreyRamp(HGLOBAL dib) {
  for (int i = 0; i < 256; ++i)
    if (Entry(dib, i) != Bgr{BYTE(i), BYTE(i), BYTE(i)}) return false;
  return true;
}

// The global blocks alive: nothing a call made may be left behind.
int LiveBlocks() {
  int n = 0;
  for (DWORD h = 1; h <= 0xFFFF; ++h)
    if (GlobalSize(HGLOBAL(WORD(h)))) ++n;
  return n;
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Presses the progress box's Cancel as soon as its text line shows one
// stage's text. Posted before the reduction, the watcher's message is
// dispatched by the box's first update; from then on the text line is
// watched as it changes.
class CancelPresser {
 public:
  static void Arm(HWND watcher, const char* stage) {
    stage_ = stage;
    pressed_ = false;
    PostMessage(watcher, WM_USER, 0, 0);
  }
  static bool pressed() { return pressed_; }

  static LRESULT WatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_USER) return DefWindowProc(hwnd, msg, wParam, lParam);
    HWND box = ProgressBox();
    if (!box) return 0;
    HWND text = GetDlgItem(box, 100);
    char now[256] = {};
    GetWindowText(text, now, sizeof now);
    if (stage_ == now) {
      Press(box);
    } else {
      previous_ = reinterpret_cast<WNDPROC>(
          SetWindowLong(text, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TextProc)));
    }
    return 0;
  }

 private:
  static HWND ProgressBox() {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (GetProp(w, "ProgDlgInfo")) return w;
    return HWND();
  }
  static LRESULT TextProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTEXT && !pressed_ && lParam && stage_ == reinterpret_cast<const char*>(lParam))
      Press(GetParent(hwnd));
    return CallWindowProc(previous_, hwnd, msg, wParam, lParam);
  }
  // A click on the button, queued: the box's next pump delivers it.
  static void Press(HWND box) {
    pressed_ = true;
    HWND cancel = GetDlgItem(box, IDCANCEL);
    PostMessage(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessage(cancel, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }

  static inline std::string stage_;
  static inline bool pressed_ = false;
  static inline WNDPROC previous_ = nullptr;
};

class ReduceTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    harness_ = std::make_unique<w16::testing::Harness>();
    WNDCLASS wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "ReduceTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = &CancelPresser::WatcherProc;
    wc.lpszClassName = "ReduceWatcher";
    ASSERT_NE(RegisterClass(&wc), 0);
    owner = CreateWindow("ReduceTestWindow", "Holiday photo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                         10, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    watcher = CreateWindow("ReduceWatcher", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
    harness_->runUntilIdle();
    AnswerNextBox();
  }
  void TearDown() override {
    EXPECT_TRUE(AllSlotsFree()) << "a test left a fast slot open";
    harness_.reset();
    KernelTest::TearDown();
  }

  // Every message box waits in its loop: this step reads it, answers OK and
  // stands ready for the next one. The progress box is no message box.
  void AnswerNextBox() {
    harness_->whenIdle(nullptr, [this] {
      for (HWND d : harness_->findAll({.cls = "#32770"})) {
        if (GetProp(d, "ProgDlgInfo")) continue;
        std::string text = "<none>";
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          char cls[16] = {};
          GetClassName(c, cls, sizeof cls);
          if (lstrcmpi(cls, "STATIC") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) != SS_ICON) {
            char t[1024] = {};
            GetWindowText(c, t, sizeof t);
            text = t;
          }
        }
        char caption[128] = {};
        GetWindowText(d, caption, sizeof caption);
        boxes.push_back(std::string(caption) + ": " + text);
        PostMessage(d, WM_COMMAND, IDOK, 0);
        break;
      }
      AnswerNextBox();
    });
  }

  // Reduces src and checks that the source was not touched.
  WORD Reduce(HGLOBAL src, WORD method, HGLOBAL* out) {
    std::vector<BYTE> before = BytesOf(src);
    WORD r = CRCONVERTTO8(src, method, out, owner);
    EXPECT_EQ(BytesOf(src), before) << "the source changed";
    EXPECT_EQ(LockCount(src), 0u);
    return r;
  }

  std::unique_ptr<w16::testing::Harness> harness_;
  HWND owner{};
  HWND watcher{};
  std::vector<std::string> boxes;
};

TEST_F(ReduceTest, ReductionExportsFollowTheLibrarysOthers) {
  HINSTANCE h = GetModuleHandle("PIXOR");
  ASSERT_TRUE(h);
  const char* names[] = {"CONVERTTOUSABLEFORMAT", "CRCONVERTTO8", "CRMAKE8MONOPALETTE"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(GetProcAddress(h, names[i])) << names[i];
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(74 + i)), GetProcAddress(h, names[i])) << names[i];
  }
}

TEST_F(ReduceTest, UsableFormatPassesPaletteDibsAndRefusesSixteenAndThirtyTwoBits) {
  for (WORD bits : {1, 4, 8}) {
    DibSpec s;
    s.bits = bits;
    HGLOBAL dib = MakeDib(s);
    WORD err = 77;
    EXPECT_EQ(CONVERTTOUSABLEFORMAT(owner, dib, 0, &err), dib) << bits;
    EXPECT_EQ(err, 77) << bits;
    GlobalFree(dib);
  }
  for (WORD bits : {16, 32}) {
    DibSpec s;
    s.bits = bits;
    HGLOBAL dib = MakeDib(s);
    WORD err = 0;
    EXPECT_FALSE(CONVERTTOUSABLEFORMAT(owner, dib, 0, &err)) << bits;
    EXPECT_EQ(err, 16) << bits;
    EXPECT_TRUE(GlobalSize(dib)) << "the caller's DIB stays";
    GlobalFree(dib);
  }
  EXPECT_TRUE(boxes.empty());
  WORD err = 0;
  EXPECT_FALSE(CONVERTTOUSABLEFORMAT(owner, HGLOBAL{}, 0, &err));
  EXPECT_EQ(err, 16);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Error: An invalid DIB Handle was encountered.", 0), 0u) << boxes[0];
}

TEST_F(ReduceTest, UsableFormatReducesTwentyFourBitsAndFreesTheSource) {
  HGLOBAL src = Solid(3, 3, {100, 50, 200});
  WORD err = 0;
  HGLOBAL dib = CONVERTTOUSABLEFORMAT(owner, src, 0, &err);
  ASSERT_TRUE(dib);
  EXPECT_EQ(GlobalSize(src), 0u) << "the source is freed";
  BITMAPINFOHEADER bi;
  ASSERT_TRUE(DIBINFO(dib, &bi));
  EXPECT_EQ(bi.biBitCount, 8);
  EXPECT_EQ(bi.biWidth, 3);
  EXPECT_EQ(bi.biHeight, 3);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the progress box is gone";
  GlobalFree(dib);
}

TEST_F(ReduceTest, SingleColourGivesThatColourAtFiveBitsAndBlackElsewhere) {
  struct Case {
    Bgr colour;
    Bgr entry0;
  } cases[] = {
      {{100, 50, 200}, {96, 48, 200}},
      // Pure red stays red in the colour table: the palette keeps the
      // stored byte order end to end.
      {{0, 0, 255}, {0, 0, 248}},
      {{255, 0, 0}, {248, 0, 0}},
  };
  for (const Case& c : cases) {
    HGLOBAL src = Solid(3, 3, c.colour);
    HGLOBAL dib{};
    ASSERT_EQ(Reduce(src, 0, &dib), 0);
    ASSERT_TRUE(dib);
    EXPECT_EQ(Entry(dib, 0), c.entry0);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(Entry(dib, i), (Bgr{0, 0, 0})) << i;
    for (LONG y = 0; y < 3; ++y)
      for (LONG x = 0; x < 3; ++x) EXPECT_EQ(IndexAt(dib, x, y), 0);
    GlobalFree(dib);
    GlobalFree(src);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReduceTest, TwoByTwoPictureHasOneSampleAndGivesTheGreyRamp) {
  HGLOBAL src = Solid(2, 2, {100, 50, 200});
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 0, &dib), 0);
  EXPECT_TRUE(IsGreyRamp(dib));
  GlobalFree(dib);
  GlobalFree(src);
}

// Each cell's pixels share the index found for its first pixel: the level
// at five bits here, as the levels rise from left to right.
TEST_F(ReduceTest, GreyPictureGivesTheExactRampAndEachCellItsLevel) {
  // 128 grey levels, two sampled pixels each.
  HGLOBAL src = MakeRgb(512, 2, [](LONG x, LONG) {
    BYTE g = BYTE((x / 4) * 2);
    return Bgr{g, g, g};
  });
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 0, &dib), 0);
  EXPECT_TRUE(IsGreyRamp(dib));
  for (LONG x = 0; x < 512; x += 5) EXPECT_EQ(IndexAt(dib, x, 1), ((x / 4) * 2) & 0xF8) << x;
  GlobalFree(dib);
  GlobalFree(src);
}

TEST_F(ReduceTest, ColourSeenInOneSampleOnlyMapsToTheNearestEntry) {
  // Dark blue everywhere, near-white in the one sampled pixel (0, 0).
  HGLOBAL src = MakeRgb(6, 6, [](LONG x, LONG y) {
    return x == 0 && y == 0 ? Bgr{250, 250, 250} : Bgr{160, 0, 0};
  });
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 0, &dib), 0);
  EXPECT_EQ(Entry(dib, 0), (Bgr{160, 0, 0}));
  for (int i = 1; i < 256; ++i) ASSERT_EQ(Entry(dib, i), (Bgr{0, 0, 0})) << i;
  EXPECT_EQ(IndexAt(dib, 0, 0), 0) << "the nearest of dark blue and black";
  GlobalFree(dib);
  GlobalFree(src);
}

TEST_F(ReduceTest, ManyColoursGiveTheMostPopularAndTheFixedColours) {
  // 20 x 16 blocks of 4 x 4 pixels, each its own cell: 320 used cells.
  auto colour = [](LONG x, LONG y) { return Bgr{BYTE((x / 4) * 12), BYTE((y / 4) * 15), 128}; };
  HGLOBAL src = MakeRgb(80, 64, colour);
  std::set<Bgr> cells;
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 80; ++x) {
      Bgr c = colour(x, y);
      cells.insert({BYTE(c[0] & 0xF8), BYTE(c[1] & 0xF8), BYTE(c[2] & 0xF8)});
    }
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 0, &dib), 0);
  const Bgr fixed[15] = {{0, 0, 0},       {200, 200, 200}, {200, 0, 0},    {0, 200, 0},
                         {0, 0, 200},     {0, 200, 200},   {200, 0, 200},  {200, 200, 0},
                         {0, 141, 141},   {141, 0, 141},   {141, 141, 0},  {200, 141, 141},
                         {141, 200, 141}, {141, 141, 200}, {141, 141, 141}};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Entry(dib, 241 + i), fixed[i]) << 241 + i;
  // The popular entries are the picture's own cells, in stored order.
  std::set<Bgr> popular;
  for (int i = 0; i < 241; ++i) {
    Bgr e = Entry(dib, i);
    EXPECT_TRUE(cells.count(e)) << "entry " << i << " is no cell of the picture";
    popular.insert(e);
  }
  EXPECT_GT(popular.size(), 200u);
  GlobalFree(dib);
  GlobalFree(src);
}

TEST_F(ReduceTest, GreyMethods) {
  HGLOBAL src = MakeRgb(4, 3, [](LONG x, LONG) {
    return x == 0 ? Bgr{10, 20, 30} : Bgr{50, 50, 50};
  });
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 1, &dib), 0);
  EXPECT_TRUE(IsGreyRamp(dib));
  EXPECT_EQ(IndexAt(dib, 0, 0), 10) << "method 1 takes the first stored byte";
  EXPECT_EQ(IndexAt(dib, 1, 2), 50);
  GlobalFree(dib);
  ASSERT_EQ(Reduce(src, 2, &dib), 0);
  EXPECT_TRUE(IsGreyRamp(dib));
  EXPECT_EQ(IndexAt(dib, 1, 2), 50) << "method 2 finds the nearest grey";
  BYTE mixed = IndexAt(dib, 0, 0);
  EXPECT_GE(mixed, 10);
  EXPECT_LE(mixed, 30);
  GlobalFree(dib);
  EXPECT_TRUE(boxes.empty());
  GlobalFree(src);
}

// Heights below ten give a progress interval of at least one row, in every
// stage and method.
TEST_F(ReduceTest, ShortPicturesReduceWithEveryMethod) {
  for (LONG height : {1, 4, 5}) {
    HGLOBAL src = MakeRgb(7, height, [](LONG x, LONG y) {
      return Bgr{BYTE(x * 30), BYTE(y * 40), 90};
    });
    for (WORD method : {0, 1, 2}) {
      HGLOBAL dib{};
      EXPECT_EQ(Reduce(src, method, &dib), 0) << height << " rows, method " << method;
      EXPECT_TRUE(dib);
      GlobalFree(dib);
    }
    GlobalFree(src);
  }
  EXPECT_TRUE(boxes.empty());
}

// Pictures taller than 65535 rows are mapped to their last row, and their
// progress stays within the box's 16-bit range.
TEST_F(ReduceTest, TallPicturesAreMappedWhole) {
  constexpr LONG kTall = 70000;
  // Dark blue, and near-white in the last ten rows: two cells, the white one
  // second.
  HGLOBAL src = MakeRgb(1, kTall, [](LONG, LONG y) {
    return y >= kTall - 10 ? Bgr{240, 240, 240} : Bgr{160, 0, 0};
  });
  HGLOBAL dib{};
  ASSERT_EQ(Reduce(src, 0, &dib), 0);
  EXPECT_EQ(Entry(dib, 1), (Bgr{240, 240, 240}));
  EXPECT_EQ(IndexAt(dib, 0, 0), 0);
  EXPECT_EQ(IndexAt(dib, 0, kTall - 1), 1);
  GlobalFree(dib);
  ASSERT_EQ(Reduce(src, 1, &dib), 0);
  EXPECT_EQ(IndexAt(dib, 0, kTall - 1), 240);
  GlobalFree(dib);
  EXPECT_TRUE(boxes.empty());
  GlobalFree(src);
}

TEST_F(ReduceTest, BadInputGivesTheInternalErrorBox) {
  HGLOBAL src = Solid(3, 3, {1, 2, 3});
  HGLOBAL dib{};
  EXPECT_EQ(Reduce(src, 3, &dib), 108) << "no such method";
  EXPECT_FALSE(dib);
  DibSpec s;
  HGLOBAL eight = MakeDib(s);
  EXPECT_EQ(CRCONVERTTO8(eight, 0, &dib, owner), 108) << "not 24 bits";
  EXPECT_FALSE(dib);
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& b : boxes) {
    EXPECT_EQ(b.rfind("Color Reduction: An internal error has occurred.\n\n(line ", 0), 0u) << b;
    EXPECT_NE(b.find(".cpp)"), std::string::npos) << b;
    EXPECT_EQ(b.find('/'), std::string::npos) << "the base name only: " << b;
  }
  GlobalFree(eight);
  GlobalFree(src);
}

TEST_F(ReduceTest, OwnerWithoutCaptionShowsTheBoxAndStillReduces) {
  SetWindowText(owner, "");
  HGLOBAL src = Solid(3, 3, {1, 2, 3});
  HGLOBAL dib{};
  EXPECT_EQ(Reduce(src, 0, &dib), 0);
  EXPECT_TRUE(dib);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Color Reduction: An internal error has occurred.", 0), 0u);
  GlobalFree(dib);
  GlobalFree(src);
}

// A cancel in any stage is a real cancel: the cancel box, 107, no new DIB,
// nothing left behind, the source unchanged.
TEST_F(ReduceTest, CancelInEachStageFreesTheNewDibAndKeepsTheSource) {
  struct Case {
    const char* stage;
    WORD method;
  } cases[] = {
      {"Creating Histogram", 0}, {"Finding best-fitting set of colors", 0},
      {"Re-mapping pixels", 0},  {"Re-mapping pixels", 1},
      {"Re-mapping pixels", 2},
  };
  // Many cells, so the popularity stage runs.
  HGLOBAL src = MakeRgb(80, 64, [](LONG x, LONG y) {
    return Bgr{BYTE((x / 4) * 12), BYTE((y / 4) * 15), 128};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " method " + std::to_string(c.method));
    boxes.clear();
    int live = LiveBlocks();
    CancelPresser::Arm(watcher, c.stage);
    HGLOBAL dib{};
    EXPECT_EQ(Reduce(src, c.method, &dib), 107);
    EXPECT_TRUE(CancelPresser::pressed());
    EXPECT_FALSE(dib);
    EXPECT_EQ(boxes, std::vector<std::string>{kCancelBox});
    EXPECT_EQ(LiveBlocks(), live) << "a block was left behind";
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
  // And through the usable-format entry the source stays the caller's.
  boxes.clear();
  CancelPresser::Arm(watcher, "Re-mapping pixels");
  WORD err = 55;
  EXPECT_FALSE(CONVERTTOUSABLEFORMAT(owner, src, 0, &err));
  EXPECT_EQ(err, 55) << "the reduction showed its own box";
  EXPECT_TRUE(GlobalSize(src));
  EXPECT_EQ(boxes, std::vector<std::string>{kCancelBox});
  GlobalFree(src);
}

TEST_F(ReduceTest, AllocationFailuresGiveTheirBoxesAndLeaveNothing) {
  HGLOBAL src = MakeRgb(80, 64, [](LONG x, LONG y) {
    return Bgr{BYTE((x / 4) * 12), BYTE((y / 4) * 15), 128};
  });
  // The progress box library loads once; its load is no part of the sweep.
  {
    HGLOBAL dib{};
    ASSERT_EQ(Reduce(src, 0, &dib), 0);
    GlobalFree(dib);
  }
  std::set<WORD> seen;
  for (WORD method : {0, 1}) {
    for (unsigned n = 1; n < 400; ++n) {
      boxes.clear();
      int live = LiveBlocks();
      HGLOBAL dib{};
      WORD r;
      unsigned failed;
      {
        w16::testing::MemoryFaults faults;
        faults.FailNth(n, w16::testing::FaultHeap::Global);
        r = Reduce(src, method, &dib);
        failed = faults.failed();
      }
      if (failed == 0) {
        EXPECT_EQ(r, 0);
        GlobalFree(dib);
        break;
      }
      if (r == 0) {
        // An allocation the reduction could do without (the box's painting).
        GlobalFree(dib);
        continue;
      }
      SCOPED_TRACE("allocation " + std::to_string(n) + " method " + std::to_string(method));
      EXPECT_TRUE(r == 108 || r == 116 || r == 117) << r;
      EXPECT_FALSE(dib);
      EXPECT_FALSE(boxes.empty());
      EXPECT_EQ(LiveBlocks(), live) << "a block was left behind";
      seen.insert(r);
    }
  }
  EXPECT_TRUE(seen.count(116));
  EXPECT_TRUE(seen.count(117)) << "the histogram's row buffer";
  GlobalFree(src);
}

TEST_F(ReduceTest, MonoPaletteIsTheGreyRampAndFailsWithItsBox) {
  HGLOBAL log{};
  HPALETTE pal{};
  ASSERT_EQ(CRMAKE8MONOPALETTE(&log, &pal), 0);
  ASSERT_TRUE(log);
  ASSERT_TRUE(pal);
  std::vector<BYTE> b = BytesOf(log);
  ASSERT_EQ(b.size(), 4u + 1024);
  EXPECT_EQ(b[0] | (b[1] << 8), 0x300);
  EXPECT_EQ(b[2] | (b[3] << 8), 256);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(b[4 + i * 4], i);
    ASSERT_EQ(b[7 + i * 4], 0);
    PALETTEENTRY e;
    ASSERT_EQ(GetPaletteEntries(pal, UINT(i), 1, &e), 1u);
    ASSERT_EQ(e.peGreen, i);
  }
  GlobalFree(log);
  DeleteObject(pal);
  {
    w16::testing::MemoryFaults faults;
    faults.FailNth(1, w16::testing::FaultHeap::Global);
    EXPECT_EQ(CRMAKE8MONOPALETTE(&log, &pal), 116);
  }
  EXPECT_FALSE(log);
  EXPECT_FALSE(pal);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Color Reduction: There is insufficient memory", 0), 0u) << boxes[0];
}

}  // namespace

// The progress box draws text: fontconfig keeps its configuration for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
