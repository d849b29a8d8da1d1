// Temporary buffers of the editing operations: global blocks through the
// memory checker, released on every path.
#ifndef TEXLO_WORK_BUFFER_H
#define TEXLO_WORK_BUFFER_H

#include <texlo.h>

namespace texlo {

class WorkBuffer {
 public:
  // bytes zero-filled bytes; ok() is false when they cannot be had.
  explicit WorkBuffer(size_t bytes);
  ~WorkBuffer();
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  bool ok() const { return data_ != nullptr; }
  char* data() const { return data_; }

 private:
  char* data_;
};

// The bytes an in-place operation of this capacity works in: the text and
// its terminator, never less than the terminator alone.
inline size_t BytesFor(short capacity) { return (capacity > 0 ? size_t(capacity) : 0) + 1; }

// Reads the text with the callback into the write state. A put that found
// no room fails the read even where the reader ignored its answer (plain
// characters), so a result that does not fit is never taken for success.
short ReadWriting(RTFOutputState* out, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                  short flag);

// Copies the text of a temporary buffer of this capacity over the caller's
// text, which holds capacity + 1 bytes.
void CopyBack(LPSTR text, LPCSTR work, short capacity);

// The rich substring of the plain characters [from, to) into a 512-byte
// output: the result of the selective read, where RTFSUBSTR gives null.
short RichSubstring(LPSTR output, LPCSTR text, WORD from, WORD to);

}  // namespace texlo

#endif  // TEXLO_WORK_BUFFER_H
