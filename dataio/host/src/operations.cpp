// OPENDATAWORKSHEETFILE and SAVEDATAWORKSHEETFILE: the dialog over the
// configured filters, the plug-in loaded for this one call, its entry point
// called and its answer turned into one of the library's result ids.
#include <commdlg.h>
#include <dwfilter.h>
#include <qzsupport.h>
#include <tabrin.h>

#include <string>

#include "tabrio_internal.h"

namespace tabrio {
namespace {

// A module handle below 32 is the load's error number.
bool Loaded(HINSTANCE module) { return WORD(module) >= 32; }

// A name that names a folder relative to the current one: the search of a
// bare name never looks there, and neither does the plug-in load.
bool IsRelativePath(const char* name) {
  const bool hasFolder = std::string(name).find_first_of("\\/:") != std::string::npos;
  if (!hasFolder) return false;
  const bool rooted = name[0] == '\\' || name[0] == '/';
  const bool drive = name[0] && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
  return !rooted && !drive;
}

// The plug-in by its name through the module search (absolute paths as
// they stand), then from the start-up directory.
HINSTANCE LoadPlugin(const DataWorksheetFileRequest& request, LPCSTR step) {
  const char* name = request.filterDll;
  if (!*name) {
    QZReportBadParameters(step);
    return HINSTANCE();
  }
  HINSTANCE module = HINSTANCE();
  if (!IsRelativePath(name)) module = LoadLibrary(name);
  if (!Loaded(module) && request.startupDir) {
    std::string beside = std::string(request.startupDir) + "\\" + name;
    if (beside.size() <= size_t(kMaxProfilePath)) module = LoadLibrary(beside.c_str());
  }
  if (Loaded(module)) return module;
  if (request.reportErrors) ErrorBox(request.owner, TABRIO_NODLL);
  return HINSTANCE();
}

// Frees a module loaded for the scope of one call.
class ModuleHold {
 public:
  explicit ModuleHold(HINSTANCE module) : module_(module) {}
  ~ModuleHold() {
    if (Loaded(module_)) FreeLibrary(module_);
  }
  ModuleHold(const ModuleHold&) = delete;
  ModuleHold& operator=(const ModuleHold&) = delete;

 private:
  HINSTANCE module_;
};

WORD MapImportResult(WORD result) {
  switch (result) {
    case DWF_OK:
      return TABRIO_SUCCESS;
    case DWF_ERR_BADPARAMS:
    case DWF_ERR_FILE:
    case DWF_ERR_FORMAT:
      return TABRIO_CORRUPTED;
    case DWF_ERR_NOMEMORY:
      return TABRIO_NOMEMORY;
    case DWF_ERR_CANCELLED:
    case DWF_DIALOG_CANCELLED:
      return TABRIO_CANCELLED;
    default:
      return TABRIO_FAILED;
  }
}

// The request's texts end inside their fields, whatever the caller left.
void TerminateFields(DataWorksheetFileRequest& r) {
  r.fileName[sizeof r.fileName - 1] = '\0';
  r.filterDll[sizeof r.filterDll - 1] = '\0';
  r.exportType[sizeof r.exportType - 1] = '\0';
}

// The start of both operations: a request to work on, its texts ending
// inside their fields, and the section's filters listed.
bool Begin(LPDATAWORKSHEETFILEREQUEST request, FilterKind kind, LPCSTR operation) {
  if (!request) {
    QZReportBadParameters(operation);
    return false;
  }
  TerminateFields(*request);
  return ListFilters(*request, kind);
}

// Runs the Open or Save dialog over the listed filters; on a choice the
// chosen slot, else the result id to return.
struct DialogOutcome {
  bool chosen;
  int slot;  // -1 when the chosen type is no slot
  WORD result;
};

DialogOutcome RunFileDialog(DataWorksheetFileRequest& r, bool save) {
  OPENFILENAME ofn{};
  char fileTitle[256] = "";
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = r.owner;
  ofn.lpstrFilter = TypeList().c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = r.fileName;
  ofn.nMaxFile = 256;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  const bool first = save ? TakeFirstSave() : TakeFirstOpen();
  ofn.lpstrInitialDir = first ? r.startupDir : nullptr;
  ofn.lpstrTitle = save ? "Save Data Worksheet" : "Open Data Worksheet";
  ofn.lpstrDefExt = "PXW";
  ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY
                   : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  const BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  if (!ok) return {false, -1, CommonDialogResult(CommDlgExtendedError(), r.owner)};
  const int slot = int(ofn.nFilterIndex) - 1;
  return {true, slot >= 0 && slot < SlotCount() ? slot : -1, TABRIO_SUCCESS};
}

}  // namespace
}  // namespace tabrio

using namespace tabrio;

extern "C" WORD WINAPI OPENDATAWORKSHEETFILE(LPDATAWORKSHEETFILEREQUEST lpRequest) {
  if (!Begin(lpRequest, FilterKind::Import, "OpenDataWorksheetFile")) return TABRIO_FAILED;
  DataWorksheetFileRequest& r = *lpRequest;
  if (r.showDialog) {
    DialogOutcome d = RunFileDialog(r, false);
    if (!d.chosen) return d.result;
    if (d.slot >= 0) lstrcpy(r.filterDll, Slot(d.slot).dll);
  }
  // The plug-in's own arguments, checked before anything is loaded or the
  // worksheet is cleared, so that a bad request loses nothing.
  if (!Instance() || !r.owner || !r.worksheetWindow || !r.fileName[0]) {
    QZReportBadParameters("ImportData");
    return MapImportResult(DWF_REFUSED);
  }
  HINSTANCE plugin = LoadPlugin(r, "LoadImportDLL");
  if (!plugin) return TABRIO_NODLL;
  ModuleHold pluginHold(plugin);

  SendMessage(r.worksheetWindow, DWM_DATAWS, DWM_CLEARWORKSHT, 0);
  InvalidateRect(r.worksheetWindow, nullptr, FALSE);

  // Kept loaded while the plug-in runs, so that its dialog's spin controls
  // find their class; without it the import goes on.
  ModuleHold spinHold(LoadLibrary("MUSCROLL.DLL"));
  auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(plugin, DWF_IMPORTDATA));
  WORD result = DWF_REFUSED;
  if (import)
    result = import(Instance(), r.owner, r.worksheetWindow, 0, 0, r.fileName, ProfilePath(), 0,
                    DWF_HELPTOPIC);
  return MapImportResult(result);
}

extern "C" WORD WINAPI SAVEDATAWORKSHEETFILE(LPDATAWORKSHEETFILEREQUEST lpRequest) {
  if (!Begin(lpRequest, FilterKind::Export, "SaveDataWorksheetFile")) return TABRIO_FAILED;
  DataWorksheetFileRequest& r = *lpRequest;
  char type[kExportTypeSize];
  lstrcpyn(type, r.exportType, sizeof type);
  if (r.showDialog) {
    DialogOutcome d = RunFileDialog(r, true);
    if (!d.chosen) return d.result;
    if (d.slot >= 0) {
      lstrcpy(r.filterDll, Slot(d.slot).dll);
      lstrcpy(type, Slot(d.slot).exportType);
    }
  }
  if (!Instance() || !r.owner || !r.worksheetWindow || !r.worksheet || !r.fileName[0]) {
    QZReportBadParameters("ExportData");
    return TABRIO_CORRUPTED;
  }
  HINSTANCE plugin = LoadPlugin(r, "LoadExportDLL");
  if (!plugin) return TABRIO_NODLL;
  ModuleHold pluginHold(plugin);

  WORD firstColumn = r.firstColumn, firstRow = r.firstRow;
  WORD lastColumn = r.lastColumn, lastRow = r.lastRow;
  if (firstColumn != lastColumn || firstRow != lastRow) {
    const DWORD used = DWORD(SendMessage(r.worksheetWindow, DWM_DATAWS, DWM_MAXUSEDCOLROW, 0));
    const WORD usedColumn = LOWORD(used), usedRow = HIWORD(used);
    // A range starting past the used area has nothing to write.
    if (firstColumn > usedColumn || firstRow > usedRow) return TABRIO_FAILED;
    if (lastColumn > usedColumn) lastColumn = usedColumn;
    if (lastRow > usedRow) lastRow = usedRow;
  }
  auto exportData = reinterpret_cast<DWEXPORTDATAPROC>(GetProcAddress(plugin, DWF_EXPORTDATA));
  WORD result = DWF_REFUSED;
  if (exportData)
    result = exportData(Instance(), r.owner, r.worksheetWindow, r.worksheet, firstColumn, firstRow,
                        lastColumn, lastRow, r.fileName, type, ProfilePath(), 0, DWF_HELPTOPIC);
  return result == DWF_OK ? TABRIO_SUCCESS : TABRIO_CORRUPTED;
}
