// LoadBitmap: a bitmap resource is a packed DIB, checked against the
// resource's own size before anything of it is read, then drawn into a new
// bitmap the way CreateDIBitmap draws one.
#include "gdi/dib_header.h"
#include "gdi/gdi_api_guard.h"

#include <windows.h>

#include <span>

namespace {

// The resource held loaded and locked for the length of the call.
class LockedResource {
 public:
  LockedResource(HINSTANCE instance, HRSRC info) : block_(LoadResource(instance, info)) {
    if (block_) data_ = static_cast<const uint8_t*>(LockResource(block_));
  }
  ~LockedResource() {
    if (!block_) return;
    if (data_) UnlockResource(block_);
    FreeResource(block_);
  }
  LockedResource(const LockedResource&) = delete;
  LockedResource& operator=(const LockedResource&) = delete;

  const uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_;
  const uint8_t* data_ = nullptr;
};

// A memory DC for the call's length; fresh, it holds the 1 x 1 mono bitmap
// that makes CreateDIBitmap give mono bitmaps.
class MonoDC {
 public:
  MonoDC() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MonoDC() {
    if (dc_) DeleteDC(dc_);
  }
  MonoDC(const MonoDC&) = delete;
  MonoDC& operator=(const MonoDC&) = delete;

  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

extern "C" HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR name) {
  return w16::gdi::Guarded(HBITMAP(), [&]() -> HBITMAP {
    HRSRC info = FindResource(hInstance, name, RT_BITMAP);
    if (!info) return HBITMAP();
    const DWORD size = SizeofResource(hInstance, info);
    LockedResource res(hInstance, info);
    if (!res.data()) return HBITMAP();
    std::optional<w16::gdi::DibHeader> h =
        w16::gdi::CheckPackedDib(std::span<const uint8_t>(res.data(), size));
    if (!h) return HBITMAP();
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(res.data());
    const auto* dib = reinterpret_cast<const BITMAPINFO*>(res.data());
    const void* bits = res.data() + h->HeaderAndTableBytes();
    if (h->bitCount != 1)
      return CreateDIBitmap(nullptr, header, CBM_INIT, bits, dib, DIB_RGB_COLORS);
    MonoDC mono;
    if (!mono.get()) return HBITMAP();
    return CreateDIBitmap(mono.get(), header, CBM_INIT, bits, dib, DIB_RGB_COLORS);
  });
}
