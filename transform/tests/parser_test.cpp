// Parsing definitions: precedence and associativity, syntax errors with
// their locations, definitions into the symbol table, the list and stack
// limits, and what a failed parse leaves.
#include "expression_fixture.h"

#include <w16/testing/memory_faults.h>

#include <string>

namespace {

using formiq::testing::LiveBlocks;

TEST_F(ExpressionTest, PrecedenceAndAssociativity) {
  // Trees are written operator first. A p before a bracket marks parentheses kept from the source,
  // [] is indexing, and a text literal shows only its opening quote. Unary minus sits between
  // power and product: -2^2 negates the power, while -a*b multiplies the negated a. Likewise not
  // takes in a whole comparison but only one side of an and.
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"x = 2^3^2", "(^ 2 (^ 3 2))"},
      {"x = -2^2", "(neg (^ 2 2))"},
      {"x = -a*b", "(* (neg a) b)"},
      {"x = not a = b", "(~ (= a b))"},
      {"x = a or b and c", "(| a (& b c))"},
      {"x = a and b or c", "(| (& a b) c)"},
      {"x = a - b - c", "(- (- a b) c)"},
      {"x = a / b * c", "(* (/ a b) c)"},
      {"x = 1 + 2 * 3", "(+ 1 (* 2 3))"},
      {"x = a < b + 1", "(< a (+ b 1))"},
      {"x = a = b", "(= a b)"},
      {"x = not a and b", "(& (~ a) b)"},
      {"x = a[1]^2", "(^ ([] a 1) 2)"},
      {"x = -a[i+1]", "(neg ([] a (+ i 1)))"},
      {"x = 2^-1", "(^ 2 (neg 1))"},
      {"x = +a", "a"},
      {"x = (a + b) * c", "(* p(+ a b) c)"},
      {"x = {1, a, \"t\"}", "{1,a,\"t}"},
      {"x = f(a, b + 1)[2]", "([] f(a,(+ b 1)) 2)"},
  };
  for (const Case& c : cases) {
    // Each case defines x, and a second definition in the same table would be refused.
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse({c.text}), 0) << c.text << " " << Error();
    EXPECT_EQ(Definition("x"), c.tree) << c.text;
  }
}

TEST_F(ExpressionTest, SyntaxErrorsNameTheLineAndWhereTheParseStopped) {
  // The line is an index into the text array. The offset counts characters up to and including the
  // token that stopped the parse: in x == 1 the second equals sign is character 4. Where the input
  // runs out, it is the length of the line, comment included, hence 13 for the open parenthesis.
  struct Case {
    std::vector<std::string> text;
    WORD line;
    WORD offset;
  } cases[] = {
      {{"x == 1"}, 0, 4},
      {{"x < 1"}, 0, 5},
      {{"f() = 1"}, 0, 3},
      {{"x = a < b < c"}, 0, 11},
      {{"x = 1..2"}, 0, 8},
      {{"x = y : z"}, 0, 7},
      {{"x = 1 +"}, 0, 7},
      {{"x = 1", "y = (2 ; open"}, 1, 13},
      {{"x = 1", "", "z = \"abc"}, 2, 5},
      {{"put x = 2"}, 0, 7},
  };
  // The base is added to each reported line, so an error in the second string comes back as 101.
  // Callers can use it when their text starts further down a larger document.
  EVSETPARSEOFFSET(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    EVKILLSYMBOLTABLE();
    EXPECT_EQ(Parse(c.text), 1);
    // The message carries the text of the line at fault, picked by index and without the base of
    // 100.
    EXPECT_EQ(Error(), "1 33803 " + c.text[c.line]);
    WORD line = 0, offset = 0;
    EXPECT_EQ(EVPARSEERRORLOC(&line, &offset), 1);
    EXPECT_EQ(line, 100 + c.line);
    EXPECT_EQ(offset, c.offset);
  }
  // Setting a base returns the one it replaces.
  EXPECT_EQ(EVSETPARSEOFFSET(0), 100);
  EXPECT_EQ(EVGETPARSEOFFSET(), 0);
}

TEST_F(ExpressionTest, AFailedParseLeavesNoNodeOrTextBehind) {
  // Counted before the first parse, so a block still live after the symbol table is gone belongs
  // to an abandoned piece of a tree.
  const long baseline = LiveBlocks();
  // The texts fail at different depths: inside parentheses, in a nested call, after complete
  // definitions, on a redefinition and on a parameter that is a number. Each leaves a different
  // set of half-built nodes to release.
  const char* texts[] = {"x = a + (b * c", "x = f(1, 2, g(3) + ) ", "x = {1, 2} y = 3 < 4 < 5",
                         "col(3) = col(1) * 2 z = ]", "x = 1 x = 2", "f(a, 3) = a"};
  for (const char* text : texts) {
    EXPECT_EQ(Parse({text}), 1) << text;
    // Definitions finished before the error, such as x = {1, 2}, stay in the table, so it must be
    // emptied before counting.
    EVKILLSYMBOLTABLE();
    EXPECT_EQ(LiveBlocks(), baseline) << text;
  }
}

TEST_F(ExpressionTest, MemoryFailuresAnywhereEndTheParseCleanly) {
  const long baseline = LiveBlocks();
  // Each round makes a later allocation fail, first the 1st, then the 2nd and so on, until the
  // parse succeeds. The bound keeps the loop finite if it never does.
  for (unsigned n = 1; n < 40; ++n) {
    SCOPED_TRACE(n);
    formiq::testing::FailLocalAllocAt(n);
    // The text mixes a call, a text literal, indexing, a list and a worksheet assignment so that
    // their different allocations all get a turn.
    int result = Parse({"y = f(a, \"t\") + -b[2] * {1, 2}", "col(2) = y"});
    // Disarmed before anything else runs, so that the checks below cannot meet the failure
    // themselves.
    formiq::testing::FailLocalAllocAt(0);
    if (result == 0) break;  // no allocation was left to fail
    EXPECT_EQ(Error(), "1 33794");
    EVKILLSYMBOLTABLE();
    EXPECT_EQ(LiveBlocks(), baseline);
  }
}

TEST_F(ExpressionTest, DefinitionsFollowEachOtherWithoutSeparators) {
  // A line end does not close a definition: the third string continues the second, and z becomes x
  // + y.
  ASSERT_EQ(Parse({"x = 1 y = 2", "z = x", "+ y"}), 0);
  EXPECT_EQ(Definition("x"), "1");
  EXPECT_EQ(Definition("y"), "2");
  EXPECT_EQ(Definition("z"), "(+ x y)");
  EXPECT_EQ(Parse({""}), 0) << "no definition at all";
  // A semicolon and an apostrophe both open a comment, and input with nothing else is a success
  // without definitions.
  EXPECT_EQ(Parse({"; only a comment", "' and another"}), 0);
}

TEST_F(ExpressionTest, ASecondDefinitionIsRefusedUnlessRedefinitionIsAllowed) {
  EXPECT_EQ(Parse({"x = 1 x = 2"}), 1);
  EXPECT_EQ(Error(), "1 33796 x");
  // The refused definition leaves the first one in place.
  EXPECT_EQ(Definition("x"), "1");
  context->allowRedefinition = 1;
  // The pointer is taken before the redefinition and used after it, so the test also requires the
  // symbol to be updated in place instead of replaced.
  EVSymbol* x = Symbol("x");
  // Set by hand as if x had been computed. The new definition must clear it, or the old value
  // would pass for current.
  x->flags = EVSF_EVALUATED;
  // The put gives x a destination first, and x = 3 then replaces definition and destination
  // together.
  EXPECT_EQ(Parse({"put x into col(1) x = 3"}), 0) << Error();
  EXPECT_EQ(Definition("x"), "3");
  EXPECT_EQ(x->second, nullptr) << "the old destination went with the old definition";
  EXPECT_EQ(x->flags, 0);
}

TEST_F(ExpressionTest, AnAssignmentIntoTheWorksheetMakesAHiddenVariable) {
  ASSERT_EQ(Parse({"col(3) = col(1)*2", "COL(4) = 1"}), 0) << Error();
  std::vector<EVSymbol*> hidden;
  // Symbols form a chain from firstSymbol through next. The leading underscore picks out the
  // variables the parser named itself.
  for (EVSymbol* s = context->firstSymbol; s; s = s->next)
    if (s->kind == EVS_VARIABLE && s->name[0] == '_') hidden.push_back(s);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_EQ(Dump(hidden[0]->definition), "(* col(1) 2)");
  EXPECT_EQ(Dump(hidden[0]->second), "col(3)");
  EXPECT_EQ(Dump(hidden[1]->second), "col(4)");
  // Two assignments need two names, or the second would count as a redefinition of the first.
  EXPECT_NE(std::string(hidden[0]->name), hidden[1]->name);
  // Hidden names keep counting across parses and set-ups.
  int last = std::stoi(hidden[1]->name + 1);
  // A new set-up does not restart the numbering: if the last hidden name was _2, the next
  // assignment gets _3.
  EVSETUPFORSCALARS();
  ASSERT_EQ(Parse({"block(1, 1) = 2"}), 0);
  EXPECT_TRUE(Symbol(("_" + std::to_string(last + 1)).c_str()));
  // The built-in's symbol carries the table's own name.
  EVSymbol* block = Symbol("block", EVS_BUILTIN);
  ASSERT_TRUE(block);
  // Both sides are pointers, so this compares addresses: the symbol must point at the table's
  // string and not at a copy.
  EXPECT_EQ(block->name, formiq::BuiltinTable()[2].name);
}

TEST_F(ExpressionTest, PutIntoGivesADestinationOnce) {
  // The destination comes before y has a definition, so the put has to create the symbol that y =
  // 5 fills in later.
  ASSERT_EQ(Parse({"put y into col(2) y = 5"}), 0);
  EXPECT_EQ(Dump(Symbol("y")->second), "col(2)");
  EXPECT_EQ(Definition("y"), "5");
  EVKILLSYMBOLTABLE();
  EXPECT_EQ(Parse({"put y into col(2) put y into col(3)"}), 1);
  EXPECT_EQ(Error(), "1 33809 y");
}

TEST_F(ExpressionTest, AFunctionDeclaresItsParametersByName) {
  // A parameter has to be a name. The number 2 is refused and the error names the function.
  EXPECT_EQ(Parse({"f(x, 2) = x"}), 1);
  EXPECT_EQ(Error(), "1 33802 f");
  EVKILLSYMBOLTABLE();

  // b and g are variables before f is parsed, which lets the checks below tell a pure parameter
  // from a name that is also defined.
  ASSERT_EQ(Parse({"b = 7 g = b f(a, b) = a + b * g"}), 0) << Error();
  EVSymbol* f = Symbol("f", EVS_FUNCTION);
  ASSERT_TRUE(f);
  EXPECT_EQ(Dump(f->definition), "(+ a (* b g))");
  // For a function, second holds the parameter list, with the first parameter on its left. For a
  // variable the same field holds the destination.
  EXPECT_EQ(Dump(f->second->left), "a");
  EXPECT_EQ(formiq::ListLength(f->second), 2);
  EXPECT_EQ(Symbol("a")->flags & EVSF_PARAMETER, EVSF_PARAMETER);
  EXPECT_EQ(Symbol("b")->flags & EVSF_PARAMETER, 0) << "b has a definition of its own";
  // Every name in the body resolves when the body runs.
  const EVNode* g = f->definition->right->right;
  // g already has a definition in the table, yet the node must stay unbound after parsing.
  EXPECT_EQ(g->definition, nullptr);
  // A different parameter list does not make it another function, so f is still a redefinition.
  EXPECT_EQ(Parse({"f(c) = 1"}), 1);
  EXPECT_EQ(Error(), "1 33796 f");
}

TEST_F(ExpressionTest, ACallFindsTheBuiltInWithoutRegardToCase) {
  ASSERT_EQ(Parse({"x = ACOS(1) + Acos(2) + arccos(3) + mine(4)"}), 0);
  EVSymbol* acos = Symbol("acos", EVS_BUILTIN);
  ASSERT_TRUE(acos);
  int builtins = 0;
  // The comparison adds 1 for each built-in symbol. ACOS and Acos share one, arccos gets its own,
  // and mine counts as an ordinary function although nothing defines it.
  for (EVSymbol* s = context->firstSymbol; s; s = s->next) builtins += s->kind == EVS_BUILTIN;
  EXPECT_EQ(builtins, 2) << "acos once, arccos once";
  EXPECT_TRUE(Symbol("mine", EVS_FUNCTION));
  // Adding or removing a built-in means changing this number.
  EXPECT_EQ(formiq::BuiltinCount(), 58);
  EXPECT_STREQ(formiq::FindBuiltin("SubBlock")->name, "subblock");
  EXPECT_EQ(formiq::FindBuiltin("sine"), nullptr);
}

TEST_F(ExpressionTest, LiteralsKeepTheirTextNumberAndCell) {
  ASSERT_EQ(Parse({"x = \"a text longer than fifteen\" y = 2.5e3 z = 1e5000 w = 0.1"}), 0);
  const EVNode* x = Symbol("x")->definition;
  // The node keeps the opening quote and the full text, while the cell below holds only the first
  // 15 characters.
  EXPECT_STREQ(x->text, "\"a text longer than fifteen");
  char text[16];
  ASSERT_TRUE(DWGETTEXT(reinterpret_cast<const DWCell*>(x->value), text));
  EXPECT_STREQ(text, "a text longer t");
  // A text has no number, so its numeric form is the indefinite value.
  EXPECT_TRUE(QZIsRealIndefinite(x->number));
  EXPECT_EQ(x->valueKind, 0);
  EXPECT_EQ(QZRealToLongDouble(Symbol("y")->definition->number), 2500.0L);
  EXPECT_TRUE(QZIsRealPlusInf(Symbol("z")->definition->number)) << "overflow is +infinity";
  // Compared without a tolerance, so a digit lost on the way would show.
  EXPECT_EQ(QZRealToLongDouble(Symbol("w")->definition->number), 0.1L) << "correctly rounded";
  QZREAL cell;
  // The number is also packed into the node's cell, and 2500 must survive that form too.
  ASSERT_TRUE(DWGETNUMERIC(reinterpret_cast<const DWCell*>(Symbol("y")->definition->value), &cell));
  EXPECT_EQ(QZRealToLongDouble(cell), 2500.0L);
}

TEST_F(ExpressionTest, ABracedListOrArgumentListHoldsAbout148Elements) {
  // Gives a list of n ones, so list(3) is x = {1,1,1}. The first element is in the starting text,
  // which is why the loop begins at 1.
  auto list = [](int n) {
    std::string text = "x = {1";
    for (int i = 1; i < n; ++i) text += ",1";
    return text + "}";
  };
  // 140 and 160 lie on either side of the limit, so the exact number is not fixed here.
  EXPECT_EQ(Parse({list(140)}), 0) << Error();
  EXPECT_EQ(formiq::ListLength(Symbol("x")->definition), 140);
  EVKILLSYMBOLTABLE();
  EXPECT_EQ(Parse({list(160)}), 1);
  EXPECT_EQ(Error().substr(0, 7), "1 33803");
}

TEST_F(ExpressionTest, NestingPastTheParsersStackIsASyntaxError) {
  // Wraps the 1 in n pairs of parentheses: nested(2) is x = ((1)).
  auto nested = [](int n) { return "x = " + std::string(n, '(') + "1" + std::string(n, ')'); };
  EXPECT_EQ(Parse({nested(250)}), 0) << Error();
  EVKILLSYMBOLTABLE();
  // Counted again after the good parse is cleared, so only nodes left on the abandoned stack could
  // raise it.
  const long baseline = LiveBlocks();
  EXPECT_EQ(Parse({nested(400)}), 1);
  EXPECT_EQ(Error().substr(0, 7), "1 33803");
  EVKILLSYMBOLTABLE();
  EXPECT_EQ(LiveBlocks(), baseline);
}

TEST_F(ExpressionTest, ALineOf65535CharactersReportsItsErrorOffset) {
  // x=1+1+...+1) : the error sits at the closing parenthesis near the end.
  std::string line = "x=1";
  while (line.size() < 65533) line += "+1";
  line += ")";
  ASSERT_GT(line.size(), 65000u);
  EXPECT_EQ(Parse({line}), 1);
  WORD l = 0, offset = 0;
  EVPARSEERRORLOC(&l, &offset);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(offset, line.size());
  // Read as a signed 16-bit number such an offset would be negative.
  EXPECT_GT(offset, 32767);
  // The error text keeps only the first 79 characters of the line.
  EXPECT_EQ(Error(), "1 33803 " + line.substr(0, 79));
}

TEST_F(ExpressionTest, EVPARSEReadsOnlyTheArrayItIsGiven) {
  // A long text first, whose span end a later short one must not inherit.
  ASSERT_EQ(Parse({"a = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8", "b = 2"}), 0);
  ASSERT_EQ(Parse({"y = 1"}), 0) << Error();
  EXPECT_EQ(Definition("y"), "1");
  // The count limits the lines read.
  std::string one = "p = 1", two = "q = 2";
  LPSTR lines[] = {one.data(), two.data(), nullptr};
  // The count of 1 ends the parse after p, although the array holds a second line before its null.
  EXPECT_EQ(EVPARSE(lines, 1), 0u);
  EXPECT_TRUE(Symbol("p"));
  EXPECT_FALSE(Symbol("q"));
  // A span past the array's end stops at its null entry.
  EVKILLSYMBOLTABLE();
  formiq::EVSetParseBuff(lines);
  EVSpan span = {0, 0, 40, 7};
  EXPECT_EQ(EVPARSEMANYSTRINGS(&span), 0) << Error();
  EXPECT_TRUE(Symbol("q"));
  // Covers the first 3 characters of the second line, which are q = and nothing more.
  EVSpan part = {1, 0, 1, 3};
  EVKILLSYMBOLTABLE();
  EXPECT_EQ(EVPARSEMANYSTRINGS(&part), 1) << "q = without its value";
}

TEST_F(ExpressionTest, ABadSpanIsRefused) {
  EVSpan span = {0, -1, 1, 0};
  // ShowsBox hands back the message box, so the parse result has to be checked inside the lambda.
  // A bad span gives -1, apart from the 1 of a failed parse.
  EXPECT_EQ(ShowsBox([&] { EXPECT_EQ(EVPARSEMANYSTRINGS(&span), -1); }).text,
            "BAD PARAMETER(S) PASSED TO EVParseLines");
}

}  // namespace
