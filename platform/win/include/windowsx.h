// Macro helpers.
#ifndef W16_WINDOWSX_H
#define W16_WINDOWSX_H

#include <w16/types.h>
#include <w16/kernel_memory.h>

// The low word of what GlobalHandle returns is the handle, looked up here by the pointer's
// selector.
#define GlobalPtrHandle(lp) ((HGLOBAL)LOWORD(GlobalHandle(SELECTOROF(lp))))
#define GlobalLockPtr(lp) ((BOOL)(GlobalLock(GlobalPtrHandle(lp)) != NULL))
#define GlobalUnlockPtr(lp) GlobalUnlock(GlobalPtrHandle(lp))
#define GlobalAllocPtr(flags, cb) (GlobalLock(GlobalAlloc((flags), (cb))))
// Unlocks before resizing, then locks the result for the new pointer. lp is evaluated twice, so
// pass no side effects.
#define GlobalReAllocPtr(lp, cbNew, flags) \
  (GlobalUnlockPtr(lp), GlobalLock(GlobalReAlloc(GlobalPtrHandle(lp), (cbNew), (flags))))
#define GlobalFreePtr(lp) (GlobalUnlockPtr(lp), (BOOL)(WORD)GlobalFree(GlobalPtrHandle(lp)))

#endif  // W16_WINDOWSX_H
