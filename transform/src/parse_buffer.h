// The parse buffer's reader, for the scanner.
#ifndef FORMIQ_PARSE_BUFFER_H
#define FORMIQ_PARSE_BUFFER_H

#include "expression.h"

namespace formiq {

constexpr int kEndOfInput = -1;

// The next character of the span: a line's end reads as a newline; the end
// of the span, or of the array, as kEndOfInput.
int ReadBufferChar();

// A position to read from again: the scanner's push-back.
struct BufferMark {
  int line;
  int offset;
};
BufferMark MarkBuffer();
void RewindBuffer(BufferMark mark);

// The text of the line being read (the last one past the array's end).
LPCSTR CurrentLineText();

namespace testing {
void ResetParseBuffer();
}  // namespace testing

}  // namespace formiq

#endif  // FORMIQ_PARSE_BUFFER_H
