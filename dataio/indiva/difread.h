// The DIF reader: a line reader over any byte source, the header that gives
// the table's size, and the data section walked value by value into a put
// callback. It knows nothing of dialogs or worksheets, so it can be driven
// from memory as well as from a file.
#ifndef INDIVA_DIFREAD_H
#define INDIVA_DIFREAD_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dif {

enum class Result {
  kOk,
  kNotDif,     // the first topic is not TABLE, a count or a comma is missing
  kReadError,  // a line cannot be read (too long where it matters), a put failed
  kEarlyEnd,   // the file ends before DATA's end or before EOD
  kCancelled,
};

// Fills up to size bytes; the count read, 0 at the end, negative on error.
using Fill = std::function<long(char* buffer, long size)>;

// Lines end at CR, LF, CR LF or LF CR. At most kMaxLine characters are
// kept; the rest of a longer line is skipped and the line marked long.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 255;
  explicit LineReader(Fill fill, std::size_t bufferSize = 65536);
  // False at the end of the input (or on a read error, see failed()).
  bool next(std::string& line, bool& tooLong);
  bool failed() const { return failed_; }
  // Bytes consumed so far.
  std::uint64_t position() const { return consumed_; }

 private:
  int get();
  int peek();
  Fill fill_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, end_ = 0;
  std::uint64_t consumed_ = 0;
  bool eof_ = false, failed_ = false;
};

// The table's size as the header gives it. A count the header leaves out
// is kUnknown.
struct Header {
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
  std::uint32_t rows = kUnknown;
  std::uint32_t columns = kUnknown;
};

Result ReadHeader(LineReader& in, Header& out);

// 0-based, inclusive. Rows and columns are 32-bit so that a long file
// never wraps back into the portion.
struct Portion {
  std::uint32_t firstRow = 0, lastRow = 0xFFFFFFFFu;
  std::uint32_t firstColumn = 0, lastColumn = 0xFFFFFFFFu;
};

struct Sink {
  // A value inside the portion: its row and column relative to the
  // portion's first; a number's text or a string. False fails the read.
  std::function<bool(std::uint32_t column, std::uint32_t row, bool isString,
                     const std::string& text)>
      put;
  // Called for values inside the portion on every fifth row (row index);
  // true cancels the read, which then ends as done.
  std::function<bool(std::uint32_t row)> progress;
};

Result ReadData(LineReader& in, const Portion& portion, const Sink& sink);

}  // namespace dif

#endif  // INDIVA_DIFREAD_H
