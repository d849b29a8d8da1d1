/*
 * Runs the kit's readers and writers in memory and supplies the pictures their results are checked
 * against. A file goes through Decode or Inspect, which share one routine and differ only in
 * whether the reader is handed an allocator. ToPicture turns the resulting DIB into top-first
 * colours, and MaxDifference compares them. Pattern and MakeDib draw on the same index and palette
 * formulas, so given PatternPalette's entries a built DIB and a built picture agree pixel by
 * pixel.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace imagekit::test {

namespace {
Decoded Run(ReadFn read, const Bytes& file, const Limits& limits, bool decode) {
  Decoded d;
  MemorySource src(file);
  // The reader writes straight into d.dib, so the pointer it gets is good only until the allocator
  // is called again.
  DibAllocator alloc = [&](size_t n) -> uint8_t* {
    ++d.allocations;
    d.dib.assign(n, 0xCD);  // not zeroed, as a global block need not be
    return d.dib.data();
  };
  d.status = read(src, limits, decode ? &alloc : nullptr, d.format);
  return d;
}
}  // namespace

Decoded Decode(ReadFn read, const Bytes& file, const Limits& limits) {
  return Run(read, file, limits, true);
}
Decoded Inspect(ReadFn read, const Bytes& file, const Limits& limits) {
  return Run(read, file, limits, false);
}

std::vector<uint32_t> PatternPalette(uint32_t colors, bool grey) {
  std::vector<uint32_t> p(colors);
  for (uint32_t i = 0; i < colors; ++i) {
    if (grey) {
      // Spreads the entries evenly over 0 to 255: 16 colours step by 17, 100 colours start 0, 2,
      // 5. A single entry would divide by zero, hence the test.
      uint32_t v = colors > 1 ? i * 255 / (colors - 1) : 0;
      p[i] = v << 16 | v << 8 | v;
    } else {
      // The odd multipliers give 256 distinct values per channel, so no two of the first 256
      // entries are alike and a wrong index shows as a wrong colour. An entry depends on i alone,
      // not on the palette's size. The blue term wraps below zero from i = 20, where the mask
      // leaves 251.
      p[i] = ((i * 37 + 11) & 0xFF) << 16 | ((i * 91 + 3) & 0xFF) << 8 | ((255 - i * 13) & 0xFF);
    }
  }
  return p;
}

uint32_t PatternIndex(uint32_t x, uint32_t y, uint32_t colors) {
  // The divisor must not be zero; Pattern checks for that before it calls.
  return (x * 3 + y * 7 + x * y) % colors;
}

Picture Pattern(uint32_t width, uint32_t height, uint32_t colors) {
  Picture p{width, height, std::vector<uint32_t>(size_t(width) * height)};
  auto pal = PatternPalette(colors);
  // The ramp divides by width - 1 so that the last column reaches 255; the max keeps a picture one
  // pixel wide or high from dividing by zero.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      p.rgb[size_t(y) * width + x] = colors ? pal[PatternIndex(x, y, colors)]
                                            : ((x * 255 / std::max(1u, width - 1)) << 16) |
                                                  ((y * 255 / std::max(1u, height - 1)) << 8) |
                                                  ((x * 7 + y * 13) & 0xFF);
  return p;
}

Bytes MakeDib(uint32_t width, uint32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
              bool topDown) {
  DibFormat f;
  f.width = width;
  f.height = height;
  f.bitCount = bits;
  // The count is set only for a table shorter than the depth allows: 17 colours at 8 bits store
  // 17, 256 leave the default.
  if (bits <= 8 && palette.size() < (1u << bits)) f.colorsUsed = uint32_t(palette.size());
  Bytes dib(size_t(f.TotalSize()), 0);
  auto h = f.InfoHeader();
  // A negative height marks a DIB whose top row comes first.
  if (topDown) PutLe32(&h[8], uint32_t(-int32_t(height)));
  std::copy(h.begin(), h.end(), dib.begin());
  uint8_t* table = dib.data() + 40;
  for (size_t i = 0; bits <= 8 && i < palette.size(); ++i) {
    table[4 * i] = uint8_t(palette[i]);
    table[4 * i + 1] = uint8_t(palette[i] >> 8);
    table[4 * i + 2] = uint8_t(palette[i] >> 16);
  }
  uint8_t* pixels = table + f.TableEntries() * 4;
  Picture pic = Pattern(width, height, bits <= 8 ? uint32_t(palette.size()) : 0);
  for (uint32_t y = 0; y < height; ++y) {
    // Without topDown the picture's top row is stored last: for height 6, y = 0 lands in stored
    // row 5.
    uint8_t* row = pixels + size_t(topDown ? y : height - 1 - y) * f.RowBytes();
    for (uint32_t x = 0; x < width; ++x) {
      if (bits == 24) {
        uint32_t c = pic.at(x, y);
        row[3 * x] = uint8_t(c), row[3 * x + 1] = uint8_t(c >> 8),
                row[3 * x + 2] = uint8_t(c >> 16);
      } else {
        // The 4-bit and 1-bit branches OR into the row, which works because the block starts
        // zeroed. The leftmost pixel takes the highest bits.
        uint8_t v = uint8_t(PatternIndex(x, y, uint32_t(palette.size())));
        if (bits == 8)
          row[x] = v;
        else if (bits == 4)
          row[x / 2] |= uint8_t((x & 1) ? v : v << 4);
        else
          row[x / 8] |= uint8_t(v << (7 - x % 8));
      }
    }
  }
  return dib;
}

Picture ToPicture(const Bytes& dib) {
  DibView v;
  Picture p;
  // A block that does not parse gives a 0 by 0 picture, which MaxDifference reports as 256 against
  // a real one.
  if (v.Parse(dib) != WriteStatus::Ok) return p;
  p.width = v.width();
  p.height = v.height();
  p.rgb.resize(size_t(p.width) * p.height);
  for (uint32_t y = 0; y < p.height; ++y) {
    const uint8_t* row = v.Row(y);
    for (uint32_t x = 0; x < p.width; ++x) {
      std::array<uint8_t, 4> c;
      if (v.bitCount() == 24)
        c = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
      else
        c = v.Color(DibView::Index(row, x, v.bitCount()));
      p.rgb[size_t(y) * p.width + x] = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
    }
  }
  return p;
}

int MaxDifference(const Picture& a, const Picture& b) {
  // Channels differ by 255 at most, so 256 exceeds any tolerance a test would allow.
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    for (int s = 0; s < 24; s += 8)
      worst = std::max(worst, std::abs(int((a.rgb[i] >> s) & 0xFF) - int((b.rgb[i] >> s) & 0xFF)));
  return worst;
}

Bytes Encode(const char* type, uint16_t flags, const Bytes& dib, WriteStatus* status) {
  MemorySink sink;
  WriteStatus s = WriteDib(type, flags, dib, sink);
  if (status) *status = s;
  return s == WriteStatus::Ok ? sink.bytes() : Bytes{};
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Stream buffer iterators pass bytes through unchanged, where formatted reading would skip white
  // space.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::string TempDir() {
  // The test info is null outside a running test, so call this only from within one.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() /
             ("imagekit-" + std::to_string(::getpid()) + "-" + name);
  // Clears what an earlier process with the same number may have left.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  // Reads to the end even when no output is wanted, so the command is not cut off by a closed
  // pipe.
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    if (output) output->append(buf, n);
  int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool HaveTool(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null") == 0;
}

}  // namespace imagekit::test
