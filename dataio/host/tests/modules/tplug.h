// What the test plug-in heard in its last call, and what it answers.
#ifndef TPLUG_H
#define TPLUG_H

#include <windows.h>

#include <string>

struct TPlugCall {
  std::string entry;  // "_ImportData" or "_ExportData"
  HINSTANCE host;
  HWND owner, worksheetWindow;
  WORD worksheet;
  WORD column, row;                    // import target
  WORD firstColumn, firstRow, lastColumn, lastRow;  // export range
  std::string file, type, profile;
  DWORD flags, helpTopic;
  bool spinLoaded, spinClass;          // MUSCROLL and its class during the call
  DWORD usedExtent;                    // the worksheet's last used column and row
};

struct TPlugRecord {
  int calls = 0;
  TPlugCall last{};
  WORD answer = 0;  // the result of the next calls
};

typedef TPlugRecord*(WINAPI* TPLUGRECORDPROC)(void);

#endif  // TPLUG_H
