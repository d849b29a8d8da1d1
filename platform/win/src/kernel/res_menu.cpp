/*
 * Decodes a menu template into a tree of items by recursive descent. Parse checks the header, and
 * ReadLevel reads one level, calling itself for each popup. All levels share one reader by
 * reference, so when a submenu ends, the position is already at the parent's next item. A failure
 * at any depth discards the whole menu.
 */
#include "res_menu.h"

#include "res_reader.h"

namespace w16::res {
namespace {

constexpr WORD MF_POPUP = 0x10, MF_END = 0x80;
// Deeper menus than this are refused rather than recursed into.
constexpr int kMaxDepth = 16;

bool ReadLevel(ByteReader& r, std::vector<MenuTemplateItem>& out, int depth, std::string* why) {
  if (depth > kMaxDepth) {
    SetWhy(why, "menu is nested too deeply");
    return false;
  }
  for (;;) {
    MenuTemplateItem item;
    WORD flags = r.u16();
    // A popup has no id word in the data; reading one would shift everything behind it.
    if (!(flags & MF_POPUP)) item.id = r.u16();
    item.text = std::string(r.sz());
    if (!r.ok()) {
      SetWhy(why, "menu is truncated");
      return false;
    }
    item.flags = static_cast<WORD>(flags & ~MF_END);
    // The submenu is read before this item's own MF_END is tested, because its items come first in
    // the data even when the popup is the last of its level.
    if ((flags & MF_POPUP) && !ReadLevel(r, item.popup, depth + 1, why)) return false;
    out.push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

}  // namespace

std::optional<MenuTemplate> MenuTemplate::Parse(std::span<const BYTE> data, std::string* why) {
  ByteReader r(data);
  WORD version = r.u16();
  WORD offset = r.u16();
  r.skip(offset);
  if (!r.ok() || version != 0) {
    SetWhy(why, "not a menu template");
    return std::nullopt;
  }
  MenuTemplate m;
  if (!ReadLevel(r, m.items, 0, why)) return std::nullopt;
  return m;
}

}  // namespace w16::res
