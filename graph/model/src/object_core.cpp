// What every graph object shares: locking, the type query, the error report
// with the library's two switches, current-object resolution and the value
// helpers of the attribute setters.
#include <gp_model.h>
#include <qz_box.h>
#include <qz_diag.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "testing_seams.h"

namespace {

// Global to the library instance and shared by every client.
struct ReportState {
  // While this is FALSE, GPReportError answers GPERR_UNFINISHED with 0 and shows nothing, so its
  // caller sees success.
  BOOL unfinishedWarning = TRUE;
  // Set by the first out-of-memory report; later ones return their code without a message until
  // ResetLibraryState replaces the struct.
  bool memoryMessageShown = false;
};
ReportState g_report;
// A running total of successful locks, not the number now held: unlocking does not lower it, and
// ResetLibraryState leaves it as it is.
unsigned g_locks = 0;

LPCSTR BaseName(LPCSTR path) {
  if (!path) return "";
  LPCSTR slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

LPCSTR ErrorText(WORD code) {
  switch (code) {
    case 0:
      return "Whatcha getting this for?";
    case GPERR_NOTAVAILABLE:
      return "Requested ADVANCED feature is not available in this library.";
    case GPERR_BADTYPE:
      return "Handle type doesn't match function's expectations";
    case GPERR_BADVALUE:
      return "An invalid value was passed to this function";
    case GPERR_NOMEMORY:
      return "Insufficient memory to complete operation.";
    case GPERR_CORRUPT:
      return "Internal error! Memory corruption suspected.";
    case GPERR_UNFINISHED:
      return "This attribute has no code yet.";
    default:
      return "Unknown error.";
  }
}

LPCSTR VerbText(WORD operation) {
  // The operation word packs three parts: the object type in the low byte, the verb in bits 8 to
  // 11 and the suffix in bits 12 to 15. GPReportError joins the three texts into its title.
  switch (operation & 0x0F00) {
    case GPOP_CREATE:
      return "Create ";
    case GPOP_DESTROY:
      return "Destroy ";
    case GPOP_GET:
      return "Get ";
    case GPOP_SET:
      return "Set ";
    case GPOP_VALIDATE:
      return "Validate ";
    case GPOP_RENDER:
      return "Render ";
    default:
      return "";
  }
}

LPCSTR SuffixText(WORD operation) {
  switch (operation & 0xF000) {
    case GPOP_WINDOWLEVEL:
      return "(Window level)";
    case GPOP_STRING:
      return "String";
    case GPOP_BITMAPRES:
      return "Bitmap(res)";
    default:
      return "";
  }
}

// The record a current-object link of a live object of the type names.
template <class Hook>
WORD Follow(WORD h, WORD type, Hook hook) {
  // This also covers h == 0, which has no live type, so a missing link passes down a chain of
  // calls as 0. A match means the block is at least recordSize long, so the hook may read the
  // whole record.
  if (GPGETOBJECTTYPE(GPHandle(h)) != type) return 0;
  const GPTypeEntry* entry = GPTypeEntryOf(type);
  if (!entry || !(entry->*hook)) return 0;
  GPObjectLock rec(h);
  return rec ? (entry->*hook)(rec.get()) : 0;
}

}  // namespace

// --- Locking ----------------------------------------------------------------

LPGPOBJECT GPLockObject(HGLOBAL h, LPCSTR lpszSource, int nLine) {
  if (!h) {
    AUXprintf(0, "%s(%d): attempting to lock a null handle", BaseName(lpszSource), nLine);
    return nullptr;
  }
  // A block that cannot hold a header is no object; a failed lock is
  // answered as a null handle is.
  if (GlobalSize(h) < sizeof(GPObjectHeader)) return nullptr;
  auto rec = static_cast<LPGPOBJECT>(GlobalLock(h));
  if (rec) ++g_locks;
  return rec;
}

void GPUnlockObject(HGLOBAL h, LPCSTR lpszSource, int nLine) {
  if (!h) {
    AUXprintf(0, "%s(%d): attempting to unlock a null handle", BaseName(lpszSource), nLine);
    return;
  }
  GlobalUnlock(h);
}

// Members are initialised in the order the class declares them, not in the order of this list, so
// source_ must stay declared before rec_, whose initialiser reads it.
GPObjectLock::GPObjectLock(HGLOBAL h, LPCSTR source, int line)
    : h_(h), source_(source), line_(line), rec_(GPLockObject(h, source_, line)) {}

GPObjectLock::~GPObjectLock() {
  // A failed lock left rec_ null and holds nothing, so it must not be unlocked.
  if (rec_) GPUnlockObject(h_, source_, line_);
}

// --- Types ------------------------------------------------------------------

extern "C" WORD GPGETOBJECTTYPE(HGLOBAL hObject) {
  if (!hObject) return GPOT_DELETED;
  // The handle word 0xFFFF is answered before any lock is tried. It is the one case that yields 0,
  // since a 0 stored in a record is turned into GPOT_DELETED below.
  if (GPWord(hObject) == 0xFFFF) return 0;
  WORD type;
  {
    GPObjectLock rec(hObject);
    if (!rec) return GPOT_DELETED;
    type = rec->type;
  }
  if (type == 0 || type > GPOT_LAST) return GPOT_DELETED;
  // A block too small for its type's record is not that object.
  const GPTypeEntry* entry = GPTypeEntryOf(type);
  if (!entry || GlobalSize(hObject) < entry->recordSize) return GPOT_DELETED;
  return type;
}

BOOL GPIsObjectType(WORD type) { return type >= GPOT_PAGE && type <= GPOT_LAST; }

LPCSTR GPObjectTypeName(WORD type) {
  static constexpr LPCSTR kNames[] = {"Object core", "Page",     "Graph",  "Plot",  "Axis",
                                      "Text",        "Line",     "Symbol", "Solid", "Tuple",
                                      "Function",    "External", "Bag"};
  // The type is the index, so the names must stay in type order, and raising GPOT_LAST without
  // adding a name would read past the array.
  return type <= GPOT_LAST ? kNames[type] : "(unknown object)";
}

// --- Error report -----------------------------------------------------------

BOOL GPSetUnfinishedWarning(BOOL on) {
  BOOL previous = g_report.unfinishedWarning;
  g_report.unfinishedWarning = on;
  return previous;
}

WORD GPReportError(LONG_PTR object, WORD wAttr, WORD wCode, WORD wOperation) {
  if (wCode == GPERR_UNFINISHED && !g_report.unfinishedWarning) return 0;
  if (wCode == GPERR_NOMEMORY) {
    if (g_report.memoryMessageShown) return wCode;
    // Set before the box opens, so a further memory failure while it is showing stays silent.
    g_report.memoryMessageShown = true;
  }

  // A value whose high bits are 0 is a handle, anything else a pointer to a
  // locked record.
  HGLOBAL handle;
  const GPObjectHeader FAR* rec = nullptr;
  std::uintptr_t bits = static_cast<std::uintptr_t>(object);
  if (bits > 0xFFFF) {
    rec = reinterpret_cast<const GPObjectHeader FAR*>(object);
  } else if (bits != 0) {
    handle = GPHandle(WORD(bits));
    // Locked directly rather than through the type query, so a record with a damaged type can
    // still be reported; its name then reads "(unknown object)". If the lock fails, the message
    // falls back to the bare handle number.
    rec = GPLockObject(handle, __FILE__, __LINE__);
  }

  std::string title = object ? "" : "Window Manager: ";
  title += VerbText(wOperation);
  title += GPObjectTypeName(wOperation & 0x00FF);
  title += SuffixText(wOperation);
  // The present texts reach at most 55 characters (16 + 9 + 16 + 14), so the cut matters only if
  // longer ones are added.
  if (title.size() > 79) title.resize(79);

  DWORD ego = rec ? rec->hEgo : DWORD(bits <= 0xFFFF ? bits : 0);
  LPCSTR typeName = rec ? GPObjectTypeName(rec->type) : "";
  QZMessageBox(HWND(), title.c_str(), 255, MB_ICONSTOP | MB_OK, HELP_NULL,
               "%s\n(Object %lx, Type %s, wAttr %04x)", ErrorText(wCode), ego, typeName,
               unsigned(wAttr));
  // Only the lock taken above is released. A record passed by pointer was locked by the caller and
  // stays locked.
  if (rec && bits <= 0xFFFF) GPUnlockObject(handle, __FILE__, __LINE__);
  return wCode;
}

// --- Current objects --------------------------------------------------------

HGLOBAL GPResolveCurrent(HGLOBAL hPage, WORD type) {
  // The page is handed back as given, before any check, so a caller asking for it learns nothing
  // about whether it is alive.
  if (type == GPOT_PAGE) return hPage;
  if (type != GPOT_CORE && type != GPOT_GRAPH && type != GPOT_PLOT && type != GPOT_AXIS)
    return HGLOBAL();
  // A null page gives a null result quietly; only a non-null handle of another type is reported.
  if (!hPage) return HGLOBAL();
  if (GPGETOBJECTTYPE(hPage) != GPOT_PAGE) {
    GPReportError(LONG_PTR(GPWord(hPage)), 0, GPERR_BADTYPE, GPOP_GET | GPOT_PAGE);
    return HGLOBAL();
  }
  WORD page = GPWord(hPage);
  if (type == GPOT_CORE) return GPHandle(Follow(page, GPOT_PAGE, &GPTypeEntry::currentObject));
  // No test is needed between the steps: a page without a current graph gives 0, and each later
  // Follow turns that into 0 again.
  WORD graph = Follow(page, GPOT_PAGE, &GPTypeEntry::currentGraph);
  if (type == GPOT_GRAPH) return GPHandle(graph);
  WORD plot = Follow(graph, GPOT_GRAPH, &GPTypeEntry::currentPlot);
  if (type == GPOT_PLOT) return GPHandle(plot);
  return GPHandle(Follow(plot, GPOT_PLOT, &GPTypeEntry::currentAxis));
}

// --- Value helpers ----------------------------------------------------------

WORD GPRangeOrDefault(WORD value, WORD bound1, WORD bound2, WORD def) {
  // The bounds may come in either order: with 10 and 1, a value of 5 is kept and 0 gives def. The
  // default itself is not checked against the range.
  WORD lo = bound1 < bound2 ? bound1 : bound2;
  WORD hi = bound1 < bound2 ? bound2 : bound1;
  return value >= lo && value <= hi ? value : def;
}

short GPRangeOrDefaultSigned(short value, short bound1, short bound2, short def) {
  return GPInRange(value, bound1, bound2) ? value : def;
}

BOOL GPInRange(LONG value, LONG bound1, LONG bound2) {
  LONG lo = bound1 < bound2 ? bound1 : bound2;
  LONG hi = bound1 < bound2 ? bound2 : bound1;
  return value >= lo && value <= hi;
}

// 32-bit products and quotients wrap as the 32-bit arithmetic they stand for.
LONG GPScaleByThousandths(LONG a, LONG b) {
  // Multiplying as unsigned makes the wrap defined, where signed overflow would not be. 2500 and
  // 400 give 1000, but 3000000 and 1000 wrap to -1294967296 and give -1294967.
  auto product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  return product / 1000;
}

// A zero divisor gives 0 rather than stopping the program.
LONG GPThousandthsOf(LONG a, LONG b) {
  if (a == 0) return 0;
  // The first argument is the divisor: a = 200 and b = 50 give 50000 / 200 = 250.
  auto scaled = static_cast<int32_t>(static_cast<uint32_t>(b) * 1000u);
  // Dividing the lowest 32-bit value by -1 overflows and can stop the program, so this divisor is
  // handled by an unsigned negation, which wraps.
  if (a == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(scaled));
  return scaled / a;
}

namespace lorva::testing {
unsigned ObjectLocks() { return g_locks; }
void ResetLibraryState() {
  // Turns the unfinished warning back on and lets the next out-of-memory report show its message
  // again.
  g_report = ReportState();
  RestoreTypeEntries();
  ResetPageDefaults();
  ResetLibraryPages();
  ResetAxisWalk();
  ResetReadyMadeCounters();
}
}  // namespace lorva::testing
