#include "string_seam.h"

#include <qz_testing.h>

#ifdef QZ_TESTING
#include "state_reset.h"
#endif

namespace qz {

namespace {
#ifdef QZ_TESTING
std::map<WORD, std::map<UINT, std::string>>& Tables() {
  static std::map<WORD, std::map<UINT, std::string>> tables;
  return tables;
}
#endif
}  // namespace

int LoadText(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
#ifdef QZ_TESTING
  auto table = Tables().find(static_cast<WORD>(instance));
  if (table == Tables().end()) return 0;
  auto text = table->second.find(id & 0xFFFF);
  if (text == table->second.end()) return 0;
  lstrcpyn(buffer, text->second.c_str(), size);
  return lstrlen(buffer);
#else
  // The string tables arrive with the platform's resources.
  (void)instance;
  (void)id;
  return 0;
#endif
}

}  // namespace qz

#ifdef QZ_TESTING
void qz::testing::SetStrings(HINSTANCE instance, std::map<UINT, std::string> strings) {
  Tables()[static_cast<WORD>(instance)] = std::move(strings);
}
void qz::detail::ResetStringSeam() { Tables().clear(); }
#endif
