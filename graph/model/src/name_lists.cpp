// The name lists of graph values in texts and cells (colours, symbol shapes
// and fills, patterns and densities), loaded from the library's string
// table group by group on first use.
#include <gp_model.h>
#include <qz_memory.h>
#include <qz_string.h>

namespace {

constexpr int kMaxSlots = 18;

struct NameList {
  UINT id;
  int slotCount;
  LPSTR block;
  LPSTR slots[kMaxSlots];
};

NameList g_lists[GPNL_COUNT] = {
    {2000, 18, nullptr, {}},  // colour names
    {2700, 7, nullptr, {}},   // symbol shape names
    {2702, 7, nullptr, {}},   // symbol shape codes
    {2701, 4, nullptr, {}},   // symbol fill names
    {2703, 4, nullptr, {}},   // symbol fill codes
    {2800, 8, nullptr, {}},   // pattern names
    {2802, 8, nullptr, {}},   // pattern codes
    {2801, 3, nullptr, {}},   // pattern density names
    {2803, 3, nullptr, {}},   // pattern density codes
};

struct Group {
  int first;
  int count;
};
const Group kGroups[] = {
    {GPNL_COLOURS, 1},
    {GPNL_SHAPES, 4},
    {GPNL_PATTERNS, 4},
};

}  // namespace

int GPLoadNameList(UINT id, LPSTR FAR* block, LPSTR* slots, int slotCount) {
  for (int i = 0; i < slotCount; ++i) slots[i] = nullptr;
  if (block) *block = nullptr;
  LPSTR text = QZLoadString(GPLibraryInstance(), id, 256);
  if (!text) return 0;
  if (!*text) {
    // A string that loads empty is a missing one.
    QZFreeString(text);
    return 0;
  }
  int n = QZSplitTokensNear(text, slots, slotCount, "|");
  if (block) *block = text;
  return n;
}

namespace {

// False only when the first characters are plain ASCII and differ beyond
// case, which settles most slots without the full comparison.
bool MayMatch(char a, char b) {
  unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
  if (x >= 0x80 || y >= 0x80) return true;
  if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
  if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
  return x == y;
}

}  // namespace

int GPFindNameInList(LPCSTR text, LPSTR const* slots, int slotCount) {
  if (!text) return -1;
  for (int i = 0; i < slotCount; ++i)
    if (slots[i] && MayMatch(text[0], slots[i][0]) && QZStrICmp(text, slots[i]) == 0) return i;
  return -1;
}

DWORD GPSymbolFillBit(int position) {
  return position >= 1 && position <= 3 ? DWORD(0x100) << position : 0;
}

BOOL GPEnsureNameGroup(GPNameGroup group) {
  const Group& g = kGroups[group];
  BOOL ready = TRUE;
  for (int i = g.first; i < g.first + g.count; ++i) {
    NameList& list = g_lists[i];
    if (list.block) continue;
    if (!GPLoadNameList(list.id, &list.block, list.slots, list.slotCount)) ready = FALSE;
  }
  return ready;
}

LPSTR const* GPNameListSlots(GPNameList list, int FAR* slotCount) {
  if (slotCount) *slotCount = g_lists[list].slotCount;
  return g_lists[list].slots;
}

void GPFreeAttributeNameLists(void) {
  for (NameList& list : g_lists) {
    if (list.block) QZFreeString(list.block);
    list.block = nullptr;
    for (LPSTR& slot : list.slots) slot = nullptr;
  }
  GPFreeValueNameList();
}
