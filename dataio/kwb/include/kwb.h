// The KWB library: the interchange file format's tag stream, its file layer
// and its worksheet objects, compiled into the KWB import and export
// plug-ins.
#ifndef KWB_H
#define KWB_H

#include <windows.h>

typedef WORD HDW;

// Result codes.
#define KWB_OK 0
#define KWBERR_NOTINITED 33025
#define KWBERR_INITED 33026
#define KWBERR_BADPARAMS 33027
#define KWBERR_NOMEMORY 33028
#define KWBERR_LOCK 33029
#define KWBERR_UNLOCK 33030
#define KWBERR_FILEMODE 33031
#define KWBERR_CREATE 33032
#define KWBERR_OPEN 33033
#define KWBERR_CLOSE 33034
#define KWBERR_NOTKWB 33035
#define KWBERR_READ 33036
#define KWBERR_WRITE 33037
#define KWBERR_SEEK 33038
#define KWBERR_ENDOFOBJECT 33039
#define KWBERR_NOTFOUND 33040
#define KWBERR_EOF 33041
#define KWBERR_NODATA 33042
#define KWBERR_NOMOREDATA 33043
#define KWBERR_INTERNAL 33044
#define KWBERR_BADHANDLE 33045
#define KWBERR_BADMEMORY 33046
#define KWBERR_NOTCAPABLE 33047
#define KWBERR_BADSIZE 33048
#define KWBERR_WRONGSTATE 33049
#define KWBERR_BADTYPE 33050
#define KWBERR_BADNAME 33051
#define KWBERR_BADOBJECT 33052
#define KWBERR_BADREGION 33053
#define KWBERR_DWWRITE 33054
#define KWBERR_DWREAD 33055
#define KWBERR_GETTITLE 33056
#define KWBERR_SETTITLE 33057
#define KWBERR_BADDATA 33058
#define KWBERR_DIRFULL 33059
#define KWBERR_PROGRESSBOX 33065
#define KWBERR_PROGRESSINIT 33067
#define KWBERR_DW_SETNAME 33068
#define KWBERR_DW_GETNAME 33069
#define KWBERR_DW_READ 33070
#define KWBERR_DW_WRITE 33071
#define KWBERR_DW_BADREGION 33072
#define KWB_CODE256 256
#define KWB_FOUND 257       // stop and skip: success
#define KWB_PROBEYES 273    // the object asked for exists
#define KWB_CANCELLED 305   // the user cancelled in the progress box
#define KWB_RESCAN 49       // an enumeration callback: read the range again

// Request flags.
#define KWBF_STOPMAGIC 0x0001L
#define KWBF_STOPDIRECTORY 0x0002L
#define KWBF_EXTENTPROBE 0x0004L
#define KWBF_READCELLS 0x0008L
#define KWBF_READWHOLE 0x0010L
#define KWBF_WRITEDW 0x0020L
#define KWBF_READPAGE 0x0040L
#define KWBF_WRITEPAGE 0x0080L
#define KWBF_PROBEDW 0x0100L
#define KWBF_PROBEPAGE 0x0200L
#define KWBF_PROGRESS 0x8000L

typedef struct tagKWBRegion {
  char name[16];
  WORD firstColumn;
  WORD firstRow;
  WORD lastColumn;
  WORD lastRow;
} KWBRegion;

typedef struct tagKWBRequest {
  DWORD flags;
  void FAR* stream;
  char objectName[16];
  HDW hdw;
  KWBRegion source;  // 0-based, inclusive
  KWBRegion target;  // first column and row: where the source lands
  HWND progressBox;
  HWND pageWindow;
  HGLOBAL pageHandle;  // when no page window is given
  HGLOBAL currentObject;
} KWBRequest, FAR* LPKWBREQUEST;

// The caller's memory descriptor: eight words, the block's handle in word 5.
typedef WORD KWBMEMDESC[8];
#define KWB_MEMDESC_HANDLE 5

// The export plug-in's copy of the library holds and releases the page
// window's updates as its own reads always have (see the reader).
namespace kwb {
void SetExportCopy();
}  // namespace kwb

extern "C" {

WORD WINAPI KWBREADFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HWND hwndPage,
                            LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser,
                            LPKWBREQUEST lpRequest);
WORD WINAPI KWBREADDWFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                              LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                              DWORD dwExtraFlags);
WORD WINAPI KWBREADGPFROMFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile,
                              WORD wReserved, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                              DWORD dwExtraFlags);
WORD WINAPI KWBREADGPFROMFILEEX(HINSTANCE hHost, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile,
                                WORD wReserved, WORD FAR* lpMemory, DWORD dwUser, WORD w1,
                                WORD w2);
WORD WINAPI KWBWRITETOFILEEX(HINSTANCE hHost, HWND hwndOwner, HDW hdw, HGLOBAL hPage,
                             LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser,
                             LPKWBREQUEST lpRequest);
WORD WINAPI KWBWRITETOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet, HWND hwndPage,
                           LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser,
                           LPKWBREQUEST lpRequest);
WORD WINAPI KWBWRITEDWTOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndWorksheet,
                             LPCSTR lpszFile, WORD FAR* lpMemory, DWORD dwUser, WORD wFlags,
                             DWORD dwExtraFlags);
WORD WINAPI KWBWRITEGPTOFILE(HINSTANCE hHost, HWND hwndOwner, HWND hwndPage, LPCSTR lpszFile,
                             WORD FAR* lpMemory, DWORD dwUser, WORD wFlags, DWORD dwExtraFlags);
WORD WINAPI KWBWRITEGPTOFILEEX(HINSTANCE hHost, HWND hwndOwner, HGLOBAL hPage, LPCSTR lpszFile,
                               WORD FAR* lpMemory, DWORD dwUser, WORD wFlags, DWORD dwExtraFlags);
BOOL WINAPI KWBISKWBFILE(LPCSTR lpszFile);
WORD WINAPI KWBINITDWSYSTEM(void);
BOOL WINAPI KWBISDWSYSTEMINITED(void);
WORD WINAPI KWBSHUTDOWNDWSYSTEM(void);
WORD CALLBACK KWBPROCREGIONSOUT(HDW hdw, LPVOID lpRegion, WORD wStream, WORD wUnused);
// The page writer's callbacks: the attribute walk's (the user value is the
// object record being written) and the child list's, also called for the
// single child of a kind-13 attribute.
WORD CALLBACK KWBPROCATTR(HGLOBAL hObject, WORD wAttr, WORD wKind, DWORD dwFlags, LONG_PTR lUser);
LONG_PTR CALLBACK KWBPROCOBJ(HGLOBAL hChild, WORD, WORD, LONG_PTR lOwnerUser);

}  // extern "C"

#endif  // KWB_H
