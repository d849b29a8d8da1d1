// The type registry: one entry per object type, filled by the type's own
// code. A type without an entry has no creator, so no object of it exists.
#include <gp_model.h>

#include <array>

#include "testing_seams.h"

namespace {

// The library's own entries, by type; each type's issue fills its slot.
constexpr std::array<const GPTypeEntry*, GPOT_LAST + 1> kBuiltIn = {
    nullptr,  // 0: the generic attributes, no object
    &kGPPageType,
    &kGPGraphType,
    &kGPPlotType,
    &kGPAxisType,
    &kGPTextType,
    &kGPLineType,
    &kGPSymbolType,
    &kGPSolidType,
    &kGPTupleType,
    &kGPFunctionType,
    &kGPExternalType,
    &kGPBagType,
};

std::array<const GPTypeEntry*, GPOT_LAST + 1> g_entries = kBuiltIn;

}  // namespace

const GPTypeEntry* GPTypeEntryOf(WORD type) {
  return type >= GPOT_PAGE && type <= GPOT_LAST ? g_entries[type] : nullptr;
}

namespace lorva::testing {

const GPTypeEntry* SetTypeEntry(WORD type, const GPTypeEntry* entry) {
  if (type < GPOT_PAGE || type > GPOT_LAST) return nullptr;
  const GPTypeEntry* previous = g_entries[type];
  g_entries[type] = entry;
  return previous;
}

void RestoreTypeEntries() { g_entries = kBuiltIn; }

}  // namespace lorva::testing
