// The validation tests' page: a graph with a plot, its X and Y axes and
// one tuple over a TABRIN worksheet, with helpers to edit and validate.
#ifndef LORVA_VALIDATION_FIXTURE_H
#define LORVA_VALIDATION_FIXTURE_H

#include <gp_regression.h>
#include <gp_render.h>
#include <qz_real.h>
#include <tabrin.h>

#include "../../model/tests/graph_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

[[maybe_unused]] long double L(const QZREAL& r) { return QZRealToLongDouble(r); }
// Parses at run time as long double, so a wanted value can be given as text with more digits than
// a double literal keeps.
[[maybe_unused]] long double S(const char* text) { return std::strtold(text, nullptr); }

// The tolerance is relative, except that a wanted 0 takes rel as an absolute bound: want 200 with
// rel 1e-6 allows 2e-4. A NaN result fails, since no comparison with NaN holds.
[[maybe_unused]] void ExpectNear(long double got, long double want, long double rel, const char* what) {
  long double tol = want == 0 ? rel : std::fabs(want) * rel;
  EXPECT_LE(std::fabs(got - want), tol) << what << ": got " << double(got) << ", want " << double(want);
}

class TupleValidation : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // Remembered so that TearDown shuts the worksheet library down only after a start that worked.
    // A failed ASSERT leaves SetUp early, but TearDown still runs.
    started_ = INITDATAWS(HINSTANCE());
    hdw_ = DWOPENWORKSHEET(nullptr, 0, DWOPENFLAGS(DWF_EXCLUSIVE | DWF_MUSTBENEW, 0));
    ASSERT_TRUE(hdw_);
    graph_ = NewGraph();
    plot_ = NewPlot();
    ASSERT_EQ(Set(graph_, 0x202, GPWord(plot_)), 0);
    // d counts from 1 and axes_ from 0, so the axis given for d = 1 is axes_[0].
    for (WORD d = 1; d <= 2; ++d) {
      HGLOBAL axis = NewAxis();
      Set(graph_, 0x20E, GPWord(axis));
      Set(plot_, 0x308, d);
      Set(plot_, 0x309, GPWord(axis));
      axes_[d - 1] = axis;
    }
    // The tuple is not created here: the plot already has one and returns its handle as a number.
    tuple_ = GPHandle(WORD(Get(plot_, 0x341)));
    ASSERT_TRUE(tuple_);
    Set(tuple_, 0x3A7, hdw_);
  }
  void TearDown() override {
    // Undone in reverse order: the worksheet closes while its library is still running, and the
    // page goes last.
    if (hdw_) DWCLOSEWORKSHEET(hdw_, 0);
    if (started_) SHUTDOWNDATAWS(HINSTANCE());
    GraphTest::TearDown();
  }
  // The column is set to size 0 before the values go in from row 0. Rows are WORDs, so values may
  // hold at most 65536 items before the row number wraps.
  void Column(WORD column, const std::vector<long double>& values) {
    DWSETCOLUMNSIZEABSOLUTE(hdw_, column, 0);
    for (size_t i = 0; i < values.size(); ++i) {
      DWCell c;
      QZREAL v = QZRealFromLongDouble(values[i]);
      DWBUILDNUMERIC(&c, &v);
      DWPUTN(hdw_, &c, column, WORD(i), 1);
    }
  }
  // Edits the tuple's record, then marks it and validates it.
  WORD Validate(const std::function<void(GPTupleRecord&)>& edit = nullptr) {
    GPObjectLock rec(tuple_);
    auto* t = rec.as<GPTupleRecord>();
    if (edit) edit(*t);
    // Set after the edit, so the tuple is marked whatever the edit did, and also when there is no
    // edit.
    rec->wFlags |= GPF_NEEDSVALIDATION;
    return GPValidateTuple(rec.get());
  }
  // A byte copy taken under the lock: later edits do not show in it, but its handles still name
  // the live objects.
  GPTupleRecord Tuple() {
    GPTupleRecord out;
    GPObjectLock rec(tuple_);
    std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
    return out;
  }
  // Coordinate c of set 0 reads column `column` from row 0 to its end.
  static void Bind(GPTupleRecord& t, int c, short column) {
    GPNumberRegion& r = t.sets[0].regions[c];
    r.kind = 8;
    r.firstColumn = r.lastColumn = column;
    r.firstRow = 0;
    r.lastRow = 0xFFFF;
    r.columnStep = r.rowStep = 1;
  }
  // A pair of coordinates over columns 0 and 1.
  static void Pair(GPTupleRecord& t) {
    t.tupleType = 2;
    // Every set gets the type, but only set 0 has its regions bound below.
    for (GPRegionSet& s : t.sets) s.setType = 2;
    Bind(t, 0, 0);
    Bind(t, 1, 1);
  }
  std::vector<long double> Coefficients(int slot, int n) {
    // Get is not told how much room there is, so the buffer has 22 places whatever n is; n must
    // not exceed that.
    std::vector<QZREAL> c(22);
    Get(GPHandle(Tuple().functions[slot]), 0xA08, c.data());
    std::vector<long double> out;
    for (int i = 0; i < n; ++i) out.push_back(L(c[i]));
    return out;
  }
  long double FunctionReal(int slot, WORD id) {
    QZREAL r;
    Get(GPHandle(Tuple().functions[slot]), id, &r);
    return L(r);
  }
  // A further pair over two columns, added to the plot.
  HGLOBAL AddTuple(short first, short second) {
    HGLOBAL t = GPCreateTypedObject(page_, GPOT_TUPLE, HGLOBAL(), 0);
    if (!t || Set(plot_, 0x306, GPWord(t)) != 0) return HGLOBAL();
    Set(t, 0x3A7, hdw_);
    GPObjectLock rec(t);
    auto* r = rec.as<GPTupleRecord>();
    Pair(*r);
    // Replaces the columns 0 and 1 that Pair has just bound.
    Bind(*r, 0, first);
    Bind(*r, 1, second);
    // Only marked here; unlike Validate, this leaves the validation to a later call.
    rec->wFlags |= GPF_NEEDSVALIDATION;
    return t;
  }
  // Does not mark the plot; MarkPlot does that when the edit must lead to a new validation.
  void EditPlot(const std::function<void(GPPlotRecord&)>& edit) {
    GPObjectLock rec(plot_);
    edit(*rec.as<GPPlotRecord>());
  }
  GPPlotRecord Plot() {
    GPPlotRecord out;
    GPObjectLock rec(plot_);
    std::memcpy(static_cast<void*>(&out), rec.get(), sizeof out);
    return out;
  }
  HDW hdw_ = 0;
  bool started_ = false;
  HGLOBAL graph_{}, plot_{}, tuple_{};
  HGLOBAL axes_[2] = {};
};

[[maybe_unused]] void MarkPlot(HGLOBAL plot) {
  GPObjectLock rec(plot);
  rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
}
[[maybe_unused]] long double PlotReal(HGLOBAL plot, WORD id) {
  QZREAL r;
  GPGETOBJECTATTRIBUTEDIRECT(plot, id, &r);
  return QZRealToLongDouble(r);
}

// Plot validation over the same page: the plot's Gets validate it.
using PlotValidation = TupleValidation;

}  // namespace

#endif  // LORVA_VALIDATION_FIXTURE_H
