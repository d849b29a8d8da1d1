/*
 * Reads a dialog template front to back in one pass: the header, a font if the style asks for one,
 * then as many controls as the header counted. Fields have no fixed offsets, because names and
 * texts vary in length, so the read order is the format. A truncated or unknown part rejects the
 * whole template.
 */
#include "res_dialog.h"

#include "res_reader.h"

namespace w16::res {
namespace {

constexpr DWORD DS_SETFONT = 0x40;

TextOrId ReadTextOrId(ByteReader& r) {
  if (r.peek() == 0xFF) {
    r.u8();
    return TextOrId{true, r.u16(), {}};
  }
  return TextOrId{false, 0, std::string(r.sz())};
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(std::span<const BYTE> data, std::string* why) {
  ByteReader r(data);
  DialogTemplate d;
  d.style = r.u32();
  BYTE count = r.u8();
  d.x = static_cast<short>(r.u16());
  d.y = static_cast<short>(r.u16());
  d.cx = static_cast<short>(r.u16());
  d.cy = static_cast<short>(r.u16());
  // A lone zero byte means no menu. It must still be consumed, or the class name would start on it
  // and read as empty.
  if (r.peek() == 0) {
    r.u8();
  } else {
    d.menu = ReadTextOrId(r);
  }
  d.className = std::string(r.sz());
  d.caption = std::string(r.sz());
  if (d.style & DS_SETFONT) {
    d.hasFont = true;
    d.pointSize = r.u16();
    d.faceName = std::string(r.sz());
  }
  if (!r.ok()) {
    SetWhy(why, "dialog header is truncated");
    return std::nullopt;
  }
  d.items.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    DialogItem it;
    it.x = static_cast<short>(r.u16());
    it.y = static_cast<short>(r.u16());
    it.cx = static_cast<short>(r.u16());
    it.cy = static_cast<short>(r.u16());
    it.id = r.u16();
    it.style = r.u32();
    // A byte from 0x80 up is a class code; a lower one begins a class name.
    if (r.peek() >= 0x80) {
      it.classByte = r.u8();
      // ok() comes first so that cut-off data is reported as truncated, not as an unknown class.
      if (r.ok() && it.classByte > kClassComboBox) {
        SetWhy(why, "control has an unknown class byte");
        return std::nullopt;
      }
    } else {
      it.className = std::string(r.sz());
    }
    it.text = ReadTextOrId(r);
    BYTE extra = r.u8();
    auto bytes = r.bytes(extra);
    it.extra.assign(bytes.begin(), bytes.end());
    if (!r.ok()) {
      SetWhy(why, "dialog control is truncated");
      return std::nullopt;
    }
    d.items.push_back(std::move(it));
  }
  return d;
}

}  // namespace w16::res
