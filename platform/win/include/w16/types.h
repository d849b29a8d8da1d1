// Basic types, handles and packing macros of the Windows 3.1 API.
#ifndef W16_TYPES_H
#define W16_TYPES_H

#define FAR
#define NEAR
#define PASCAL
#define _pascal
#define CDECL
#define _cdecl
#define CALLBACK
#define WINAPI
#define EXPORT
#define _export
#define _loadds
#define _huge

#define FALSE 0
#define TRUE 1

#define VOID void
#define CONST const

#ifndef RC_INVOKED

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

#ifndef NULL
// nullptr fits the handles' implicit nullptr_t constructor, so NULL can be passed for a handle of
// any kind and gives 0.
#define NULL nullptr
#endif

// LPARAM and LRESULT are intptr_t below, so at this size a message parameter can carry a whole
// pointer.
static_assert(sizeof(void*) == 8, "the platform is built for 64-bit pointers");
// Both tests are needed: a quad-precision long double also takes 16 bytes, but its mantissa has
// 113 bits.
static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64,
              "long double must be the x87 80-bit real");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the platform is little-endian");

typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed-width types keep DWORD, LONG and ULONG at 32 bits, because a plain long has 64 bits on
// many 64-bit systems.
typedef uint32_t DWORD;
typedef int32_t LONG;
// A BOOL is an int and can hold values other than 0 and 1, so test it against FALSE rather than
// for equality with TRUE.
typedef int BOOL;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef short SHORT;
typedef unsigned short USHORT;
typedef uint32_t ULONG;
typedef float FLOAT;

// WPARAM stays 32 bits wide and would cut a pointer; pointers travel in LPARAM or LRESULT.
typedef UINT WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;

typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef int* PINT;
typedef int* LPINT;
typedef UINT* LPUINT;
typedef BOOL* LPBOOL;
typedef char* PSTR;
typedef char* NPSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef const char* PCSTR;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;

typedef WORD ATOM;
typedef DWORD COLORREF;
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

// In C++ the empty parentheses mean no arguments, so cast a FARPROC to the procedure's real type
// before calling it with any.
typedef int (*FARPROC)();
typedef int (*NEARPROC)();

// A handle is a 16-bit value from one of the platform's handle tables, 0
// meaning none. Each kind has its own type so that a window cannot be passed
// where a memory block is meant; explicit casts to and from WORD (or any
// integer) convert, as the packing of messages needs.
#define W16_HANDLE_BODY(name)                                                          \
  WORD v_;                                                                         \
  constexpr name() noexcept : v_(0) {}                                             \
  constexpr name(std::nullptr_t) noexcept : v_(0) {}                               \
  explicit constexpr name(WORD w) noexcept : v_(w) {}                              \
  template <class I>                                                                   \
    requires(std::integral<I> && !std::same_as<I, WORD> && !std::same_as<I, bool>)    \
  explicit constexpr name(I w) noexcept : v_(static_cast<WORD>(w)) {}              \
  template <class I>                                                                   \
    requires(std::integral<I> && !std::same_as<I, bool>)                               \
  explicit constexpr operator I() const noexcept { return static_cast<I>(v_); }    \
  explicit constexpr operator bool() const noexcept { return v_ != 0; }            \
  friend constexpr bool operator==(name a, name b) noexcept { return a.v_ == b.v_; } \
  friend constexpr auto operator<=>(name a, name b) noexcept { return a.v_ <=> b.v_; }

// The general handle that each kind below converts to. HANDLE(0x12345) keeps only the low word,
// 0x2345, and a conversion back to int is zero-extended, never negative.
struct HANDLE {
  W16_HANDLE_BODY(HANDLE)
};

// A handle kind that converts implicitly to HANDLE (and to `base`) and
// explicitly from them.
#define W16_DECLARE_HANDLE(name)                                                   \
  struct name {                                                                    \
    W16_HANDLE_BODY(name)                                                          \
    explicit constexpr name(HANDLE h) noexcept : v_(static_cast<WORD>(h)) {}   \
    constexpr operator HANDLE() const noexcept { return HANDLE(v_); }          \
  }

// A pen passes where an HGDIOBJ is taken, but the way back must be written out, as in HPEN(obj).
// That cast only copies the 16-bit value; it does not check that the object is a pen.
#define W16_DECLARE_SUBHANDLE(name, base)                                          \
  struct name {                                                                    \
    W16_HANDLE_BODY(name)                                                          \
    explicit constexpr name(HANDLE h) noexcept : v_(static_cast<WORD>(h)) {}   \
    explicit constexpr name(base h) noexcept : v_(static_cast<WORD>(h)) {}     \
    constexpr operator HANDLE() const noexcept { return HANDLE(v_); }          \
    constexpr operator base() const noexcept { return base(v_); }              \
  }

// No kind here turns into an unrelated one by itself. HLOCAL(h) on an HGLOBAL compiles because it
// is explicit, passing through HANDLE with the value unchanged.
W16_DECLARE_HANDLE(HGLOBAL);
W16_DECLARE_HANDLE(HLOCAL);
W16_DECLARE_HANDLE(HINSTANCE);
W16_DECLARE_HANDLE(HTASK);
W16_DECLARE_HANDLE(HRSRC);
W16_DECLARE_HANDLE(HWND);
W16_DECLARE_HANDLE(HDC);
W16_DECLARE_HANDLE(HGDIOBJ);
// HGDIOBJ must be declared before these, since each one names it in a constructor and a
// conversion.
W16_DECLARE_SUBHANDLE(HPEN, HGDIOBJ);
W16_DECLARE_SUBHANDLE(HBRUSH, HGDIOBJ);
W16_DECLARE_SUBHANDLE(HFONT, HGDIOBJ);
W16_DECLARE_SUBHANDLE(HBITMAP, HGDIOBJ);
W16_DECLARE_SUBHANDLE(HPALETTE, HGDIOBJ);
W16_DECLARE_SUBHANDLE(HRGN, HGDIOBJ);
W16_DECLARE_HANDLE(HMENU);
W16_DECLARE_HANDLE(HICON);
W16_DECLARE_HANDLE(HACCEL);
W16_DECLARE_HANDLE(HMETAFILE);
W16_DECLARE_HANDLE(HHOOK);
W16_DECLARE_HANDLE(HDRVR);

// HMODULE and HCURSOR are aliases, not new kinds: they mix freely with HINSTANCE and HICON, cannot
// be told apart by overloads and share their hashes.
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE GLOBALHANDLE;
typedef HANDLE LOCALHANDLE;
typedef HANDLE* LPHANDLE;
typedef HWND* LPHWND;

namespace std {
// Lets handles be keys of unordered containers. The hash is the handle's value, so equal handles
// hash alike; a new handle kind needs its own line below, while an alias must not get one, as that
// would define the same specialization twice.
#define W16_HANDLE_HASH(name)                                                     \
  template <>                                                                     \
  struct hash<::name> {                                                           \
    size_t operator()(::name h) const noexcept { return static_cast<WORD>(h); }   \
  };
W16_HANDLE_HASH(HANDLE)
W16_HANDLE_HASH(HGLOBAL)
W16_HANDLE_HASH(HLOCAL)
W16_HANDLE_HASH(HINSTANCE)
W16_HANDLE_HASH(HTASK)
W16_HANDLE_HASH(HRSRC)
W16_HANDLE_HASH(HWND)
W16_HANDLE_HASH(HDC)
W16_HANDLE_HASH(HGDIOBJ)
W16_HANDLE_HASH(HPEN)
W16_HANDLE_HASH(HBRUSH)
W16_HANDLE_HASH(HFONT)
W16_HANDLE_HASH(HBITMAP)
W16_HANDLE_HASH(HPALETTE)
W16_HANDLE_HASH(HRGN)
W16_HANDLE_HASH(HMENU)
W16_HANDLE_HASH(HICON)
W16_HANDLE_HASH(HACCEL)
W16_HANDLE_HASH(HMETAFILE)
W16_HANDLE_HASH(HHOOK)
W16_HANDLE_HASH(HDRVR)
#undef W16_HANDLE_HASH
}  // namespace std

typedef struct tagPOINT {
  int x;
  int y;
} POINT, *PPOINT, *LPPOINT, *NPPOINT;

// The members are full ints, so a RECT takes 16 bytes; a stored record with 16-bit coordinates has
// to be converted field by field.
typedef struct tagRECT {
  int left;
  int top;
  int right;
  int bottom;
} RECT, *PRECT, *LPRECT, *NPRECT;
typedef const RECT* LPCRECT;

typedef struct tagSIZE {
  int cx;
  int cy;
} SIZE, *PSIZE, *LPSIZE;

#endif  // RC_INVOKED

#define LOBYTE(w) ((BYTE)((WORD)(w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
// The DWORD cast drops the upper half of a 64-bit LPARAM, so LOWORD and HIWORD suit packed pairs,
// not pointers.
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)((BYTE)(hi))) << 8)))
// The high part is widened to DWORD before the shift, which keeps bit 31 out of signed int
// arithmetic. MAKELONG(3, 5) is 0x00050003; a high part of 0x8000 or more makes the result
// negative.
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
// Going through DWORD stops sign extension: MAKELPARAM(0, 0x8000) is 0x80000000, with the upper 32
// bits zero.
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))
// The casts to short restore negative coordinates: a low word of 0xFFFE gives x = -2. The argument
// is evaluated twice, so it should have no side effects.
#define MAKEPOINT(l) (POINT{(int)(short)LOWORD(l), (int)(short)HIWORD(l)})
#define MAKEINTATOM(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
// The result is a number below 0x10000 in pointer form. It must not be read as text; callees tell
// it from a real string by its small value.
#define MAKEINTRESOURCE(i) ((LPSTR)(uintptr_t)((WORD)(i)))
// There are no selectors here, so this gives the whole pointer, which still works in a test for
// null.
#define SELECTOROF(p) (p)
// Recovers the number from a MAKEINTRESOURCE value: 5 comes back as 5. For a real pointer it is
// just the low 16 bits.
#define OFFSETOF(p) ((WORD)((uintptr_t)(p) & 0xFFFF))

#endif  // W16_TYPES_H
