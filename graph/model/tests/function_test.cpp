// Functions: defaults and table, creation with labels and line (and its
// failures), the edge cases of the function's ids, links that never loop,
// labels that restore unchanged, and evaluation.

#include <qz_real.h>
#include <w16/testing/memory_faults.h>

#include "../../render/src/testing_seams.h"
#include "../src/testing_seams.h"
#include "drawing_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs each test on a fresh function f_, with the library's text and function types registered
// beside those of the base fixture, because a function creates its own labels and line.
class FunctionTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    lorva::testing::SetTypeEntry(GPOT_TEXT, &kGPTextType);
    lorva::testing::SetTypeEntry(GPOT_FUNCTION, &kGPFunctionType);
    f_ = New();
  }
  HGLOBAL New(HGLOBAL templ = HGLOBAL()) {
    HGLOBAL h = GPCreateTypedObject(page_, GPOT_FUNCTION, templ, 0);
    made_.push_back(h);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(h);
    return h;
  }
  // A null handle means f_ here and in the other helpers, so tests of a null or foreign object
  // call the library directly.
  GPVALUE Get(WORD id, LPVOID p = nullptr, HGLOBAL h = HGLOBAL()) {
    return GPGetFunctionAttributeDirect(h ? h : f_, id, p);
  }
  GPVALUE Set(WORD id, GPVALUE v, HGLOBAL h = HGLOBAL()) {
    return GPSetFunctionAttributeDirect(h ? h : f_, id, v);
  }
  void SetReal(WORD id, long double v, HGLOBAL h = HGLOBAL()) {
    QZREAL r = QZRealFromLongDouble(v);
    Set(id, reinterpret_cast<GPVALUE>(&r), h);
  }
  // Coefficients c0.. of the function.
  void Coefficients(std::vector<long double> c, HGLOBAL h = HGLOBAL()) {
    // The order matters: 0xA07 sets which coefficients 0xA08 then reads, with the last index in
    // the high byte and the first in the low. Three values give order 2 and range 0x0200. The list
    // must not be empty, since size() - 1 would wrap.
    std::vector<QZREAL> reals;
    for (long double v : c) reals.push_back(QZRealFromLongDouble(v));
    Set(0xA02, GPVALUE(c.size() - 1), h);
    Set(0xA07, GPVALUE((c.size() - 1) << 8), h);
    Set(0xA08, reinterpret_cast<GPVALUE>(reals.data()), h);
  }
  // The buffer works both ways: x goes in and the function's value comes back in its place.
  QZREAL At(long double x, HGLOBAL h = HGLOBAL()) {
    QZREAL r = QZRealFromLongDouble(x);
    Get(0xA0F, &r, h);
    return r;
  }
  // Returns a copy, so the lock is gone when the caller looks at the fields.
  GPFunctionRecord Rec(HGLOBAL h = HGLOBAL()) {
    GPObjectLock rec(h ? h : f_);
    return *rec.as<GPFunctionRecord>();
  }
  HGLOBAL f_ = HGLOBAL();
};

TEST_F(FunctionTest, NewFunctionHasItsDefaultsItsPartsAndItsTable) {
  GPFunctionRecord r = Rec();
  EXPECT_EQ(r.functionFlags, 0x04);
  EXPECT_EQ(r.order, 0);
  EXPECT_EQ(r.segments, 20);
  EXPECT_EQ(QZRealToLongDouble(r.xFrom), -100);
  EXPECT_EQ(QZRealToLongDouble(r.xTo), 100);
  EXPECT_EQ(QZRealToLongDouble(r.inputParameter), 1);
  EXPECT_EQ(QZRealToLongDouble(r.outputParameter), 1);
  EXPECT_EQ(Header(f_).wShape, 0);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(r.labelA)), GPOT_TEXT);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(r.labelB)), GPOT_TEXT);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(r.line)), GPOT_LINE);
  // The record keeps its parts as 16-bit handles, and each part must name the function as its
  // owner.
  for (WORD part : {r.labelA, r.labelB, r.line}) EXPECT_EQ(Header(GPHandle(part)).hOwner, GPWord(f_));
  EXPECT_EQ(Get(0xA0D), r.line);
  EXPECT_EQ(EnumeratedRows(f_), kGPGenericTableRows + 20);
  EXPECT_EQ(GPCREATEOBJECT(page_, GPOT_FUNCTION) != HGLOBAL(), true);
  EXPECT_TRUE(AllUnlocked({f_}));
}

TEST_F(FunctionTest, OrdersRangesChainsAndLinks) {
  // The cases run in order on one function, so a later one may build on an earlier one. For 0xA07
  // a reversed pair is swapped, 0x0305 to 0x0503, a last index of 0x1E is cut to 0x15, and a first
  // index of 0x16 becomes 0. Order 25 is refused and reads back as 0.
  struct Case {
    WORD id;
    GPVALUE value;
    WORD readBack;
    GPVALUE expected;
  } cases[] = {
      {0xA02, 25, 0xA02, 0},          {0xA02, 20, 0xA02, 20},
      {0xA07, 0x0305, 0xA07, 0x0503}, {0xA07, 0x0503, 0xA07, 0x0503},
      {0xA07, 0x1E00, 0xA07, 0x1500}, {0xA07, 0x0016, 0xA07, 0x0000},
      {0xA0B, 0, 0xA0B, 1},           {0xA0B, 7, 0xA0B, 7},
      {0xA03, 0xFFFF1234, 0xA03, 0x1234},
      {0xA03, 0x00020003, 0xA03, 0x1334},  // step 2 becomes 3, the others stay
      {0xA04, 0x00050007, 0xA04, 0x0070},  // step 5 is step 1
      {0xA01, 0x1001, 0xA01, 0x1004},      {0xA01, 0x0006, 0xA01, 0x1000},
      {0xA0E, 0, 0xA0E, 0},
  };
  // In 0xA03 and 0xA04 a high word of 0xFFFF replaces the whole chain; otherwise it picks one
  // four-bit step, counted from the lowest. Step 2 of 0x1234 is the digit 2, so setting it to 3
  // gives 0x1334.
  for (const Case& c : cases) {
    Set(c.id, c.value);
    EXPECT_EQ(Get(c.readBack), c.expected) << std::hex << c.id << " " << c.value;
  }
  // The pointer argument is no address: its high half carries the step number 2.
  EXPECT_EQ(Get(0xA03, reinterpret_cast<LPVOID>(uintptr_t(2) << 16)), 0x00021334u)
      << "the step index comes back in the high half";

  // Links: never to itself, to a non-function, or round to itself.
  HGLOBAL g = New();
  HGLOBAL line = Make(GPOT_LINE, page_);
  Set(0xA0E, GPWord(f_));
  EXPECT_EQ(Get(0xA0E), 0u);
  Set(0xA0E, GPWord(line));
  EXPECT_EQ(Get(0xA0E), 0u);
  Set(0xA0E, GPWord(g));
  EXPECT_EQ(Get(0xA0E), GPWord(g));
  Set(0xA0E, GPWord(f_), g);
  EXPECT_EQ(Get(0xA0E, nullptr, g), 0u) << "g -> f -> g would loop";

  // Coefficients 0..21 stay inside the record; reals travel as ten bytes.
  std::vector<QZREAL> many(22);
  for (int i = 0; i < 22; ++i) many[i] = QZRealFromLongDouble(i);
  Set(0xA07, 0x1500);
  Set(0xA08, reinterpret_cast<GPVALUE>(many.data()));
  std::vector<QZREAL> back(22);
  // 22 coefficients of ten bytes make 220, the number of bytes the full range 0..21 needs.
  EXPECT_EQ(Get(0xA08, back.data()), 220u);
  EXPECT_EQ(QZRealToLongDouble(back[21]), 21);
  QZREAL odd;
  // Compared as raw bytes, since passing through a floating type could alter the pattern or hide a
  // change.
  std::memset(odd.bytes, 0xA5, sizeof odd.bytes);
  Set(0xA09, reinterpret_cast<GPVALUE>(&odd));
  QZREAL out = {};
  EXPECT_EQ(Get(0xA09, &out), 10u);
  EXPECT_EQ(std::memcmp(&out, &odd, sizeof odd), 0) << "any bit pattern survives";
  EXPECT_EQ(Get(0xA0A), 10u) << "null buffer";
  Set(0xA09, 0);
  Get(0xA09, &out);
  EXPECT_EQ(std::memcmp(&out, &odd, sizeof odd), 0) << "null changes nothing";
  EXPECT_TRUE(AllUnlocked({f_, g, line}));
}

TEST_F(FunctionTest, LabelsRestoreUnchanged) {
  EXPECT_EQ(Get(0xA12), 0u) << "empty label, null buffer";
  EXPECT_EQ(Get(0xA13), 1u);
  Set(0xA12, reinterpret_cast<GPVALUE>("a\\b{c}"));
  char text[512];
  // The C literal holds six characters, and the terminator makes 7.
  EXPECT_EQ(Get(0xA12), 7u) << "length + 1";
  Get(0xA12, text);
  EXPECT_STREQ(text, "a\\b{c}");
  // Store and restore: no escapes grow.
  Set(0xA12, reinterpret_cast<GPVALUE>(text));
  Get(0xA12, text);
  EXPECT_STREQ(text, "a\\b{c}");
  WORD label = Rec().labelA;
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(label), 0x503, nullptr), 250u);

  // A label deleted behind the function's back is made again, told to
  // notify the function.
  GPDELETEOBJECTDIRECT(GPHandle(label));
  Set(0xA13, reinterpret_cast<GPVALUE>("b"));
  Set(0xA12, reinterpret_cast<GPVALUE>("again"));
  WORD fresh = Rec().labelA;
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(fresh), 0x5A2, nullptr), GPWord(f_));
  EXPECT_EQ(Header(GPHandle(fresh)).hOwner, GPWord(f_));
  Get(0xA12, text);
  EXPECT_STREQ(text, "again");
  // This label was created inside the library and not through a test helper, so it is added to the
  // list by hand.
  made_.push_back(GPHandle(fresh));
}

TEST_F(FunctionTest, Evaluation) {
  // NaN marks an invalid result in the table and also serves as an invalid x in the last case.
  const long double kInvalid = std::nanl("");
  HGLOBAL other = New();
  // Order 2 at x = 2 gives 1 + 4 + 12 = 17. Chains run from the lowest digit: 0x801 on 16 takes
  // the root, 4, passes over the 0 and multiplies by the parameter 3 to get 12. In "linked y = x"
  // the linked function sees x itself, so 9 + 3 = 12. In "band" the output chain turns 4 into 2 *
  // -1.5 = -3 before the linked 1 + 2 * 1 = 3 is added, leaving 0.
  struct Case {
    const char* what;
    std::vector<long double> c;
    WORD flags, inChain, outChain;
    long double inParam, outParam;
    int link;  // 0 none, 1 the constant 10, 2 y = x, 3 y = 1 + 2x
    long double x, expected;
  } cases[] = {
      {"order 2", {1, 2, 3}, 0, 0, 0, 1, 1, 0, 2, 17},
      {"negated", {1, 2, 3}, 0x400, 0, 0, 1, 1, 0, 2, -17},
      {"order 0 ignores c1", {5}, 0, 0, 0, 1, 1, 0, 9, 5},
      {"abs", {0, 1}, 0, 0x2, 0, 1, 1, 0, -3, 3},
      {"cube", {0, 1}, 0, 0x7, 0, 1, 1, 0, -2, -8},
      {"unknown steps", {0, 1}, 0, 0xF9, 0, 1, 1, 0, 5, 5},
      {"square in", {1, 2}, 0, 0x6, 0, 1, 1, 0, 3, 19},
      {"sqrt then times", {0, 1}, 0, 0x801, 0, 3, 1, 0, 16, 12},
      {"output sqrt times", {0, 1}, 0, 0, 0x81, 1, 2, 0, 16, 8},
      {"negative sqrt", {0, 1}, 0, 0, 0x81, 1, 2, 0, -4, kInvalid},
      {"ln 0", {0, 1}, 0, 0, 0x3, 1, 1, 0, 0, kInvalid},
      {"log10", {0, 1}, 0, 0, 0x4, 1, 1, 0, 1000, 3},
      {"exp", {0}, 0, 0, 0x5, 1, 1, 0, 7, 1},
      {"plus linked", {0, 1}, 0, 0, 0, 1, 1, 1, 3, 13},
      {"minus linked", {0, 1}, 0x200, 0, 0, 1, 1, 1, 3, -7},
      {"negated minus linked", {0, 1}, 0x600, 0, 0, 1, 1, 1, 3, -13},
      {"linked y = x", {0, 1}, 0, 0x6, 0, 1, 1, 2, 3, 12},
      {"band", {4, 0, 0}, 0, 0, 0x81, 1, -1.5L, 3, 1, 0},
      {"order 20 at 1", std::vector<long double>(21, 1), 0, 0, 0, 1, 1, 0, 1, 21},
      {"order 20 at -1", std::vector<long double>(21, 1), 0, 0, 0, 1, 1, 0, -1, 1},
      {"invalid x", {0, 1}, 0, 0, 0, 1, 1, 0, kInvalid, kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Coefficients(c.c);
    Set(0xA01, c.flags);
    // The high word 0xFFFF replaces the chain as a whole, so no step of the previous case is left
    // behind.
    Set(0xA03, 0xFFFF0000 | c.inChain);
    Set(0xA04, 0xFFFF0000 | c.outChain);
    SetReal(0xA05, c.inParam);
    SetReal(0xA06, c.outParam);
    if (c.link == 1) Coefficients({10}, other);
    if (c.link == 2) Coefficients({0, 1}, other);
    if (c.link == 3) Coefficients({1, 2}, other);
    // A zero removes the link of the previous case.
    Set(0xA0E, c.link ? GPWord(other) : 0);
    QZREAL y = At(c.x);
    // NaN compares unequal to everything, so an invalid result is recognised by its indefinite
    // pattern instead.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(QZIsRealIndefinite(y));
    } else {
      long double v = QZRealToLongDouble(y);
      EXPECT_NEAR(double(v), double(c.expected), 1e-15) << double(v);
    }
  }
  // 33 links are too many; 32 are not.
  Set(0xA0E, 0);
  Set(0xA03, 0xFFFF0000);
  Set(0xA04, 0xFFFF0000);
  Set(0xA01, 0x0004);
  // The chain has 34 functions, each the constant 1. From f_ there are 33 links and the result is
  // indefinite; from chain[1] there are 32, and 33 functions add up to 33.
  std::vector<HGLOBAL> chain = {f_};
  for (int i = 0; i < 33; ++i) chain.push_back(New());
  for (HGLOBAL h : chain) Coefficients({1}, h);
  for (size_t i = 0; i + 1 < chain.size(); ++i) Set(0xA0E, GPWord(chain[i + 1]), chain[i]);
  EXPECT_TRUE(QZIsRealIndefinite(At(1)));
  EXPECT_EQ(QZRealToLongDouble(At(1, chain[1])), 33) << "32 links";
  EXPECT_TRUE(AllUnlocked(chain));
}

TEST_F(FunctionTest, SetsReachTheLineAndWrongTypesAnswer8D02) {
  WORD line = Rec().line;
  // The colour is set on the function but read back from its line, which shows that the set was
  // passed on.
  Set(SOA_COLOR, 0x000000FF);
  EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(GPHandle(line), 0x606, nullptr), 0x000000FFu);
  Set(0x607, 3);
  EXPECT_EQ(Get(0x607), GPGETOBJECTATTRIBUTEDIRECT(GPHandle(line), 0x607, nullptr));
  // Flags are cleared before each group of sets, so the check sees just what those sets raised.
  GPObjectLock(f_)->wFlags = 0;
  Set(0xA07, 0x0100);
  EXPECT_EQ(Header(f_).wFlags & GPF_DIRTY, GPF_NEEDSVALIDATION) << "no redraw";
  GPObjectLock(f_)->wFlags = 0;
  Set(0x5A3, 1);
  Set(SOA_ADDCHILD, 1);
  EXPECT_EQ(Header(f_).wFlags & GPF_DIRTY, 0);

  // Two sets and one get on a wrong object raise one box each. The set is refused and the get
  // answers 0.
  size_t boxesBefore = boxes().size();
  EXPECT_EQ(GPSetFunctionAttributeDirect(HGLOBAL(), 0xA02, 1), GPERR_BADTYPE);
  EXPECT_EQ(GPSetFunctionAttributeDirect(GPHandle(line), 0xA02, 1), GPERR_BADTYPE);
  EXPECT_EQ(GPGetFunctionAttributeDirect(GPHandle(line), 0xA02, nullptr), 0u);
  EXPECT_EQ(boxes().size(), boxesBefore + 3);
  EXPECT_EQ(Header(GPHandle(line)).type, GPOT_LINE);
}

// A copy must have parts of its own, so deleting it takes away four blocks and leaves the
// template's line and label in use.
TEST_F(FunctionTest, CopiesDeletionAndMemoryFailures) {
  Coefficients({1, 2, 3});
  Set(0xA12, reinterpret_cast<GPVALUE>("curve"));
  HGLOBAL copy = New(f_);
  GPFunctionRecord a = Rec(), b = Rec(copy);
  EXPECT_NE(a.labelA, b.labelA);
  EXPECT_NE(a.line, b.line);
  EXPECT_EQ(Header(GPHandle(b.line)).hOwner, GPWord(copy));
  char text[512];
  Get(0xA12, text, copy);
  EXPECT_STREQ(text, "curve");
  EXPECT_EQ(QZRealToLongDouble(At(2, copy)), 17);

  int before = LiveGlobalBlocks();
  EXPECT_EQ(GPDELETEOBJECTDIRECT(copy), 0u);
  EXPECT_EQ(LiveGlobalBlocks(), before - 4) << "the function, its line and its labels";
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(a.line)), GPOT_LINE) << "the template keeps its parts";

  // Up to twelve allocations are failed in turn, without and with the template. A null result is
  // fine, but a function that is returned must have both labels and its line.
  ForEachFailedCreation(GPOT_FUNCTION, f_, 12, [&](HGLOBAL h, int) {
    if (!h) return;
    GPFunctionRecord r = Rec(h);
    EXPECT_TRUE(r.labelA && r.labelB && r.line) << "made whole or not at all";
  });
  // The template is read again to show that failed copies neither replaced nor deleted its label.
  GPFunctionRecord after = Rec();
  EXPECT_EQ(after.labelA, a.labelA);
  EXPECT_EQ(GPGETOBJECTTYPE(GPHandle(a.labelA)), GPOT_TEXT);
  EXPECT_TRUE(AllUnlocked({f_}));
}

}  // namespace
