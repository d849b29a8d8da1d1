// The evaluator and the helpers the built-ins share.
#ifndef FORMIQ_EVALUATOR_H
#define FORMIQ_EVALUATOR_H

#include "ranges.h"

namespace formiq {

// Evaluates a node into its own range: 0, or the failure's code after it
// was flagged.
WORD EvaluateNode(EVNode* node);
// The same under the floating-point capture.
WORD GuardedEvaluate(EVNode* node);
WORD EvalRelational(EVNode* node);
// One variable of a statement, again: its cached values cleared, analysed,
// evaluated and written to its destination. The temporary columns already
// handed out stay, so values of earlier statements are kept.
WORD EvaluateStatementVariable(EVSymbol* symbol);

// ---- Built-in conventions ----
// The n-th argument's expression (1-based), null past the last.
EVNode* EVGetArg(EVNode* resultCell, int n);
int EVCountArgs(EVNode* resultCell);
BOOL EVIsSingle(const EVNode* range);
BOOL EVIsTextLiteral(const EVNode* node);
// Leaves a missing scalar in the result cell and flags the error; the code.
WORD EVFlagArgError(EVNode* resultCell, WORD category, WORD code, LPCSTR name);
WORD EVMakeBlockResult(EVNode* resultCell, EVNode* first, EVNode* second, WORD* width,
                       WORD* height);
void EVEmptyColumnResult(EVNode* resultCell);

// The routines of the worksheet references and blocks.
WORD BuiltinCell(EVNode* resultCell);
WORD BuiltinCol(EVNode* resultCell);
WORD BuiltinBlock(EVNode* resultCell);
WORD BuiltinMakeBlock(EVNode* resultCell);
WORD BuiltinBlockWidth(EVNode* resultCell);
WORD BuiltinBlockHeight(EVNode* resultCell);
WORD BuiltinSubBlock(EVNode* resultCell);

// The numeric built-ins' pieces that tests reach directly.
long double Choose(long double n, long double k);
long double EVRandomStep(long double x);
// The next shuffled number; a non-zero x reseeds the table first.
long double EVShuffledRandom(long double x);

// The rectangle a keyed block sort orders, kept library-wide.
struct SwapRegion {
  WORD key = 0;
  WORD startRow = 0, endRow = 0;
  WORD firstColumn = 0, endColumn = 0;
};
void SetSwapRegion(const SwapRegion* region);
// -1 (after the bad-parameter message) for a null record.
int GetSwapRegion(SwapRegion* region);

namespace testing {
// The random generators as the library loads them.
void ResetGenerator();
}  // namespace testing

}  // namespace formiq

#endif  // FORMIQ_EVALUATOR_H
