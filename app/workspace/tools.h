// The tool bar, the tool box and the annotation tool box.
#ifndef PEXAL_WORKSPACE_TOOLS_H
#define PEXAL_WORKSPACE_TOOLS_H

#include <windows.h>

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
void ShowAnnotationToolbox(BOOL fShow);
// Presses the tool-bar button of the command when it is not down.
void SetToolbarModeButton(WORD wCommand);
// TRUE while the annotation tool box is open.
BOOL IsAnnotationToolboxOpen(void);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_TOOLS_H
