/*
 * Decodes accelerator entries one after another until one carries the end flag; the length comes
 * from the data, and bytes after the flagged entry are ignored.
 */
#include "res_accel.h"

#include "res_reader.h"

namespace w16::res {

std::optional<AccelTable> AccelTable::Parse(std::span<const BYTE> data, std::string* why) {
  constexpr BYTE kLast = 0x80;
  ByteReader r(data);
  AccelTable t;
  for (;;) {
    AccelEntry e;
    BYTE flags = r.u8();
    e.key = r.u16();
    e.cmd = r.u16();
    // Also what ends the loop when no entry is flagged.
    if (!r.ok()) {
      SetWhy(why, "accelerator table has no last entry");
      return std::nullopt;
    }
    e.flags = static_cast<BYTE>(flags & ~kLast);
    t.entries.push_back(e);
    if (flags & kLast) return t;
  }
}

}  // namespace w16::res
