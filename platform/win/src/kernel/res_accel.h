// An accelerator table in the 16-bit layout: five-byte entries, the last one
// flagged 0x80.
#ifndef W16_KERNEL_RES_ACCEL_H
#define W16_KERNEL_RES_ACCEL_H

#include <w16/types.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w16::res {

struct AccelEntry {
  BYTE flags = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT; the end flag removed
  WORD key = 0;
  WORD cmd = 0;
};

struct AccelTable {
  std::vector<AccelEntry> entries;

  static std::optional<AccelTable> Parse(std::span<const BYTE> data, std::string* why = nullptr);
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_ACCEL_H
