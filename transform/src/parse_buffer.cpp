// The parse buffer every parse reads from: the line array, the current
// position, the span and the error location, with the entry points that
// parse a span or a whole array.
#include "parse_buffer.h"

#include "parse_actions.h"

#include <climits>
#include <cstring>

namespace formiq {

namespace {

// Positions are int: one line may hold 65,535 characters.
struct ParseBuffer {
  LPSTR* lines = nullptr;
  int count = 0;  // lines before the array's null entry
  int line = 0;
  int offset = 0;
  EVSpan span = {};
  WORD bias = 0;
  int errorLine = 0;
  int errorOffset = 0;
  // The length of the line last read, so a position past a line's end
  // never reads beyond it.
  int lengthLine = -1;
  int length = 0;
};
ParseBuffer g_buffer;

int CountLines(LPSTR* lines, int most = INT_MAX) {
  int n = 0;
  while (n < most && lines[n]) ++n;
  return n;
}

int LineLength(int line) {
  if (g_buffer.lengthLine != line) {
    g_buffer.lengthLine = line;
    g_buffer.length = static_cast<int>(std::strlen(g_buffer.lines[line]));
  }
  return g_buffer.length;
}

// The state a nested parse puts back.
struct SavedState {
  LPSTR* lines;
  int count;
  int line;
  int offset;
};

SavedState Save() { return {g_buffer.lines, g_buffer.count, g_buffer.line, g_buffer.offset}; }

void Restore(const SavedState& s) {
  g_buffer.lines = s.lines;
  g_buffer.count = s.count;
  g_buffer.line = s.line;
  g_buffer.offset = s.offset;
  g_buffer.lengthLine = -1;
}

WORD ToWord(int value) {
  if (value < 0) return 0;
  return value > 0xFFFF ? 0xFFFF : static_cast<WORD>(value);
}

int RunOverSpan() {
  EVFLAGERROR(0, 0, nullptr);
  EVForgetPending();
  ResetScanner();
  int result = RunParser();
  // Whatever is still listed belongs to a tree or was released with the
  // parser's stack.
  EVForgetPending();
  return result;
}

}  // namespace

int ReadBufferChar() {
  ParseBuffer& b = g_buffer;
  if (!b.lines || b.line < 0 || b.line >= b.count) return kEndOfInput;
  if (b.line > b.span.endLine || (b.line == b.span.endLine && b.offset >= b.span.endOffset))
    return kEndOfInput;
  if (b.offset >= LineLength(b.line)) {
    ++b.line;
    b.offset = 0;
    return '\n';
  }
  return static_cast<unsigned char>(b.lines[b.line][b.offset++]);
}

BufferMark MarkBuffer() { return {g_buffer.line, g_buffer.offset}; }

void RewindBuffer(BufferMark mark) {
  g_buffer.line = mark.line;
  g_buffer.offset = mark.offset;
}

int EVSetParseBuff(LPSTR* lines) {
  if (!lines) {
    QZReportBadParameters("EVSetParseBuff");
    return -1;
  }
  g_buffer.lines = lines;
  g_buffer.count = CountLines(lines);
  g_buffer.lengthLine = -1;
  return 0;
}

LPSTR* ParseLines() { return g_buffer.lines; }

void EVGetCurrentLineAndOffset(int* line, int* offset) {
  if (line) *line = g_buffer.line;
  if (offset) *offset = g_buffer.offset;
}

int EVSetCurrentLineAndOffset(int line, int offset) {
  if (line < 0 || offset < 0) {
    QZReportBadParameters("EVSetCurrentLineAndOffset");
    return -1;
  }
  g_buffer.line = line;
  g_buffer.offset = offset;
  return 0;
}

void EVGetParseStringLoc(EVSpan* span) {
  if (span) *span = g_buffer.span;
}

void EVSetParseStringLoc(const EVSpan* span) {
  if (span) g_buffer.span = *span;
}

int EVMarkErrorLocation(int line, int offset) {
  if (EVSetCurrentLineAndOffset(line, offset) != 0) return -1;
  g_buffer.errorLine = g_buffer.bias + line;
  g_buffer.errorOffset = offset;
  return 0;
}

LPCSTR CurrentLineText() {
  const ParseBuffer& b = g_buffer;
  if (!b.lines || b.count == 0) return "";
  int line = b.line < b.count ? b.line : b.count - 1;
  return line >= 0 ? b.lines[line] : "";
}

void SyntaxErrorAtCurrentPosition() {
  // A flagged failure (no memory, a refused definition) stays as it is.
  EVContext* c = Current();
  if (c && c->error.code != 0) return;
  EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, CurrentLineText());
  EVMarkErrorLocation(g_buffer.line, g_buffer.offset);
}

int EVParseLines(const EVSpan* span) {
  if (!span || span->beginLine < 0 || span->beginOffset < 0 || span->endLine < 0 ||
      span->endOffset < 0) {
    QZReportBadParameters("EVParseLines");
    return -1;
  }
  SavedState saved = Save();
  g_buffer.span = *span;
  g_buffer.line = span->beginLine;
  g_buffer.offset = span->beginOffset;
  int result = RunOverSpan();
  Restore(saved);
  return result;
}

namespace testing {
void ResetParseBuffer() { g_buffer = ParseBuffer(); }
}  // namespace testing

}  // namespace formiq

using formiq::g_buffer;

extern "C" {

short EVPARSEMANYSTRINGS(const EVSpan FAR* span) {
  EVFLAGERROR(0, 0, nullptr);
  return static_cast<short>(formiq::EVParseLines(span));
}

DWORD EVPARSE(LPSTR FAR* lines, WORD count) {
  if (!lines) {
    QZReportBadParameters("EVPARSE");
    return 1;
  }
  formiq::SavedState saved = formiq::Save();
  g_buffer.lines = lines;
  g_buffer.count = formiq::CountLines(lines, count);
  g_buffer.lengthLine = -1;
  g_buffer.line = 0;
  g_buffer.offset = 0;
  // The span is this array's, from its start to the end of its last line,
  // never an end left from another text.
  int last = g_buffer.count - 1;
  g_buffer.span = {0, 0, last < 0 ? 0 : last, last < 0 ? 0 : formiq::LineLength(last)};
  int result = formiq::RunOverSpan();
  formiq::Restore(saved);
  return static_cast<DWORD>(result);
}

WORD EVGETPARSEOFFSET(void) { return g_buffer.bias; }

WORD EVSETPARSEOFFSET(WORD bias) {
  WORD previous = g_buffer.bias;
  g_buffer.bias = bias;
  return previous;
}

WORD EVPARSEERRORLOC(WORD FAR* line, WORD FAR* offset) {
  if (line) *line = formiq::ToWord(g_buffer.errorLine);
  if (offset) *offset = formiq::ToWord(g_buffer.errorOffset);
  EVContext* c = formiq::Current();
  return c && c->error.category == EVCAT_PARSE ? 1 : 0;
}

}  // extern "C"
