// Text states: their getters and setters, null states, and push and pop.
#include "texlo_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class TextState : public TexloTest {};

TEST_F(TextState, ANullStateAnswersTheNamedValuesAndSettersDoNothing) {
  RTFTextState* n = nullptr;
  // Colour and family answer all ones for a null state because 0 is a real value for both: black,
  // and the family that a later test stores and reads back.
  EXPECT_EQ(RTFGETTEXTSTATECOLOR(n), 0xFFFFFFFFu);
  EXPECT_EQ(RTFGETTEXTSTATEPITCHANDFAMILY(n), 0xFF);
  EXPECT_EQ(RTFGETTEXTSTATEITALIC(n), 0);
  EXPECT_EQ(RTFGETTEXTSTATEBOLD(n), 0);
  EXPECT_EQ(RTFGETTEXTSTATEUNDERLINE(n), 0);
  EXPECT_EQ(RTFGETTEXTSTATEOFFSET(n), 0);
  EXPECT_EQ(RTFGETTEXTSTATEFONTSIZE(n), 0);
  EXPECT_EQ(RTFGETTEXTSTATEORIENTATION(n), 0);
  // Filled beforehand, so that a write by the failing getter would show.
  char face[32] = "unchanged";
  EXPECT_EQ(RTFGETTEXTSTATEFACENAME(n, face), 0);
  EXPECT_STREQ(face, "unchanged");
  EXPECT_EQ(RTFSETTEXTSTATECOLOR(n, 5), 0);
  EXPECT_EQ(RTFSETTEXTSTATEFONT(n, 5, "A"), 0);
  EXPECT_EQ(RTFSETTEXTSTATEBOLD(n, 1), 0);
  EXPECT_EQ(RTFSETTEXTSTATEOFFSET(n, 5), 0);
  EXPECT_EQ(RTFSETTEXTSTATEFONTSIZE(n, 5), 0);
  EXPECT_EQ(RTFSETTEXTSTATEORIENTATION(n, 5), 0);
  EXPECT_EQ(RTFSETTEXTSTATECOLORTABLE(n, nullptr), 0);
  EXPECT_EQ(RTFSETTEXTSTATEFONTTABLE(n, nullptr), 0);
  EXPECT_EQ(RTFRESETTEXTSTATE(n), 0);
  EXPECT_EQ(RTFPUSHTEXTSTATE(n), nullptr);
  EXPECT_EQ(RTFPOPTEXTSTATE(n), nullptr);
  EXPECT_EQ(RTFDESTROYTEXTSTATE(n), 0);
  // Here the state is real and the destination is null. The reset comes first because a local
  // state starts with undefined fields, its pointers included.
  RTFTextState s;
  RTFRESETTEXTSTATE(&s);
  EXPECT_EQ(RTFGETTEXTSTATEFACENAME(&s, nullptr), 0);
}

// Each style setter answers its bit's mask when the bit changed, 0 when not.
TEST_F(TextState, StyleSettersReportAChangedBit) {
  struct Style {
    short (*set)(RTFTextState*, short);
    short (*get)(RTFTextState*);
    WORD mask;
  } styles[] = {
      {RTFSETTEXTSTATEITALIC, RTFGETTEXTSTATEITALIC, 1},
      {RTFSETTEXTSTATEBOLD, RTFGETTEXTSTATEBOLD, 2},
      {RTFSETTEXTSTATEUNDERLINE, RTFGETTEXTSTATEUNDERLINE, 4},
  };
  for (const Style& st : styles) {
    SCOPED_TRACE(st.mask);
    RTFTextState s;
    RTFRESETTEXTSTATE(&s);
    // The flag 4 is also the underline mask. For italic the style must still become 1, which shows
    // that the flag is tested for nonzero and not stored.
    EXPECT_EQ(st.set(&s, 4), static_cast<short>(st.mask)) << "any nonzero flag sets the bit";
    EXPECT_EQ(s.style, st.mask) << "only its own bit";
    // A set bit reads as -1, neither 1 nor the mask, so callers have to compare with 0.
    EXPECT_EQ(st.get(&s), -1);
    // The bit is already on from the flag 4, so the different flag 1 changes nothing and the
    // answer is 0.
    EXPECT_EQ(st.set(&s, 1), 0);
    EXPECT_EQ(st.set(&s, 0), static_cast<short>(st.mask));
    EXPECT_EQ(st.set(&s, 0), 0);
    EXPECT_EQ(st.get(&s), 0);
    EXPECT_EQ(s.style, 0);
  }
}

TEST_F(TextState, ValueSettersStoreAndAnswerTheValue) {
  RTFTextState s;
  RTFRESETTEXTSTATE(&s);
  EXPECT_EQ(RTFSETTEXTSTATEOFFSET(&s, -12), -12);
  EXPECT_EQ(RTFSETTEXTSTATEFONTSIZE(&s, 36), 36);
  EXPECT_EQ(RTFSETTEXTSTATEORIENTATION(&s, 2700), 2700);
  EXPECT_EQ(RTFGETTEXTSTATEOFFSET(&s), -12);
  EXPECT_EQ(RTFGETTEXTSTATEFONTSIZE(&s), 36);
  EXPECT_EQ(RTFGETTEXTSTATEORIENTATION(&s), 2700);
}

TEST_F(TextState, ColorAndFontGoIntoTheTablesAndAnswerTheirIndex) {
  StateWithTables t;
  EXPECT_EQ(RTFSETTEXTSTATECOLOR(&t.state, 0xFF), 0);
  EXPECT_EQ(RTFSETTEXTSTATECOLOR(&t.state, 0xFF00), -1) << "the table holds another colour";
  EXPECT_EQ(RTFGETTEXTSTATECOLOR(&t.state), 0xFF00u) << "the state keeps the colour anyway";
  EXPECT_EQ(t.colors.color, 0xFFu);

  // New names take the next free entry, 0 and then 1. The third call finds entry 0 again although
  // case and family differ, so the lookup goes by name alone and ignores case. The state still
  // keeps the spelling and family of the last call, as the checks below show.
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&t.state, 32, "Arial"), 0);
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&t.state, 16, "Times New Roman"), 1);
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&t.state, 0, "arial"), 0);
  EXPECT_EQ(RTFGETTEXTSTATEPITCHANDFAMILY(&t.state), 0);
  char face[32];
  RTFGETTEXTSTATEFACENAME(&t.state, face);
  EXPECT_STREQ(face, "arial");
  // Arial and Times New Roman hold two entries and these six names fill the other six of eight.
  // The ninth name gets -1, yet the state keeps it, as it does with a colour.
  for (const char* f : {"c", "d", "e", "f", "g", "h"}) RTFSETTEXTSTATEFONT(&t.state, 0, f);
  EXPECT_EQ(RTFSETTEXTSTATEFONT(&t.state, 0, "Ninth"), -1);
  RTFGETTEXTSTATEFACENAME(&t.state, face);
  EXPECT_STREQ(face, "Ninth");
}

TEST_F(TextState, ResettingClearsEveryFieldAndTheTablePointers) {
  StateWithTables t;
  RTFTextState parent;
  RTFSETTEXTSTATEFONT(&t.state, 32, "Arial");
  RTFSETTEXTSTATEBOLD(&t.state, 1);
  // Gives the reset a nonzero pointer to clear. The parent's own fields stay undefined, since the
  // test needs nothing but its address.
  t.state.parent = &parent;
  EXPECT_EQ(RTFRESETTEXTSTATE(&t.state), 0);
  RTFTextState zero;
  // The comparison below covers the whole struct, so the model is cleared by bytes, padding
  // included.
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&t.state, &zero, sizeof zero), 0);
}

TEST_F(TextState, APushedCopySharesTheTablesAndPopsBackToItsParent) {
  RTFTextState* root = RTFCREATETEXTSTATE();
  ASSERT_NE(root, nullptr);
  RTFTextState zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(root, &zero, sizeof zero), 0) << "a new state is all zero";
  RTFFontTable fonts;
  RTFSETTEXTSTATEFONTTABLE(root, &fonts);
  RTFSETTEXTSTATEFONTSIZE(root, 30);

  RTFTextState* copy = RTFPUSHTEXTSTATE(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent, root);
  EXPECT_EQ(copy->fontTable, &fonts);
  EXPECT_EQ(copy->fontSize, 30);
  // The copy has its own values, so a change inside a group does not reach the state that the pop
  // brings back.
  RTFSETTEXTSTATEFONTSIZE(copy, 40);
  EXPECT_EQ(root->fontSize, 30);
  // One block for the root and one for the copy; the font table is shared by pointer and adds
  // none.
  EXPECT_EQ(LiveBlocks(), 2u);

  // The pop frees the copy and answers the parent, so the copy's pointer must not be used
  // afterwards.
  EXPECT_EQ(RTFPOPTEXTSTATE(copy), root);
  EXPECT_EQ(LiveBlocks(), 1u);
  // The root survives this call and its block stays live, so it has to be released with
  // RTFDESTROYTEXTSTATE.
  EXPECT_EQ(RTFPOPTEXTSTATE(root), nullptr) << "a state without parent is not popped";
  EXPECT_EQ(LiveBlocks(), 1u);
  RTFDESTROYTEXTSTATE(root);
  EXPECT_EQ(LiveBlocks(), 0u);

  // A state the library did not make is left alone.
  RTFTextState onStack = zero;
  RTFDESTROYTEXTSTATE(&onStack);
  EXPECT_EQ(std::memcmp(&onStack, &zero, sizeof zero), 0);
}

}  // namespace
