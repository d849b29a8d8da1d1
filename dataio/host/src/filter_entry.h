// One line of a filter section, taken apart. Pure: no platform calls, so
// that the fuzz target runs it alone.
#ifndef TABRIO_FILTER_ENTRY_H
#define TABRIO_FILTER_ENTRY_H

#include <cstddef>

namespace tabrio {

// The sizes of a slot's fields, each with its terminating zero.
constexpr size_t kDescriptionSize = 256;  // the whole key, up to 255 characters
constexpr size_t kPatternSize = 80;
constexpr size_t kDllSize = 257;  // what the request's field holds
constexpr size_t kExportTypeSize = 16;

struct FilterSlot {
  char description[kDescriptionSize];
  char pattern[kPatternSize];
  char dll[kDllSize];
  char exportType[kExportTypeSize];
};

enum class FilterKind { Import, Export };

// Fills the slot from the key and its value: import "dll[,pattern]", export
// "dll,type,pattern". The DLL name is kept whole, with ".DLL" added when it
// holds no dot; the pattern is cut to 79 characters and the type to 15.
// False for an entry that is not valid: an empty value or DLL name, an
// export value lacking a comma, a DLL name too long for the request.
bool ParseFilterEntry(FilterKind kind, const char* key, const char* value, FilterSlot* slot);

}  // namespace tabrio

#endif  // TABRIO_FILTER_ENTRY_H
