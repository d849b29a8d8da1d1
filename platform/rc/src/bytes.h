// A growing little-endian byte buffer: every record of the blob is packed
// field by field through it, never by copying a struct.
#ifndef W16RC_BYTES_H
#define W16RC_BYTES_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace w16rc {

class Bytes {
 public:
  void u8(uint32_t v) { data_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void bytes(std::span<const uint8_t> b) { data_.insert(data_.end(), b.begin(), b.end()); }
  // The text followed by its NUL.
  void sz(std::string_view s) {
    data_.insert(data_.end(), s.begin(), s.end());
    u8(0);
  }
  void align4() {
    while (data_.size() % 4) u8(0);
  }
  void put16(size_t at, uint32_t v) {
    data_[at] = static_cast<uint8_t>(v & 0xFF);
    data_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  }
  size_t size() const { return data_.size(); }
  std::vector<uint8_t>& vec() { return data_; }
  const std::vector<uint8_t>& vec() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

inline uint32_t Get16(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8);
}
inline uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace w16rc

#endif  // W16RC_BYTES_H
