// DLWBC31, the spreadsheet-file library: files of cells read and written
// through file, cell and column objects. Handles are 32-bit (0 is a
// failure); other results are non-zero on success. Every call but the two
// error queries sets the pending error, 0 on success. See README.md for the
// formats, type texts, error codes and limits.
#ifndef DLWBC31_H
#define DLWBC31_H

#include <windows.h>

// Object kinds of DOBJECTNEW.
#define DLWB_OBJ_COLUMN 3
#define DLWB_OBJ_CELL 4

// Cell types.
#define DLWB_BLANK 1
#define DLWB_SHORT 2
#define DLWB_DOUBLE 3
#define DLWB_ALPHA 4

// File flags.
#define DLWB_FLAG_DATABASE 4

// Error codes.
#define DLWBERR_NOTSTARTED 1
#define DLWBERR_CANNOTOPEN 2
#define DLWBERR_FORMAT 3
#define DLWBERR_TYPE 4
#define DLWBERR_WRITE 5
#define DLWBERR_NOMEMORY 6
#define DLWBERR_HANDLE 7
#define DLWBERR_OUTSIDE 8
#define DLWBERR_ORDER 9
#define DLWBERR_DAMAGED 10
#define DLWBERR_TOOLARGE 11
#define DLWBERR_DATABASE 12

// A cell text as DCELLGETALPHA gives it: at most 15 characters and a zero.
#define DLWB_ALPHA_MAX 15

extern "C" {

WORD WINAPI DSYSINIT(WORD, WORD);
WORD WINAPI DSYSEXIT(WORD, WORD);
WORD WINAPI DSYSERRGET(WORD FAR* lpwCode);
WORD WINAPI DSYSERRMSG(WORD wCode, LPSTR lpszBuffer, WORD wSize);

DWORD WINAPI DOBJECTNEW(WORD wKind);
WORD WINAPI DOBJECTDELETE(DWORD hObject);

DWORD WINAPI DFILEOPENIMPORT(LPCSTR lpszFile, WORD, WORD, WORD);
DWORD WINAPI DFILEOPENEXPORT(LPCSTR lpszFile, LPCSTR lpszType, WORD);
WORD WINAPI DFILECLOSE(DWORD hFile);
WORD WINAPI DFILEGETSIZE(DWORD hFile, DWORD FAR* lpdwRows, WORD FAR* lpwColumns);
WORD WINAPI DFILEPUTSIZE(DWORD hFile, DWORD dwRows, WORD wColumns);
WORD WINAPI DFILEGETFLAGS(DWORD hFile, WORD FAR* lpwFlags);
WORD WINAPI DFILEIMPORTSTART(DWORD hFile);
WORD WINAPI DFILEIMPORTCELL(DWORD hFile, DWORD hCell, DWORD dwRow, WORD wColumn);
WORD WINAPI DFILEIMPORTSTOP(DWORD hFile);
WORD WINAPI DFILEEXPORTSTART(DWORD hFile);
WORD WINAPI DFILEEXPORTCELL(DWORD hFile, DWORD hCell, DWORD dwRow, WORD wColumn);
WORD WINAPI DFILEEXPORTSTOP(DWORD hFile);
WORD WINAPI DFILEPUTCOLUMNINFO(DWORD hFile, WORD wColumn, DWORD hColumn);

WORD WINAPI DCELLGETTYPE(DWORD hCell);
short WINAPI DCELLGETSHORT(DWORD hCell);
double WINAPI DCELLGETDOUBLE(DWORD hCell);
WORD WINAPI DCELLGETALPHA(DWORD hCell, LPSTR lpszBuffer);
WORD WINAPI DCELLPUTTYPE(DWORD hCell, WORD wType);
WORD WINAPI DCELLPUTSHORT(DWORD hCell, short nValue);
WORD WINAPI DCELLPUTDOUBLE(DWORD hCell, double dValue);
WORD WINAPI DCELLPUTALPHA(DWORD hCell, LPCSTR lpszText);
WORD WINAPI DCELLPUTFORMATCODE(DWORD hCell, WORD wCode);
WORD WINAPI DCELLPUTDECIMALCOUNT(DWORD hCell, WORD wCount);
WORD WINAPI DCELLPUTWIDTH(DWORD hCell, WORD wWidth);

WORD WINAPI DCOLPUTWIDTH(DWORD hColumn, WORD wWidth);
WORD WINAPI DCOLPUTFORMATCODE(DWORD hColumn, WORD wCode);
WORD WINAPI DCOLPUTDECIMALCOUNT(DWORD hColumn, WORD wCount);

}  // extern "C"

#ifdef __cplusplus
#include <string>

// The pending error's text through a caller's bound error calls; empty
// when no error is pending.
inline std::string DlwbPendingText(decltype(&DSYSERRGET) errGet, decltype(&DSYSERRMSG) errMsg) {
  WORD code = 0;
  if (!errGet || !errMsg || !errGet(&code) || !code) return "";
  char text[80] = "";
  errMsg(code, text, sizeof text);
  return text;
}
#endif

#endif  // DLWBC31_H
