// PICTAL: image files to packed DIBs and back, through the reader kit
// IMAGEMAN and the writer kit IMGX. Every result is a message id of the
// library's string table (0 for success), whose text IMAGEERRORMESSAGE
// gives.
#ifndef PICTAL_H
#define PICTAL_H

#include <windows.h>

// Message ids the library produces itself.
#define PICTAL_OK 0
#define PICTAL_NOMEMORY 21
#define PICTAL_MEMORY 42       // a picture that cannot be locked
#define PICTAL_BADHANDLE 46    // no picture
#define PICTAL_INVALIDCODE 47  // a code beyond the table
#define PICTAL_CANCELLED 48
#define PICTAL_WRITERCANCELLED 49
#define PICTAL_NOFILE 52
#define PICTAL_COMMDLG 53
#define PICTAL_EXTMISMATCH 54
#define PICTAL_NOHEADER 55
#define PICTAL_REFUSEDEXT 64
#define PICTAL_LASTID 64

// Save type of the compressed TIF.
#define PICTAL_SAVE_COMPRESSED_TIF 3

// What the program hands to the open and save calls, and in part to
// LOADBITMAPINFO.
typedef struct tagImageFileRequest {
  HWND hwndOwner;       // owns the dialogs and message boxes
  HGLOBAL hPicture;     // the DIB loaded (out), to save (in), or the header copy (out)
  LPSTR lpszFileName;   // the caller's buffer of 256 characters (in and out)
  WORD fShowDialog;     // run the file dialog first
  WORD fReportErrors;   // show failures in a message box
  char szExtension[4];  // three letters and a zero: the type found or chosen
  WORD wSaveType;       // PICTAL_SAVE_COMPRESSED_TIF, or uncompressed
  DWORD dwReserved;     // handed on, unused
  WORD wCopies;         // copies asked for in the open dialog (1 without one)
} ImageFileRequest;

#ifndef RC_INVOKED
extern "C" {

int WEP(int nExitType);
DWORD WINAPI IDENTIFYDLLVERSION(LPSTR lpszDestination, WORD FAR* lpwLength);

// A new packed DIB of the file's picture, the caller's; 0 with *lpwMessage
// set on failure. lpszExtension (4 characters, or null) receives the type
// found. Three lower-case letters of the name's end may be turned to upper
// case in the caller's buffer.
HGLOBAL WINAPI LOADFILEBITMAP(LPSTR lpszFileName, LPSTR lpszExtension, WORD FAR* lpwMessage,
                              DWORD dwReserved);
// Copies the file's bitmap header into a new block in lpRequest->hPicture,
// the type into its extension; a message id.
WORD WINAPI LOADBITMAPINFO(ImageFileRequest FAR* lpRequest);
// Writes the DIB as a file of the type ("BMP", "TIF", "PCX"), compressed for
// save type 3; the DIB is never changed or freed. A message id.
WORD WINAPI SAVEBITMAPTOFILE(HGLOBAL hDib, LPCSTR lpszFileName, LPCSTR lpszExtension,
                             WORD wSaveType, DWORD dwReserved);
// The text of a message id, in the library's buffer until the next call.
LPSTR WINAPI IMAGEERRORMESSAGE(WORD wMessage);
// False when the reader's or the writer's modules were not found.
BOOL WINAPI AREPICTALFILESAVAILABLE(void);

// Loads a file into lpRequest->hPicture (its type into the extension, the
// copies asked for into wCopies), after the open dialog when fShowDialog is
// set; the name ends in upper case. A message id; 48 when cancelled.
WORD WINAPI OPENIMAGEFILE(ImageFileRequest FAR* lpRequest);
// Writes lpRequest->hPicture, after the save dialog (type, name and the
// question when the name's extension names another image type) when
// fShowDialog is set. The DIB stays the caller's. A message id.
WORD WINAPI SAVEIMAGEFILE(ImageFileRequest FAR* lpRequest);
// The modal information dialog for a file; its second button, labelled
// lpszButtonText, sends the owner IDOK. The name is never changed. 0.
WORD WINAPI DISPLAYIMAGEFILEINFO(HWND hwndOwner, LPCSTR lpszFileName, LPCSTR lpszButtonText);
// The file dialogs' hooks and the information dialog's procedure.
UINT WINAPI FILEOPENHOOKPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
UINT WINAPI FILESAVEHOOKPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI INFODISPLAYDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

typedef HGLOBAL(WINAPI* LOADFILEBITMAPPROC)(LPSTR, LPSTR, WORD FAR*, DWORD);
typedef WORD(WINAPI* LOADBITMAPINFOPROC)(ImageFileRequest FAR*);
typedef WORD(WINAPI* SAVEBITMAPTOFILEPROC)(HGLOBAL, LPCSTR, LPCSTR, WORD, DWORD);
typedef LPSTR(WINAPI* IMAGEERRORMESSAGEPROC)(WORD);
typedef BOOL(WINAPI* AREPICTALFILESAVAILABLEPROC)(void);
typedef WORD(WINAPI* OPENIMAGEFILEPROC)(ImageFileRequest FAR*);
typedef WORD(WINAPI* SAVEIMAGEFILEPROC)(ImageFileRequest FAR*);
typedef WORD(WINAPI* DISPLAYIMAGEFILEINFOPROC)(HWND, LPCSTR, LPCSTR);

}  // extern "C"
#endif  // RC_INVOKED

#endif  // PICTAL_H
