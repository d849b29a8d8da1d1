// Version information: the constants of VERSIONINFO scripts and the VER
// calls.
#ifndef W16_VER_H
#define W16_VER_H

#include <w16/types.h>

#define VS_VERSION_INFO 1
#define VS_USER_DEFINED 100

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL

#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VS_FF_PATCHED 0x00000004L
#define VS_FF_PRIVATEBUILD 0x00000008L
#define VS_FF_INFOINFERRED 0x00000010L
#define VS_FF_SPECIALBUILD 0x00000020L

#define VOS_UNKNOWN 0x00000000L
#define VOS_DOS 0x00010000L
#define VOS__WINDOWS16 0x00000001L
#define VOS_DOS_WINDOWS16 0x00010001L

#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT_DRV 0x00000003L
#define VFT_FONT 0x00000004L
#define VFT_VXD 0x00000005L
#define VFT_STATIC_LIB 0x00000007L

#define VFT2_UNKNOWN 0x00000000L
#define VFT2_DRV_PRINTER 0x00000001L
#define VFT2_DRV_KEYBOARD 0x00000002L
#define VFT2_DRV_LANGUAGE 0x00000003L
#define VFT2_DRV_DISPLAY 0x00000004L
#define VFT2_DRV_MOUSE 0x00000005L
#define VFT2_DRV_NETWORK 0x00000006L
#define VFT2_DRV_SYSTEM 0x00000007L
#define VFT2_DRV_INSTALLABLE 0x00000008L
#define VFT2_DRV_SOUND 0x00000009L

#ifndef RC_INVOKED

// The value of the root block ("\"), as the version resource stores it.
typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is the resource's 52 bytes");

extern "C" {
// The size of the version block of a file (a DOS path; a bare name is
// searched as OpenFile searches), read from the file without loading it; 0
// when the file has no usable version resource. *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR lpstrFilename, DWORD* lpdwHandle);
// Copies the file's version block; FALSE, with nothing copied, when dwLen is
// smaller than the block.
BOOL GetFileVersionInfo(LPCSTR lpstrFilename, DWORD dwHandle, DWORD dwLen, void* lpData);
// The value the path names in a block from GetFileVersionInfo: "\" the
// VS_FIXEDFILEINFO, "\VarFileInfo\Translation" its DWORDs,
// "\StringFileInfo\<langcp>\<name>" a text whose length counts its NUL.
// Keys compare without case; *lplpBuffer points into the block.
BOOL VerQueryValue(const void* pBlock, LPCSTR lpSubBlock, void** lplpBuffer, UINT* lpuLen);
// The name of a language id: at most nSize - 1 characters and a NUL are
// copied; the result is the number of characters copied.
UINT VerLanguageName(UINT wLang, LPSTR szLang, UINT nSize);
}

#endif  // RC_INVOKED

#endif  // W16_VER_H
