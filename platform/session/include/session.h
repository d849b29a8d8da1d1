// The session module's interface: the record the program hands it, the
// image record of its callbacks, the frame messages it sends and its
// exports. Both the program and the module include this header.
#ifndef SESSION_H
#define SESSION_H

#include <windows.h>

#define SESSION_WORD_SETTINGS 85
#define SESSION_TEXT_SETTINGS 11
#define SESSION_PATH_CHARS 260
#define SESSION_TEXT_CHARS 256
// The first word of an image record: a tag the receiver checks.
#define SESSION_IMAGE_TAG 133

// Frame messages the module sends; lParam is a far pointer.
#define SESSION_OPENIMAGE 1024      // SessionImageRecord: open the image
#define SESSION_CLOSEALL 1025       // close every window
#define SESSION_FILEINFO 1026       // SessionImageRecord: show file information
#define SESSION_DESCRIBEIMAGE 1027  // wParam the image window, lParam its record
#define SESSION_GETWORD 1031        // wParam index, lParam short*
#define SESSION_SETWORD 1033        // wParam index, lParam const short*
#define SESSION_GETTEXT 1034        // wParam index, lParam a 257-character buffer
#define SESSION_SETTEXT 1036        // wParam index, lParam the text

// Result codes; the texts come from SESSIONERRORTEXT.
#define SESSION_OK 0
#define SESSION_ERR_READ 1
#define SESSION_ERR_WRITE 2
#define SESSION_ERR_NOTSESSION 3
#define SESSION_ERR_NONE 4  // nothing restored; already reported, or silent
#define SESSION_ERR_RECORD 5

// A window flag of an image record: the window is minimised, or to be
// maximised once start-up is over.
#define SESSION_FLAG_ICONIC 0x00002000UL
#define SESSION_FLAG_ZOOMED 0x01000000UL

typedef struct tagSessionSetting {
  char name[30];
  short value;
  short defaultValue;
} SessionSetting;

typedef struct tagSessionText {
  char name[30];
  char value[SESSION_TEXT_CHARS + 1];
  char defaultValue[65];
} SessionText;

typedef struct tagSessionRecord {
  char path[SESSION_PATH_CHARS];        // empty: the module asks for a file
  char workingDir[SESSION_PATH_CHARS];  // the directory at start-up
  HWND hwndMDIClient;                   // its parent is the frame
  short modeA;                          // 1: a named session chosen by the user
  short modeB;                          // unused
  short unused;
  short modeC;   // 1: from the command line
  short result;  // after a restore: 0 when the measurement assignments were read
  LPCSTR lpszImageClass;
  SessionSetting FAR* lpWords;
  short wordCount;  // 85
  SessionText FAR* lpTexts;
  short textCount;  // 11
  short modeD;      // 0: the settings file; 1: a session file
} SessionRecord;

typedef struct tagSessionImageRecord {
  short tag;  // SESSION_IMAGE_TAG
  char path[SESSION_PATH_CHARS];
  short left, top, right, bottom;  // no rectangle when left == right
  WORD zoom64;                     // zoom x 64
  short scrollH, scrollV;
  DWORD flags;
  short status;  // 0 done, 18 no record, 19 not opened, 20 wrong record
  short reportErrors;
  LPCSTR lpszButton;
  HWND owner;
  short titled;
} SessionImageRecord;

#ifndef RC_INVOKED
extern "C" {
DWORD IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);
short SESSIONRESTORE(SessionRecord FAR* lpRecord);
short SESSIONSAVE(SessionRecord FAR* lpRecord);
LPCSTR SESSIONERRORTEXT(short nCode, short nReserved);
}
#endif

#endif  // SESSION_H
