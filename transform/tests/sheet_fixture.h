// A plain worksheet window with a context set up on it, and helpers that
// fill columns, run transforms and read results.
#ifndef FORMIQ_TESTS_SHEET_FIXTURE_H
#define FORMIQ_TESTS_SHEET_FIXTURE_H

#include "expression_fixture.h"

#include <evaluator.h>

#include <string>
#include <vector>

class SheetTest : public ExpressionTest {
 public:
  // A cell as a text: numbers in general notation, "+inf", "-inf", texts,
  // "" for blank, "--" for missing.
  static std::string Show(const DWCell& cell);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Columns of numbers 0, 1, 2 ... of these lengths, from column 0.
  void Columns(std::vector<WORD> lengths);
  // Writes cells ("5", "abc", "" blank, "--" missing) down a column from
  // row 0.
  void Put(WORD column, const std::vector<std::string>& cells);
  // The column's cells as texts, "5", "abc", "" (blank), "--" (missing).
  std::vector<std::string> Column(WORD column);
  // Parses, analyses and evaluates every assignment: 0 or the failure.
  WORD Run(const std::vector<std::string>& lines);
  // The values of x after evaluating its one definition, joined by blanks,
  // or the error as "category code name".
  std::string Evaluated(const char* definition);
  // The first value of a variable after a run.
  std::string ValueOf(const char* name);
  // The values a node holds, read from its start.
  std::vector<std::string> Values(EVNode* node);

  HWND owner_ = HWND();
  HWND ws_ = HWND();
  HDW hdw_ = 0;
};

#endif  // FORMIQ_TESTS_SHEET_FIXTURE_H
