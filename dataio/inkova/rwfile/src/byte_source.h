// Positioned reads of an open RW file: a DOS file behind one 64 KB cache, or
// bytes in memory. A read past the end is short.
#ifndef RWFILE_BYTE_SOURCE_H
#define RWFILE_BYTE_SOURCE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct RWByteSource {
  HFILE file;            // HFILE_ERROR for memory
  const BYTE* memory;
  uint64_t size;
  uint64_t cacheStart;
  size_t cacheLength;
  BYTE* cache;           // 64 KB, files only
};

namespace rwfile {

inline constexpr size_t kCacheSize = 64 * 1024;

// Null when memory runs out (the file is then closed).
RWByteSource* OpenFileSource(HFILE file);
RWByteSource* OpenMemorySource(const BYTE* data, size_t size);
void CloseSource(RWByteSource* s);
// The bytes read, at most n.
size_t ReadAt(RWByteSource* s, uint64_t position, void* out, size_t n);

}  // namespace rwfile

#endif  // RWFILE_BYTE_SOURCE_H
