// The library's inside: a sheet of cells in memory, the readers that fill
// one from a text file or a workbook, and the text writer.
#ifndef SHEETFILE_SHEET_H
#define SHEETFILE_SHEET_H

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sheetfile {

enum Error : std::uint16_t {
  kOk = 0,
  kNotStarted = 1,
  kCannotOpen = 2,
  kFormat = 3,
  kType = 4,
  kWrite = 5,
  kNoMemory = 6,
  kHandle = 7,
  kOutside = 8,
  kOrder = 9,
  kDamaged = 10,
  kTooLarge = 11,
  kDatabase = 12,
};

struct Cell {
  std::uint16_t type = 1;  // 1 blank, 2 short, 3 double, 4 text
  short integer = 0;
  double number = 0;
  std::string text;  // Windows-1252
};

struct Limits {
  std::uint64_t textBytes = 256ull << 20;  // a whole text file
  std::uint64_t partBytes = 256ull << 20;  // one workbook part, inflated
  std::uint32_t cells = 4194304;
  std::uint32_t strings = 1048576;
  int depth = 64;
  std::uint32_t rows = 1048576;
  std::uint32_t columns = 16384;
};

// Cells keyed by row and column, 0-based; the size is the highest used
// row and column + 1.
class Sheet {
 public:
  // kTooLarge past the limits; a repeated cell replaces the earlier one.
  Error put(std::uint32_t row, std::uint32_t column, Cell cell, const Limits& limits);
  const Cell* at(std::uint32_t row, std::uint32_t column) const;
  std::uint32_t rows() const { return rows_; }
  std::uint32_t columns() const { return columns_; }
  std::size_t count() const { return cells_.size(); }

 private:
  std::unordered_map<std::uint64_t, Cell> cells_;
  std::uint32_t rows_ = 0, columns_ = 0;
};

// Sets a cell from a field's text: empty is blank, a whole number in 16
// bits a short, another number (with '.' or the given decimal character) a
// double, anything else text.
void Classify(std::string_view field, char decimal, Cell& cell);

// A text file: tab-separated when the first non-empty line has a tab
// outside quotes, else comma-separated; quotes are honoured.
Error ReadText(std::string_view data, char decimal, Sheet& sheet, const Limits& limits);
// Any bytes: a workbook for "PK\3\4", else text unless the first 64 KB
// hold a NUL.
bool LooksLikeText(std::string_view head);

// A workbook through the zip file functions given.
Error ReadWorkbook(zlib_filefunc64_def* functions, const char* name, Sheet& sheet,
                   const Limits& limits);
// One worksheet part, given the shared strings.
Error ReadSheetPart(std::string_view xml, const std::vector<std::string>& strings, Sheet& sheet,
                    const Limits& limits);

// The text formats: "CSV", "TAB" or "TXT".
enum class TextKind { kCsv, kTab, kTxt };
std::string WriteText(const Sheet& sheet, TextKind kind);

// Windows-1252 and UTF-8.
std::string ToUtf8(std::string_view ansi);
std::string FromUtf8(std::string_view utf8);

}  // namespace sheetfile

#endif  // SHEETFILE_SHEET_H
