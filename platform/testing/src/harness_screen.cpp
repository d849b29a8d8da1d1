// The harness's views of the screen: screenshots, window images and the
// files they are saved to.
#include <w16/testing/harness.h>

#include "gdi/gdi_seams.h"
#include "user/user_system.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace w16::testing {
namespace {

// A picture is a 40-byte header, then 256 colours of 4 bytes, then the pixels, which therefore
// start at byte 1064.
constexpr size_t kHeader = 40;
constexpr size_t kTable = 256 * 4;

// Puts the little-endian bytes together one by one, so the offset needs no alignment. The caller
// makes sure that four bytes are there.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) |
         (uint32_t(d[at + 3]) << 24);
}

void Put16(std::vector<uint8_t>& d, size_t at, uint16_t v) {
  d[at] = uint8_t(v);
  d[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The size of an 8-bit packed DIB as this harness makes them; false for
// anything else.
bool Dimensions(const std::vector<uint8_t>& dib, int& w, int& h, size_t& stride) {
  // The length is tested first, because the header reads after it do not check their bounds.
  if (dib.size() < kHeader + kTable || Get32(dib, 0) != 40) return false;
  w = int(Get32(dib, 4));
  h = int(Get32(dib, 8));
  // A negative height, which marks a top-down DIB, is refused; Row relies on the rows running
  // bottom-up.
  if (dib[14] != 8 || w <= 0 || h <= 0) return false;
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8.
  stride = (size_t(w) + 3) & ~size_t(3);
  return dib.size() >= kHeader + kTable + stride * size_t(h);
}

// The bottom row is stored first, so y 0 of a picture 480 high lies 479 strides into the pixels.
const uint8_t* Row(const std::vector<uint8_t>& dib, int y, int h, size_t stride) {
  return &dib[kHeader + kTable + size_t(h - 1 - y) * stride];
}

// Closes the file on early returns. The paths that finish writing release it and close it
// themselves to see the result.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::vector<uint8_t> Harness::screenshot() const { return user::System().caret.SnapshotWithout(); }

// The window's rectangle cut out of the screen, and clipped to it: a window 100 wide at left -10
// gives a picture 90 wide. The result is empty when no part lies on the screen.
std::vector<uint8_t> Harness::windowImage(HWND hwnd) const {
  std::vector<uint8_t> screen = user::System().caret.SnapshotWithout();
  int sw = 0, sh = 0;
  size_t sstride = 0;
  if (!Dimensions(screen, sw, sh, sstride)) return {};
  RECT r = user::System().windows.ScreenWindowRect(hwnd);
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, sw);
  r.bottom = std::min<LONG>(r.bottom, sh);
  if (r.right <= r.left || r.bottom <= r.top) return {};
  int w = int(r.right - r.left), h = int(r.bottom - r.top);
  size_t stride = (size_t(w) + 3) & ~size_t(3);
  std::vector<uint8_t> out(kHeader + kTable + stride * size_t(h), 0);
  // The header and colour table are taken over whole, so pixel indexes keep their meaning; then
  // only width, height and image size are replaced.
  std::memcpy(out.data(), screen.data(), kHeader + kTable);
  Put32(out, 4, uint32_t(w));
  Put32(out, 8, uint32_t(h));
  Put32(out, 20, uint32_t(stride * size_t(h)));
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[kHeader + kTable + size_t(h - 1 - y) * stride],
                Row(screen, int(r.top) + y, sh, sstride) + r.left, size_t(w));
  return out;
}

// Gives -1 for a point outside the picture and for data that Dimensions refuses.
int Harness::pixelIndex(const std::vector<uint8_t>& dib, int x, int y) {
  int w = 0, h = 0;
  size_t stride = 0;
  if (!Dimensions(dib, w, h, stride) || x < 0 || y < 0 || x >= w || y >= h) return -1;
  return Row(dib, y, h, stride)[x];
}

// The comparisons with reference pictures find the size from CLR_INVALID at points outside, so
// that result must stay.
COLORREF Harness::pixel(const std::vector<uint8_t>& dib, int x, int y) {
  int i = pixelIndex(dib, x, y);
  if (i < 0) return CLR_INVALID;
  // Table entries are stored blue, green, red, hence the reversed order below.
  const uint8_t* c = &dib[kHeader + size_t(i) * 4];
  return RGB(c[2], c[1], c[0]);
}

bool Harness::saveBmp(const std::vector<uint8_t>& dib, const std::string& path) {
  int w = 0, h = 0;
  size_t stride = 0;
  if (!Dimensions(dib, w, h, stride)) return false;
  std::vector<uint8_t> head(14, 0);
  head[0] = 'B';
  head[1] = 'M';
  Put32(head, 2, uint32_t(14 + dib.size()));
  Put16(head, 6, 0);
  // The pixels' offset in the file: 14 bytes of file header, 40 of DIB header and 1024 of colours
  // make 1078.
  Put32(head, 10, uint32_t(14 + kHeader + kTable));
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f.get()) == head.size() &&
            std::fwrite(dib.data(), 1, dib.size(), f.get()) == dib.size();
  // Closing writes out what is still buffered and can fail, so its result counts. It stands before
  // ok so that the file is closed after a failed write too.
  return std::fclose(f.release()) == 0 && ok;
}

bool Harness::savePng(const std::vector<uint8_t>& dib, const std::string& path) {
  int w = 0, h = 0;
  size_t stride = 0;
  if (!Dimensions(dib, w, h, stride)) return false;
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_color> colours(size_t{256});
  for (size_t i = 0; i < 256; ++i)
    colours[i] =
        png_color{dib[kHeader + i * 4 + 2], dib[kHeader + i * 4 + 1], dib[kHeader + i * 4]};
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  // PNG wants the top row first. The pointers are listed in that order, which turns the bottom-up
  // rows over without copying them.
  for (int y = 0; y < h; ++y) rows[size_t(y)] = const_cast<png_bytep>(Row(dib, y, h, stride));
  // libpng reports its errors by longjmp: nothing with a destructor may be
  // made between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The DIB's colour table becomes the PNG palette, so the pixel bytes go out unchanged as
  // indexes.
  png_set_PLTE(png, info, colours.data(), 256);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f.release()) == 0;
}

void Harness::failNextGetDC() { user::System().dcs.FailNext(); }

}  // namespace w16::testing
