/*
 * Reads a PDF strictly enough to test the writer's output. Parse goes from startxref to the
 * cross-reference table, checks that each entry leads to its object and fills objects_. Pages and
 * PagePicture then follow references through that map, so they need a successful Parse first. Text
 * where a number is expected makes the std::sto functions throw.
 */
#include "pdf_reader.h"

#include <zlib.h>

namespace w16::printers::testing {

::testing::AssertionResult PdfReader::Parse() {
  if (s_.rfind("%PDF-1.4\n", 0) != 0) return ::testing::AssertionFailure() << "header";
  size_t sx = s_.rfind("startxref\n");
  if (sx == std::string::npos || s_.substr(s_.size() - 6) != "%%EOF\n")
    return ::testing::AssertionFailure() << "trailer";
  // "startxref\n" has ten characters, so the digits begin at sx + 10.
  size_t xref = std::stoul(s_.substr(sx + 10));
  if (s_.compare(xref, 7, "xref\n0 ") != 0) return ::testing::AssertionFailure() << "xref";
  size_t eol = s_.find('\n', xref + 7);
  // The count includes free entry 0: a count of 9 means objects 1 to 8.
  int count = std::stoi(s_.substr(xref + 7, eol - xref - 7));
  size_t entries = eol + 1;
  if (s_.compare(entries, 20, "0000000000 65535 f\r\n") != 0)
    return ::testing::AssertionFailure() << "free entry";
  for (int i = 1; i < count; ++i) {
    // Entries are exactly 20 bytes: ten digits of offset, then the ten bytes compared below. That
    // lets entry i be found by multiplication alone.
    std::string e = s_.substr(entries + size_t(i) * 20, 20);
    if (e.size() != 20 || e.substr(10, 10) != " 00000 n\r\n")
      return ::testing::AssertionFailure() << "entry " << i << ": " << e;
    size_t off = std::stoul(e.substr(0, 10));
    std::string head = std::to_string(i) + " 0 obj\n";
    if (s_.compare(off, head.size(), head) != 0)
      return ::testing::AssertionFailure() << "object " << i << " not at " << off;
    size_t end = s_.find("endobj", off);
    size_t st = s_.find("stream\n", off);
    Object o;
    o.dict = s_.substr(off + head.size(), (st < end ? st : end) - off - head.size());
    // A "stream\n" beyond the next "endobj" belongs to a later object. The bytes are cut by
    // /Length, because compressed data may hold any text.
    if (st < end) {
      size_t len = std::stoul(Value(o.dict, "/Length"));
      o.stream = s_.substr(st + 7, len);
      end = s_.find("endobj", st + 7 + len);
    }
    objects_[i] = o;
  }
  size_t trailer = s_.find("trailer\n", entries);
  if (trailer == std::string::npos || Value(s_.substr(trailer), "/Size") != std::to_string(count))
    return ::testing::AssertionFailure() << "trailer size";
  return ::testing::AssertionSuccess();
}

std::vector<int> PdfReader::Pages() {
  std::vector<int> out;
  // Object 1 is taken as the catalog. From "5 0 R 8 0 R" the loop reads 5, skips past " R" and the
  // space, then reads 8.
  std::string kids = Value(Get(Ref(Get(1).dict, "/Pages")).dict, "/Kids");
  for (size_t i = 0; i < kids.size();) {
    out.push_back(std::stoi(kids.substr(i)));
    i = kids.find(" R", i);
    if (i == std::string::npos) break;
    i += 2;
    while (i < kids.size() && kids[i] == ' ') ++i;
  }
  return out;
}

PdfReader::Picture PdfReader::PagePicture(size_t n) {
  Picture out;
  std::vector<int> kids = Pages();
  if (n >= kids.size()) return out;
  const Object& page = Get(kids[n]);
  size_t im = page.dict.find("/Im0 ");
  if (im == std::string::npos) return out;
  const Object& image = Get(std::stoi(page.dict.substr(im + 5)));
  out.width = std::stoi(Value(image.dict, "/Width"));
  out.height = std::stoi(Value(image.dict, "/Height"));
  out.rgb = Inflate(image.stream, size_t(out.width) * size_t(out.height) * 3);
  // A picture of the wrong length is dropped whole, so a caller sees 0 by 0 and not a partial
  // image.
  if (out.rgb.size() != size_t(out.width) * size_t(out.height) * 3) out = Picture{};
  return out;
}

long PdfReader::Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  return long(p[0]) << 16 | long(p[1]) << 8 | p[2];
}

std::vector<uint8_t> Inflate(const std::string& data, size_t expected) {
  // The 16 spare bytes let a slightly long stream come back with its true length, which then
  // differs from what was expected. A longer one does not fit, and the result is empty.
  std::vector<uint8_t> out(expected + 16);
  uLongf len = uLongf(out.size());
  if (uncompress(out.data(), &len, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())) !=
      Z_OK)
    return {};
  out.resize(len);
  return out;
}

}  // namespace w16::printers::testing
