// The object model's tests: small test types installed through the type
// registry, the boxes the library asks for, and checks on locks and blocks.
#ifndef LORVA_FIXTURE_H
#define LORVA_FIXTURE_H

#include <gp_model.h>
#include <gp_render.h>
#include <qz_testing.h>
#include <w16/testing.h>

#include <string>
#include <vector>

// The record of every test type beyond the header-only ones.
struct TestRecord {
  GPObjectHeader header;
  HLOCAL children;
  WORD current[4];  // object, graph, plot, axis: what the relation hooks answer
  WORD failDelete;  // nonzero: the type's parts deletion fails with it
};

// What an owner was told through SOA_ADDCHILD, SOA_REMOVECHILD and
// SBA_APPEND.
struct OwnerNote {
  WORD owner;
  WORD attr;
  WORD child;
  bool operator==(const OwnerNote&) const = default;
};

// Every note since the test began.
std::vector<OwnerNote>& LorvaTestNotes();

namespace testtypes {
// Page-like (type 1): a child list, current object and current graph.
extern const GPTypeEntry kPage;
// Graph-like (type 2): a child list and a current plot; checked and kept
// marked on a failing deletion.
extern const GPTypeEntry kGraph;
// Plot-like (type 3): the axis of its current dimension.
extern const GPTypeEntry kPlot;
// Header-only (type 6), freed on deletion.
extern const GPTypeEntry kLeaf;
// Header-only (type 8) whose hit extent is its extent grown by 100.
extern const GPTypeEntry kWideHit;
// Failing its parts deletion on demand (type 7), then left untouched.
extern const GPTypeEntry kFailing;
// List owner (type 12): copies and deletes its members, freed in any case
// with the first failure returned.
extern const GPTypeEntry kOwner;
}  // namespace testtypes

class LorvaTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new object of a test type; a page is its own page and owner.
  HGLOBAL MakePage();
  HGLOBAL Make(WORD type, HGLOBAL page = HGLOBAL());
  // Links child into owner's child list and makes owner its owner.
  void Adopt(HGLOBAL owner, HGLOBAL child);

  TestRecord Record(HGLOBAL h) const;
  GPObjectHeader Header(HGLOBAL h) const;
  void SetExtent(HGLOBAL h, RECT16 r);
  RECT16 Extent(HGLOBAL h) const;
  void SetField(HGLOBAL h, void (*edit)(TestRecord&));
  std::vector<WORD> Children(HGLOBAL owner) const;

  const std::vector<qz::testing::BoxCall>& boxes() const { return qz::testing::BoxCalls(); }
  static std::vector<OwnerNote>& ownerNotes();

  // Every handle made by Make and MakePage.
  std::vector<HGLOBAL> made_;
};

// Lock counts of the handles that still name blocks.
::testing::AssertionResult AllUnlocked(const std::vector<HGLOBAL>& handles);
int LiveGlobalBlocks();
// Local blocks of a nonzero size (list nodes are never empty).
int LiveLocalBlocks();
// A point-list block.
HGLOBAL PointBlock(const std::vector<POINT16>& points);
std::vector<POINT16> PointsOf(HGLOBAL h);

#endif  // LORVA_FIXTURE_H
