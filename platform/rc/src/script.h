// What a script compiles to: resources keyed by type and name.
#ifndef W16RC_SCRIPT_H
#define W16RC_SCRIPT_H

#include "diagnostics.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace w16rc {

// Standard resource types.
enum : uint16_t {
  kRtCursor = 1,
  kRtBitmap = 2,
  kRtIcon = 3,
  kRtMenu = 4,
  kRtDialog = 5,
  kRtString = 6,
  kRtAccelerator = 9,
  kRtRcData = 10,
  kRtGroupCursor = 12,
  kRtGroupIcon = 14,
  kRtVersion = 16,
};

// A type or a name: an id up to 0xFFFF, or an upper-case text. Ids sort
// before texts, as the blob's index does.
struct NameOrId {
  bool isId = true;
  uint16_t id = 0;
  std::string text;

  static NameOrId Id(uint16_t v) { return NameOrId{true, v, {}}; }
  static NameOrId Text(std::string t) { return NameOrId{false, 0, std::move(t)}; }
  std::string Describe() const { return isId ? std::to_string(id) : "\"" + text + "\""; }

  friend std::strong_ordering operator<=>(const NameOrId& a, const NameOrId& b) {
    if (a.isId != b.isId) return a.isId ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.isId) return a.id <=> b.id;
    return a.text.compare(b.text) <=> 0;
  }
  friend bool operator==(const NameOrId& a, const NameOrId& b) { return (a <=> b) == 0; }
};

struct Resource {
  NameOrId type;
  NameOrId name;
  std::vector<uint8_t> data;
  Location where;
};

// The upper case the index compares names in: ASCII and the Windows-1252
// letters.
std::string UpperName(std::string s);

struct CompileOptions {
  std::string mainFile;                  // the .rc as given on the command line
  std::vector<std::string> includeDirs;  // -I, in order
};

// Parses preprocessed script text. Files a statement names are added to deps.
std::vector<Resource> CompileScript(const std::string& preprocessed, const CompileOptions& options,
                                    std::vector<std::string>& deps);

// The blob: header, sorted entries, names, 4-aligned data.
std::vector<uint8_t> WriteBlob(std::vector<Resource> resources);

}  // namespace w16rc

#endif  // W16RC_SCRIPT_H
