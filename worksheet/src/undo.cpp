// One step of undo per worksheet: after a mark, the old contents of every
// range a change touches are saved once, in memory blocks kept in a list in
// the library's local heap; undoing writes them back, saving what it
// overwrites, so that the next undo redoes the change.
#include "tabrin_internal.h"

#include "../resource.h"

#include <qz_list.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tabrin {

namespace {

constexpr WORD kArmed = 0x0001;
constexpr WORD kRedo = 0x0002;
// While undo writes its blocks back; and when memory ran short meanwhile.
constexpr WORD kRestoring = 0x0004;
constexpr WORD kShort = 0x0008;
constexpr int kNameMax = 255;
// Longest "Undo <name>" text, terminator included.
constexpr int kDescribeMax = 128;

DWBLOCKREF Ref(DWBlock* b) { return reinterpret_cast<DWBLOCKREF>(b); }

// What the saved blocks of each worksheet cover, so that the covering test
// needs no walk over the list: single cells by place, larger rectangles in
// a list of their own. It only ever speeds the test up; a block it misses
// is saved again, which undo handles.
struct Coverage {
  std::unordered_set<DWORD> cells;
  std::vector<std::array<WORD, 4>> rects;
};
std::unordered_map<WORD, Coverage>& Coverages() {
  static std::unordered_map<WORD, Coverage> coverages;
  return coverages;
}

bool Covered(HDW hdw, WORD c1, WORD r1, WORD c2, WORD r2) {
  auto& all = Coverages();
  auto it = all.find(hdw);
  if (it == all.end()) return false;
  const Coverage& c = it->second;
  if (c1 == c2 && r1 == r2 && c.cells.count(MAKELONG(r1, c1))) return true;
  for (const auto& r : c.rects)
    if (r[0] <= c1 && r[1] <= r1 && r[2] >= c2 && r[3] >= r2) return true;
  return false;
}

void Remember(HDW hdw, WORD c1, WORD r1, WORD c2, WORD r2) {
  try {
    Coverage& c = Coverages()[hdw];
    if (c1 == c2 && r1 == r2)
      c.cells.insert(MAKELONG(r1, c1));
    else
      c.rects.push_back({c1, r1, c2, r2});
  } catch (...) {
    // Not remembered: the range will be saved again if it changes again.
  }
}

void Forget(HDW hdw) { Coverages().erase(hdw); }

struct UndoFields {
  WORD list = 0;
  WORD flags = 0;
  WORD name = 0;
};

bool ReadFields(HDW hdw, UndoFields& f) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return false;
  f.list = lock.rec->undoList;
  f.flags = lock.rec->undoFlags;
  f.name = lock.rec->undoName;
  return true;
}

void WriteFields(HDW hdw, const UndoFields& f) {
  RecordLock lock(hdw);
  if (!lock.rec) return;
  lock.rec->undoList = f.list;
  lock.rec->undoFlags = f.flags;
  lock.rec->undoName = f.name;
}

// Destroys the blocks of a list, newest first, and frees its nodes.
void FreeList(WORD first) {
  HLOCAL node(first);
  while (node) {
    DWBlock block{};
    ListReadData(node, &block, sizeof block);
    DWDESTROYBLOCK(Ref(&block));
    HLOCAL next;
    if (!ListGetNext(node, &next)) break;
    node = next;
  }
  HLOCAL head(first);
  ListFreeAll(&head);
}

// Sets the worksheet to overwrite mode for the object's life, without
// telling the windows: undo restores cells in place.
class OverwriteMode {
 public:
  explicit OverwriteMode(HDW hdw) : hdw_(hdw) {
    RecordLock lock(hdw);
    if (lock.rec) {
      mode_ = lock.rec->insertMode;
      lock.rec->insertMode = 0;
    }
  }
  ~OverwriteMode() {
    RecordLock lock(hdw_);
    if (lock.rec) lock.rec->insertMode = mode_;
  }
  OverwriteMode(const OverwriteMode&) = delete;
  OverwriteMode& operator=(const OverwriteMode&) = delete;

 private:
  HDW hdw_;
  WORD mode_ = 0;
};

// Copies text into buffer, cut to size - 1 characters; the count copied.
int CopyCut(LPSTR buffer, int size, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return n;
}

}  // namespace

namespace {

// A save that cannot be made refuses the change, except while undoing:
// the cells are restored all the same, and the step, which can no longer
// be redone, is disarmed.
WORD SaveFailed(HDW hdw, UndoFields& f, WORD error) {
  if (!(f.flags & kRestoring)) return error;
  FreeList(f.list);
  Forget(hdw);
  f.list = 0;
  f.flags = static_cast<WORD>((f.flags & ~kArmed) | kShort);
  WriteFields(hdw, f);
  return 0;
}

}  // namespace

WORD DWSaveUndoBlock(HDW hdw, WORD c1, WORD r1, WORD c2, WORD r2) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return DWERR_BADHANDLE;
  if (!(f.flags & kArmed)) return 0;
  if (c1 > c2) std::swap(c1, c2);
  if (r1 > r2) std::swap(r1, r2);
  if (Covered(hdw, c1, r1, c2, r2)) return 0;

  DWBlock block{};
  const bool single = c1 == c2 && r1 == r2;
  if (WORD e = DWCREATEMEMORYBLOCK(&block, single ? DWB_INLINE : DWB_MEMORY, 0, c1, r1, c2, r2, 0))
    return SaveFailed(hdw, f, e);
  HLOCAL head(f.list);
  if (!ListPush(&head, 0, sizeof(DWBlock))) {
    DWDESTROYBLOCK(Ref(&block));
    return SaveFailed(hdw, f, DWERR_NOMEMORY);
  }
  DWCOPYDWTOBLOCK(hdw, Ref(&block), 0);
  ListWriteData(head, &block, sizeof block);
  f.list = static_cast<WORD>(head);
  WriteFields(hdw, f);
  Remember(hdw, c1, r1, c2, r2);
  return 0;
}

WORD DWMarkUndo(HDW hdw, LPCSTR name) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return DWERR_BADHANDLE;
  FreeList(f.list);
  Forget(hdw);
  if (f.name) DeleteAtom(f.name);
  f = UndoFields{};
  if (name && std::strlen(name) <= kNameMax) {
    f.name = AddAtom(name);
    if (f.name) f.flags = kArmed;
  }
  WriteFields(hdw, f);
  return 0;
}

WORD DWUndo(HDW hdw) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return DWERR_BADHANDLE;
  // The list is taken out first: the write-back saves into a fresh one.
  const WORD taken = f.list;
  f.list = 0;
  f.flags |= kRestoring;
  WriteFields(hdw, f);
  Forget(hdw);
  WORD first = 0;
  {
    OverwriteMode overwrite(hdw);
    for (HLOCAL node(taken); node;) {
      DWBlock block{};
      ListReadData(node, &block, sizeof block);
      WORD e = DWCOPYBLOCKTODW(hdw, Ref(&block), 0);
      if (e && !first) first = e;
      HLOCAL next;
      if (!ListGetNext(node, &next)) break;
      node = next;
    }
  }
  FreeList(taken);
  bool shortOfMemory = false;
  if (ReadFields(hdw, f)) {
    shortOfMemory = f.flags & kShort;
    f.flags = static_cast<WORD>((f.flags & ~(kRestoring | kShort)) ^ kRedo);
    WriteFields(hdw, f);
  }
  if (first) return first;
  // The cells are back, but what they replaced could not be kept.
  return shortOfMemory ? DWERR_NOMEMORY : 0;
}

WORD DWDescribeUndo(HDW hdw, LPSTR buffer, WORD size) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return DWERR_BADHANDLE;
  if (!buffer || size == 0) return DWERR_BADARGUMENT;
  char name[kNameMax + 1] = "";
  if (f.name) GetAtomName(f.name, name, sizeof name);
  char format[64];
  char text[kNameMax + 64];
  if (!(f.flags & kArmed)) {
    LoadTabrinText(IDS_CANNOTUNDO, format, sizeof format);
    wsprintf(text, format, static_cast<LPCSTR>(name));
    CopyCut(buffer, size, text);
    return 0;
  }
  if (f.list) {
    LoadTabrinText((f.flags & kRedo) ? IDS_REDO : IDS_UNDO, format, sizeof format);
    wsprintf(text, format, static_cast<LPCSTR>(name));
    text[kDescribeMax - 1] = '\0';
  } else {
    LoadTabrinText(IDS_NOTHINGTOUNDO, text, sizeof text);
  }
  return static_cast<WORD>(CopyCut(buffer, size, text) + 1);
}

void DWDiscardUndo(HDW hdw) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return;
  FreeList(f.list);
  Forget(hdw);
  f.list = 0;
  f.flags = 0;
  WriteFields(hdw, f);
}

void DWFreeUndo(HDW hdw) {
  UndoFields f;
  if (!ReadFields(hdw, f)) return;
  DWDiscardUndo(hdw);
  if (f.name) DeleteAtom(f.name);
  f = UndoFields{};
  WriteFields(hdw, f);
}

}  // namespace tabrin
