// The symbol table's entries and the analyser's checks.
#include "expression_fixture.h"

#include <string>

namespace {

using formiq::testing::LiveBlocks;

// An entry is known by its exact name together with its kind. That lets the table hold the
// variable x, the variable X and the function x side by side, and the walk returns them in the
// order they were defined.
TEST_F(ExpressionTest, SymbolsAreDefinedFoundAndWalked) {
  LPEVSYMBOL x = nullptr, again = nullptr, found = nullptr;
  EXPECT_EQ(EVDEFINESYMBOL("x", EVSYM_VARIABLE, &x), 0);
  ASSERT_TRUE(x);
  EXPECT_EQ(EVDEFINESYMBOL("x", EVSYM_VARIABLE, &again), EVERR_ALREADYDEFINED);
  // The refused definition still hands back the entry that is already there.
  EXPECT_EQ(again, x);
  EXPECT_EQ(EVDEFINESYMBOL("X", EVSYM_VARIABLE, &again), 0) << "names compare exactly";
  EXPECT_NE(again, x);
  EXPECT_EQ(EVDEFINESYMBOL("x", EVSYM_FUNCTION, nullptr), 0) << "another kind";
  EXPECT_EQ(EVGETSYMBOL("x", EVSYM_VARIABLE, &found, 0), 0);
  EXPECT_EQ(found, x);
  EXPECT_EQ(EVGETSYMBOL("y", EVSYM_VARIABLE, &found, 0), EVERR_SYMBOLNOTFOUND);
  // A failed search clears the result, so the x found just before does not linger in it.
  EXPECT_EQ(found, nullptr);
  // From the search mark on, the first x is not seen.
  again->flags |= EVSF_SEARCHMARK;
  EXPECT_EQ(EVGETSYMBOL("x", EVSYM_VARIABLE, &found, EVSYM_FROMMARK), EVERR_SYMBOLNOTFOUND);
  // The marked entry itself belongs to the searched part. The x behind it is a function, which is
  // why the variable search above failed.
  EXPECT_EQ(EVGETSYMBOL("X", EVSYM_VARIABLE, &found, EVSYM_FROMMARK), 0);

  EXPECT_EQ(EVSETSYMBOLCODE(x, 12), 12);
  EXPECT_EQ(EVGETSYMBOLCODE(x), 12);

  std::vector<std::string> names;
  // Null asks for the first entry, and the walk leaves null behind when it ends.
  LPEVSYMBOL s = nullptr;
  while (EVGETNEXTSYMBOL(&s) == 0) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::string>{"x", "X", "x"}));
  EXPECT_EQ(s, nullptr);
  s = x;
  // An impossible kind makes the walk stop with an internal error. The true kind is put back
  // before the table is used again.
  x->kind = 77;
  EXPECT_EQ(EVGETNEXTSYMBOL(&s), EVERR_INTERNAL);
  x->kind = EVSYM_VARIABLE;

  EXPECT_EQ(formiq::RemoveSymbol("X", EVS_VARIABLE), 0);
  EXPECT_EQ(formiq::RemoveSymbol("X", EVS_VARIABLE), EVERR_SYMBOLNOTFOUND);
  EXPECT_EQ(EVPRINTSYMBOLTABLE(0, 0), 0);
  EXPECT_EQ(EVCLEANUP(), 0);
  EXPECT_EQ(context->firstSymbol, nullptr);
  EXPECT_EQ(context->lastSymbol, nullptr);
}

// The expected texts read category, code, name, and the analyser returns the category, 2. The
// cases show 33800 for a definition that uses itself, 33799 for a name with no definition, 33801
// for a wrong number of arguments and 33806 for a put target that cannot be written.
TEST_F(ExpressionTest, TheAnalyserRefusesWhatCannotRun) {
  struct Case {
    std::vector<std::string> text;
    const char* error;
  } cases[] = {
      {{"x = x + 1"}, "2 33800 x"},
      {{"y = 2 * z"}, "2 33799 z"},
      {{"f(a, b) = a + b", "y = f(1)"}, "2 33801 f"},
      {{"y = sin(1, 2)"}, "2 33801 sin"},
      {{"y = g(1)"}, "2 33799 g"},
      {{"f(a) = f(a) + 1"}, "2 33800 f"},
      {{"put x into sin(1)", "x = 1"}, "2 33806 sin"},
      {{"put x into 3", "x = 1"}, "2 33806 x"},
      {{"put x into col(1)"}, "2 33799 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.front());
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse(c.text), 0) << Error();
    EXPECT_EQ(EVANALYSETABLE(), 2);
    EXPECT_EQ(Error(), c.error);
  }
}

// avg takes five arguments or one, and f(f(1)) is a call inside an argument, not a function that
// uses itself. The table is emptied for each text because several of them define x or y.
TEST_F(ExpressionTest, TheAnalyserAcceptsSoundDefinitions) {
  const std::vector<std::string> texts[] = {
      {"y = avg(1, 2, 3, 4, 5) + avg(1)"},
      {"X = 1 x = 2 z = X + x"},
      {"a = x + 1", "x = 2"},  // order does not matter
      {"col(2) = col(1) * 2"},
      {"put v into cell(1, 2) v = 3"},
      {"f(a) = a * 2 y = f(3) + f(f(1))"},
      // Cycles through other definitions are left to the evaluator.
      {"p = q q = p"},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.front());
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse(text), 0) << Error();
    EXPECT_EQ(EVANALYSETABLE(), 0) << Error();
    EXPECT_EQ(Error(), "0 0");
  }
  EVKILLSYMBOLTABLE();
  ASSERT_EQ(Parse({"X = 1 x = 2"}), 0);
  EXPECT_NE(Symbol("X"), Symbol("x"));
}

// Four definitions share the name a: in the body of f it must mean the argument, in b = a the
// variable holding 5.
TEST_F(ExpressionTest, AParameterNameInTheBodyIsTheArgument) {
  ASSERT_EQ(Parse({"a = 5", "f(a) = a * 2 + b", "b = a", "y = f(3)"}), 0);
  ASSERT_EQ(EVANALYSETABLE(), 0) << Error();
  EVSymbol* f = Symbol("f", EVS_FUNCTION);
  EXPECT_EQ(Dump(f->definition), "(+ (* parm:a 2) b)");
  // The parameter node carries no cached definition, so the variable's 5 cannot slip into the
  // body.
  EXPECT_EQ(f->definition->left->left->definition, nullptr);
  // Outside the body the name is the variable, with its definition cached.
  const EVNode* a = Symbol("b")->definition;
  EXPECT_EQ(Dump(a), "a");
  EXPECT_EQ(a->definition, Symbol("a")->definition);
  EXPECT_TRUE(Symbol("a")->flags & EVSF_USED);
  // The call's argument cells know their call.
  const EVNode* call = Symbol("y")->definition;
  EXPECT_EQ(call->args->owner, call);
}

// The name is found in any case and reported in lower case. Analysis succeeds and ties a routine
// to the call; the error comes when that routine is called.
TEST_F(ExpressionTest, BuiltInsNotYetThereSayTheirFunctionIsInvalid) {
  ASSERT_EQ(Parse({"y = Sqrt(2)"}), 0);
  ASSERT_EQ(EVANALYSETABLE(), 0);
  EVNode* call = Symbol("y")->definition;
  ASSERT_TRUE(call->routine);
  EXPECT_EQ(call->routine(call->args), EVERR_INVALIDFUNCTION);
  EXPECT_EQ(Error(), "3 33805 sqrt");
}

// All four combinations of the two flags are tried. A kind of 0 survives analysis when both are
// set; with one or none it becomes -1, the pending state.
TEST_F(ExpressionTest, AnalysisClearsCachedValuesUnlessDoneAndEvaluated) {
  ASSERT_EQ(Parse({"x = 1 + 2"}), 0);
  EVSymbol* x = Symbol("x");
  for (WORD flags : {0, EVSF_DONE, EVSF_EVALUATED, EVSF_DONE | EVSF_EVALUATED}) {
    x->definition->valueKind = 0;
    x->flags = flags;
    ASSERT_EQ(EVANALYSETABLE(), 0);
    EXPECT_EQ(x->definition->valueKind, flags == (EVSF_DONE | EVSF_EVALUATED) ? 0 : -1) << flags;
  }
}

TEST_F(ExpressionTest, ALongLeftDeepChainIsParsedAndRefusedPastTheDepthLimit) {
  // x=1+1+...+1 on one line of 65,535 characters: a tree 32,767 deep.
  std::string line = "x=1";
  while (line.size() + 2 <= 65535) line += "+1";
  // Counted before the parse, so the last check covers the tree, its texts and whatever the
  // refused copy had made.
  const long baseline = LiveBlocks();
  ASSERT_EQ(Parse({line}), 0) << Error();
  EXPECT_EQ(EVANALYSETABLE(), 2);
  // The same code 33793 comes from both walks: the analyser reports it under category 2 with the
  // symbol's name, the copy under category 3 without one.
  EXPECT_EQ(Error(), "2 33793 x");
  EVNode* tree = Symbol("x")->definition;
  EXPECT_EQ(EVCOPYNEWEXPR(tree), nullptr);
  EXPECT_EQ(Error(), "3 33793");
  std::vector<char> text(70000);
  EVBUILDEXPRSTR(tree, text.data(), static_cast<WORD>(60000));
  EXPECT_GT(std::string(text.data()).size(), 1000u) << "written up to the limit";
  EXPECT_LT(std::string(text.data()).size(), line.size());
  EVKILLSYMBOLTABLE();  // and released without running out of stack
  EXPECT_EQ(LiveBlocks(), baseline);
}

}  // namespace
