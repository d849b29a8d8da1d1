// The open worksheets: opening, joining and closing by name, the header
// values of a worksheet, enumeration and matrix locks.
#include "tabrin_internal.h"

#include <vorta.h>

#include <cstring>

namespace tabrin {

namespace {

constexpr WORD kOpenOptions = 0x20;

// LHND asks for movable, zeroed memory, so the result is a handle that must be locked before the
// record can be reached. Cast to HDW, that same handle is what callers hold.
HLOCAL NewRecord() { return LocalAlloc(LHND, sizeof(WorksheetRecord)); }

// Serves both worksheet records and the lock records of DWLOCKMATRIX. A record's own handle
// becomes its owner, the value later passed to the store when it closes, locks or unlocks the
// matrix.
void InitRecord(WorksheetRecord& r, WORD self) {
  std::memset(&r, 0, sizeof r);
  r.checkHead = kCheckHead;
  r.checkTail = kCheckTail;
  r.owner = self;
  r.reservedWord = self;
}

// Marks the record closed and frees it.
void DestroyRecord(HDW hdw) {
  // The undo data goes first, while the record still carries its valid check values.
  DWFreeUndo(hdw);
  {
    // The inner block releases the record before LocalFree, which does not free a block that is
    // still locked.
    RecordLock lock(hdw);
    if (lock.rec) lock.rec->checkHead = lock.rec->checkTail = kCheckClosed;
  }
  LocalFree(HLOCAL(hdw));
}

// Returns 0 when no open worksheet uses the matrix.
HDW FindByMatrix(WORD matrix) {
  for (WORD h = State().openList; h;) {
    RecordLock lock(h);
    if (!lock.rec) break;
    if (lock.rec->matrix == matrix) return h;
    h = lock.rec->next;
  }
  return 0;
}

// Compares the handle before locking a record, so hdw itself is never locked here. Handles made by
// DWLOCKMATRIX are not linked into the list and therefore are not found.
bool InOpenList(HDW hdw) {
  for (WORD h = State().openList; h;) {
    if (h == hdw) return true;
    RecordLock lock(h);
    if (!lock.rec) break;
    h = lock.rec->next;
  }
  return false;
}

// Must run before DestroyRecord, because the successor is read from the record being removed. The
// head of the list has no predecessor and is handled apart; otherwise the predecessor is pointed
// at the successor.
void Unlink(HDW hdw) {
  WORD next = 0;
  {
    RecordLock lock(hdw);
    if (lock.rec) next = lock.rec->next;
  }
  if (State().openList == hdw) {
    State().openList = next;
    return;
  }
  for (WORD h = State().openList; h;) {
    RecordLock lock(h);
    if (!lock.rec) return;
    if (lock.rec->next == hdw) {
      lock.rec->next = next;
      return;
    }
    h = lock.rec->next;
  }
}

// A failed query leaves limitsRead false, so the next successful opening tries again.
void ReadLimits(WORD matrix, WORD reservedRows) {
  WORD columnLimit = 0, rowCapacity = 0;
  if (VORTAINFO(matrix, nullptr, nullptr, nullptr, &columnLimit, &rowCapacity, nullptr, nullptr))
    return;
  State().columnLimit = columnLimit;
  State().rowCapacity = rowCapacity;
  // Reserved rows are taken off what users can address: a capacity of 100 with 3 reserved gives a
  // limit of 97. The comparison keeps the unsigned result from wrapping when the reserved rows use
  // up the capacity.
  State().rowLimit = rowCapacity > reservedRows ? static_cast<WORD>(rowCapacity - reservedRows) : 0;
  State().limitsRead = true;
}

HDW Fail(WORD code) {
  State().lastError = code;
  return 0;
}

}  // namespace

}  // namespace tabrin

using namespace tabrin;

extern "C" {

// The store's answer decides the path: a newly opened matrix gets a record, one that is already
// open is joined through its existing record, and any other answer becomes lastError with a result
// of 0.
HDW DWOPENWORKSHEET(LPCSTR name, WORD user, DWORD flags) {
  // The low word of flags holds the worksheet flags, the high word the number of reserved rows.
  WORD ownFlags = LOWORD(flags);
  WORD reservedRows = HIWORD(flags);
  char temporary[48];
  // An unnamed worksheet gets a numbered name. The text takes 20 characters plus at most 10
  // digits, which fits the buffer.
  if (!name) {
    ownFlags |= static_cast<WORD>(DWF_TEMPORARY);
    wsprintf(temporary, "Temporary Worksheet %lu", ++State().temporaryCounter);
    name = temporary;
  }
  WORD matrix = 0;
  WORD answer = VORTAOPEN(nullptr, name, &matrix, kOpenOptions, VORTA_ELEMENT_SIZE);
  HDW hdw = 0;
  if (answer == VORTA_OK) {
    HLOCAL h = NewRecord();
    if (!h) {
      // No record can hold the new matrix: give the store's opening back.
      VORTACLOSE(matrix, 0);
      return Fail(DWERR_NOMEMORY);
    }
    hdw = static_cast<HDW>(h);
    auto* p = static_cast<WorksheetRecord*>(LocalLock(h));
    if (!p) {
      LocalFree(h);
      VORTACLOSE(matrix, 0);
      return Fail(DWERR_LOCKFAILED);
    }
    WorksheetRecord& r = *p;
    InitRecord(r, hdw);
    r.matrix = matrix;
    r.userCount = 1;
    r.users[0] = user;
    r.reservedRows = reservedRows;
    r.flags = ownFlags;
    // New worksheets go to the head of the list, so DWENUMWORKSHEETS reports the newest first.
    r.next = State().openList;
    State().openList = hdw;
    LocalUnlock(h);
  } else if (answer == VORTA_INFO_EXISTING) {
    hdw = FindByMatrix(matrix);
    if (!hdw) {
      VORTACLOSE(matrix, 0);
      return Fail(DWERR_INTERNAL);
    }
    RecordLock lock(hdw);
    WorksheetRecord& r = *lock.rec;
    // A join needs a worksheet that is not exclusive, a free user slot, a caller that did not
    // insist on a new worksheet, and the same number of reserved rows, since that number decides
    // where user row 0 lies.
    if ((r.flags & DWF_EXCLUSIVE) || r.userCount >= kMaxUsers || (ownFlags & DWF_MUSTBENEW) ||
        r.reservedRows != reservedRows) {
      // The store counted this opening; close it so its count stays equal
      // to the user count.
      VORTACLOSE(matrix, r.owner);
      return Fail(DWERR_JOINREFUSED);
    }
    r.users[r.userCount++] = user;
  } else {
    return Fail(answer);
  }
  if (!State().limitsRead) ReadLimits(matrix, reservedRows);
  return hdw;
}

// Takes one user off the worksheet and closes one of the store's openings; the record goes away
// with the last user.
WORD DWCLOSEWORKSHEET(HDW hdw, WORD user) {
  bool last = false;
  {
    RecordLock lock(hdw);
    if (!lock.rec || lock.rec->lockCount) return DWERR_BADHANDLE;
    WorksheetRecord& r = *lock.rec;
    // The user is looked for first, so that a wrong user never costs the
    // store an opening.
    WORD at = kMaxUsers;
    for (WORD i = 0; i < r.userCount && i < kMaxUsers; ++i)
      if (r.users[i] == user) {
        at = i;
        break;
      }
    if (at == kMaxUsers) return DWERR_WINDOWMISSING;
    WORD answer = VORTACLOSE(r.matrix, r.owner);
    // The store's answer must agree with the user count: a plain success for the only user, or a
    // report of other openings when two or more remain listed. Otherwise the user list stays as it
    // is and the answer is returned.
    bool goesOn = (answer == VORTA_OK && r.userCount == 1) ||
                  (answer == VORTA_INFO_OTHEROPENINGS && r.userCount >= 2);
    if (!goesOn) return answer;
    // Closes the gap so that the used slots stay contiguous: removing the second of A, B, C leaves
    // A, C and a zero.
    for (WORD i = at; i + 1 < r.userCount; ++i) r.users[i] = r.users[i + 1];
    r.users[r.userCount - 1] = 0;
    --r.userCount;
    last = r.userCount == 0;
  }
  // Done after the block above has released its lock, since both calls work on the record by
  // handle.
  if (last) {
    Unlink(hdw);
    DestroyRecord(hdw);
  }
  return 0;
}

// A non-zero lockCount marks a lock record rather than a worksheet, and such handles are refused
// here as in the other header functions.
BOOL DWCANJOINWORKSHEET(HDW hdw) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return FALSE;
  return !(lock.rec->flags & DWF_EXCLUSIVE) && lock.rec->userCount < kMaxUsers;
}

WORD DWOPENCOUNT(HDW hdw) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return 0;
  return lock.rec->userCount;
}

DWORD DWSETWORKSHEETFLAGS(HDW hdw, DWORD mask, BOOL set) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return 0;
  // A zero mask means all flags. The result holds the earlier values of the masked bits, in their
  // own positions.
  if (mask == 0) mask = 0xFFFFFFFFUL;
  DWORD before = lock.rec->flags & mask;
  if (set)
    lock.rec->flags |= mask;
  else
    lock.rec->flags &= ~mask;
  return before;
}

DWORD DWGETWORKSHEETFLAGS(HDW hdw, DWORD mask) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return 0;
  if (mask == 0) mask = 0xFFFFFFFFUL;
  return lock.rec->flags & mask;
}

WORD DWSETWORKSHEETSIGNATURE(HDW hdw, WORD signature) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return 0;
  WORD before = lock.rec->signature;
  lock.rec->signature = signature;
  return before;
}

WORD DWGETWORKSHEETSIGNATURE(HDW hdw) {
  RecordLock lock(hdw);
  if (!lock.rec || lock.rec->lockCount) return 0;
  return lock.rec->signature;
}

WORD DWRESERVEDROWS(HDW hdw) {
  RecordLock lock(hdw);
  // Zero is a valid number of reserved rows, so a bad handle is reported as 0xFFFF.
  if (!lock.rec || lock.rec->lockCount) return 0xFFFF;
  return lock.rec->reservedRows;
}

WORD DWINSERTMODE(HDW hdw, WORD mode) {
  WORD before;
  {
    RecordLock lock(hdw);
    if (!lock.rec || lock.rec->lockCount) return DWERR_BADHANDLE;
    before = lock.rec->insertMode;
  }
  // Any other mode only asks for the current one; ClearSelection passes 0xFFFF for this.
  if (mode != 0 && mode != 1) return before;
  // The windows hear of the change first; any of them may keep the old mode.
  if (DWNotifyWindows(hdw, DWN_INSERTMODECHANGED, mode, 0) == 0) {
    // The record was not held during the notification, so it is locked and checked again before
    // the change.
    RecordLock lock(hdw);
    if (lock.rec) lock.rec->insertMode = mode;
  }
  return before;
}

WORD DWENUMWORKSHEETS(DWENUMWSPROC callback, WORD word1, WORD word2) {
  WORD count = 0;
  for (WORD h = State().openList; h;) {
    DWORD flags;
    WORD users, next;
    {
      RecordLock lock(h);
      if (!lock.rec) break;
      flags = lock.rec->flags;
      users = lock.rec->userCount;
      // The successor is read before the callback runs, so the walk does not need the current
      // record afterwards. A non-zero answer from the callback ends the walk and becomes the
      // result.
      next = lock.rec->next;
    }
    ++count;
    if (callback)
      if (WORD answer = callback(h, flags, users, word1, word2)) return answer;
    h = next;
  }
  return count;
}

WORD DWENUMWORKSHEETWINDOWS(HDW hdw, DWENUMUSERPROC callback, LPVOID data) {
  if (!hdw || !InOpenList(hdw)) return DWERR_BADHANDLE;
  WORD users[kMaxUsers] = {};
  WORD count;
  {
    // The users are copied out so that no lock is held while the callbacks run, and a change to
    // the user list does not disturb the loop.
    RecordLock lock(hdw);
    if (!lock.rec) return DWERR_BADHANDLE;
    count = lock.rec->userCount > kMaxUsers ? kMaxUsers : lock.rec->userCount;
    for (WORD i = 0; i < count; ++i) users[i] = lock.rec->users[i];
  }
  if (callback)
    for (WORD i = 0; i < count; ++i)
      if (WORD answer = callback(users[i], hdw, data)) return answer;
  return count;
}

WORD DWLOCKMATRIX(HDW hdw, HDW FAR* lockHandle) {
  if (!lockHandle) return DWERR_BADARGUMENT;
  *lockHandle = hdw;
  WORD matrix;
  {
    RecordLock lock(hdw);
    if (!lock.rec) return VORTA_ERR_HANDLE;
    // The handle is already a lock handle: the store locks once more and the same record counts
    // it, so each lock needs its own unlock.
    if (lock.rec->lockCount) {
      WORD answer = VORTALOCK(lock.rec->matrix, lock.rec->owner);
      // Read as a signed number, an answer with the high bit set is an error; zero and
      // informational answers count as granted.
      if (static_cast<short>(answer) >= 0) ++lock.rec->lockCount;
      return answer;
    }
    matrix = lock.rec->matrix;
  }
  HLOCAL h = NewRecord();
  if (!h) return DWERR_NOMEMORY;
  HDW lockHdw = static_cast<HDW>(h);
  {
    auto* p = static_cast<WorksheetRecord*>(LocalLock(h));
    if (!p) {
      LocalFree(h);
      return DWERR_LOCKFAILED;
    }
    // The lock record owns the lock under its own handle and remembers the worksheet it came from,
    // so that DWUNLOCKMATRIX can hand that back.
    InitRecord(*p, lockHdw);
    p->matrix = matrix;
    p->lockCount = 1;
    p->source = hdw;
    LocalUnlock(h);
  }
  *lockHandle = lockHdw;
  WORD answer = VORTALOCK(matrix, lockHdw);
  // A lock the store did not grant keeps no record.
  if (static_cast<short>(answer) < 0) {
    DestroyRecord(lockHdw);
    *lockHandle = hdw;
  }
  return answer;
}

WORD DWUNLOCKMATRIX(HDW lockHdw, HDW FAR* hdw) {
  if (!hdw) return DWERR_BADARGUMENT;
  *hdw = lockHdw;
  bool freeIt = false;
  WORD answer;
  {
    RecordLock lock(lockHdw);
    if (!lock.rec) return VORTA_ERR_HANDLE;
    if (!lock.rec->lockCount) return VORTA_ERR_NOTLOCKED;
    answer = VORTAUNLOCK(lock.rec->matrix, lock.rec->owner);
    // Only the unlock that brings the count to zero returns the worksheet handle; until then the
    // caller keeps the lock handle. The record is freed after this block has released it.
    if (static_cast<short>(answer) >= 0 && --lock.rec->lockCount == 0) {
      *hdw = lock.rec->source;
      freeIt = true;
    }
  }
  if (freeIt) DestroyRecord(lockHdw);
  return answer;
}

WORD DWLOCKCOLUMNS(HDW hdw, WORD, WORD, HDW FAR* out) {
  if (out) *out = hdw;
  return DWERR_NOTIMPLEMENTED;
}

WORD DWUNLOCKCOLUMNS(HDW hdw, WORD, WORD, HDW FAR* out) {
  if (out) *out = hdw;
  return DWERR_NOTIMPLEMENTED;
}

}  // extern "C"
