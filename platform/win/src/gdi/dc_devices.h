// The devices of this layer: the screen, memory bitmaps and the "DIB"
// driver, which draws straight into a packed DIB in a global block.
#ifndef W16_GDI_DC_DEVICES_H
#define W16_GDI_DC_DEVICES_H

#include "gdi/dc.h"

#include <memory>

namespace w16::gdi {

std::unique_ptr<Device> MakeScreenDevice();
// A memory DC draws on the bitmap selected into it.
std::unique_ptr<Device> MakeMemoryDevice(Mapping::Resolution res);
// nullptr unless `packedDib` lies in a global block that holds its header,
// table and bits; the block stays locked while the device lives.
std::unique_ptr<Device> MakeDibDevice(const void* packedDib);

// The screen's GetDeviceCaps answers, which memory and DIB DCs share apart
// from their depth.
int ScreenCaps(int index);
int SurfaceCaps(const Surface& s, int index);

}  // namespace w16::gdi

#endif  // W16_GDI_DC_DEVICES_H
