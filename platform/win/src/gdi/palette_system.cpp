/*
 * Keeps a colour, an owner and a reserved flag per hardware entry, plus a running count of colour
 * changes. A realisation pass notes the count, frees and places entries, then passes the noted
 * count to NotifyIfChanged, so the hook runs at most once however many entries changed. Place and
 * Free ignore static entries, which therefore keep what the constructor gave them.
 */
#include "gdi/palette_system.h"

#include <w16/diag.h>

#include <algorithm>

namespace w16::gdi {

std::span<const Rgb, SystemPalette::kStaticCount> SystemPalette::StaticColours() noexcept {
  static constexpr Rgb kStatics[kStaticCount] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  return std::span<const Rgb, kStaticCount>(kStatics);
}

SystemPalette::SystemPalette() {
  auto statics = StaticColours();
  // Colours 0 to 9 go to entries 0 to 9, and 10 to 19 to entries 246 to 255.
  for (int k = 0; k < kStaticCount; ++k) {
    colours_[size_t(StaticEntry(k))] = statics[size_t(k)];
    owners_[size_t(StaticEntry(k))] = kStaticOwner;
  }
}

UINT SystemPalette::GetEntries(UINT start, UINT count, PALETTEENTRY* out) const noexcept {
  if (!out || start >= UINT(kSize)) return 0;
  UINT n = std::min<UINT>(count, UINT(kSize) - start);
  for (UINT i = 0; i < n; ++i) {
    Rgb c = colours_[start + i];
    out[i] = PALETTEENTRY{c.r, c.g, c.b, 0};
  }
  return n;
}

void SystemPalette::Place(int i, Rgb colour, Owner owner, bool reserved) noexcept {
  if (IsStatic(i)) return;
  size_t s = size_t(i);
  // Placing the colour a freed entry still shows changes only its owner and flag, so repeating an
  // identical realisation does not run the hook.
  if (colours_[s] != colour) {
    colours_[s] = colour;
    ++changes_;
  }
  owners_[s] = owner;
  reserved_[s] = reserved;
}

// A freed entry keeps its colour until someone places another: what is on the
// screen in it does not change.
void SystemPalette::Free(int i) noexcept {
  if (IsStatic(i)) return;
  owners_[size_t(i)] = kNoOwner;
  reserved_[size_t(i)] = false;
}

void SystemPalette::FreeAllNonStatic() noexcept {
  for (int i = kFirstFree; i < kEndFree; ++i) Free(i);
}

void SystemPalette::Release(Owner owner) noexcept {
  // A palette that was never realised passes kNoOwner, which would otherwise match every free
  // entry.
  if (owner == kNoOwner || owner == kStaticOwner) return;
  for (int i = kFirstFree; i < kEndFree; ++i)
    if (owners_[size_t(i)] == owner) Free(i);
}

void SystemPalette::NotifyIfChanged(uint32_t since, HWND cause) const noexcept {
  if (since == changes_ || !hook_) return;
  // An exception leaving this noexcept function would end the program.
  try {
    hook_(cause);
  } catch (...) {
    Log("system palette change hook threw; ignored");
  }
}

}  // namespace w16::gdi
