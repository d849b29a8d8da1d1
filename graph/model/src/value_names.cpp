// The names of enumerated attribute values (graph type, plot type, data
// format, axis scale type) for the page window's lists.
#include <gp_model.h>
#include <qz_box.h>
#include <qz_diag.h>
#include <qz_memory.h>

namespace {

constexpr int kValueSlots = 20;

// The list loaded last stays until another one is asked for.
struct {
  UINT id;
  int count;
  LPSTR block;
  LPSTR slots[kValueSlots];
} g_values;

bool LoadValueList(UINT id) {
  if (g_values.block && g_values.id == id) return true;
  GPFreeValueNameList();
  g_values.count = GPLoadNameList(id, &g_values.block, g_values.slots, kValueSlots);
  if (!g_values.block) return false;
  g_values.id = id;
  return true;
}

}  // namespace

void GPFreeValueNameList(void) {
  if (g_values.block) QZFreeString(g_values.block);
  g_values.block = nullptr;
  g_values.id = 0;
  g_values.count = 0;
}

DWORD GPAttributeText(WORD wAttr, WORD value, LPSTR dest) {
  UINT id = 0;
  switch (wAttr) {
    case 0x201: id = 2200; break;
    case 0x301: id = 2300; break;
    case 0x340:
      // A box plot's formats carry 4 in the high byte.
      id = HIBYTE(value) == 4 ? 2304 : 2303;
      value = LOBYTE(value);
      break;
    case 0x401: id = 2400; break;
    default:
      QZMessageBox(HWND(), "GPAttributeText", 255, MB_ICONSTOP | MB_OK, HELP_NULL,
                   "Attribute 0x%04x not handled yet", wAttr);
      return 0;
  }
  if (value == 0 || value > kValueSlots || !LoadValueList(id)) return 0;
  if (value > g_values.count || !g_values.slots[value - 1]) return 0;
  return GPStoreStringResult(dest, g_values.slots[value - 1], FALSE);
}
