// The expression layer: nodes and their trees, the symbol table, the
// built-in table, and the parse buffer the scanner reads from.
#ifndef FORMIQ_EXPRESSION_H
#define FORMIQ_EXPRESSION_H

#include "formiq_internal.h"

// Node kinds; the top bit marks an expression written in parentheses.
#define EVN_PARENS 0x8000
#define EVN_KINDMASK 0x7FFF
#define EVN_LITERAL 0x80
#define EVN_NAME 0x81
#define EVN_CALL 0x85
#define EVN_ARG 0x86
#define EVN_RELATIONAL 0x87
#define EVN_ADD 0x8A
#define EVN_SUBTRACT 0x8B
#define EVN_MULTIPLY 0x8C
#define EVN_DIVIDE 0x8D
#define EVN_POWER 0x8E
#define EVN_NEGATE 0x8F
#define EVN_PARAMETER 0x94
#define EVN_INDEX 0x95
#define EVN_LIST 0x96
#define EVN_RELEASEDPARAMETER 0x9C

// Operator characters of relational and logical nodes.
#define EVOP_LE '\xF3'
#define EVOP_GE '\xF2'

// Symbol kinds and flags.
#define EVS_VARIABLE 129
#define EVS_FUNCTION 133
#define EVS_BOUND 134
#define EVS_BUILTIN 240
#define EVSF_PARAMETER 0x0100
#define EVSF_SEARCHMARK 0x0200
#define EVSF_BOUND 0x0400
#define EVSF_DONE 0x1000
#define EVSF_EVALUATED 0x2000
#define EVSF_USED 0x4000

// A built-in's routine: called with the call's first argument-list cell,
// which also receives the result.
typedef WORD (*EVBUILTINPROC)(EVNode* resultCell);

// One expression node.
struct EVNode {
  WORD kind;
  short valueKind;  // -1 while the node holds no value
  BYTE value[16];
  WORD refCount;
  // First operand: the left operand, a literal's text, or a name's or
  // call's symbol.
  union {
    EVNode* left;
    LPSTR text;
    EVSymbol* symbol;
  };
  // Second operand: the right operand, a name's cached definition, a
  // call's argument list, a list cell's next cell, or a literal's number.
  union {
    EVNode* right;
    EVNode* definition;
    EVNode* args;
    EVNode* next;
    QZREAL number;
  };
  // Extra: an operator character, a built-in's routine, or the call that
  // owns an argument-list cell.
  union {
    WORD op;
    EVBUILTINPROC routine;
    EVNode* owner;
  };
};

struct EVSymbol {
  EVSymbol* next;
  WORD flags;
  WORD kind;
  LPSTR name;
  EVNode* definition;
  EVNode* second;  // a variable's destination, a function's parameter list
  WORD code;
};

struct EVBuiltin {
  LPCSTR name;
  WORD count;  // 0: any number, checked by the routine
  EVBUILTINPROC routine;
};

namespace formiq {

// Nesting deeper than this is refused: evaluation, the analyser's walk, the
// text form and copies.
constexpr int kMaxDepth = 2000;

// ---- Built-ins ----
const EVBuiltin* BuiltinTable();
int BuiltinCount();
// The built-in of that name, ignoring case; null for none.
const EVBuiltin* FindBuiltin(LPCSTR name);
// Whether a name is one of the functions that may be assigned to.
bool IsAssignable(LPCSTR builtinName);

// ---- Nodes ----
EVNode* NewNode(WORD kind);
// Whether nodes of the kind own a left and a right operand (either may be
// null): lists, operators, negation and indexing.
bool HasTwoOperands(WORD kind);
// The number of cells of a chain of argument-list cells.
int ListLength(const EVNode* list);

// ---- Symbols ----
// The first symbol of that name and kind from the head; null for none.
EVSymbol* FindSymbol(LPCSTR name, WORD kind, bool fromSearchMark = false);
// Finds the symbol or appends it, taking ownership of the name (freed when
// the symbol exists or cannot be made); null with 33794 flagged.
EVSymbol* LookupOrAppend(LPSTR name, WORD kind, WORD category);
// Appends a new symbol, taking ownership of the name (freed when it cannot
// be made); null with 33794 flagged.
EVSymbol* AppendSymbol(LPSTR name, WORD kind, WORD category);
// Unlinks and releases the first symbol of that name and kind; 33795 when
// none.
WORD RemoveSymbol(LPCSTR name, WORD kind);
void ReleaseSymbol(EVSymbol* symbol);
// The hidden name "_" and the next count; null with 33794 flagged.
LPSTR NewHiddenName();

// The number of values a node's range holds (the range layer's).
DWORD RangeSizeOf(const EVNode* node);

// ---- The parse buffer ----
// Returns -1 (after the bad-parameter box) for a null array.
int EVSetParseBuff(LPSTR* lines);
LPSTR* ParseLines();
void EVGetCurrentLineAndOffset(int* line, int* offset);
int EVSetCurrentLineAndOffset(int line, int offset);
void EVGetParseStringLoc(EVSpan* span);
void EVSetParseStringLoc(const EVSpan* span);
// Records the error location (bias + line, offset) at that position.
int EVMarkErrorLocation(int line, int offset);
int EVParseLines(const EVSpan* span);

// ---- The scanner and the parser ----
void ResetScanner();
// Runs the generated parser over the current span: 0, or 1 on an error.
int RunParser();

}  // namespace formiq

#endif  // FORMIQ_EXPRESSION_H
