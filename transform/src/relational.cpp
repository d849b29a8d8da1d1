// Relational and logical operators, value by value over their operands:
// numbers compare as numbers, two non-numbers as texts, a number with a
// non-number gives the missing value.
#include "evaluator.h"

namespace formiq {

namespace {

// -1 for an operator that is not one.
int CompareNumbers(int op, long double l, long double r) {
  switch (op) {
    case '<': return l < r;
    case '>': return l > r;
    case '=': return l == r;
    case 0xF3: return l <= r;
    case 0xF2: return l >= r;
    case '#': return l != r;
    case '&': return l != 0 && r != 0;
    case '|': return l != 0 || r != 0;
    case '~': return r == 0;
    default: return -1;
  }
}

int CompareTexts(int op, int c) {
  switch (op) {
    case '<': return c < 0;
    case '>': return c > 0;
    case '=': return c == 0;
    case 0xF3: return c <= 0;
    case 0xF2: return c >= 0;
    case '#': return c != 0;
    case '&':
    case '|':
    case '~': return 0;
    default: return -1;
  }
}

}  // namespace

WORD EvalRelational(EVNode* n) {
  const int op = static_cast<BYTE>(n->op);
  const bool unary = op == '~';
  if (!unary)
    if (WORD e = EvaluateNode(n->left)) return e;
  if (WORD e = EvaluateNode(n->right)) return e;
  EVClearRange(n);
  EVNode* left = unary ? nullptr : n->left;
  WORD height = 0;
  if (WORD e = unary ? EVMakeBlockResult(n, n->right, nullptr, nullptr, &height)
                     : EVMakeBlockResult(n, left, n->right, nullptr, &height))
    return e;
  do {
    DWCell l = unary ? NumberCell(0) : *EVGetNextValue(left, height);
    DWCell r = *EVGetNextValue(n->right, height);
    bool ln = IsNumber(l);
    bool rn = IsNumber(r);
    DWCell result = MissingCell();
    if (ln && rn) {
      int v = CompareNumbers(op, CellNumber(l), CellNumber(r));
      if (v < 0) return EVFLAGERROR(EVCAT_EVALUATE, EVERR_INTERNAL, "EVBIN2"), EVERR_INTERNAL;
      result = NumberCell(v);
    } else if (!ln && !rn) {
      char a[16] = "", b[16] = "";
      DWGETTEXT(&l, a);
      DWGETTEXT(&r, b);
      int c = lstrcmp(a, b);
      int v = CompareTexts(op, c < 0 ? -1 : c > 0 ? 1 : 0);
      if (v < 0) return EVFLAGERROR(EVCAT_EVALUATE, EVERR_INTERNAL, "EVBIN1"), EVERR_INTERNAL;
      result = NumberCell(v);
    }
    // A refused write (a cancel at the trace check) stops here: it is not
    // a success.
    if (WORD e = EVPutNextValue(result, n)) return e;
  } while (unary ? EVRangeHasMore(n->right) : EVEitherHasMore(left, n->right));
  return 0;
}

}  // namespace formiq
