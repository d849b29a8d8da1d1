/*
 * Serves positioned reads to the record reader from a DOS file or from a block of memory. ReadAt
 * picks the route: bytes already in the cache window, a copy from memory, a direct file read above
 * 64 KB, or a refill of the window. OpenFileSource takes over the file handle and CloseSource
 * closes it, while memory bytes stay the caller's and must outlive the source.
 */
#include "byte_source.h"

#include <qz_memory.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace rwfile {

namespace {

// The platform's offsets are signed 32-bit.
constexpr uint64_t kMaxOffset = LONG_MAX;

size_t ReadFile(HFILE file, uint64_t position, BYTE* out, size_t n) {
  if (position > kMaxOffset || _llseek(file, LONG(position), 0) != LONG(position)) return 0;
  size_t done = 0;
  while (done < n) {
    const UINT piece = UINT(std::min<size_t>(n - done, 0x8000));
    const UINT got = _lread(file, out + done, piece);
    if (got == UINT(HFILE_ERROR) || got == 0) break;
    done += got;
    // A short piece is taken as the end of the file, so the loop stops without asking again.
    if (got < piece) break;
  }
  return done;
}

}  // namespace

RWByteSource* OpenFileSource(HFILE file) {
  auto* s = static_cast<RWByteSource*>(QZGlobalAllocPtr(sizeof(RWByteSource)));
  BYTE* cache = s ? static_cast<BYTE*>(QZGlobalAllocPtr(kCacheSize)) : nullptr;
  if (!cache) {
    if (s) QZGlobalFreePtr(s);
    _lclose(file);
    return nullptr;
  }
  const LONG end = _llseek(file, 0, 2);
  *s = RWByteSource{file, nullptr, end > 0 ? uint64_t(end) : 0, 0, 0, cache};
  return s;
}

RWByteSource* OpenMemorySource(const BYTE* data, size_t size) {
  auto* s = static_cast<RWByteSource*>(QZGlobalAllocPtr(sizeof(RWByteSource)));
  if (s) *s = RWByteSource{HFILE_ERROR, data, size, 0, 0, nullptr};
  return s;
}

void CloseSource(RWByteSource* s) {
  if (!s) return;
  if (s->file != HFILE_ERROR) _lclose(s->file);
  if (s->cache) QZGlobalFreePtr(s->cache);
  QZGlobalFreePtr(s);
}

size_t ReadAt(RWByteSource* s, uint64_t position, void* out, size_t n) {
  // The common case: a small read inside the cache.
  if (s->cache && position >= s->cacheStart && position - s->cacheStart + n <= s->cacheLength) {
    std::memcpy(out, s->cache + (position - s->cacheStart), n);
    return n;
  }
  if (position >= s->size) return 0;
  n = size_t(std::min<uint64_t>(n, s->size - position));
  BYTE* to = static_cast<BYTE*>(out);
  if (s->memory) {
    std::memcpy(to, s->memory + position, n);
    return n;
  }
  // Large reads go straight to the file; small ones through the cache.
  if (n > kCacheSize) return ReadFile(s->file, position, to, n);
  size_t done = 0;
  while (done < n) {
    const uint64_t at = position + done;
    // The window is not aligned: a miss refills it from the wanted byte on, so a forward walk
    // costs about one refill per 64 KB. A refill that brings nothing leaves cacheLength at 0, and
    // the next read tries the file again.
    if (at < s->cacheStart || at >= s->cacheStart + s->cacheLength) {
      s->cacheStart = at;
      s->cacheLength = ReadFile(s->file, at, s->cache, kCacheSize);
      if (s->cacheLength == 0) break;
    }
    const size_t offset = size_t(at - s->cacheStart);
    const size_t piece = std::min(n - done, s->cacheLength - offset);
    std::memcpy(to + done, s->cache + offset, piece);
    done += piece;
  }
  return done;
}

}  // namespace rwfile
