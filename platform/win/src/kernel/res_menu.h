// A menu template in the 16-bit layout: a header, then items, each level
// ended by the item that carries MF_END.
#ifndef W16_KERNEL_RES_MENU_H
#define W16_KERNEL_RES_MENU_H

#include <w16/types.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w16::res {

struct MenuTemplateItem {
  WORD flags = 0;  // MF_ flags as stored, MF_END removed
  WORD id = 0;     // 0 for popups
  std::string text;
  std::vector<MenuTemplateItem> popup;  // the items of a popup (MF_POPUP)

  bool IsSeparator() const { return !(flags & 0x10) && id == 0 && text.empty(); }
};

struct MenuTemplate {
  std::vector<MenuTemplateItem> items;

  static std::optional<MenuTemplate> Parse(std::span<const BYTE> data, std::string* why = nullptr);
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_MENU_H
