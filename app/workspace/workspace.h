// The image workspace's interface for the rest of the program.
#ifndef PEXAL_WORKSPACE_H
#define PEXAL_WORKSPACE_H

#include "about_box.h"
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "frame.h"
#include "histogram.h"
#include "image_record.h"
#include "image_ops.h"
#include "image_windows.h"
#include "luts.h"
#include "resource.h"
#include "selection.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "task_modes.h"
#include "tools.h"
#include "utilities.h"
#include "worksheet_glue.h"

#endif  // PEXAL_WORKSPACE_H
