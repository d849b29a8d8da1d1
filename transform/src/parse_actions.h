// What the grammar's rules do: the node constructors and the definitions.
// Each takes ownership of the nodes and texts it is given, releasing them
// when it fails (after flagging why), so a rule only stops the parse.
#ifndef FORMIQ_PARSE_ACTIONS_H
#define FORMIQ_PARSE_ACTIONS_H

#include "expression.h"

namespace formiq {

EVNode* MakeLiteral(LPSTR text);
EVNode* MakeName(LPSTR name);
EVNode* MakeCall(LPSTR name, EVNode* args);
EVNode* MakeBinary(WORD kind, EVNode* left, EVNode* right);
EVNode* MakeRelational(int op, EVNode* left, EVNode* right);
EVNode* MakeListCell(EVNode* expr, EVNode* next);

bool DefineVariable(LPSTR name, int op, EVNode* expr);
bool DefineFunction(LPSTR name, EVNode* params, int op, EVNode* body);
bool DefineDestination(LPSTR name, EVNode* expr);

// Flags the syntax error with the current line's text and records where.
void SyntaxErrorAtCurrentPosition();

}  // namespace formiq

#endif  // FORMIQ_PARSE_ACTIONS_H
