// Tests of lines and solids: the library's own types in the registry beside
// the test page and owners, a private worksheet whose cells are built byte
// by byte, and an owner that records what it is told.
#ifndef LORVA_DRAWING_FIXTURE_H
#define LORVA_DRAWING_FIXTURE_H

#include <tabrin.h>

#include "lorva_fixture.h"

#include <functional>

struct OwnerCall;
std::vector<OwnerCall>& DrawingTestOwnerCalls();

struct OwnerCall {
  WORD attr;
  GPVALUE value;
  bool operator==(const OwnerCall&) const = default;
};

// A Set and what a Get of readBack then answers.
struct SetCase {
  WORD id;
  GPVALUE value;
  WORD readBack;
  GPVALUE expected;
};

class DrawingTest : public LorvaTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The worksheet, opened on first use.
  HDW Worksheet();
  // Cells of the attribute tag: kind in byte 14, two words in bytes 0..3.
  static DWCell AttributeCell(BYTE kind, WORD low, WORD high);
  static DWCell TextCell(const char* text);
  static DWCell NumberCell(double value);
  static DWCell BlankCell();
  void Put(WORD column, WORD row, const DWCell& cell);

  // An object of the graph slot whose Sets are recorded in ownerCalls.
  HGLOBAL MakeRecordingOwner(HGLOBAL page);
  static std::vector<OwnerCall>& ownerCalls();

  // What a drawing object reads back as (it must exist).
  static LOGPEN Pen(HPEN h);
  static LOGBRUSH Brush(HBRUSH h);
  // The rows an enumeration of the object visits.
  static int EnumeratedRows(HGLOBAL h);
  // Creation of the type on the page with the nth global allocation failing,
  // n = 1..upTo, without and with the template: check sees each result (0
  // when creation failed) and the live blocks before the attempt, and the
  // object is deleted after.
  void ForEachFailedCreation(WORD type, HGLOBAL templ, unsigned upTo,
                             const std::function<void(HGLOBAL, int before)>& check);

  HGLOBAL page_ = HGLOBAL();

 private:
  HDW hdw_ = 0;
  bool started_ = false;
};

#endif  // LORVA_DRAWING_FIXTURE_H
