// Lock guards for packed DIBs and other global blocks: PIXOR and the palette
// library both lock through them, so a DIB's layout is checked the same way
// everywhere.
#ifndef DIB_LOCK_H
#define DIB_LOCK_H

#include <windows.h>

#include <dib_layout.h>

// Locks a DIB block for the life of the object and checks its layout once.
// ok() tells a block that is locked and consistent; a block that is not is
// unlocked again at once.
class DibLock {
 public:
  explicit DibLock(HGLOBAL h) : h_(h) {
    if (!h_) return;
    p_ = static_cast<BYTE*>(GlobalLock(h_));
    if (!p_) return;
    if (!DibParseBlock(h_, p_, &layout_)) {
      GlobalUnlock(h_);
      p_ = nullptr;
    }
  }
  ~DibLock() {
    if (p_) GlobalUnlock(h_);
  }
  DibLock(const DibLock&) = delete;
  DibLock& operator=(const DibLock&) = delete;

  bool ok() const { return p_ != nullptr; }
  BYTE* bytes() const { return p_; }
  BYTE* bits() const { return p_ + layout_.bitsOffset; }
  const DibLayout& layout() const { return layout_; }
  // Keeps the block locked beyond the object (a fast slot).
  BYTE* release() {
    BYTE* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  HGLOBAL h_;
  BYTE* p_ = nullptr;
  DibLayout layout_{};
};

// Locks any global block for the life of the object.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL h) : h_(h), p_(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {}
  ~BlockLock() {
    if (p_) GlobalUnlock(h_);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  BYTE* bytes() const { return p_; }
  DWORD size() const { return p_ ? GlobalSize(h_) : 0; }

 private:
  HGLOBAL h_;
  BYTE* p_;
};

#endif  // DIB_LOCK_H
