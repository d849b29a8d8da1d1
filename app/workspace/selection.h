// Selection and region editing of images.
#ifndef PEXAL_WORKSPACE_SELECTION_H
#define PEXAL_WORKSPACE_SELECTION_H

#include <windows.h>

extern "C" {

void SetSelectionMode(BOOL fOn);

}  // extern "C"

#endif  // PEXAL_WORKSPACE_SELECTION_H
