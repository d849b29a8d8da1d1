// The library's state and lifetime: load, the counted start and stop of its
// users, the resource instance and the version export.
#include "formiq_internal.h"

#include "../resource.h"

namespace formiq {

namespace {

// The help topic of the library's start-up boxes.
constexpr DWORD kStartTopic = 0x0400FFFE;
// The oldest worksheet library this one works with: 0.90.
constexpr WORD kTabrinMinor = 90;

}  // namespace

LibraryState& State() {
  static LibraryState state;
  return state;
}

HINSTANCE OwnInstance() {
  // Set at load; a program that links the library's code itself finds the
  // module by its name.
  if (State().instance) return State().instance;
  return GetModuleHandle("FORMIQ");
}

HINSTANCE ResourceInstance() {
  if (State().resources) return State().resources;
  return OwnInstance();
}

int LoadText(UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  HINSTANCE instance = ResourceInstance();
  if (!instance) return 0;
  return LoadString(instance, id, buffer, size);
}

}  // namespace formiq

using formiq::State;

extern "C" {

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  State().instance = instance;
  State().resources = instance;
  return 1;
}

int WEP(int) { return 1; }

BOOL INITTRANSFORMS(HINSTANCE owner) {
  auto& s = State();
  if (s.useCount == 0) {
    HINSTANCE own = formiq::OwnInstance();
    if (!QZRequireLibraryVersion(own, "TABRIN", formiq::kTabrinMinor, IDS_TRANSFORMS,
                                 IDS_WRONGVERSION, formiq::kStartTopic, MB_TASKMODAL))
      return FALSE;
    HINSTANCE resources = QZLoadLanguageLibrary(own, "FORMIQINTL", IDS_TRANSFORMS, IDS_NOLANGUAGE,
                                                formiq::kStartTopic);
    if (!INITDATAWS(owner)) {
      if (resources != own) FreeLibrary(resources);
      return FALSE;
    }
    s.resources = resources;
  }
  ++s.useCount;
  return TRUE;
}

WORD SHUTDOWNTRANSFORMS(HINSTANCE owner) {
  auto& s = State();
  for (EVContext& slot : s.slots) {
    if (slot.id == 0 || slot.owner != static_cast<WORD>(owner)) continue;
    if (EVCLOSETFCONTEXT(slot.id, 0) != 0) break;
  }
  if (s.useCount == 0) return 0;
  if (--s.useCount == 0) {
    SHUTDOWNDATAWS(owner);
    HINSTANCE own = formiq::OwnInstance();
    if (s.resources && s.resources != own) FreeLibrary(s.resources);
    s.resources = State().instance;
  }
  return 0;
}

}  // extern "C"

// The version of the file FORMIQ.DLL, described with the resource
// instance's string 10.
QZ_IDENTIFYDLLVERSION(formiq::ResourceInstance(), IDS_DESCRIBEVERSION, "FORMIQ.DLL")
