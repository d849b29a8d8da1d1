/*
 * Supplies the shared ground for tests of drawable objects: library type entries, a page,
 * worksheet cells, and probes for GDI objects and allocation failures. SetUp empties the recorded
 * owner calls, which live in one static vector because the set callback is a plain function with
 * no fixture to reach. The worksheet opens on first use, and TearDown closes only what was opened
 * before handing over to the base fixture.
 */
#include "drawing_fixture.h"

#include <qz_real.h>
#include <w16/testing/memory_faults.h>

#include "../src/testing_seams.h"

namespace {

// Owner and page sets answer FALSE and stay out of the log; other sets are logged and answered
// with zeros.
BOOL RecordingSet(LPGPOBJECT, WORD wAttr, GPVALUE value, GPVALUE FAR* result, WORD FAR* request) {
  if (wAttr == SOA_OWNER || wAttr == SOA_PAGE) return FALSE;
  DrawingTestOwnerCalls().push_back({wAttr, value});
  *result = 0;
  *request = 0;
  return TRUE;
}

const GPTypeEntry kRecordingOwner = {
    .type = GPOT_GRAPH,
    .recordSize = sizeof(TestRecord),
    .ownSet = RecordingSet,
};

}  // namespace

std::vector<OwnerCall>& DrawingTestOwnerCalls() {
  static std::vector<OwnerCall> calls;
  return calls;
}

std::vector<OwnerCall>& DrawingTest::ownerCalls() { return DrawingTestOwnerCalls(); }

void DrawingTest::SetUp() {
  LorvaTest::SetUp();
  lorva::testing::SetTypeEntry(GPOT_LINE, &kGPLineType);
  lorva::testing::SetTypeEntry(GPOT_SYMBOL, &kGPSymbolType);
  lorva::testing::SetTypeEntry(GPOT_SOLID, &kGPSolidType);
  ownerCalls().clear();
  page_ = MakePage();
}

void DrawingTest::TearDown() {
  if (hdw_) DWCLOSEWORKSHEET(hdw_, 0);
  if (started_) SHUTDOWNDATAWS(HINSTANCE());
  LorvaTest::TearDown();
}

HDW DrawingTest::Worksheet() {
  if (!hdw_) {
    started_ = INITDATAWS(HINSTANCE());
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
  }
  return hdw_;
}

// Low byte goes first: low 0x1234 gives bytes 0x34, 0x12.
DWCell DrawingTest::AttributeCell(BYTE kind, WORD low, WORD high) {
  DWCell cell;
  cell.value[0] = LOBYTE(low);
  cell.value[1] = HIBYTE(low);
  cell.value[2] = LOBYTE(high);
  cell.value[3] = HIBYTE(high);
  cell.value[14] = kind;
  cell.tag = 21;
  return cell;
}

DWCell DrawingTest::TextCell(const char* text) {
  DWCell cell;
  DWBUILDTEXT(&cell, text);
  return cell;
}

DWCell DrawingTest::NumberCell(double value) {
  DWCell cell;
  QZREAL real = QZRealFromLongDouble(value);
  DWBUILDNUMERIC(&cell, &real);
  return cell;
}

DWCell DrawingTest::BlankCell() {
  DWCell cell;
  DWBUILDBLANK(&cell);
  return cell;
}

void DrawingTest::Put(WORD column, WORD row, const DWCell& cell) {
  // As a short, a result with its top bit set is negative and fails.
  ASSERT_GE(short(DWPUTN(Worksheet(), &cell, column, row, 1)), 0);
}

HGLOBAL DrawingTest::MakeRecordingOwner(HGLOBAL page) {
  lorva::testing::SetTypeEntry(GPOT_GRAPH, &kRecordingOwner);
  HGLOBAL h = GPCreateRecord(&kRecordingOwner, page, HGLOBAL());
  made_.push_back(h);
  return h;
}

LOGPEN DrawingTest::Pen(HPEN h) {
  LOGPEN lp = {};
  EXPECT_EQ(GetObject(h, sizeof lp, &lp), int(sizeof lp));
  return lp;
}

LOGBRUSH DrawingTest::Brush(HBRUSH h) {
  LOGBRUSH lb = {};
  EXPECT_EQ(GetObject(h, sizeof lb, &lb), int(sizeof lb));
  return lb;
}

// The callback has no captures, so the counter's address travels as its last argument.
int DrawingTest::EnumeratedRows(HGLOBAL h) {
  int rows = 0;
  GPENUMOBJECTATTRIBUTESDIRECT(
      h, [](HGLOBAL, WORD, WORD, DWORD, LONG_PTR n) -> WORD { return ++*reinterpret_cast<int*>(n), 0; },
      0, LONG_PTR(&rows));
  return rows;
}

void DrawingTest::ForEachFailedCreation(WORD type, HGLOBAL templ, unsigned upTo,
                                        const std::function<void(HGLOBAL, int)>& check) {
  for (HGLOBAL from : {HGLOBAL(), templ}) {
    for (unsigned n = 1; n <= upTo; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << (from ? " of a copy" : ""));
      // Counted before the fault is armed. The fault is cleared before check runs, so check may
      // allocate, but it must free what it takes or the final count differs.
      int before = LiveGlobalBlocks();
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::Global);
      HGLOBAL h = GPCreateTypedObject(page_, type, from, 0);
      faults.Clear();
      check(h, before);
      if (h) GPDELETEOBJECTDIRECT(h);
      EXPECT_EQ(LiveGlobalBlocks(), before);
    }
  }
}
