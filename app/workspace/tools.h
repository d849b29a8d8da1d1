// The tool bar, the tool box and the annotation tool box.
#ifndef PEXAL_WORKSPACE_TOOLS_H
#define PEXAL_WORKSPACE_TOOLS_H

#include <windows.h>
#include <kitbox.h>

extern "C" {

// With fButtonsOnly only the buttons change, else the window.
void EnableToolbar(BOOL fEnable, BOOL fButtonsOnly);
void EnableToolbox(BOOL fEnable, BOOL fButtonsOnly);
void EnableAnnotationToolButtons(BOOL fEnable);
// The tool windows and the keyboard-mouse dialog, around modal work.
void EnableToolWindows(BOOL fEnable);
void SetToolbarShown(BOOL fShow);
void SetToolboxShown(BOOL fShow);
BOOL IsToolbarShown(void);
BOOL IsToolboxShown(void);
// 0, or the error shown when the box could not be made.
WORD ShowAnnotationToolbox(BOOL fShow);
WORD ShowToolbar(void);
void HideToolbar(void);
WORD ShowToolbox(void);
void HideToolbox(void);
void EnableAnnotationToolboxWindow(BOOL fEnable);
// TRUE when the annotation box took the button's down state.
BOOL SetAnnotationToolButton(WORD wButton, BOOL fDown);
// The KITBOX handles of the three tool windows; 0 while one is closed.
DWORD ToolbarHandle(void);
DWORD ToolboxHandle(void);
DWORD AnnotationToolboxHandle(void);
// The callbacks KITBOX calls.
BOOL DEFTOOLBARPROC(DWORD dwTool, WORD wButton);
BOOL DEFTOOLBOXPROC(DWORD dwTool, WORD wButton);
BOOL DEFANNTOOLBOXPROC(DWORD dwTool, WORD wButton);
BOOL TBXCLOSEPROC(DWORD dwTool);
// Presses the tool-bar button of the command when it is not down.
void SetToolbarModeButton(WORD wCommand);
// TRUE while the annotation tool box is open.
BOOL IsAnnotationToolboxOpen(void);
BOOL TBRPAINTPROC(DWORD dwTool, KBPAINT FAR* lpPaint);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_TOOLS_H
