// TABRIO, the worksheet file library: the request the program fills and
// the exports it binds by ordinal.
#ifndef TABRIO_H
#define TABRIO_H

#include <windows.h>

#define TABRIO_NAME_CHARS 257

typedef struct tagDataWorksheetFileRequest {
  char szFileName[TABRIO_NAME_CHARS];  // in and out
  char szFilterDll[TABRIO_NAME_CHARS];
  char szExportType[10];               // save without dialog only
  LPCSTR lpszStartupDir;               // no trailing backslash
  LPCSTR lpszProfileFile;              // within the start-up directory
  HWND hwndOwner;
  short fShowDialog;
  short fReportErrors;
  BYTE reserved[16];
  HWND hwndWorksheet;
  WORD hdw;  // save only
  WORD wFirstRow, wFirstColumn, wLastRow, wLastColumn;
} DataWorksheetFileRequest;

// Result ids; their texts come from TABRIOERRORMESSAGE.
#define TABRIO_OK 0
#define TABRIO_CANCELLED 12
#define TABRIO_NOFILTERDLL 24

#ifndef RC_INVOKED
extern "C" {

DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
short OPENDATAWORKSHEETFILE(DataWorksheetFileRequest FAR* lpRequest);
short SAVEDATAWORKSHEETFILE(DataWorksheetFileRequest FAR* lpRequest);
LPCSTR TABRIOERRORMESSAGE(short nId);
short COMPILEOPENFILTERINFO(LPCSTR lpszKey, WORD w1, WORD w2);
short COMPILESAVEFILTERINFO(LPCSTR lpszKey, WORD w1, WORD w2);

}  // extern "C"
#endif

#endif  // TABRIO_H
