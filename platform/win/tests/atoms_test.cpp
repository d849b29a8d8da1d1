/*
 * Tests the local and global atom calls: string atoms with their use counts, integer atoms, name
 * limits, truncation and exhaustion. Tests share the process's tables, so each deletes the string
 * atoms it adds. The checks lean on DeleteAtom returning 0 on success and the atom itself on
 * failure.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Also checks that the returned length matches the text left in the buffer. The "garbage" start
// makes a call that returns 0 without writing an empty string fail that check. The size must stay
// within the buffer's 300 bytes.
std::string NameOf(ATOM a, bool global = false, int size = 256) {
  char buf[300] = "garbage";
  UINT n = global ? GlobalGetAtomName(a, buf, size) : GetAtomName(a, buf, size);
  EXPECT_EQ(n, std::string(buf).size());
  return buf;
}

TEST(Atoms, StringAtomsIgnoreCaseKeepTheFirstSpellingAndCountUses) {
  ATOM a = AddAtom("QZDWUpdateMsg");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(AddAtom("qzdwupdatemsg"), a);
  EXPECT_EQ(FindAtom("QZDWUPDATEMSG"), a);
  EXPECT_EQ(NameOf(a), "QZDWUpdateMsg");
  EXPECT_EQ(DeleteAtom(a), 0) << "one use left";
  EXPECT_EQ(FindAtom("QZDWUpdateMsg"), a);
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtom("QZDWUpdateMsg"), 0) << "gone with its last use";
  EXPECT_EQ(DeleteAtom(a), a) << "deleting an unknown atom fails";
  EXPECT_EQ(NameOf(a), "");
}

TEST(Atoms, CaseFoldingCoversAccentedLetters) {
  ATOM a = AddAtom("\xC9t\xE9");  // Windows-1252 E-acute, t, e-acute
  EXPECT_EQ(FindAtom("\xE9T\xC9"), a);
  // Folding changes case but keeps accents, so the plain letters are a different name.
  EXPECT_NE(FindAtom("ete"), a);
  DeleteAtom(a);
}

TEST(Atoms, IntegerAtomsAreTheirOwnValue) {
  struct Case {
    LPCSTR name;
    ATOM atom;
  };
  const Case cases[] = {
      {"#1", 1},
      {"#123", 123},
      {"#0049", 49},
      {"#49151", 0xBFFF},
      {"#49152", 0},
      {"#0", 0},
      {"#99999999999", 0},
      {MAKEINTATOM(7), 7},
      {MAKEINTATOM(0xBFFF), 0xBFFF},
      {MAKEINTATOM(0xC000), 0},
      {MAKEINTATOM(0), 0},
  };
  // 49151 is 0xBFFF, the last integer atom; 49152 is 0xC000, where string atoms begin, so it
  // yields 0. Leading zeros are dropped: "#0049" gives 49.
  for (const Case& c : cases) {
    // A MAKEINTATOM name is a number held in a pointer, so it must not be read as text for the
    // trace.
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.name) < 0x10000 ? "MAKEINTATOM" : c.name);
    EXPECT_EQ(AddAtom(c.name), c.atom);
    EXPECT_EQ(FindAtom(c.name), c.atom) << "integer atoms need no adding";
    EXPECT_EQ(GlobalAddAtom(c.name), c.atom);
  }
  EXPECT_EQ(NameOf(123), "#123");
  EXPECT_EQ(DeleteAtom(123), 0);
  EXPECT_EQ(FindAtom("#123"), 123) << "an integer atom cannot be deleted away";
}

TEST(Atoms, HashWithoutDigitsIsAStringAtom) {
  for (LPCSTR name : {"#", "#12a", "# 12", "#-1"}) {
    SCOPED_TRACE(name);
    ATOM a = AddAtom(name);
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(NameOf(a), name);
    DeleteAtom(a);
  }
}

TEST(Atoms, NamesAreOneTo255Characters) {
  std::string longest(255, 'x');
  ATOM a = AddAtom(longest.c_str());
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(NameOf(a), longest);
  std::string tooLong(256, 'x');
  EXPECT_EQ(AddAtom(tooLong.c_str()), 0);
  EXPECT_EQ(FindAtom(tooLong.c_str()), 0);
  EXPECT_EQ(AddAtom(""), 0);
  EXPECT_EQ(AddAtom(nullptr), 0);
  DeleteAtom(a);
}

TEST(Atoms, GetAtomNameCutsToTheBuffer) {
  ATOM a = AddAtom("Clipboard");
  // The size counts the terminator: 5 leaves room for four characters, and 1 for none.
  EXPECT_EQ(NameOf(a, false, 5), "Clip");
  EXPECT_EQ(NameOf(a, false, 1), "");
  EXPECT_EQ(NameOf(12345, false, 4), "#12");
  char buf[4] = "abc";
  EXPECT_EQ(GetAtomName(a, buf, 0), 0u);
  EXPECT_STREQ(buf, "abc") << "a zero size writes nothing";
  EXPECT_EQ(GetAtomName(a, nullptr, 10), 0u);
  EXPECT_EQ(NameOf(0), "");
  DeleteAtom(a);
}

TEST(Atoms, LocalAndGlobalTablesAreSeparate) {
  ATOM g = GlobalAddAtom("Quorel Page Internal Format");
  ASSERT_GE(g, 0xC000);
  EXPECT_EQ(FindAtom("Quorel Page Internal Format"), 0);
  EXPECT_EQ(GlobalFindAtom("quorel page internal format"), g);
  EXPECT_EQ(NameOf(g, true), "Quorel Page Internal Format");
  EXPECT_EQ(GlobalDeleteAtom(g), 0);
  EXPECT_EQ(GlobalFindAtom("Quorel Page Internal Format"), 0);
  EXPECT_EQ(GlobalDeleteAtom(g), g);
}

TEST(Atoms, StringAtomsRunOutAt0xFFFF) {
  // The global table is the process's: other tests of the program may hold
  // atoms already, so this fills what is left and gives it all back.
  std::vector<ATOM> added;
  // Each name is new, so each pass takes another value until the add returns 0.
  for (int i = 0;; ++i) {
    std::string name = "run-out " + std::to_string(i);
    ATOM a = GlobalAddAtom(name.c_str());
    if (!a) break;
    added.push_back(a);
  }
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(*std::max_element(added.begin(), added.end()), 0xFFFF);
  char buf[8];
  int inUse = 0;
  // The counter is wider than an ATOM because a 16-bit one would wrap from 0xFFFF to 0 and never
  // end the loop. Names cut to the small buffer still count, as only a nonzero length matters.
  for (UINT v = 0xC000; v <= 0xFFFF; ++v) inUse += GlobalGetAtomName(ATOM(v), buf, sizeof buf) > 0;
  EXPECT_EQ(inUse, 0x4000) << "every value from 0xC000 to 0xFFFF is taken";
  EXPECT_EQ(GlobalAddAtom("#5"), 5) << "integer atoms still work";
  ATOM freed = added.back();
  added.pop_back();
  EXPECT_EQ(GlobalDeleteAtom(freed), 0);
  // The table was full, so the value just freed is the only one this add can receive.
  ATOM fresh = GlobalAddAtom("fresh");
  EXPECT_EQ(fresh, freed) << "a freed value is issued again";
  if (fresh) added.push_back(fresh);
  for (ATOM a : added) GlobalDeleteAtom(a);
}

}  // namespace
