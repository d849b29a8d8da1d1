// Atom tables.
#ifndef W16_ATOMS_H
#define W16_ATOMS_H

#include <w16/types.h>

#define MAXINTATOM 0xC000

#ifndef RC_INVOKED

extern "C" {

// A name is at most 255 characters and compares without case; "#nnn" and
// MAKEINTATOM(n) are the integer atom n (1 to 0xBFFF). String atoms are
// 0xC000 to 0xFFFF and counted: each AddAtom needs its DeleteAtom.
ATOM AddAtom(LPCSTR lpszName);
ATOM FindAtom(LPCSTR lpszName);
// 0 on success, the atom when it is not in the table.
ATOM DeleteAtom(ATOM atm);
// The name ("#nnn" for an integer atom), cut to cbBuffer - 1 characters; the
// count copied, 0 for an unknown atom.
UINT GetAtomName(ATOM atm, LPSTR lpszBuffer, int cbBuffer);

ATOM GlobalAddAtom(LPCSTR lpszName);
ATOM GlobalFindAtom(LPCSTR lpszName);
ATOM GlobalDeleteAtom(ATOM atm);
UINT GlobalGetAtomName(ATOM atm, LPSTR lpszBuffer, int cbBuffer);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_ATOMS_H
