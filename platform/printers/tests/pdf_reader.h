// Reads a PDF the printer wrote back through its cross-reference table, for
// tests: objects, pages and the picture each page draws.
#ifndef W16_PRINTERS_TESTS_PDF_READER_H
#define W16_PRINTERS_TESTS_PDF_READER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace w16::printers::testing {

class PdfReader {
 public:
  explicit PdfReader(const std::vector<uint8_t>& bytes) : s_(bytes.begin(), bytes.end()) {}

  // Checks the header, the trailer and every xref entry; fills the objects.
  ::testing::AssertionResult Parse();

  struct Object {
    std::string dict;
    std::string stream;
  };
  const Object& Get(int n) { return objects_.at(n); }
  // The token after a key, or the bracketed array after it.
  static std::string Value(const std::string& dict, const std::string& key) {
    size_t k = dict.find(key + " ");
    if (k == std::string::npos) return "";
    size_t v = k + key.size() + 1;
    if (dict[v] == '[') return dict.substr(v + 1, dict.find(']', v) - v - 1);
    size_t e = dict.find_first_of(" >\n", v);
    return dict.substr(v, e - v);
  }
  static int Ref(const std::string& dict, const std::string& key) {
    std::string v = Value(dict, key);
    return v.empty() ? 0 : std::stoi(v);
  }
  // The object numbers of the pages, in order.
  std::vector<int> Pages();
  // The picture of page n (0-based): the one image it draws, inflated, as
  // R, G, B bytes in rows top-down; empty when there is none.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The colour at (x, y) as 0xRRGGBB, -1 outside.
    long At(int x, int y) const;
  };
  Picture PagePicture(size_t n);
  std::map<int, Object>& objects() { return objects_; }

 private:
  std::string s_;
  std::map<int, Object> objects_;
};


// The zlib stream inflated, at most expected bytes (and a little more to
// show an overrun); empty when it does not inflate.
std::vector<uint8_t> Inflate(const std::string& data, size_t expected);

}  // namespace w16::printers::testing

#endif  // W16_PRINTERS_TESTS_PDF_READER_H
