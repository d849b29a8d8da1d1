// 80-bit reals: the ten-byte value every cell, transform and measure holds,
// its reserved patterns and their tests.
//
// A QZREAL is the ten little-endian bytes of an x87 extended real: bits 0-62
// fraction, bit 63 the explicit integer bit, bits 64-78 the biased exponent
// (bias 16383), bit 79 the sign. It has alignment 1 so that a pointer may
// point into a worksheet cell; only ever ten bytes are read or written
// through it. Arithmetic copies the bytes into a long double and back.
#ifndef QZ_REAL_H
#define QZ_REAL_H

#include <windows.h>

#include <cfloat>

typedef struct QZREAL {
  BYTE bytes[10];
} QZREAL;
typedef QZREAL FAR* LPQZREAL;
typedef const QZREAL FAR* LPCQZREAL;

static_assert(sizeof(QZREAL) == 10 && alignof(QZREAL) == 1,
              "QZREAL is exactly the ten bytes of an 80-bit real");
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 extended real");

extern "C" {

// The value as a long double (the ten bytes, nothing more).
long double QZRealToLongDouble(QZREAL real);
// The ten bytes of a long double.
QZREAL QZRealFromLongDouble(long double value);

// Tests on the bytes, so every pattern (signalling NaNs, unnormals) is seen
// as it is stored.
BOOL QZIsRealMissing(QZREAL real);         // missing value A or B
BOOL QZIsRealPlusInf(QZREAL real);         // 00..00 80 FF 7F
BOOL QZIsRealMinusInf(QZREAL real);        // 00..00 80 FF FF
BOOL QZIsRealIndefinite(QZREAL real);      // all 80 bits set (missing value A)
BOOL QZIsRealNaN(QZREAL real);             // exponent 0x7FFF, fraction not zero
BOOL QZIsRealDenormal(QZREAL real);        // exponent 0, integer bit clear, not zero
BOOL QZIsRealPseudoDenormal(QZREAL real);  // exponent 0, integer bit set
BOOL QZIsRealUnnormal(QZREAL real);        // ordinary exponent, integer bit clear, not zero
BOOL QZIsRealPseudoZero(QZREAL real);      // ordinary exponent, significand zero
BOOL QZIsRealPseudoInf(QZREAL real);       // exponent 0x7FFF, integer bit clear

// A double whose exponent bits are all set and whose low 48 fraction bits
// are not all zero (the four high fraction bits are not looked at).
BOOL QZIsDoubleSpecial(double value);

}  // extern "C"

#endif  // QZ_REAL_H
