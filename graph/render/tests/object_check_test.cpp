// The consistency check that ends every validation: its findings as debug
// lines against the owner table, the extent put in order, and nothing done
// for an object that is not marked.
#include <gp_render.h>
#include <qz_testing.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>

#include "../../model/tests/lorva_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ObjectCheck : public LorvaTest {
 protected:
  void SetUp() override {
    LorvaTest::SetUp();
    w16::testing::WriteIni("QUOREL.INI", w16::testing::CrLf({"[Development]", "AUXprintf=1",
                                                             "AUXprintf.AUX=1"}));
    qz::testing::ResetModuleState();
    page_ = MakePage();
    owners_[GPOT_PAGE] = page_;
    owners_[GPOT_GRAPH] = Make(GPOT_GRAPH, page_);
    owners_[GPOT_PLOT] = Make(GPOT_PLOT, page_);
    owners_[GPOT_TEXT] = Make(GPOT_TEXT, page_);
    owners_[GPOT_BAG] = Make(GPOT_BAG, page_);
  }
  // A marked record of the type owned by an object of ownerType (0: none,
  // 0xFFFF: a handle that names no object).
  GPObjectHeader Record(WORD type, WORD ownerType) {
    GPObjectHeader h{};
    h.type = type;
    h.hEgo = 0x77;
    h.wFlags = GPF_NEEDSVALIDATION;
    h.rcExtent = {10, 20, 30, 40};
    h.hPage = GPWord(page_);
    h.hOwner = ownerType == 0xFFFF ? 0xFFF0 : ownerType ? GPWord(owners_[ownerType]) : 0;
    return h;
  }
  std::vector<std::string> Check(GPObjectHeader& h) {
    w16::testing::DebugCapture debug;
    EXPECT_EQ(GPCheckObject(&h), 0);
    EXPECT_EQ(h.wFlags & GPF_NEEDSVALIDATION, 0);
    return debug.lines();
  }
  HGLOBAL page_{};
  HGLOBAL owners_[16] = {};
};

TEST_F(ObjectCheck, OwnersFollowTheTable) {
  const char* wrong = "Object is not owned by the correct type.";
  const struct {
    WORD type, owner;
    const char* line;  // the first line, or null for none
  } cases[] = {
      {GPOT_PAGE, GPOT_PAGE, nullptr},       {GPOT_GRAPH, GPOT_PAGE, nullptr},
      {GPOT_GRAPH, GPOT_GRAPH, wrong},       {GPOT_PLOT, GPOT_GRAPH, nullptr},
      {GPOT_AXIS, GPOT_PLOT, wrong},         {GPOT_TEXT, GPOT_PLOT, nullptr},
      {GPOT_LINE, GPOT_TEXT, nullptr},       {GPOT_SOLID, GPOT_BAG, nullptr},
      {GPOT_EXTERNAL, GPOT_PAGE, nullptr},   {GPOT_SYMBOL, GPOT_PLOT, nullptr},
      {GPOT_SYMBOL, GPOT_GRAPH, wrong},      {GPOT_TUPLE, GPOT_PLOT, nullptr},
      {GPOT_TUPLE, GPOT_PAGE, wrong},        {GPOT_FUNCTION, GPOT_PLOT, nullptr},
      {GPOT_FUNCTION, GPOT_GRAPH, wrong},    {GPOT_BAG, GPOT_BAG, nullptr},
      {GPOT_BAG, GPOT_PAGE, nullptr},        {GPOT_BAG, GPOT_PLOT, wrong},
      {GPOT_SYMBOL, 0xFFFF, nullptr},  // an owner that is no object passes
      {GPOT_SYMBOL, 0, "Object doesn't know it's owner"},
      {0, GPOT_PAGE, "Object doesn't have valid type"},
      {13, GPOT_PAGE, "Object doesn't have valid type"},
  };
  for (const auto& c : cases) {
    GPObjectHeader h = Record(c.type, c.owner);
    std::vector<std::string> lines = Check(h);
    if (!c.line) {
      EXPECT_TRUE(lines.empty()) << c.type << "/" << c.owner << ": " << lines[0];
      continue;
    }
    // An object without a valid type has no allowed owner either.
    const size_t findings = c.type == 0 || c.type > GPOT_LAST ? 2 : 1;
    ASSERT_EQ(lines.size(), findings + 2) << c.type << "/" << c.owner;
    EXPECT_EQ(lines[0], c.line) << c.type << "/" << c.owner;
    if (findings == 2) {
      EXPECT_EQ(lines[1], wrong);
    }
  }
}

TEST_F(ObjectCheck, FindingsComeWithTheDetailsAndTheExtentIsOrdered) {
  GPObjectHeader h = Record(GPOT_SYMBOL, GPOT_GRAPH);
  h.rcExtent = {30, 20, 10, 40};  // right of left, bottom above top
  std::vector<std::string> lines = Check(h);
  ASSERT_EQ(lines.size(), 3u);
  char details[160];
  std::snprintf(details, sizeof details,
                "details: lpObj %08lx hEgo 0077 type 7(Symbol) hPage %04x hOwner %04x(2:Graph)",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&h) & 0xFFFFFFFFu),
                unsigned(GPWord(page_)), unsigned(h.hOwner));
  EXPECT_EQ(lines[1], details);
  EXPECT_EQ(lines[2], "     (10,40)-(30,20)");
  EXPECT_EQ(h.rcExtent.left, 10);
  EXPECT_EQ(h.rcExtent.top, 40);

  // Every finding in order: type, handle, empty extent, page, owner.
  GPObjectHeader bad{};
  bad.type = 14;
  bad.wFlags = GPF_NEEDSVALIDATION;
  lines = Check(bad);
  const std::vector<std::string> want = {
      "Object doesn't have valid type", "Object doesn't have hEgo set", "Object has empty extent.",
      "Object doesn't know page owner", "Object doesn't know it's owner"};
  ASSERT_EQ(lines.size(), want.size() + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), want);
  EXPECT_EQ(lines[5].find("details: lpObj "), 0u);
  EXPECT_NE(lines[5].find("hOwner 0000(0:?)"), std::string::npos) << lines[5];

  // A text's extent may be empty; an unmarked object is left alone.
  GPObjectHeader text = Record(GPOT_TEXT, GPOT_PAGE);
  text.rcExtent = {5, 5, 5, 5};
  EXPECT_TRUE(Check(text).empty());
  GPObjectHeader clean = Record(GPOT_LINE, 0);
  clean.wFlags = 0;
  clean.rcExtent = {30, 20, 10, 40};
  w16::testing::DebugCapture debug;
  EXPECT_EQ(GPCheckObject(&clean), 1);
  EXPECT_EQ(clean.rcExtent.left, 30);
  EXPECT_TRUE(debug.text().empty());
}

}  // namespace
