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

}  // extern "C"

#endif  // PEXAL_WORKSPACE_TASK_MODES_H
