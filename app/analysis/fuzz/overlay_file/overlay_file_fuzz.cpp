// The input as NAME.OV1 beside a 61 x 37 image, read as the program reads a
// plane file but without a box: a refused file gives no plane; an accepted
// plane burns into an 8-bit image of that size (its pixels take the plane's
// entry, every other pixel moves off it) and, written to a plane file of its
// own and read back, keeps its bits and its colour.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <dib_lock.h>
#include <pixor.h>

#include "kernel/module_loader.h"

#include "overlay_files.h"
#include "overlay_internal.h"

namespace {

constexpr LONG kWidth = 61, kHeight = 37;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The C: drive in a folder of its own, and the libraries linked in started
// as the program's start starts them (the image-file kits find their
// readers and writers then).
const std::string& Drive() {
  static const std::string drive = [] {
    char folder[] = "/tmp/overlayfileXXXXXX";
    std::string d = mkdtemp(folder) ? folder : "/tmp";
    setenv("PEXAL_C_DRIVE", d.c_str(), 1);
    char empty[] = "";
    for (w16::Module* m : w16::ModuleLoader::Get().LinkedLibraries())
      if (m->descriptor->libMain) m->descriptor->libMain(m->handle, 0, 0, empty);
    return d;
  }();
  return drive;
}

bool Bit(const overlay::PlaneLock& p, LONG x, LONG y) {
  const LONG stride = ((kWidth + 31) / 32) * 4;
  return (p.bits()[y * stride + x / 8] >> (7 - x % 8)) & 1;
}

// The burn's rows over a 61 x 37 image of values x + 3y (mod 256) with an
// identity colour table, one plane.
void BurnChecks(HGLOBAL plane) {
  overlay::PlaneLock p(plane);
  Check(p.ok());
  std::vector<BYTE> image(static_cast<size_t>(kWidth * kHeight));
  DWORD counts[256] = {};
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x) ++counts[image[size_t(y * kWidth + x)] = BYTE((x + 3 * y) & 255)];
  WORD table[256];
  for (int i = 0; i < 256; ++i) table[i] = WORD(i);
  short entry = 0;
  Check(overlay::PickEntries(counts, table, 256, 1, &entry) == 0);
  Check(entry >= 0 && entry < 256);
  const WORD paletteIndex = table[entry];
  // The nearest entry to the taken one's old colour: any other.
  const short nearest = short(entry == 0 ? 1 : 0);
  BYTE remap[256];
  overlay::BuildRemap(table, 256, &entry, &paletteIndex, &nearest, 1, remap);
  const LONG stride = ((kWidth + 31) / 32) * 4;
  std::vector<BYTE> top(static_cast<size_t>(kWidth));
  for (LONG y = 0; y < kHeight; ++y) {
    std::fill(top.begin(), top.end(), BYTE(0));
    overlay::MarkTopPlane(top.data(), int(kWidth), p.bits() + y * stride, 0);
    BYTE* row = image.data() + y * kWidth;
    overlay::BurnRowTop(row, int(kWidth), top.data(), &entry, 1, remap);
    for (LONG x = 0; x < kWidth; ++x)
      Check(Bit(p, x, y) == (row[x] == BYTE(entry)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& drive = Drive();
  {
    std::ofstream f(drive + "/IMG.OV1", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  HGLOBAL plane = HGLOBAL();
  const WORD read = overlay::ReadPlaneFile("C:\\IMG.OV1", kWidth, kHeight, HWND(), FALSE, &plane);
  if (read) {
    Check(!plane);
    return 0;
  }
  Check(plane && overlay::AcceptablePlane(plane, kWidth, kHeight));
  BurnChecks(plane);
  COLORREF colour = 0;
  {
    overlay::PlaneLock p(plane);
    colour = p.Entry(1);
  }
  Check(overlay::WritePlaneFile("C:\\OUT.OV1", plane, HWND(), FALSE) == 0);
  HGLOBAL again = HGLOBAL();
  Check(overlay::ReadPlaneFile("C:\\OUT.OV1", kWidth, kHeight, HWND(), FALSE, &again) == 0);
  {
    overlay::PlaneLock a(plane), b(again);
    Check(a.ok() && b.ok() && b.Entry(1) == colour);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) Check(Bit(a, x, y) == Bit(b, x, y));
  }
  GlobalFree(again);
  GlobalFree(plane);
  return 0;
}
