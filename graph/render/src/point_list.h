// A point-list block (a WORD count and that many POINT16) read only within
// the block.
#ifndef GP_POINT_LIST_H
#define GP_POINT_LIST_H

#include <gp_render.h>

namespace lorva::render {

// The points of a point-list block, or none when the block cannot hold the
// count it claims.
class PointList {
 public:
  explicit PointList(HGLOBAL h) : h_(h) {
    if (!h_) return;
    DWORD size = GlobalSize(h_);
    if (size < sizeof(WORD)) return;
    auto* p = static_cast<BYTE FAR*>(GlobalLock(h_));
    if (!p) return;
    locked_ = true;
    WORD n = *reinterpret_cast<WORD FAR*>(p);
    if (sizeof(WORD) + DWORD(n) * sizeof(POINT16) > size) return;
    valid_ = true;
    count_ = n;
    points_ = reinterpret_cast<POINT16 FAR*>(p + sizeof(WORD));
  }
  ~PointList() {
    if (locked_) GlobalUnlock(h_);
  }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  bool valid() const { return valid_; }
  WORD count() const { return count_; }
  const POINT16& operator[](WORD i) const { return points_[i]; }

 private:
  HGLOBAL h_;
  bool locked_ = false;
  bool valid_ = false;
  WORD count_ = 0;
  POINT16 FAR* points_ = nullptr;
};

}  // namespace lorva::render

#endif  // GP_POINT_LIST_H
