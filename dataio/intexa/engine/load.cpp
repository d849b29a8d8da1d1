// The loads: each line of the portion split into fields, delimited or by
// the column model, and each field of the column range handed to the put
// callback. Fields stop at 79 characters.
#include <algorithm>

#include "intexa_engine.h"

namespace intexa {
namespace {

// One line's fields, gathered and handed on.
class Fields {
 public:
  Fields(const Portion& p, DWORD row, PutProc put, void* context)
      : portion_(p), row_(row), put_(put), context_(context) {}
  void Add(char c) {
    if (c == ' ' && length_ == 0) return;  // a field's leading space
    if (length_ < kMaxField) text_[length_++] = c;
    open_ = true;
  }
  void Begin() { open_ = true; }
  bool isOpen() const { return open_; }
  // Ends the field: one past it in the line's field count.
  WORD End() {
    WORD e = 0;
    const DWORD index = index_++;
    const DWORD last = portion_.lastColumn ? portion_.lastColumn : 0xFFFFFFFF;
    if (length_ && index + 1 >= portion_.firstColumn && index + 1 <= last) {
      text_[length_] = '\0';
      e = put_(context_, row_, index + 1 - portion_.firstColumn, text_);
    }
    length_ = 0;
    open_ = false;
    return e;
  }

 private:
  const Portion& portion_;
  DWORD row_;
  PutProc put_;
  void* context_;
  char text_[kMaxField + 1] = {};
  int length_ = 0;
  DWORD index_ = 0;
  bool open_ = false;
};

bool Ends(int c) { return c < 0 || c == '\r' || c == '\n'; }

void EndLine(ByteSource& in, int c) {
  const int next = in.Peek();
  if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) in.Get();
}

// Rows of the portion, with the progress of rows done (or of the file read
// for an open end).
template <class EachLine>
WORD Rows(ByteSource& in, const Portion& portion, DWORD every, ProgressProc progress,
          void* context, EachLine eachLine) {
  const DWORD first = std::max<DWORD>(portion.firstRow, 1);
  const DWORD last = portion.lastRow ? portion.lastRow : 0xFFFFFFFF;
  if (last < first) return 0;
  if (first > 1 && !SkipLines(in, first - 1)) return 0;
  for (DWORD row = 0; row <= last - first; ++row) {
    if (in.Peek() < 0) return in.Peek() == -2 ? kReadFailed : 0;
    if (WORD e = eachLine(row)) return e;
    if (progress && (row + 1) % every == 0) {
      WORD percent;
      if (portion.lastRow) {
        percent = WORD((unsigned long long)(row + 1) * 100 / (last - first + 1));
      } else {
        const DWORD size = in.Size();
        percent = size ? WORD((unsigned long long)in.Position() * 100 / size) : 0;
      }
      if (progress(context, row + 1, std::min<WORD>(percent, 100))) return kCancelled;
    }
  }
  return 0;
}

}  // namespace

WORD LoadDelimited(ByteSource& in, const std::string& delimiters, const Portion& portion,
                   PutProc put, void* putContext, ProgressProc progress, void* context) {
  if (!put || delimiters.empty()) return kBadParameters;
  bool delimits[256] = {};
  for (unsigned char d : delimiters) delimits[d] = true;
  return Rows(in, portion, 1, progress, context, [&](DWORD row) -> WORD {
    Fields f(portion, row, put, putContext);
    int c = in.Get();
    for (; !Ends(c); c = in.Get()) {
      char ch = c == 0 ? ' ' : char(c);
      // A space that opens a field is dropped before it can delimit.
      if (ch == ' ' && !f.isOpen()) continue;
      if (delimits[static_cast<unsigned char>(ch)]) {
        if (WORD e = f.End()) return e;
        continue;
      }
      f.Add(ch);
    }
    if (c == -2) return kReadFailed;
    if (c >= 0) EndLine(in, c);
    return f.isOpen() ? f.End() : WORD(0);
  });
}

WORD LoadFixed(ByteSource& in, const std::string& model, const Portion& portion, PutProc put,
               void* putContext, ProgressProc progress, void* context) {
  if (!put) return kBadParameters;
  return Rows(in, portion, 5, progress, context, [&](DWORD row) -> WORD {
    Fields f(portion, row, put, putContext);
    int c = in.Get();
    for (size_t i = 0; !Ends(c); c = in.Get(), ++i) {
      if (i >= model.size()) continue;  // beyond the model: to the end of the line
      const char ch = (c == 0 || c == '\t') ? ' ' : char(c);
      const char m = model[i];
      // A mark that starts a field ends the one still open.
      if ((m == '[' || m == '|') && f.isOpen())
        if (WORD e = f.End()) return e;
      if (m != '[' && m != '-' && m != ']' && m != '|') {
        // A column outside every field ends the one before it.
        if (f.isOpen())
          if (WORD e = f.End()) return e;
        continue;
      }
      if (!f.isOpen()) f.Begin();
      f.Add(ch);
      if (m == ']' || m == '|')
        if (WORD e = f.End()) return e;
    }
    if (c == -2) return kReadFailed;
    if (c >= 0) EndLine(in, c);
    return f.isOpen() ? f.End() : WORD(0);
  });
}

}  // namespace intexa
