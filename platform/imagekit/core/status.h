// Status codes of the reader and the writer kit, as the image-file library
// interprets them.
#ifndef IMAGEKIT_CORE_STATUS_H
#define IMAGEKIT_CORE_STATUS_H

#include <cstdint>

namespace imagekit {

// Status of the last reader operation (a message id of the image-file
// library; 0 is success).
enum class ReadStatus : uint16_t {
  Ok = 0,
  NoReader = 2,        // no reader module for the extension or hint
  NotRecognised = 3,   // the chosen reader does not recognise the content
  NotFound = 4,        // the file does not exist
  NoMemory = 6,        // out of memory, or beyond the limits
  BadHandle = 8,       // closed or unknown image handle
  Unsupported = 9,     // unsupported option, compression or variant
  NoModules = 15,      // no reader module at all
  Corrupt = 18,        // truncated or inconsistent
  RowTooWide = 25,     // more pixels a row than the limit
  ReadError = 27,      // the byte source failed
  BadCompressed = 28,  // bad compressed data
  CannotOpen = 30,     // the file exists but cannot be opened
};

// Status of the last writer operation (1 is success).
enum class WriteStatus : uint16_t {
  Ok = 1,
  NoWriters = 2,      // no writer module at all
  BadType = 3,        // the type text names no writer
  WriteFailed = 4,    // a write failed
  NoMemory = 5,       // out of memory
  BadDib = 6,         // no DIB, not lockable or inconsistent
  BadOption = 7,      // unknown flag, compressed DIB or unwritable bit count
  BadModule = 8,      // the writer module is missing or damaged
  DiskFull = 9,       // a short write
  Exists = 10,        // the file exists and replacing was not asked for
  CannotCreate = 11,  // the file cannot be created
  ReadOnly = 12,      // the existing file cannot be opened for writing
};

constexpr uint16_t Code(ReadStatus s) { return static_cast<uint16_t>(s); }
constexpr uint16_t Code(WriteStatus s) { return static_cast<uint16_t>(s); }

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_STATUS_H
