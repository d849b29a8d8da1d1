// Small object types for the object model's tests, fuzz targets and
// benchmarks, installed through the type registry: they stand in for the
// library's real types, which plug in the same way.
#ifndef LORVA_TEST_TYPES_H
#define LORVA_TEST_TYPES_H

#include <gp_model.h>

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

// Every note since the last clear.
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

// All of the above in the registry, and no notes.
void Install();
// A page of the page-like type, its own page and owner.
HGLOBAL MakePage();
// Puts child into owner's child list (no owner change).
void AppendChild(HGLOBAL owner, HGLOBAL child);
}  // namespace testtypes

// Live global blocks among the handles 1..upTo; the handle table fills from
// its low end, so a small bound suits a small tree.
int LiveGlobalBlocks(unsigned upTo = 0xFFFF);
// Local blocks of a nonzero size (list nodes are never empty).
int LiveLocalBlocks();

#endif  // LORVA_TEST_TYPES_H
