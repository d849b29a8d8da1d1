// The program's settings: 85 word settings and 11 text settings with their
// names and defaults, read and written through the session module.
#ifndef PEXAL_WORKSPACE_SETTINGS_H
#define PEXAL_WORKSPACE_SETTINGS_H

#include <windows.h>
#include <session.h>

enum WordSettingIndex {
  SettingRestoreSession,
  SettingDWCollectionDirection,
  SettingDWSigDigs,
  SettingDWFracDigs,
  SettingAnglesInDegrees,
  SettingXYContinuous,
  SettingImageTiling,
  SettingNumberOfTiles,
  SettingRetainCalibrations,
  SettingNoviceWarnings,
  SettingTechSuppMode,
  SettingWindowAutoTile,
  SettingImageGridSpacing,
  SettingKeepDW,
  SettingOpenMultipleImages,
  SettingCursorWindowShape,
  SettingToolBoxPresent,
  SettingToolBarPresent,
  SettingStatusBarPresent,
  SettingDataWorksheetPresent,
  SettingDataWorksheetX,
  SettingDataWorksheetY,
  SettingDataWorksheetWidth,
  SettingDataWorksheetHeight,
  SettingDataWorksheetState,
  SettingStatsPresent,
  SettingStatsX,
  SettingStatsY,
  SettingStatsWidth,
  SettingStatsHeight,
  SettingStatsState,
  SettingPlotPresent,
  SettingPlotX,
  SettingPlotY,
  SettingPlotWidth,
  SettingPlotHeight,
  SettingPlotState,
  SettingPlotRegression,
  SettingPlotGridLines,
  SettingPlotYVsRow,
  SettingPlotXColumn,
  SettingPlot0YColumn,
  SettingPlot1YColumn,
  SettingPlot2YColumn,
  SettingPlot0PlotUsed,
  SettingPlot1PlotUsed,
  SettingPlot2PlotUsed,
  SettingPlotSymbols,
  SettingPlotLines,
  SettingPlotXLogarithmic,
  SettingPlotYLogarithmic,
  SettingDWFormat,
  SettingDisplayUnCal,
  SettingZoomResize,
  SettingDWFont,
  SettingNumFGScreens,
  SettingFGHRes,
  SettingImageWindowBackground,
  SettingClassTrainAStart,
  SettingClassTrainAEnd,
  SettingClassTrainBStart,
  SettingClassTrainBEnd,
  SettingClassTrainCStart,
  SettingClassTrainCEnd,
  SettingClassTrainDStart,
  SettingClassTrainDEnd,
  SettingClassTrainCUsed,
  SettingClassTrainDUsed,
  SettingClassFeature0,
  SettingClassFeature1,
  SettingClassFeature2,
  SettingClassFeat1Used,
  SettingClassFeat2Used,
  SettingClassDataStart,
  SettingClassDataEnd,
  SettingClassResultsCol,
  SettingSourceOverlay,
  SettingLabelingOverlay,
  SettingMajMinLabelOverlay,
  SettingDrawObjNumbers,
  SettingDrawMajMinAxes,
  SettingConfirmModifications,
  SettingLineIntenWidth,
  SettingAxisSampleFreq,
  SettingKeyMouse,
};

enum TextSettingIndex {
  SettingDataWorksheetFile,
  SettingGraphLabel,
  SettingXAxisLabel,
  SettingYAxisLabel,
  SettingFrameGrabber,
  SettingFrameGrabberBuffer,
  SettingFrameGrabberPort,
  SettingFrameGrabberVideoStandard,
  SettingFrameGrabberSignalQuality,
  SettingFrameGrabberSignalType,
  SettingMeasurementAssignments,
};

extern "C" {

extern SessionSetting WordSettings[SESSION_WORD_SETTINGS];
extern SessionText TextSettings[SESSION_TEXT_SETTINGS];
// The one record every call of the session module is given.
extern SessionRecord TheSessionRecord;

// 0 for an index outside the table.
short GetWordSetting(int nIndex);
void SetWordSetting(int nIndex, short nValue);
// The empty text for an index outside the table.
LPCSTR GetTextSetting(int nIndex);
// Keeps at most 256 characters.
void SetTextSetting(int nIndex, LPCSTR lpszText);
// Every setting back to its default; the text names and defaults are
// loaded from the string table.
void ResetSettings(void);

// "tellurix.ini": the start of the program's title, lower-cased.
LPCSTR ProgramProfileFileName(void);
void LoadSettings(LPCSTR lpszStartupDir, LPCSTR lpszWorkingDir);
void SaveSettings(void);
// The worksheet, statistics and plot windows where the settings put them.
void RestoreWindowPlacements(void);
// Shows the image window a session restore remembered maximised.
void MaximizeRememberedWindow(void);
// The window a session restore asked to show maximised at the end of
// start-up; 0 when none.
extern HWND RememberedMaximizedWindow;
// The window's presence, normal rectangle and state into six settings from
// nFirst on.
void CaptureWindowPlacement(HWND hwnd, int nFirst);
// The frame's settings messages from outside modules (1031, 1033, 1034,
// 1036): indices outside the tables are ignored, texts copied at most 256
// characters and always terminated.
LRESULT SettingsMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

// The session module's entries, by ordinal.
typedef short (*SESSIONPROC)(SessionRecord FAR*);
typedef LPCSTR (*SESSIONTEXTPROC)(short, short);
SESSIONPROC SessionRestoreProc(void);
SESSIONPROC SessionSaveProc(void);
SESSIONTEXTPROC SessionErrorTextProc(void);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_SETTINGS_H
