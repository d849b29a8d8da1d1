// Random header fields against every call that takes a DIB handle: each
// answers with one of its codes and none reaches outside the block. Under
// AddressSanitizer the bytes just behind each block are poisoned, so that a
// read or write past its end is caught even inside the allocator's slack.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "pixor_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// Without the sanitizer the arguments are still evaluated, so that the parameters count as used.
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

using RandomHeaderTest = PixorTest;

// Every block's storage has at least this much behind its size.
constexpr size_t kGuard = 16;

struct Rng {
  // The fixed seed gives the same headers on every run, so the iteration number in a failure trace
  // is enough to find the case again.
  std::mt19937 gen{20240613};
  DWORD next() { return static_cast<DWORD>(gen()); }
  template <class T, size_t N>
  T pick(const T (&choices)[N]) {
    // Values listed more than once in a table come up more often: a header size of 40 has three
    // chances in ten, which keeps enough headers valid to get past the first checks.
    return choices[next() % N];
  }
};

uint64_t Needed(DWORD size, LONG width, LONG height, WORD bits, DWORD clrUsed) {
  // The formula below works on unsigned numbers, where a negative dimension would turn huge, so
  // such headers get a nominal size.
  if (width <= 0 || height <= 0) return 64;
  uint64_t colors = clrUsed ? clrUsed : (bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0);
  uint64_t entry = size == 12 ? 3 : 4;
  // For a 40-byte header, 9 x 3 pixels at 4 bits: a row is (36 + 31) / 32 * 4 = 8 bytes, and the
  // whole 40 + 64 + 24 = 128.
  uint64_t row = ((uint64_t(width) * bits + 31) / 32) * 4;
  return size + colors * entry + row * uint64_t(height);
}

HGLOBAL RandomDib(Rng& r) {
  const DWORD sizes[] = {40, 40, 40, 12, 12, 0, 39, 41, 108, 0xFFFFFFFF};
  const LONG dims[] = {1, 1, 2, 3, 5, 8, 9, 31, 33, 64, 0, -1, -7, 0x7FFFFFFF, 65536, 70000, 300};
  const WORD bitCounts[] = {1, 1, 4, 4, 8, 8, 8, 24, 24, 0, 2, 16, 32, 65535};
  const DWORD compressions[] = {0, 0, 0, 0, 1, 2, 0x80000000};
  const DWORD clrs[] = {0, 0, 0, 1, 2, 16, 255, 256, 257, 0x10000, 0xFFFFFFFF};
  const WORD planes[] = {1, 1, 1, 1, 0, 2};
  DWORD size = r.pick(sizes);
  LONG width = r.pick(dims), height = r.pick(dims);
  // The 12-byte header stores 16-bit dimensions. Cutting them here first, 70000 to 4464 for
  // example, keeps the computed size in step with what a reader of the header will see.
  if (size == 12) {
    width = static_cast<short>(width);
    height = static_cast<short>(height);
  }
  WORD bits = r.pick(bitCounts);
  DWORD compression = r.pick(compressions);
  DWORD clrUsed = size == 12 ? 0 : r.pick(clrs);
  DWORD sizeImage = r.next() % 3 == 0 ? r.next() : 0;
  uint64_t need = Needed(size, width, height, bits, clrUsed);
  // Above 1 MiB the block gets a small random size instead, so the header claims far more than is
  // there.
  if (need > (1u << 20)) need = r.next() % 4096;
  // Just enough, a little short, a little over, or far off.
  const int64_t deltas[] = {0, 0, 0, -1, -4, 1, 4, -int64_t(need) / 2, 1000};
  int64_t blockSize = int64_t(need) + r.pick(deltas);
  if (blockSize < 0) blockSize = 0;

  // The buffer has at least 40 bytes so that every field can be written. The resize at the end
  // cuts it to the chosen size, which may leave a header incomplete or the block empty.
  std::vector<BYTE> v(size_t(blockSize) > 40 ? size_t(blockSize) : 40, 0);
  auto put16 = [&](size_t at, WORD x) { v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8); };
  auto put32 = [&](size_t at, DWORD x) {
    for (int i = 0; i < 4; ++i) v[at + i] = BYTE(x >> (8 * i));
  };
  put32(0, size);
  if (size == 12) {
    put16(4, WORD(width)), put16(6, WORD(height)), put16(8, r.pick(planes)), put16(10, bits);
  } else {
    put32(4, DWORD(width)), put32(8, DWORD(height)), put16(12, r.pick(planes)), put16(14, bits);
    put32(16, compression), put32(20, sizeImage), put32(32, clrUsed);
  }
  for (size_t i = 40; i < v.size(); ++i) v[i] = BYTE(r.next());
  v.resize(size_t(blockSize));
  return BlockOf(v);
}

void Guard(HGLOBAL h, bool on) {
  DWORD size = GlobalSize(h);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  // A block that gives no pointer when locked has no end to guard.
  if (!p) return;
  if (on)
    POISON(p + size, kGuard);
  else
    UNPOISON(p + size, kGuard);
  GlobalUnlock(h);
}

bool OneOf(LONG v, std::initializer_list<LONG> codes) {
  for (LONG c : codes)
    if (v == c) return true;
  return false;
}

TEST_F(RandomHeaderTest, EveryCallAnswersWithItsCodesAndStaysInsideTheBlock) {
  Rng r;
  std::vector<WORD> table(256);
  for (int i = 0; i < 256; ++i) table[i] = WORD(255 - i);
  std::vector<DWORD> row(4096);
  // The fast row calls take no buffer length, so the buffer must hold a row of the widest usable
  // picture, 70000 pixels at a byte each.
  std::vector<BYTE> bytes(70000);
  HDC canvas = CreateCompatibleDC(HDC{});
  for (int iteration = 0; iteration < 3000; ++iteration) {
    SCOPED_TRACE(iteration);
    HGLOBAL h = RandomDib(r);
    ASSERT_TRUE(h);
    Guard(h, true);
    // Both run from -8 to 71, so they fall before, inside and behind the small pictures.
    LONG x = LONG(r.next() % 80) - 8, y = LONG(r.next() % 80) - 8;

    BITMAPINFOHEADER bi{};
    BOOL info = DIBINFO(h, &bi);
    short err = 0;
    WORD bpp = BITSPERPIXEL(h, &err);
    // When DIBINFO refuses the header, the bit count must be 0 and the error 20; when it accepts,
    // only the error is really tested here.
    EXPECT_EQ(info ? bpp : 0, bpp);
    EXPECT_EQ(err, info ? 0 : 20);
    LONG n = NUMPALCOLORS(h);
    EXPECT_TRUE(n >= -1);
    LONG m = DIBHANDLENUMCOLORS(h);
    EXPECT_TRUE(m >= 0 || m == -2);

    LONG px = GETDIBPIXEL(h, x, y);
    EXPECT_TRUE((px >= 0 && px < 0x1000000) || OneOf(px, {-1, -2, -3}));
    // The value is a random 32-bit number that seldom fits the small depths, so -4 is an expected
    // answer.
    LONG put = PUTDIBPIXEL(h, x, y, r.next());
    EXPECT_TRUE(put >= 0 || OneOf(put, {-1, -2, -3, -4}));
    LONG mono = GETMONODIBINTENSITY(h, x, y);
    EXPECT_TRUE((mono >= 0 && mono < 256) || OneOf(mono, {-1, -2, -3, -4, -11}));
    LONG got = GETDIBROW(h, row.data(), y, DWORD(row.size()));
    EXPECT_TRUE((got >= 0 && got <= LONG(row.size())) || OneOf(got, {-1, -2, -3}));
    LONG wrote = PUTDIBROW(h, row.data(), y, DWORD(row.size()));
    EXPECT_TRUE((wrote >= 0 && wrote <= LONG(row.size())) || OneOf(wrote, {-1, -2, -3, -4}));

    short slot = OPENFASTIMAGE(h, "rw", &err);
    if (slot) {
      EXPECT_EQ(bi.biBitCount, 8);
      LONG width = GETFASTROW(slot, y, bytes.data(), &err);
      EXPECT_TRUE(width > 0 || OneOf(err, {-1, -10}));
      PUTFASTROW(slot, y, bytes.data(), &err);
      EXPECT_TRUE(GETFASTPIXEL(slot, x, y) >= -1);
      PUTFASTPIXEL(slot, x, y, 1);
      EXPECT_EQ(CLOSEFASTIMAGE(slot), 0);
    } else {
      EXPECT_TRUE(OneOf(err, {-2, -3, -6}));
    }
    slot = OPENFASTOVERLAY(h, "rw", &err);
    if (slot) {
      LONG width = GETOVERLAYROW(slot, y, bytes.data(), &err);
      EXPECT_TRUE(width > 0 || OneOf(err, {-1, -10}));
      // Overlays are opened from 1-bit DIBs, so the row is filled with a value that fits in one
      // bit.
      std::memset(bytes.data(), 1, bytes.size());
      PUTOVERLAYROW(slot, y, bytes.data(), &err);
      EXPECT_TRUE(GETOVERLAYPIXEL(slot, x, y) >= -1);
      PUTOVERLAYPIXEL(slot, x, y, 1);
      EXPECT_EQ(CLOSEFASTOVERLAY(slot), 0);
    } else {
      EXPECT_TRUE(OneOf(err, {-2, -3, -6}));
    }
    // Source and target are the same block, so the table is applied in place. The outcome is not
    // tested, only that the call stays inside the block and releases its locks.
    FFASTIMAGECREATE(h, h, table.data(), &err);

    short type = DIBPALETTETYPE(h);
    EXPECT_TRUE(OneOf(type, {0, -4, -1, 2, -2, -3}));
    ISDIBMONO(h);
    DIBPALCOLORS(h);
    FIS8BPPMONODIB(h);
    FIS8BPPCOLORDIB(h);
    // Indexes up to 299 go beyond even a full table of 256 entries. The next call reads the same
    // block as a logical palette, which it is not.
    PIXELFROMDIBPAL(h, WORD(r.next() % 300));
    PIXELFROMLOGPAL(h, WORD(r.next() % 300));
    LOGPALNUMCOLORS(h, &err);
    if (HBITMAP bm = BITMAPFROMDIB(h, HPALETTE{}, DIB_RGB_COLORS)) DeleteObject(HGDIOBJ(bm));
    if (canvas) STRETCHDIBBLT(canvas, 0, 0, 8, 8, h, 0, 0, -1, -1, SRCCOPY, DIB_RGB_COLORS);
    HGLOBAL converted = DIBFROMDIB(h, 0, 24, HPALETTE{}, DIB_RGB_COLORS);
    // The call may hand back its own input; freeing that here would leave the rest of the loop
    // with a dead handle.
    if (converted && converted != h) DEALLOCDIB(converted);
    SETDIBUSAGE(h, HPALETTE{}, DIB_PAL_COLORS);
    HPALETTE pal = CREATEDIBPALETTE(h);
    if (pal) DeleteObject(HGDIOBJ(pal));
    HGLOBAL copy = CREATEDIB(h, -1, -1);
    if (copy) DEALLOCDIB(copy);
    HGLOBAL erase = h;
    short erased = ERASEDIB(&erase);
    EXPECT_TRUE(OneOf(erased, {0, -2, -3}));
    EXPECT_EQ(erase, h);

    // One count checked after all the calls catches a lock that any of them failed to release,
    // including on its refusal paths.
    EXPECT_EQ(LockCount(h), 0u);
    // The guard must be lifted while the handle is still valid, since the block's end is found
    // through it; the storage behind it could otherwise stay poisoned for a later block.
    Guard(h, false);
    EXPECT_EQ(DEALLOCDIB(h), 0);
    // Stopping at the first bad header keeps one fault from being reported thousands of times; its
    // block is already freed.
    if (HasFailure()) break;
    clearBoxes();
  }
  DeleteDC(canvas);
}

}  // namespace
