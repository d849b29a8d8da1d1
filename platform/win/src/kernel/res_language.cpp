// VerLanguageName: the names Windows 3.1 gives the languages the system's
// translation blocks name.
#include <ver.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct Language {
  WORD id;
  std::string_view name;
};

constexpr Language kLanguages[] = {
    {0x0407, "German"},  {0x0409, "U.S. English"},      {0x040A, "Castilian Spanish"},
    {0x040C, "French"},  {0x0410, "Italian"},           {0x0413, "Dutch"},
    {0x0809, "U.K. English"},
};

}  // namespace

// An id that is not in the table gets the text "Unknown language", so a zero result means only
// that the buffer is missing or has no room for text.
extern "C" UINT VerLanguageName(UINT wLang, LPSTR szLang, UINT nSize) {
  if (!szLang || nSize == 0) return 0;
  std::string_view name = "Unknown language";
  for (const Language& l : kLanguages)
    if (l.id == wLang) name = l.name;
  // nSize includes the NUL: with nSize 4, "German" is cut to "Ger" and 3 is returned.
  size_t n = std::min<size_t>(name.size(), nSize - 1);
  std::memcpy(szLang, name.data(), n);
  szLang[n] = 0;
  return static_cast<UINT>(n);
}
