/*
 * Streams a PDF front to back into a sink, noting the byte offset of each object as it starts,
 * because the closing cross-reference table needs them. Begin must come first, then AddPage for
 * the pages, then Finish, which writes the page tree once the page objects are known. All output
 * goes through WriteBytes, which advances the offset and makes a sink failure permanent. The
 * public steps turn exceptions into the same permanent failure.
 */
#include "pdf_writer.h"

#include "gdi/font_charset.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <new>

namespace w16::printers {

namespace {

// These numbers are also spelled out in the text written below, as in "/Pages 2 0 R" and "/Root 1
// 0 R", and Begin reserves the first three offsets for them. Change them together.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kInfo = 3;

bool Finite(double v) { return std::isfinite(v); }

// Deflates the image's rows as one zlib stream.
bool CompressImage(const PdfImage& img, std::vector<uint8_t>& out) {
  z_stream zs{};
  if (deflateInit(&zs, PdfWriter::kCompression) != Z_OK) return false;
  const size_t row = size_t(img.width) * 3;
  // The buffer is sized for the worst case up front, so the loop never has to supply more output
  // space. At the largest side, 32767 rows of 98301 bytes make 3221028867 bytes, which a 32-bit
  // uInt still holds.
  out.resize(size_t(deflateBound(&zs, uLong(row * size_t(img.height)))) + 64);
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  bool ok = true;
  // Feeding one row at a time leaves out the padding between the row's end and the stride. Only
  // the last row finishes the stream, and it must end with Z_STREAM_END.
  for (int y = 0; y < img.height && ok; ++y) {
    zs.next_in = const_cast<Bytef*>(img.rgb + size_t(y) * img.stride);
    zs.avail_in = uInt(row);
    const int flush = y + 1 == img.height ? Z_FINISH : Z_NO_FLUSH;
    int r = deflate(&zs, flush);
    ok = flush == Z_FINISH ? r == Z_STREAM_END : r == Z_OK && zs.avail_in == 0;
  }
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return ok;
}

}  // namespace

std::string PdfNumber(double v) {
  // Works on whole ten-thousandths, so no locale's decimal comma can get in. 595.27559 becomes
  // 5952756 and prints as 595.2756; a tiny value such as -0.00001 rounds to 0 and gets no sign.
  long long scaled = std::llround(v * 10000.0);
  std::string s;
  if (scaled < 0) {
    s += '-';
    scaled = -scaled;
  }
  s += std::to_string(scaled / 10000);
  long long frac = scaled % 10000;
  if (frac) {
    char digits[6];
    // The zero padding keeps the place value: 0.05 gives 500, then ".0500", and loses its trailing
    // zeros to become ".05".
    std::snprintf(digits, sizeof digits, ".%04lld", frac);
    std::string f(digits);
    while (f.back() == '0') f.pop_back();
    s += f;
  }
  return s == "-0" ? "0" : s;
}

std::string PdfTextString(std::string_view ansi) {
  static const char kHex[] = "0123456789ABCDEF";
  // FEFF is the byte order mark that tells a reader the string is UTF-16BE. Four digits follow per
  // character, so "A" gives <FEFF0041>.
  std::string s = "<FEFF";
  for (char c : ansi) {
    char32_t u = gdi::AnsiToUnicode(static_cast<unsigned char>(c));
    for (int shift : {12, 8, 4, 0}) s += kHex[(u >> shift) & 0xF];
  }
  s += '>';
  return s;
}

PdfWriter::PdfWriter(Sink sink) : sink_(std::move(sink)) {}

PdfWriter::Sink PdfWriter::ToBuffer(std::vector<uint8_t>& out) {
  // The sink holds a reference, so the vector must outlive the writer's last write.
  return [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  };
}

bool PdfWriter::WriteBytes(const uint8_t* data, size_t size) {
  if (failed_) return false;
  // An empty write skips the sink and succeeds; a missing sink fails on the first real byte.
  if (size && (!sink_ || !sink_(data, size))) {
    failed_ = true;
    return false;
  }
  offset_ += size;
  return true;
}

bool PdfWriter::Write(std::string_view text) {
  return WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

int PdfWriter::NewObject() {
  // Object numbers start at 1, so the new size of the list is the new number.
  offsets_.push_back(0);
  return int(offsets_.size());
}

bool PdfWriter::StartObject(int number) {
  // The offset must be taken before the header goes out, as the table points at the object number
  // itself.
  offsets_[size_t(number - 1)] = offset_;
  return Write(std::to_string(number) + " 0 obj\n");
}

bool PdfWriter::Begin(std::string_view title) noexcept {
  try {
    if (state_ != State::Fresh || failed_) return false;
    state_ = State::Open;
    title_ = PdfTextString(title);
    offsets_.assign(3, 0);  // the catalog, the page tree and the information
    // The second line's high bytes mark the file as binary.
    return Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") && StartObject(kCatalog) &&
           Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  } catch (...) {
    failed_ = true;
    return false;
  }
}

bool PdfWriter::AddPage(const PdfPage& p) noexcept {
  try {
    if (state_ != State::Open || failed_) return false;
    const PdfImage& img = p.image;
    // All checks come before an object is numbered or a byte written, so a refused page leaves no
    // gap in the table. The explicit finite tests catch NaN, which would pass the <= 0
    // comparisons.
    if (!Finite(p.widthPt) || !Finite(p.heightPt) || p.widthPt <= 0 || p.heightPt <= 0 ||
        !Finite(p.xPt) || !Finite(p.yPt) || !Finite(p.imageWidthPt) ||
        !Finite(p.imageHeightPt) || img.width <= 0 || img.height <= 0 ||
        img.width > kMaxImageSide || img.height > kMaxImageSide || !img.rgb ||
        img.stride < size_t(img.width) * 3)
      return false;
    // Compression also precedes output: the image's /Length stands ahead of its data, and a
    // failure here must leave the file untouched.
    std::vector<uint8_t> data;
    if (!CompressImage(img, data)) return false;

    // With the three fixed objects in place, the first page takes 4, 5 and 6 and the next one 7, 8
    // and 9.
    const int page = NewObject(), contents = NewObject(), image = NewObject();
    // Page space starts at the bottom-left corner.
    const double bottom = p.heightPt - p.yPt - p.imageHeightPt;
    // The cm matrix stretches the unit square of the image to its size and moves it. On a page 792
    // high, an image 700 high placed 36 from the top gets a bottom of 56.
    std::string content = "q\n" + PdfNumber(p.imageWidthPt) + " 0 0 " +
                          PdfNumber(p.imageHeightPt) + " " + PdfNumber(p.xPt) + " " +
                          PdfNumber(bottom) + " cm\n/Im0 Do\nQ\n";
    bool ok = StartObject(page) &&
              Write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNumber(p.widthPt) + " " +
                    PdfNumber(p.heightPt) + "] /Resources << /XObject << /Im0 " +
                    std::to_string(image) + " 0 R >> >> /Contents " + std::to_string(contents) +
                    " 0 R >>\nendobj\n") &&
              StartObject(contents) &&
              Write("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                    "endstream\nendobj\n") &&
              StartObject(image) &&
              Write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                    " /Height " + std::to_string(img.height) +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                    std::to_string(data.size()) + " >>\nstream\n") &&
              WriteBytes(data.data(), data.size()) && Write("\nendstream\nendobj\n");
    if (ok) pageObjects_.push_back(page);
    return ok;
  } catch (...) {
    failed_ = true;
    return false;
  }
}

bool PdfWriter::Finish() noexcept {
  try {
    if (state_ != State::Open || failed_) return false;
    state_ = State::Finished;
    std::string kids;
    // Two pages give "4 0 R 7 0 R", in the order they were added.
    for (int k : pageObjects_) kids += (kids.empty() ? "" : " ") + std::to_string(k) + " 0 R";
    bool ok = StartObject(kPages) &&
              Write("<< /Type /Pages /Kids [" + kids + "] /Count " +
                    std::to_string(pageObjects_.size()) + " >>\nendobj\n") &&
              StartObject(kInfo) && Write("<< /Title " + title_ + " >>\nendobj\n");
    if (!ok) return false;
    // Taken after the last object and before the table, since startxref must point at the word
    // xref.
    const uint64_t xref = offset_;
    // The count includes the free entry for object 0, so a one-page file with six objects says "0
    // 7".
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) +
                        "\n0000000000 65535 f\r\n";
    for (uint64_t off : offsets_) {
      char entry[24];
      // An entry must be exactly 20 bytes, line end included, because readers find entries by
      // multiplication.
      std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n", static_cast<unsigned long long>(off));
      table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) +
             " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return Write(table);
  } catch (...) {
    failed_ = true;
    return false;
  }
}

}  // namespace w16::printers
