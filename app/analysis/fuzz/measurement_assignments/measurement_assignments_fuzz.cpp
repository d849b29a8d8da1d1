// The input (up to 300 bytes) as the "MeasurementAssignments" text, read
// into a fresh "Manual" set: a known result, columns on the worksheet, and
// the set's own text reading back to the same selection and columns.
#include <cstdint>
#include <cstring>
#include <vector>

#include "measurement.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr WORD kLimit = 16300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MeasurementSet fresh = *ManualMeasurementSet;
  if (size > 300) size = 300;
  // Exactly the input's bytes: a read past the text is a read past the
  // allocation, which the address sanitizer reports.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  MeasurementSet s = fresh;
  const WORD result = ParseAssignmentsInto(&s, text.data(), kLimit, FALSE);
  Check(result == 0 || result == IDS_ASSIGNINVALID || result == IDS_ASSIGNINCOMPLETE);
  for (const MeasurementEntry& e : s.entries)
    if (e.selected) Check(e.column >= 0 && e.column < kLimit);

  char formatted[300];
  if (FormatAssignmentsOf(&s, formatted, FALSE) != 0) return 0;
  MeasurementSet back = fresh;
  Check(ParseAssignmentsInto(&back, formatted, kLimit, FALSE) == 0);
  for (int i = 0; i < MEASUREMENT_ENTRIES; ++i) {
    Check(back.entries[i].selected == s.entries[i].selected);
    if (s.entries[i].selected) Check(back.entries[i].column == s.entries[i].column);
  }
  return 0;
}
