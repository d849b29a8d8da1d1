// The symbol table of the selected context and the analyser that checks
// every definition before a run.
#include "expression.h"

#include <cstring>

namespace formiq {

namespace {

// Keeps the selected context's symbols in a singly linked list, in order of definition, and checks
// their expression trees before evaluation. Lookups match kind and name together, so a variable
// and a function may share a name. Symbols own their names and trees according to kind, and
// ReleaseSymbol is where that ownership ends. EVANALYSETABLE drives the analyser down the list;
// besides finding errors, the walk writes into the trees, linking names to definitions and
// arguments to their calls. The exported functions at the end work on whichever context is
// selected at the time.
bool KnownKind(WORD kind) {
  return kind == EVS_VARIABLE || kind == EVS_FUNCTION || kind == EVS_BOUND || kind == EVS_BUILTIN;
}

// The copy belongs to the caller, and null means no memory. No error is flagged here, so callers
// flag it under their own category.
LPSTR CopyName(LPCSTR name) {
  size_t length = std::strlen(name);
  auto* copy = static_cast<LPSTR>(EVLocalAlloc(length + 1));
  if (copy) std::memcpy(copy, name, length + 1);
  return copy;
}

}  // namespace

// Returns the first match in list order, comparing names case-sensitively. With fromSearchMark the
// search starts at the first symbol flagged EVSF_SEARCHMARK, that symbol included; if none carries
// the flag, nothing is found.
EVSymbol* FindSymbol(LPCSTR name, WORD kind, bool fromSearchMark) {
  EVContext* c = Current();
  if (!c || !name) return nullptr;
  EVSymbol* s = c->firstSymbol;
  if (fromSearchMark)
    while (s && !(s->flags & EVSF_SEARCHMARK)) s = s->next;
  for (; s; s = s->next)
    if (s->kind == kind && s->name && std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

// Takes ownership of name even on failure, so the caller must not free it afterwards. It doesn't
// look for duplicates; LookupOrAppend and EVDEFINESYMBOL search first.
EVSymbol* AppendSymbol(LPSTR name, WORD kind, WORD category) {
  EVContext* c = Current();
  auto* s = c ? static_cast<EVSymbol*>(EVLocalAlloc(sizeof(EVSymbol))) : nullptr;
  if (!s) {
    EVLocalFree(name);
    if (c) EVFLAGERROR(category, EVERR_NOMEMORY, nullptr);
    return nullptr;
  }
  // EVLocalAlloc returns zeroed memory, so flags, definition, second and next already start out
  // empty.
  s->kind = kind;
  s->name = name;
  if (c->lastSymbol)
    c->lastSymbol->next = s;
  else
    c->firstSymbol = s;
  c->lastSymbol = s;
  return s;
}

// Consumes name either way: an existing symbol keeps its own copy and the one passed in is freed.
EVSymbol* LookupOrAppend(LPSTR name, WORD kind, WORD category) {
  if (EVSymbol* s = FindSymbol(name, kind)) {
    EVLocalFree(name);
    return s;
  }
  return AppendSymbol(name, kind, category);
}

// Frees the symbol and what its kind owns, but doesn't unlink it; callers must take it off the
// list first.
void ReleaseSymbol(EVSymbol* s) {
  switch (s->kind) {
    case EVS_VARIABLE:
      EVReleaseExpr(s->second);
      EVLocalFree(s->name);
      EVReleaseExpr(s->definition);
      break;
    case EVS_FUNCTION:
      EVReleaseExpr(s->definition);
      EVReleaseExpr(s->second);
      EVLocalFree(s->name);
      break;
    case EVS_BOUND:
      // The name is the parameter's.
      EVReleaseExpr(s->definition);
      break;
    case EVS_BUILTIN:
      break;
    default:
      EVFLAGERROR(EVCAT_ANALYZE, EVERR_INTERNAL, "_EVKillSymbolStuff");
      break;
  }
  EVLocalFree(s);
}

WORD RemoveSymbol(LPCSTR name, WORD kind) {
  EVContext* c = Current();
  if (!c || !name) return EVERR_SYMBOLNOTFOUND;
  EVSymbol* before = nullptr;
  // before trails one symbol behind so the match can be unlinked. If the match is last, lastSymbol
  // moves back to before, which is null when it was the sole symbol.
  for (EVSymbol* s = c->firstSymbol; s; before = s, s = s->next) {
    if (s->kind != kind || !s->name || std::strcmp(s->name, name) != 0) continue;
    (before ? before->next : c->firstSymbol) = s->next;
    if (c->lastSymbol == s) c->lastSymbol = before;
    ReleaseSymbol(s);
    return 0;
  }
  return EVERR_SYMBOLNOTFOUND;
}

void EVKillSymbols(EVContext& context) {
  EVSymbol* s = context.firstSymbol;
  // The list is detached before anything is freed, so the context never points at released
  // symbols.
  context.firstSymbol = context.lastSymbol = nullptr;
  context.analysedSymbol = nullptr;
  while (s) {
    EVSymbol* next = s->next;
    ReleaseSymbol(s);
    s = next;
  }
}

LPSTR NewHiddenName() {
  // Hidden names are never reused while the library is loaded.
  static DWORD counter = 0;
  // Room enough: an underscore, at most ten digits of a 32-bit counter and the terminator take 12
  // characters.
  char text[16];
  wsprintf(text, "_%lu", static_cast<unsigned long>(++counter));
  LPSTR name = CopyName(text);
  if (!name) EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
  return name;
}

// ---- The analyser ----

namespace {

// Walks one symbol's tree and stops at the first error. With clearing set, it also resets
// valueKind to -1 on the non-literal nodes it reaches.
class Analyser {
 public:
  Analyser(EVSymbol* symbol, bool clearing) : symbol_(symbol), clearing_(clearing) {}
  // The first error's code, 0 when the tree is sound.
  WORD Walk(EVNode* n, int depth);

 private:
  WORD Fail(WORD code, LPCSTR name) {
    EVFLAGERROR(EVCAT_ANALYZE, code, name);
    return code;
  }
  bool IsParameterName(LPCSTR name) const;
  WORD Call(EVNode* n, int depth);

  EVSymbol* symbol_;
  bool clearing_;
};

// A function's second is its parameter list, with one parameter node in the left of each cell. A
// variable's second is an assignment target instead, hence the test on kind.
bool Analyser::IsParameterName(LPCSTR name) const {
  if (symbol_->kind != EVS_FUNCTION) return false;
  for (const EVNode* cell = symbol_->second; cell; cell = cell->next) {
    const EVNode* p = cell->left;
    if (p && p->symbol && p->symbol->name && std::strcmp(p->symbol->name, name) == 0) return true;
  }
  return false;
}

WORD Analyser::Call(EVNode* n, int depth) {
  EVSymbol* f = n->symbol;
  f->flags |= EVSF_USED;
  int args = ListLength(n->args);
  if (f->kind == EVS_BUILTIN) {
    const EVBuiltin* b = FindBuiltin(f->name);
    // A count of 0 in the builtin's entry means that the number of arguments isn't checked here.
    if (b && b->count != 0 && args != b->count) return Fail(EVERR_PARAMETERCOUNT, f->name);
  } else {
    if (!f->second) return Fail(EVERR_NOTDEFINED, f->name);
    EVContext* c = Current();
    if (ListLength(f->second) != args && c && c->error.code == 0)
      return Fail(EVERR_PARAMETERCOUNT, f->name);
  }
  // Compares with the symbol under analysis without entering the callee's definition, so this
  // concerns direct references. It comes after the count check: f(x) = f(1, 2) reports the
  // parameter count, not the self-reference.
  if (f == symbol_) return Fail(EVERR_SELFREFERENCE, f->name);
  // The back link lets the trace window show the whole call while one of its arguments is being
  // worked on.
  for (EVNode* cell = n->args; cell; cell = cell->next) cell->owner = n;
  return Walk(n->args, depth + 1);
}

WORD Analyser::Walk(EVNode* n, int depth) {
  if (!n) return 0;
  if (depth > kMaxDepth) return Fail(EVERR_TOOCOMPLEX, symbol_->name);
  WORD kind = n->kind & EVN_KINDMASK;
  if (kind != EVN_LITERAL && clearing_) n->valueKind = -1;
  switch (kind) {
    case EVN_LITERAL:
      return 0;
    case EVN_NAME:
    case EVN_PARAMETER: {
      EVSymbol* s = n->symbol;
      // A symbol flagged EVSF_PARAMETER may lack a definition; other names must have one by now.
      if (!(s->flags & EVSF_PARAMETER) && !s->definition) return Fail(EVERR_NOTDEFINED, s->name);
      s->flags |= EVSF_USED;
      if (s == symbol_) return Fail(EVERR_SELFREFERENCE, s->name);
      if (IsParameterName(s->name)) {
        // The parentheses bit survives the change of kind. The definition is cleared because a
        // parameter has no fixed expression.
        n->kind = static_cast<WORD>((n->kind & EVN_PARENS) | EVN_PARAMETER);
        n->definition = nullptr;
      } else {
        n->definition = s->definition;
      }
      return 0;
    }
    case EVN_CALL:
      return Call(n, depth);
    case EVN_ARG:
    case EVN_LIST:
      // A list is walked along, not down, so its length costs no depth.
      for (EVNode* cell = n; cell; cell = cell->next) {
        // The head cell was already reset above, before the switch.
        if (cell != n && clearing_) cell->valueKind = -1;
        if (WORD e = Walk(cell->left, depth + 1)) return e;
      }
      return 0;
    default:
      if (!HasTwoOperands(kind)) return Fail(EVERR_INTERNAL, "EVAE");
      if (WORD e = Walk(n->left, depth + 1)) return e;
      return Walk(n->right, depth + 1);
  }
}

WORD AnalyseSymbol(EVContext& c, EVSymbol* s) {
  c.analysedSymbol = s;
  WORD error = 0;
  switch (s->kind) {
    case EVS_VARIABLE: {
      // Old results stay only when both flags are set; with just one of them, or neither, the tree
      // is cleared.
      bool clearing = (s->flags & (EVSF_DONE | EVSF_EVALUATED)) != (EVSF_DONE | EVSF_EVALUATED);
      if (s->definition) {
        error = Analyser(s, clearing).Walk(s->definition, 1);
      } else if (!(s->flags & EVSF_PARAMETER)) {
        EVFLAGERROR(EVCAT_ANALYZE, EVERR_NOTDEFINED, s->name);
        error = EVERR_NOTDEFINED;
      }
      // A variable with a second is assigned through a call, which must name an assignable
      // builtin. Its arguments are analysed like any expression, but only once the definition has
      // passed.
      if (!error && s->second) {
        EVNode* d = s->second;
        bool call = (d->kind & EVN_KINDMASK) == EVN_CALL && d->symbol;
        if (!call || d->symbol->kind != EVS_BUILTIN || !IsAssignable(d->symbol->name)) {
          EVFLAGERROR(EVCAT_ANALYZE, EVERR_INVALIDLVAL, call ? d->symbol->name : s->name);
          error = EVERR_INVALIDLVAL;
        } else {
          error = Analyser(s, clearing).Walk(d, 1);
        }
      }
      break;
    }
    case EVS_FUNCTION:
      if (!s->definition) {
        EVFLAGERROR(EVCAT_ANALYZE, EVERR_NOTDEFINED, s->name);
        error = EVERR_NOTDEFINED;
      } else {
        error = Analyser(s, true).Walk(s->definition, 1);
      }
      break;
    case EVS_BUILTIN:
      break;
    default:
      EVFLAGERROR(EVCAT_ANALYZE, EVERR_INTERNAL, "EVAS");
      error = EVERR_INTERNAL;
      break;
  }
  c.analysedSymbol = nullptr;
  return error;
}

}  // namespace

}  // namespace formiq

using formiq::Current;

extern "C" {

WORD EVGETSYMBOL(LPCSTR name, WORD kind, LPEVSYMBOL FAR* symbol, WORD flags) {
  EVSymbol* s = formiq::FindSymbol(name, kind, (flags & EVSF_SEARCHMARK) != 0);
  if (symbol) *symbol = s;
  return s ? 0 : EVERR_SYMBOLNOTFOUND;
}

// On a duplicate, *symbol receives the existing symbol together with EVERR_ALREADYDEFINED, so a
// caller can carry on with it.
WORD EVDEFINESYMBOL(LPCSTR name, WORD kind, LPEVSYMBOL FAR* symbol) {
  if (symbol) *symbol = nullptr;
  if (!name || !Current()) return EVERR_NOCONTEXT;
  if (EVSymbol* s = formiq::FindSymbol(name, kind)) {
    if (symbol) *symbol = s;
    return EVERR_ALREADYDEFINED;
  }
  LPSTR copy = formiq::CopyName(name);
  if (!copy) {
    EVFLAGERROR(EVCAT_ANALYZE, EVERR_NOMEMORY, nullptr);
    return EVERR_NOMEMORY;
  }
  EVSymbol* s = formiq::AppendSymbol(copy, kind, EVCAT_ANALYZE);
  if (!s) return EVERR_NOMEMORY;
  if (symbol) *symbol = s;
  return 0;
}

// Start with *symbol null to get the first symbol. At the end *symbol is null again, so a further
// call starts over.
WORD EVGETNEXTSYMBOL(LPEVSYMBOL FAR* symbol) {
  if (!symbol) return EVERR_SYMBOLNOTFOUND;
  EVContext* c = Current();
  EVSymbol* s = *symbol;
  if (s && !formiq::KnownKind(s->kind)) return EVERR_INTERNAL;
  *symbol = s ? s->next : (c ? c->firstSymbol : nullptr);
  return *symbol ? 0 : EVERR_SYMBOLNOTFOUND;
}

WORD EVGETSYMBOLCODE(LPEVSYMBOL symbol) { return symbol ? symbol->code : 0; }

WORD EVSETSYMBOLCODE(LPEVSYMBOL symbol, WORD code) {
  if (symbol) symbol->code = code;
  return code;
}

WORD EVKILLSYMBOLTABLE(void) {
  if (EVContext* c = Current()) formiq::EVKillSymbols(*c);
  return 0;
}

WORD EVCLEANUP(void) { return EVKILLSYMBOLTABLE(); }

WORD EVPRINTSYMBOLTABLE(WORD, WORD) { return 0; }

WORD EVANALYSETABLE(void) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  // Any earlier error is reset first, because Analyser::Call reports a wrong argument count for a
  // user function only while the context's error code is 0.
  EVFLAGERROR(0, 0, nullptr);
  for (EVSymbol* s = c->firstSymbol; s; s = s->next)
    if (formiq::AnalyseSymbol(*c, s) != 0) return 2;
  return 0;
}

}  // extern "C"
