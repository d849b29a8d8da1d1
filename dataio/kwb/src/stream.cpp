// The stream under the tags: a disk file, read through a 64 KB window since
// each platform read is a system call, or a memory block whose first four
// bytes hold the data length + 1.
#include <cstring>

#include "kwb_internal.h"

namespace kwb {
namespace {

// Moves bytes between the tag layer and either a disk file or a global memory block, with pos as
// the one logical position for both. Open picks the kind by whether a file name is given and, for
// writing, puts the header down first. After that ReadBytes, WriteBytes and Seek move pos, while a
// disk writer gathers bytes in writeBuffer and a disk reader keeps a window in ioBuffer, so the
// platform's file position may differ from pos. Close comes last: it sends out what is still held,
// settles the memory block's length and frees the Stream.
constexpr DWORD kMemoryPrefix = 4;

DWORD GetLength(BYTE* p) {
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
void PutLength(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

// Each of the first three tags carries its four bytes inside the tag and takes 8 bytes, so dirPos
// becomes 24. The directory goes out as zeros to reserve its room, and EnterObject later
// overwrites it in place from dirPos + 8.
WORD CreateHeader(Stream* s) {
  static const BYTE kMagic[4] = {'K', 'W', 'B', 0};
  static const BYTE kVersion[4] = {1, 0, 47, 0};
  WORD e = PutTag(s, kMagicId, 0, kFlagMarked, kMagic, 4);
  if (!e) e = PutTag(s, kVersionId1, 5, kFlagMarked, kVersion, 4);
  if (!e) e = PutTag(s, kVersionId2, 5, kFlagMarked, kVersion, 4);
  if (e) return e;
  s->dirPos = Tell(s);
  std::memset(s->directory, 0, sizeof s->directory);
  s->dirCount = kDirectoryEntries;
  return PutTag(s, kDirectoryId, 127, kFlagMarked, s->directory, kDirectorySize);
}

// Writes what the write buffer holds: the file's own position is still
// where those bytes begin.
WORD FlushWrites(Stream* s) {
  if (!s->writeLength) return 0;
  BYTE* p = static_cast<BYTE*>(GlobalLock(s->writeBuffer));
  if (!p) return KWBERR_LOCK;
  const UINT n = UINT(s->writeLength);
  const UINT done = _lwrite(s->file, p, n);
  GlobalUnlock(s->writeBuffer);
  // The count is cleared even when the write failed, so a later flush does not send the same bytes
  // again.
  s->writeLength = 0;
  return done == n ? WORD(0) : WORD(KWBERR_WRITE);
}

// Refills the read window so that it holds the current position.
WORD Fill(Stream* s) {
  if (!s->ioBuffer) {
    s->ioBuffer = GlobalAlloc(GMEM_MOVEABLE, kIoBufferSize);
    if (!s->ioBuffer) return KWBERR_NOMEMORY;
  }
  // Reads in large pieces and earlier refills leave the platform's position elsewhere, so it is
  // set from pos before each refill.
  if (_llseek(s->file, LONG(s->pos), 0) != LONG(s->pos)) return KWBERR_SEEK;
  BYTE* p = static_cast<BYTE*>(GlobalLock(s->ioBuffer));
  if (!p) return KWBERR_LOCK;
  UINT got = _lread(s->file, p, kIoBufferSize);
  GlobalUnlock(s->ioBuffer);
  if (got == UINT(HFILE_ERROR)) return KWBERR_READ;
  s->ioStart = s->pos;
  s->ioLength = got;
  return 0;
}

}  // namespace

// On failure both results stay empty and everything acquired here is released; on success the
// Stream stays locked until Close. The zeroed allocation supplies the starting state: mode 0
// (disk), pos 0 and no buffers.
WORD Open(HLOCAL* out, Stream** stream, LPCSTR file, WORD FAR* memory, BYTE mode) {
  *out = HLOCAL();
  *stream = nullptr;
  HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(Stream));
  if (!h) return KWBERR_NOMEMORY;
  Stream* s = static_cast<Stream*>(LocalLock(h));
  if (!s) {
    LocalFree(h);
    return KWBERR_LOCK;
  }
  s->openMode = mode;
  s->file = HFILE_ERROR;
  WORD e = 0;
  if (!file || !*file) {
    s->mode = 1;
    s->descriptor = memory;
    s->memory = memory ? HGLOBAL(memory[KWB_MEMDESC_HANDLE]) : HGLOBAL();
    if (!s->memory) {
      e = KWBERR_BADHANDLE;
    } else if (mode == kModeWrite) {
      // For memory, end counts one more than the data, as the block's prefix does, so 1 means
      // empty.
      s->end = 1;
    } else {
      BYTE* p = static_cast<BYTE*>(GlobalLock(s->memory));
      if (!p) {
        e = KWBERR_LOCK;
      } else {
        const DWORD size = GlobalSize(s->memory);
        DWORD stored = size >= kMemoryPrefix ? GetLength(p) : 1;
        GlobalUnlock(s->memory);
        // A length beyond the block is not believed.
        const DWORD room = size >= kMemoryPrefix ? size - kMemoryPrefix : 0;
        // A block of 104 bytes has room for 100; a stored value of 200 is cut to 101, and a stored
        // 0 also becomes 101. A block too small for the prefix counts as empty.
        if (stored == 0 || stored - 1 > room) stored = room + 1;
        s->end = stored;
      }
    }
  } else if (mode == kModeWrite) {
    s->file = _lcreat(file, 0);
    if (s->file == HFILE_ERROR) e = KWBERR_CREATE;
  } else {
    s->file = _lopen(file, READ);
    if (s->file == HFILE_ERROR) {
      e = KWBERR_OPEN;
    } else {
      LONG size = _llseek(s->file, 0, 2);
      if (size < 0 || _llseek(s->file, 0, 0) != 0) e = KWBERR_SEEK;
      s->end = DWORD(size);
    }
  }
  if (!e && mode == kModeWrite) e = CreateHeader(s);
  if (e) {
    if (s->file != HFILE_ERROR) _lclose(s->file);
    if (s->ioBuffer) GlobalFree(s->ioBuffer);
    if (s->writeBuffer) GlobalFree(s->writeBuffer);
    LocalUnlock(h);
    LocalFree(h);
    return e;
  }
  *out = h;
  *stream = s;
  return 0;
}

// Cleanup goes on after an error, and the first error is the one returned. The parked tag is
// flushed before the write buffer because the flush may put the tag into that buffer.
WORD Close(HLOCAL handle, Stream* s) {
  if (!s) return KWBERR_BADPARAMS;
  WORD e = FlushTag(s);
  if (s->mode == 0 && s->openMode == kModeWrite) {
    if (WORD w = FlushWrites(s); w && !e) e = w;
  }
  if (s->writeBuffer) GlobalFree(s->writeBuffer);
  if (s->mode == 0) {
    if (_lclose(s->file) == HFILE_ERROR && !e) e = KWBERR_CLOSE;
  } else if (s->openMode == kModeWrite && s->memory) {
    const DWORD length = s->end - 1;
    // Drops the spare room left by growth: 100 data bytes end in a block of 104 with 101 in the
    // prefix. If the resize fails, the larger old block is still valid and is used.
    HGLOBAL shrunk = GlobalReAlloc(s->memory, kMemoryPrefix + length, GMEM_MOVEABLE);
    if (shrunk) s->memory = shrunk;
    if (BYTE* p = static_cast<BYTE*>(GlobalLock(s->memory))) {
      PutLength(p, length + 1);
      GlobalUnlock(s->memory);
    }
    // Growing or shrinking may have changed the handle, so the caller's descriptor gets the
    // current one.
    if (s->descriptor) s->descriptor[KWB_MEMDESC_HANDLE] = WORD(s->memory);
  }
  if (s->ioBuffer) GlobalFree(s->ioBuffer);
  LocalUnlock(handle);
  LocalFree(handle);
  return e;
}

DWORD Tell(const Stream* s) { return s->pos; }

DWORD Size(const Stream* s) {
  if (s->mode == 1) return s->end - 1;
  if (s->openMode == kModeWrite) {
    // FlushWrites writes at the file's own position, so measuring the size has to put that
    // position back.
    LONG here = _llseek(s->file, 0, 1);
    LONG size = _llseek(s->file, 0, 2);
    _llseek(s->file, here, 0);
    // Buffered bytes end at the position.
    const DWORD onDisk = size < 0 ? 0 : DWORD(size);
    return s->writeLength && s->pos > onDisk ? s->pos : onDisk;
  }
  return s->end;
}

// In a disk reader only pos changes, and the next read finds out whether the window still covers
// it. A disk writer flushes first because the buffered bytes belong at the old position.
WORD Seek(Stream* s, DWORD offset) {
  if (s->mode == 1) {
    if (offset > s->end - 1) return KWBERR_SEEK;
    s->pos = offset;
    return 0;
  }
  if (s->openMode == kModeWrite) {
    if (WORD e = FlushWrites(s)) return e;
    if (_llseek(s->file, LONG(offset), 0) != LONG(offset)) return KWBERR_SEEK;
  } else if (offset > s->end) {
    return KWBERR_SEEK;
  }
  s->pos = offset;
  return 0;
}

WORD ReadBytes(Stream* s, void* buffer, DWORD count) {
  BYTE* out = static_cast<BYTE*>(buffer);
  if (s->mode == 1) {
    // Seek keeps pos at or below end - 1, so this subtraction cannot wrap.
    if (count > s->end - 1 - s->pos) return KWBERR_EOF;
    BYTE* p = static_cast<BYTE*>(GlobalLock(s->memory));
    if (!p) return KWBERR_LOCK;
    std::memcpy(out, p + kMemoryPrefix + s->pos, count);
    GlobalUnlock(s->memory);
    s->pos += count;
    return 0;
  }
  if (s->openMode == kModeWrite) {
    // The writer reads back only its own tags.
    if (WORD e = FlushWrites(s)) return e;
    if (_lread(s->file, out, UINT(count)) != count) return KWBERR_READ;
    s->pos += count;
    return 0;
  }
  if (count > s->end - s->pos) return KWBERR_EOF;
  while (count) {
    // With the window at 0 to 65,535, a read of 40,000 bytes at 65,000 takes 536 from the window;
    // the other 39,464 are at least half a window and are read directly.
    const bool inWindow = s->pos >= s->ioStart && s->pos < s->ioStart + s->ioLength;
    if (!inWindow && count >= kIoBufferSize / 2) {
      // Large data (cells) goes straight to the caller's buffer.
      if (_llseek(s->file, LONG(s->pos), 0) != LONG(s->pos)) return KWBERR_SEEK;
      const UINT n = UINT(count);
      if (_lread(s->file, out, n) != n) return KWBERR_READ;
      s->pos += count;
      return 0;
    }
    if (!inWindow) {
      if (WORD e = Fill(s)) return e;
      if (!s->ioLength) return KWBERR_EOF;
    }
    const DWORD at = s->pos - s->ioStart;
    const DWORD n = count < s->ioLength - at ? count : s->ioLength - at;
    BYTE* p = static_cast<BYTE*>(GlobalLock(s->ioBuffer));
    if (!p) return KWBERR_LOCK;
    std::memcpy(out, p + at, n);
    GlobalUnlock(s->ioBuffer);
    out += n;
    count -= n;
    s->pos += n;
  }
  return 0;
}

WORD WriteBytes(Stream* s, const void* data, DWORD count) {
  if (s->openMode != kModeWrite) return KWBERR_FILEMODE;
  if (s->mode == 1) {
    // Writing 100 bytes at position 100 needs 204 bytes with the prefix; if the block is smaller
    // it grows to 306.
    const DWORD need = kMemoryPrefix + s->pos + count;
    if (need > GlobalSize(s->memory)) {
      // Grows by half again, so that many small writes stay cheap.
      DWORD size = need + need / 2;
      HGLOBAL grown = GlobalReAlloc(s->memory, size, GMEM_MOVEABLE);
      if (!grown) return KWBERR_NOMEMORY;
      s->memory = grown;
    }
    BYTE* p = static_cast<BYTE*>(GlobalLock(s->memory));
    if (!p) return KWBERR_LOCK;
    std::memcpy(p + kMemoryPrefix + s->pos, data, count);
    GlobalUnlock(s->memory);
    s->pos += count;
    // The end only moves up, so patching an earlier tag does not cut off what follows it.
    if (s->pos + 1 > s->end) s->end = s->pos + 1;
    return 0;
  }
  // Tags are small and many: they go out in pieces of up to 64 KB.
  if (!s->writeBuffer) s->writeBuffer = GlobalAlloc(GMEM_MOVEABLE, kIoBufferSize);
  // Without a buffer, or with data of half its size or more, the bytes go straight to the file,
  // after a flush that keeps them in order.
  if (s->writeBuffer && count < kIoBufferSize / 2) {
    if (s->writeLength + count > kIoBufferSize) {
      if (WORD e = FlushWrites(s)) return e;
    }
    BYTE* p = static_cast<BYTE*>(GlobalLock(s->writeBuffer));
    if (!p) return KWBERR_LOCK;
    std::memcpy(p + s->writeLength, data, count);
    GlobalUnlock(s->writeBuffer);
    s->writeLength += count;
    s->pos += count;
    return 0;
  }
  if (WORD e = FlushWrites(s)) return e;
  const BYTE* in = static_cast<const BYTE*>(data);
  while (count) {
    // 80,000 bytes go out as 32,768, 32,768 and 14,464.
    const UINT n = count > 0x8000 ? 0x8000 : UINT(count);
    if (_lwrite(s->file, in, n) != n) return KWBERR_WRITE;
    in += n;
    count -= n;
    s->pos += n;
  }
  return 0;
}

}  // namespace kwb
