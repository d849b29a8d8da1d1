// The "Manual" set's selection and columns as the text kept with the
// session: "%u," with the 1-based column for a selected entry, "x," for any
// other, in table order.
#include "measurement.h"

#include "errors.h"
#include "worksheet_glue.h"

#include <cstdio>
#include <cstring>

namespace {

// Longer than this, the text would not fit the session's 256 characters
// with the next item.
constexpr size_t kLongestText = 246;

}  // namespace

extern "C" {

WORD FormatAssignmentsOf(const MeasurementSet FAR* s, LPSTR lpszText, BOOL fShow) {
  lpszText[0] = '\0';
  size_t n = 0;
  for (int i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    const MeasurementEntry& e = s->entries[i];
    char item[16];
    if (e.selected)
      std::snprintf(item, sizeof item, "%u,", unsigned(WORD(e.column + 1)));
    else
      std::strcpy(item, "x,");
    std::strcpy(lpszText + n, item);
    n += std::strlen(item);
    if (n > kLongestText) {
      if (fShow) SHOW_ERROR(IDS_ASSIGNTOOLONG, HWND(), 0);
      return IDS_ASSIGNTOOLONG;
    }
  }
  return 0;
}

WORD ParseAssignmentsInto(MeasurementSet FAR* s, LPCSTR lpszText, WORD wLimit, BOOL fShow) {
  char text[MEASUREMENT_ASSIGNMENT_CHARS + 1] = "";
  if (lpszText) lstrcpyn(text, lpszText, sizeof text);
  size_t pos = 0;
  for (int i = 0; i < s->count && i < MEASUREMENT_ENTRIES; ++i) {
    MeasurementEntry& e = s->entries[i];
    if (text[pos] == 'x') {
      e.selected = 0;
      // The comma is stepped over only when there is one: an "x" at the end
      // leaves the next entry at the end of the text.
      ++pos;
      if (text[pos]) ++pos;
      continue;
    }
    if (!text[pos]) return IDS_ASSIGNINCOMPLETE;
    e.selected = 1;
    size_t p = pos;
    while (text[p] == ' ') ++p;
    if (text[p] == '+') ++p;
    unsigned long number = 0;
    bool digits = false;
    for (; text[p] >= '0' && text[p] <= '9'; ++p) {
      digits = true;
      if (number <= 0xFFFF) number = number * 10 + unsigned(text[p] - '0');
    }
    // Only a column of the worksheet is taken: anything else would send
    // every later write astray.
    if (!digits || number < 1 || number > wLimit) {
      if (fShow) SHOW_ERROR(IDS_ASSIGNINVALID, HWND(), 0);
      return IDS_ASSIGNINVALID;
    }
    e.column = short(number - 1);
    const char* comma = std::strchr(text + p, ',');
    if (!comma) return IDS_ASSIGNINCOMPLETE;
    pos = size_t(comma - text) + 1;
  }
  return 0;
}

WORD FormatMeasurementAssignments(LPSTR lpszText) {
  return FormatAssignmentsOf(ManualMeasurementSet, lpszText, TRUE);
}

WORD ParseMeasurementAssignments(LPCSTR lpszText) {
  return ParseAssignmentsInto(ManualMeasurementSet, lpszText, GetWorksheetColumnLimit(), TRUE);
}

}  // extern "C"
