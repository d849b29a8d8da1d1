// The table walk and the enumerations by type.
#include "../src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

// One call of the row callback. The defaulted comparison lets a test check a whole row at once.
struct Visit {
  WORD attr;
  WORD kind;
  DWORD flags;
  bool operator==(const Visit&) const = default;
};

// Collects the calls of a walk. Its address travels through the walk's user argument, so it has to
// outlive the walk.
struct Recorder {
  std::vector<Visit> visits;
  HGLOBAL handle;
  // The default 0 never stops a walk, because the count is at least 1 by the time it is compared.
  size_t stopAt = 0;  // 1-based call that answers nonzero
};

// The row is stored before the count is compared, so the call that ends the walk is among the
// visits. 0x4242 is easy to recognise when the walk hands it back as its own result.
WORD CALLBACK RecordRow(HGLOBAL h, WORD wAttr, WORD wKind, DWORD dwFlags, LONG_PTR user) {
  auto* r = reinterpret_cast<Recorder*>(user);
  r->handle = h;
  r->visits.push_back({wAttr, wKind, dwFlags});
  return r->visits.size() == r->stopAt ? 0x4242 : 0;
}

// Shaped like the graph's table around its frame lines: a selector row
// repeated five times with the row after it, between ordinary rows.
constexpr GPAttributeDescriptor kFramedTable[] = {
    {0x200, GPVK_TEXT, 0},
    {0x20A, GPVK_SHORT, GPDF_PERSISTENT | GPDF_SELECTOR | GPDF_GROUPSTART | 5},
    {0x20B, GPVK_SUBOBJECT, GPDF_PERSISTENT | GPDF_GROUPEND},
    {0x210, GPVK_COLOR, 0x01000000},
};

// The row count is written by hand and has to agree with the four rows of kFramedTable.
const GPTypeEntry kFramed = {
    .type = GPOT_GRAPH,
    .recordSize = sizeof(TestRecord),
    .table = kFramedTable,
    .tableRows = 4,
    .onPartFailure = GPDEL_FREE,
};

using Descriptors = LorvaTest;

TEST_F(Descriptors, GenericRowsComeFirstAsListed) {
  HGLOBAL leaf = Make(GPOT_LINE);
  Recorder r;
  EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(leaf, RecordRow, 0, LONG_PTR(&r)), 0);
  ASSERT_EQ(r.visits.size(), 18u) << "a type without a table: the generic rows only";
  EXPECT_EQ(r.handle, leaf);
  EXPECT_EQ(r.visits[0], (Visit{SOA_SHAPE, GPVK_LONG, GPDF_PERSISTENT}));
  EXPECT_EQ(r.visits[1], (Visit{SOA_EXTENT, GPVK_RECT, GPDF_PERSISTENT}));
  EXPECT_EQ(r.visits[2], (Visit{SOA_COLOR, GPVK_COLOR, GPDF_PERSISTENT}));
  EXPECT_EQ(r.visits[4], (Visit{0x0F, GPVK_POINT, 0}));
  EXPECT_EQ(r.visits[8], (Visit{SOA_AREA, GPVK_WIDE, 0}));
  EXPECT_EQ(r.visits[17], (Visit{SOA_USERDATA, GPVK_WIDE, 0}));
  int persistent = 0;
  for (const Visit& v : r.visits) persistent += (v.flags & GPDF_PERSISTENT) != 0;
  EXPECT_EQ(persistent, 3) << "shape, extent and colour are stored";
}

// Without the flag the group is reported as the two rows that are stored. With it the pair comes
// five times, which makes 18 + 1 + 10 + 1 = 30 calls.
TEST_F(Descriptors, RepeatedGroupsUnrollOnlyWhenAsked) {
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &kFramed);
  HGLOBAL graph = Make(GPOT_GRAPH);
  Recorder once;
  EXPECT_EQ(GPENUMGRAPHATTRIBUTESDIRECT(graph, RecordRow, 0, LONG_PTR(&once)), 0);
  ASSERT_EQ(once.visits.size(), 18u + 4u);
  EXPECT_EQ(once.visits[19].flags, GPDF_PERSISTENT | GPDF_SELECTOR | GPDF_GROUPSTART | 5)
      << "flags as stored";

  Recorder unrolled;
  EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(graph, RecordRow, GPENUM_REPEATGROUPS, LONG_PTR(&unrolled)),
            0);
  ASSERT_EQ(unrolled.visits.size(), 18u + 1u + 10u + 1u);
  EXPECT_EQ(unrolled.visits[18].attr, 0x200);
  // Row 0x200 is at index 18, so pair k has its selector at 18 + 2k - 1 and its line one further:
  // 19 and 20 for the first pair, 27 and 28 for the fifth.
  for (DWORD k = 1; k <= 5; ++k) {
    const Visit& selector = unrolled.visits[18 + 2 * k - 1];
    const Visit& line = unrolled.visits[18 + 2 * k];
    // In an unrolled selector row the low word holds the number of the pass, 1 to 5, instead of
    // the repeat count 5.
    EXPECT_EQ(selector, (Visit{0x20A, GPVK_SHORT, 0x00810000u | k}));
    EXPECT_EQ(line, (Visit{0x20B, GPVK_SUBOBJECT, GPDF_PERSISTENT | GPDF_GROUPEND}));
  }
  EXPECT_EQ(unrolled.visits.back(), (Visit{0x210, GPVK_COLOR, 0x01000000}));
}

TEST_F(Descriptors, NonzeroAnswerEndsTheWalk) {
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &kFramed);
  HGLOBAL graph = Make(GPOT_GRAPH);
  Recorder third;
  // The third call is still among the generic rows, so the walk must not go on to the type's own
  // table.
  third.stopAt = 3;
  EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(graph, RecordRow, 0, LONG_PTR(&third)), 0x4242);
  EXPECT_EQ(third.visits.size(), 3u);
  Recorder inGroup;
  // The 18 generic rows are followed by 0x200, the first selector and its line, so call 22 is the
  // selector of the second pass. The low word of its flags is therefore 2.
  inGroup.stopAt = 18 + 4;  // the second selector row
  EXPECT_EQ(GPENUMGRAPHATTRIBUTESDIRECT(graph, RecordRow, GPENUM_REPEATGROUPS, LONG_PTR(&inGroup)),
            0x4242);
  EXPECT_EQ(inGroup.visits.back().flags & 0xFFFF, 2u);
}

TEST_F(Descriptors, ExternalsAndInvalidHandlesEnumerateNothingAndBagsTheirMembers) {
  // The library's own bag, with its table.
  lorva::testing::RestoreTypeEntries();
  HGLOBAL bag = Make(GPOT_BAG);
  {
    Recorder r;
    EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(bag, RecordRow, 0, LONG_PTR(&r)), 0);
    ASSERT_EQ(r.visits.size(), 18u + 2u) << "the generic rows and the bag's";
    EXPECT_EQ(r.visits.back(), (Visit{SBA_MEMBERS, GPVK_CHILDLIST, GPDF_PERSISTENT}));
  }
  static const GPTypeEntry external = {.type = GPOT_EXTERNAL, .recordSize = sizeof(GPObjectHeader),
                                       .onPartFailure = GPDEL_FREE};
  lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &external);
  HGLOBAL ext = Make(GPOT_EXTERNAL);
  ASSERT_TRUE(ext);
  // An external object is valid and still has no rows, not even the generic ones. The null and the
  // unknown handle are answered the same way, with 0 and no call.
  for (HGLOBAL h : {ext, HGLOBAL(), HGLOBAL(WORD(0x7777))}) {
    Recorder r;
    EXPECT_EQ(GPENUMOBJECTATTRIBUTESDIRECT(h, RecordRow, 0, LONG_PTR(&r)), 0);
    EXPECT_TRUE(r.visits.empty());
  }
  // The per-type walks take any handle and only pass it on.
  Recorder r;
  // The function itself names the type, so the axis table is walked without looking at the handle,
  // which reaches the callback unchanged.
  GPENUMAXISATTRIBUTESDIRECT(HGLOBAL(WORD(0x7777)), RecordRow, 0, LONG_PTR(&r));
  EXPECT_EQ(r.visits.size(), 18u + 57u) << "the generic rows and the axis's";
  EXPECT_EQ(r.handle, HGLOBAL(WORD(0x7777)));
}

TEST_F(Descriptors, PageFormsWalkThePageAndItsCurrentGraph) {
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &kFramed);
  HGLOBAL page = MakePage();
  HGLOBAL graph = Make(GPOT_GRAPH, page);
  Recorder none;
  EXPECT_EQ(GPENUMGRAPHATTRIBUTES(page, RecordRow, 0, LONG_PTR(&none)), 0);
  EXPECT_TRUE(none.visits.empty()) << "no current graph";
  // Makes the graph the page's current one directly in the record. The temporary lock is released
  // at the end of the statement, before the walk begins.
  GPObjectLock(page).as<TestRecord>()->current[1] = GPWord(graph);
  Recorder current;
  GPENUMGRAPHATTRIBUTES(page, RecordRow, 0, LONG_PTR(&current));
  // The 18 generic rows and the 4 of kFramedTable. The callback gets the graph's handle, although
  // the page was passed in.
  EXPECT_EQ(current.visits.size(), 22u);
  EXPECT_EQ(current.handle, graph);
  Recorder pageRows;
  GPENUMPAGEATTRIBUTES(page, RecordRow, 0, LONG_PTR(&pageRows));
  EXPECT_EQ(pageRows.visits.size(), 18u);
  EXPECT_EQ(pageRows.handle, page);
  // The walks look into the page's record to find the graph, and no object may stay locked
  // afterwards.
  EXPECT_TRUE(AllUnlocked(made_));
}

}  // namespace
