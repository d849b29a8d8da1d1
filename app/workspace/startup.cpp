// Start-up: one copy only, the window classes, the DLL versions, the
// display and the image-file kit, the frame, the settings and the command
// line; then the message loop until the frame is gone.
#include "startup.h"

#include "analysis.h"
#include "errors.h"
#include "frame.h"
#include "image_windows.h"
#include "selection.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <pictal.h>
#include <pixor.h>
#include <qz_diag.h>
#include <tabrin.h>
#include <w16dos.h>
#include <w16float.h>

#include <cctype>
#include <cstring>

namespace {

// Brings the program up in steps and takes it down again. WinMain registers the classes, checks
// the DLLs and display support, starts the worksheet library and lets InitInstance build the
// windows; StartupDocument then loads the settings and applies the command line before MessageLoop
// runs. A failure after the classes are registered goes through UndoStartup, which reads the
// global handles and g_worksheetStarted to see how far start-up got.
const DllVersionRow kDllVersionTable[] = {
    {"statlo.dll", 0, 16},    {"tabrin.dll", 0, 948}, {"formiq.dll", 0, 27},
    {"pictal.dll", 1, 6},     {"pixor.dll", 1, 0},    {"lorva.dll", 0, 36},
    {"palette.dll", 0, 2},    {"printout.dll", 200, 1}, {"progress.dll", 0, 6},
    {"session.dll", 5, 1},    {"tabrio.dll", 2, 2},
};

// RegisterWindowClasses pairs these names with its classes array by index, so the order here has
// to match the one there.
const char* const kClassNames[] = {"FrameWindow", "ImageWindow", "StatusWindow"};

FARPROC g_keyMouseThunk;
bool g_worksheetStarted;

void FpeSignalHandler(int signal, int) { AUXprintf(0, "Signal FPE happened (%d)", signal); }

void UnregisterWindowClasses() {
  for (const char* name : kClassNames) UnregisterClass(name, hInst);
}

// A failure of start-up after the classes were registered: nothing is
// left behind.
void UndoStartup() {
  // A menu attached to the frame goes with it.
  const bool attached = hWndFrame && IsWindow(hWndFrame) && GetMenu(hWndFrame) == hMainMenu;
  // Whether the frame owns the menu is worked out first, because GetMenu cannot be asked once the
  // window is destroyed.
  if (hWndFrame && IsWindow(hWndFrame)) DestroyWindow(hWndFrame);
  hWndFrame = hWndMDIClient = hWndStatus = HWND();
  if (hMainMenu && !attached) DestroyMenu(hMainMenu);
  hMainMenu = HMENU();
  if (g_worksheetStarted) SHUTDOWNDATAWS(hInst);
  g_worksheetStarted = false;
  UnregisterWindowClasses();
}

void ResourceAccessFailure() {
  MessageBeep(0);
  PostQuitMessage(1);
  SHOW_ERROR_TEXT(IDS_FATAL, "Resource Access Failure", HWND(), 0);
}

void DisplayDriverFailure(HDC hdc, WORD id) {
  MessageBeep(0);
  ReleaseDC(HWND(), hdc);
  SHOW_ERROR(id, HWND(), 0);
}

// LoadString returns the number of characters copied, so 0 means a missing or empty text. The
// buffer must hold PEXAL_TEXT_CHARS.
bool LoadText(UINT id, char* buffer) {
  return LoadString(hInst, id, buffer, PEXAL_TEXT_CHARS) > 0;
}

void VersionBox(const char* text) {
  MessageBox(HWND(), text, "DLL Version Verification", MB_ICONSTOP);
}

// The directory of the program file, without the trailing backslash.
void GetStartupDirectory() {
  char path[PEXAL_PATH_CHARS] = "";
  GetModuleFileName(hInst, path, sizeof path);
  // From C:\APPS\PEXAL.EXE the cut leaves C:\APPS.
  char* cut = std::strrchr(path, '\\');
  if (!cut) cut = std::strrchr(path, ':');
  if (cut) *cut = '\0';
  lstrcpyn(szStartupDir, path, PEXAL_PATH_CHARS);
}

void RegisterExtensions() {
  static const char* const kExtensions[][2] = {{"bmp", "pexal.exe ^.bmp"},
                                               {"dib", "pexal.exe ^.dib"},
                                               {"tif", "pexal.exe ^.tif"},
                                               {"rle", "pexal.exe ^.rle"},
                                               {"ov?", "pexal.exe ^.ov?"}};
  for (const auto& e : kExtensions) {
    char value[128] = "";
    GetProfileString("extensions", e[0], "", value, sizeof value);
    // Only an extension with no entry is written, which keeps an association the user already has.
    if (!value[0]) WriteProfileString("extensions", e[0], e[1]);
  }
}

// The command line names a session (or image) file, or a directory to work in.
void ApplyCommandLine(LPCSTR cmdLine) {
  if (!cmdLine || !*cmdLine) return;
  // A path of 259 characters still fits the 260-byte buffer with its terminator; one of 260 is
  // refused, so the lstrcpy below cannot overrun.
  if (lstrlen(cmdLine) >= PEXAL_PATH_CHARS) {
    SHOW_ERROR_TEXT(IDS_BADPATH, cmdLine, HWND(), 0);
    return;
  }
  // The path is used as given: only the status text shows it upper-cased.
  char path[PEXAL_PATH_CHARS];
  lstrcpy(path, cmdLine);
  szCurrentImageName[0] = '\0';
  OFSTRUCT of{};
  // OF_EXIST opens the file and closes it again, so this only tests for it. A name that cannot be
  // opened as a file is tried as a directory below.
  if (OpenFile(path, &of, OF_EXIST) != HFILE_ERROR) {
    SessionRecord& r = TheSessionRecord;
    r.modeA = 0;
    r.modeB = 1;
    r.modeC = 1;
    r.modeD = 1;
    lstrcpy(r.path, path);
    const SESSIONPROC restore = SessionRestoreProc();
    if (restore && restore(&r) == SESSION_OK && r.result == 0)
      ParseMeasurementAssignments(GetTextSetting(SettingMeasurementAssignments));
    UpdateImageMenus();
    UpdateDataMenus();
    return;
  }
  bool ok = true;
  // _chdir does not change the current drive, so the drive is set first. _chdrive counts from 1
  // for A: the path d:\scans gives 'D' - 'A' + 1 = 4.
  if (path[0] && path[1] == ':')
    ok = _chdrive(std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1) == 0;
  if (ok) ok = _chdir(path) == 0;
  if (!ok) {
    SHOW_ERROR_TEXT(IDS_BADPATH, path, HWND(), 0);
    return;
  }
  char shown[PEXAL_PATH_CHARS];
  lstrcpy(shown, path);
  AnsiUpper(shown);
  SetStatusText("Current Path: %s", static_cast<LPCSTR>(shown));
}

// GetMenuState returns -1 for an item that does not exist. That value has the MF_CHECKED bit set
// too, so the second test is needed to keep a missing item from being reported as checked.
BOOL MenuChecked(UINT id) {
  return hMainMenu && (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0 &&
         GetMenuState(hMainMenu, id, MF_BYCOMMAND) != UINT(-1);
}

int MessageLoop() {
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) ProgramDispatch(&msg);
  // GetMessage returns 0 for WM_QUIT, whose wParam is the code given to PostQuitMessage.
  return int(msg.wParam);
}

}  // namespace

// The first stage to accept the message ends its handling, so a key used by the MDI client does
// not also reach the frame's accelerators or the dialog.
extern "C" void ProgramDispatch(MSG* lpMsg) {
  if (hWndMDIClient && TranslateMDISysAccel(hWndMDIClient, lpMsg)) return;
  if (hAccelTable && TranslateAccelerator(hWndFrame, hAccelTable, lpMsg)) return;
  if (KeyMouseDialog && IsDialogMessage(KeyMouseDialog, lpMsg)) return;
  TranslateMessage(lpMsg);
  DispatchMessage(lpMsg);
}

const DllVersionRow* StartupDllTable = nullptr;
int StartupDllCount = 0;
int StartupFailRegistration = 0;
BOOL (*StartupKitFilesAvailable)(void) = &AREPICTALFILESAVAILABLE;

// Registers the three classes or none: when class i fails, those before it are unregistered, which
// is why WinMain can return without UndoStartup. With StartupFailRegistration at 3, the failure
// comes at i = 2 and the first two are removed.
extern "C" BOOL RegisterWindowClasses(void) {
  WNDCLASS classes[3]{};
  classes[0].lpfnWndProc = &MAINWNDPROC;
  classes[0].hIcon = LoadIcon(hInst, "AppIcon");
  classes[0].hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  classes[0].hbrBackground = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
  classes[1].lpfnWndProc = &ImageWindowProc;
  classes[1].cbWndExtra = 4;
  classes[1].hCursor = InitImageCursor();
  classes[1].hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  classes[2].lpfnWndProc = &STATUSWNDPROC;
  classes[2].hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  classes[2].hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
  for (int i = 0; i < 3; ++i) {
    classes[i].style = CS_HREDRAW | CS_VREDRAW;
    classes[i].hInstance = hInst;
    classes[i].lpszClassName = kClassNames[i];
    if (StartupFailRegistration == i + 1 || !RegisterClass(&classes[i])) {
      for (int j = 0; j < i; ++j) UnregisterClass(kClassNames[j], hInst);
      return FALSE;
    }
  }
  return TRUE;
}

// Loads the DLL, asks its IdentifyDLLVersion for a DWORD with the major version in the high word
// and the minor in the low one, and unloads it. For tabrin.dll, which needs 0 and 948, 0x000003B4
// passes, 0x000003B3 is too old and 0x00010000 fails on the major number.
extern "C" BOOL VerifyDllVersion(LPCSTR lpszFile, WORD wMajor, WORD wMinor) {
  // wsprintf writes at most 1023 characters and the terminator.
  char text[1024];
  // Without this mode a missing DLL could bring up the system's own box before the one below.
  SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HINSTANCE module = LoadLibrary(lpszFile);
  // Handles from 32 up are modules (HINSTANCE_ERROR); below are load errors.
  if (WORD(module) < 32) {
    wsprintf(text, "Unable to obtain DLL version for %s: LoadLibrary failed, error #%u", lpszFile,
             unsigned(WORD(module)));
    VersionBox(text);
    return FALSE;
  }
  using IdentifyProc = DWORD (*)(LPSTR, WORD FAR*);
  auto identify = reinterpret_cast<IdentifyProc>(GetProcAddress(module, "IdentifyDLLVersion"));
  if (!identify) {
    FreeLibrary(module);
    wsprintf(text, "Unable to obtain DLL version for %s: GetProcAddress failed", lpszFile);
    VersionBox(text);
    return FALSE;
  }
  char version[256] = "";
  const DWORD word = identify(version, nullptr);
  // identify points into the DLL and must not be called after this; the version text is already in
  // the local buffer.
  FreeLibrary(module);
  char format[256] = "";
  if (HIWORD(word) != wMajor) {
    LoadString(hInst, IDS_WRONGMAJOR, format, sizeof format);
    wsprintf(text, format, lpszFile, unsigned(wMajor), static_cast<LPCSTR>(version));
    VersionBox(text);
    return FALSE;
  }
  if (LOWORD(word) >= wMinor) return TRUE;
  LoadString(hInst, IDS_WRONGMINOR, format, sizeof format);
  wsprintf(text, format, lpszFile, unsigned(wMajor), unsigned(wMinor),
           static_cast<LPCSTR>(version));
  VersionBox(text);
  return FALSE;
}

extern "C" BOOL VerifyDllVersions(void) {
  const DllVersionRow* rows = StartupDllTable ? StartupDllTable : kDllVersionTable;
  const int count = StartupDllTable ? StartupDllCount : int(std::size(kDllVersionTable));
  BOOL all = TRUE;
  for (int i = 0; i < count; ++i)
    if (!VerifyDllVersion(rows[i].lpszFile, rows[i].wMajor, rows[i].wMinor)) all = FALSE;
  return all;
}

// Tests the driver by opening a DC on a small DIB, whose locked memory goes to CreateDC as the
// initialisation data.
extern "C" BOOL CheckDeviceDriver(LPCSTR lpszDriver) {
  HGLOBAL dib = NEWDIB(BI_RGB, 5, 5, 1, HGLOBAL());
  if (!dib) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    return FALSE;
  }
  HDC dc = CreateDC(lpszDriver, nullptr, nullptr, GlobalLock(dib));
  GlobalUnlock(dib);
  if (!dc) {
    SHOW_ERROR_TEXT(IDS_NODRIVER, lpszDriver, HWND(), 0);
    GlobalFree(dib);
    return FALSE;
  }
  // The DC is deleted before the DIB it was created on.
  DeleteDC(dc);
  GlobalFree(dib);
  return TRUE;
}

extern "C" BOOL CheckImageSupport(void) {
  if (!CheckDeviceDriver("DIB")) return FALSE;
  if (!StartupKitFilesAvailable()) {
    SHOW_ERROR(IDS_NOKITFILES, HWND(), 0);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL InitInstance(LPSTR, int nCmdShow) {
  if (!(GetWinFlags() & WF_ENHANCED)) {
    SHOW_ERROR(IDS_NOT386, HWND(), 0);
    return FALSE;
  }
  hMainMenu = LoadMenu(hInst, "MainMenu");
  hAccelTable = LoadAccelerators(hInst, "AccKeys");
  if (!hMainMenu || !hAccelTable) {
    ResourceAccessFailure();
    return FALSE;
  }
  HDC screen = GetDC(HWND());
  if (!screen) {
    char text[256] = "";
    LoadString(hInst, IDS_NORESOURCES, text, sizeof text);
    MessageBox(HWND(), text, "Pexal", MB_ICONINFORMATION);
    return FALSE;
  }
  if (GetDeviceCaps(screen, DRIVERVERSION) < 0x300) {
    DisplayDriverFailure(screen, IDS_OLDDRIVER);
    return FALSE;
  }
  if (GetDeviceCaps(screen, TECHNOLOGY) != DT_RASDISPLAY) {
    DisplayDriverFailure(screen, IDS_NOTRASTER);
    return FALSE;
  }
  const int entries = PALENTRIESONDEVICE(screen);
  if (entries == 0) {
    ReleaseDC(HWND(), screen);
    SHOW_ERROR(IDS_NOPALETTESIZE, HWND(), 0);
    return FALSE;
  }
  // Entries reserved for the system's colours are taken off: 256 on the device with 20 reserved
  // leaves 236.
  UsablePaletteEntries = short(entries - GetDeviceCaps(screen, NUMRESERVED));
  ReleaseDC(HWND(), screen);
  if (!LoadText(IDS_PROGRAMTITLE, szCaption) || !LoadText(IDS_HELPFILE, szHelpFile) ||
      !LoadText(IDS_UNTITLED, szUntitled) || !LoadText(IDS_OPENFILTER, szOpenFilter)) {
    ResourceAccessFailure();
    return FALSE;
  }
  // Leaves a strip below the frame free: a 480-line screen with 32-line icons and 20-line captions
  // gives 480 - 32 - 40 = 408.
  const int height = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICON) -
                     2 * GetSystemMetrics(SM_CYCAPTION);
  hWndFrame = CreateWindow("FrameWindow", szCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), height, HWND(), hMainMenu, hInst,
                           nullptr);
  // No call here makes the MDI client, so hWndMDIClient has to be set while the frame is being
  // created; null counts as failure.
  if (!hWndFrame || !hWndMDIClient) return FALSE;
  // The bar starts hidden and without a size; ShowStatusBar places it along the frame's bottom
  // edge.
  hWndStatus = CreateWindow("StatusWindow", "", WS_CHILD | WS_BORDER, 0, 0, 0, 0, hWndFrame,
                            HMENU(), hInst, nullptr);
  if (!hWndStatus) return FALSE;
  ShowWindow(hWndFrame, nCmdShow);
  ShowWindow(hWndStatus, SW_HIDE);
  UpdateWindow(hWndFrame);
  SetTaskMode(TASK_SELECTION);
  SetAnnotationMode(FALSE);
  SetSelectionMode(TRUE);
  UpdateImageMenus();
  UpdateDataMenus();
  return TRUE;
}

// The order matters: the working directory is read before ApplyCommandLine may change it, and the
// settings are loaded before the steps that ask for one, the command line's session restore
// included.
extern "C" WORD StartupDocument(LPSTR lpszCmdLine) {
  RegisterExtensions();
  SetStatusText("");
  GetStartupDirectory();
  char current[PEXAL_PATH_CHARS] = "";
  _getcwd(current, sizeof current);
  LayoutMDIClient(IsToolbarShown(), MenuChecked(1022));
  LoadSettings(szStartupDir, current);
  TheErrorDisplay().SetTechnicalInfo(GetWordSetting(SettingTechSuppMode) != 0);
  ApplyCommandLine(lpszCmdLine);
  EnsureDataWorksheet();
  if (GetWordSetting(SettingNoviceWarnings)) {
    if (HDC screen = GetDC(HWND())) {
      if (PALENTRIESONDEVICE(screen) < 256) SHOW_ERROR(IDS_FEWCOLORS, HWND(), 0);
      ReleaseDC(HWND(), screen);
    } else {
      SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    }
  }
  CheckFreeMemory();
  // Every frame command clears the status text; the path the command line
  // chose stays on show.
  char status[STATUS_TEXT_CHARS + 1];
  lstrcpy(status, szStatusText);
  SendMessage(hWndFrame, WM_COMMAND, GetWordSetting(SettingCursorWindowShape) == 0 ? 6600 : 6601,
              0);
  if (status[0]) SetStatusText("%s", static_cast<LPCSTR>(status));
  SetToolboxShown(GetWordSetting(SettingToolBoxPresent));
  // The client area was first laid out from the toolbar's state and the menu's check mark; now the
  // loaded settings decide.
  LayoutMDIClient(GetWordSetting(SettingToolBarPresent), GetWordSetting(SettingStatusBarPresent));
  SetToolbarShown(GetWordSetting(SettingToolBarPresent));
  SetStatusBarShown(GetWordSetting(SettingStatusBarPresent) != 0);
  RestoreWindowPlacements();
  ArrangeIconicWindows(hWndMDIClient);
  MaximizeRememberedWindow();
  SetFocus(hWndFrame);
  return 0;
}

// Returns 1 below 3,000,000 free bytes whether or not a message is shown; the message depends on
// the novice setting.
extern "C" WORD CheckFreeMemory(void) {
  if (GetFreeSpace(0) >= 3000000) return 0;
  if (GetWordSetting(SettingNoviceWarnings)) SHOW_ERROR(IDS_LOWMEMORY, HWND(), 0);
  return 1;
}

// Clearing the pointer lets this run twice without freeing the thunk again.
extern "C" void ExitInstance(void) {
  if (g_keyMouseThunk) FreeProcInstance(g_keyMouseThunk);
  g_keyMouseThunk = nullptr;
}

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine,
                       int nCmdShow) {
  // Set first, since resource loading and class registration below use it.
  hInst = hInstance;
  TheErrorDisplay() = ErrorDisplay();
  // No window exists yet, so the error display starts without an owner; the second Init below
  // gives it the frame.
  TheErrorDisplay().Init(hInstance, HWND(), IDS_PROGRAMTITLE, TRUE);
  if (hPrevInstance) {
    char text[256] = "";
    LoadString(hInst, IDS_ONEINSTANCE, text, sizeof text);
    MessageBox(HWND(), text, "Tellurix", MB_ICONINFORMATION);
    return 0;
  }
  ResetSettings();
  if (!RegisterWindowClasses()) {
    MessageBeep(0);
    SHOW_ERROR(IDS_NOSTART, HWND(), 0);
    return 0;
  }
  _fpsignal(&FpeSignalHandler);
  if (!VerifyDllVersions() || !CheckImageSupport()) {
    UndoStartup();
    return 0;
  }
  if (!INITDATAWS(hInst)) {
    UndoStartup();
    return 0;
  }
  g_worksheetStarted = true;
  if (!InitInstance(lpszCmdLine, nCmdShow)) {
    UndoStartup();
    return 0;
  }
  TheErrorDisplay().Init(hInstance, hWndFrame, IDS_PROGRAMTITLE, TRUE);
  StartupDocument(lpszCmdLine);
  g_keyMouseThunk = MakeProcInstance(reinterpret_cast<FARPROC>(&KEYMOUSEDLGPROC), hInst);
  if (!g_keyMouseThunk) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    UndoStartup();
    return 0;
  }
  ShowKeyboardMouse(GetWordSetting(SettingKeyMouse));
  if (KeyMouseDialog) PlaceWindowRelative(hWndFrame, KeyMouseDialog, 0x77);
  const int code = MessageLoop();
  ExitInstance();
  // The worksheet library was shut down with the frame; the classes go
  // with the program.
  g_worksheetStarted = false;
  // The windows and the menu are gone by now, so their handles are only cleared, not destroyed as
  // in UndoStartup.
  hWndFrame = hWndMDIClient = hWndStatus = hWndDW = HWND();
  hMainMenu = HMENU();
  UnregisterWindowClasses();
  return code;
}
