// A bounded little-endian reader over resource bytes. Reading past the end
// sets the failed flag and yields zeros, so a decoder checks once at the end
// of a record instead of before every field.
#ifndef W16_KERNEL_RES_READER_H
#define W16_KERNEL_RES_READER_H

#include <w16/types.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace w16::res {

class ByteReader {
 public:
  explicit ByteReader(std::span<const BYTE> data, size_t at = 0) : data_(data), at_(at) {
    if (at > data.size()) failed_ = true;
  }

  BYTE u8() {
    if (!Need(1)) return 0;
    return data_[at_++];
  }
  WORD u16() {
    if (!Need(2)) return 0;
    WORD v = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  DWORD u32() {
    DWORD lo = u16();
    DWORD hi = u16();
    return lo | (hi << 16);
  }
  // A NUL-terminated text; the NUL must lie inside the data.
  std::string_view sz() {
    if (failed_) return {};
    const void* nul = std::memchr(data_.data() + at_, 0, data_.size() - at_);
    if (!nul) {
      failed_ = true;
      return {};
    }
    size_t n = static_cast<size_t>(static_cast<const BYTE*>(nul) - (data_.data() + at_));
    std::string_view s(reinterpret_cast<const char*>(data_.data() + at_), n);
    at_ += n + 1;
    return s;
  }
  std::span<const BYTE> bytes(size_t n) {
    if (!Need(n)) return {};
    auto s = data_.subspan(at_, n);
    at_ += n;
    return s;
  }
  void skip(size_t n) { bytes(n); }
  BYTE peek() const { return !failed_ && at_ < data_.size() ? data_[at_] : 0; }

  bool ok() const { return !failed_; }
  size_t pos() const { return at_; }
  size_t left() const { return failed_ ? 0 : data_.size() - at_; }

 private:
  bool Need(size_t n) {
    if (failed_ || data_.size() - at_ < n) {
      failed_ = true;
      return false;
    }
    return true;
  }

  std::span<const BYTE> data_;
  size_t at_;
  bool failed_ = false;
};

inline void SetWhy(std::string* why, const char* text) {
  if (why) *why = text;
}

}  // namespace w16::res

#endif  // W16_KERNEL_RES_READER_H
