// The DIF reader.
#include "difread.h"

#include <cctype>
#include <cstdlib>

namespace dif {

// A size of 0 becomes 1, since a fill asked for no bytes would give 0, which peek takes for the
// end.
LineReader::LineReader(Fill fill, std::size_t bufferSize)
    : fill_(std::move(fill)), buffer_(bufferSize ? bufferSize : 1) {}

// Refills only when the buffer is used up. After an end or an error eof_ stays set, so fill_ is
// not called again; failed_ then tells the two apart.
int LineReader::peek() {
  if (at_ == end_) {
    if (eof_) return -1;
    long n = fill_(buffer_.data(), long(buffer_.size()));
    if (n < 0) failed_ = true;
    if (n <= 0) {
      eof_ = true;
      return -1;
    }
    at_ = 0;
    end_ = std::size_t(n) > buffer_.size() ? buffer_.size() : std::size_t(n);
  }
  // Through unsigned char a byte 0xFF comes back as 255 and not as -1, the mark for the end.
  return static_cast<unsigned char>(buffer_[at_]);
}

int LineReader::get() {
  int c = peek();
  if (c >= 0) {
    ++at_;
    ++consumed_;
  }
  return c;
}

// False only when no byte is left to start a line, so a last line without an ending is still
// given. The 256th character sets tooLong, but the loop runs on to the line's end so that the next
// call starts on a new line.
bool LineReader::next(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  int c = get();
  if (c < 0) return false;
  while (c >= 0 && c != '\r' && c != '\n') {
    if (line.size() < kMaxLine)
      line.push_back(char(c));
    else
      tooLong = true;
    c = get();
  }
  if (c >= 0) {
    // CR LF and LF CR are one ending each.
    int d = peek();
    if ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) get();
  }
  return true;
}

namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Only the line is folded to capitals, so word must be given in capitals. The whole trimmed line
// has to match: "DATA1" is not DATA.
bool SameWord(const std::string& line, const char* word) {
  std::string t = Trim(line);
  std::size_t i = 0;
  for (; word[i]; ++i)
    if (i >= t.size() || std::toupper(static_cast<unsigned char>(t[i])) != word[i]) return false;
  return i == t.size();
}

// The number after the first comma, for a count: false without a comma
// or a positive count. Counts past 32 bits are held there.
bool Count(const std::string& line, std::uint32_t& out) {
  std::size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  std::string t = Trim(line.substr(comma + 1));
  std::uint64_t v = 0;
  std::size_t i = 0;
  if (i < t.size() && t[i] == '+') ++i;
  if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    v = v * 10 + unsigned(t[i] - '0');
    // Held at every digit, v cannot overflow 64 bits, and the limit stays one below
    // Header::kUnknown, so a huge count is not taken for a missing one.
    if (v > 0xFFFFFFFEu) v = 0xFFFFFFFEu;
  }
  if (v == 0) return false;
  out = std::uint32_t(v);
  return true;
}

}  // namespace

// Walks items of three lines each: topic, value, string. Topics other than the three tested below
// are passed over.
Result ReadHeader(LineReader& in, Header& out) {
  out = Header{};
  std::string topic, value, text;
  bool longTopic = false, longValue = false, longText = false;
  for (bool first = true;; first = false) {
    if (!in.next(topic, longTopic)) return in.failed() ? Result::kReadError : Result::kEarlyEnd;
    if (longTopic) return Result::kReadError;
    if (first && !SameWord(topic, "TABLE")) return Result::kNotDif;
    if (!in.next(value, longValue)) return in.failed() ? Result::kReadError : Result::kEarlyEnd;
    if (longValue) return Result::kReadError;
    // The string line of an item is free text: a long one is only cut.
    if (!in.next(text, longText)) return in.failed() ? Result::kReadError : Result::kEarlyEnd;
    if (SameWord(topic, "VECTORS")) {
      if (!Count(value, out.columns)) return Result::kNotDif;
    } else if (SameWord(topic, "TUPLES")) {
      if (!Count(value, out.rows)) return Result::kNotDif;
    } else if (SameWord(topic, "DATA")) {
      // Reached only after all three lines of DATA are consumed, which leaves the same reader at
      // the first line ReadData needs.
      return Result::kOk;
    }
  }
}

Result ReadData(LineReader& in, const Portion& portion, const Sink& sink) {
  std::string kind, value;
  bool longKind = false, longValue = false;
  // Stays -1 until the first BOT; a value met before that has no row and fails the read.
  std::int64_t row = -1;
  std::uint32_t column = 0;
  for (;;) {
    if (!in.next(kind, longKind)) return in.failed() ? Result::kReadError : Result::kEarlyEnd;
    if (longKind) return Result::kReadError;
    std::size_t comma = kind.find(',');
    if (comma == std::string::npos) return Result::kNotDif;
    if (!in.next(value, longValue)) return in.failed() ? Result::kReadError : Result::kEarlyEnd;
    const std::string type = Trim(kind.substr(0, comma));
    if (type == "-1") {
      if (longValue) return Result::kReadError;
      if (SameWord(value, "EOD")) return Result::kOk;
      if (SameWord(value, "BOT")) {
        ++row;
        column = 0;
      }
      continue;
    }
    const bool isString = type == "1";
    // Other types are passed over with both their lines and take up no column.
    if (!isString && type != "0") continue;
    if (!isString && longValue) return Result::kReadError;
    if (row < 0) return Result::kReadError;
    std::string text;
    if (!isString) {
      text = Trim(kind.substr(comma + 1));
    } else if (!value.empty() && value[0] == '"') {
      std::size_t close = value.find('"', 1);
      // For "quoted" rest the closing quote is at 7, so 6 characters from 1 are kept; without a
      // closing quote the rest of the line is.
      text = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
      text = value;
    }
    const bool inside = row >= std::int64_t(portion.firstRow) &&
                        row <= std::int64_t(portion.lastRow) && column >= portion.firstColumn &&
                        column <= portion.lastColumn;
    if (inside) {
      // Inside the portion row fits 32 bits, so the narrowing loses nothing.
      const std::uint32_t r = std::uint32_t(row) - portion.firstRow;
      if (sink.put && !sink.put(column - portion.firstColumn, r, isString, text))
        return Result::kReadError;
      // Asked after the put, so a cancelled read has already delivered this value.
      if (row % 5 == 0 && sink.progress && sink.progress(std::uint32_t(row)))
        return Result::kCancelled;
    }
    // Stops at the top instead of wrapping round to column 0.
    if (column < 0xFFFFFFFFu) ++column;
  }
}

}  // namespace dif
