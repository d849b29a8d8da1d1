// The pending-node list, statement serials, and the text helpers with the
// library's allocator.
#include "formiq_fixture.h"

#include <vector>

namespace {

using namespace formiq;

// Takes the place of the real release and notes the nodes in the order they arrive.
std::vector<EVNode*> g_released;
void RecordRelease(EVNode* node) { g_released.push_back(node); }

// Makes distinct addresses that are compared but must not be read through, so these tests need
// RecordRelease set before anything is released.
EVNode* Fake(int n) { return reinterpret_cast<EVNode*>(static_cast<uintptr_t>(0x1000 + n)); }

// The first node stays at the head, and later ones go in right behind it: 1, then 1 2, then 1 3 2.
// That is the order in which they are released.
TEST_F(FormiqTest, PendingNodesAreKeptHeadFirstAndReleasedExactlyOnce) {
  OpenSelected();
  g_released.clear();
  formiq::testing::SetNodeRelease(&RecordRelease);
  for (int n : {1, 2, 3}) EXPECT_EQ(EVRememberUnresolvedExpr(Fake(n)), 0);
  EVReleasePending(TRUE);
  EXPECT_EQ(g_released, (std::vector<EVNode*>{Fake(1), Fake(3), Fake(2)}));
  EVReleasePending(TRUE);
  EXPECT_EQ(g_released.size(), 3u) << "the list is empty afterwards";

  // Forgetting releases nothing; neither does releasing without the flag.
  g_released.clear();
  EVRememberUnresolvedExpr(Fake(4));
  EVForgetPending();
  EVForgetPending();
  EVRememberUnresolvedExpr(Fake(5));
  // FALSE empties the list without a release, so the TRUE call after it finds nothing.
  EVReleasePending(FALSE);
  EVReleasePending(TRUE);
  EXPECT_TRUE(g_released.empty());
}

TEST_F(FormiqTest, RememberingANullNodeIsABadParameter) {
  SeenBox box = ShowsBox([] { EXPECT_EQ(EVRememberUnresolvedExpr(nullptr), -1); });
  EXPECT_EQ(box, (SeenBox{"MSGBOX", "BAD PARAMETER(S) PASSED TO EVRememberUnresolvedExpr"}));
}

// An allocation is made to fail by its number, counted from the call that sets it.
TEST_F(FormiqTest, FailedAllocationsFlagOutOfMemoryAndLeaveNothingHalfMade) {
  OpenSelected();
  g_released.clear();
  formiq::testing::SetNodeRelease(&RecordRelease);
  // The first allocation is the list entry for the node. When it fails the node stays the
  // caller's, and the later release must not see it.
  formiq::testing::FailLocalAllocAt(1);
  EXPECT_EQ(EVRememberUnresolvedExpr(Fake(1)), EVERR_NOMEMORY);
  WORD category = 0, code = 0;
  EVEXAMINEERROR(&category, &code, nullptr);
  EXPECT_EQ(category, EVCAT_PARSE);
  EXPECT_EQ(code, EVERR_NOMEMORY);
  EVReleasePending(TRUE);
  EXPECT_TRUE(g_released.empty()) << "the node was never listed";

  // Clears the error just checked, since the same category and code are expected again below.
  EVFLAGERROR(0, 0, nullptr);
  // The second allocation fails: the first copy succeeds and stays valid, the next one returns
  // null.
  formiq::testing::FailLocalAllocAt(2);
  LPSTR first = EVDupText("abc", 3);
  EXPECT_STREQ(first, "abc");
  EXPECT_EQ(EVDupText("abc", 3), nullptr);
  EVEXAMINEERROR(&category, &code, nullptr);
  EXPECT_EQ(category, EVCAT_PARSE);
  EXPECT_EQ(code, EVERR_NOMEMORY);
  EVLocalFree(first);
}

// The copy stops at the length or at the end of the text, whichever comes first: 10 characters of
// "hi" give "hi". A length of 0 or below gives an empty text, not null, and it has to be freed
// like the others.
TEST_F(FormiqTest, DupTextCopiesTheFirstCharactersAndEnds) {
  struct Case {
    const char* text;
    int length;
    const char* copy;
  } cases[] = {{"hello", 3, "hel"}, {"hello", 5, "hello"}, {"hi", 10, "hi"}, {"x", 0, ""},
               {"x", -4, ""}};
  for (const Case& c : cases) {
    LPSTR copy = EVDupText(c.text, c.length);
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy, c.copy) << c.text << " " << c.length;
    EVLocalFree(copy);
  }
}

TEST_F(FormiqTest, AllocatedBlocksAreZeroFilled) {
  auto* p = static_cast<unsigned char*>(EVLocalAlloc(64));
  ASSERT_TRUE(p);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
  EVLocalFree(p);
}

// FALSE looks at the next serial and TRUE takes it: a look shows 1, two takes give 1 and 2, and
// the next look shows 3.
TEST_F(FormiqTest, StatementSerialsCountFromOneAfterAReset) {
  EVResetStatementSerial();
  EXPECT_EQ(EVNextStatementSerial(FALSE), 1);
  EXPECT_EQ(EVNextStatementSerial(TRUE), 1);
  EXPECT_EQ(EVNextStatementSerial(TRUE), 2);
  EXPECT_EQ(EVNextStatementSerial(FALSE), 3);
  EVResetStatementSerial();
  EXPECT_EQ(EVNextStatementSerial(FALSE), 1);
}

// Tabs, line ends, vertical tabs and form feeds count as blanks too, inside the text as well as at
// its ends. The result is the same pointer, and null gives null.
TEST_F(FormiqTest, StripBlanksRemovesEveryBlankInPlace) {
  struct Case {
    const char* text;
    const char* stripped;
  } cases[] = {{" a b\tc ", "abc"}, {"\r\n\v\fx\r\n", "x"}, {"   ", ""}, {"", ""}, {"ab", "ab"}};
  for (const Case& c : cases) {
    char text[32];
    lstrcpy(text, c.text);
    EXPECT_EQ(EVStripBlanks(text), text);
    EXPECT_STREQ(text, c.stripped);
  }
  EXPECT_EQ(EVStripBlanks(nullptr), nullptr);
}

}  // namespace
