// Floating-point status and the floating-point error signal.
//
// The control word keeps the target's layout. Its exception-mask bits are
// remembered and reported but never reach the hardware: host exceptions
// stay masked, so an operation yields its IEEE result (an infinity, a NaN)
// and only sets a status flag. Rounding and precision do take effect.
//
// The floating-point signal is the platform's own: _fpsignal stores a
// handler and only _fpraise calls it. No host SIGFPE handler is ever
// installed, so a trapping integer division cannot re-enter a handler that
// returns to the faulting instruction.
#ifndef W16_W16FLOAT_H
#define W16_W16FLOAT_H

#include <w16/types.h>

// Control word: exception masks (a set bit masks the exception).
#define MCW_EM 0x003F
#define EM_INVALID 0x0001
#define EM_DENORMAL 0x0002
#define EM_ZERODIVIDE 0x0004
#define EM_OVERFLOW 0x0008
#define EM_UNDERFLOW 0x0010
#define EM_INEXACT 0x0020

// Control word: infinity control (kept, no effect).
#define MCW_IC 0x1000
#define IC_AFFINE 0x1000
#define IC_PROJECTIVE 0x0000

// Control word: rounding.
#define MCW_RC 0x0C00
#define RC_CHOP 0x0C00
#define RC_UP 0x0800
#define RC_DOWN 0x0400
#define RC_NEAR 0x0000

// Control word: precision of the 80-bit unit.
#define MCW_PC 0x0300
#define PC_24 0x0000
#define PC_53 0x0200
#define PC_64 0x0300

#define CW_DEFAULT (IC_AFFINE | RC_NEAR | PC_64 | EM_DENORMAL | EM_UNDERFLOW | EM_INEXACT)

// Status word: exceptions that have happened since the last clearing.
#define SW_INVALID 0x0001
#define SW_DENORMAL 0x0002
#define SW_ZERODIVIDE 0x0004
#define SW_OVERFLOW 0x0008
#define SW_UNDERFLOW 0x0010
#define SW_INEXACT 0x0020

// Codes passed with the floating-point signal.
#define FPE_INVALID 0x81
#define FPE_DENORMAL 0x82
#define FPE_ZERODIVIDE 0x83
#define FPE_OVERFLOW 0x84
#define FPE_UNDERFLOW 0x85
#define FPE_INEXACT 0x86
#define FPE_UNEMULATED 0x87
#define FPE_SQRTNEG 0x88
#define FPE_STACKOVERFLOW 0x8A
#define FPE_STACKUNDERFLOW 0x8B
#define FPE_EXPLICITGEN 0x8C

#ifndef RC_INVOKED

#include <csignal>

// Receives the signal number (SIGFPE) and one of the FPE_ codes.
typedef void (*FPSIGNALPROC)(int signal, int code);

extern "C" {

// Sets the bits of mask to those of value and returns the new control word;
// _control87(0, 0) reads it.
unsigned int _control87(unsigned int value, unsigned int mask);
// The status word (denormal operands are not reported).
unsigned int _status87(void);
// Returns the status word and clears it.
unsigned int _clear87(void);
// Clears the status and restores CW_DEFAULT (the handler stays).
void _fpreset(void);

// Stores the handler of the floating-point signal (nullptr for none) and
// returns the previous one.
FPSIGNALPROC _fpsignal(FPSIGNALPROC handler);
// Calls the stored handler with SIGFPE and code; 1 when there was one, else 0.
int _fpraise(int code);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_W16FLOAT_H
