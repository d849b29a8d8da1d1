// A context set up for scalars, a parse of lines of text, and a dump of
// trees that shows their shape.
#ifndef FORMIQ_TESTS_EXPRESSION_FIXTURE_H
#define FORMIQ_TESTS_EXPRESSION_FIXTURE_H

#include "formiq_fixture.h"

#include <expression.h>

#include <string>
#include <vector>

class ExpressionTest : public FormiqTest {
 protected:
  void SetUp() override;

  // EVPARSE over the lines: 0, or 1 after an error.
  int Parse(const std::vector<std::string>& lines);
  // The variable (or symbol of another kind) of that name; null for none.
  EVSymbol* Symbol(const char* name, WORD kind = EVS_VARIABLE);
  // The tree of a variable's definition, dumped.
  std::string Definition(const char* name);
  // The current error: "category code name".
  std::string Error();

  // A tree as a prefix form: (+ a b), (neg a), (~ a), ([] a i), f(a,b),
  // {a,b}; literals as their text, parenthesised nodes marked "p".
  static std::string Dump(const EVNode* node);

  EVContext* context = nullptr;

 private:
  std::vector<std::string> storage_;
  std::vector<LPSTR> lines_;
};

#endif  // FORMIQ_TESTS_EXPRESSION_FIXTURE_H
