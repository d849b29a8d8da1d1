// How full the USER and GDI object tables are, for SystemHeapInfo. The
// window manager and GDI register a source for their table when they set it
// up; until then a heap counts as entirely free.
#ifndef W16_KERNEL_SYSTEM_HEAPS_H
#define W16_KERNEL_SYSTEM_HEAPS_H

namespace w16 {

enum class SystemHeap { User, Gdi };

// Returns the share of the table in use, 0 to 1 (HandleTable::Fill).
using HeapFillSource = double (*)();

// Registers (or, with nullptr, removes) the source of a heap's fill.
void SetHeapFillSource(SystemHeap heap, HeapFillSource source);

// The free share in per cent, 0 to 100, rounded to the nearest; 100 while
// no source is registered.
unsigned HeapFreePercent(SystemHeap heap);

}  // namespace w16

#endif  // W16_KERNEL_SYSTEM_HEAPS_H
