// What the plug-in's parts share: the job of one import, the signals and
// the profile's names.
#ifndef INTEXA_INTERNAL_H
#define INTEXA_INTERNAL_H

#include <dwfilter.h>
#include <windows.h>

#include <string>

#include "intexa_engine.h"

extern "C" BOOL CALLBACK FSIMPORTASCIIDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

namespace intexa {

enum class Format { Fixed = 0, WhiteSpaced = 1, Tab = 2, Delimiter = 3 };

struct Job : DWImportJob {
  // Chosen in the dialog.
  Format format = Format::WhiteSpaced;
  std::string model, delimiters;
  Portion portion;
};

HINSTANCE Instance();
Job& CurrentJob();
std::string Text(UINT id);

// Signals one of the plug-in's codes with its extra text; the code.
WORD Signal(HWND owner, WORD code, const std::string& extra = std::string());

// Runs "FSIMPASC" for the job; IDOK, IDCANCEL.
int RunDialog();
// Loads the chosen portion into the worksheet; 0 or the signalled code.
WORD LoadIntoWorksheet(HWND owner);

// A progress box for a scope; a box that cannot be made is signalled and
// the work goes on without it.
class ProgressBox {
 public:
  ProgressBox(HWND owner, LPCSTR title);
  ~ProgressBox();
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;
  // True when the user cancelled.
  bool Update(WORD percent, LPCSTR text);
  static bool Callback(void* self, DWORD done, WORD percent);
  void SetText(const char* format) { format_ = format; }

 private:
  HWND box_{};
  const char* format_ = nullptr;
};

}  // namespace intexa

#endif  // INTEXA_INTERNAL_H
