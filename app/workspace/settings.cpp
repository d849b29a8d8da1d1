// The settings tables, the program profile file and the calls that load and
// save the settings through the session module.
#include "settings.h"

#include "analysis.h"
#include "errors.h"
#include "state.h"

#include <cstring>

namespace {

// Keeps the program's settings in two live tables and passes them to and from the session module.
// ResetSettings fills the tables with names and defaults; LoadSettings and SaveSettings then hand
// the module one shared record that points at those tables, the same memory the getters read.
// ResetSettings has to run before the tables hold names or defaults, since LoadSettings does not
// call it. Messages from outside reach the same values through SettingsMessage. The module's
// functions are looked up by ordinal for each use, and an absent module is passed over without a
// message.
constexpr SessionSetting kWordDefaults[SESSION_WORD_SETTINGS] = {
    {"RestoreSession", 1, 1},
    {"DWCollectionDirection", 1, 1},
    {"DWSigDigs", 9, 9},
    {"DWFracDigs", 2, 2},
    {"AnglesInDegrees", 1, 1},
    {"XYContinuous", 0, 0},
    {"ImageTiling", 0, 0},
    {"NumberOfTiles", 0, 0},
    {"RetainCalibrations", 1, 1},
    {"NoviceWarnings", 0, 0},
    {"TechSuppMode", 0, 0},
    {"WindowAutoTile", 0, 0},
    {"ImageGridSpacing", 0, 0},
    {"KeepDW", 0, 0},
    {"OpenMultipleImages", 0, 0},
    {"CursorWindowShape", 1, 1},
    {"ToolBoxPresent", 1, 1},
    {"ToolBarPresent", 1, 1},
    {"StatusBarPresent", 1, 1},
    {"DataWorksheetPresent", 0, 0},
    {"DataWorksheetX", 0, 0},
    {"DataWorksheetY", 0, 0},
    {"DataWorksheetWidth", 500, 500},
    {"DataWorksheetHeight", 300, 300},
    {"DataWorksheetState", 1, 1},
    {"StatsPresent", 0, 0},
    {"StatsX", -32768, -32768},
    {"StatsY", -32768, -32768},
    {"StatsWidth", -32768, -32768},
    {"StatsHeight", -32768, -32768},
    {"StatsState", 1, 1},
    {"PlotPresent", 0, 0},
    {"PlotX", -32768, -32768},
    {"PlotY", -32768, -32768},
    {"PlotWidth", -32768, -32768},
    {"PlotHeight", -32768, -32768},
    {"PlotState", 1, 1},
    {"PlotRegression", 0, 0},
    {"PlotGridLines", 1, 1},
    {"PlotYVsRow", 0, 0},
    {"PlotXColumn", 2, 2},
    {"Plot0YColumn", 3, 3},
    {"Plot1YColumn", 4, 4},
    {"Plot2YColumn", 5, 5},
    {"Plot0PlotUsed", 1, 1},
    {"Plot1PlotUsed", 0, 0},
    {"Plot2PlotUsed", 0, 0},
    {"PlotSymbols", 1, 1},
    {"PlotLines", 1, 1},
    {"PlotXLogarithmic", 0, 0},
    {"PlotYLogarithmic", 0, 0},
    {"DWFormat", 1, 1},
    {"DisplayUnCal", 0, 0},
    {"ZoomResize", 0, 0},
    {"DWFont", 0, 0},
    {"NumFGScreens", 1, 1},
    {"FGHRes", 0, 0},
    {"ImageWindowBackground", 0, 0},
    {"ClassTrainAStart", 1, 1},
    {"ClassTrainAEnd", 1, 1},
    {"ClassTrainBStart", 2, 2},
    {"ClassTrainBEnd", 2, 2},
    {"ClassTrainCStart", 3, 3},
    {"ClassTrainCEnd", 3, 3},
    {"ClassTrainDStart", 4, 4},
    {"ClassTrainDEnd", 4, 4},
    {"ClassTrainCUsed", 0, 0},
    {"ClassTrainDUsed", 0, 0},
    {"ClassFeature0", 3, 3},
    {"ClassFeature1", 4, 4},
    {"ClassFeature2", 5, 5},
    {"ClassFeat1Used", 0, 0},
    {"ClassFeat2Used", 0, 0},
    {"ClassDataStart", 1, 1},
    {"ClassDataEnd", 2, 2},
    {"ClassResultsCol", 26, 26},
    {"SourceOverlay", 0, 0},
    {"LabelingOverlay", 2, 2},
    {"MajMinLabelOverlay", 3, 3},
    {"DrawObjNumbers", 1, 1},
    {"DrawMajMinAxes", 0, 0},
    {"ConfirmModifications", 1, 1},
    {"LineIntenWidth", 1, 1},
    {"AxisSampleFreq", 1, 1},
    {"KeyMouse", 0, 0},
};

// The string-table pairs of the text settings: name id, default id.
constexpr UINT kTextIds[SESSION_TEXT_SETTINGS][2] = {
    {22662, 22663}, {22665, 22666}, {22667, 22668}, {22669, 22670}, {25010, 25011}, {25012, 25013},
    {25014, 25015}, {25018, 25019}, {25016, 25017}, {25020, 25021}, {22760, 22761}};

// The text, copied no further than its terminator or its 256th character.
void CopyText(char* to, const char* from) {
  // A text of 300 characters gives n = 256 and a terminator at index 256, so the target needs
  // SESSION_TEXT_CHARS + 1 bytes.
  const size_t n = strnlen(from, SESSION_TEXT_CHARS);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// GetModuleHandle finds the module only if it is already loaded and adds no reference to it. The
// result is null when the module or the ordinal is missing, so callers must test it.
FARPROC SessionEntry(WORD ordinal) {
  HINSTANCE module = GetModuleHandle("SESSION");
  return module ? GetProcAddress(module, MAKEINTRESOURCE(ordinal)) : nullptr;
}

// The buffer needs room for SESSION_PATH_CHARS characters and a terminator, because a directory
// cut to SESSION_PATH_CHARS - 1 characters can still get a backslash.
void ProfilePath(char* path) {
  lstrcpyn(path, szStartupDir, SESSION_PATH_CHARS);
  const int n = lstrlen(path);
  if (n == 0 || path[n - 1] != '\\') lstrcat(path, "\\");
  // A name that would not fit is left off whole instead of being cut, and the path then holds only
  // the directory.
  if (lstrlen(path) + lstrlen(ProgramProfileFileName()) < SESSION_PATH_CHARS)
    lstrcat(path, ProgramProfileFileName());
}

// Takes 0 from LoadSettings and 1 from SaveSettings. It sets only the fields below, so the
// workingDir stored by LoadSettings is still in the record at the save.
void PrepareRecord(short modeB) {
  SessionRecord& r = TheSessionRecord;
  r.hwndMDIClient = hWndMDIClient;
  r.modeA = 0;
  r.modeB = modeB;
  r.modeC = 0;
  r.modeD = 0;
  r.lpszImageClass = "ImageWindow";
  r.lpWords = WordSettings;
  r.wordCount = SESSION_WORD_SETTINGS;
  r.lpTexts = TextSettings;
  r.textCount = SESSION_TEXT_SETTINGS;
  ProfilePath(r.path);
}

// SESSION's own text for a failure, in the program's warning box.
void ShowSessionFailure(short code) {
  SESSIONTEXTPROC text = SessionErrorTextProc();
  char caption[256] = "";
  LoadString(hInst, IDS_SESSIONFAILURE, caption, sizeof caption);
  MessageBox(HWND(), text ? text(code, 0) : "", caption, MB_ICONEXCLAMATION);
}

}  // namespace

extern "C" {

// Indexed by WordSettingIndex, so a new setting needs its row in kWordDefaults at the same
// position as its enumerator.
SessionSetting WordSettings[SESSION_WORD_SETTINGS];
SessionText TextSettings[SESSION_TEXT_SETTINGS];
SessionRecord TheSessionRecord;

// Looked up at each use: the module is linked and stays, but a pointer kept
// across its unloading would call into nothing.
SESSIONPROC SessionRestoreProc(void) { return reinterpret_cast<SESSIONPROC>(SessionEntry(3)); }

SESSIONPROC SessionSaveProc(void) { return reinterpret_cast<SESSIONPROC>(SessionEntry(4)); }

SESSIONTEXTPROC SessionErrorTextProc(void) {
  return reinterpret_cast<SESSIONTEXTPROC>(SessionEntry(9));
}

short GetWordSetting(int nIndex) {
  return nIndex >= 0 && nIndex < SESSION_WORD_SETTINGS ? WordSettings[nIndex].value : 0;
}

void SetWordSetting(int nIndex, short nValue) {
  if (nIndex >= 0 && nIndex < SESSION_WORD_SETTINGS) WordSettings[nIndex].value = nValue;
}

// The pointer leads into the live table, so a later change of the setting changes the text the
// caller sees.
LPCSTR GetTextSetting(int nIndex) {
  return nIndex >= 0 && nIndex < SESSION_TEXT_SETTINGS ? TextSettings[nIndex].value : "";
}

void SetTextSetting(int nIndex, LPCSTR lpszText) {
  if (nIndex >= 0 && nIndex < SESSION_TEXT_SETTINGS && lpszText)
    CopyText(TextSettings[nIndex].value, lpszText);
}

void ResetSettings(void) {
  // Each default row carries its number twice, so after this one copy the current value equals the
  // default.
  std::memcpy(WordSettings, kWordDefaults, sizeof WordSettings);
  for (int i = 0; i < SESSION_TEXT_SETTINGS; ++i) {
    SessionText& t = TextSettings[i];
    std::memset(&t, 0, sizeof t);
    const int name = LoadString(hInst, kTextIds[i][0], t.name, sizeof t.name);
    const int def = LoadString(hInst, kTextIds[i][1], t.defaultValue, sizeof t.defaultValue);
    // The current value starts from the default's string but takes at most 64 characters and the
    // terminator.
    const int value = LoadString(hInst, kTextIds[i][1], t.value, 65);
    // LoadString gives 0 for an empty string as well as for a missing one, so only three zeros
    // together are reported.
    if (name <= 0 && def <= 0 && value <= 0)
      SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOSTRINGS), HWND(), 0);
  }
}

// Returns a static buffer that the next call rewrites, or an empty literal when the title cannot
// be loaded.
LPCSTR ProgramProfileFileName(void) {
  static char name[20];
  char title[256];
  if (LoadString(hInst, IDS_PROGRAMTITLE, title, sizeof title) <= 0) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_UNSPECIFIED), HWND(), 0);
    return "";
  }
  // Eight characters, ".ini" and the terminator take 13 of the 20 bytes in name. A shorter title
  // already ends at its own terminator.
  title[8] = '\0';
  AnsiLower(title);
  wsprintf(name, "%s.ini", title);
  return name;
}

void LoadSettings(LPCSTR lpszStartupDir, LPCSTR lpszWorkingDir) {
  if (!hWndMDIClient)
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_BADMEMHANDLE), HWND(), 0);
  // A caller may pass szStartupDir itself; the pointer test avoids copying the buffer onto itself.
  // The copy must come before PrepareRecord, which builds the profile path from it.
  if (lpszStartupDir != szStartupDir) lstrcpyn(szStartupDir, lpszStartupDir, PEXAL_PATH_CHARS);
  TheSessionRecord = SessionRecord{};
  PrepareRecord(0);
  const SESSIONPROC restore = SessionRestoreProc();
  const short result = restore ? restore(&TheSessionRecord) : SESSION_ERR_NONE;
  if (result != SESSION_OK && result != SESSION_ERR_NONE) ShowSessionFailure(result);
  // The assignments are parsed only when both the return value and the record report success;
  // otherwise the measurement assignments are not touched here.
  if (result == SESSION_OK && TheSessionRecord.result == 0)
    ParseMeasurementAssignments(GetTextSetting(SettingMeasurementAssignments));
  lstrcpyn(TheSessionRecord.workingDir, lpszWorkingDir ? lpszWorkingDir : "",
           SESSION_PATH_CHARS);
}

void SaveSettings(void) {
  struct Mark {
    UINT command;
    int setting;
  } marks[] = {{10010, SettingToolBoxPresent},
               {1023, SettingToolBarPresent},
               {1022, SettingStatusBarPresent},
               {6040, SettingKeyMouse}};
  for (const Mark& m : marks) {
    // GetMenuState returns -1 for a command the menu lacks. The setting then keeps its old value;
    // testing the bits of -1 would read it as checked.
    const UINT state = hMainMenu ? GetMenuState(hMainMenu, m.command, MF_BYCOMMAND) : UINT(-1);
    if (state != UINT(-1)) SetWordSetting(m.setting, (state & MF_CHECKED) ? 1 : 0);
  }
  CaptureWindowPlacement(hWndDW, SettingDataWorksheetPresent);
  CaptureWindowPlacement(hWndStats, SettingStatsPresent);
  CaptureWindowPlacement(hWndPlot, SettingPlotPresent);
  FormatMeasurementAssignments(TextSettings[SettingMeasurementAssignments].value);
  PrepareRecord(1);
  const SESSIONPROC save = SessionSaveProc();
  const short result = save ? save(&TheSessionRecord) : SESSION_ERR_NONE;
  // Settings that could not be written are said, not lost without a word.
  if (result != SESSION_OK && result != SESSION_ERR_NONE) ShowSessionFailure(result);
}

LRESULT SettingsMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return 0;
  switch (uMsg) {
    case SESSION_GETWORD:
      // wParam is unsigned, so a negative index arrives as a large number and fails this one test.
      if (wParam < SESSION_WORD_SETTINGS)
        *reinterpret_cast<short*>(lParam) = WordSettings[wParam].value;
      break;
    case SESSION_SETWORD:
      if (wParam < SESSION_WORD_SETTINGS)
        WordSettings[wParam].value = *reinterpret_cast<const short*>(lParam);
      break;
    case SESSION_GETTEXT:
      // No size comes with the message, so the receiver's buffer must hold SESSION_TEXT_CHARS + 1
      // bytes.
      if (wParam < SESSION_TEXT_SETTINGS)
        CopyText(reinterpret_cast<char*>(lParam), TextSettings[wParam].value);
      break;
    case SESSION_SETTEXT:
      if (wParam < SESSION_TEXT_SETTINGS)
        CopyText(TextSettings[wParam].value, reinterpret_cast<const char*>(lParam));
      break;
  }
  return 0;
}

}  // extern "C"
