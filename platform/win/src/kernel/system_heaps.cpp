/*
 * Keeps one fill callback for each of the two system heaps and turns its answer into a free
 * percentage on request.
 */
#include "kernel/system_heaps.h"

#include <cmath>

namespace w16 {
namespace {

class HeapFillRegistry {
 public:
  // Built on first use, so a source can be registered even during static initialisation elsewhere.
  static HeapFillRegistry& Instance() {
    static HeapFillRegistry registry;
    return registry;
  }
  HeapFillSource& Source(SystemHeap heap) { return heap == SystemHeap::User ? user_ : gdi_; }

 private:
  HeapFillSource user_ = nullptr;
  HeapFillSource gdi_ = nullptr;
};

}  // namespace

void SetHeapFillSource(SystemHeap heap, HeapFillSource source) {
  HeapFillRegistry::Instance().Source(heap) = source;
}

unsigned HeapFreePercent(SystemHeap heap) {
  HeapFillSource source = HeapFillRegistry::Instance().Source(heap);
  if (!source) return 100;
  double fill = source();
  // Clamping first keeps the result within 0 to 100; a fill of 0.25 gives 75.
  if (!(fill >= 0)) fill = 0;  // also a NaN
  if (fill > 1) fill = 1;
  return static_cast<unsigned>(std::lround((1 - fill) * 100));
}

}  // namespace w16
