// What the three definition rules do with their trees: a variable's
// definition, a user function or an assignment into the worksheet, and a
// variable's destination.
#include "parse_actions.h"

#include <vector>

namespace formiq {

namespace {

// A body's name references resolve when the body runs, not now.
void DropCachedDefinitions(EVNode* body) {
  // An explicit stack replaces recursion, so a deeply nested body cannot exhaust the call stack.
  std::vector<EVNode*> stack;
  if (body) stack.push_back(body);
  while (!stack.empty()) {
    EVNode* n = stack.back();
    stack.pop_back();
    WORD kind = n->kind & EVN_KINDMASK;
    if (kind == EVN_NAME) {
      n->definition = nullptr;
    } else if (kind == EVN_CALL) {
      if (n->args) stack.push_back(n->args);
    } else if (kind != EVN_LITERAL && kind != EVN_PARAMETER && kind != EVN_RELEASEDPARAMETER) {
      // Literals and parameters are left out above because they are leaves; only the remaining
      // kinds have their left and right followed.
      if (n->left) stack.push_back(n->left);
      if (n->right) stack.push_back(n->right);
    }
  }
}

// Consumes both trees, either of which may be null, and answers false so that a caller can refuse
// and return in one statement.
bool Refuse(WORD code, LPCSTR name, EVNode* first, EVNode* second) {
  EVFLAGERROR(EVCAT_PARSE, code, name);
  EVReleaseExpr(first);
  EVReleaseExpr(second);
  return false;
}

// A definition's relation must be "=": anything else is a syntax error.
bool IsEquals(int op, LPSTR name, EVNode* first, EVNode* second) {
  // On success everything stays with the caller; on failure the name and both trees are already
  // gone.
  if (op == '=') return true;
  EVLocalFree(name);
  EVReleaseExpr(first);
  EVReleaseExpr(second);
  SyntaxErrorAtCurrentPosition();
  return false;
}

// The name and arguments are handed to MakeCall and not touched here again, so only the right side
// is released when it fails.
bool DefineAssignment(LPSTR name, EVNode* args, EVNode* expr) {
  EVNode* call = MakeCall(name, args);
  if (!call) {
    EVReleaseExpr(expr);
    return false;
  }
  // An assignment defines no name of its own, so it hangs on a symbol with a generated one. For
  // cell(1,2)=x the definition is the tree of x and the second tree is the call.
  LPSTR hidden = NewHiddenName();
  EVSymbol* s = hidden ? AppendSymbol(hidden, EVS_VARIABLE, EVCAT_PARSE) : nullptr;
  if (!s) {
    EVReleaseExpr(call);
    EVReleaseExpr(expr);
    return false;
  }
  s->definition = expr;
  s->second = call;
  EVForgetPending();
  return true;
}

}  // namespace

bool DefineVariable(LPSTR name, int op, EVNode* expr) {
  if (!IsEquals(op, name, expr, nullptr)) return false;
  EVSymbol* s = LookupOrAppend(name, EVS_VARIABLE, EVCAT_PARSE);
  if (!s) return Refuse(EVERR_NOMEMORY, nullptr, expr, nullptr);
  // A destination given before the definition has only the second tree set, so it skips this
  // branch and is kept. An allowed redefinition drops both old trees.
  if (s->definition) {
    EVContext* c = Current();
    if (!c || !c->allowRedefinition) return Refuse(EVERR_ALREADYDEFINED, s->name, expr, nullptr);
    EVReleaseExpr(s->second);
    EVReleaseExpr(s->definition);
    s->second = nullptr;
    s->flags = 0;
  }
  s->definition = expr;
  EVForgetPending();
  return true;
}

bool DefineFunction(LPSTR name, EVNode* params, int op, EVNode* body) {
  if (!IsEquals(op, name, params, body)) return false;
  // This test comes before the symbol lookup, so cell(...)=... never becomes a user function.
  // Other built-in names go on as ordinary function names.
  const EVBuiltin* builtin = FindBuiltin(name);
  if (builtin && IsAssignable(builtin->name)) return DefineAssignment(name, params, body);
  EVSymbol* f = LookupOrAppend(name, EVS_FUNCTION, EVCAT_PARSE);
  if (!f) return Refuse(EVERR_NOMEMORY, nullptr, params, body);
  if (f->definition) return Refuse(EVERR_ALREADYDEFINED, f->name, params, body);
  // Every parameter is checked before anything is stored, so refusing f(x,2) leaves the symbol
  // without a definition.
  for (const EVNode* cell = params; cell; cell = cell->next)
    if (!cell->left || (cell->left->kind & EVN_KINDMASK) != EVN_NAME)
      return Refuse(EVERR_FUNCTIONDECL, f->name, params, body);
  f->definition = body;
  f->second = params;
  for (const EVNode* cell = params; cell; cell = cell->next) {
    EVSymbol* p = cell->left->symbol;
    // A name that already has a definition as a variable is not marked as a parameter.
    if (!p->definition) p->flags |= EVSF_PARAMETER;
  }
  DropCachedDefinitions(body);
  EVForgetPending();
  return true;
}

bool DefineDestination(LPSTR name, EVNode* expr) {
  EVSymbol* s = LookupOrAppend(name, EVS_VARIABLE, EVCAT_PARSE);
  if (!s) return Refuse(EVERR_NOMEMORY, nullptr, expr, nullptr);
  // Unlike a definition, a destination is refused the second time even when redefinition is
  // allowed.
  if (s->second) return Refuse(EVERR_LVALDEFINED, s->name, expr, nullptr);
  s->second = expr;
  EVForgetPending();
  return true;
}

}  // namespace formiq
