// The image-file kits as the system calls them: the reader IMAGEMAN
// (imageman.dll, its exports by ordinal) and the writer IMGX (imgx.dll).
// The status codes are message ids of the image-file library.
#ifndef IMAGEKIT_IMAGEKIT_H
#define IMAGEKIT_IMAGEKIT_H

#include <windows.h>

// IMAGEMAN's ordinals.
#define IMAGEMAN_ORD_IMCLOSE 2
#define IMAGEMAN_ORD_IMGETSTATUS 3
#define IMAGEMAN_ORD_IMGETEXTLIST 4
#define IMAGEMAN_ORD_IMGGETINFO 9
#define IMAGEMAN_ORD_IMOPEN 18
#define IMAGEMAN_ORD_IMGETDIB 24

// IMGX's ordinals (its exports are found by name too).
#define IMGX_ORD_IMGXWRITEDIB 3
#define IMGX_ORD_IMGXGETSTATUS 4

// Reader statuses (IMGETSTATUS).
#define IMSTATUS_OK 0
#define IMSTATUS_NOREADER 2       // no reader module for the extension or hint
#define IMSTATUS_NOTRECOGNISED 3  // the chosen reader does not recognise the content
#define IMSTATUS_NOTFOUND 4
#define IMSTATUS_NOMEMORY 6  // out of memory, beyond the limits, or 32 images open
#define IMSTATUS_BADHANDLE 8
#define IMSTATUS_UNSUPPORTED 9
#define IMSTATUS_NOMODULES 15  // no reader module installed
#define IMSTATUS_CORRUPT 18
#define IMSTATUS_ROWTOOWIDE 25
#define IMSTATUS_READERROR 27
#define IMSTATUS_BADCOMPRESSED 28
#define IMSTATUS_CANNOTOPEN 30

// Writer statuses (IMGXWRITEDIB, IMGXGETSTATUS).
#define IMGXSTATUS_OK 1
#define IMGXSTATUS_NOWRITERS 2  // no writer module installed
#define IMGXSTATUS_BADTYPE 3
#define IMGXSTATUS_WRITEFAILED 4
#define IMGXSTATUS_NOMEMORY 5
#define IMGXSTATUS_BADDIB 6
#define IMGXSTATUS_BADOPTION 7
#define IMGXSTATUS_BADMODULE 8  // the writer module of the type is missing or damaged
#define IMGXSTATUS_DISKFULL 9
#define IMGXSTATUS_EXISTS 10
#define IMGXSTATUS_CANNOTCREATE 11
#define IMGXSTATUS_READONLY 12

// IMGXWRITEDIB's flags.
#define IMGX_REPLACE 0x0002
#define IMGX_COMPRESS 0x0004  // TIF: LZW; the other types ignore it

// The info block of IMGGETINFO (little-endian): the handle of the image's
// 40-byte BITMAPINFOHEADER block, the reader's format name ("TIF",
// zero-padded) and the file's resolution in pixels a metre (0 when it gives
// none).
#define IMINFO_HEADER 0          // WORD
#define IMINFO_FORMAT 2          // 8 characters
#define IMINFO_XPELSPERMETER 10  // LONG
#define IMINFO_YPELSPERMETER 14  // LONG
#define IMINFO_SIZE 18

#ifndef RC_INVOKED

extern "C" {

// Closes an image: its file and its header block. 0, or IMSTATUS_BADHANDLE.
WORD IMCLOSE(WORD hImage);
// The status of the last operation.
WORD IMGETSTATUS(void);
// A movable block of IMAGEMAN holding "*.BMP,*.DIB,..." for the readers
// installed; the caller locks it and never frees it.
HGLOBAL IMGETEXTLIST(void);
// A new movable block, the caller's, laid out as IMINFO_*; 0 on failure.
HGLOBAL IMGGETINFO(WORD hImage);
// Opens an image file with the reader of its extension, or of the hint when
// one is given (the content is never sniffed); an image handle, 0 on failure.
WORD IMOPEN(LPCSTR lpszFile, LPCSTR lpszHint);
// A new packed DIB of the whole picture, the caller's; 0 on failure. The two
// words are 0.
HGLOBAL IMGETDIB(WORD hImage, WORD wReserved1, WORD wReserved2);

typedef WORD(FAR PASCAL* IMCLOSEPROC)(WORD);
typedef WORD(FAR PASCAL* IMGETSTATUSPROC)(void);
typedef HGLOBAL(FAR PASCAL* IMGETEXTLISTPROC)(void);
typedef HGLOBAL(FAR PASCAL* IMGGETINFOPROC)(WORD);
typedef WORD(FAR PASCAL* IMOPENPROC)(LPCSTR, LPCSTR);
typedef HGLOBAL(FAR PASCAL* IMGETDIBPROC)(WORD, WORD, WORD);

// Writes a packed DIB as a file of the type named ("BMP", "TIF", "PCX",
// "EPS", without case) and returns the status, also kept for
// IMGXGETSTATUS. The options, the window and the word are accepted and
// unused. The DIB is never changed or freed; a failure leaves an earlier
// file as it was.
WORD IMGXWRITEDIB(LPCSTR lpszFile, LPCSTR lpszType, HGLOBAL hDib, LPVOID lpOptions, HWND hWnd,
                  WORD wReserved, WORD wFlags);
WORD IMGXGETSTATUS(void);

typedef WORD(FAR PASCAL* IMGXWRITEDIBPROC)(LPCSTR, LPCSTR, HGLOBAL, LPVOID, HWND, WORD, WORD);
typedef WORD(FAR PASCAL* IMGXGETSTATUSPROC)(void);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // IMAGEKIT_IMAGEKIT_H
