/*
 * Loads the two managers for the tests and moves data between host memory and global blocks. Load
 * fills the function pointers that the tests call through, and Free drops both modules, so those
 * pointers are good only between the two. The free functions need no Kit, except ExtensionText,
 * which calls through a loaded one.
 */
#include "managers/kit.h"

#include <w16/dos.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace imagekit::test {
namespace {

// GetProcAddress takes an ordinal in place of a name pointer, so the number itself is cast to
// LPCSTR and is not the address of a string.
template <class F>
F Proc(HINSTANCE module, uintptr_t ordinal) {
  return reinterpret_cast<F>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, reinterpret_cast<LPCSTR>(ordinal))));
}

}  // namespace

bool Kit::Load() {
  imageman = LoadLibrary("imageman.dll");
  imgx = LoadLibrary("imgx.dll");
  EXPECT_GE(static_cast<WORD>(imageman), 32) << "imageman.dll is in PEXAL_MODULE_PATH";
  EXPECT_GE(static_cast<WORD>(imgx), 32) << "imgx.dll is in PEXAL_MODULE_PATH";
  // LoadLibrary reports failure as a value below 32. If just one module loaded, its handle stays
  // set and Free releases it.
  if (static_cast<WORD>(imageman) < 32 || static_cast<WORD>(imgx) < 32) return false;
  close = Proc<IMCLOSEPROC>(imageman, IMAGEMAN_ORD_IMCLOSE);
  status = Proc<IMGETSTATUSPROC>(imageman, IMAGEMAN_ORD_IMGETSTATUS);
  extList = Proc<IMGETEXTLISTPROC>(imageman, IMAGEMAN_ORD_IMGETEXTLIST);
  info = Proc<IMGGETINFOPROC>(imageman, IMAGEMAN_ORD_IMGGETINFO);
  open = Proc<IMOPENPROC>(imageman, IMAGEMAN_ORD_IMOPEN);
  dib = Proc<IMGETDIBPROC>(imageman, IMAGEMAN_ORD_IMGETDIB);
  write = Proc<IMGXWRITEDIBPROC>(imgx, "IMGXWRITEDIB");
  writeStatus = Proc<IMGXGETSTATUSPROC>(imgx, "IMGXGETSTATUS");
  bool all = close && status && extList && info && open && dib && write && writeStatus;
  EXPECT_TRUE(all) << "every export is found";
  return all;
}

void Kit::Free() {
  if (static_cast<WORD>(imageman) >= 32) FreeLibrary(imageman);
  if (static_cast<WORD>(imgx) >= 32) FreeLibrary(imgx);
  // Zero handles fall below 32, so a second Free, such as the destructor's after a TearDown, does
  // nothing.
  imageman = imgx = HINSTANCE();
}

std::string Dos(const std::string& host) {
  auto dos = w16::dos::FromHost(host);
  return dos ? *dos : std::string();
}

HGLOBAL ToBlock(const Bytes& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
  if (!h) return h;
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

Bytes FromBlock(HGLOBAL h) {
  // A handle that names no block has size 0, so it is not locked and the result is empty.
  DWORD size = GlobalSize(h);
  auto* p = size ? static_cast<const uint8_t*>(GlobalLock(h)) : nullptr;
  if (!p) return {};
  Bytes out(p, p + size);
  GlobalUnlock(h);
  return out;
}

int LiveGlobalBlocks() {
  int n = 0;
  // The counter is wider than a WORD because a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (unsigned h = 1; h <= 0xFFFF; ++h)
    if (!(GlobalFlags(HGLOBAL(WORD(h))) & GMEM_INVALID_HANDLE)) ++n;
  return n;
}

std::string ExtensionText(const Kit& kit) {
  HGLOBAL h = kit.extList();
  auto* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return "<no block>";
  std::string text(p);
  GlobalUnlock(h);
  return text;
}

}  // namespace imagekit::test
