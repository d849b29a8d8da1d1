// The object number table of the page in progress: numbers given to handles
// while writing, so that references between objects survive, and the
// numbers found in the file mapped back to handles while reading. Pages may
// hold thousands of objects, so both lookups are hashed.
#include <cstdint>
#include <unordered_map>

#include "kwb_internal.h"

namespace kwb {
namespace {

struct Slot {
  HGLOBAL handle;
  WORD type;
};

struct Table {
  std::unordered_map<WORD, Slot> byNumber;
  std::unordered_map<std::uintptr_t, WORD> byHandle;
  WORD next = 1;
};

Table* g_table;

Table& Current() {
  if (!g_table) g_table = new Table;
  return *g_table;
}

}  // namespace

void KWBInsertIDObject() {
  KWBDestroyIDObject();
  g_table = new Table;
}

WORD KWBAddIDObject(HGLOBAL handle, WORD type) {
  Table& t = Current();
  const auto found = t.byHandle.find(std::uintptr_t(handle));
  if (found != t.byHandle.end()) return found->second;
  // Only the low 16 bits travel; 0 means "no object".
  if (t.next == 0) return 0;
  const WORD number = t.next++;
  t.byHandle.emplace(std::uintptr_t(handle), number);
  t.byNumber.emplace(number, Slot{handle, type});
  return number;
}

bool KWBStoreIDInfo(WORD number, HGLOBAL handle, WORD type) {
  if (!number || !handle) return false;
  Table& t = Current();
  if (t.byNumber.count(number)) return false;
  t.byNumber.emplace(number, Slot{handle, type});
  t.byHandle.emplace(std::uintptr_t(handle), number);
  return true;
}

HGLOBAL KWBIDToHandle(WORD number, WORD* type) {
  if (!number || !g_table) return HGLOBAL();
  const auto found = g_table->byNumber.find(number);
  if (found == g_table->byNumber.end()) return HGLOBAL();
  if (type) *type = found->second.type;
  return found->second.handle;
}

void KWBDestroyIDObject() {
  delete g_table;
  g_table = nullptr;
}

DWORD KWBIDObjectCount() { return g_table ? DWORD(g_table->byNumber.size()) : 0; }

}  // namespace kwb
