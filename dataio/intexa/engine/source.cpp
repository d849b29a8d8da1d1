// The byte sources and the line reader every part of the engine shares.
#include "intexa_engine.h"

namespace intexa {
namespace {

constexpr size_t kBufferSize = 0x10000;

// Ends a line at CR or LF; the other one of a pair right after it belongs
// to the same line end.
void EndLine(ByteSource& in, int c) {
  const int next = in.Peek();
  if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) in.Get();
}

}  // namespace

FileSource::FileSource(LPCSTR path) : buffer_(kBufferSize, '\0') {
  file_ = _lopen(path, READ);
  if (file_ == HFILE_ERROR) return;
  LONG size = _llseek(file_, 0, 2);
  _llseek(file_, 0, 0);
  size_ = size < 0 ? 0 : DWORD(size);
}

FileSource::~FileSource() {
  if (file_ != HFILE_ERROR) _lclose(file_);
}

bool FileSource::Refill() {
  if (failed_ || file_ == HFILE_ERROR) return false;
  UINT got = _lread(file_, buffer_.data(), UINT(kBufferSize));
  if (got == UINT(HFILE_ERROR)) {
    failed_ = true;
    return false;
  }
  if (!got) return false;
  SetWindow(reinterpret_cast<const unsigned char*>(buffer_.data()), got, next_);
  next_ += got;
  return true;
}

bool FileSource::Rewind() {
  if (file_ == HFILE_ERROR || _llseek(file_, 0, 0) != 0) return false;
  failed_ = false;
  next_ = 0;
  SetWindow(nullptr, 0, 0);
  return true;
}

bool ReadLine(ByteSource& in, char* buffer, size_t size) {
  size_t n = 0;
  int c = in.Get();
  if (c < 0) {
    if (size) buffer[0] = '\0';
    return false;
  }
  for (; c >= 0; c = in.Get()) {
    if (c == '\r' || c == '\n') {
      EndLine(in, c);
      break;
    }
    if (n + 1 < size) buffer[n++] = char(c);
  }
  if (size) buffer[n] = '\0';
  return true;
}

bool SkipLines(ByteSource& in, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    int c = in.Get();
    if (c < 0) return false;
    while (c >= 0 && c != '\r' && c != '\n') c = in.Get();
    if (c >= 0) EndLine(in, c);
  }
  return true;
}

}  // namespace intexa
