// Realisation: mapping a logical palette's entries onto the system palette.
#ifndef W16_GDI_PALETTE_REALIZE_H
#define W16_GDI_PALETTE_REALIZE_H

#include "gdi/palette_logical.h"
#include "gdi/palette_system.h"

#include <windows.h>

namespace w16::gdi {

class PaletteRealizer {
 public:
  // Without indexColours every lookup of a colour walks the free entries,
  // the plain form that the index must match (kept for the tests).
  explicit PaletteRealizer(SystemPalette& system, bool indexColours = true) noexcept
      : system_(system), indexColours_(indexColours) {}

  // RealizePalette. In the foreground the 236 non-static entries are freed
  // and the palette's entries placed in order; in the background only free
  // entries are taken. Either way an entry equal to a static colour or to one
  // already placed shares it (unless PC_NOCOLLAPSE), a PC_EXPLICIT entry maps
  // to the system entry its low word names, and what finds no room takes the
  // nearest colour. Returns how many entries map differently from the
  // palette's previous realisation (all of them after a fresh start). Runs the
  // system palette's hook with `cause` when a colour changed.
  UINT Realize(LogicalPalette& palette, bool foreground, HWND cause = HWND()) noexcept;

  // A deleted palette gives back the entries it held.
  void Forget(LogicalPalette& palette) noexcept;

 private:
  SystemPalette& system_;
  bool indexColours_;
};

}  // namespace w16::gdi

#endif  // W16_GDI_PALETTE_REALIZE_H
