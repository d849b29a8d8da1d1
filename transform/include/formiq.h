// FORMIQ, the transform library: transform contexts, the error record and
// its texts, the floating-point error code, and the entry points the
// program calls for its transform editor.
#ifndef FORMIQ_H
#define FORMIQ_H

#include <windows.h>

#include <tabrin.h>

// ---- Error categories (also the string ids of their texts) ----
#define EVCAT_WARNING 0
#define EVCAT_PARSE 1
#define EVCAT_ANALYZE 2
#define EVCAT_EVALUATE 3
#define EVCAT_GENERAL 4
#define EVCAT_UNKNOWN 5

// ---- Error codes (the string ids of their messages) ----
#define EVERR_UNSPECIFIED 33792
#define EVERR_TOOCOMPLEX 33793
#define EVERR_NOMEMORY 33794
#define EVERR_SYMBOLNOTFOUND 33795
#define EVERR_ALREADYDEFINED 33796
#define EVERR_DOMAIN 33797
#define EVERR_INTERNAL 33798
#define EVERR_NOTDEFINED 33799
#define EVERR_SELFREFERENCE 33800
#define EVERR_PARAMETERCOUNT 33801
#define EVERR_FUNCTIONDECL 33802
#define EVERR_SYNTAX 33803
#define EVERR_NEVERUSED 33804
#define EVERR_INVALIDFUNCTION 33805
#define EVERR_INVALIDLVAL 33806
#define EVERR_MUSTBESCALAR 33807
#define EVERR_STORE 33808
#define EVERR_LVALDEFINED 33809
#define EVERR_USERCANCEL 33810
#define EVERR_BADVALUE 33811
#define EVERR_BADRANGE 33812
#define EVERR_NOPROCADDRESSES 33813
#define EVERR_DIVIDEBYZERO 33814
#define EVERR_OVERFLOW 33815
#define EVERR_UNDERFLOW 33816
#define EVERR_SQRTNEGATIVE 33817
#define EVERR_FPSTACK 33818
#define EVERR_FPUNSPECIFIED 33819
#define EVERR_NOTEMPWORKSHEET 33820
#define EVERR_BADWORKSHEET 33821
#define EVERR_NOLVAL 33822
#define EVERR_FILETOOLARGE 33823
#define EVERR_DISK 33824
#define EVERR_CANCELED 33825
#define EVERR_FILETYPE 33826
#define EVERR_OPENFILE 33827
#define EVERR_NEEDSBLOCK 33828
#define EVERR_TOOMANYAPPS 33829
#define EVERR_NOMATRIX 33830
#define EVERR_BADFILETYPE 33831
#define EVERR_NOCONTEXT 33832
#define EVERR_LOOPINIT 33833
#define EVERR_LOOPLIMIT 33834
#define EVERR_LOOPINCREMENT 33835
#define EVERR_IFCONDITION 33836
#define EVERR_IFSTATEMENT 33837
#define EVERR_LOOPLIST 33838
#define EVERR_LOOPSYNTAX 33839
#define EVERR_NOTRANSFORM 33841
#define EVERR_TOOMANYCONTEXTS 33842
#define EVERR_NOCONTEXTWORKSHEET 33843
#define EVERR_UNEQUALRANGES 33844

// ---- Trig units ----
#define EVTRIG_DEGREES 90
#define EVTRIG_GRADS 100
#define EVTRIG_RADIANS 314

// ---- Floating-point error codes ----
#define EVFPE_DOMAIN 1
#define EVFPE_SINGULARITY 2
#define EVFPE_OVERFLOW 3
#define EVFPE_UNDERFLOW 4
#define EVFPE_TOTALLOSS 5
#define EVFPE_PARTIALLOSS 6
#define EVFPE_INVALID 7
#define EVFPE_DENORMAL 8
#define EVFPE_ZERODIVIDE 9
#define EVFPE_RANGEOVERFLOW 10
#define EVFPE_RANGEUNDERFLOW 11
#define EVFPE_INEXACT 12
#define EVFPE_UNEMULATED 13
#define EVFPE_SQRTNEG 14
#define EVFPE_UNKNOWN 15
#define EVFPE_STACKOVERFLOW 16
#define EVFPE_STACKUNDERFLOW 17

// Bit 0 of EVOPENTFCONTEXT's flags: a failure is also shown.
#define EVOPEN_REPORT 0x0001

// Symbol kinds.
#define EVSYM_VARIABLE 129
#define EVSYM_FUNCTION 133
#define EVSYM_BOUND 134
#define EVSYM_BUILTIN 240
// EVGETSYMBOL's flag: search from the first symbol with the search mark.
#define EVSYM_FROMMARK 0x0200

// An expression node and a symbol of the table.
typedef struct EVNode FAR* LPEVNODE;
typedef struct EVSymbol FAR* LPEVSYMBOL;

// A span of the parse buffer's lines: from the begin position up to, not
// including, the end position.
typedef struct EVSpan {
  int beginLine;
  int beginOffset;
  int endLine;
  int endOffset;
} EVSpan;

extern "C" {

// Library start and stop (use-counted). INITTRANSFORMS checks TABRIN's
// version, loads the language library and starts the worksheet library.
BOOL INITTRANSFORMS(HINSTANCE owner);
WORD SHUTDOWNTRANSFORMS(HINSTANCE owner);

// Transform contexts: four slots, one selected at a time.
WORD EVOPENTFCONTEXT(short FAR* contextId, WORD owner, WORD flags);
WORD EVSETTFCONTEXT(HWND window, WORD contextId);
WORD EVRELEASETFCONTEXT(WORD contextId);
WORD EVCLOSETFCONTEXT(WORD contextId, WORD reserved);
WORD EVINITEVAL(WORD reserved1, WORD reserved2, WORD reserved3);
WORD EVSHUTDOWNEVAL(WORD reserved);
// Prepares the selected context for a run on a worksheet: the largest valid
// column and row are the two words of the worksheet window's command 116.
WORD EVSETUPFORDW(WORD maxValidColumn, WORD maxValidRow, HDW hdw);
WORD EVSETUPFORSCALARS(void);
WORD EVSETTRIGUNITS(WORD units);

// The error record of the selected context.
WORD EVFLAGERROR(WORD category, WORD code, LPCSTR name);
WORD EVAPPFLAGERROR(WORD category, WORD code, LPCSTR name);
WORD EVEXAMINEERROR(WORD FAR* category, WORD FAR* code, LPSTR FAR* name);
// The category in the low word; the high word is non-zero exactly when the
// error has a name. The texts stay valid until the next call.
DWORD EVERRORMESSAGE(LPSTR FAR* categoryText, LPSTR FAR* codeText, LPSTR FAR* name);
WORD EVGETERRORVALUES(WORD FAR* category, WORD FAR* code, LPSTR categoryText, WORD categorySize,
                      LPSTR codeText, WORD codeSize, LPSTR name, WORD nameSize);
void EVSHOWERROR(void);
WORD EVGETFPERROR(void);
WORD EVSETFPERROR(WORD code);

// Parsing definitions into trees and symbols: 0, 1 after an error (the
// error record says which), -1 for a bad span.
short EVPARSEMANYSTRINGS(const EVSpan FAR* span);
// Parses the lines of a null-ended array (at most count of them) from the
// first line to the end of the last.
DWORD EVPARSE(LPSTR FAR* lines, WORD count);
WORD EVGETPARSEOFFSET(void);
WORD EVSETPARSEOFFSET(WORD bias);
// The last error location; 1 when the error is a parse failure.
WORD EVPARSEERRORLOC(WORD FAR* line, WORD FAR* offset);

// Trees: their text (at most size - 1 characters), written to a file, and
// a deep copy (null on failure).
LPSTR EVBUILDEXPRSTR(LPEVNODE node, LPSTR buffer, WORD size);
WORD EVPRINTEXPR(HFILE file, LPEVNODE node);
LPEVNODE EVCOPYNEWEXPR(LPEVNODE node);

// The symbol table of the selected context.
WORD EVGETSYMBOL(LPCSTR name, WORD kind, LPEVSYMBOL FAR* symbol, WORD flags);
WORD EVDEFINESYMBOL(LPCSTR name, WORD kind, LPEVSYMBOL FAR* symbol);
WORD EVGETNEXTSYMBOL(LPEVSYMBOL FAR* symbol);
WORD EVGETSYMBOLCODE(LPEVSYMBOL symbol);
WORD EVSETSYMBOLCODE(LPEVSYMBOL symbol, WORD code);
WORD EVKILLSYMBOLTABLE(void);
WORD EVCLEANUP(void);
WORD EVPRINTSYMBOLTABLE(WORD reserved1, WORD reserved2);
// Checks every definition: 0, or 2 at the first that fails.
WORD EVANALYSETABLE(void);

// The transform editor on a context, and its save question.
WORD EVTFEDITDIALOG(WORD contextId, HWND owner, HWND worksheetWindow, DWORD helpTopic,
                    WORD reserved1, WORD reserved2);
WORD EVQUERYSAVE(WORD contextId);

}  // extern "C"

#endif  // FORMIQ_H
