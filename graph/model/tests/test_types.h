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
  char text[512];   // a graph's name (0x200), a text's text (0x500)
  WORD size;        // a text's size (0x503)
};

// What an owner was told through SOA_ADDCHILD, SOA_REMOVECHILD and
// SBA_APPEND, and what a graph was told of its own ids, 191 and 166 (the
// value's low word).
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
// marked on a failing deletion. It keeps a name (0x200), takes plots (0x202:
// it becomes their owner and they its current plot), makes a plot current
// (0x24B) and writes down the other ids it is given.
extern const GPTypeEntry kGraph;
// Plot-like (type 3): the axis of its current dimension.
extern const GPTypeEntry kPlot;
// Header-only (type 6), freed on deletion.
extern const GPTypeEntry kLeaf;
// Header-only (type 8) whose hit extent is its extent grown by 100.
extern const GPTypeEntry kWideHit;
// Failing its parts deletion on demand (type 7), then left untouched.
extern const GPTypeEntry kFailing;
// Text-like (type 5): a text (0x500 Set and Get, 0x501 its length), a
// size (0x503) and a tack point (0x513 Get: the extent's bottom-left).
extern const GPTypeEntry kText;
// Header-only (type 11), as the render half's temporary extent collector.
extern const GPTypeEntry kExternal;
// List owner (type 12): copies and deletes its members, freed in any case
// with the first failure returned.
extern const GPTypeEntry kOwner;

// All of the above in the registry, and no notes. The page-like type
// stands in for the page, unless withRealPage.
void Install(bool withRealPage = false);
// A page of the page-like type, its own page and owner.
HGLOBAL MakePage();
// Puts child into owner's child list (no owner change).
void AppendChild(HGLOBAL owner, HGLOBAL child);
}  // namespace testtypes

struct GPDrawContext;

// What fuzz targets pass with the ids whose value is a drawing value: a
// drawing context on a small memory DC for 169, 174, 178 and 181, a render
// request through that context for 170. Bytes of the input never stand in
// for them: the object model hands these values on to the drawing code as
// they are. Made per input and freed with it.
class FuzzDrawing {
 public:
  FuzzDrawing();
  ~FuzzDrawing();
  FuzzDrawing(const FuzzDrawing&) = delete;
  FuzzDrawing& operator=(const FuzzDrawing&) = delete;
  static bool Carries(WORD id);
  // The value for id (Carries(id)); 0 when no context could be made.
  GPVALUE Value(WORD id);

 private:
  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
  GPDrawContext FAR* context_{};
  struct Request;
  Request* request_{};
};

// Live global blocks among the handles 1..upTo; the handle table fills from
// its low end, so a small bound suits a small tree.
int LiveGlobalBlocks(unsigned upTo = 0xFFFF);
// Local blocks of a nonzero size (list nodes are never empty).
int LiveLocalBlocks();

// A packed 8-bit DIB whose colour i is colours[i], the pixels given top
// row first (stored bottom-up).
HGLOBAL EightBitDib(LONG w, LONG h, const std::vector<COLORREF>& colours,
                    const std::vector<BYTE>& topDownPixels);

// The fuzz targets' reading of their input: bytes, then 0 past the end.
class FuzzInput {
 public:
  FuzzInput(const unsigned char* data, size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  unsigned char byte() { return p_ < end_ ? *p_++ : 0; }
  WORD word() { return WORD(byte() | (byte() << 8)); }
  DWORD dword() { return word() | (DWORD(word()) << 16); }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
};

// The fuzz targets' checks: a failure names its line and the input given
// to FuzzStart, then stops the run.
void FuzzStart(const unsigned char* data, size_t size);
void FuzzCheck(bool ok, int line = __builtin_LINE());

#endif  // LORVA_TEST_TYPES_H
