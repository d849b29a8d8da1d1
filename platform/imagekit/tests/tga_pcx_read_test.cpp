// Reading TGA files of every type and depth, and PCX files.
#include "test_util.h"

#include <gtest/gtest.h>

namespace imagekit::test {
namespace {

// The choices that Tga turns into a file. The map fields matter only for the colour-mapped types 1
// and 9, and there the map must hold the 200 entries that the pixels draw on.
struct TgaSpec {
  uint8_t type = 2;
  uint8_t depth = 24;
  uint8_t mapBits = 24;
  uint16_t mapFirst = 0, mapLength = 0;
  bool topDown = false, rightToLeft = false;
  uint32_t width = 11, height = 6;
};

void PutColor(Bytes& out, uint32_t rgb, uint8_t bits) {
  uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
  if (bits == 15 || bits == 16) {
    // Packs five bits a channel, red highest, and stores the low byte first. For 0x0B03FF the
    // channels become 1, 0 and 31, giving 0x041F, or 0x841F at 16 bits, where the attribute bit is
    // set as well.
    uint32_t v =
        (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | (b >> 3) | (bits == 16 ? 0x8000 : 0);
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
  } else {
    out.push_back(b), out.push_back(g), out.push_back(r);
    // The fourth byte is an attribute, not colour; the expected picture ignores it.
    if (bits == 32) out.push_back(0x80);
  }
}

// The file and the picture it should give.
std::pair<Bytes, Picture> Tga(const TgaSpec& s) {
  // The low three bits tell the kind (1 mapped, 2 true colour, 3 grey) and bit 3 marks run-length
  // coding, so type 9 is a coded type 1 and type 11 a coded type 3.
  const uint8_t base = s.type & 7;
  const uint32_t colors = base == 1 ? 200 : base == 3 ? 256 : 0;
  Picture want = Pattern(s.width, s.height, base == 1 ? colors : 0);
  // Entries without grey depend only on their index, so this table agrees with the one Pattern
  // used however long the map is.
  auto pal = PatternPalette(s.mapFirst + s.mapLength);
  Bytes f(18, 0);
  f[0] = 3;  // an identification field to skip
  f[1] = base == 1 ? 1 : 0;
  f[2] = s.type;
  PutLe16(&f[3], s.mapFirst), PutLe16(&f[5], s.mapLength);
  // The map's entry size stays zero in files without a map.
  f[7] = base == 1 ? s.mapBits : 0;
  PutLe16(&f[12], s.width), PutLe16(&f[14], s.height);
  f[16] = s.depth;
  // Bit 0x20 puts the first row at the top, bit 0x10 puts the first pixel at the right.
  f[17] = uint8_t((s.topDown ? 0x20 : 0) | (s.rightToLeft ? 0x10 : 0));
  f.insert(f.end(), {'i', 'd', '!'});
  for (uint32_t i = s.mapFirst; base == 1 && i < uint32_t(s.mapFirst + s.mapLength); ++i)
    PutColor(f, pal[i], s.mapBits);
  // The pixels in file order, one vector a pixel.
  std::vector<Bytes> pixels;
  // r and c count in file order while x and y are the place in the picture. With width 11 and
  // right-to-left order, c = 0 is x = 10.
  for (uint32_t r = 0; r < s.height; ++r) {
    uint32_t y = s.topDown ? r : s.height - 1 - r;
    for (uint32_t c = 0; c < s.width; ++c) {
      uint32_t x = s.rightToLeft ? s.width - 1 - c : c;
      Bytes p;
      if (base == 1) {
        p.push_back(uint8_t(PatternIndex(x, y, colors)));
      } else if (base == 3) {
        uint8_t v = uint8_t(PatternIndex(x, y, colors));
        // The picture started as a colour ramp for this kind, so each grey pixel replaces its
        // expected value here.
        want.rgb[size_t(y) * s.width + x] = v * 0x010101u;
        p.push_back(v);
        // The second byte of 16-bit grey is an attribute; the expected grey comes from the first
        // byte alone.
        if (s.depth == 16) p.push_back(0xFF);
      } else {
        PutColor(p, want.at(x, y), s.depth);
      }
      // Runs: make every third pixel repeat the one before.
      if (c % 3 == 2 && base != 2) {
        // Column 2 is the earliest to repeat, so there is always a pixel before it. The expected
        // picture must change too, at the place the copy lands. True colour is left out and keeps
        // its plain ramp.
        p = pixels.back();
        if (base == 1)
          want.rgb[size_t(y) * s.width + x] = pal[p[0]];
        else
          want.rgb[size_t(y) * s.width + x] = p[0] * 0x010101u;
      }
      pixels.push_back(p);
    }
  }
  if (!(s.type & 8)) {
    for (auto& p : pixels) f.insert(f.end(), p.begin(), p.end());
  } else {
    // Packets span rows on purpose.
    for (size_t i = 0; i < pixels.size();) {
      // A packet's count byte holds the length less one in seven bits, so 128 pixels is the limit:
      // a run of 2 starts with 0x81, a run of 128 with 0xFF.
      size_t run = 1;
      while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
      if (run > 1) {
        f.push_back(uint8_t(0x80 | (run - 1)));
        f.insert(f.end(), pixels[i].begin(), pixels[i].end());
        i += run;
      } else {
        // A literal packet stops before a pixel that equals its successor, leaving that pair to a
        // run. Pixels A B C C become 0x01 A B, then 0x81 C.
        size_t n = 1;
        while (i + n < pixels.size() && n < 128 &&
               !(i + n + 1 < pixels.size() && pixels[i + n] == pixels[i + n + 1]))
          ++n;
        f.push_back(uint8_t(n - 1));
        for (size_t k = 0; k < n; ++k)
          f.insert(f.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += n;
      }
    }
  }
  return {f, want};
}

TEST(TgaRead, EveryTypeDepthAndOriginGivesThePicture) {
  struct Case {
    uint8_t type, depth, mapBits;
    bool topDown, rightToLeft;
    uint16_t outBits;
    int tolerance;
  };
  // Five-bit channels are truncated when written: up to 7 off.
  const Case cases[] = {
      {1, 8, 24, false, false, 8, 0},  {1, 8, 32, true, false, 8, 0},
      {1, 8, 16, false, false, 8, 7},  {1, 8, 15, true, true, 8, 7},
      {9, 8, 24, false, false, 8, 0},  {9, 8, 32, true, false, 8, 0},
      {2, 24, 0, false, false, 24, 0}, {2, 24, 0, true, false, 24, 0},
      {2, 32, 0, false, true, 24, 0},  {2, 16, 0, true, false, 24, 7},
      {2, 15, 0, false, false, 24, 7}, {10, 24, 0, false, false, 24, 0},
      {10, 32, 0, true, false, 24, 0}, {10, 16, 0, false, false, 24, 7},
      {10, 15, 0, true, true, 24, 7},  {3, 8, 0, false, false, 8, 0},
      {3, 8, 0, true, false, 8, 0},    {3, 16, 0, false, false, 8, 0},
      {11, 8, 0, false, false, 8, 0},  {11, 8, 0, true, true, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "type " << int(c.type) << " depth " << int(c.depth) << " map " << int(c.mapBits)
                 << (c.topDown ? " top" : " bottom") << (c.rightToLeft ? " right-to-left" : ""));
    TgaSpec s;
    s.type = c.type, s.depth = c.depth, s.mapBits = c.mapBits, s.topDown = c.topDown,
    s.rightToLeft = c.rightToLeft;
    // Tga draws mapped pixels from 200 colours, so the map has to hold that many.
    if ((c.type & 7) == 1) s.mapFirst = 0, s.mapLength = 200;
    auto [file, want] = Tga(s);
    Decoded d = Decode(&ReadTga, file);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(d.format.bitCount, c.outBits);
    // Zero means the full table for the depth, which is what grey files should give: 256 entries
    // at 8 bits.
    EXPECT_EQ(d.format.colorsUsed, (c.type & 7) == 1 ? 200u : 0u);
    EXPECT_LE(MaxDifference(ToPicture(d.dib), want), c.tolerance);
  }
}

TEST(TgaRead, BrokenFilesGiveTheirStatus) {
  TgaSpec mapped;
  mapped.type = 1, mapped.depth = 8, mapped.mapLength = 200;
  Bytes good = Tga(mapped).first;
  // Header and identification take 21 bytes; of the map's 600 bytes only 100 remain.
  Bytes mapPastEnd = Bytes(good.begin(), good.begin() + 18 + 3 + 100);
  // The file ends with its 66 one-byte indices, so this loses the last five pixels.
  Bytes pixelsShort = Bytes(good.begin(), good.end() - 5);
  TgaSpec rle = mapped;
  rle.type = 9;
  Bytes rleShort = Tga(rle).first;
  rleShort.resize(rleShort.size() - 3);
  Bytes noImage = good;
  noImage[2] = 0;
  Bytes mapTooLong = good;
  // Both numbers are legal alone; the map would end at entry 300.
  PutLe16(&mapTooLong[3], 100);  // first entry 100 and 200 entries
  Bytes zeroWidth = good;
  ASSERT_GE(zeroWidth.size(), 14u);
  PutLe16(&zeroWidth[12], 0);
  Bytes depth4 = good;
  depth4[16] = 4;
  const std::pair<const char*, std::pair<Bytes, ReadStatus>> cases[] = {
      {"colour map past the end", {mapPastEnd, ReadStatus::Corrupt}},
      {"pixels cut short", {pixelsShort, ReadStatus::Corrupt}},
      {"RLE cut short", {rleShort, ReadStatus::Corrupt}},
      {"no image type", {noImage, ReadStatus::NotRecognised}},
      {"map beyond 256 entries", {mapTooLong, ReadStatus::Unsupported}},
      {"zero width", {zeroWidth, ReadStatus::Corrupt}},
      {"4-bit indices", {depth4, ReadStatus::Unsupported}},
      {"empty", {Bytes{}, ReadStatus::NotRecognised}},
      {"one byte", {Bytes{0}, ReadStatus::NotRecognised}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Decode(&ReadTga, c.first).status, c.second);
  }
}

TEST(PcxRead, KitFilesOfEveryDepthReadBackExactly) {
  struct Case {
    uint16_t bits;
    uint32_t colors;
  };
  // Widths 1, 7 and 33 end inside a byte at 1 bit a pixel, and 8 fills one exactly.
  for (const Case c : {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{24, 0}}) {
    SCOPED_TRACE(c.bits);
    for (uint32_t w : {1u, 7u, 8u, 33u}) {
      Bytes dib = MakeDib(w, 5, c.bits, PatternPalette(c.colors));
      // The test compares whole DIBs, header included, so the resolution must survive the trip
      // through PCX's whole dots per inch; 72 dpi comes back as 2835 pixels a metre.
      PutLe32(&dib[24], 2835), PutLe32(&dib[28], 2835);  // 72 dpi
      WriteStatus ws;
      Bytes file = Encode("PCX", 0, dib, &ws);
      ASSERT_EQ(ws, WriteStatus::Ok);
      EXPECT_EQ(file[1], 5);
      Decoded d = Decode(&ReadPcx, file);
      ASSERT_EQ(d.status, ReadStatus::Ok);
      EXPECT_EQ(d.dib, dib) << "width " << w;
    }
  }
}

TEST(PcxRead, BrokenFilesGiveTheirStatus) {
  Bytes good = Encode("PCX", 0, MakeDib(20, 4, 8, PatternPalette(256)));
  Bytes lineTooSmall = good;
  // Offset 66 holds the bytes of one line; 20 pixels of 8 bits need 20.
  PutLe16(&lineTooSmall[66], 10);
  // The 256-colour palette closes the file: one mark byte and 768 bytes of colours.
  Bytes noPalette(good.begin(), good.end() - 769);
  Bytes badMark = good;
  badMark[good.size() - 769] = 0;
  // The header takes 128 bytes, so only 12 bytes of coded pixels remain.
  Bytes cut(good.begin(), good.begin() + 140);
  Bytes inverted = good;
  // Sets xmax to 0 and xmin to 5, which would make the width negative.
  PutLe16(&inverted[8], 0), PutLe16(&inverted[4], 5);
  Bytes planes2 = good;
  planes2[65] = 2;
  // The single byte 0x0A is PCX's correct first byte, so that case shows that the mark alone does
  // not make a file recognised.
  const std::pair<const char*, std::pair<Bytes, ReadStatus>> cases[] = {
      {"line size too small", {lineTooSmall, ReadStatus::Corrupt}},
      {"8-bit without palette", {noPalette, ReadStatus::Corrupt}},
      {"palette mark missing", {badMark, ReadStatus::Corrupt}},
      {"data cut short", {cut, ReadStatus::Corrupt}},
      {"xmax below xmin", {inverted, ReadStatus::Corrupt}},
      {"two 8-bit planes", {planes2, ReadStatus::Unsupported}},
      {"empty", {Bytes{}, ReadStatus::NotRecognised}},
      {"one byte", {Bytes{0x0A}, ReadStatus::NotRecognised}},
      {"not PCX", {Bytes{'G', 'I', 'F', '8'}, ReadStatus::NotRecognised}},
  };
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Decode(&ReadPcx, c.first).status, c.second);
  }
}

}  // namespace
}  // namespace imagekit::test
