// Trees as text, in a buffer and in a file; deep copies and their release.
#include "expression_fixture.h"

#include <w16/testing.h>

#include <string>

namespace {

using formiq::EVReleaseExpr;
using formiq::testing::LiveBlocks;

// The size has to be at least 1. With 0 nothing is written, and the buffer of '#' would have no
// terminator to stop the returned string.
std::string Text(const EVNode* node, WORD size = 256) {
  std::vector<char> buffer(size + 1, '#');
  EVBUILDEXPRSTR(const_cast<EVNode*>(node), buffer.data(), size);
  return buffer.data();
}

// Operators print as single characters whatever their spelling: "or" as |, "not" as ~, "and" as &,
// ".ne." as # and "<=" as the byte 0xF3. Numbers are printed from their value, so 1e3 becomes
// 1000. The expected literal is split after \xF3 because the b that follows would be read as
// another hex digit.
TEST_F(ExpressionTest, TheTextFormWritesOperatorsWithoutBlanks) {
  struct Case {
    const char* text;
    const char* form;
  } cases[] = {
      {"x = (a + b) * -c[2]", "(a+b)*-c[2]"},
      {"x = f(1, \"txt\") + {1, 2.5} - 1e3", "f(1,\"txt\")+{1,2.5}-1000"},
      {"x = a <= b or not c .ne. d and e", "a\xF3" "b|~c#d&e"},
      // Parentheses are a mark on the node, so doubled ones print once.
      {"x = 2^3^2 / ((x1))", "2^3^2/(x1)"},
      {"x = 0.000001", "0.000001"},
      {"x = 123456789012", "1.2345678901e+11"},
  };
  for (const Case& c : cases) {
    EVKILLSYMBOLTABLE();
    ASSERT_EQ(Parse({c.text}), 0) << c.text;
    EXPECT_EQ(Text(Symbol("x")->definition), c.form) << c.text;
  }
}

// The size counts the terminator: 5 leaves room for the four characters "(a+b", and 1 for none. A
// null node gives an empty text.
TEST_F(ExpressionTest, TheTextFormIsCutToTheBuffer) {
  ASSERT_EQ(Parse({"x = (a+b)*c"}), 0);
  const EVNode* x = Symbol("x")->definition;
  EXPECT_EQ(Text(x, 5), "(a+b");
  EXPECT_EQ(Text(x, 1), "");
  EXPECT_EQ(Text(nullptr, 8), "");
  char untouched = '#';
  // Called directly because the helper cannot take size 0; the buffer comes back unwritten.
  EXPECT_EQ(EVBUILDEXPRSTR(const_cast<EVNode*>(x), &untouched, 0), &untouched);
  EXPECT_EQ(untouched, '#');
}

// In this form 2.5 prints as 2.500, and 1e30, far too large for it, prints as 32767.2147483647.
// The file is closed before it is read back from the host folder.
TEST_F(ExpressionTest, PrintingToAFileMarksParametersAndFixesThreeDecimals) {
  ASSERT_EQ(Parse({"f(a) = a * 2.5 + \"t\" + 1e30 + -1.25"}), 0);
  ASSERT_EQ(EVANALYSETABLE(), 0) << Error();
  HFILE file = _lcreat("C:\\EXPR.TXT", 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(EVPRINTEXPR(file, Symbol("f", EVS_FUNCTION)->definition), 0);
  _lclose(file);
  EXPECT_EQ(w16::testing::ReadHostFile(cDrive() + "/EXPR.TXT"),
            "parm a*2.500+\"t\"+32767.2147483647+-1.250");
}

// Nodes, argument cells and literal texts must be new blocks, or releasing one tree would break
// the other. Only the symbol pointer is the same in both.
TEST_F(ExpressionTest, ACopyIsDeepAndSharesOnlyTheSymbols) {
  ASSERT_EQ(Parse({"x = f(a, \"t\")[2] + {1, -b} * (c <= 3)"}), 0);
  EVNode* tree = Symbol("x")->definition;
  const long before = LiveBlocks();
  EVNode* copy = EVCOPYNEWEXPR(tree);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Dump(copy), Dump(tree));
  EXPECT_EQ(Text(copy), Text(tree));
  EXPECT_NE(copy, tree);
  EXPECT_NE(copy->left, tree->left);
  const EVNode* call = tree->left->left;
  const EVNode* callCopy = copy->left->left;
  EXPECT_EQ(callCopy->symbol, call->symbol);
  EXPECT_NE(callCopy->args, call->args);
  EXPECT_NE(callCopy->args->next->left->text, call->args->next->left->text);
  // A text literal keeps its opening quote in the node and drops the closing one.
  EXPECT_STREQ(callCopy->args->next->left->text, "\"t");
  EVReleaseExpr(copy);
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(ExpressionTest, AFailedCopyReleasesWhatItCopied) {
  ASSERT_EQ(Parse({"x = f(a, \"t\") + {1, 2} * 3"}), 0);
  EVNode* tree = Symbol("x")->definition;
  const long before = LiveBlocks();
  // Each round lets the next later allocation fail, so the copy breaks off at a different point
  // every time and must release a different set of parts. The loop ends once a copy succeeds or n
  // passes 12.
  for (unsigned n = 1; n <= 12; ++n) {
    formiq::testing::FailLocalAllocAt(n);
    EVNode* copy = EVCOPYNEWEXPR(tree);
    // Turned off at once, so the checks and the next round start with a working allocator.
    formiq::testing::FailLocalAllocAt(0);
    if (copy) {
      EVReleaseExpr(copy);
      break;
    }
    EXPECT_EQ(Error(), "3 33794") << n;
    EXPECT_EQ(LiveBlocks(), before) << n;
  }
}

// 0x90 is 144, the number in both messages. The text form writes a marker and carries on, while
// the copy gives up, shows a box and records the error.
TEST_F(ExpressionTest, AnUnknownNodeIsAnInternalErrorInCopyAndText) {
  EVNode* odd = formiq::NewNode(0x90);
  ASSERT_TRUE(odd);
  EXPECT_EQ(Text(odd), "<?144?>");
  SeenBox box = ShowsBox([&] { EXPECT_EQ(EVCOPYNEWEXPR(odd), nullptr); });
  EXPECT_EQ(box, (SeenBox{"Error Message", "Unknown node 144. CPY2\n"}));
  EXPECT_EQ(Error(), "3 33798 CPY2");
  EVReleaseExpr(odd);
}

TEST_F(ExpressionTest, AReleaseOfASharedNodeOnlyCountsDown) {
  ASSERT_EQ(Parse({"x = 1 + 2"}), 0);
  EVNode* tree = EVCOPYNEWEXPR(Symbol("x")->definition);
  const long before = LiveBlocks();
  // With a count of 2, two releases only bring it down to 0; the third one frees the tree. Its 5
  // blocks are the sum node, two literals and their two texts.
  tree->refCount = 2;
  EVReleaseExpr(tree);
  EVReleaseExpr(tree);
  EXPECT_EQ(LiveBlocks(), before);
  EVReleaseExpr(tree);
  EXPECT_EQ(LiveBlocks(), before - 5) << "the node, two literals and their texts";
}

}  // namespace
