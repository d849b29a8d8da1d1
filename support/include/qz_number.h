// Numbers as texts: the four cell formats, the number test and conversion
// with the international decimal character, and the near-equality test that
// snaps computed values to integers.
#ifndef QZ_NUMBER_H
#define QZ_NUMBER_H

#include <qz_real.h>

extern "C" {

// WIN.INI [Intl] "sDecimal" (default ".") and "sThousand" (default ","), read
// once per module, at most 7 characters. A given buffer receives the setting
// (at most size - 1 characters). The result is the setting's character as a
// signed byte, or 0 when the setting is longer than one character.
short QZGetDecimalChar(LPSTR buffer, int size);
short QZGetThousandChar(LPSTR buffer, int size);

// The formatters write a zero-terminated text of at most size bytes
// (terminator included); a number that does not fit becomes a field of '*'
// (size - 1 of them, size - 2 behind a '-'). Special patterns give "+Inf",
// "-Inf", "Indefinite", "N.a.N.", "?UNNORMAL?", "?ZERO?" or "?INF?".
//
// Fixed notation with places decimals, rounded half up.
void QZFormatRealFixed(QZREAL real, LPSTR buffer, int size, int places);
// Exponent notation with places decimals in the mantissa: 1.23e+5.
void QZFormatRealExp(QZREAL real, LPSTR buffer, int size, int places);
// Fixed notation without trailing zeros for 10^-places <= |x| <= 10^places
// (and 0), exponent notation otherwise.
void QZFormatRealGeneral(QZREAL real, LPSTR buffer, int size, int places);
// Fixed notation; exponent notation with one decimal fewer when it does not
// fit.
void QZFormatRealFixedOrExp(QZREAL real, LPSTR buffer, int size, int places);
// The digits of the integer part of a value of 0 or more, left-padded with
// '0' to minDigits, and a terminator. The buffer must have room for them.
// Anything that is not such a value is written as 0.
void QZFormatRealDigits(QZREAL real, LPSTR buffer, int minDigits);

// Nonzero when the whole text is a number: sign, digits, the decimal
// character, digits, an exponent letter d, e or f with sign and digits. No
// blanks. 0 for a null text.
BOOL QZIsNumberString(LPCSTR text);
// An optional '+' or '-' followed only by digits (a lone sign passes); the
// empty and the null text do not.
BOOL QZIsIntegerString(LPCSTR text);
// Converts the number at the start of text (at most 79 characters: blanks,
// sign, digits, the decimal character, digits, an exponent letter e, E, d or
// D with sign and digits) and stores in *end, when end is given, where the
// conversion stopped; no number gives 0 and the start of the text. Overflow
// gives the largest finite value of that sign.
QZREAL QZStrToReal(LPCSTR text, LPSTR FAR* end);

// True when a and b lie within one binary order of magnitude of each other
// and their difference is more than 20 binary orders below a (or is 0).
BOOL QZRealsNearlyEqual(LPCQZREAL a, LPCQZREAL b);
// Replaces a value nearly equal to floor(x) or floor(x) + 1 by that integer:
// 1 when replaced, 0 when left alone.
BOOL QZSnapRealToInteger(LPQZREAL real);

}  // extern "C"

namespace qz {
// The common case of a cell text in one pass: true, with the value, when the
// whole text is a number that QZIsNumberString accepts and that QZStrToReal
// converts to the same bits; false when those two must be asked.
bool ReadWholeNumber(LPCSTR text, QZREAL* out);
}  // namespace qz

#ifdef QZ_TESTING
namespace qz::testing {
// Forgets the cached international characters, so that the next use reads
// WIN.INI again.
void ResetNumberSettings();
}  // namespace qz::testing
#endif

#endif  // QZ_NUMBER_H
