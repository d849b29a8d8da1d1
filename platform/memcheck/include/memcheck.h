// The memory checker: global and local allocate-and-lock with the caller's
// source file and line, kept until the block is freed, so that blocks still
// live can be reported.
#ifndef MEMCHECK_H
#define MEMCHECK_H

#include <windows.h>

#ifndef RC_INVOKED

// Receives each message of the checker as one line of text.
typedef void(CALLBACK* MCMESSAGEPROC)(LPCSTR lpszMessage);

extern "C" {

// GlobalAlloc with the flags, then GlobalLock: the pointer, or NULL.
void* MCGLOBALALLOCPTR(UINT uFlags, DWORD dwBytes, LPCSTR lpszFile, DWORD dwLine);
// Unlocks and frees a block from MCGLOBALALLOCPTR: TRUE when freed or ptr is
// NULL. A pointer the checker did not hand out is reported and not freed
// (FALSE).
BOOL MCGLOBALFREEPTR(void* ptr, LPCSTR lpszFile, DWORD dwLine);
// The same for local blocks.
void* MCLOCALALLOCPTR(UINT uFlags, UINT uBytes, LPCSTR lpszFile, DWORD dwLine);
BOOL MCLOCALFREEPTR(void* ptr, LPCSTR lpszFile, DWORD dwLine);

// Where messages go: the debug output while no routine is set (NULL). Returns
// the routine set before.
MCMESSAGEPROC MCSETMESSAGEPROC(MCMESSAGEPROC lpfnMessage);
// A mark in the run of allocations: blocks allocated after it are the ones
// MCREPORTLEAKS(mark) reports.
DWORD MCCHECKPOINT(void);
// Sends one message per block allocated after the checkpoint and still live,
// oldest first, and returns how many there were. MCREPORTLEAKS(0) reports
// every live block.
UINT MCREPORTLEAKS(DWORD dwCheckpoint);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // MEMCHECK_H
