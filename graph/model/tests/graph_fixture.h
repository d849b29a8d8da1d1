// Tests of graphs and plots: the library's own types only, on a real page,
// with helpers for the Gets and Sets of any object.
#ifndef LORVA_GRAPH_FIXTURE_H
#define LORVA_GRAPH_FIXTURE_H

#include <qz_real.h>

#include "lorva_fixture.h"

#include <string>

class GraphTest : public LorvaTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, p); }
  static GPVALUE Get(WORD h, WORD id, LPVOID p = nullptr) { return Get(GPHandle(h), id, p); }
  static GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
  static GPVALUE Set(WORD h, WORD id, GPVALUE v) { return Set(GPHandle(h), id, v); }
  static GPVALUE SetText(HGLOBAL h, WORD id, const char* text) {
    return Set(h, id, reinterpret_cast<GPVALUE>(text));
  }
  static std::string Text(HGLOBAL h, WORD id);
  static DWORD Long(GPVALUE v) { return DWORD(v); }
  static LONG Signed(GPVALUE v) { return LONG(DWORD(v)); }

  // A graph on the page (not a child of it) and a plot added to it.
  HGLOBAL NewGraph();
  HGLOBAL NewPlot();
  HGLOBAL NewAxis();
  GPGraphRecord GraphRec(HGLOBAL h) const;
  GPPlotRecord PlotRec(HGLOBAL h) const;
  // The handles of a graph's plots or axes, or a plot's tuples.
  static std::vector<WORD> Keys(HLOCAL list);

  HGLOBAL page_ = HGLOBAL();
  int blocksBefore_ = 0;
};

#endif  // LORVA_GRAPH_FIXTURE_H
