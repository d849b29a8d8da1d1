// The task mode: what the mouse does over image windows.
#ifndef PEXAL_WORKSPACE_TASK_MODES_H
#define PEXAL_WORKSPACE_TASK_MODES_H

#include <windows.h>

#define TASK_OBJECTMARKING 1
#define TASK_MANUALMEASURE 2
#define TASK_ANNOTATION 4
#define TASK_SELECTION 5

extern "C" {

void SetTaskMode(short nMode);
short GetTaskMode(void);

// The mouse handler every image window hands its mouse messages to: 0 when
// the message is handled, anything else to pass it on.
typedef short(FAR* MouseHandler)(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Installs the handler and returns the one it replaces; a null handler
// changes nothing and returns the current one.
MouseHandler SetMouseHandler(MouseHandler lpfnHandler);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_TASK_MODES_H
