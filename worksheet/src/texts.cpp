// TABRIN's texts by string id. The module's string table (tabrin.rc) holds
// the same texts; until string tables can be read at run time they are
// looked up here, in this one function.
#include "tabrin_internal.h"

#include "../resource.h"

namespace {

struct Text {
  UINT id;
  const char* text;
};

constexpr Text kTexts[] = {
    {IDS_DESCRIBEVERSION, "Advanced DLL version %u.%02u%c (%s)"},
    {IDS_CAPTION, "Data Worksheet"},
    {IDS_WRONGVERSION,
     "Library %s is not correct version; (found version %d.%02d, need version %d.%02d or "
     "newer.)  Cannot continue."},
    {36097, "No temporary worksheet found (obsolete)"},
    {36098, "Too many temporary worksheets (obsolete)"},
    {36099, "Internal error locking memory"},
    {36100, "Insufficient memory to complete operation"},
    {36101, "An invalid handle was specified"},
    {36102, "General Internal Error"},
    {36103, "Window is missing"},
    {36104, "An invalid window handle was specified"},
    {36105, "An invalid row number was specified"},
    {36106, "An invalid column number was specified"},
    {36107, "The feature is not implemented in this version"},
    {36108, "Zero columns"},
    {36109, "An invalid argument was specified"},
    {36110, "Internal Error: use counts don't agree"},
    {36111, "One of the arguments provided was of the incorrect type"},
};

}  // namespace

namespace tabrin {

int LoadTabrinText(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  for (const Text& t : kTexts)
    if (t.id == id) {
      lstrcpyn(buffer, t.text, size);
      return lstrlen(buffer);
    }
  return 0;
}

}  // namespace tabrin
