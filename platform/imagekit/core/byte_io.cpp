/*
 * Moves bytes between codecs and their sources or sinks. Memory reads clip at the end of the data,
 * and ByteStream refills a fixed buffer until an end or failure sticks. BufferedWriter batches
 * small writes, so Finish must come last to push out the remainder and collect the first failure.
 */
#include "core/byte_io.h"

#include <algorithm>
#include <cstring>

namespace imagekit {

int64_t MemorySource::Read(void* dst, size_t n) {
  uint64_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
  size_t count = size_t(std::min<uint64_t>(n, left));
  if (count) std::memcpy(dst, bytes_.data() + pos_, count);
  pos_ += count;
  return int64_t(count);
}

bool MemorySource::Seek(uint64_t pos) {
  if (pos > bytes_.size()) return false;
  pos_ = pos;
  return true;
}

ReadStatus ReadExact(ByteSource& src, void* dst, size_t n) {
  int64_t got = src.Read(dst, n);
  if (got < 0) return ReadStatus::ReadError;
  return size_t(got) == n ? ReadStatus::Ok : ReadStatus::Corrupt;
}

bool ByteStream::Fill() {
  // Once either flag is set the source is not asked again, so later Get calls keep returning 0.
  if (ended_ || failed_) return false;
  int64_t got = src_.Read(buf_, sizeof buf_);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    ended_ = true;
    return false;
  }
  pos_ = 0;
  len_ = size_t(got);
  return true;
}

ReadStatus ByteStream::status() const {
  if (failed_) return ReadStatus::ReadError;
  if (ended_) return ReadStatus::Corrupt;
  return ReadStatus::Ok;
}

WriteStatus MemorySink::Write(const void* src, size_t n) {
  // With capacity 10 and 8 bytes held, a 5-byte write stores 2 and returns DiskFull.
  size_t room = capacity_ - std::min(capacity_, bytes_.size());
  size_t count = std::min(n, room);
  const auto* p = static_cast<const uint8_t*>(src);
  bytes_.insert(bytes_.end(), p, p + count);
  return count == n ? WriteStatus::Ok : WriteStatus::DiskFull;
}

void BufferedWriter::Flush() {
  if (status_ == WriteStatus::Ok && !buf_.empty()) status_ = sink_.Write(buf_.data(), buf_.size());
  buf_.clear();
}

void BufferedWriter::Put(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  if (n >= kSize) {
    // Bytes already gathered must go out before the large block, or the output order would change.
    Flush();
    if (status_ == WriteStatus::Ok) status_ = sink_.Write(b, n);
    return;
  }
  if (buf_.size() + n > kSize) Flush();
  buf_.insert(buf_.end(), b, b + n);
}

void BufferedWriter::Put(const char* text) { Put(text, std::strlen(text)); }

WriteStatus BufferedWriter::Finish() {
  Flush();
  return status_;
}

}  // namespace imagekit
