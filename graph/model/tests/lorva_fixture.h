// The object model's tests: small test types installed through the type
// registry, the boxes the library asks for, and checks on locks and blocks.
#ifndef LORVA_FIXTURE_H
#define LORVA_FIXTURE_H

#include <gp_model.h>
#include <gp_render.h>
#include <qz_testing.h>
#include <w16/testing.h>

#include "test_types.h"

#include <string>
#include <vector>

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
// A point-list block.
HGLOBAL PointBlock(const std::vector<POINT16>& points);
std::vector<POINT16> PointsOf(HGLOBAL h);

#endif  // LORVA_FIXTURE_H
