// Tool-helper calls.
#ifndef W16_TOOLHELP_API_H
#define W16_TOOLHELP_API_H

#include <w16/types.h>

#ifndef RC_INVOKED

typedef struct tagSYSHEAPINFO {
  DWORD dwSize;  // set to sizeof(SYSHEAPINFO) by the caller
  WORD wUserFreePercent;
  WORD wGDIFreePercent;
  HGLOBAL hUserSegment;
  HGLOBAL hGDISegment;
} SYSHEAPINFO;

extern "C" {

// The free share, in per cent, of the USER and GDI object tables. FALSE when
// info is NULL or its dwSize is not sizeof(SYSHEAPINFO). The segments are 0:
// the tables are no global blocks here.
BOOL SystemHeapInfo(SYSHEAPINFO* info);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_TOOLHELP_API_H
