// Byte sources and sinks: what a codec reads from and writes to. The kit's
// modules implement them over the platform's file calls; tests and fuzz
// targets use the memory forms.
#ifndef IMAGEKIT_CORE_BYTE_IO_H
#define IMAGEKIT_CORE_BYTE_IO_H

#include "core/status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagekit {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes at the current position and advances; returns the
  // count (short only at the end), or -1 when the medium fails.
  virtual int64_t Read(void* dst, size_t n) = 0;
  // False when pos lies beyond the end or the medium fails.
  virtual bool Seek(uint64_t pos) = 0;
  virtual uint64_t Tell() const = 0;
  virtual uint64_t Size() const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  int64_t Read(void* dst, size_t n) override;
  bool Seek(uint64_t pos) override;
  uint64_t Tell() const override { return pos_; }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t pos_ = 0;
};

// Exactly n bytes, or Corrupt at the end of the data, ReadError on failure.
ReadStatus ReadExact(ByteSource& src, void* dst, size_t n);

// A buffered forward reader for byte-wise decoders (RLE streams). Reading
// past the end yields zeros and sets ended(); a failed medium sets failed().
class ByteStream {
 public:
  explicit ByteStream(ByteSource& src) : src_(src) {}
  uint8_t Get() {
    if (pos_ == len_ && !Fill()) return 0;
    return buf_[pos_++];
  }
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  // The status that an early end or failure maps to, Ok when neither.
  ReadStatus status() const;

 private:
  bool Fill();
  ByteSource& src_;
  uint8_t buf_[16384];
  size_t pos_ = 0, len_ = 0;
  bool ended_ = false, failed_ = false;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Ok, DiskFull for a short write or WriteFailed.
  virtual WriteStatus Write(const void* src, size_t n) = 0;
};

// Collects the bytes; an optional capacity makes it behave like a full disk.
class MemorySink final : public ByteSink {
 public:
  MemorySink() = default;
  explicit MemorySink(size_t capacity) : capacity_(capacity) {}
  WriteStatus Write(const void* src, size_t n) override;
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t capacity_ = SIZE_MAX;
};

// Gathers small writes into large ones; the first failure sticks and later
// writes are dropped.
class BufferedWriter {
 public:
  explicit BufferedWriter(ByteSink& sink) : sink_(sink) { buf_.reserve(kSize); }
  void Put(const void* p, size_t n);
  void Put(uint8_t b) {
    if (buf_.size() == kSize) Flush();
    buf_.push_back(b);
  }
  void Put(const char* text);
  // Writes what is left; the status of the whole run.
  WriteStatus Finish();

 private:
  static constexpr size_t kSize = 65536;
  void Flush();
  ByteSink& sink_;
  std::vector<uint8_t> buf_;
  WriteStatus status_ = WriteStatus::Ok;
};

// Little-endian packing helpers for the byte-exact headers.
inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace imagekit

#endif  // IMAGEKIT_CORE_BYTE_IO_H
