// The page library's load, start and stop, and the state its clients share:
// the window classes, the clipboard page, the registered message, the page
// icon and clipboard format, the worksheet callback and the update timer.
#include <qz_box.h>
#include <qz_diag.h>
#include <qz_list.h>
#include <qz_version.h>

#include <algorithm>
#include <cstring>

#include "page_library.h"
#include "testing_seams.h"

namespace lorva::render {

// The state is value-initialised at the first call, so before a load the instance is null, the use
// count 0 and both flags false; the functions below take those values to mean that nothing has
// been made yet.
PageLibraryState& PageLibrary() {
  static PageLibraryState state{};
  return state;
}

namespace {

constexpr WORD kTabrinMinor = 948;
constexpr UINT kPageCaption = 1;
constexpr UINT kWrongLibrary = 1024;
// A variable, not a constant, because SetVersionModule can swap the name that INITPAGE checks.
const char* g_versionModule = "TABRIN";

BOOL RegisterPageClass(HINSTANCE instance, LPCSTR name, WNDPROC proc) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = 8;
  wc.hInstance = instance;
  // A system colour index plus one, which RegisterClass accepts in place of a real brush handle.
  wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

// Registers nothing when both classes are already there, so repeated starts pass; wc only receives
// what GetClassInfo fills in.
BOOL RegisterPageClasses(HINSTANCE instance) {
  WNDCLASS wc{};
  if (GetClassInfo(instance, GP_PAGECLASS_MDI, &wc) && GetClassInfo(instance, GP_PAGECLASS_CHILD, &wc))
    return TRUE;
  return RegisterPageClass(instance, GP_PAGECLASS_MDI, &PAGEMDIWNDPROC) &&
         RegisterPageClass(instance, GP_PAGECLASS_CHILD, &PAGECHILDWNDPROC);
}

void UnregisterPageClasses(HINSTANCE instance) {
  UnregisterClass(GP_PAGECLASS_MDI, instance);
  UnregisterClass(GP_PAGECLASS_CHILD, instance);
}

bool IsLocked(WORD page) { return (GlobalFlags(GPHandle(page)) & GMEM_LOCKCOUNT) != 0; }

// The last stop of the library: everything the starts made goes.
void StopLibrary(HINSTANCE instance) {
  PageLibraryState& s = PageLibrary();
  DeleteUnlockedPages(true);
  // The flag falls only when the page was really destroyed, since INITPAGE makes a new page
  // whenever it is false.
  if (s.clipboardPage && GPDestroyLibraryClipboardPage(instance)) s.clipboardPage = false;
  GPCloseWorksheetSession(instance);
  GPDiscardUndo();
  GPFreeAttributeNameLists();
  GPStopUpdateTimer();
  if (s.worksheetCallback) FreeProcInstance(reinterpret_cast<FARPROC>(s.worksheetCallback));
  // INITPAGE makes a new callback only when this is null; a pointer left here would be used after
  // its release.
  s.worksheetCallback = nullptr;
}

}  // namespace

// With all set, locks are not asked about and the list is empty on return. Otherwise locked pages
// keep their place: with A locked and B and C free, i moves to 1, B and then C are erased there,
// and A remains.
void DeleteUnlockedPages(bool all) {
  auto& pending = PageLibrary().unlockedDeletions;
  // A deletion may add to the list (a page's window closing under it).
  for (size_t i = 0; i < pending.size();) {
    WORD page = pending[i];
    if (!all && IsLocked(page)) {
      ++i;
      continue;
    }
    // The entry goes before the deletion, which may itself append to the vector; the index stays
    // valid through that, where an iterator might not.
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    if (GPGETOBJECTTYPE(GPHandle(page)) == GPOT_PAGE) GPDeletePage(GPHandle(page));
  }
}

}  // namespace lorva::render

using lorva::render::PageLibrary;
using lorva::render::PageLibraryState;
using namespace lorva::render;

HINSTANCE GPGetLibraryInstance(void) { return PageLibrary().instance; }
UINT GPGetUpdateMessage(void) { return PageLibrary().updateMessage; }
UINT GPGetPageClipboardFormat(void) { return PageLibrary().clipboardFormat; }
HICON GPGetPageIcon(void) { return PageLibrary().icon; }

// Makes the classes, the clipboard page, the message, the icon and the format in that order. The
// instance is stored only after the last step, and INITPAGE and GPUnloadPageLibrary do nothing
// without it.
BOOL GPLoadPageLibrary(HINSTANCE hInstance) {
  PageLibraryState& s = PageLibrary();
  if (!RegisterPageClass(hInstance, GP_PAGECLASS_MDI, &PAGEMDIWNDPROC) ||
      !RegisterPageClass(hInstance, GP_PAGECLASS_CHILD, &PAGECHILDWNDPROC)) {
    UnregisterPageClasses(hInstance);
    return FALSE;
  }
  s.classesRegistered = true;
  if (!GPCreateLibraryClipboardPage(hInstance)) {
    UnregisterPageClasses(hInstance);
    return FALSE;
  }
  UINT message = RegisterWindowMessage(GP_UPDATEMESSAGE);
  // Each step runs only if the one before it succeeded, so a format of 0 stands for a failure of
  // any of the three.
  HICON icon = message ? LoadIcon(hInstance, "PageIcon") : HICON();
  UINT format = icon ? RegisterClipboardFormat("Quorel Page Internal Format") : 0;
  if (!format) {
    GPDestroyLibraryClipboardPage(hInstance);
    if (icon) DestroyIcon(icon);
    UnregisterPageClasses(hInstance);
    return FALSE;
  }
  s.instance = hInstance;
  s.classesRegistered = true;
  s.clipboardPage = true;
  s.updateMessage = message;
  s.icon = icon;
  s.clipboardFormat = format;
  return TRUE;
}

void GPUnloadPageLibrary(void) {
  PageLibraryState& s = PageLibrary();
  if (!s.instance) return;
  lorva::render::DeleteUnlockedPages(true);
  // Uses still open are dropped together, so the full stop runs once however many clients remain.
  if (s.useCount) {
    s.useCount = 0;
    StopLibrary(s.instance);
  }
  // Still set when no use was open, or when the stop could not destroy the page.
  if (s.clipboardPage) GPDestroyLibraryClipboardPage(s.instance);
  s.clipboardPage = false;
}

extern "C" {

// Each success adds one use for one SHUTDOWNPAGE to take back. Shared things are made with the
// library's own instance, while the defaults get the caller's.
BOOL INITPAGE(HINSTANCE hInstance) {
  PageLibraryState& s = PageLibrary();
  if (!s.instance) return FALSE;
  // A program run again in the same process (the tests) may have ended
  // the windowing, classes and all, since the load.
  if (!RegisterPageClasses(s.instance)) return FALSE;
  if (!QZRequireLibraryVersion(s.instance, lorva::render::g_versionModule,
                               lorva::render::kTabrinMinor, lorva::render::kPageCaption,
                               lorva::render::kWrongLibrary, HELP_NULL, 0))
    return FALSE;
  // Made once and shared by later starts; it also outlasts a start that fails further down, and
  // the next one reuses it.
  if (!s.worksheetCallback) {
    s.worksheetCallback = reinterpret_cast<DWSUBSCRIBERPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(&PAGEDATAWSUPDATEFUNC), s.instance));
    if (!s.worksheetCallback) return FALSE;
  }
  // The data plot starts and stops the library at each show and hide: the
  // clipboard page a full stop deleted is made again.
  bool madePage = false;
  if (!s.clipboardPage) {
    if (!GPCreateLibraryClipboardPage(s.instance)) return FALSE;
    s.clipboardPage = madePage = true;
  }
  ListInit(s.instance);
  // Read before the count rises: a later start that fails must not close the session that earlier
  // clients are using.
  bool first = s.useCount == 0;
  if (!GPOpenWorksheetSession(s.instance) || !GPCREATEDEFAULTS(hInstance)) {

    // A first start that fails leaves nothing of its own behind.
    if (first) GPCloseWorksheetSession(s.instance);
    // Only a page made by this call is taken back; one left by the load stays.
    if (madePage && GPDestroyLibraryClipboardPage(s.instance)) s.clipboardPage = false;
    return FALSE;
  }
  ++s.useCount;
  return TRUE;
}

BOOL SHUTDOWNPAGE(HINSTANCE hInstance) {
  PageLibraryState& s = PageLibrary();
  // The caller's defaults go at every call, even when no use is counted.
  GPDESTROYDEFAULTS(hInstance);
  if (s.useCount == 0) return FALSE;
  // After two starts the first stop leaves 1 and the library running; the second reaches 0 and
  // stops it.
  if (--s.useCount > 0) return TRUE;
  lorva::render::StopLibrary(s.instance);
  return TRUE;
}

}  // extern "C"

// A locked page is only queued here, and stays until a later DeleteUnlockedPages finds it unlocked
// or is told to take all.
void GPDeletePageWhenUnlocked(HGLOBAL hPage) {
  if (!hPage) return;
  if (lorva::render::IsLocked(GPWord(hPage))) {
    PageLibrary().unlockedDeletions.push_back(GPWord(hPage));
    return;
  }
  GPDeletePage(hPage);
}

namespace lorva::testing {

void ResetPageLibrary() {
  PageLibraryState& s = PageLibrary();
  render::DeleteUnlockedPages(true);
  GPStopUpdateTimer();
  if (s.worksheetCallback) FreeProcInstance(reinterpret_cast<FARPROC>(s.worksheetCallback));
  if (s.clipboardPage) GPDestroyLibraryClipboardPage(s.instance);
  if (s.classesRegistered) render::UnregisterPageClasses(s.instance);
  // Last, because the steps above still need the instance, the callback and the flags that this
  // wipes.
  s = PageLibraryState{};
  render::g_versionModule = "TABRIN";
}

// The pointer is kept, not the text, so the name must outlive its use; null restores the default.
void SetVersionModule(const char* name) { render::g_versionModule = name ? name : "TABRIN"; }

WORD PageLibraryUses() { return PageLibrary().useCount; }

size_t PagesAwaitingDeletion() { return PageLibrary().unlockedDeletions.size(); }

}  // namespace lorva::testing
