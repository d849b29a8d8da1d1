// A matrix element: 16 bytes the store keeps without reading them.
#ifndef VORTA_CELL_H
#define VORTA_CELL_H

#include <vorta.h>

namespace vorta {

struct Cell {
  BYTE bytes[VORTA_ELEMENT_SIZE];
};
static_assert(sizeof(Cell) == VORTA_ELEMENT_SIZE && alignof(Cell) == 1);

// What rows between a column's old end and a later write hold: the
// worksheet's blank (value bytes 0xFF, tag 18), so a gap reads as empty.
inline constexpr Cell kBlankCell = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 18}};

}  // namespace vorta

#endif  // VORTA_CELL_H
