/*
 * Records the arguments and surroundings of an import or export call in one shared record and
 * returns the answer the test put there beforehand. The test reaches that record through the
 * exported accessor, and the pointer is good only while this module stays loaded. With
 * TPLUG_NO_ENTRIES defined the module has no import or export entry point.
 */
#include "tplug.h"

#include <dwfilter.h>
#include <tabrin.h>

namespace {

TPlugRecord g_record;

[[maybe_unused]] void Note(const char* entry, HINSTANCE host, HWND owner, HWND ws, LPCSTR file, LPCSTR profile,
          DWORD flags, DWORD help) {
  ++g_record.calls;
  TPlugCall& c = g_record.last;
  c = TPlugCall{};
  c.entry = entry;
  c.host = host;
  c.owner = owner;
  c.worksheetWindow = ws;
  c.file = file ? file : "<null>";
  c.profile = profile ? profile : "<null>";
  c.flags = flags;
  c.helpTopic = help;
  // Looked up during the call, because the host frees MUSCROLL.DLL again once the import entry has
  // returned.
  c.spinLoaded = GetModuleHandle("MUSCROLL") != HINSTANCE();
  WNDCLASS wc{};
  c.spinClass = GetClassInfo(HINSTANCE(), "MicroScroll", &wc) != 0;
  c.usedExtent = DWORD(SendMessage(ws, DWM_DATAWS, DWM_MAXUSEDCOLROW, 0));
}

}  // namespace

extern "C" TPlugRecord* WINAPI TPLUGRECORD(void) { return &g_record; }

#ifndef TPLUG_NO_ENTRIES
extern "C" WORD WINAPI _IMPORTDATA(HINSTANCE host, HWND owner, HWND ws, WORD column, WORD row,
                                   LPCSTR file, LPCSTR profile, DWORD flags, DWORD help) {
  Note("_ImportData", host, owner, ws, file, profile, flags, help);
  // Must follow Note, which starts the call's record afresh and would wipe these two values.
  g_record.last.column = column;
  g_record.last.row = row;
  return g_record.answer;
}

extern "C" WORD WINAPI _EXPORTDATA(HINSTANCE host, HWND owner, HWND ws, HDW hdw, WORD firstColumn,
                                   WORD firstRow, WORD lastColumn, WORD lastRow, LPCSTR file,
                                   LPCSTR type, LPCSTR profile, DWORD flags, DWORD help) {
  Note("_ExportData", host, owner, ws, file, profile, flags, help);
  TPlugCall& c = g_record.last;
  c.worksheet = hdw;
  c.firstColumn = firstColumn;
  c.firstRow = firstRow;
  c.lastColumn = lastColumn;
  c.lastRow = lastRow;
  c.type = type ? type : "<null>";
  return g_record.answer;
}
#endif

extern "C" int WEP(int) { return 1; }
