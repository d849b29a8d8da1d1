// The 58 built-in functions: names, argument counts and routines, and the
// lookup the parser makes for every call.
#include "expression.h"

namespace formiq {

namespace {

// Flags the call's function as not available: the routines are not built
// yet.
WORD NotAvailable(EVNode* resultCell) {
  // The name stays an empty string unless the result cell leads to an owner with a symbol, so the
  // flagged error is never given a null name.
  LPCSTR name = "";
  if (resultCell && resultCell->owner && resultCell->owner->symbol)
    name = resultCell->owner->symbol->name;
  // The same code goes out twice: flagged together with the function's name, and returned so that
  // the caller sees the failure directly.
  EVFLAGERROR(EVCAT_EVALUATE, EVERR_INVALIDFUNCTION, name);
  return EVERR_INVALIDFUNCTION;
}

// "cell", "col" and "block" come first: they are the functions that may be
// assigned to, known by the identity of their names.
const EVBuiltin kBuiltins[] = {
    {"cell", 2, &NotAvailable},        {"col", 0, &NotAvailable},
    {"block", 0, &NotAvailable},       {"abs", 1, &NotAvailable},
    {"acos", 1, &NotAvailable},        {"arccos", 1, &NotAvailable},
    {"arcsin", 1, &NotAvailable},      {"arctan", 1, &NotAvailable},
    {"area", 2, &NotAvailable},        {"asin", 1, &NotAvailable},
    {"atan", 1, &NotAvailable},        {"avg", 0, &NotAvailable},
    {"cos", 1, &NotAvailable},         {"cosh", 1, &NotAvailable},
    {"count", 1, &NotAvailable},       {"choose", 2, &NotAvailable},
    {"data", 0, &NotAvailable},        {"diff", 1, &NotAvailable},
    {"dist", 2, &NotAvailable},        {"partdist", 2, &NotAvailable},
    {"exp", 1, &NotAvailable},         {"factorial", 1, &NotAvailable},
    {"gaussian", 0, &NotAvailable},    {"histogram", 2, &NotAvailable},
    {"if", 0, &NotAvailable},          {"int", 1, &NotAvailable},
    {"interpolate", 3, &NotAvailable}, {"ln", 1, &NotAvailable},
    {"log", 1, &NotAvailable},         {"lookup", 0, &NotAvailable},
    {"max", 1, &NotAvailable},         {"mean", 1, &NotAvailable},
    {"min", 1, &NotAvailable},         {"missing", 1, &NotAvailable},
    {"mod", 2, &NotAvailable},         {"nth", 2, &NotAvailable},
    {"polynomial", 0, &NotAvailable},  {"prec", 2, &NotAvailable},
    {"random", 0, &NotAvailable},      {"rand", 0, &NotAvailable},
    {"rnd", 0, &NotAvailable},         {"round", 2, &NotAvailable},
    {"runavg", 2, &NotAvailable},      {"sin", 1, &NotAvailable},
    {"sinh", 1, &NotAvailable},        {"size", 1, &NotAvailable},
    {"sort", 0, &NotAvailable},        {"sqrt", 1, &NotAvailable},
    {"stddev", 1, &NotAvailable},      {"stderr", 1, &NotAvailable},
    {"sum", 1, &NotAvailable},         {"tan", 1, &NotAvailable},
    {"tanh", 1, &NotAvailable},        {"total", 1, &NotAvailable},
    {"makeblock", 3, &NotAvailable},   {"blockwidth", 1, &NotAvailable},
    {"blockheight", 1, &NotAvailable}, {"subblock", 0, &NotAvailable},
    {nullptr, 0, nullptr},
};

}  // namespace

// The table ends with a row whose name is null, so a caller can walk it without asking for the
// count.
const EVBuiltin* BuiltinTable() { return kBuiltins; }

// The terminating row is left out: 59 rows in the array give 58 functions.
int BuiltinCount() { return static_cast<int>(std::size(kBuiltins)) - 1; }

// A linear search that ignores case, so "SIN" finds "sin". The answer points into the static table
// and is not to be freed; a null or unknown name gives null.
const EVBuiltin* FindBuiltin(LPCSTR name) {
  if (!name) return nullptr;
  for (const EVBuiltin* b = kBuiltins; b->name; ++b)
    if (lstrcmpi(b->name, name) == 0) return b;
  return nullptr;
}

// Compares addresses, not text. Pass the name field of an entry that FindBuiltin returned: "cell"
// typed by a user and held in a buffer of its own answers false. The first three rows of the table
// must therefore stay where they are.
bool IsAssignable(LPCSTR builtinName) {
  return builtinName == kBuiltins[0].name || builtinName == kBuiltins[1].name ||
         builtinName == kBuiltins[2].name;
}

}  // namespace formiq
