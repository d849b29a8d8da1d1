// The statement layer: the line list, the statement records the block
// grammar makes, and their execution.
#ifndef FORMIQ_STATEMENTS_H
#define FORMIQ_STATEMENTS_H

#include "expression.h"

// Record types.
#define EVST_PLAIN 1
#define EVST_IF 2
#define EVST_IFELSE 3
#define EVST_FORTO 4
#define EVST_FORIN 5

// One statement record, zero-filled when made.
struct EVStatement {
  WORD type;
  WORD absorbed;  // 1 once part of another record; the top level runs 0s
  WORD id;
  EVStatement* limit;
  EVStatement* step;
  EVStatement* condition;
  EVStatement* body;
  EVStatement* elseBody;
  EVStatement* next;   // the following statement of the same block
  EVStatement* chain;  // the following record in creation order
  EVSpan span;
  LPSTR text;
  WORD parsed;
};

namespace formiq {

// Splits a text in place at its line ends into a null-ended array of lines
// (freed by DestroyStrList); -1 for a null text, 33794 when memory fails.
int CreateStrList(LPSTR text, LPSTR** lines, void** block);
// Puts back exactly the line ends CreateStrList took out of the first
// length characters, and frees the array.
int DestroyStrList(LPSTR text, int length, void* block);
// A copy of the text cut at the first separator; 33794 when memory fails.
WORD CreateLeftHandSideStr(LPCSTR text, LPCSTR separator, LPSTR* copy);
// The text of a span of the parse buffer, lines joined, blanks removed when
// asked; null with 33794 flagged.
LPSTR EVCreateStrFromStringLoc(const EVSpan& span, bool removeBlanks);
// 1 when the text holds a comparison: >=, <=, <>, >, <, =.
int HasCompareSymbol(LPCSTR text);
// Evaluates a variable by name into a single number; 33803 otherwise.
WORD EvaluateSymbol(LPCSTR name, long double* value);

// Runs a whole transform of lines in the selected context: 0 or the code.
WORD RunTransformText(LPSTR* lines);
// Only reads the statements and frees the records: 0 or the code.
WORD ParseTransformText(LPSTR* lines);
// Parses the statement blocks of the parse buffer's span into the
// context's record chain: 0, or 1 with the error flagged.
int ParseStatements();
// Frees the context's record chain and the records' texts.
void FreeStatements(EVContext& context);

// For the grammar's actions.
EVStatement* NewStatement(WORD type, const EVSpan& span);
EVStatement* JoinStatements(EVStatement* first, EVStatement* second);
EVStatement* MakeForTo(EVStatement* variable, EVStatement* start, EVStatement* limit,
                       EVStatement* step, EVStatement* body);
EVStatement* MakeForIn(EVStatement* variable, EVStatement* list, EVStatement* body);
EVStatement* MakeIf(EVStatement* condition, EVStatement* body, EVStatement* elseBody);
void StatementSyntaxError();

}  // namespace formiq

#endif  // FORMIQ_STATEMENTS_H
