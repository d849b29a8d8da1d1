// Text files in and out, the cell classification and the two encodings.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sheet.h"

namespace sheetfile {

Error Sheet::put(std::uint32_t row, std::uint32_t column, Cell cell, const Limits& limits) {
  if (row >= limits.rows || column >= limits.columns) return kTooLarge;
  // Row and column share one 64-bit key, the row in the upper half: row 2, column 3 is
  // 0x200000003, so no two cells collide.
  const std::uint64_t key = (std::uint64_t(row) << 32) | column;
  auto it = cells_.find(key);
  if (it != cells_.end()) {
    it->second = std::move(cell);
  } else {
    // Only a new cell counts against the limit; replacing one still works in a full sheet. A
    // refused cell leaves the sheet and its size unchanged.
    if (cells_.size() >= limits.cells) return kTooLarge;
    cells_.emplace(key, std::move(cell));
  }
  // The addition cannot wrap, because row and column were checked to lie below their limits.
  if (row + 1 > rows_) rows_ = row + 1;
  if (column + 1 > columns_) columns_ = column + 1;
  return kOk;
}

// Null for a cell that was never put. The pointer refers to the sheet's own cell and lives no
// longer than the sheet.
const Cell* Sheet::at(std::uint32_t row, std::uint32_t column) const {
  auto it = cells_.find((std::uint64_t(row) << 32) | column);
  return it == cells_.end() ? nullptr : &it->second;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal number: sign, digits, a decimal character, digits, an
// exponent. The text is rewritten with '.' for strtod.
bool ParseNumber(std::string_view s, char decimal, double& out, bool& whole) {
  std::string t;
  std::size_t i = 0, digits = 0;
  whole = true;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
  while (i < s.size() && IsDigit(s[i])) t += s[i++], ++digits;
  // A '.' is accepted besides the given character, so with ',' both "1.5" and "1,5" give 1.5. A
  // decimal character makes the number not whole even without digits after it: "5." becomes a
  // double.
  if (i < s.size() && (s[i] == '.' || s[i] == decimal)) {
    whole = false;
    t += '.';
    ++i;
    while (i < s.size() && IsDigit(s[i])) t += s[i++], ++digits;
  }
  // Rejects a lone sign or decimal character, and an exponent with nothing before it, such as
  // "e5".
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    whole = false;
    t += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
    if (i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) t += s[i++];
  }
  // The whole text must be used up; "12kg" is not a number.
  if (i != s.size()) return false;
  out = std::strtod(t.c_str(), nullptr);
  // A value too large for a double, such as "1e999", is refused and so stays text.
  return std::isfinite(out);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void Classify(std::string_view field, char decimal, Cell& cell) {
  // The cell is emptied before the field is read, so field must not point into this cell's own
  // text.
  cell = Cell{};
  std::string_view t = Trim(field);
  if (t.empty()) return;
  double v = 0;
  bool whole = false;
  if (ParseNumber(t, decimal, v, whole)) {
    // "32767" becomes a short and "32768" a double. "1e3" is a double too, since an exponent makes
    // it not whole.
    if (whole && v >= -32768 && v <= 32767) {
      cell.type = 2;
      cell.integer = short(v);
    } else {
      cell.type = 3;
    }
    cell.number = v;
    return;
  }
  cell.type = 4;
  // The untrimmed field is stored, so blanks around a text are kept, although they are ignored
  // when looking for a number.
  cell.text.assign(field);
}

bool LooksLikeText(std::string_view head) {
  return head.substr(0, 65536).find('\0') == std::string_view::npos;
}

namespace {

// The first non-empty line's choice of delimiter.
char Delimiter(std::string_view data) {
  bool quoted = false, any = false;
  for (char c : data) {
    // A doubled quote flips the state twice and so changes nothing. Tabs and line ends inside
    // quotes do not count: a line holding a quoted tab and then a comma is comma-separated.
    if (c == '"') quoted = !quoted;
    if (quoted) {
      any = true;
      continue;
    }
    if (c == '\t') return '\t';
    if (c == '\r' || c == '\n') {
      if (any) return ',';
      continue;
    }
    any = true;
  }
  return ',';
}

}  // namespace

Error ReadText(std::string_view data, char decimal, Sheet& sheet, const Limits& limits) {
  if (data.size() > limits.textBytes) return kTooLarge;
  const char delimiter = Delimiter(data);
  std::uint32_t row = 0, column = 0;
  std::string field;
  bool wasQuoted = false, lineHasContent = false;
  // Ends the current field and moves to the next column. Blank fields are not stored, so trailing
  // delimiters do not widen the sheet. Quotes do not force text: a quoted 12 is still classified
  // as a number.
  auto endField = [&]() -> Error {
    Cell cell;
    Classify(field, decimal, cell);
    if (cell.type != 1 || wasQuoted) {
      if (cell.type == 1 && wasQuoted) cell = Cell{};
      if (cell.type != 1)
        if (Error e = sheet.put(row, column, std::move(cell), limits)) return e;
    }
    field.clear();
    wasQuoted = false;
    if (column == 0xFFFFFFFFu) return kTooLarge;
    ++column;
    return kOk;
  };
  std::size_t i = 0;
  while (i < data.size()) {
    char c = data[i];
    // A quote opens a quoted field only when nothing but blanks precede it, and those blanks are
    // dropped. In ab"c the quote is an ordinary character.
    if (c == '"' && field.find_first_not_of(" \t") == std::string::npos) {
      // A quoted field: doubled quotes are one; it may hold line ends. An
      // unbalanced quote runs to the end of the file.
      field.clear();
      wasQuoted = true;
      lineHasContent = true;
      ++i;
      while (i < data.size()) {
        if (data[i] == '"') {
          if (i + 1 < data.size() && data[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += data[i++];
      }
      // Anything up to the delimiter after the closing quote is kept.
      while (i < data.size() && data[i] != delimiter && data[i] != '\r' && data[i] != '\n')
        field += data[i++];
      continue;
    }
    if (c == delimiter) {
      lineHasContent = true;
      if (Error e = endField()) return e;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // An empty line stores nothing but still counts as a row, so the lines after it keep their
      // positions.
      if (lineHasContent || !field.empty())
        if (Error e = endField()) return e;
      // CR LF counts as one line end; a lone CR or LF counts as one too.
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      ++i;
      ++row;
      column = 0;
      lineHasContent = false;
      if (row >= limits.rows) {
        // Only a later non-empty line is past the limit.
        std::string_view rest = data.substr(i);
        if (rest.find_first_not_of("\r\n") != std::string_view::npos) return kTooLarge;
        return kOk;
      }
      continue;
    }
    field += c;
    lineHasContent = true;
    ++i;
  }
  // Stores the last field when the file does not end with a line end.
  if (lineHasContent || !field.empty())
    if (Error e = endField()) return e;
  return kOk;
}

namespace {

bool NeedsQuotes(const std::string& s, char delimiter) {
  if (s.empty()) return false;
  // Blanks at either end are put in quotes to mark them as part of the text.
  if (s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t') return true;
  for (char c : s)
    if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

// Inner quotes are doubled, so a"b is written as "a""b", which ReadText turns back into a"b.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string WriteText(const Sheet& sheet, TextKind kind) {
  const char delimiter = kind == TextKind::kCsv ? ',' : '\t';
  std::string out;
  for (std::uint32_t r = 0; r < sheet.rows(); ++r) {
    for (std::uint32_t c = 0; c < sheet.columns(); ++c) {
      // Delimiters are written for missing cells too, so each row has the same number of fields
      // and the columns stay aligned.
      if (c) out += delimiter;
      const Cell* cell = sheet.at(r, c);
      if (!cell) continue;
      char number[40];
      switch (cell->type) {
        case 2:
          std::snprintf(number, sizeof number, "%d", cell->integer);
          out += number;
          break;
        case 3:
          // 17 significant digits are enough to read back the same double; the price is that 0.1
          // appears as 0.10000000000000001.
          std::snprintf(number, sizeof number, "%.17g", cell->number);
          out += number;
          break;
        case 4:
          // TXT quotes every text; CSV and TAB only where the content would otherwise be misread.
          if (kind == TextKind::kTxt || NeedsQuotes(cell->text, delimiter))
            out += Quoted(cell->text);
          else
            out += cell->text;
          break;
        default:
          break;
      }
    }
    out += "\r\n";
  }
  return out;
}

// Windows-1252's 0x80..0x9F; 0 where it has no character.
static const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string ToUtf8(std::string_view ansi) {
  std::string out;
  for (unsigned char b : ansi) {
    unsigned u = b;
    // Only 0x80 to 0x9F need the table; from 0xA0 on, the byte equals the code point. 0x80 becomes
    // U+20AC, written as E2 82 AC, and 0x81, which has no character, becomes '?'.
    if (b >= 0x80 && b < 0xA0) u = kHigh[b - 0x80] ? kHigh[b - 0x80] : '?';
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    // A byte that cannot start a sequence gives one '?' and moves on by one byte.
    unsigned u = '?';
    std::size_t n = 1;
    if (b < 0x80) {
      u = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
    }
    if (n > 1) {
      // A sequence cut off by the end of the input is dropped.
      if (i + n > utf8.size()) break;
      // The mask keeps the lead byte's value bits: 0x1F for two bytes, 0x0F for three and 0x07 for
      // four. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      u = b & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
    }
    i += n;
    char c = '?';
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      c = char(u);
    } else {
      // The table is searched backwards, so U+20AC gives 0x80. Its zero entries are passed over,
      // and a character outside Windows-1252 stays '?'.
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] && kHigh[k] == u) c = char(0x80 + k);
    }
    out += c;
  }
  return out;
}

}  // namespace sheetfile
