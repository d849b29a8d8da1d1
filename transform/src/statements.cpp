// Transforms as statements: the line list, the word scanner the block
// grammar reads, the grammar's records, and their execution with the hidden
// definitions of if and for.
#include "statements.h"

#include "evaluator.h"
#include "parse_buffer.h"
#include "statements_parser.h"

#include <cstring>
#include <string>

namespace formiq {

// ---- The line list ----

namespace {

// The array block: a header with the line count, the line pointers with
// their null entry, then one byte per line telling how its end was written
// (0 none, 1 CR, 2 CR LF), so the restore puts back exactly what was taken.
constexpr size_t kHeaderBytes = 16;

// The array starts 16 bytes in, more than the int count needs, which keeps the pointers aligned.
LPSTR* LinesOf(void* block) {
  return reinterpret_cast<LPSTR*>(static_cast<char*>(block) + kHeaderBytes);
}

// Reads the count from the header to step over count + 1 pointers, so the count must be stored in
// the block before this is called.
BYTE* EndsOf(void* block) {
  int count = *static_cast<int*>(block);
  return reinterpret_cast<BYTE*>(LinesOf(block) + count + 1);
}

}  // namespace

// Splits in place: the lines point into the caller's text, which must be writable and outlive the
// array. Only a CR ends a line; a lone LF stays inside its line. "a\r\nb" gives the lines "a" and
// "b" with end bytes 2 for the first and none for the last; "a\r" gives "a" and an empty line.
int CreateStrList(LPSTR text, LPSTR** lines, void** block) {
  if (!text || !lines || !block) {
    QZReportBadParameters("CreateStrList");
    return -1;
  }
  // Starts at 1 because a text without any CR, even an empty one, is still one line.
  int count = 1;
  for (LPSTR p = text; *p; ++p)
    if (*p == '\r') ++count;
  size_t bytes = kHeaderBytes + sizeof(LPSTR) * (static_cast<size_t>(count) + 1) + static_cast<size_t>(count);
  void* b = EVLocalAlloc(bytes);
  if (!b) {
    EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
    return EVERR_NOMEMORY;
  }
  *static_cast<int*>(b) = count;
  LPSTR* array = LinesOf(b);
  BYTE* ends = EndsOf(b);
  int n = 0;
  array[n] = text;
  for (LPSTR p = text; *p; ++p) {
    if (*p != '\r') continue;
    *p = '\0';
    ends[n] = 1;
    if (p[1] == '\n') {
      p[1] = '\0';
      ends[n] = 2;
      // Steps onto the zeroed LF; the loop's own step then passes it before testing for the end of
      // the text, so the zeros written here do not stop the scan.
      ++p;
    }
    array[++n] = p + 1;
  }
  array[n + 1] = nullptr;
  *lines = array;
  *block = b;
  return 0;
}

// Length must be the text's length from before the split, since strlen now stops at the first cut.
// In "a\r\nb" the second line starts at 3 and the first end took 2 characters, so the CR goes back
// at 1 and the LF at 2.
int DestroyStrList(LPSTR text, int length, void* block) {
  if (!text || !block) {
    QZReportBadParameters("DestroyStrList");
    return -1;
  }
  LPSTR* array = LinesOf(block);
  BYTE* ends = EndsOf(block);
  for (int n = 0; array[n]; ++n) {
    if (ends[n] == 0) continue;
    // The line end sits just before the next line's start.
    LPSTR next = array[n + 1];
    // The last line has no successor to measure back from, and nothing was taken after it.
    if (!next) break;
    LPSTR cr = next - ends[n];
    if (cr - text < length) *cr = '\r';
    if (ends[n] == 2 && cr + 1 - text < length) cr[1] = '\n';
  }
  EVLocalFree(block);
  return 0;
}

// Copies the whole text when the separator is null or not found, and reads a null text as empty.
// The caller frees the copy with EVLocalFree.
WORD CreateLeftHandSideStr(LPCSTR text, LPCSTR separator, LPSTR* copy) {
  *copy = nullptr;
  if (!text) text = "";
  LPCSTR cut = separator ? std::strstr(text, separator) : nullptr;
  int length = cut ? static_cast<int>(cut - text) : static_cast<int>(std::strlen(text));
  *copy = EVDupText(text, length);
  return *copy ? 0 : EVERR_NOMEMORY;
}

// The end offset is exclusive; only the first and last lines are cut, those between are taken
// whole. Lines "1 +" and "2" with the span 0,0 to 1,1 give "1 + 2", or "1+2" with blanks removed.
// The caller frees the result.
LPSTR EVCreateStrFromStringLoc(const EVSpan& span, bool removeBlanks) {
  std::string text;
  LPSTR* lines = ParseLines();
  for (int l = span.beginLine; lines && l <= span.endLine && lines[l]; ++l) {
    int length = static_cast<int>(std::strlen(lines[l]));
    int from = l == span.beginLine ? span.beginOffset : 0;
    int to = l == span.endLine ? span.endOffset : length;
    if (to > length) to = length;
    // The line break itself is not in the text, so a blank stands in for it; otherwise the last
    // word of one line would run into the first word of the next.
    if (l != span.beginLine && !removeBlanks) text += ' ';
    for (int i = from; i < to; ++i) {
      char ch = lines[l][i];
      if (ch == '\r' || ch == '\n') ch = ' ';
      if (removeBlanks && (ch == ' ' || ch == '\t')) continue;
      text += ch;
    }
  }
  return EVDupText(text.c_str(), static_cast<int>(text.size()));
}

// A plain search of the raw text, so only these spellings count, wherever they stand: "a .gt. b"
// gives 0.
int HasCompareSymbol(LPCSTR text) {
  static const char* const kCompares[] = {">=", "<=", "<>", ">", "<", "="};
  if (!text) return 0;
  for (const char* c : kCompares)
    if (std::strstr(text, c)) return 1;
  return 0;
}

// ---- The word scanner ----

namespace {

EVSpan g_lastWord = {};  // where the word last read began, for errors

bool IsBlank(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Takes the word by value because AnsiLower writes into it. The whole word must match: "IF" is a
// keyword, while "data(1" is an ordinary word, its bracket included.
int KeywordOf(std::string word) {
  AnsiLower(word.data());
  static const struct {
    const char* text;
    int token;
  } kKeywords[] = {
      {"if", EVS_IF},   {"then", EVS_THEN}, {"else", EVS_ELSE},     {"end", EVS_ENDKW},
      {"for", EVS_FOR}, {"to", EVS_TO},     {"in", EVS_IN},         {"step", EVS_STEP},
      {"do", EVS_DO},   {"=", EVS_EQUALS},  {"(", EVS_LPAREN},      {")", EVS_RPAREN},
      {",", EVS_COMMA},
  };
  for (const auto& k : kKeywords)
    if (word == k.text) return k.token;
  return EVS_WORD;
}

}  // namespace

}  // namespace formiq

using namespace formiq;

// Words end at a blank, a ";" or an "=", and "=" is always a word of its own, so "x=1" reads as
// three tokens. Brackets and commas become tokens only when they stand alone. A ";" skips the rest
// of its line.
int evslex(EVSSTYPE* value) {
  int ch;
  BufferMark begin;
  for (;;) {
    begin = MarkBuffer();
    ch = ReadBufferChar();
    // Noted before any test, so at the end of the input an error is placed there and not at the
    // previous word.
    g_lastWord = {begin.line, begin.offset, begin.line, begin.offset};
    if (ch == kEndOfInput) return EVS_YYEOF;
    if (IsBlank(ch)) continue;
    if (ch == ';') {
      do ch = ReadBufferChar();
      while (ch != '\n' && ch != kEndOfInput);
      if (ch == kEndOfInput) return EVS_YYEOF;
      continue;
    }
    break;
  }
  std::string word(1, static_cast<char>(ch));
  BufferMark end = MarkBuffer();
  if (ch != '=') {
    for (;;) {
      BufferMark here = MarkBuffer();
      ch = ReadBufferChar();
      if (ch == kEndOfInput || IsBlank(ch) || ch == ';' || ch == '=') {
        // The character that ended the word is put back for the next call, and the span ends just
        // before it.
        RewindBuffer(here);
        end = here;
        break;
      }
      word += static_cast<char>(ch);
    }
  }
  EVSpan span = {begin.line, begin.offset, end.line, end.offset};
  int token = KeywordOf(word);
  // The remaining keywords leave value->span untouched, so an action cannot take a position from
  // them.
  if (token == EVS_WORD || token == EVS_EQUALS || token == EVS_LPAREN || token == EVS_RPAREN ||
      token == EVS_COMMA)
    value->span = span;
  return token;
}

namespace formiq {

// ---- The grammar's records ----

namespace {

// Needs a selected context; ReadAndRun checks for one before anything here runs.
EVContext& Ctx() { return *Current(); }

EVStatement* Flagged() {
  EVFLAGERROR(EVCAT_PARSE, EVERR_NOMEMORY, nullptr);
  return nullptr;
}

EVStatement* LastOf(EVStatement* s) {
  while (s->next) s = s->next;
  return s;
}

}  // namespace

// The record joins the creation chain at once, so one left half-built by a later failure is still
// freed by FreeStatements. The id also marks the symbols the statement makes, where 0 means
// unclaimed.
EVStatement* NewStatement(WORD type, const EVSpan& span) {
  auto* s = static_cast<EVStatement*>(EVLocalAlloc(sizeof(EVStatement)));
  if (!s) return Flagged();
  s->type = type;
  s->span = span;
  s->id = EVNextStatementSerial(TRUE);
  EVContext& c = Ctx();
  if (c.lastStatement)
    c.lastStatement->chain = s;
  else
    c.firstStatement = s;
  c.lastStatement = s;
  return s;
}

EVStatement* JoinStatements(EVStatement* first, EVStatement* second) {
  if (first->type == EVST_PLAIN && second->type == EVST_PLAIN && !first->next && !second->next) {
    first->span.endLine = second->span.endLine;
    first->span.endOffset = second->span.endOffset;
  } else {
    LastOf(first)->next = second;
  }
  // Keeps the top level from running it a second time; it is reached through the first record. It
  // stays in the creation chain to be freed.
  second->absorbed = 1;
  return first;
}

namespace {

// Accepts null, since a step or an else part may be absent.
EVStatement* Absorb(EVStatement* s) {
  if (s) s->absorbed = 1;
  return s;
}

// A loop record: the variable's span, its hidden definition "name=" and
// the value text's opening, the texts of the parts, the closing.
EVStatement* MakeLoop(WORD type, EVStatement* variable, const std::string& definition,
                      EVStatement* body) {
  LPSTR name = NewHiddenName();
  if (!name) return nullptr;
  std::string text = std::string(name) + "=" + definition;
  EVLocalFree(name);
  // The span is the variable's own, from which ExecuteLoop reads the variable's name.
  EVStatement* s = NewStatement(type, variable->span);
  if (!s) return nullptr;
  s->text = EVDupText(text.c_str(), static_cast<int>(text.size()));
  if (!s->text) return nullptr;
  Absorb(variable);
  s->body = Absorb(body);
  return s;
}

// The text of a run of words with every blank removed; false when memory
// fails.
bool RunText(EVStatement* run, std::string& out) {
  LPSTR t = EVCreateStrFromStringLoc(run->span, true);
  if (!t) return false;
  out += t;
  EVLocalFree(t);
  return true;
}

}  // namespace

// Turns the bounds into a data() call: "1 to 9 step 2" gives "data(1,9,2)", and without a step
// "data(1,9)". MakeLoop puts the hidden name and "=" in front, and RunLoop walks the resulting
// values.
EVStatement* MakeForTo(EVStatement* variable, EVStatement* start, EVStatement* limit,
                       EVStatement* step, EVStatement* body) {
  std::string text = "data(";
  if (!RunText(start, text)) return nullptr;
  text += ",";
  if (!RunText(limit, text)) return nullptr;
  if (step) {
    text += ",";
    if (!RunText(step, text)) return nullptr;
  }
  text += ")";
  EVStatement* s = MakeLoop(EVST_FORTO, variable, text, body);
  if (!s) return nullptr;
  Absorb(start);
  s->limit = Absorb(limit);
  s->step = Absorb(step);
  return s;
}

// The list text goes between braces: "1, 2, 5" becomes "{1,2,5}". A single range such as
// "{col(1)}" is unwrapped again by RunLoop.
EVStatement* MakeForIn(EVStatement* variable, EVStatement* list, EVStatement* body) {
  std::string text = "{";
  if (!RunText(list, text)) return nullptr;
  text += "}";
  EVStatement* s = MakeLoop(EVST_FORIN, variable, text, body);
  if (s) Absorb(list);
  return s;
}

// Keeps only the condition's place, not its text; ExecuteIf reads it from the parse buffer, so the
// lines must still be set when the statement runs.
EVStatement* MakeIf(EVStatement* condition, EVStatement* body, EVStatement* elseBody) {
  EVStatement* s = NewStatement(elseBody ? EVST_IFELSE : EVST_IF, condition->span);
  if (!s) return nullptr;
  s->condition = Absorb(condition);
  s->body = Absorb(body);
  s->elseBody = Absorb(elseBody);
  return s;
}

void StatementSyntaxError() {
  EVContext* c = Current();
  // The first error wins: an action that already flagged one, such as a lack of memory, is not
  // overwritten.
  if (!c || c->error.code != 0) return;
  LPSTR* lines = ParseLines();
  int line = g_lastWord.beginLine;
  int count = 0;
  while (lines && lines[count]) ++count;
  LPCSTR text = count == 0 ? "" : lines[line < count ? line : count - 1];
  EVFLAGERROR(EVCAT_PARSE, EVERR_SYNTAX, text);
  EVMarkErrorLocation(g_lastWord.beginLine, g_lastWord.beginOffset);
}

// Follows chain rather than next, because chain holds each record exactly once, absorbed ones
// included. Both ends are cleared, so another call finds nothing to free.
void FreeStatements(EVContext& c) {
  for (EVStatement* s = c.firstStatement; s;) {
    EVStatement* next = s->chain;
    EVLocalFree(s->text);
    EVLocalFree(s);
    s = next;
  }
  c.firstStatement = c.lastStatement = nullptr;
}

// ---- Execution ----

namespace {

// Flags an error and answers its code.
WORD Fail(WORD category, WORD code, LPCSTR name) {
  EVFLAGERROR(category, code, name);
  return code;
}

// Prefers the code already flagged in the context, which is more exact than the caller's fallback.
WORD ErrorCode(WORD fallback) {
  EVContext* c = Current();
  return c && c->error.code ? c->error.code : fallback;
}

// Flags a statement's own error at a place of the transform.
WORD FlagAt(WORD code, LPCSTR name, const EVSpan& at) {
  LPSTR* lines = ParseLines();
  EVFLAGERROR(EVCAT_PARSE, code, name ? name : (lines && lines[at.beginLine] ? lines[at.beginLine] : ""));
  EVMarkErrorLocation(at.beginLine, at.beginOffset);
  return code;
}

// A symbol's code holds the id of the statement that claimed it.
bool IsStatementVariable(const EVSymbol* s, WORD id) {
  return s->kind == EVS_VARIABLE && s->code == id;
}

// Symbols made since the last claim belong to this statement.
void Claim(WORD id) {
  // Has to follow each parse directly, before another statement makes symbols that would be
  // claimed under the wrong id. Symbols claimed earlier keep their owner.
  for (EVSymbol* s = Ctx().firstSymbol; s; s = s->next)
    if ((s->kind == EVS_VARIABLE || s->kind == EVS_FUNCTION) && s->code == 0) s->code = id;
}

// A variable's value is stale once its statement runs again.
void ClearDone(WORD id) {
  // Both flags must go: EvaluateSymbols skips a done variable, and FinishSymbols does not
  // recompute an evaluated one.
  for (EVSymbol* s = Ctx().firstSymbol; s; s = s->next)
    if (IsStatementVariable(s, id)) s->flags &= ~(EVSF_DONE | EVSF_EVALUATED);
}

// Works in symbol list order and does not mark anything done; FinishSymbols does that afterwards.
WORD EvaluateSymbols(WORD id) {
  EVContext& c = Ctx();
  for (EVSymbol* s = c.firstSymbol; s; s = s->next) {
    if (s->code != id) continue;
    if (s->kind == EVS_FUNCTION) {
      if (WORD e = AnalyseSymbol(c, s)) return e;
    } else if (s->kind == EVS_VARIABLE && s->definition && !(s->flags & EVSF_DONE)) {
      if (WORD e = EvaluateStatementVariable(s)) return e;
    }
  }
  return 0;
}

// Picks up what EvaluateSymbols left: variables not yet evaluated are evaluated, or analysed when
// they have no definition, and parameters are taken as they are. All of them then count as done
// until ClearDone.
WORD FinishSymbols(WORD id) {
  EVContext& c = Ctx();
  for (EVSymbol* s = c.firstSymbol; s; s = s->next) {
    if (!IsStatementVariable(s, id) || (s->flags & EVSF_DONE)) continue;
    if (!(s->flags & EVSF_EVALUATED)) {
      if (s->definition) {
        if (WORD e = EvaluateStatementVariable(s)) return e;
      } else if (!(s->flags & EVSF_PARAMETER)) {
        if (WORD e = AnalyseSymbol(c, s)) return e;
      }
    }
    s->flags |= EVSF_DONE;
  }
  return 0;
}

WORD ExecuteChain(EVStatement* s);

// The text is parsed on the first run only. Inside a loop, later passes reuse the definitions and
// just clear their flags, so they are computed anew with the current loop value.
WORD ExecutePlain(EVStatement* s) {
  if (!s->parsed) {
    if (EVPARSEMANYSTRINGS(&s->span) != 0) return ErrorCode(EVERR_SYNTAX);
    Claim(s->id);
    s->parsed = s->id;
  } else {
    ClearDone(s->id);
  }
  if (WORD e = EvaluateSymbols(s->id)) return e;
  return FinishSymbols(s->id);
}

// The first run turns the condition into a hidden variable, "name=condition", and keeps its name
// in the record's text; later runs only evaluate that variable again.
WORD ExecuteIf(EVStatement* s) {
  ClearDone(s->id);
  long double value = 0;
  if (!s->parsed) {
    const EVSpan& at = s->condition->span;
    LPSTR condition = EVCreateStrFromStringLoc(at, false);
    if (!condition) return ErrorCode(EVERR_NOMEMORY);
    if (!HasCompareSymbol(condition)) {
      EVLocalFree(condition);
      return FlagAt(EVERR_IFCONDITION, nullptr, at);
    }
    LPSTR name = NewHiddenName();
    if (!name) {
      EVLocalFree(condition);
      return ErrorCode(EVERR_NOMEMORY);
    }
    std::string text = std::string(name) + "=" + condition;
    EVLocalFree(condition);
    LPSTR definition = EVDupText(text.c_str(), static_cast<int>(text.size()));
    if (!definition) {
      EVLocalFree(name);
      return ErrorCode(EVERR_NOMEMORY);
    }
    short parsed = EVPARSEMULTILINESTRING(definition);
    EVLocalFree(definition);
    Claim(s->id);
    // The record takes over the name before the result is checked, so FreeStatements releases it
    // even when the condition fails.
    s->text = name;
    s->parsed = s->id;
    if (parsed != 0 || EvaluateSymbol(name, &value) != 0) {
      // A lack of memory keeps its own code; every other failure is reported as a bad if statement
      // at the condition's place.
      if (ErrorCode(0) == EVERR_NOMEMORY) return EVERR_NOMEMORY;
      return FlagAt(EVERR_IFSTATEMENT, nullptr, at);
    }
  } else {
    // ClearDone above has dropped the done flag, so this computes the condition afresh instead of
    // reading the previous pass's answer.
    if (WORD e = EvaluateSymbol(s->text, &value)) return e;
  }
  if (WORD e = EvaluateSymbols(s->id)) return e;
  if (WORD e = FinishSymbols(s->id)) return e;
  // Comparisons give 1 or 0. Any other whole part, such as 2, counts as false and takes the else
  // part if there is one.
  if (WholePart<long>(value) == 1) return ExecuteChain(s->body);
  if (s->type == EVST_IFELSE) return ExecuteChain(s->elseBody);
  return 0;
}

WORD RunLoop(EVStatement* s, LPCSTR hiddenName, LPCSTR variable) {
  if (!s->parsed) {
    // Tested on the first run only: a loop inside another runs again with its variable already
    // defined, by itself.
    if (FindSymbol(variable, EVS_VARIABLE))
      return Fail(EVCAT_PARSE, EVERR_ALREADYDEFINED, variable);
    if (EVPARSEMULTILINESTRING(s->text) != 0) return ErrorCode(EVERR_SYNTAX);
    Claim(s->id);
    s->parsed = s->id;
    // A list of one range loops over the range itself: gathered into one
    // temporary column, a block of more values than a column holds would
    // not fit.
    EVSymbol* h = FindSymbol(hiddenName, EVS_VARIABLE);
    EVNode* list = h ? h->definition : nullptr;
    if (s->type == EVST_FORIN && list && (list->kind & EVN_KINDMASK) == EVN_LIST && !list->next &&
        list->left) {
      h->definition = list->left;
      // The range now belongs to the hidden variable, so it is detached before the list node is
      // released.
      list->left = nullptr;
      EVReleaseExpr(list);
    }
  }
  EVSymbol* hidden = FindSymbol(hiddenName, EVS_VARIABLE);
  if (!hidden) return Fail(EVCAT_EVALUATE, EVERR_SYMBOLNOTFOUND, hiddenName);
  if (WORD e = EvaluateSymbols(s->id)) return e;
  // The number of passes is fixed here; an empty range runs the body not at all.
  DWORD count = RangeSize(hidden->definition);
  EVResetRange(hidden->definition);
  // Each pass makes its temporaries afresh: the columns of the previous
  // pass are free again, so a long loop does not use up the worksheet.
  const DWORD mark = State().nextTempColumn;
  while (count > 0) {
    State().nextTempColumn = mark;
    ClearDone(s->id);
    // Each read moves the range on by one value, so nothing in the pass may rewind the hidden
    // definition.
    long double value = CellNumber(*EVGetNextValue(hidden->definition, 0));
    if (WORD e = EVSETVARIABLE(variable, value)) return e;
    // ClearDone has just unmarked the hidden variable too; without this, EvaluateSymbols would
    // evaluate its definition again in the middle of the walk.
    hidden->flags |= EVSF_DONE;
    if (WORD e = EvaluateSymbols(s->id)) return e;
    if (WORD e = FinishSymbols(s->id)) return e;
    if (WORD e = ExecuteChain(s->body)) return e;
    // The last pass clears the flags, so that an outer loop running this one again finds nothing
    // marked done.
    if (count == 1) {
      ClearDone(s->id);
      break;
    }
    --count;
  }
  return 0;
}

// Recovers both names from the record: the hidden one is the text before the first "=", the
// variable is the text of the span. RunLoop borrows them, so they are freed here whichever way it
// returns.
WORD ExecuteLoop(EVStatement* s) {
  LPSTR hidden = nullptr;
  if (CreateLeftHandSideStr(s->text, "=", &hidden) != 0) return ErrorCode(EVERR_NOMEMORY);
  LPSTR variable = EVCreateStrFromStringLoc(s->span, true);
  if (!variable) {
    EVLocalFree(hidden);
    return ErrorCode(EVERR_NOMEMORY);
  }
  WORD result = RunLoop(s, hidden, variable);
  EVLocalFree(hidden);
  EVLocalFree(variable);
  return result;
}

WORD Execute(EVStatement* s) {
  switch (s->type) {
    case EVST_PLAIN:
      return ExecutePlain(s);
    case EVST_IF:
    case EVST_IFELSE:
      return ExecuteIf(s);
    default:
      return ExecuteLoop(s);
  }
}

// Follows next, the order within a block, and stops at the first failure. A null block is a
// success.
WORD ExecuteChain(EVStatement* s) {
  for (; s; s = s->next)
    if (WORD e = Execute(s)) return e;
  return 0;
}

// A line holding only blanks counts as text.
bool IsEmptyText(LPSTR* lines) {
  if (!lines) return true;
  for (int n = 0; lines[n]; ++n)
    if (lines[n][0]) return false;
  return true;
}

}  // namespace

WORD EvaluateSymbol(LPCSTR name, long double* value) {
  EVSymbol* s = FindSymbol(name, EVS_VARIABLE);
  if (!s) return Fail(EVCAT_EVALUATE, EVERR_SYMBOLNOTFOUND, name);
  if (!(s->flags & EVSF_DONE))
    if (WORD e = EvaluateStatementVariable(s)) return e;
  EVNode* d = s->definition;
  EVResetRange(d);
  if (!d || RangeSize(d) != 1) return Fail(EVCAT_EVALUATE, EVERR_SYNTAX, name);
  DWCell cell = *EVGetNextValue(d, 0);
  // Rewinds before the number test, so the definition is back at its start on failure as well.
  EVResetRange(d);
  if (!IsNumber(cell)) return Fail(EVCAT_EVALUATE, EVERR_SYNTAX, name);
  if (value) *value = CellNumber(cell);
  return 0;
}

namespace {

// Reads the lines' statements into the context's record chain: 0, or the
// code flagged.
WORD ParseIntoChain(EVContext& c, LPSTR* lines) {
  FreeStatements(c);
  // Clears the old error first: StatementSyntaxError stays silent while a code is set, and the
  // category test below would mistake it for a new one.
  EVFLAGERROR(0, 0, nullptr);
  EVSetParseBuff(lines);
  int last = 0;
  while (lines[last + 1]) ++last;
  // Covers the text from its first character to the end of its last line. It relies on at least
  // one line, which IsEmptyText has assured.
  EVSpan span = {0, 0, last, static_cast<int>(std::strlen(lines[last]))};
  EVSetParseStringLoc(&span);
  EVSetCurrentLineAndOffset(0, 0);
  int parsed = ParseStatements();
  // The category is tested too, as an error may have been flagged although the parser returned 0.
  if (parsed != 0 || c.error.category != 0) return ErrorCode(EVERR_SYNTAX);
  return 0;
}

}  // namespace

namespace {

// Reads the statements and, when asked, runs them; the records are freed.
WORD ReadAndRun(LPSTR* lines, bool run) {
  EVContext* c = Current();
  if (!c) return EVERR_NOCONTEXT;
  if (IsEmptyText(lines)) return Fail(EVCAT_PARSE, EVERR_NOTRANSFORM, nullptr);
  LPSTR* savedLines = ParseLines();
  WORD result = ParseIntoChain(*c, lines);
  if (result == 0 && run) {
    EVResetStatementSerial();
    State().nextTempColumn = 0;
    // Visits records in creation order but starts only those not absorbed; ExecuteChain then runs
    // the rest of the block through next.
    for (EVStatement* s = c->firstStatement; s && !result; s = s->chain)
      if (!s->absorbed) result = ExecuteChain(s);
  }
  FreeStatements(*c);
  RestoreParseLines(savedLines);
  return result;
}

}  // namespace

WORD ParseTransformText(LPSTR* lines) { return ReadAndRun(lines, false); }

WORD RunTransformText(LPSTR* lines) { return ReadAndRun(lines, true); }

}  // namespace formiq

extern "C" short EVPARSEMULTILINESTRING(LPSTR text) {
  if (!text) return 0;
  // Taken before the split, which puts zeros into the text; DestroyStrList needs the full length.
  int length = static_cast<int>(std::strlen(text));
  LPSTR* lines = nullptr;
  void* block = nullptr;
  // A code such as 33794 does not fit a short, so positive codes become 1.
  if (int e = formiq::CreateStrList(text, &lines, &block)) return static_cast<short>(e < 0 ? e : 1);
  // This can run in the middle of a transform, as for an if condition, so the outer lines and span
  // are saved and put back afterwards.
  LPSTR* savedLines = formiq::ParseLines();
  EVSpan savedSpan;
  formiq::EVGetParseStringLoc(&savedSpan);
  formiq::EVSetParseBuff(lines);
  int last = 0;
  while (lines[last + 1]) ++last;
  EVSpan span = {0, 0, last, static_cast<int>(std::strlen(lines[last]))};
  short result = EVPARSEMANYSTRINGS(&span);
  // Must come before DestroyStrList, or the parse buffer would still point at the freed array.
  formiq::RestoreParseLines(savedLines);
  formiq::EVSetParseStringLoc(&savedSpan);
  formiq::DestroyStrList(text, length, block);
  return result;
}
