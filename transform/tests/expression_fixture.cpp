/*
 * Gives expression tests a context set up for scalars and turns its results into text that can be
 * compared. Parse fills the symbol table, Symbol and Definition look into it, and Error reads the
 * last flagged error. Definition trees are written by Dump in prefix form, so that grouping can be
 * seen.
 */
#include "expression_fixture.h"

void ExpressionTest::SetUp() {
  FormiqTest::SetUp();
  OpenSelected();
  context = formiq::Current();
  ASSERT_EQ(EVSETUPFORSCALARS(), 0);
}

// The parser gets writable pointers into storage_, a member, so they stay valid until the next
// Parse. The closing null is not counted.
int ExpressionTest::Parse(const std::vector<std::string>& lines) {
  storage_ = lines;
  lines_.clear();
  for (std::string& s : storage_) lines_.push_back(s.data());
  lines_.push_back(nullptr);
  return static_cast<int>(LOWORD(EVPARSE(lines_.data(), static_cast<WORD>(storage_.size()))));
}

EVSymbol* ExpressionTest::Symbol(const char* name, WORD kind) {
  return formiq::FindSymbol(name, kind);
}

std::string ExpressionTest::Definition(const char* name) {
  EVSymbol* s = Symbol(name);
  return s ? Dump(s->definition) : "<none>";
}

// The name is added only if there is one: "3 33810" or "3 33799 nothing".
std::string ExpressionTest::Error() {
  WORD category = 0, code = 0;
  LPSTR name = nullptr;
  EVEXAMINEERROR(&category, &code, &name);
  std::string text = std::to_string(category) + " " + std::to_string(code);
  if (name) text += std::string(" ") + name;
  return text;
}

// The operator comes first: x + 2 * 3 reads "(+ x (* 2 3))". A node marked with EVN_PARENS gets a
// leading p.
std::string ExpressionTest::Dump(const EVNode* n) {
  if (!n) return "null";
  std::string mark = (n->kind & EVN_PARENS) ? "p" : "";
  auto list = [](const EVNode* cell) {
    std::string s;
    for (; cell; cell = cell->next) s += (s.empty() ? "" : ",") + Dump(cell->left);
    return s;
  };
  switch (n->kind & EVN_KINDMASK) {
    case EVN_LITERAL:
      return mark + n->text;
    case EVN_NAME:
      return mark + n->symbol->name;
    case EVN_PARAMETER:
      return mark + "parm:" + n->symbol->name;
    case EVN_CALL:
      return mark + n->symbol->name + "(" + list(n->args) + ")";
    case EVN_LIST:
      return mark + "{" + list(n) + "}";
    case EVN_NEGATE:
      return mark + "(neg " + Dump(n->right) + ")";
    case EVN_INDEX:
      return mark + "([] " + Dump(n->left) + " " + Dump(n->right) + ")";
    case EVN_RELATIONAL: {
      std::string op(1, static_cast<char>(n->op));
      if (n->op == 0xF3) op = "<=";
      if (n->op == 0xF2) op = ">=";
      if (!n->left) return mark + "(" + op + " " + Dump(n->right) + ")";
      return mark + "(" + op + " " + Dump(n->left) + " " + Dump(n->right) + ")";
    }
    case EVN_ADD:
    case EVN_SUBTRACT:
    case EVN_MULTIPLY:
    case EVN_DIVIDE:
    case EVN_POWER: {
      // Indexed by distance from EVN_ADD, so the five kinds must stay consecutive and in this
      // order.
      static const char ops[] = "+-*/^";
      return mark + "(" + ops[(n->kind & EVN_KINDMASK) - EVN_ADD] + " " + Dump(n->left) + " " +
             Dump(n->right) + ")";
    }
    default:
      return "?" + std::to_string(n->kind);
  }
}
