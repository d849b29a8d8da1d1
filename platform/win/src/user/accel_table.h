// Accelerator tables in the USER handle table.
#ifndef W16_SRC_USER_ACCEL_TABLE_H
#define W16_SRC_USER_ACCEL_TABLE_H

#include <windows.h>

#include "kernel/res_accel.h"

#include <span>

namespace w16::user {

struct Accelerators {
  std::vector<res::AccelEntry> entries;
};

// A table from resource bytes in the 16-bit ACCELERATORS layout; 0 when
// they are malformed or the handle table is full.
HACCEL AccelFromTable(std::span<const BYTE> bytes);
Accelerators* FindAccel(HACCEL h);
void DestroyAccel(HACCEL h);

}  // namespace w16::user

#endif  // W16_SRC_USER_ACCEL_TABLE_H
