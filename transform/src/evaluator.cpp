// The evaluator: the value of every kind of node, variables on demand with
// their destinations, user functions with bound arguments, the trace hook,
// the nesting limit and the floating-point capture.
#include "evaluator.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace formiq {

namespace {

int g_nesting = 0;  // nodes entered and not yet left, hook or not

// Requires a selected context; the pointer is not checked here.
EVContext& Ctx() { return *Current(); }

// The value returned is the category EVCAT_EVALUATE, not the code, because EVFLAGERROR returns its
// category. The code itself is read from the context's error record.
WORD Flag(WORD code, LPCSTR name) {
  return EVFLAGERROR(EVCAT_EVALUATE, code, name);
}

LPCSTR CurrentName() {
  EVContext* c = Current();
  return c && c->currentSymbol ? c->currentSymbol->name : "";
}

// The value of a variable's definition: evaluated once, then written to
// its destination.
WORD EvaluateVariable(EVSymbol* s) {
  if (s->flags & EVSF_EVALUATED) return 0;
  // Marked before the definition runs, so a definition that reaches its own variable returns at
  // the check above instead of recursing.
  s->flags |= EVSF_EVALUATED;
  WORD e = EvaluateNode(s->definition);
  // The hook runs only for a variable with a destination, and only after its definition succeeded.
  if (!e && s->second) {
    EVContext& c = Ctx();
    if (c.destinationHook) e = c.destinationHook(s);
  }
  return e;
}

// A zero divisor is handled before the division: -3 / 0 gives minus infinity, 3 / 0 plus infinity,
// and 0 / 0 or NaN / 0 the missing value, each with the zero-divide code recorded.
long double Divide(long double a, long double b) {
  if (b == 0.0L) {
    SetFpError(EVFPE_ZERODIVIDE);
    if (a < 0.0L) return -HUGE_VALL;
    if (a > 0.0L) return HUGE_VALL;
    return MissingValue();
  }
  // An infinite dividend over a negative divisor just flips its sign, so infinity over minus
  // infinity gives minus infinity here rather than NaN.
  if (b < 0.0L && std::isinf(a)) return a > 0 ? -HUGE_VALL : HUGE_VALL;
  return a / b;
}

long double Arithmetic(WORD kind, long double a, long double b) {
  switch (kind) {
    case EVN_ADD:
      return a + b;
    case EVN_SUBTRACT:
      return a - b;
    case EVN_MULTIPLY:
      return a * b;
    case EVN_DIVIDE:
      return Divide(a, b);
    default: {
      // Power is the default case, so a new operator kind needs its own case above or it would be
      // computed as a power. A result of exactly LDBL_MAX is turned into infinity.
      long double r = math::Pow(a, b);
      return r == LDBL_MAX ? HUGE_VALL : r;
    }
  }
}

// Evaluates both operands first, then walks their values in step and appends one result per pair
// until neither operand has more.
WORD EvaluateBinary(EVNode* n, WORD kind) {
  if (WORD e = EvaluateNode(n->left)) return e;
  if (WORD e = EvaluateNode(n->right)) return e;
  EVClearRange(n);
  WORD height = 0;
  if (WORD e = EVMakeBlockResult(n, n->left, n->right, nullptr, &height)) return e;
  do {
    DWCell a = *EVGetNextValue(n->left, height);
    DWCell b = *EVGetNextValue(n->right, height);
    DWCell r;
    // Arithmetic needs two numbers. Otherwise the non-number passes through unchanged, the left
    // one if both are: text + 5 gives the text.
    if (IsNumber(a) && IsNumber(b))
      r = NumberCell(Arithmetic(kind, CellNumber(a), CellNumber(b)));
    else
      r = IsNumber(a) ? b : a;
    if (WORD e = EVPutNextValue(r, n)) return e;
  } while (EVEitherHasMore(n->left, n->right));
  return 0;
}

// The single operand sits on the right. Cells that are not numbers are copied without a sign
// change.
WORD EvaluateNegate(EVNode* n) {
  if (WORD e = EvaluateNode(n->right)) return e;
  EVClearRange(n);
  if (WORD e = EVMakeBlockResult(n, n->right, nullptr, nullptr, nullptr)) return e;
  do {
    DWCell v = *EVGetNextValue(n->right, 0);
    if (IsNumber(v)) v = NumberCell(-CellNumber(v));
    if (WORD e = EVPutNextValue(v, n)) return e;
  } while (EVRangeHasMore(n->right));
  return 0;
}

// Each value on the right is a position in the left range, so the result has one value per
// position, in the order of the positions.
WORD EvaluateIndex(EVNode* n) {
  if (WORD e = EvaluateNode(n->left)) return e;
  if (WORD e = EvaluateNode(n->right)) return e;
  EVClearRange(n);
  EVResetRange(n->left);
  do {
    long double i = CellNumber(*EVGetNextValue(n->right, 0));
    DWCell v = *EVElementAt(n->left, i);
    if (WORD e = EVPutNextValue(v, n)) return e;
  } while (EVRangeHasMore(n->right));
  return 0;
}

// Joins the values of all cells in order: a cell with 2 values followed by one with 3 gives 5. The
// first cell is also the node that receives the result.
WORD EvaluateList(EVNode* n) {
  EVClearRange(n);
  for (EVNode* cell = n; cell; cell = cell->next) {
    if (WORD e = EvaluateNode(cell->left)) return e;
    do {
      DWCell v = *EVGetNextValue(cell->left, 0);
      if (WORD e = EVPutNextValue(v, n)) return e;
    } while (EVRangeHasMore(cell->left));
  }
  return 0;
}

// Clears the cached values of a tree before it runs again.
WORD ClearTree(EVNode* root) {
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack here.
  std::vector<EVNode*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    EVNode* n = stack.back();
    stack.pop_back();
    WORD kind = n->kind & EVN_KINDMASK;
    // A literal must keep its value, since EvaluateKind never computes it again. Names are not
    // followed, so the cached values of other variables survive.
    if (kind == EVN_LITERAL || kind == EVN_NAME || kind == EVN_PARAMETER) continue;
    EVClearRange(n);
    if (kind == EVN_CALL) {
      // Only the argument list is followed; the left member of a call is its symbol, not a node.
      if (n->args) stack.push_back(n->args);
    } else if (HasTwoOperands(kind)) {
      if (n->left) stack.push_back(n->left);
      // In a list cell, right and next share storage, so this also walks on to the next cell.
      if (n->right) stack.push_back(n->right);
    } else {
      return Flag(EVERR_INTERNAL, "EVCR");
    }
  }
  return 0;
}

// Binds each argument's value to its parameter name as a temporary symbol, runs the shared body,
// leaves the result in the first argument cell and takes the bindings away again.
WORD CallUserFunction(EVSymbol* f, EVNode* args) {
  std::vector<LPCSTR> bound;
  WORD result = 0;
  EVNode* param = f->second;
  for (EVNode* arg = args; arg && param && !result; arg = arg->next, param = param->next) {
    EVNode* value = NewNode(EVN_RELEASEDPARAMETER);
    if (!value) {
      result = Flag(EVERR_NOMEMORY, nullptr);
      break;
    }
    // A failed argument is still bound below, so the clean-up loop at the end removes it with the
    // others.
    result = EvaluateNode(arg->left);
    if (!result) {
      CopyRange(value, arg->left);
      EVResetRange(value);
    }
    // Bound at the head, so the innermost call's argument is found first.
    EVSymbol* s = static_cast<EVSymbol*>(EVLocalAlloc(sizeof(EVSymbol)));
    if (!s) {
      EVReleaseExpr(value);
      result = result ? result : Flag(EVERR_NOMEMORY, nullptr);
      break;
    }
    EVContext& c = Ctx();
    s->kind = EVS_BOUND;
    s->flags = EVSF_BOUND;
    // The name is borrowed from the parameter's symbol, not copied, so that symbol has to outlive
    // the binding.
    s->name = param->left->symbol->name;
    s->definition = value;
    s->next = c.firstSymbol;
    c.firstSymbol = s;
    if (!c.lastSymbol) c.lastSymbol = s;
    bound.push_back(s->name);
  }
  // All calls of a function share one body tree, so values left by an earlier call must go before
  // it runs with new arguments.
  if (!result) result = ClearTree(f->definition);
  if (!result) {
    f->definition->valueKind = EVR_PENDING;
    result = EvaluateNode(f->definition);
    if (!result) {
      CopyRange(args, f->definition);
      EVResetRange(args);
    }
  }
  // Runs after success and failure alike. Bindings sit at the head of the table, so removal by
  // name finds this call's before those of an outer call.
  for (LPCSTR name : bound) RemoveSymbol(name, EVS_BOUND);
  return result;
}

WORD EvaluateKind(EVNode* n) {
  WORD kind = n->kind & EVN_KINDMASK;
  switch (kind) {
    case EVN_LITERAL:
      return 0;
    case EVN_NAME: {
      EVSymbol* s = n->symbol;
      WORD e = EvaluateVariable(s);
      if (s->definition) {
        // Each use of a name gets its own range, set back to the first value, so several uses can
        // be read independently.
        CopyRange(n, s->definition);
        EVResetRange(n);
      }
      return e;
    }
    case EVN_PARAMETER: {
      // Parameters are looked up by name at run time, so the most recent binding wins.
      EVSymbol* bound = FindSymbol(n->symbol->name, EVS_BOUND);
      if (!bound) return Flag(EVERR_INTERNAL, "EVEP");
      CopyRange(n, bound->definition);
      EVResetRange(n);
      return 0;
    }
    case EVN_CALL: {
      EVNode* head = n->args;
      // The first argument cell doubles as the result cell, so an old result is cleared before the
      // routine runs; the new one is copied to the call node afterwards.
      EVClearRange(head);
      WORD e = 0;
      if (n->routine) {
        e = n->routine(head);
      } else if (n->symbol->kind == EVS_FUNCTION) {
        e = CallUserFunction(n->symbol, head);
      }
      if (head) {
        CopyRange(n, head);
        EVResetRange(n);
      }
      return e;
    }
    case EVN_RELATIONAL:
      return EvalRelational(n);
    case EVN_ADD:
    case EVN_SUBTRACT:
    case EVN_MULTIPLY:
    case EVN_DIVIDE:
    case EVN_POWER:
      return EvaluateBinary(n, kind);
    case EVN_NEGATE:
      return EvaluateNegate(n);
    case EVN_INDEX:
      return EvaluateIndex(n);
    case EVN_LIST:
      return EvaluateList(n);
    default:
      return Flag(EVERR_INTERNAL, "EVE");
  }
}

}  // namespace

// Every node passes through here, operands included. The trace hook sees a node twice: before it
// with the positive depth and after it with the negative one, so the outermost node gives 1 and,
// at the end, -1.
WORD EvaluateNode(EVNode* n) {
  EVContext* c = Current();
  if (!c) return EVCAT_EVALUATE;
  // Once abort is set, each further node fails at once, until the start of another evaluation
  // clears it.
  if (c->abort) return EVCAT_EVALUATE;
  // The nesting limit stands in for a stack reserve: deep or endless
  // definitions end here, not in a stack overflow.
  if (g_nesting >= kMaxDepth) {
    c->abort = 1;
    return Flag(EVERR_TOOCOMPLEX, CurrentName());
  }
  if (!n) return 0;
  // Drops status flags left by earlier work, so that the check after the node does not count them
  // against it.
  _clear87();
  if (c->traceHook) {
    ++c->depth;
    // Pending writes go out before the hook and cached reads are dropped after it, so the hook
    // finds current cells and the evaluation rereads whatever changed meanwhile.
    FlushWrites();
    BOOL stop = c->traceHook(n, c->depth);
    DropAllReads();
    if (stop) {
      // This return skips the decrement at the end, so the depth is restored here.
      --c->depth;
      return Flag(EVERR_USERCANCEL, nullptr);
    }
    c->elementCounter = 0;
  }
  ++g_nesting;
  WORD result = EvaluateKind(n);
  --g_nesting;
  // The operands are read only while their node computes.
  WORD kind = n->kind & EVN_KINDMASK;
  if (kind == EVN_CALL) {
    for (EVNode* cell = n->args; cell; cell = cell->next) DropNodeReads(cell->left);
  } else if (HasTwoOperands(kind)) {
    DropNodeReads(n->left);
    DropNodeReads(n->right);
  }
  // What the node wrote is in the worksheet before anyone reads it.
  if (WORD e = TakeWriteError())
    if (!result) result = e;
  CheckFpStatus();
  if (c->traceHook) {
    // After a cancel the closing hook call is left out, so the hook is not called for each outer
    // node while the run unwinds.
    if (c->error.code != EVERR_USERCANCEL) {
      BOOL stop = c->traceHook(n, -c->depth);
      DropAllReads();
      if (stop && !result) result = Flag(EVERR_USERCANCEL, nullptr);
    }
    --c->depth;
  }
  return result;
}

WORD GuardedEvaluate(EVNode* n) {
  FpCapture capture;
  return EvaluateNode(n);
}

namespace {

// Resets the run state of the context and the library. Temporary columns are handed out from 0
// again, so values kept there by an earlier run may be overwritten.
WORD StartEvaluation(EVContext& c) {
  c.abort = 0;
  c.depth = 0;
  c.fpError = 0;
  State().nextTempColumn = 0;
  EVFLAGERROR(0, 0, nullptr);
  g_nesting = 0;
  // The worksheets may have changed since the last evaluation.
  DropAllReads();
  return 0;
}

WORD EvaluateNamedVariable(LPCSTR name) {
  EVSymbol* s = FindSymbol(name, EVS_VARIABLE);
  if (!s) return Flag(EVERR_SYMBOLNOTFOUND, name);
  EVContext& c = Ctx();
  // Recorded so that the too-complex error can name the variable being evaluated.
  c.currentSymbol = s;
  // A variable that already has its value succeeds at once, and its destination is not written a
  // second time.
  if (s->flags & EVSF_EVALUATED) return 0;
  s->flags |= EVSF_EVALUATED;
  WORD e = GuardedEvaluate(s->definition);
  if (!e && s->second && c.destinationHook) e = c.destinationHook(s);
  return e;
}

}  // namespace

WORD EvaluateStatementVariable(EVSymbol* s) {
  EVContext& c = Ctx();
  c.abort = 0;
  c.depth = 0;
  c.fpError = 0;
  EVFLAGERROR(0, 0, nullptr);
  g_nesting = 0;
  DropAllReads();
  // Covers only this variable's own definition and destination trees, since ClearTree stops at
  // names.
  if (WORD e = ClearTree(s->definition)) return e;
  if (WORD e = ClearTree(s->second)) return e;
  if (WORD e = AnalyseSymbol(c, s)) return e;
  return EvaluateNamedVariable(s->name);
}

}  // namespace formiq

using namespace formiq;

extern "C" {

// With a name, analyses the table and evaluates that variable. With null, evaluates in table order
// the variables that have a destination and are not marked EVSF_USED, stopping at the first
// failure.
WORD EVEVALSYMBOL(LPCSTR name) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  StartEvaluation(*c);
  if (name) {
    if (WORD e = EVANALYSETABLE()) return e;
    return EvaluateNamedVariable(name);
  }
  bool any = false;
  for (EVSymbol* s = c->firstSymbol; s; s = s->next) {
    if (s->kind != EVS_VARIABLE || !s->second || (s->flags & EVSF_USED)) continue;
    // Set before the evaluated check, so a table whose destinations are all done already returns 0
    // instead of EVERR_NOLVAL.
    any = true;
    if (s->flags & EVSF_EVALUATED) continue;
    s->flags |= EVSF_EVALUATED;
    c->currentSymbol = s;
    if (WORD e = GuardedEvaluate(s->definition)) return e;
    if (c->destinationHook)
      if (WORD e = c->destinationHook(s)) return e;
  }
  if (!any) return Flag(EVERR_NOLVAL, nullptr);
  return 0;
}

// Runs the definition even if the variable is marked evaluated, and does not call the hook for
// this variable's own destination.
WORD EVEVALVARIABLE(LPCSTR name, long double FAR* value) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  EVSymbol* s = FindSymbol(name, EVS_VARIABLE);
  if (!s) return Flag(EVERR_NOTDEFINED, name);
  if (WORD e = EVANALYSETABLE()) return e;
  c->currentSymbol = s;
  c->abort = 0;
  c->depth = 0;
  g_nesting = 0;
  DropAllReads();
  WORD e = GuardedEvaluate(s->definition);
  s->flags |= EVSF_EVALUATED;
  // The value is filled in even when the evaluation failed, so the return code decides whether it
  // counts. The range is reset before reading to get the first value, and again so later readers
  // start there.
  if (value) {
    EVResetRange(s->definition);
    *value = CellNumber(*EVGetNextValue(s->definition, 0));
    EVResetRange(s->definition);
  }
  return e;
}

// Makes the variable a literal, creating it at the head of the table if it does not exist.
WORD EVSETVARIABLE(LPCSTR name, long double value) {
  EVContext* c = Current();
  if (!c || !name) return EVERR_NOCONTEXT;
  EVSymbol* s = FindSymbol(name, EVS_VARIABLE);
  // Built before the old definition is released, so running out of memory here leaves an existing
  // variable as it was.
  EVNode* literal = NewNode(EVN_LITERAL);
  if (!literal) return EVERR_NOMEMORY;
  literal->valueKind = EVR_SCALAR;
  literal->number = QZRealFromLongDouble(value);
  DWBUILDNUMERIC(CellOf(literal), &literal->number);
  if (!s) {
    // The table gets its own copy of the name, so the caller keeps its string.
    LPSTR copy = EVDupText(name, lstrlen(name));
    s = copy ? static_cast<EVSymbol*>(EVLocalAlloc(sizeof(EVSymbol))) : nullptr;
    if (!s) {
      EVLocalFree(copy);
      EVReleaseExpr(literal);
      EVFLAGERROR(EVCAT_EVALUATE, EVERR_NOMEMORY, nullptr);
      return EVERR_NOMEMORY;
    }
    s->kind = EVS_VARIABLE;
    s->name = copy;
    s->next = c->firstSymbol;
    c->firstSymbol = s;
    if (!c->lastSymbol) c->lastSymbol = s;
  } else {
    EVReleaseExpr(s->definition);
  }
  s->definition = literal;
  // Counts as evaluated, so later uses take the literal as it is and trigger no destination write.
  s->flags |= EVSF_EVALUATED;
  return 0;
}

// Without a selected context the hook is dropped silently and 0 is still returned.
WORD EVSETLVALFUNC(EVDESTINATIONPROC hook) {
  if (EVContext* c = Current()) c->destinationHook = hook;
  return 0;
}

WORD EVSETTRACEFUNC(EVTRACEPROC hook) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  // The context owns its hook: the previous one is released as a procedure instance when replaced.
  // Passing null turns tracing off.
  if (c->traceHook) FreeProcInstance(reinterpret_cast<FARPROC>(c->traceHook));
  c->traceHook = hook;
  return 0;
}

}  // extern "C"
