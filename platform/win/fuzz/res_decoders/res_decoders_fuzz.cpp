// Each typed decoder over record bytes: the first byte picks the decoder.
//   0 dialog, 1 menu, 2 accelerators, 3 icon image, 4 cursor image,
//   5 icon group: u16 group length, the group, then the bytes that every
//     image id of the group resolves to (6: the same as a cursor group).
#include "kernel/res_accel.h"
#include "kernel/res_dialog.h"
#include "kernel/res_icon.h"
#include "kernel/res_menu.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace w16::res;
  if (size < 1) return 0;
  std::span<const BYTE> rest(data + 1, size - 1);
  std::string why;
  switch (data[0] % 7) {
    case 0:
      if (auto d = DialogTemplate::Parse(rest, &why))
        for (const DialogItem& it : d->items) why += it.text.text;
      break;
    case 1:
      (void)MenuTemplate::Parse(rest, &why);
      break;
    case 2:
      (void)AccelTable::Parse(rest, &why);
      break;
    case 3:
    case 4:
      (void)DecodeIconImage(rest, data[0] % 7 == 4, &why);
      break;
    default: {
      if (rest.size() < 2) return 0;
      size_t n = rest[0] | (rest[1] << 8);
      if (n > rest.size() - 2) return 0;
      auto group = rest.subspan(2, n);
      auto images = rest.subspan(2 + n);
      ImageLookup lookup = [&](WORD id) -> std::optional<std::span<const BYTE>> {
        if (id == 0xFFFF) return std::nullopt;
        return images;
      };
      if (data[0] % 7 == 5)
        (void)IconImages::Parse(group, lookup, &why);
      else
        (void)CursorImages::Parse(group, lookup, &why);
    }
  }
  return 0;
}
