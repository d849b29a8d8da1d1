// A small PDF 1.4 writer for printed pages: each page is one RGB image under
// Flate compression, placed on a MediaBox given in points. No dates or ids
// are written, so the same pages give the same bytes.
#ifndef W16_PRINTERS_PDF_WRITER_H
#define W16_PRINTERS_PDF_WRITER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace w16::printers {

// 8-bit RGB pixels, rows top-down, `stride` bytes from one row to the next.
struct PdfImage {
  int width = 0;
  int height = 0;
  size_t stride = 0;
  const uint8_t* rgb = nullptr;
};

// A page of widthPt x heightPt points with the image's top-left corner at
// (xPt, yPt) from the page's top-left corner, drawn imageWidthPt x
// imageHeightPt points large.
struct PdfPage {
  double widthPt = 612;
  double heightPt = 792;
  PdfImage image;
  double xPt = 0;
  double yPt = 0;
  double imageWidthPt = 0;
  double imageHeightPt = 0;
};

class PdfWriter {
 public:
  // Takes the next bytes of the file; false stops the writer for good.
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;

  // Deflate level of the page images: fast, as pages are mostly white.
  static constexpr int kCompression = 1;
  // The largest image side accepted.
  static constexpr int kMaxImageSide = 32767;

  explicit PdfWriter(Sink sink);
  // A sink that appends to a buffer.
  static Sink ToBuffer(std::vector<uint8_t>& out);

  // Writes the header; `title` is the document's name in Windows-1252.
  bool Begin(std::string_view title) noexcept;
  // Appends a page. False for a page that cannot be written (no size, no
  // pixels, a stride shorter than a row): nothing of it is written and the
  // writer stays usable. False also once the sink has failed.
  bool AddPage(const PdfPage& page) noexcept;
  // Writes the page tree, the document information and the cross-reference
  // table. The writer takes nothing after it.
  bool Finish() noexcept;

  int PageCount() const noexcept { return int(pageObjects_.size()); }
  bool Failed() const noexcept { return failed_; }

 private:
  enum class State { Fresh, Open, Finished };

  bool Write(std::string_view text);
  bool WriteBytes(const uint8_t* data, size_t size);
  int NewObject();
  bool StartObject(int number);

  Sink sink_;
  State state_ = State::Fresh;
  bool failed_ = false;
  uint64_t offset_ = 0;
  std::vector<uint64_t> offsets_;  // by object number - 1; 0 until written
  std::vector<int> pageObjects_;
  std::string title_;
};

// A number as PDF writes it: at most four decimals, no exponent, whatever
// the C locale.
std::string PdfNumber(double v);

// A text string in UTF-16BE hex form from Windows-1252 bytes.
std::string PdfTextString(std::string_view ansi);

}  // namespace w16::printers

#endif  // W16_PRINTERS_PDF_WRITER_H
