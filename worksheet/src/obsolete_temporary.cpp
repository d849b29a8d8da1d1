// The old temporary-worksheet services, kept for old callers: four slots,
// each a caller's key and a matrix of the store, used without a worksheet
// record (no reserved rows, notifications, undo or flags).
#include "tabrin_internal.h"

#include <vorta.h>

namespace {

constexpr WORD kSlots = 4;
// The owner these services give the store.
constexpr WORD kOwner = 1;

struct Slot {
  WORD key;
  WORD matrix;
};
Slot g_slots[kSlots];

Slot* SlotOf(WORD key) {
  for (Slot& s : g_slots)
    if (s.key == key) return &s;
  return nullptr;
}

void WarnObsolete() {
  MessageBox(HWND(),
             "Somebody is still using 'DWTW' services.  Please use proper "
             "temporary-worksheet services!",
             "DWTWOpenWorksheet", MB_OK);
}

}  // namespace

extern "C" {

WORD DWTWOPENWORKSHEET(WORD key) {
  WarnObsolete();
  Slot* slot = SlotOf(key);
  if (!slot) slot = SlotOf(0);
  if (!slot) return DWERR_TOOMANYTEMPWS;
  char name[48];
  wsprintf(name, "Temporary Worksheet %lu", ++tabrin::State().temporaryCounter);
  WORD matrix = 0;
  WORD answer = VORTAOPEN(nullptr, name, &matrix, 0, VORTA_ELEMENT_SIZE);
  if (static_cast<short>(answer) < 0) return answer;
  slot->key = key;
  slot->matrix = matrix;
  return answer;
}

WORD DWTWCLOSEWORKSHEET(WORD key) {
  Slot* slot = SlotOf(key);
  if (!slot) return DWERR_NOTEMPWS;
  WORD answer = VORTACLOSE(slot->matrix, kOwner);
  if (static_cast<short>(answer) >= 0 && answer != VORTA_INFO_OTHEROPENINGS) *slot = Slot{};
  return answer;
}

WORD DWTWCLEAR(WORD key) {
  Slot* slot = SlotOf(key);
  if (!slot) return DWERR_NOTEMPWS;
  return VORTACLEAR(slot->matrix, kOwner);
}

WORD DWTWPUTN(WORD key, LPCDWCELL cells, WORD column, WORD row, WORD count) {
  Slot* slot = SlotOf(key);
  if (!slot) return DWERR_NOTEMPWS;
  if (!cells) return DWERR_BADARGUMENT;
  return VORTAPUT(slot->matrix, column, row, count, kOwner, cells);
}

WORD DWTWGETN(WORD key, LPDWCELL cells, WORD column, WORD row, WORD count) {
  Slot* slot = SlotOf(key);
  if (!slot) return DWERR_NOTEMPWS;
  if (!cells) return DWERR_BADARGUMENT;
  return VORTAGET(slot->matrix, column, row, count, cells, nullptr);
}

}  // extern "C"
