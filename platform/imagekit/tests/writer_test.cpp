// The writers: request checks, exact round trips, EPS text and failing sinks.
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace imagekit::test {
namespace {

// Refuses the first write with an error other than a full disk, so a test can tell whether a
// writer passes on the sink's own status.
class FailingSink final : public ByteSink {
 public:
  WriteStatus Write(const void*, size_t) override { return WriteStatus::WriteFailed; }
};

TEST(WriteRequest, TypeFlagsAndDibAreCheckedInOrder) {
  const Bytes good = MakeDib(8, 4, 8, PatternPalette(256));
  // Changes a copy, so each broken DIB differs from the good one in a single field.
  auto with = [&](auto f) {
    Bytes d = good;
    f(d);
    return d;
  };
  struct Case {
    const char* name;
    const char* type;
    uint16_t flags;
    Bytes dib;
    WriteStatus want;
  };
  // Cases with two faults fix the order: JPG with flag 1 must report the type. The last three DIBs
  // are well formed but of a kind the writers do not take, so they expect BadOption rather than
  // BadDib. The offsets patched are those of the info header: 4 width, 8 height, 12 planes, 14 bit
  // count, 16 compression, 32 colours used.
  const Case cases[] = {
      {"BMP", "BMP", 0, good, WriteStatus::Ok},
      {"type without case", "tif", kWriteCompress | kWriteReplace, good, WriteStatus::Ok},
      {"PCX", "Pcx", kWriteReplace, good, WriteStatus::Ok},
      {"EPS", "eps", 0, good, WriteStatus::Ok},
      {"unknown type", "GIF", 0, good, WriteStatus::BadType},
      {"empty type", "", 0, good, WriteStatus::BadType},
      {"type before flags", "JPG", 1, good, WriteStatus::BadType},
      {"unknown flag", "BMP", 1, good, WriteStatus::BadOption},
      {"high flag", "BMP", 0x8000, good, WriteStatus::BadOption},
      {"no DIB", "BMP", 0, Bytes{}, WriteStatus::BadDib},
      {"header only", "BMP", 0, Bytes(good.begin(), good.begin() + 40), WriteStatus::BadDib},
      {"rows cut short", "BMP", 0, Bytes(good.begin(), good.end() - 1), WriteStatus::BadDib},
      {"core header", "BMP", 0, with([](Bytes& d) { PutLe32(&d[0], 12); }), WriteStatus::BadDib},
      {"zero width", "BMP", 0, with([](Bytes& d) { PutLe32(&d[4], 0); }), WriteStatus::BadDib},
      {"zero height", "BMP", 0, with([](Bytes& d) { PutLe32(&d[8], 0); }), WriteStatus::BadDib},
      {"two planes", "BMP", 0, with([](Bytes& d) { PutLe16(&d[12], 2); }), WriteStatus::BadDib},
      {"colours used beyond the bit count", "BMP", 0, with([](Bytes& d) { PutLe32(&d[32], 257); }),
       WriteStatus::BadDib},
      {"compressed", "BMP", 0, with([](Bytes& d) { PutLe32(&d[16], 1); }), WriteStatus::BadOption},
      {"16 bits", "TIF", 0, with([](Bytes& d) { PutLe16(&d[14], 16); }), WriteStatus::BadOption},
      {"2 bits", "PCX", 0, with([](Bytes& d) { PutLe16(&d[14], 2); }), WriteStatus::BadOption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySink sink;
    EXPECT_EQ(WriteDib(c.type, c.flags, c.dib, sink), c.want);
  }
}

TEST(WriteRequest, SinkFailuresAreReportedAndTheDibIsLeftAsItWas) {
  // 64 by 64 at 24 bits is 12288 bytes of pixels, far more than the 100 the limited sink takes.
  const Bytes dib = MakeDib(64, 64, 24, {});
  const Bytes before = dib;
  for (const char* type : {"BMP", "TIF", "PCX", "EPS"}) {
    SCOPED_TRACE(type);
    MemorySink full(100);
    EXPECT_EQ(WriteDib(type, 0, dib, full), WriteStatus::DiskFull);
    FailingSink failing;
    EXPECT_EQ(WriteDib(type, 0, dib, failing), WriteStatus::WriteFailed);
  }
  EXPECT_EQ(dib, before);
}

struct DibCase {
  uint16_t bits;
  uint32_t colors;
};
// The pairs {4, 5} and {8, 17} have short tables, so the colour count in the header is in use; the
// others have a full table or none.
const DibCase kDibs[] = {{1, 2}, {4, 16}, {4, 5}, {8, 256}, {8, 17}, {24, 0}};

TEST(BmpWrite, RoundTripsExactlyAtEveryDepthAndWidth) {
  // Widths 31, 32 and 33 lie around a row boundary: at 1 bit they take 4, 4 and 8 bytes a row.
  // Width 1 at 24 bits has one byte of padding.
  for (const DibCase c : kDibs)
    for (uint32_t w : {1u, 3u, 31u, 32u, 33u}) {
      SCOPED_TRACE(testing::Message()
                   << c.bits << " bits, " << c.colors << " colours, width " << w);
      Bytes dib = MakeDib(w, 6, c.bits, PatternPalette(c.colors));
      // The two resolutions differ, so swapping them would show.
      PutLe32(&dib[24], 3780), PutLe32(&dib[28], 2000);
      Bytes file = Encode("BMP", 0, dib);
      // A BMP is a 14-byte file header followed by the DIB; the header's size field at offset 2
      // must count both.
      ASSERT_EQ(file.size(), 14 + dib.size());
      EXPECT_EQ(Le32(&file[2]), file.size());
      Decoded d = Decode(&ReadBmp, file);
      ASSERT_EQ(d.status, ReadStatus::Ok);
      EXPECT_EQ(d.dib, dib);
    }
}

TEST(BmpWrite, TopDownAndLongHeaderDibsAreWrittenBottomUpWithAnInfoHeader) {
  Bytes topDown = MakeDib(9, 5, 8, PatternPalette(256), true);
  Decoded d = Decode(&ReadBmp, Encode("BMP", 0, topDown));
  ASSERT_EQ(d.status, ReadStatus::Ok);
  // The same pattern built bottom-up is the expected result, so both the row order and the header
  // have to be converted.
  EXPECT_EQ(d.dib, MakeDib(9, 5, 8, PatternPalette(256)));
  // Offset 22 is the height, 8 bytes into the header after the 14-byte file header. The encoded
  // bytes live until the end of the statement, so reading through the pointer is valid.
  EXPECT_EQ(int32_t(Le32(&Encode("BMP", 0, topDown)[22])), 5);
}

TEST(PcxWrite, OneBitKeepsItsTableAndFourBitUsesFourPlanes) {
  // Neither colour is black or white, so a writer that assumed those would lose the table.
  Bytes mono = MakeDib(17, 3, 1, {0x102030, 0xF0E0D0});
  Bytes file = Encode("PCX", 0, mono);
  EXPECT_EQ(file[65], 1);
  Decoded d = Decode(&ReadPcx, file);
  ASSERT_EQ(d.status, ReadStatus::Ok);
  EXPECT_EQ(d.dib, mono);
  Bytes four = Encode("PCX", 0, MakeDib(17, 3, 4, PatternPalette(16)));
  // Byte 3 is the bits a pixel in one plane and byte 65 the number of planes: 1 times 4 makes the
  // 16 colours.
  EXPECT_EQ(four[3], 1);
  EXPECT_EQ(four[65], 4);
  // PCX wants an even line size; 17 pixels of 1 bit need 3 bytes, so one is added.
  EXPECT_EQ(Le16(&four[66]) % 2, 0);
}

TEST(PcxWrite, LongRunsAndHighLiteralsSurviveRle) {
  // A row of one value (runs of 63 and a rest) and literal bytes of 0xC0 and above.
  DibFormat f;
  f.width = 200, f.height = 2, f.bitCount = 8;
  Bytes dib(size_t(f.TotalSize()), 0);
  auto h = f.InfoHeader();
  std::copy(h.begin(), h.end(), dib.begin());
  // Only blue is set, which is enough to make the 256 entries differ.
  for (uint32_t i = 0; i < 256; ++i) dib[40 + 4 * i] = uint8_t(i);
  uint8_t* px = &dib[40 + 1024];
  // PCX counts runs in six bits, so 200 equal bytes take three runs of 63 and one of 11.
  std::fill(px, px + 200, 0xC7);
  // Runs through 0xC0 to 0xFF without equal neighbours. A byte with both top bits set would be
  // read as a count, so each of these must be written as a run of one.
  for (uint32_t x = 0; x < 200; ++x) px[f.RowBytes() + x] = uint8_t(0xC0 + x % 64);
  Decoded d = Decode(&ReadPcx, Encode("PCX", 0, dib));
  ASSERT_EQ(d.status, ReadStatus::Ok);
  EXPECT_EQ(d.dib, dib);
}

// The bounding box is in points, 72 to the inch. 5669 pixels a metre are 144 dpi, so 10 by 4
// pixels give 5 by 2; a resolution of 0 is expected to count as 72 dpi.
TEST(EpsWrite, HeaderBoundingBoxOperatorAndHexData) {
  struct Case {
    const char* name;
    Bytes dib;
    int32_t ppm;
    const char* bbox;
    const char* op;
    size_t hexBytes;  // image data bytes
  };
  // The data size shows the form expected: 10 pixels of 1 bit take 2 bytes a row and grey takes
  // 10, while a colour table is resolved to RGB and takes 30, like a 24-bit picture.
  const Case cases[] = {
      {"1-bit at 72 dpi", MakeDib(10, 4, 1, {0, 0xFFFFFF}), 0, "%%BoundingBox: 0 0 10 4",
       "pop}\nimage\n", 2 * 4},
      {"grey table", MakeDib(10, 4, 8, PatternPalette(256, true)), 0, "%%BoundingBox: 0 0 10 4",
       "pop}\nimage\n", 10 * 4},
      {"colour table", MakeDib(10, 4, 4, PatternPalette(16)), 0, "%%BoundingBox: 0 0 10 4",
       "false 3 colorimage\n", 30 * 4},
      {"RGB at 144 dpi", MakeDib(10, 4, 24, {}), 5669, "%%BoundingBox: 0 0 5 2",
       "false 3 colorimage\n", 30 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes dib = c.dib;
    PutLe32(&dib[24], uint32_t(c.ppm)), PutLe32(&dib[28], uint32_t(c.ppm));
    Bytes file = Encode("EPS", 0, dib);
    std::string text(file.begin(), file.end());
    // Searching backwards from position 0 can match only at the start of the text.
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    EXPECT_NE(text.find(std::string(c.bbox) + "\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find(c.op), std::string::npos);
    // The hex data: the lines of only hex digits between the operator and grestore.
    size_t start = text.find(c.op) + std::string(c.op).size(), end = text.find("grestore");
    size_t digits = 0;
    for (size_t i = start; i < end; ++i) {
      if (text[i] == '\n') continue;
      // The cast is needed because isxdigit is undefined for negative values, which a plain char
      // may hold.
      ASSERT_TRUE(isxdigit(static_cast<unsigned char>(text[i]))) << i;
      ++digits;
    }
    // Each data byte is written as two hex digits; line ends were skipped above.
    EXPECT_EQ(digits, 2 * c.hexBytes);
    EXPECT_NE(text.find("showpage\n%%EOF\n"), std::string::npos);
  }
}

// Whether ImageMagick's security policy lets it read files of this coder.
bool ImageMagickMayRead(const std::string& coder) {
  std::string policy;
  // If the policy cannot be listed, reading counts as allowed and the caller goes on to try it.
  if (RunCommand("convert -list policy", &policy) != 0) return true;
  // A policy entry lists its rights before its pattern.
  for (size_t at = policy.find("pattern: " + coder); at != std::string::npos;
       at = policy.find("pattern: " + coder, at + 1)) {
    // 9 is the length of "pattern: ". White space or the end of the text must follow the name, so
    // a search for EPS does not stop at a longer name such as EPSF.
    const size_t end = at + 9 + coder.size();
    if (end < policy.size() && !isspace(static_cast<unsigned char>(policy[end]))) continue;
    // The nearest rights before the pattern belong to the same entry; 8 is the length of "rights:
    // ". Only None forbids reading here, and one such entry is enough.
    const size_t rights = policy.rfind("rights: ", at);
    if (rights != std::string::npos && policy.compare(rights + 8, 4, "None") == 0) return false;
  }
  return true;
}

Picture FlippedVertically(const Picture& p) {
  Picture out = p;
  // Rows are read from p and written to the copy, so no row is overwritten before it has been
  // used.
  for (uint32_t y = 0; y < p.height; ++y)
    std::copy_n(&p.rgb[size_t(p.height - 1 - y) * p.width], p.width, &out.rgb[size_t(y) * p.width]);
  return out;
}

// Where ImageMagick exists, it reads what the writers make.
TEST(WriterInterop, ImageMagickIdentifiesTheFiles) {
  std::string version;
  // Another program may be called identify, so its version text has to name ImageMagick as well.
  if (!HaveTool("identify") || RunCommand("identify -version", &version) != 0 ||
      version.find("ImageMagick") == std::string::npos)
    GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = TempDir();
  Bytes dib = MakeDib(37, 21, 8, PatternPalette(256));
  for (const char* type : {"BMP", "TIF", "PCX", "EPS"}) {
    // ImageMagick reads EPS through Ghostscript, and many installations
    // forbid PostScript in its security policy.
    if (std::string(type) == "EPS" && (!HaveTool("gs") || !ImageMagickMayRead("EPS"))) continue;
    SCOPED_TRACE(type);
    std::string path = dir + "/a." + type;
    ASSERT_TRUE(WriteFileBytes(path, Encode(type, 0, dib)));
    std::string out;
    ASSERT_EQ(RunCommand("identify -format '%w %h' " + path, &out), 0);
    // The format string has no line end, so the output must match exactly.
    EXPECT_EQ(out, "37 21");
  }
}

// Where ImageMagick exists, the files it makes from ours read back with the
// same pixels (within a tolerance for JPEG).
TEST(WriterInterop, FilesImageMagickConvertsReadBack) {
  std::string version;
  if (!HaveTool("identify") || RunCommand("identify -version", &version) != 0 ||
      version.find("ImageMagick") == std::string::npos)
    GTEST_SKIP() << "ImageMagick is not installed";
  const std::string dir = TempDir();
  Bytes dib = MakeDib(40, 30, 24, {});
  ASSERT_TRUE(WriteFileBytes(dir + "/src.bmp", Encode("BMP", 0, dib)));
  const Picture want = ToPicture(dib);
  // The number is the largest channel difference allowed: none for the lossless formats, 48 for
  // JPEG.
  const std::pair<const char*, int> formats[] = {{"png", 0}, {"tga", 0}, {"pcx", 0},
                                                 {"bmp", 0}, {"jpg", 48}};
  for (const auto& [ext, tolerance] : formats) {
    SCOPED_TRACE(ext);
    std::string out = dir + "/out." + ext;
    ASSERT_EQ(RunCommand("convert " + dir + "/src.bmp " + out), 0);
    Decoded d = Decode(FindReader(ext)->read, ReadFileBytes(out));
    ASSERT_EQ(d.status, ReadStatus::Ok);
    Picture got = ToPicture(d.dib);
    // ImageMagick 6 writes its TGA rows top first while the descriptor says
    // bottom first; our reader follows the descriptor, so such a file reads
    // upside down. The orientation itself is tested on hand-made files.
    if (std::string(ext) == "tga" && MaxDifference(got, want) > tolerance) got = FlippedVertically(got);
    EXPECT_LE(MaxDifference(got, want), tolerance);
  }
  // GIF holds 256 colours: convert an 8-bit picture.
  Bytes indexed = MakeDib(40, 30, 8, PatternPalette(200));
  // 200 colours fit into a GIF table, so no colours need merging and an exact match can be asked
  // for.
  ASSERT_TRUE(WriteFileBytes(dir + "/src8.bmp", Encode("BMP", 0, indexed)));
  ASSERT_EQ(RunCommand("convert " + dir + "/src8.bmp " + dir + "/out.gif"), 0);
  Decoded g = Decode(&ReadGif, ReadFileBytes(dir + "/out.gif"));
  ASSERT_EQ(g.status, ReadStatus::Ok);
  // Compares colours rather than DIBs, because the converter is free to order the GIF's table
  // differently.
  EXPECT_EQ(MaxDifference(ToPicture(g.dib), ToPicture(indexed)), 0);
}

}  // namespace
}  // namespace imagekit::test
