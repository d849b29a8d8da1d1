#include "gdi/font_glyph_cache.h"

namespace w16::gdi {

GlyphMask GlyphMask::Blank(int width, int height, int left, int top) {
  GlyphMask m;
  m.width = width > 0 ? width : 0;
  m.height = height > 0 ? height : 0;
  m.pitch = (m.width + 7) / 8;
  m.left = left;
  m.top = top;
  m.bits.assign(size_t(m.pitch) * size_t(m.height), 0);
  return m;
}

GlyphMaskPtr GlyphCache::Find(uint64_t key) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  if (it->second != order_.begin()) order_.splice(order_.begin(), order_, it->second);
  return it->second->mask;
}

void GlyphCache::Insert(uint64_t key, GlyphMaskPtr mask) {
  if (!mask) return;
  auto it = map_.find(key);
  if (it != map_.end()) {
    bytes_ -= it->second->mask->Bytes();
    order_.erase(it->second);
    map_.erase(it);
  }
  bytes_ += mask->Bytes();
  order_.push_front(Entry{key, std::move(mask)});
  map_[key] = order_.begin();
  Trim();
}

void GlyphCache::Trim() {
  // The newest mask stays even when it alone is over the budget.
  while (bytes_ > budget_ && order_.size() > 1) {
    Entry& last = order_.back();
    bytes_ -= last.mask->Bytes();
    map_.erase(last.key);
    order_.pop_back();
  }
}

}  // namespace w16::gdi
