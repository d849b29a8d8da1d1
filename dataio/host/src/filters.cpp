// The filter table: the keys of the program's profile section walked one by
// one through the library's own callbacks, each line taken apart into a
// slot, and the file-type list the common dialog shows.
#include <qzsupport.h>

#include <vector>

#include "tabrio_internal.h"

namespace tabrio {
namespace {

constexpr char kImportSection[] = "Quorel DW Import Filters";
constexpr char kExportSection[] = "Quorel DW Export Filters";
constexpr char kExportDefault[] = "outcela,txt,TXT";

FilterSlot g_slots[kMaxSlots];
int g_slotCount;
std::string g_typeList;
char g_profile[kMaxProfilePath + 1];
HWND g_owner;

typedef short(WINAPI* COMPILEPROC)(LPCSTR, WORD, WORD);

// A value read whole: the buffer grows until the value fits.
std::string ReadValue(LPCSTR section, LPCSTR key, LPCSTR fallback) {
  std::vector<char> buffer(256);
  for (;;) {
    int n = QZGetProfileString(section, key, fallback, buffer.data(), int(buffer.size()));
    if (n < int(buffer.size()) - 1 || buffer.size() >= 0x8000) return std::string(buffer.data());
    buffer.resize(buffer.size() * 2);
  }
}

short Compile(FilterKind kind, LPCSTR key) {
  const char* section = kind == FilterKind::Import ? kImportSection : kExportSection;
  if (g_slotCount >= kMaxSlots) {
    AUXprintf(0, "TABRIO: [%s] lists more than %d filters; '%s' and the rest are left out",
              section, kMaxSlots, key);
    return -1;
  }
  std::string value =
      ReadValue(section, key, kind == FilterKind::Import ? nullptr : kExportDefault);
  if (!ParseFilterEntry(kind, key, value.c_str(), &g_slots[g_slotCount])) {
    ErrorBox(g_owner, TABRIO_BADFILTERLINE, key);
    return -1;
  }
  ++g_slotCount;
  return 0;
}

void BuildTypeList() {
  g_typeList.clear();
  for (int i = 0; i < g_slotCount; ++i) {
    g_typeList += g_slots[i].description;
    g_typeList += '\0';
    // An empty pattern would read as the end of the list and hide the
    // types after it: such a type lists every file.
    g_typeList += g_slots[i].pattern[0] ? g_slots[i].pattern : "*.*";
    g_typeList += '\0';
  }
  g_typeList += '\0';
}

}  // namespace

bool ListFilters(const DataWorksheetFileRequest& request, FilterKind kind) {
  g_owner = request.owner;
  g_slotCount = 0;
  g_typeList.assign(1, '\0');
  const std::string dir = request.startupDir ? request.startupDir : "";
  const std::string name = request.profileName ? request.profileName : "";
  const std::string path = dir + "\\" + name;
  if (path.size() > size_t(kMaxProfilePath) || !QZSetProfileFile(path.c_str())) {
    ErrorBox(request.owner, TABRIO_INIREADERROR, path.c_str());
    return false;
  }
  lstrcpy(g_profile, path.c_str());

  // The platform cuts the list of names at a whole name.
  char keys[1024] = "";
  const char* section = kind == FilterKind::Import ? kImportSection : kExportSection;
  QZGetProfileString(section, nullptr, "", keys, sizeof keys);
  auto compile = reinterpret_cast<COMPILEPROC>(GetProcAddress(
      Instance(), kind == FilterKind::Import ? "CompileOpenFilterInfo" : "CompileSaveFilterInfo"));
  for (const char* key = keys; compile && *key; key += lstrlen(key) + 1)
    if (compile(key, 0, 0)) break;
  BuildTypeList();
  return true;
}

int SlotCount() { return g_slotCount; }
const FilterSlot& Slot(int index) { return g_slots[index]; }
const std::string& TypeList() { return g_typeList; }
LPCSTR ProfilePath() { return g_profile; }

}  // namespace tabrio

extern "C" short WINAPI COMPILEOPENFILTERINFO(LPCSTR lpszKey, WORD, WORD) {
  return lpszKey ? tabrio::Compile(tabrio::FilterKind::Import, lpszKey) : -1;
}

extern "C" short WINAPI COMPILESAVEFILTERINFO(LPCSTR lpszKey, WORD, WORD) {
  return lpszKey ? tabrio::Compile(tabrio::FilterKind::Export, lpszKey) : -1;
}
