/*
 * Tests PdfWriter by its output bytes, which are mostly collected in a vector. The qpdf program
 * judges the syntax of a document and PdfReader its contents, while TestImage and Page build the
 * input. Further tests cover refused pages, calls out of order, a sink that fails and the number
 * format. qpdf has to be installed, since QpdfProblems reports a run without its success message
 * as a problem.
 */
#include "pdf_writer.h"
#include "pdf_reader.h"

#include <w16/testing.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using w16::printers::PdfImage;
using w16::printers::PdfNumber;
using w16::printers::PdfPage;
using w16::printers::PdfWriter;
using w16::printers::testing::Inflate;
using w16::printers::testing::PdfReader;

// An image whose every pixel is distinct enough to show a misplaced row.
struct TestImage {
  int width, height;
  size_t stride;
  std::vector<uint8_t> pixels;
  // pad adds bytes after the pixels of each row: 25 pixels with a pad of 5 give a stride of 80, of
  // which 75 are picture.
  TestImage(int w, int h, size_t pad = 0) : width(w), height(h), stride(size_t(w) * 3 + pad) {
    pixels.assign(stride * size_t(h), 0xEE);  // padding bytes that must not be written
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &pixels[size_t(y) * stride + size_t(x) * 3];
        // Red steps by 7 a column and by 1 a row, green by 5 a row, and blue mixes both, so
        // shifted rows or swapped channels change the bytes.
        p[0] = uint8_t(x * 7 + y);
        p[1] = uint8_t(y * 5);
        p[2] = uint8_t((x ^ y) & 0xFF);
      }
  }
  PdfImage view() const { return PdfImage{width, height, stride, pixels.data()}; }
  // The rows without their padding, which is what the image stream has to inflate to: for 25 by 50
  // pixels, 3750 of the 4000 bytes.
  std::vector<uint8_t> packed() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
      out.insert(out.end(), pixels.begin() + long(size_t(y) * stride),
                 pixels.begin() + long(size_t(y) * stride + size_t(width) * 3));
    return out;
  }
};

// The arguments are the sheet size, the image, its offset from the sheet's top left corner and the
// size it is drawn at, in points apart from the image.
PdfPage Page(double w, double h, const TestImage& img, double x, double y, double iw, double ih) {
  PdfPage p;
  p.widthPt = w;
  p.heightPt = h;
  p.image = img.view();
  p.xPt = x;
  p.yPt = y;
  p.imageWidthPt = iw;
  p.imageHeightPt = ih;
  return p;
}

// Runs qpdf on the bytes; empty when it finds nothing wrong.
std::string QpdfProblems(const std::vector<uint8_t>& bytes, int* pages = nullptr) {
  w16::testing::TempDir dir;
  std::string path = dir.path() + "/out.pdf";
  w16::testing::WriteHostFile(path, std::string(bytes.begin(), bytes.end()));
  std::string log = dir.path() + "/qpdf.txt";
  // Standard error goes to the log too, so a shell message about a missing qpdf comes back as the
  // problem text.
  int rc = std::system(("qpdf --check '" + path + "' > '" + log + "' 2>&1").c_str());
  std::string out = w16::testing::ReadHostFile(log);
  if (pages) {
    std::string n = dir.path() + "/n.txt";
    std::system(("qpdf --show-npages '" + path + "' > '" + n + "' 2>&1").c_str());
    *pages = std::atoi(w16::testing::ReadHostFile(n).c_str());
  }
  // Both the exit code and the success sentence are required, so a run that checked nothing does
  // not pass.
  if (rc != 0 || out.find("No syntax or stream encoding errors found") == std::string::npos)
    return out.empty() ? "qpdf did not run" : out;
  return "";
}

// The sample for two tests. It checks the writer's results itself and uses both a packed image and
// one with padded rows.
std::vector<uint8_t> TwoPageDocument() {
  static const TestImage a(40, 30), b(25, 50, 5);
  std::vector<uint8_t> out;
  PdfWriter w(PdfWriter::ToBuffer(out));
  EXPECT_TRUE(w.Begin("Report \x96 Caf\xE9 (draft)"));
  // Letter, the image a quarter inch in; A4 landscape at its corner.
  EXPECT_TRUE(w.AddPage(Page(612, 792, a, 18, 18, 576, 432)));
  EXPECT_TRUE(w.AddPage(Page(841.89, 595.28, b, 0, 0, 250, 500)));
  EXPECT_EQ(w.PageCount(), 2);
  EXPECT_TRUE(w.Finish());
  EXPECT_FALSE(w.Failed());
  return out;
}

TEST(PdfWriterTest, TwoPageDocumentPassesQpdfAndReadsBack) {
  std::vector<uint8_t> bytes = TwoPageDocument();
  int pages = 0;
  EXPECT_EQ(QpdfProblems(bytes, &pages), "");
  EXPECT_EQ(pages, 2);
  std::vector<uint8_t> broken = bytes;
  // The file ends in the offset, a newline and the six bytes of "%%EOF\n", so this is the offset's
  // third digit from the end. Flipping its lowest bit moves the offset by 100.
  broken[bytes.size() - 10] ^= 0x01;  // the xref offset
  EXPECT_NE(QpdfProblems(broken), "") << "the check finds faults";

  PdfReader r(bytes);
  ASSERT_TRUE(r.Parse());
  std::vector<int> kids = r.Pages();
  ASSERT_EQ(kids.size(), 2u);
  struct Expect {
    const char* mediaBox;
    TestImage image;
    const char* placement;
  } expect[] = {
      {"0 0 612 792", TestImage(40, 30), "576 0 0 432 18 342 cm"},
      {"0 0 841.89 595.28", TestImage(25, 50, 5), "250 0 0 500 0 95.28 cm"},
  };
  // PDF measures y from the bottom of the sheet, so the last number of a placement is the height
  // less the offset and the image: 792 - 18 - 432 = 342, and 595.28 - 0 - 500 = 95.28.
  for (size_t i = 0; i < 2; ++i) {
    const auto& page = r.Get(kids[i]);
    EXPECT_EQ(PdfReader::Value(page.dict, "/Type"), "/Page");
    EXPECT_EQ(PdfReader::Value(page.dict, "/MediaBox"), expect[i].mediaBox);
    const auto& content = r.Get(PdfReader::Ref(page.dict, "/Contents"));
    EXPECT_NE(content.stream.find(expect[i].placement), std::string::npos) << content.stream;
    EXPECT_NE(content.stream.find("/Im0 Do"), std::string::npos);
    size_t im = page.dict.find("/Im0 ");
    ASSERT_NE(im, std::string::npos);
    const auto& image = r.Get(std::stoi(page.dict.substr(im + 5)));
    const TestImage& src = expect[i].image;
    EXPECT_EQ(PdfReader::Value(image.dict, "/Width"), std::to_string(src.width));
    EXPECT_EQ(PdfReader::Value(image.dict, "/Height"), std::to_string(src.height));
    EXPECT_EQ(PdfReader::Value(image.dict, "/ColorSpace"), "/DeviceRGB");
    EXPECT_EQ(PdfReader::Value(image.dict, "/BitsPerComponent"), "8");
    EXPECT_EQ(PdfReader::Value(image.dict, "/Filter"), "/FlateDecode");
    // For the second page this also proves that no 0xEE padding byte reached the file.
    EXPECT_EQ(Inflate(image.stream, src.packed().size()), src.packed());
  }
  // The title in UTF-16: the en dash and e acute of Windows-1252.
  std::string info = r.Get(3).dict;
  EXPECT_NE(info.find("/Title <FEFF"
                      "005200650070006F007200740020"  // "Report "
                      "2013002000430061006600E90020"   // en dash, " Caf", e acute, " "
                      "0028006400720061006600740029>"),  // "(draft)"
            std::string::npos)
      << info;
}

// Two runs in one process must agree byte for byte. The keys looked for would carry a time, an
// identifier or a program name.
TEST(PdfWriterTest, OutputIsReproducibleAndUndated) {
  std::vector<uint8_t> a = TwoPageDocument(), b = TwoPageDocument();
  EXPECT_EQ(a, b);
  std::string s(a.begin(), a.end());
  for (const char* key : {"/CreationDate", "/ModDate", "/ID", "/Producer"})
    EXPECT_EQ(s.find(key), std::string::npos) << key;
}

// The writer makes a valid file with no pages; it is PdfDevice that drops an empty job. The empty
// title is left with just its byte order mark.
TEST(PdfWriterTest, EmptyDocumentIsStillAFile) {
  std::vector<uint8_t> out;
  PdfWriter w(PdfWriter::ToBuffer(out));
  ASSERT_TRUE(w.Begin(""));
  ASSERT_TRUE(w.Finish());
  PdfReader r(out);
  EXPECT_TRUE(r.Parse());
  EXPECT_TRUE(r.Pages().empty());
  EXPECT_NE(std::string(out.begin(), out.end()).find("/Title <FEFF>"), std::string::npos);
}

// A bad page is refused before the sink sees a byte, so it does not count as a write failure and
// the document can go on.
TEST(PdfWriterTest, BadPagesAreRefusedWithoutWritingAnything) {
  TestImage img(10, 10);
  std::vector<uint8_t> out;
  PdfWriter w(PdfWriter::ToBuffer(out));
  ASSERT_TRUE(w.Begin("x"));
  size_t before = out.size();
  PdfPage good = Page(612, 792, img, 0, 0, 100, 100);
  // Each copy gets one fault, so a page that is accepted points at the one check that did not
  // work.
  std::vector<PdfPage> bad(8, good);
  bad[0].widthPt = 0;
  bad[1].heightPt = -792;
  bad[2].xPt = NAN;
  bad[3].imageWidthPt = INFINITY;
  bad[4].image.rgb = nullptr;
  bad[5].image.stride = 29;  // shorter than a row of 10 pixels
  bad[6].image.width = 0;
  bad[7].image.height = PdfWriter::kMaxImageSide + 1;
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(w.AddPage(bad[i])) << i;
  EXPECT_EQ(out.size(), before);
  EXPECT_FALSE(w.Failed());
  EXPECT_TRUE(w.AddPage(good));
  EXPECT_TRUE(w.Finish());
  int pages = 0;
  EXPECT_EQ(QpdfProblems(out, &pages), "");
  EXPECT_EQ(pages, 1);
}

// A refused call must leave the output as it was: empty before Begin, and of the same size after
// Finish.
TEST(PdfWriterTest, CallsOutOfOrderAreRefused) {
  TestImage img(2, 2);
  std::vector<uint8_t> out;
  PdfWriter w(PdfWriter::ToBuffer(out));
  EXPECT_FALSE(w.AddPage(Page(10, 10, img, 0, 0, 10, 10))) << "before Begin";
  EXPECT_FALSE(w.Finish());
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(w.Begin("t"));
  EXPECT_FALSE(w.Begin("t"));
  EXPECT_TRUE(w.Finish());
  size_t size = out.size();
  EXPECT_FALSE(w.Finish());
  EXPECT_FALSE(w.AddPage(Page(10, 10, img, 0, 0, 10, 10))) << "after Finish";
  EXPECT_EQ(out.size(), size);
}

TEST(PdfWriterTest, FailingSinkStopsTheWriter) {
  TestImage img(64, 64);
  // The limits move the failure along: 0 bytes fails the first write that carries data, and larger
  // limits let more of the file through first.
  for (size_t limit : {size_t(0), size_t(20), size_t(400), size_t(2000)}) {
    size_t written = 0;
    int calls = 0, callsAfterFailure = 0;
    bool failed = false;
    PdfWriter w([&](const uint8_t*, size_t n) {
      ++calls;
      // Counts calls made after the sink has refused one; the writer must remember the failure and
      // stop calling.
      if (failed) ++callsAfterFailure;
      if (written + n > limit) {
        failed = true;
        return false;
      }
      written += n;
      return true;
    });
    bool ok = w.Begin("t");
    // The call stands to the left of && so that it is made even when an earlier step failed. That
    // is what gives the writer a chance to misuse the sink.
    ok = w.AddPage(Page(612, 792, img, 0, 0, 64, 64)) && ok;
    ok = w.Finish() && ok;
    EXPECT_FALSE(ok) << limit;
    EXPECT_TRUE(w.Failed()) << limit;
    EXPECT_EQ(callsAfterFailure, 0) << limit;
  }
}

// PDF has no exponent notation, so 1e9 is spelled out. Rounding is to four places with trailing
// zeros dropped: 1.23456 gives 1.2346, 18.00004 gives 18, and -0.00001 gives 0 without a sign.
TEST(PdfWriterTest, NumbersHaveAtMostFourDecimalsAndNoExponent) {
  struct {
    double v;
    const char* text;
  } cases[] = {{612, "612"},        {0, "0"},          {0.5, "0.5"},
               {-0.00001, "0"},     {18.00004, "18"},  {1.23456, "1.2346"},
               {-3.25, "-3.25"},    {1e9, "1000000000"}, {841.889764, "841.8898"},
               {0.0001, "0.0001"}};
  for (const auto& c : cases) EXPECT_EQ(PdfNumber(c.v), c.text) << c.v;
}

}  // namespace
