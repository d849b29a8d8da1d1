// DOS files: OpenFile and the _l calls.
#ifndef W16_FILES_H
#define W16_FILES_H

#include <w16/types.h>

// OpenFile's action and mode flags (the sharing modes are accepted and
// ignored: one process uses the files).
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000

// _lopen's modes.
#define READ 0
#define WRITE 1
#define READ_WRITE 2

#define OFS_MAXPATHNAME 260

#ifndef RC_INVOKED

typedef struct tagOFSTRUCT {
  BYTE cBytes;      // the size of the structure, capped at 255
  BYTE fFixedDisk;  // nonzero: the file is on a fixed disk (always here)
  UINT nErrCode;    // the DOS error code of a failed call
  BYTE reserved[4];
  CHAR szPathName[OFS_MAXPATHNAME];  // the full DOS path of the file
} OFSTRUCT, *POFSTRUCT, *LPOFSTRUCT, *NPOFSTRUCT;

extern "C" {

// A bare name (no '\', '/' or ':') that is opened, tested or deleted is looked
// for in the current directory, C:\WINDOWS, C:\WINDOWS\SYSTEM, the program's
// folder and the module folders. A created file (OF_CREATE, _lcreat) is
// written to a temporary file that replaces the old one only when _lclose
// succeeds.
HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT wStyle);
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
UINT _lread(HFILE hFile, void* lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, const void* lpBuffer, UINT uBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
HFILE _lclose(HFILE hFile);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_FILES_H
