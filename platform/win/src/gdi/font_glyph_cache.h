// Monochrome glyph masks and the cache that keeps the recently drawn ones.
#ifndef W16_GDI_FONT_GLYPH_CACHE_H
#define W16_GDI_FONT_GLYPH_CACHE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace w16::gdi {

// One bit a pixel, rows top-down, the most significant bit leftmost, each row
// `pitch` bytes. `left` and `top` place the mask from the pen position on the
// baseline: its top-left pixel is at (pen.x + left, pen.y - top) on the
// device, y growing downward.
struct GlyphMask {
  int width = 0;
  int height = 0;
  int pitch = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> bits;

  bool At(int x, int y) const noexcept {
    return x >= 0 && y >= 0 && x < width && y < height &&
           (bits[size_t(y) * size_t(pitch) + size_t(x >> 3)] & (0x80 >> (x & 7))) != 0;
  }
  void Set(int x, int y) noexcept {
    bits[size_t(y) * size_t(pitch) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
  }
  static GlyphMask Blank(int width, int height, int left, int top);
  size_t Bytes() const noexcept { return sizeof(GlyphMask) + bits.size(); }
};

using GlyphMaskPtr = std::shared_ptr<const GlyphMask>;

// Least recently used masks go first once the masks held pass the budget. A
// layout holds its masks by shared pointer, so eviction never pulls a mask
// from under a caller.
class GlyphCache {
 public:
  static constexpr size_t kDefaultBudget = 16u << 20;

  explicit GlyphCache(size_t budget = kDefaultBudget) : budget_(budget) {}

  GlyphMaskPtr Find(uint64_t key);
  void Insert(uint64_t key, GlyphMaskPtr mask);

  size_t BytesHeld() const noexcept { return bytes_; }
  size_t Count() const noexcept { return map_.size(); }
  size_t Budget() const noexcept { return budget_; }

 private:
  struct Entry {
    uint64_t key;
    GlyphMaskPtr mask;
  };
  void Trim();

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> order_;  // most recent first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> map_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_FONT_GLYPH_CACHE_H
