// A dialog template as the 16-bit layout stores it: header, optional font,
// then the controls.
#ifndef W16_KERNEL_RES_DIALOG_H
#define W16_KERNEL_RES_DIALOG_H

#include <w16/types.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w16::res {

// Control classes the template stores as one byte.
inline constexpr BYTE kClassButton = 0x80, kClassEdit = 0x81, kClassStatic = 0x82,
                      kClassListBox = 0x83, kClassScrollBar = 0x84, kClassComboBox = 0x85;

// A text or an ordinal (0xFF and a WORD in the template).
struct TextOrId {
  bool isId = false;
  WORD id = 0;
  std::string text;
};

struct DialogItem {
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  DWORD style = 0;
  BYTE classByte = 0;     // kClassButton..kClassComboBox, or 0 when className is set
  std::string className;  // as written in the script
  TextOrId text;
  std::vector<BYTE> extra;  // creation data
};

struct DialogTemplate {
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::optional<TextOrId> menu;
  std::string className;  // empty: the dialog class
  std::string caption;
  bool hasFont = false;  // DS_SETFONT
  WORD pointSize = 0;
  std::string faceName;
  std::vector<DialogItem> items;

  static std::optional<DialogTemplate> Parse(std::span<const BYTE> data, std::string* why = nullptr);
};

}  // namespace w16::res

#endif  // W16_KERNEL_RES_DIALOG_H
