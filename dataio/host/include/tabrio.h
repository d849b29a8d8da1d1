// TABRIO, the worksheet file library: opens and saves the data worksheet
// through the filter plug-ins listed in the program's profile file.
#ifndef TABRIO_H
#define TABRIO_H

#include <windows.h>

// The worksheet handle, as the worksheet library defines it.
typedef WORD HDW;

// Result ids; TABRIOERRORMESSAGE gives their texts.
#define TABRIO_SUCCESS 0
#define TABRIO_INVALIDFILE 1
#define TABRIO_DISKERROR 2
#define TABRIO_CORRUPTED 3
#define TABRIO_FILENOTFOUND 4
#define TABRIO_NOMEMORY 5
#define TABRIO_NOTOPENEDFORREAD 6
#define TABRIO_SEEKERROR 7
#define TABRIO_READERROR 8
#define TABRIO_WRITEERROR 9
#define TABRIO_MEMORYERROR 10
#define TABRIO_BADERRORCODE 11
#define TABRIO_CANCELLED 12
#define TABRIO_CANCELLED2 13
#define TABRIO_NOFILESELECTED 14
#define TABRIO_NOTEXT 15
#define TABRIO_COMMDLGERROR 16
#define TABRIO_BADIMAGEINFO 17
#define TABRIO_BADWINDOW 18
#define TABRIO_IMAGESMISSING 19
#define TABRIO_SIZEMISMATCH 20
#define TABRIO_FORMATERROR 21
#define TABRIO_INIWRITEERROR 22
#define TABRIO_INIREADERROR 23
#define TABRIO_NODLL 24
#define TABRIO_BADFILTERLINE 25
#define TABRIO_FAILED 26
#define TABRIO_LASTID 26

// The request the program fills for both operations.
typedef struct tagDataWorksheetFileRequest {
  char fileName[257];   // in/out: the file; the dialog's buffer uses 256 bytes
  char filterDll[257];  // in/out: the plug-in's file name
  char exportType[10];  // save without dialog: the type handed to the plug-in
  LPCSTR startupDir;    // the program's start-up directory, no trailing "\"
  LPCSTR profileName;   // the program's profile file within that directory
  HWND owner;           // owner of the dialogs
  WORD showDialog;      // non-zero: run the Open or Save dialog first
  WORD reportErrors;    // non-zero: a box when the plug-in cannot be loaded
  BYTE reserved[16];
  HWND worksheetWindow;  // the worksheet window read into or written from
  HDW worksheet;         // save: the worksheet handle
  WORD firstRow;         // save: the range, 0-based, inclusive
  WORD firstColumn;
  WORD lastRow;
  WORD lastColumn;
} DataWorksheetFileRequest, FAR* LPDATAWORKSHEETFILEREQUEST;

extern "C" {

DWORD WINAPI IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
WORD WINAPI OPENDATAWORKSHEETFILE(LPDATAWORKSHEETFILEREQUEST lpRequest);
WORD WINAPI SAVEDATAWORKSHEETFILE(LPDATAWORKSHEETFILEREQUEST lpRequest);
// The text of a result id, in a buffer the next call overwrites. Id 25's
// text holds a "%s": print it as an argument of a "%s" format, never as a
// format.
LPSTR WINAPI TABRIOERRORMESSAGE(WORD wId);
// The callbacks of the filter walk: 0 to go on, -1 to stop.
short WINAPI COMPILEOPENFILTERINFO(LPCSTR lpszKey, WORD wUnused1, WORD wUnused2);
short WINAPI COMPILESAVEFILTERINFO(LPCSTR lpszKey, WORD wUnused1, WORD wUnused2);

}  // extern "C"

// The ordinals the program binds.
#define TABRIO_ORD_IDENTIFYDLLVERSION 2
#define TABRIO_ORD_OPENDATAWORKSHEETFILE 3
#define TABRIO_ORD_SAVEDATAWORKSHEETFILE 4
#define TABRIO_ORD_TABRIOERRORMESSAGE 5
#define TABRIO_ORD_COMPILEOPENFILTERINFO 6
#define TABRIO_ORD_COMPILESAVEFILTERINFO 7

#endif  // TABRIO_H
