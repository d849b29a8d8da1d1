/*
 * Searches a colour list by squared distance and supplies a fixed 16-colour table.
 */
#include "gdi/color_rgb.h"

namespace w16::gdi {

// Ties go to the lowest index; an empty span also gives 0, so the result alone does not prove a
// match.
size_t NearestIndex(std::span<const Rgb> colours, Rgb want) noexcept {
  size_t best = 0;
  uint32_t bestDistance = UINT32_MAX;
  for (size_t i = 0; i < colours.size(); ++i) {
    uint32_t d = SquaredDistance(colours[i], want);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

std::span<const Rgb, 16> Vga16Colours() noexcept {
  // Static storage keeps the returned span valid after the call.
  static constexpr Rgb kVga[16] = {
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
      {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
      {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  return std::span<const Rgb, 16>(kVga);
}

}  // namespace w16::gdi
